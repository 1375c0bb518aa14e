// The two conversions between immutable matrices and monomial ideals.
#include <vector>

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monideal.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"

// Each generator becomes one column with coefficient one in row 0. An ideal without generators
// gives one row and no columns.
Matrix *Matrix::make(const MonomialIdeal *mi)
{
  const PolynomialRing *P = mi->get_ring();
  const PolyRingFlat *R = P == nullptr ? nullptr : P->cast_to_PolyRingFlat();
  if (R == nullptr) throw exc::engine_error("expected a polynomial ring");
  const Monoid *M = R->getMonoid();
  const Ring *K = R->getCoefficients();
  MatrixConstructor mat(R->make_FreeModule(1), 0);
  monomial m = M->make_one();
  for (int_bag *b : *mi)
    {
      // m is reused on each pass; from_varpower starts from zero exponents, so nothing carries
      // over from the previous generator.
      M->from_varpower(b->vp(), m);
      ring_elem f = R->make_flat_term(K->from_long(1), m);
      mat.append(R->make_vec(0, f));
    }
  return mat.to_matrix();
}

MonomialIdeal *Matrix::make_monideal(int n, bool use_only_monomials_with_unit_coeffs) const
{
  const Ring *R0 = get_ring();
  const PolynomialRing *P = R0->cast_to_PolynomialRing();
  if (P == nullptr) throw exc::engine_error("expected a polynomial ring");
  const Monoid *M = P->getMonoid();
  const Ring *K = P->getCoefficients();
  gc_vector<int_bag *> bags;
  for (int c = 0; c < n_cols(); c++)
    {
      vec v = elem(c);
      if (v == nullptr) continue;
      vec lt = P->vec_lead_term(-1, rows(), v);
      // Only the lead term of the whole column counts: a column whose lead lies in another
      // component is skipped, even if it has terms in component n.
      if (lt == nullptr || lt->comp != n) continue;
      const Nterm *lead = lt->coeff.get_poly();
      if (lead == nullptr) continue;
      if (use_only_monomials_with_unit_coeffs && !K->is_unit(lead->coeff)) continue;
      // The bag is tagged with the column number, not its position in bags: if column 0 is zero,
      // the first bag can carry 1.
      int_bag *b = new int_bag(c);
      M->to_varpower(lead->monom, b->monom());
      bags.push_back(b);
    }
  return new MonomialIdeal(P, bags);
}
