/*
 * Hands FLINT rationals to the GMP helpers that store, print and hash them. MpzView lends a
 * numerator or denominator to GMP as a read-only integer, and hashing needs just the lowest limb
 * of each. Nothing here changes the FLINT number.
 */
#include "basic-rings/aring-QQ-flint.hpp"

#include <flint/fmpz-conversions.h>

#include "basic-rings/aring-QQ-gmp.hpp"
#include "platform/text/buffer.hpp"

namespace Xq {

namespace {

// A GMP integer reading a FLINT integer without copying: the FLINT number's
// own record when it has one, else one limb held here.
class MpzView
{
 public:
  // The view borrows f, which must stay alive and unchanged while the view is in use.
  explicit MpzView(const fmpz &f)
  {
    if (COEFF_IS_MPZ(f))
      mValue = *COEFF_TO_PTR(f);
    else
      {
        // GMP keeps the sign in the size: -5 becomes limb 5 with size -1, and 0 has size 0.
        mLimb = static_cast<mp_limb_t>(f < 0 ? -f : f);
        mValue._mp_alloc = 1;
        mValue._mp_size = f == 0 ? 0 : (f < 0 ? -1 : 1);
        mValue._mp_d = &mLimb;
      }
  }
  // A copy would still point at the limb inside the first object.
  MpzView(const MpzView &) = delete;
  MpzView &operator=(const MpzView &) = delete;
  mpz_srcptr get() const { return &mValue; }

 private:
  mp_limb_t mLimb = 0;
  __mpz_struct mValue;
};

mp_limb_t lowest_limb(const fmpz &f)
{
  if (COEFF_IS_MPZ(f)) return COEFF_TO_PTR(f)->_mp_d[0];
  return static_cast<mp_limb_t>(f < 0 ? -f : f);
}

}  // namespace

ARingQQFlint::ARingQQFlint() : mMaxHeight(50) { flint_randinit(mRandomState); }

ARingQQFlint::~ARingQQFlint() { flint_randclear(mRandomState); }

void ARingQQFlint::text_out(buffer &o) const { o << "QQFlint"; }

void ARingQQFlint::to_ring_elem(ring_elem &result, const ElementType &a) const
{
  MpzView num(*fmpq_numref(&a));
  MpzView den(*fmpq_denref(&a));
  result = ring_elem::from_ptr(collected_mpq(num.get(), den.get()));
}

void ARingQQFlint::elem_text_out(buffer &o, const ElementType &a, bool print_one, bool print_plus, bool) const
{
  MpzView num(*fmpq_numref(&a));
  MpzView den(*fmpq_denref(&a));
  // The record borrows the limbs of both views, so it must not be cleared.
  __mpq_struct q;
  *mpq_numref(&q) = *num.get();
  *mpq_denref(&q) = *den.get();
  put_rational(o, &q, print_one, print_plus);
}

unsigned int ARingQQFlint::computeHashValue(const ElementType &a) const
{
  return rational_hash(lowest_limb(*fmpq_numref(&a)), lowest_limb(*fmpq_denref(&a)));
}

}  // namespace Xq
