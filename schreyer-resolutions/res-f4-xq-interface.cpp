/*
 * Translates between the resolution's flat polynomials, where each monomial is a fixed-size block
 * of ints that also holds its component, and the engine's linked vectors, free modules and
 * matrices. Monomials cross over by way of a plain exponent vector, which both monoids can read
 * and write. The two builders of polynomial maps turn each element's syzygy into a column through
 * to_Xq_vec, while the one-degree block reads the coefficients directly. An element's position in
 * its level serves as row, column or generator index throughout. No state is kept between calls.
 */
#include "schreyer-resolutions/res-f4-xq-interface.hpp"

#include <algorithm>
#include <vector>

#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "matrices/mutable-matrix.hpp"
#include "newdelete.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "rings/ringelem.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"

// Terms are appended in the order v lists them, component by component, with no sorting. F serves
// only to reach the monoid, which must have as many variables as R's, because one exponent buffer
// serves both.
void ResF4toXqInterface::from_Xq_vec(const ResPolyRing &R, const FreeModule *F, vec v,
                                     ResPolynomial &result)
{
  const Monoid *M = F->get_ring()->cast_to_PolynomialRing()->getMonoid();
  const ResMonoidDense &RM = R.monoid();
  const int slots = RM.max_monomial_size();
  std::vector<int> exps(static_cast<size_t>(M->n_vars()));
  ElementArray coeffs = R.vectorArithmetic().allocateElementArray();
  res_vector<int> monoms;
  int n = 0;
  for (vecterm *t = v; t != nullptr; t = t->next)
    for (const Nterm *s = t->coeff.poly_val; s != nullptr; s = s->next)
      {
        R.vectorArithmetic().from_ring_elem(coeffs, s->coeff, ring_elem());
        M->to_expvector(s->monom, exps.data());
        // Grow first and take the pointer afterwards, since resizing may move the array. With 5
        // slots, the third term (n = 2) extends it to 15 ints and fills 10 to 14.
        monoms.resize(monoms.size() + static_cast<size_t>(slots));
        RM.from_expvector(exps.data(), t->comp, monoms.data() + n * slots);
        n++;
      }
  ResPolynomialConstructor::setPolyFromArray(result, n, coeffs, monoms);
  // Only an array still held by coeffs after the call above is released here.
  if (!coeffs.isNull()) R.vectorArithmetic().deallocateElementArray(coeffs);
}

// Deals the terms of f into one list per component, then joins the lists into a vector. Each list
// keeps f's order and equal monomials are not combined, so f must already be in the order wanted.
// Components 1, 0, 1 give one term in list 0 and two in list 1.
vec ResF4toXqInterface::to_Xq_vec(const ResPolyRing &R, const ResPolynomial &f, const FreeModule *F)
{
  const PolyRing *P = F->get_ring()->cast_to_PolyRing();
  const ResMonoidDense &RM = R.monoid();
  const int slots = RM.max_monomial_size();
  std::vector<int> exps(static_cast<size_t>(RM.n_vars()));
  // Collected terms: the lists live in scanned storage while they grow.
  gc_vector<Nterm *> heads(static_cast<size_t>(F->rank()), nullptr), tails(heads);
  for (int i = 0; i < f.len; i++)
    {
      const int *m = f.monoms.data() + i * slots;
      int c = RM.get_component(m);
      // The lists are indexed by component, so a term outside F's rank has no place and is
      // dropped.
      if (c < 0 || c >= F->rank()) continue;
      RM.to_expvector(m, exps.data());
      ring_elem a = R.vectorArithmetic().ringElemFromElementArray(f.coeffs, i);
      Nterm *t = P->make_term_from_exponents(a, exps.data()).poly_val;
      if (t == nullptr) continue;
      t->next = nullptr;
      size_t k = static_cast<size_t>(c);
      if (heads[k] == nullptr)
        heads[k] = t;
      else
        tails[k]->next = t;
      // Keeping the last term makes each append constant time, without walking the list.
      tails[k] = t;
    }
  vec result = nullptr;
  for (int c = 0; c < F->rank(); c++)
    {
      if (heads[static_cast<size_t>(c)] == nullptr) continue;
      ring_elem r;
      r.poly_val = heads[static_cast<size_t>(c)];
      vec w = P->make_vec(c, r);
      P->add_vec_to(result, w);
    }
  return result;
}

FreeModule *ResF4toXqInterface::to_Xq_freemodule(const PolynomialRing *P, const FreeModule *F0,
                                                 SchreyerFrame &C, int lev)
{
  FreeModule *F = new FreeModule(P, 0, true);
  if (lev < 0 || lev > C.maxLevel()) return F;
  const Monoid *M = P->getMonoid();
  const Monoid *D = M->degree_monoid();
  const ResMonoidDense &RM = C.monoid();
  std::vector<int> exps(static_cast<size_t>(RM.n_vars()));
  monomial m = M->make_one();
  monomial deg = D->make_one();
  const auto &elems = C.elements(lev);
  const auto &order = C.level(lev).mSchreyerOrder;
  for (size_t i = 0; i < elems.size(); i++)
    {
      const int *T = order.mTotalMonom[i];
      RM.to_expvector(T, exps.data());
      M->from_expvector(exps.data(), m);
      M->multi_degree(m, deg);
      // The degree monoid is written multiplicatively, so this adds degrees. If the variables have
      // degree 1, a total monomial x^2*y on a generator of F0 of degree 3 gets 3 + 3 = 6.
      D->mult(deg, F0->degree(RM.get_component(T)), deg);
      F->append_schreyer(deg, m, order.mTieBreaker[i]);
    }
  return F;
}

FreeModule *ResF4toXqInterface::to_Xq_freemodule(const PolynomialRing *P, SchreyerFrame &C, int lev)
{
  FreeModule *F = new FreeModule(P, 0, true);
  if (lev < 0 || lev > C.maxLevel()) return F;
  const Monoid *M = P->getMonoid();
  const Monoid *D = M->degree_monoid();
  const ResMonoidDense &RM = C.monoid();
  std::vector<int> exps(static_cast<size_t>(RM.n_vars()));
  // At least one entry, so that degexp[0] exists even when the degree monoid has no variables. The
  // later entries stay 0: degree 5 with two degree variables gives (5, 0).
  std::vector<int> degexp(static_cast<size_t>(std::max(D->n_vars(), 1)), 0);
  monomial m = M->make_one();
  monomial deg = D->make_one();
  const auto &elems = C.elements(lev);
  const auto &order = C.level(lev).mSchreyerOrder;
  for (size_t i = 0; i < elems.size(); i++)
    {
      RM.to_expvector(order.mTotalMonom[i], exps.data());
      M->from_expvector(exps.data(), m);
      degexp[0] = elems[i].mDegree;
      D->from_expvector(degexp.data(), deg);
      F->append_schreyer(deg, m, order.mTieBreaker[i]);
    }
  return F;
}

Matrix *ResF4toXqInterface::to_Xq_matrix(SchreyerFrame &C, int lev, const FreeModule *F,
                                        const FreeModule *G)
{
  MatrixConstructor result(F, G);
  if (lev >= 0 && lev <= C.maxLevel())
    {
      const auto &elems = C.elements(lev);
      // Stops at the shorter of the level and G, so surplus elements are ignored and surplus
      // columns are left unset.
      for (size_t i = 0; i < elems.size() && static_cast<int>(i) < G->rank(); i++)
        result.set_column(static_cast<int>(i), to_Xq_vec(C.ring(), elems[i].mSyzygy, F));
    }
  return result.to_matrix();
}

MutableMatrix *ResF4toXqInterface::to_Xq_MutableMatrix(SchreyerFrame &C, const Ring *R, int lev)
{
  const PolyRing *P = R == nullptr ? nullptr : R->cast_to_PolyRing();
  // The monoids are compared by address, so an equal ring built separately is refused.
  if (P == nullptr || P->getMonoid() != &C.ring().originalMonoid())
    {
      ERROR("expected the polynomial ring of the resolution");
      return nullptr;
    }
  // Level 0 has no map, because the rows are the elements of the level below.
  if (lev < 1 || lev > C.maxLevel()) return MutableMatrix::zero_matrix(R, 0, 0, true);
  const auto &rows = C.elements(lev - 1);
  const auto &cols = C.elements(lev);
  MutableMatrix *result = MutableMatrix::zero_matrix(R, rows.size(), cols.size(), true);
  if (result == nullptr) return nullptr;
  // Gives to_Xq_vec a ring and one component per row, so that a component of the result is a row
  // index.
  FreeModule *F = P->make_FreeModule(static_cast<int>(rows.size()));
  for (size_t j = 0; j < cols.size(); j++)
    {
      vec v = to_Xq_vec(C.ring(), cols[j].mSyzygy, F);
      for (vecterm *t = v; t != nullptr; t = t->next)
        result->set_entry(static_cast<size_t>(t->comp), j, t->coeff);
    }
  return result;
}

MutableMatrix *ResF4toXqInterface::to_Xq_MutableMatrix(SchreyerFrame &C, const Ring *K, int lev,
                                                       int degree)
{
  if (K == nullptr || K != C.ring().coefficientRing())
    {
      ERROR("expected the coefficient ring of the resolution");
      return nullptr;
    }
  if (lev < 1 || lev > C.maxLevel()) return MutableMatrix::zero_matrix(K, 0, 0, true);
  const auto &prev = C.elements(lev - 1);
  const auto &elems = C.elements(lev);
  // Row of each element of the level below, or -1 outside this degree. For degrees 2, 3, 3 and
  // degree 3 this becomes -1, 0, 1 with two rows.
  std::vector<int> rowIndex(prev.size(), -1);
  int nrows = 0, ncols = 0;
  for (size_t i = 0; i < prev.size(); i++)
    if (prev[i].mDegree == degree) rowIndex[i] = nrows++;
  for (const auto &e : elems)
    if (e.mDegree == degree) ncols++;
  MutableMatrix *result = MutableMatrix::zero_matrix(K, static_cast<size_t>(nrows), static_cast<size_t>(ncols), true);
  if (result == nullptr) return nullptr;
  const int slots = C.monoid().max_monomial_size();
  size_t col = 0;
  for (const auto &e : elems)
    {
      if (e.mDegree != degree) continue;
      for (int i = 0; i < e.mSyzygy.len; i++)
        {
          int r = rowIndex[static_cast<size_t>(C.monoid().get_component(e.mSyzygy.monoms.data() + i * slots))];
          // Terms on generators of another degree are outside the block. In a homogeneous syzygy,
          // a term on a generator of the same degree has a constant monomial, so its coefficient
          // is the whole entry.
          if (r < 0) continue;
          result->set_entry(static_cast<size_t>(r), col,
                            C.ring().vectorArithmetic().ringElemFromElementArray(e.mSyzygy.coeffs, i));
        }
      // Advances even for an empty syzygy, leaving a zero column and keeping in step with the
      // count in ncols.
      col++;
    }
  return result;
}
