/*
 * Prints, converts, hashes and draws the doubles that are the elements of the real field. GMP
 * integers and rationals pass through a 53-bit MPFR temporary, which does the rounding. Text goes
 * through elem_text_out, which settles the plus sign and omitted ones, and then through
 * put_double.
 */
#include "basic-rings/aring-RR.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/rings/ring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/services/random.hpp"
#include "platform/text/buffer.hpp"

namespace Xq {

void put_double(buffer &o, double a)
{
  if (std::isnan(a))
    {
      o << "nan";
      return;
    }
  if (std::isinf(a))
    {
      o << (a < 0 ? "-inf" : "inf");
      return;
    }
  char s[40];
  int k = 0;
  // Seventeen significant digits identify a finite double, so the last try reads back at the
  // latest: 0.1 stops at 15 as "0.1", while 0.1 + 0.2 needs 17, "0.30000000000000004".
  for (int digits = 15; digits <= 17; digits++)
    {
      k = std::snprintf(s, sizeof s, "%.*g", digits, a);
      if (std::strtod(s, nullptr) == a) break;
    }
  o.put(s, k);
}

double random_unit_double()
{
  // 26 high and 27 low bits make an integer below 2^53, which a double holds exactly; the largest
  // result is 1 - 2^-53.
  unsigned long hi = rawRandomULong(1ul << 26);
  unsigned long lo = rawRandomULong(1ul << 27);
  return std::ldexp(static_cast<double>((hi << 27) | lo), -53);
}

void ARingRR::text_out(buffer &o) const { o << "ARR_53"; }

void ARingRR::set_from_mpz(ElementType &r, mpz_srcptr n) const
{
  mpfr_t t;
  mpfr_init2(t, 53);
  mpfr_set_z(t, n, MPFR_RNDN);
  r = mpfr_get_d(t, MPFR_RNDN);
  mpfr_clear(t);
}

bool ARingRR::set_from_mpq(ElementType &r, mpq_srcptr q) const
{
  mpfr_t t;
  mpfr_init2(t, 53);
  mpfr_set_q(t, q, MPFR_RNDN);
  r = mpfr_get_d(t, MPFR_RNDN);
  mpfr_clear(t);
  return true;
}

void ARingRR::power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const
{
  if (a == 0.0 && mpz_sgn(n) < 0) throw exc::division_by_zero_error();
  if (mpz_fits_slong_p(n))
    {
      long e = mpz_get_si(n);
      r = std::pow(a, static_cast<double>(e));
      return;
    }
  // Beyond a long only the parity of n still matters.
  double big = mpz_sgn(n) < 0 ? -HUGE_VAL : HUGE_VAL;
  // An infinite exponent sends |a| to 0, 1 or infinity; the sign comes back from the parity, so -1
  // to a huge odd power is -1.
  double p = std::pow(std::fabs(a), big);
  r = (a < 0 && mpz_odd_p(n)) ? -p : p;
}

void ARingRR::random(ElementType &r) const { r = random_unit_double(); }

void ARingRR::elem_text_out(buffer &o, const ElementType &a, bool print_one, bool print_plus,
                            bool) const
{
  if (print_plus && a > 0.0) o << '+';
  if (!print_one)
    {
      if (a == 1.0) return;
      if (a == -1.0)
        {
          o << '-';
          return;
        }
    }
  put_double(o, a);
}

unsigned int ARingRR::computeHashValue(const ElementType &a) const
{
  // +0 and -0 are equal elements and hash alike.
  return a == 0.0 ? 0u : fold_hash(word_of(a).word_val);
}

void ARingRR::eval(const RingMap *map, const ElementType &a, int, ring_elem &result) const
{
  if (!map->get_ring()->from_double(a, result))
    throw exc::engine_error("cannot map real number to this ring");
}

void ARingRR::zeroize_tiny(ElementType &r, mpfr_srcptr epsilon, const ElementType &a) const
{
  // The test is strict, so |a| equal to epsilon is kept; a NaN compares as 0 and is kept too.
  r = (mpfr_cmp_d(epsilon, std::fabs(a)) > 0) ? 0.0 : a;
}

void ARingRR::increase_norm(mpfr_ptr norm, const ElementType &a) const
{
  double m = std::fabs(a);
  // Rounding up keeps norm at least |a| even when norm has fewer than 53 bits.
  if (mpfr_cmp_d(norm, m) < 0) mpfr_set_d(norm, m, MPFR_RNDU);
}

}  // namespace Xq
