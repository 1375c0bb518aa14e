/*
 * Builds new monomials by one merge of two sorted pair lists; lcm, product and quotient differ
 * only in the function for common variables and in which side's leftover pairs are kept. Results
 * are written straight into the given memory block, sized for the worst case and trimmed
 * afterwards. Equality is a plain word comparison, which works because equal monomials have one
 * representation.
 */
#include "gb-f4/MonomialView.hpp"

#include <ostream>

#include "exceptions.hpp"
#include "f4/memblock.hpp"

namespace newf4 {

void MonomialView::display(std::ostream &o, const std::vector<std::string> &names,
                           const MonomialView &m)
{
  int32_t npairs = m.numPairs();
  for (int32_t i = 0; i < npairs; ++i)
    {
      int32_t v = m.var(i);
      int32_t e = m.exp(i);
      if (v < 0 || static_cast<size_t>(v) >= names.size())
        throw exc::engine_error("variable out of range");
      if (i > 0) o << '*';
      o << names[static_cast<size_t>(v)];
      if (e != 1) o << '^' << e;
    }
}

MonomialView MonomialView::combine(const MonomialView &a, const MonomialView &b,
                                   bool keepRestOfA, bool keepRestOfB,
                                   const std::function<int(int, int)> &f, MemoryBlock &block)
{
  // Both sizes count a length word and the result has one: sizes 3 and 3 need at most 5 words.
  size_t capacity = static_cast<size_t>(a.size()) + static_cast<size_t>(b.size()) - 1;
  int32_t *result = block.allocateArray<int32_t>(capacity).first;
  const int32_t *p = a.data() + 1;
  const int32_t *pEnd = a.data() + a.size();
  const int32_t *q = b.data() + 1;
  const int32_t *qEnd = b.data() + b.size();
  int32_t *out = result + 1;
  while (p != pEnd && q != qEnd)
    {
      if (p[0] < q[0])
        {
          if (keepRestOfA)
            {
              *out++ = p[0];
              *out++ = p[1];
            }
          p += 2;
        }
      else if (q[0] < p[0])
        {
          if (keepRestOfB)
            {
              *out++ = q[0];
              *out++ = q[1];
            }
          q += 2;
        }
      else
        {
          // A result of 0 drops the variable, which keeps stored exponents positive.
          int r = f(p[1], q[1]);
          if (r > 0)
            {
              *out++ = p[0];
              *out++ = r;
            }
          p += 2;
          q += 2;
        }
    }
  // At most one input still has pairs here, so the order of the two loops does not matter.
  if (keepRestOfA)
    for (; p != pEnd; p += 2)
      {
        *out++ = p[0];
        *out++ = p[1];
      }
  if (keepRestOfB)
    for (; q != qEnd; q += 2)
      {
        *out++ = q[0];
        *out++ = q[1];
      }
  // the block keeps the prefix in place (it never moves a trimmed array)
  block.trimTopArray(result, out);
  // Written last, when the count is known; with no pairs kept it is 1, the monomial 1.
  result[0] = static_cast<int32_t>(out - result);
  return MonomialView(result);
}

namespace {
int checkedSum(int x, int y)
{
  int r;
  if (__builtin_add_overflow(x, y, &r)) throw exc::engine_error("monomial overflow");
  return r;
}
}  // namespace

MonomialView MonomialView::lcm(const MonomialView &a, const MonomialView &b,
                               MemoryBlock &block)
{
  return combine(a, b, true, true, [](int x, int y) { return x > y ? x : y; }, block);
}

MonomialView MonomialView::product(const MonomialView &a, const MonomialView &b,
                                   MemoryBlock &block)
{
  return combine(a, b, true, true, checkedSum, block);
}

MonomialView MonomialView::quotient(const MonomialView &a, const MonomialView &b,
                                    MemoryBlock &block)
{
  // With a = [5,0,2,1,1] and b = [3,0,3], variable 0 is cut to 0 and dropped, giving [3,1,1].
  return combine(a, b, true, false, [](int x, int y) { return x > y ? x - y : 0; }, block);
}

bool monomialsEqual(const MonomialView &a, const MonomialView &b)
{
  int32_t len = a.size();
  // A zero length word makes the answer false even for an array compared with itself.
  if (len != b.size() || len == 0) return false;
  const int32_t *p = a.data();
  const int32_t *q = b.data();
  for (int32_t i = 1; i < len; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

}  // namespace newf4
