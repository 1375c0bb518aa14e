/*
 * Prints GMP integers and solves a*x + b*y = 0 for them. A zero a and b = 1 or -1 are answered
 * directly; other pairs are divided by their gcd, with the sign arranged so that x is not
 * negative.
 */
#include "basic-rings/aring-ZZ-gmp.hpp"

#include "exceptions.hpp"
#include "platform/text/buffer.hpp"

namespace Xq {

void ARingZZGMP::elem_text_out(buffer &o, const ElementType &a, bool print_one, bool print_plus, bool) const
{
  bool is_one = mpz_cmp_si(&a, 1) == 0;
  bool is_minus_one = mpz_cmp_si(&a, -1) == 0;
  if (!is_one && !is_minus_one)
    {
      if (print_plus && mpz_sgn(&a) >= 0) o << '+';
      put_mpz(o, &a);
      return;
    }
  if (is_one)
    {
      if (print_plus) o << '+';
    }
  else
    o << '-';
  // With print_one false, 1 and -1 leave at most their sign.
  if (print_one) o << '1';
}

void ARingZZGMP::syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const
{
  if (mpz_sgn(&a) == 0)
    {
      mpz_set_ui(&x, 1);
      mpz_set_ui(&y, 0);
      return;
    }
  if (mpz_cmp_si(&b, 1) == 0)
    {
      mpz_neg(&y, &a);
      mpz_set_ui(&x, 1);
      return;
    }
  if (mpz_cmp_si(&b, -1) == 0)
    {
      mpz_set(&y, &a);
      mpz_set_ui(&x, 1);
      return;
    }
  mpz_t g, u, v;
  mpz_init(g);
  mpz_init(u);
  mpz_init(v);
  mpz_gcd(g, &a, &b);
  // A failed check is only recorded here, so that the temporaries are cleared before the throw,
  // which would otherwise skip their release.
  bool exact = mpz_divisible_p(&b, g) && mpz_divisible_p(&a, g);
  if (exact)
    {
      mpz_divexact(u, &b, g);
      mpz_divexact(v, &a, g);
      if (mpz_sgn(u) > 0)
        mpz_neg(v, v);
      else
        mpz_neg(u, u);
      mpz_swap(&x, u);
      mpz_swap(&y, v);
    }
  mpz_clear(g);
  mpz_clear(u);
  mpz_clear(v);
  if (!exact) throw exc::engine_error("division not exact");
}

}  // namespace Xq
