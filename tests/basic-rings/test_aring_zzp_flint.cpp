// ZZ/p through FLINT.
#include <gtest/gtest.h>

#include <string>

#include "basic-rings/aring-ZZp-flint.hpp"
#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "platform/text/buffer.hpp"

using Xq::ARingZZpFlint;

namespace {
// Checks residue arithmetic modulo a word-sized number, with elements held as plain limbs from 0
// to p - 1, so tests can write residues directly. Printing and conversion to long centre the
// residues around zero. Small primes pin down the conventions, and primes up to 2^64 - 59 put
// pressure on carries, the generator and discrete logarithms. Composite moduli are accepted too,
// but there inverses may not exist and logarithms are reported as -1.
std::string text(const ARingZZpFlint &R, mp_limb_t a, bool one = true, bool plus = false)
{
  buffer o;
  R.elem_text_out(o, a, one, plus, false);
  return o.to_std_string();
}
}  // namespace

TEST(ARingZZpFlint, Basics)
{
  ARingZZpFlint R(101);
  EXPECT_EQ(R.ringID, 7);
  EXPECT_EQ(R.characteristic(), 101u);
  buffer o;
  R.text_out(o);
  EXPECT_EQ(o.to_std_string(), "AZZFlint/101");
  mp_limb_t a;
  R.set_from_long(a, -1);
  EXPECT_EQ(a, 100u);
  EXPECT_EQ(text(R, a), "-1");
  EXPECT_EQ(text(R, a, false), "-");
  EXPECT_EQ(text(R, 1, false, true), "+");
  EXPECT_EQ(text(R, 50, true, true), "+50");
  EXPECT_EQ(text(R, 51), "-50");
  // The order runs downwards here: 0 compared with 1 gives 1.
  EXPECT_EQ(R.compare_elems(0, 1), 1);
  EXPECT_EQ(R.compare_elems(1, 0), -1);
  ring_elem w;
  R.to_ring_elem(w, 42);
  EXPECT_EQ(w.word_val, 42u);
  mp_limb_t v;
  R.set_var(v, 3);
  EXPECT_EQ(v, 1u);
  long m = 0;
  EXPECT_TRUE(R.coerceToLongInteger(m, 100));
  EXPECT_EQ(m, -1);
}

TEST(ARingZZpFlint, PrimeTwo)
{
  ARingZZpFlint R(2);
  EXPECT_EQ(R.generator(), 1u);
  mp_limb_t r;
  R.add(r, 1, 1);
  EXPECT_EQ(r, 0u);
  R.negate(r, 1);
  EXPECT_EQ(r, 1u);
  EXPECT_EQ(R.discreteLog(1), 0);
  // Zero is no power of the generator, and -1 signals that no logarithm exists.
  EXPECT_EQ(R.discreteLog(0), -1);
}

TEST(ARingZZpFlint, WordSizedPrime)
{
  const mp_limb_t p = (mp_limb_t(1) << 61) - 1;
  ARingZZpFlint R(p);
  mp_limb_t r;
  R.add(r, p - 1, p - 1);
  // Both operands are -1, so the sum is -2, that is p - 2.
  EXPECT_EQ(r, p - 2);
  R.mult(r, p - 1, p - 1);  // (-1)^2
  EXPECT_EQ(r, 1u);
  R.subtract(r, 0, 1);
  EXPECT_EQ(r, p - 1);
  const mp_limb_t top = 18446744073709551557ul;  // 2^64 - 59
  ARingZZpFlint T(top);
  // Here the plain sum of the operands exceeds 2^64, unlike with 2^61 - 1, so add must cope with a
  // lost carry.
  T.add(r, top - 1, top - 1);
  EXPECT_EQ(r, top - 2);
  T.set_from_long(r, -1);
  EXPECT_EQ(r, top - 1);
  EXPECT_EQ(text(T, r, false), "-");
}

TEST(ARingZZpFlint, DiscreteLogarithms)
{
  for (mp_limb_t p : {3ul, 7ul, 101ul, 32749ul, 1000003ul})
    {
      ARingZZpFlint R(p);
      mp_limb_t g = R.generator();
      EXPECT_EQ(R.discreteLog(1), 0) << p;
      EXPECT_EQ(R.discreteLog(g), p == 3 ? 1 : 1) << p;
      EXPECT_EQ(R.discreteLog(0), -1);
      // An exponent past the group order comes back reduced: modulo 7, g^17 has logarithm 17 mod 6
      // = 5. So the test raises g to the answer instead of comparing it with e.
      for (int e : {2, 5, 17})
        {
          mp_limb_t a;
          R.power(a, g, e);
          long l = R.discreteLog(a);
          mp_limb_t b;
          R.power(b, g, static_cast<int>(l));
          EXPECT_EQ(b, a) << p;
          EXPECT_GE(l, 0);
          EXPECT_LT(l, static_cast<long>(p - 1));
        }
    }
  // beyond baby steps over the whole group: through the factors of p - 1
  const mp_limb_t p = (mp_limb_t(1) << 61) - 1;
  ARingZZpFlint R(p);
  mp_limb_t a;
  R.power(a, R.generator(), 123456789);
  // 123456789 is below p - 1, so the logarithm must equal the exponent itself.
  EXPECT_EQ(R.discreteLog(a), 123456789);
}

TEST(ARingZZpFlint, PowersAndInverses)
{
  ARingZZpFlint R(101);
  mp_limb_t r, s;
  R.power(r, 0, 0);
  EXPECT_EQ(r, 1u);
  R.power(r, 0, 5);
  EXPECT_EQ(r, 0u);
  R.power(r, 7, -1);
  R.invert(s, 7);
  EXPECT_EQ(r, s);
  R.power(r, 7, -2147483647 - 1);
  mp_limb_t t;
  // The exponent -2^31 has no int counterpart of opposite sign, so the expected value is built as
  // s^(2^31 - 1) * s, with s the inverse of 7.
  R.power(t, s, 2147483647);
  R.mult(t, t, s);
  EXPECT_EQ(r, t);
  r = 9;
  EXPECT_THROW(R.power(r, 0, -1), exc::division_by_zero_error);
  EXPECT_THROW(R.invert(r, 0), exc::division_by_zero_error);
  EXPECT_THROW(R.divide(r, 3, 0), exc::division_by_zero_error);
  mp_limb_t x = 4, y = 5;
  EXPECT_THROW(R.syzygy(3, 0, x, y), exc::division_by_zero_error);
  EXPECT_EQ(r, 9u);
  EXPECT_EQ(x, 4u);
  EXPECT_EQ(y, 5u);
}

// FLINT's own search answers non-generators for some primes above 2^53.
TEST(ARingZZpFlint, GeneratorIsPrimitive)
{
  for (mp_limb_t p : {7ul, 32749ul, 18014398509482143ul, (1ul << 61) - 1, 18446744073709551557ul})
    {
      ARingZZpFlint R(p);
      n_factor_t f;
      // n_factor adds to the structure it is given, so it has to be initialised first.
      n_factor_init(&f);
      n_factor(&f, p - 1, 1);
      // g generates the group exactly when g^((p - 1)/q) differs from 1 for every prime q dividing
      // p - 1. For p = 7 that means testing exponents 3 and 2.
      for (int i = 0; i < f.num; i++)
        EXPECT_NE(n_powmod2(R.generator(), (p - 1) / f.p[i], p), 1u) << p << " " << f.p[i];
      EXPECT_EQ(R.discreteLog(R.generator()), 1) << p;
    }
}

// A composite modulus is accepted and never ends the process.
TEST(ARingZZpFlint, CompositeModulus)
{
  ARingZZpFlint R(15);
  EXPECT_FALSE(R.is_prime_modulus());
  mp_limb_t r = 1;
  // 3, 5 and 6 each share a factor with 15 and have no inverse, so all three calls must throw and
  // leave r at 1.
  EXPECT_THROW(R.invert(r, 3), exc::engine_error);
  EXPECT_THROW(R.divide(r, 1, 5), exc::engine_error);
  EXPECT_THROW(R.power(r, 6, -1), exc::engine_error);
  EXPECT_EQ(r, 1u);
  R.invert(r, 2);
  // 2 * 8 = 16 = 1 modulo 15.
  EXPECT_EQ(r, 8u);
  mpq_t q;
  mpq_init(q);
  mpq_set_si(q, 1, 3);
  EXPECT_FALSE(R.set_from_mpq(r, q));
  mpq_clear(q);
  mpz_t n;
  mpz_init_set_si(n, 13);
  R.power_mpz(r, 2, n);  // 2^13 = 8192 = 2 mod 15, not 2^(13 mod 14)
  EXPECT_EQ(r, 2u);
  mpz_set_si(n, -3);
  R.power_mpz(r, 2, n);  // 8^3 = 512 = 2 mod 15
  EXPECT_EQ(r, 2u);
  r = 1;
  EXPECT_THROW(R.power_mpz(r, 3, n), exc::engine_error);
  EXPECT_EQ(r, 1u);
  mpz_clear(n);
  // 4 is 2^2 modulo 15, yet logarithms are not offered for a composite modulus, even for 1.
  EXPECT_EQ(R.discreteLog(4), -1);
  EXPECT_EQ(R.discreteLog(1), -1);
  // The units modulo 9 do form a cyclic group, and 561 is a Carmichael number that passes Fermat
  // tests to coprime bases; both must still be treated as composite.
  for (mp_limb_t p : {4ul, 9ul, 561ul, 1ul << 20})
    {
      ARingZZpFlint S(p);
      EXPECT_GE(S.generator(), 1u);
      EXPECT_EQ(S.discreteLog(1), -1);
    }
  EXPECT_THROW(ARingZZpFlint(0), exc::engine_error);
  EXPECT_THROW(ARingZZpFlint(1), exc::engine_error);
}

TEST(ARingZZpFlint, UnitsModuloCompositeModulus)
{
  // Units modulo 6 are the residues prime to 6; the engine ring answers the same.
  ARingZZpFlint R(6);
  const Ring *S = rawARingZZpFlint(6);
  ASSERT_NE(S, nullptr);
  const bool unit[6] = {false, true, false, false, false, true};
  for (mp_limb_t a = 0; a < 6; a++)
    {
      EXPECT_EQ(R.is_unit(a), unit[a]) << a;
      EXPECT_EQ(S->is_unit(S->from_long(static_cast<long>(a))), unit[a]) << a;
    }
  ARingZZpFlint P(7);
  // For a prime modulus, every residue but 0 is a unit.
  for (mp_limb_t a = 0; a < 7; a++) EXPECT_EQ(P.is_unit(a), a != 0) << a;
}
