/*
 * Applies a ring homomorphism to ring elements and matrices. Construction sorts the images once
 * into zero, single term or anything larger, and eval_term uses that to choose between working on
 * monomials directly and general multiplication in the target. An element is evaluated by its own
 * ring, which is handed this map; eval_term in turn passes each coefficient to the coefficient
 * ring, so towers of rings are handled by recursion. Evaluation only reads the images.
 */
#include "platform/rings/ringmap.hpp"

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/ExponentList.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "ring-elements/ring-element.hpp"

RingMap::RingMap(const Ring *target)
    : R(target), P(nullptr), K(target), M(nullptr), mIsMonomial(true), mNumImages(0),
      mImages(nullptr)
{
  // When the target is not a polynomial ring, K remains the target itself and M remains null, so M
  // may be used only after a polynomial check.
  P = R->cast_to_PolynomialRing();
  if (P != nullptr)
    {
      K = P->getCoefficients();
      M = P->getMonoid();
    }
}

RingMap::RingMap(const Matrix *m) : RingMap(m->get_ring())
{
  mNumImages = m->n_cols();
  // The extra slot keeps the request nonempty for a matrix without columns. Clearing matters
  // because a zero image leaves the loop early, with its coefficient and flags for it never
  // assigned.
  mImages = static_cast<image *>(getmem_clear(sizeof(image) * static_cast<size_t>(mNumImages + 1)));
  const PolyRing *PR = R->cast_to_PolyRing();
  for (int i = 0; i < mNumImages; i++)
    {
      image &e = mImages[i];
      ring_elem f = m->n_rows() > 0 ? m->elem(0, i) : R->from_long(0);
      e.bigelem = f;
      e.is_zero = R->is_zero(f);
      e.bigelem_is_one = !e.is_zero && R->is_equal(f, R->from_long(1));
      e.monom = nullptr;
      if (e.is_zero) continue;
      const Nterm *t = (PR != nullptr) ? f.get_poly() : nullptr;
      // Exactly one term is required: 3x^2 is split into coefficient 3 and monomial x^2, while a
      // single image such as x+1 turns off the monomial path for the whole map.
      if (t != nullptr && t->next == nullptr)
        {
          e.coeff = t->coeff;
          e.monom = M->make_new(t->monom);
          e.coeff_is_one = K->is_equal(e.coeff, K->from_long(1));
          e.monom_is_one = M->is_one(e.monom);
        }
      else
        mIsMonomial = false;
    }
}

const RingMap *RingMap::make(const Matrix *m) { return new RingMap(m); }

ring_elem RingMap::elem(int i) const
{
  if (i < 0 || i >= mNumImages) return R->from_long(0);
  return mImages[i].bigelem;
}

uint32_t RingMap::computeHashValue() const
{
  uint32_t h = static_cast<uint32_t>(R == nullptr ? 0 : R->hash()) * 7 + 1;
  for (int i = 0; i < mNumImages; i++) h = h * 2317 + R->computeHashValue(mImages[i].bigelem);
  return h;
}

ring_elem RingMap::eval_term(const Ring *coeff_ring, const ring_elem coeff, const int *vp,
                             int first_var, int nvars) const
{
  // With first_var 0 and nvars 3, variables of the coefficient ring start at image 3. A
  // coefficient that maps to zero ends the work before any exponent is examined, so it cannot
  // raise a division error.
  ring_elem result = coeff_ring->eval(this, coeff, first_var + nvars);
  if (R->is_zero(result)) return result;
  int npairs = varpower::npairs(vp);
  const PolyRing *PR = R->cast_to_PolyRing();
  // Collecting the factors into one monomial loses their order, hence the demand for a commutative
  // target.
  if (mIsMonomial && PR != nullptr && PR->is_commutative_ring())
    {
      // Every image is a term: the image of the monomial is one term.
      ring_elem c = K->from_long(1);
      int *mon = M->make_one();
      int *tmp = M->make_one();
      for (int k = 0; k < npairs; k++)
        {
          // Pairs start at vp[1], variable first: with first_var 4, the pair (2, 3) means image 6
          // cubed.
          int idx = vp[1 + 2 * k] + first_var;
          int e = vp[2 + 2 * k];
          if (idx >= mNumImages || mImages[idx].is_zero)
            {
              if (e > 0) return R->from_long(0);
              throw exc::division_by_zero_error();
            }
          const image &im = mImages[idx];
          if (!im.coeff_is_one) c = K->mult(c, K->power(im.coeff, e));
          if (!im.monom_is_one)
            {
              M->power(im.monom, e, tmp);
              M->mult(mon, tmp, mon);
            }
        }
      // If K has zero divisors, c can vanish although no single factor is zero, and a term must
      // not carry a zero coefficient.
      if (K->is_zero(c)) return R->from_long(0);
      ring_elem term = PR->make_flat_term(c, mon);
      return R->mult(result, term);
    }
  // Variables in increasing order, so that noncommutative targets see the
  // monomial as written.
  for (int k = npairs - 1; k >= 0; k--)
    {
      int idx = vp[1 + 2 * k] + first_var;
      int e = vp[2 + 2 * k];
      if (idx >= mNumImages || mImages[idx].is_zero)
        {
          if (e > 0) return R->from_long(0);
          throw exc::division_by_zero_error();
        }
      const image &im = mImages[idx];
      if (im.bigelem_is_one) continue;
      result = R->mult(result, R->power(im.bigelem, e));
      if (R->is_zero(result)) return result;
    }
  return result;
}

RingElement *RingMap::eval(const RingElement *a) const
{
  ring_elem f = a->get_ring()->eval(this, a->get_value(), 0);
  return RingElement::make_raw(R, f);
}

Matrix *RingMap::eval(const FreeModule *newTarget, const Matrix *m) const
{
  const Ring *S = m->get_ring();
  MatrixConstructor mat(newTarget, 0);
  for (int c = 0; c < m->n_cols(); c++) mat.append(S->vec_eval(this, newTarget, m->elem(c)));
  return mat.to_matrix();
}

bool RingMap::is_equal(const RingMap *phi) const
{
  if (this == phi) return true;
  // Targets are compared by address, so maps into two separately built copies of a ring are
  // unequal.
  if (R != phi->R || mNumImages != phi->mNumImages) return false;
  for (int i = 0; i < mNumImages; i++)
    if (!R->is_equal(mImages[i].bigelem, phi->mImages[i].bigelem)) return false;
  return true;
}

void RingMap::text_out(buffer &o) const
{
  o << "map(";
  R->text_out(o);
  o << ", {";
  for (int i = 0; i < mNumImages; i++)
    {
      if (i > 0) o << ", ";
      R->elem_text_out(o, mImages[i].bigelem, true, false, false);
    }
  o << "})";
}
