// SLProgram: a straight-line program as the host hands it to the
// evaluators, and XqSLProgram, its collected handle.
//
// A program has P inputs (constants and variables together) in slots
// 0 .. P-1, then one slot per node.  Each node has a type (4 sum, 5
// product, 6 determinant, 7 quotient; other numbers are kept as given), a
// count of inputs for types 4, 5 and 6 (quotients always take two and have
// no count), and its input positions, each relative to the node's own slot
// (so an earlier slot is a negative position).  Output positions are
// relative to slot P, so inputs sit at negative positions there.
//
// The builder works with absolute slots and stores the relative form.
#pragma once

#include <vector>

#include "newdelete.hpp"

class buffer;

class SLProgram : public our_new_delete
{
 public:
  enum NodeType { Sum = 4, Product = 5, Determinant = 6, Quotient = 7 };

  explicit SLProgram(int numInputs) : mNumInputs(numInputs) {}

  int numInputs() const { return mNumInputs; }
  size_t numNodes() const { return mNodeTypes.size(); }
  // The slot of node k.
  int nodeSlot(size_t k) const { return mNumInputs + static_cast<int>(k); }

  const gc_vector<int> &nodeTypes() const { return mNodeTypes; }
  const gc_vector<int> &inputCounts() const { return mInputCounts; }
  const gc_vector<int> &inputPositions() const { return mInputPositions; }
  const gc_vector<int> &outputPositions() const { return mOutputPositions; }

  // ---- building, with absolute slots; each returns the new node's slot.
  int addSum(const std::vector<int> &slots) { return addNode(Sum, slots); }
  int addProduct(const std::vector<int> &slots) { return addNode(Product, slots); }
  int addDeterminant(const std::vector<int> &slots) { return addNode(Determinant, slots); }
  int addQuotient(int numerator, int denominator);
  // A node of any type: a count is stored unless the type is a quotient.
  int addNode(int type, const std::vector<int> &slots);
  void setOutputs(const std::vector<int> &slots);

  // The lists themselves, for programs made directly in relative form.
  gc_vector<int> &nodeTypes() { return mNodeTypes; }
  gc_vector<int> &inputCounts() { return mInputCounts; }
  gc_vector<int> &inputPositions() { return mInputPositions; }
  gc_vector<int> &outputPositions() { return mOutputPositions; }

  // "SLProgram(P inputs; nodes: ...; outputs: ...)": each node as
  // "slot:kind(positions)" with absolute slots.
  void text_out(buffer &o) const;

 private:
  int mNumInputs;
  gc_vector<int> mNodeTypes;
  gc_vector<int> mInputCounts;
  gc_vector<int> mInputPositions;
  gc_vector<int> mOutputPositions;
};

// The handle the host holds; it may hold no program.
class XqSLProgram : public MutableEngineObject
{
 public:
  explicit XqSLProgram(SLProgram *P) : mProgram(P) {}
  SLProgram *program() const { return mProgram; }

 private:
  SLProgram *mProgram;
};
