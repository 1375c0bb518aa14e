/*
 * Rewrites a polynomial by a basis until no term contains a live stored word. The heap holds what
 * is still to be treated: its lead term either moves to the result or is cancelled by a multiple
 * of a basis element, whose smaller terms join the heap. Tail reduction runs this on one element
 * after another through the same heap.
 */
#include "NCAlgebras/NormalForm.hpp"

#include "interrupted.hpp"
#include "platform/rings/ring.hpp"

Poly *twoSidedNormalForm(const FreeAlgebra &A, const WordTable &table, const ConstPolyList &basis,
                         PolynomialHeap &heap, const Poly &f, NormalFormCounts &counts)
{
  const Ring *K = A.coefficientRing();
  const FreeMonoid &M = A.monoid();
  Poly *r = new Poly;
  heap.clear();
  heap.addPolynomial(f);
  counts.terms += f.numTerms();
  while (!heap.isZero())
    {
      HeapTerm t = heap.viewLeadTerm();
      Word w;
      M.wordFromMonom(w, t.first);
      std::pair<int, int> found;
      if (!table.subword(w, found))
        {
          A.add_to_end(*r, t.second, t.first);
          heap.removeLeadTerm();
        }
      else
        {
          // c * left * g * right cancels the lead term inside the heap
          const Poly &g = *basis[static_cast<size_t>(found.first)];
          Word left, right;
          M.wordPrefixFromMonom(left, t.first, found.second);
          // For the word [0 1 1 2] with [1 1] found at 1, left is [0] and right starts at 1 + 2 =
          // 3: [2].
          M.wordSuffixFromMonom(right, t.first,
                                found.second + table[static_cast<size_t>(found.first)].size());
          // With 6 in the heap and leading coefficient 2, c is -3, and -3 * 2 cancels the 6.
          ring_elem c = K->divide(K->negate(t.second), g.coefficients()[0]);
          counts.terms += g.numTerms();
          heap.addPolynomial(c, left, right, g);
        }
      counts.steps++;
    }
  return r;
}

bool hasReducibleTail(const FreeAlgebra &A, const WordTable &table, const Poly &f)
{
  const FreeMonoid &M = A.monoid();
  auto t = f.cbegin();
  if (t == f.cend()) return false;
  std::pair<int, int> found;
  for (++t; t != f.cend(); ++t)
    {
      Word w;
      M.wordFromMonom(w, t.monom());
      if (table.subword(w, found)) return true;
    }
  return false;
}

bool reduceTails(const FreeAlgebra &A, const WordTable &table, ConstPolyList &basis,
                 PolynomialHeap &heap)
{
  for (size_t j = 0; j < basis.size(); j++)
    {
      if (table.isRetired(j) || !hasReducibleTail(A, table, *basis[j])) continue;
      if (system_interrupted()) return false;
      const Poly &g = *basis[j];
      Poly::const_iterator second = g.cbegin();
      ++second;
      Poly tail;
      // The leading term stays out, since the element's own stored word would match it and reduce
      // it away.
      A.copy(tail, second, g.cend());
      NormalFormCounts counts;
      Poly *rest = twoSidedNormalForm(A, table, basis, heap, tail, counts);
      Poly *reduced = new Poly;
      A.copy(*reduced, g.cbegin(), second);
      A.add_to_end(*reduced, *rest);
      delete rest;
      // The leading term is unchanged, so word j of the table still fits, and later elements
      // reduce by the new tail.
      basis[j] = reduced;
    }
  return true;
}
