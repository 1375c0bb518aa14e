/*
 * Converts between the engine's linked-list vectors and flat arrays of packed monomials with a
 * parallel coefficient array. Inward, a vector becomes a gbvector whose terms are packed one after
 * another; outward, terms are split into one chain per component and reassembled. Packed monomials
 * count components from 0, gbvectors from 1, so the shift happens on the way in. Matrices are
 * handled column by column through the vector conversions, while a coefficient matrix is written
 * out entry by entry.
 */
#include "f4/f4-xq-interface.hpp"

#include <gc/gc_allocator.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/gbvector.hpp"
#include "interface/mutable-matrix.hpp"
#include "matrices/matrix-con.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "rings/ringelem.hpp"

// Walks the translated gbvector once, so term k of the result has its monomial at k * nslots and
// its coefficient at index k. The caller owns result.monoms.
void F4toXqInterface::from_Xq_vec(const VectorArithmetic *va, const MonomialInfo *M,
                                  const FreeModule *F, vec v, GBF4Polynomial &result)
{
  const PolynomialRing *R = F->get_ring()->cast_to_PolynomialRing();
  const Monoid *MF = R->getMonoid();
  GBRing *GR = R->get_gb_ring();
  ring_elem denom;
  gbvector *f = R->cast_to_PolyRingFlat()->translate_gbvector_from_vec(F, v, denom);
  int n = GR->gbvector_n_terms(f);
  int nslots = M->n_slots();
  result.len = n;
  // At least one term's worth of words is requested, so a zero vector still gets a real block and
  // null can only mean failure. With n = 0 and nslots = 5, five words are allocated.
  result.monoms = static_cast<monomial_word *>(
      std::malloc(sizeof(monomial_word) * static_cast<size_t>(n > 0 ? n : 1) * static_cast<size_t>(nslots)));
  if (result.monoms == nullptr) throw std::bad_alloc();
  // Ring elements can be collected pointers, so they wait in storage that the collector scans.
  std::vector<ring_elem, gc_allocator<ring_elem>> coeffs;
  coeffs.reserve(static_cast<size_t>(n));
  std::vector<int> exp(static_cast<size_t>(M->n_vars() > 0 ? M->n_vars() : 1));
  monomial_word *out = result.monoms;
  for (gbvector *t = f; t != nullptr; t = t->next, out += nslots)
    {
      coeffs.push_back(t->coeff);
      MF->to_expvector(t->monom, exp.data());
      // A gbvector component of 1 is packed as 0.
      M->from_exponent_vector(exp.data(), t->comp - 1, out);
    }
  result.coeffs = va->elementArrayFromContainer(coeffs);
  // coeffs shares its ring elements with f, so f is given up only after the element array has been
  // built.
  GR->gbvector_remove(f);
}

// Appends to gens, so elements already there keep their indices; deg, alpha and kind of the new
// ones stay at their defaults.
void F4toXqInterface::from_Xq_matrix(const VectorArithmetic *va, const MonomialInfo *M,
                                     const Matrix *m, gb_array &gens)
{
  for (int i = 0; i < m->n_cols(); i++)
    {
      gbelem *g = new gbelem;
      from_Xq_vec(va, M, m->rows(), m->elem(i), g->poly);
      gens.push_back(g);
    }
}

// Terms keep their relative order within a component, so no sorting is needed. Components 1, 0, 1
// give a chain of the second term for component 0 and a chain of the first and third for component
// 1.
vec F4toXqInterface::to_Xq_vec(const VectorArithmetic *va, const MonomialInfo *M,
                               const GBF4Polynomial &f, const FreeModule *F)
{
  if (f.len == 0) return nullptr;
  const PolynomialRing *R = F->get_ring()->cast_to_PolynomialRing();
  const Monoid *MF = R->getMonoid();
  int rank = F->rank();
  std::vector<Nterm *, gc_allocator<Nterm *>> heads(static_cast<size_t>(rank), nullptr);
  std::vector<Nterm *, gc_allocator<Nterm *>> tails(static_cast<size_t>(rank), nullptr);
  std::vector<int> exp(static_cast<size_t>(M->n_vars() > 0 ? M->n_vars() : 1));
  monomial m = MF->make_one();
  int nslots = M->n_slots();
  const monomial_word *mon = f.monoms;
  for (int k = 0; k < f.len; k++, mon += nslots)
    {
      int c = static_cast<int>(M->to_exponent_vector(mon, exp.data()));
      MF->from_expvector(exp.data(), m);
      ring_elem a = va->ringElemFromElementArray(f.coeffs, k);
      Nterm *t = R->cast_to_PolyRingFlat()->make_flat_term(a, m).get_poly();
      // A null term is dropped, and the range test must come before c indexes heads and tails.
      if (t == nullptr || c < 0 || c >= rank) continue;
      t->next = nullptr;
      if (heads[static_cast<size_t>(c)] == nullptr)
        heads[static_cast<size_t>(c)] = t;
      else
        tails[static_cast<size_t>(c)]->next = t;
      tails[static_cast<size_t>(c)] = t;
    }
  vec result = nullptr;
  for (int c = 0; c < rank; c++)
    {
      if (heads[static_cast<size_t>(c)] == nullptr) continue;
      // Each chain becomes a vector with a single component; as the components differ, adding them
      // never combines terms.
      vec w = R->make_vec(c, ring_elem(heads[static_cast<size_t>(c)]));
      R->add_vec_to(result, w);
    }
  return result;
}

const Matrix *F4toXqInterface::to_Xq_matrix(const VectorArithmetic *va, const MonomialInfo *M,
                                            gb_array &elems, const FreeModule *F)
{
  MatrixConstructor mat(F, static_cast<int>(elems.size()));
  for (size_t i = 0; i < elems.size(); i++)
    mat.set_column(static_cast<int>(i), to_Xq_vec(va, M, elems[i]->poly, F));
  return mat.to_matrix();
}

MutableMatrix *F4toXqInterface::to_Xq_MutableMatrix(const VectorArithmetic *va,
                                                    coefficient_matrix *mat, gb_array &gens,
                                                    gb_array &gb)
{
  int nrows = static_cast<int>(mat->rows.size());
  int ncols = static_cast<int>(mat->columns.size());
  MutableMatrix *result = IXq_MutableMatrix_make(va->ring(), nrows, ncols, false);
  if (result == nullptr) return nullptr;
  for (int r = 0; r < nrows; r++)
    {
      const row_elem &row = mat->rows[static_cast<size_t>(r)];
      const ElementArray *coeffs = &row.coeffs;
      // A row without coefficients of its own borrows those of its element, because multiplying by
      // a monomial changes no coefficient. A null monom selects the generator list, otherwise the
      // basis list.
      if (row.coeffs.isNull() || va->size(row.coeffs) == 0)
        coeffs = row.monom == nullptr ? &gens[static_cast<size_t>(row.elem)]->poly.coeffs
                                      : &gb[static_cast<size_t>(row.elem)]->poly.coeffs;
      for (int k = 0; k < row.len; k++)
        result->set_entry(static_cast<size_t>(r), static_cast<size_t>(row.comps[k]),
                          va->ringElemFromElementArray(*coeffs, k));
    }
  return result;
}
