/*
 * Copies MPFR numbers into collected memory and prints, hashes and draws them, for the
 * fixed-precision real ring and for other code that handles MPFR endpoints. The free functions
 * take the precision from their argument rather than from a ring, so they work at any precision.
 * The ring's own methods add the sign and unit rules of printing, the ring map and the norm
 * services on top.
 */
#include "basic-rings/aring-RRR.hpp"

#include <cstring>

#include "basic-rings/aring-RR.hpp"
#include "interface/xq-mem.hpp"
#include "platform/rings/complex.hpp"
#include "platform/rings/ring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/services/random.hpp"
#include "platform/text/buffer.hpp"

namespace Xq {

void fill_collected_mpfr(__mpfr_struct *r, mpfr_srcptr a)
{
  mpfr_prec_t prec = mpfr_get_prec(a);
  size_t bytes = mpfr_custom_get_size(prec);
  void *limbs = getmem_atomic(bytes);
  int kind = mpfr_custom_get_kind(a);
  mpfr_exp_t exp = 0;
  // Only a regular number has a significand to copy. For zero, infinity and NaN, kind alone
  // carries the value and sign, and the limbs are merely cleared.
  if (mpfr_regular_p(a))
    {
      std::memcpy(limbs, mpfr_custom_get_significand(a), bytes);
      exp = mpfr_custom_get_exp(a);
    }
  else
    std::memset(limbs, 0, bytes);
  // From here r refers to the collected limbs, which MPFR did not allocate, so r must not be given
  // to mpfr_clear.
  mpfr_custom_init_set(r, kind, exp, prec, limbs);
}

mpfr_srcptr collected_mpfr(mpfr_srcptr a)
{
  // The record holds the pointer to its limbs, so it comes from getmem and not from the atomic
  // allocator used for the limbs.
  auto *r = static_cast<__mpfr_struct *>(getmem(sizeof(__mpfr_struct)));
  fill_collected_mpfr(r, a);
  return r;
}

namespace {
// The text of a with k significant digits, in a block of MPFR's allocator.
char *digits_of(mpfr_srcptr a, int k)
{
  char *s = nullptr;
  if (mpfr_asprintf(&s, "%.*Rg", k, a) < 0) return nullptr;
  return s;
}

// scratch must have a's precision, or the comparison would test a different rounding.
bool reads_back(mpfr_srcptr a, const char *s, mpfr_ptr scratch)
{
  mpfr_set_str(scratch, s, 10, MPFR_RNDN);
  return mpfr_equal_p(scratch, a) != 0;
}
}  // namespace

void put_real(buffer &o, mpfr_srcptr a)
{
  if (mpfr_nan_p(a))
    {
      o << "nan";
      return;
    }
  if (mpfr_inf_p(a))
    {
      o << (mpfr_sgn(a) < 0 ? "-inf" : "inf");
      return;
    }
  if (mpfr_zero_p(a))
    {
      o << '0';
      return;
    }
  mpfr_prec_t prec = mpfr_get_prec(a);
  int hi = static_cast<int>(mpfr_get_str_ndigits(10, prec));  // always reads back
  // At least 15 digits, as for doubles: integers of up to 15 digits are
  // written out rather than in exponent form ("%g" drops trailing zeros).
  int lo = hi < 15 ? hi : 15;
  mpfr_t scratch;
  mpfr_init2(scratch, prec);
  // Binary search for the least digit count that reads back; hi is always a count known to work.
  // At 53 bits the range is 15 to 17: 16 is tried first, then 15 if it succeeds, else 17 is taken.
  // A failed conversion counts as not reading back.
  while (lo < hi)
    {
      int mid = lo + (hi - lo) / 2;
      char *s = digits_of(a, mid);
      bool ok = s != nullptr && reads_back(a, s, scratch);
      if (s != nullptr) mpfr_free_str(s);
      if (ok)
        hi = mid;
      else
        lo = mid + 1;
    }
  mpfr_clear(scratch);
  char *s = digits_of(a, hi);
  if (s != nullptr)
    {
      o.put(s);
      mpfr_free_str(s);
    }
}

void random_unit_real(mpfr_ptr r)
{
  mpfr_prec_t prec = mpfr_get_prec(r);
  mpz_t z;
  mpz_init(z);
  for (mpfr_prec_t bits = 0; bits < prec; bits += 32)
    {
      mpz_mul_2exp(z, z, 32);
      mpz_add_ui(z, z, rawRandomULong(1ul << 32));
    }
  mpfr_prec_t total = ((prec + 31) / 32) * 32;
  // The draw comes in whole 32-bit pieces, so 53 bits of precision use 64 random bits. Rounding
  // down drops the excess; rounding to nearest could turn 1 - 2^-64 into 1.
  mpfr_set_z_2exp(r, z, -total, MPFR_RNDD);
  mpz_clear(z);
}

unsigned int hash_real(mpfr_srcptr a)
{
  if (!mpfr_regular_p(a))
    return mpfr_zero_p(a) ? 0u : (mpfr_nan_p(a) ? 3u : (mpfr_sgn(a) < 0 ? 2u : 1u));
  // The value rounded to 53 bits identifies the number well enough.
  double d = mpfr_get_d(a, MPFR_RNDN);
  uint64_t w;
  std::memcpy(&w, &d, sizeof w);
  // The exponent keeps numbers apart that leave the range of a double: 2^5000 and 2^6000 both
  // become infinity in d.
  return fold_hash(w ^ static_cast<uint64_t>(mpfr_get_exp(a)));
}

void ARingRRR::text_out(buffer &o) const { o << "ARRR_" << mPrecision; }

void ARingRRR::elem_text_out(buffer &o, const ElementType &a, bool print_one, bool print_plus,
                             bool) const
{
  if (print_plus && mpfr_sgn(&a) > 0) o << '+';
  // MPFR comparisons return 0 for a NaN, which would otherwise pass for 1 and print nothing.
  if (!print_one && !mpfr_nan_p(&a))
    {
      if (mpfr_cmp_si(&a, 1) == 0) return;
      if (mpfr_cmp_si(&a, -1) == 0)
        {
          o << '-';
          return;
        }
    }
  put_real(o, &a);
}

void ARingRRR::eval(const RingMap *map, const ElementType &a, int, ring_elem &result) const
{
  if (!map->get_ring()->from_BigReal(&a, result))
    throw exc::engine_error("cannot map real number to this ring");
}

void ARingRRR::zeroize_tiny(ElementType &r, mpfr_srcptr epsilon, const ElementType &a) const
{
  if (mpfr_cmpabs(&a, epsilon) < 0 && !mpfr_nan_p(&a))
    mpfr_set_zero(&r, 1);
  else
    mpfr_set(&r, &a, MPFR_RNDN);
}

void ARingRRR::increase_norm(mpfr_ptr norm, const ElementType &a) const
{
  // Rounding up keeps norm from falling below |a| when norm has the lower precision.
  if (mpfr_cmpabs(&a, norm) > 0) mpfr_abs(norm, &a, MPFR_RNDU);
}

}  // namespace Xq
