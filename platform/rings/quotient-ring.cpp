// Quotient rings of polynomial rings.  This ring-layer file calls up into the
// computation layer: a quotient's ideal gets its Groebner basis from
// GBComputation::choose_gb when the ring is made.
#include "platform/rings/quotient-ring.hpp"

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "interface/aring.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/error.hpp"
#include "rings/polyquotient.hpp"
#include "rings/qring.hpp"

namespace {
// The normal forms (and the Groebner basis computations before them) reduce
// by plain division, which ends only when every descending chain of
// monomials does: a variable that the order makes smaller than 1 (RevLex
// blocks, negative weights) lets a reduction go on forever (x*y - 1 with
// lead term 1).  Invertible (Laurent) variables are left to the order.
bool has_global_order(const PolynomialRing *R)
{
  const Monoid *M = R->getMonoid();
  for (int v : M->getNonTermOrderVariables())
    if (!M->is_laurent_variable(v))
      {
        ERROR("quotient ring: expected a global monomial order (no variable less than 1)");
        return false;
      }
  return true;
}
}  // namespace

// Works on two rings at once: R supplies the elements and perhaps an ideal of its own, while A,
// its numerator ring, is where the basis lives and what the result is built on. A quotient of a
// quotient thus becomes a single step over A, not a nested ring. The elements are not checked to
// be a Groebner basis; that is the caller's duty.
const PolyRingQuotient *QuotientRingFactory::create(const PolynomialRing *R,
                                                    const gc_vector<ring_elem> &gb)
{
  if (R == nullptr)
    {
      ERROR("quotient ring: expected a polynomial ring");
      return nullptr;
    }
  const PolyRing *A = R->getNumeratorRing();
  if (A == nullptr || R->getDenominatorRing() != nullptr)
    {
      ERROR("quotient ring: expected a polynomial ring");
      return nullptr;
    }
  const Ring *K = A->getCoefficients();
  enum { over_ZZ, over_QQ, over_field } kind;
  // globalZZ and globalQQ are recognised by pointer, and QQ is tested before the general field
  // case so that it gets its own QRingInfo class.
  if (K == globalZZ)
    kind = over_ZZ;
  else if (K == globalQQ)
    kind = over_QQ;
  else if (K->is_field())
    kind = over_field;
  else
    {
      ERROR("quotient ring: expected coefficients in a field or in ZZ");
      return nullptr;
    }
  // Repeated here because callers can reach this overload without passing through
  // create_from_generators.
  if (!has_global_order(A)) return nullptr;

  try
    {
      // R's own ideal first, then the new elements reduced modulo it.
      gc_vector<Nterm *> basis;
      const QRingInfo *old = R->get_quotient_info();
      const PolyRingQuotient *RQ =
          R->cast_to_PolyRingFlat() ? R->cast_to_PolyRingFlat()->cast_to_PolyRingQuotient()
                                    : nullptr;
      // These elements are shared with R's QRingInfo, not copied, and go in exactly as they stand
      // there.
      if (old != nullptr)
        for (int i = 0; i < old->n_quotients(); i++)
          basis.push_back(const_cast<Nterm *>(old->quotient_element(i)));
      // Starts from R's answer, so R's own ideal needs no test; from here it can only turn false.
      bool graded = R->is_graded();
      for (ring_elem g : gb)
        {
          // The copy is needed because normal_form rewrites its argument in place and g belongs to
          // the caller. For R = QQ[x,y]/(x^2), g = x^2 + y becomes f = y, and g = x^2 becomes zero
          // and is skipped.
          ring_elem f = A->copy(g);
          if (RQ != nullptr) RQ->normal_form(f);
          Nterm *t = f.get_poly();
          // This must precede the switch, which reads the lead coefficient through t.
          if (t == nullptr) continue;
          if (graded && !A->is_homogeneous(f)) graded = false;
          ring_elem c;
          switch (kind)
            {
              case over_ZZ:
                // Only the sign can be normalised over ZZ, since 1 and -1 are the only units: -3x
                // + 6 becomes 3x - 6, and the 3 stays.
                if (mpz_sgn(RingZZ::get_mpz(t->coeff)) < 0) f = A->negate(f);
                break;
              case over_QQ:
              case over_field:
                // Multiplying by the inverse of the lead coefficient makes f monic: 2x + 4 gives c
                // = 1/2 and f = x + 2. An f that is already monic skips the multiplication.
                c = K->invert(t->coeff);
                if (!K->is_equal(c, K->one())) f = A->mult_by_coeff(f, c);
                break;
            }
          // Read from f again, because t may still point at the polynomial before negation or
          // scaling.
          basis.push_back(f.get_poly());
        }

      QRingInfo *info = nullptr;
      switch (kind)
        {
          case over_ZZ:
            info = new QRingInfo_ZZ(A, basis);
            break;
          case over_QQ:
            info = new QRingInfo_field_QQ(A, basis);
            break;
          case over_field:
            info = new QRingInfo_field_basic(A, basis);
            break;
        }

      PolyRingQuotient *Q = new PolyRingQuotient;
      // initialize_ring also clears the field flag, so the quotient is not declared a field even
      // when the ideal is maximal.
      Q->initialize_ring(A->characteristic(), A->get_degree_ring(),
                         const_cast<Xq_arrayint>(A->get_heft_vector()));
      Q->K_ = K;
      Q->M_ = A->getMonoid();
      Q->mNumVars = A->n_vars();
      Q->mCoefficientType = A->coefficient_type();
      Q->mIsGraded = graded;
      Q->mIsWeyl = A->is_weyl_algebra();
      Q->mIsSolvable = A->is_solvable_algebra();
      Q->mSkew = A->getSkewInfo();
      Q->mIsSkew = A->is_skew_commutative_ring();
      Q->mNumeratorRing = A;
      Q->mAmbientRing = A;
      Q->mGBRing = A->get_gb_ring();
      Q->mQuotientInfo = info;
      Q->mNumQuotients = info->n_quotients();
      // Over a field the normal form is linear: sums of normal forms are
      // normal.  Over ZZ they are not (5 + 5 modulo 6).
      Q->mNormalSums = (kind == over_ZZ);
      Q->zeroV = A->from_long(0);
      // Both constants are made through Q, not A, so they come after the fields above are filled
      // in.
      Q->oneV = Q->from_long(1);
      Q->minus_oneV = Q->from_long(-1);
      return Q;
  } catch (const exc::engine_error &e)
    {
      ERROR("%s", e.what());
      return nullptr;
  }
}

// Reads row 0 only, keeping the column order.
const PolyRingQuotient *QuotientRingFactory::create(const PolynomialRing *R, const Matrix *gb)
{
  if (gb == nullptr || R == nullptr || gb->get_ring() != R)
    {
      ERROR("quotient ring: expected a matrix over the ring");
      return nullptr;
    }
  gc_vector<ring_elem> elems;
  for (int c = 0; c < gb->n_cols(); c++) elems.push_back(gb->elem(0, c));
  return create(R, elems);
}

const PolyRingQuotient *QuotientRingFactory::create_from_generators(
    const PolynomialRing *R, const gc_vector<ring_elem> &gens)
{
  if (R == nullptr)
    {
      ERROR("quotient ring: expected a polynomial ring");
      return nullptr;
    }
  // One row with a column for each generator, the shape the matrix overload insists on.
  MatrixConstructor mat(R->make_FreeModule(1), static_cast<int>(gens.size()));
  for (size_t i = 0; i < gens.size(); i++) mat.set_entry(0, static_cast<int>(i), gens[i]);
  return create_from_generators(R, mat.to_matrix());
}

const PolyRingQuotient *QuotientRingFactory::create_from_generators(const PolynomialRing *R,
                                                                    const Matrix *gens)
{
  if (gens == nullptr || R == nullptr || gens->get_ring() != R || gens->n_rows() != 1)
    {
      ERROR("quotient ring: expected a one-row matrix over the ring");
      return nullptr;
    }
  // Has to come before the Groebner basis computation, which could otherwise run forever.
  if (!has_global_order(R)) return nullptr;
  try
    {
      // One weight for each variable, all equal to 1: three variables give (1, 1, 1).
      Xq_arrayint w = Xq_makearrayint(R->n_vars());
      for (int i = 0; i < R->n_vars(); i++) w->array[i] = 1;
      GBComputation *G = GBComputation::choose_gb(gens, false, -1, w, false, -1, 0, 0, 0, 10);
      if (G == nullptr) return nullptr;
      G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
      G->start_computation();
      // A basis from an unfinished computation must not reach create, which would take it as
      // complete. An error already recorded is kept in place of the general message.
      if (G->status() != StatusDone)
        {
          if (!error()) ERROR("quotient ring: the Groebner basis computation did not finish");
          return nullptr;
        }
      const Matrix *gb = G->get_gb();
      if (gb == nullptr) return nullptr;
      return create(R, gb);
  } catch (const exc::engine_error &e)
    {
      ERROR("%s", e.what());
      return nullptr;
  }
}
