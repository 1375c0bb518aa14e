/*
 * Builds straight-line programs from absolute slots, storing each node input relative to the node
 * and each output relative to the first node slot, and prints them with absolute slots again.
 * Nodes must be added in order, since a node's slot follows from the number before it.
 */
#include "platform/computations/slprogram.hpp"

#include "platform/text/buffer.hpp"

int SLProgram::addNode(int type, const std::vector<int> &slots)
{
  // Taken before the type is appended, while the count still equals the new node's index. With 3
  // inputs the first node is slot 3, and slots 0 and 2 are stored as -3 and -1.
  int self = nodeSlot(mNodeTypes.size());
  mNodeTypes.push_back(type);
  if (type != Quotient) mInputCounts.push_back(static_cast<int>(slots.size()));
  for (int s : slots) mInputPositions.push_back(s - self);
  return self;
}

int SLProgram::addQuotient(int numerator, int denominator)
{
  return addNode(Quotient, {numerator, denominator});
}

void SLProgram::setOutputs(const std::vector<int> &slots)
{
  mOutputPositions.clear();
  for (int s : slots) mOutputPositions.push_back(s - mNumInputs);
}

void SLProgram::text_out(buffer &o) const
{
  o << "SLProgram(" << mNumInputs << " inputs; nodes:";
  // Two separate cursors, because a quotient uses up positions but no count.
  size_t count = 0, position = 0;
  for (size_t k = 0; k < mNodeTypes.size(); k++)
    {
      int type = mNodeTypes[k];
      int self = nodeSlot(k);
      const char *kind = type == Sum           ? "sum"
                         : type == Product     ? "product"
                         : type == Determinant ? "det"
                         : type == Quotient    ? "quotient"
                                               : nullptr;
      if (kind == nullptr)
        {
          o << " " << self << ":type" << type;
          break;  // the layout of an unknown node is not known
        }
      int n = 2;
      if (type != Quotient)
        {
          if (count >= mInputCounts.size()) break;
          n = mInputCounts[count++];
        }
      o << " " << self << ":" << kind << "(";
      for (int i = 0; i < n && position < mInputPositions.size(); i++, position++)
        {
          if (i > 0) o << ",";
          o << self + mInputPositions[position];
        }
      o << ")";
    }
  o << "; outputs:";
  for (int p : mOutputPositions) o << " " << p + mNumInputs;
  o << ")";
}
