// Coefficient rings as engine rings: the boundary constructors, the adapter
// and element arithmetic through it.
#include <gtest/gtest.h>
#include <gc.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine.hpp"
#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/services/random.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "support/collected-fixture.hpp"
#include "support/fresh-process.hpp"

namespace {

std::string name(const Ring *R)
{
  buffer o;
  R->text_out(o);
  return o.to_std_string();
}

// With p_one false a coefficient 1 is left out, so -1 prints as "-"; with p_plus true a positive
// value gets a leading "+".
std::string text(const Ring *R, ring_elem a, bool p_one = true, bool p_plus = false)
{
  buffer o;
  R->elem_text_out(o, a, p_one, p_plus, false);
  return o.to_std_string();
}

// The denominator must be positive, since it is cast to unsigned. Canonicalizing reduces the
// fraction first, so 2/4 reaches the ring as 1/2.
ring_elem rational(const Ring *R, long num, long den)
{
  mpq_t q;
  mpq_init(q);
  mpq_set_si(q, num, static_cast<unsigned long>(den));
  mpq_canonicalize(q);
  ring_elem r;
  bool ok = R->from_rational(q, r);
  mpq_clear(q);
  EXPECT_TRUE(ok);
  return r;
}

// Drops the flag that tells whether the conversion succeeded, so it suits only elements known to
// fit a long.
long as_long(const Ring *R, ring_elem a) { return R->coerceToLongInteger(a).second; }

// A pending error with exactly this text; clears it.
void expect_error(const char *msg)
{
  // The flag has to be read first, because taking the message clears the error.
  EXPECT_TRUE(error());
  EXPECT_EQ(take_error_message(), msg);
}

}  // namespace

// ---- boundary constructors -------------------------------------------------------

TEST(ARingConstructors, ZZpRange)
{
  // The value 4294967297 is 2^32 + 1, which would turn into 1 if it were cut to 32 bits. The value
  // 32750 is one past the upper limit.
  for (unsigned long p : {0ul, 1ul, 32750ul, 4294967297ul})
    {
      clear_error();
      EXPECT_EQ(rawARingZZp(p), nullptr) << p;
      expect_error("ZZP: expected a prime number p in range 2 <= p <= 32749");
    }
  // Both ends of the accepted range are primes.
  for (unsigned long p : {2ul, 32749ul})
    {
      const Ring *R = rawARingZZp(p);
      ASSERT_NE(R, nullptr) << p;
      EXPECT_EQ(R->characteristic(), static_cast<long>(p));
      EXPECT_FALSE(error());
    }
}

TEST(ARingConstructors, Names)
{
  EXPECT_EQ(name(rawARingZZp(101)), "AZZ/101");
  EXPECT_EQ(name(rawARingGaloisField(101, 1)), "ZZpFPACK(101,1)");
  EXPECT_EQ(name(rawARingZZpFlint(101)), "AZZFlint/101");
  EXPECT_EQ(name(rawARingZZFlint()), "ZZFlint");
  EXPECT_EQ(name(rawARingQQFlint()), "QQFlint");
  // The GMP rationals exist only after initialization; before it rawARingQQ returns null.
  IXq_initialize();
  EXPECT_EQ(name(rawARingQQ()), "QQGMP");
}

TEST(ARingConstructors, GaloisFieldRefusals)
{
  struct Case
  {
    int p, n;
    const char *msg;
  };
  // The cases also fix the order of the checks: with p = 1 and n = -1 the dimension is reported,
  // not the bad prime. For p = 5 both n = 2 and n = 0 are refused, and 32771 exceeds the maximum
  // modulus.
  const Case cases[] = {
      {5, -1, " givaroGF/FFPACK: help, dimension is negative ! "},
      {1, -1, " givaroGF/FFPACK: help, dimension is negative ! "},
      {1, 1, "givaroGF/FFPACK: expected a prime number p "},
      {5, 2, "calling rawARingGaloisField with no longer allowed values, givaro is no longer "
             "available"},
      {5, 0, "calling rawARingGaloisField with no longer allowed values, givaro is no longer "
             "available"},
      {32771, 1, "maximum modulus = 32767.000000\n"},
  };
  for (const Case &c : cases)
    {
      clear_error();
      EXPECT_EQ(rawARingGaloisField(c.p, c.n), nullptr) << c.p << "," << c.n;
      expect_error(c.msg);
    }
  // The value 32767 equals the maximum named in the message above. It is 7 * 31 * 151, so
  // acceptance here does not mean that the modulus is prime.
  for (int p : {2, 32749, 32767})
    {
      const Ring *R = rawARingGaloisField(p, 1);
      ASSERT_NE(R, nullptr) << p;
      EXPECT_EQ(R->ringID(), 6);
    }
}

TEST(ARingConstructors, FlintPrimeFieldModuli)
{
  for (unsigned long p : {0ul, 1ul})
    {
      clear_error();
      EXPECT_EQ(rawARingZZpFlint(p), nullptr);
      EXPECT_TRUE(error());
      EXPECT_FALSE(take_error_message().empty());
    }
  // A composite modulus is accepted and computes without ending the process.
  const Ring *R = rawARingZZpFlint(4);
  ASSERT_NE(R, nullptr);
  // Modulo 4, 2 + 2 = 0 and 3 * 3 = 9 = 1, so 3 is its own inverse. The element 2 is a zero
  // divisor: inverting it throws, and its logarithm is reported as -1.
  EXPECT_TRUE(R->is_zero(R->add(R->from_long(2), R->from_long(2))));
  EXPECT_TRUE(R->is_equal(R->invert(R->from_long(3)), R->from_long(3)));
  EXPECT_THROW(R->invert(R->from_long(2)), exc::engine_error);
  EXPECT_EQ(R->discreteLog(R->from_long(2)), -1);
  const Ring *big = rawARingZZpFlint(2305843009213693951ul);  // 2^61 - 1
  ASSERT_NE(big, nullptr);
  // The residue of -1 is 2^61 - 2, so the product of two of them needs about 122 bits before
  // reduction. This would expose arithmetic that stays within one 64-bit word.
  ring_elem m1 = big->from_long(-1);
  EXPECT_TRUE(big->is_equal(big->add(m1, m1), big->from_long(-2)));
  EXPECT_TRUE(big->is_equal(big->mult(m1, m1), big->one()));
}

TEST(ARingConstructors, FreshRingsTakeConsecutiveHashValues)
{
  // The rings draw their hash values from one shared sequence, whatever their type. They must be
  // made back to back, since another ring in between would shift the numbers.
  const Ring *A = rawARingZZFlint();
  const Ring *B = rawARingZZFlint();
  const Ring *C = rawARingZZp(7);
  EXPECT_NE(A, B);
  EXPECT_EQ(B->hash(), A->hash() + 1);
  EXPECT_EQ(C->hash(), B->hash() + 1);
}

// What a fresh process sees, checked in a child copy of this program.
FRESH_PROCESS_TEST(ARingConstructors, FirstRingAfterLoadHasHash13)
{
  // The value depends on how many rings the process has made before, hence the fresh process and
  // no call to IXq_initialize.
  EXPECT_EQ(rawARingZZp(5)->hash(), 13);
}

FRESH_PROCESS_TEST(ARingConstructors, RationalFieldAfterStartup)
{
  // This must run before IXq_initialize. In a shared process an earlier test could already have
  // initialized the engine, and the result would not be null.
  EXPECT_EQ(rawARingQQ(), nullptr);
  IXq_initialize();
  const Ring *Q = rawARingQQ();
  ASSERT_NE(Q, nullptr);
  EXPECT_EQ(Q, static_cast<const Ring *>(globalQQ));
  EXPECT_EQ(rawARingQQ(), Q);
  EXPECT_TRUE(Q->is_QQ());
  EXPECT_EQ(Q->ringID(), 3);
  EXPECT_EQ(Q->coefficient_type(), 1);
  EXPECT_TRUE(Q->is_field());
  EXPECT_NE(dynamic_cast<const Xq::ConcreteRing<Xq::ARingQQGMP> *>(Q), nullptr);
  // A second initialization must keep the same ring object, because rings are compared by address
  // and pointers to the first would no longer match.
  IXq_initialize();
  EXPECT_EQ(rawARingQQ(), Q);
}

TEST(ARingConstructors, IndexVectorsToBoundaryArrays)
{
  // Entries are narrowed to int: 2^32 + 5 keeps its low 32 bits and becomes 5.
  Xq_arrayint a = stdvector_to_Xq_arrayint({3, 0, (size_t(1) << 32) + 5});
  ASSERT_EQ(a->len, 3);
  EXPECT_EQ(a->array[0], 3);
  EXPECT_EQ(a->array[1], 0);
  EXPECT_EQ(a->array[2], 5);
  EXPECT_EQ(stdvector_to_Xq_arrayint({})->len, 0);
}

// ---- the adapter, ring by ring ------------------------------------------------------

TEST(ConcreteRing, ZZpByTablesOver7)
{
  const Ring *R = rawARingZZp(7);
  EXPECT_EQ(R->ringID(), 5);
  EXPECT_TRUE(R->isFinitePrimeField());
  EXPECT_FALSE(R->isGaloisField());
  EXPECT_EQ(R->get_precision(), 0u);
  EXPECT_TRUE(R->is_field());
  // A word is not the residue: over ZZ/7 zero is stored as 6 and one as 0. A zero-filled word
  // therefore means one in this ring.
  EXPECT_EQ(R->zero().get_word(), 6u);
  EXPECT_EQ(R->one().get_word(), 0u);
  EXPECT_TRUE(R->is_zero(ring_elem::from_word(6)));
  EXPECT_FALSE(R->is_zero(ring_elem::from_word(0)));
  EXPECT_EQ(as_long(R, R->var(0)), 3);
  // Residues come back in the symmetric range, so 6 converts to 6 - 7 = -1.
  auto c = R->coerceToLongInteger(R->from_long(6));
  EXPECT_TRUE(c.first);
  EXPECT_EQ(c.second, -1);
  EXPECT_EQ(R->computeHashValue(R->var(0)), 1u);  // the code, not the word

  mpq_t q;
  mpq_init(q);
  // The denominator 7 is zero in ZZ/7, so the conversion fails, and r must keep the value 2 it had
  // before.
  mpq_set_si(q, 1, 7);
  ring_elem r = R->from_long(2);
  EXPECT_FALSE(R->from_rational(q, r));
  EXPECT_TRUE(r.same_word(R->from_long(2)));
  // Modulo 7 the inverse of 2 is 4, so 3/2 becomes 12 = 5, and 5 * 2 = 10 = 3 confirms it.
  mpq_set_si(q, 3, 2);
  EXPECT_TRUE(R->from_rational(q, r));
  EXPECT_TRUE(R->is_equal(R->mult(r, R->from_long(2)), R->from_long(3)));
  mpq_clear(q);

  const auto *A = dynamic_cast<const Xq::ConcreteRing<Xq::ARingZZp> *>(R);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->ring().primitive_root(), 3);
}

TEST(ConcreteRing, SymmetricResiduesPrint)
{
  // The sign changes between 50 and 51: 50 prints as itself, while 51 prints as 51 - 101 = -50.
  const Ring *R = rawARingZZp(101);
  EXPECT_EQ(text(R, R->from_long(100)), "-1");
  EXPECT_EQ(text(R, R->from_long(100), false), "-");
  EXPECT_EQ(text(R, R->from_long(1), false, true), "+");
  EXPECT_EQ(text(R, R->from_long(50), true, true), "+50");
  EXPECT_EQ(text(R, R->from_long(51)), "-50");
  const Ring *F = rawARingZZpFlint(101);
  EXPECT_EQ(text(F, F->from_long(100)), "-1");
  EXPECT_EQ(text(F, F->from_long(-1), false), "-");
  // The floating field prints plain residues from 0 up, so 100 stays "100" where the two rings
  // above give "-1".
  const Ring *D = rawARingGaloisField(101, 1);
  EXPECT_EQ(text(D, D->from_long(100)), "100");
  EXPECT_EQ(text(D, D->from_long(0), true, true), "0");
  EXPECT_EQ(text(D, D->from_long(1), false, true), "+");
}

TEST(ConcreteRing, IntegersThroughFlint)
{
  const Ring *Z = rawARingZZFlint();
  EXPECT_EQ(Z->ringID(), 2);
  EXPECT_TRUE(Z->is_zero(Z->from_long(0)));
  EXPECT_TRUE(Z->is_unit(Z->from_long(1)));
  EXPECT_TRUE(Z->is_unit(Z->from_long(-1)));
  EXPECT_FALSE(Z->is_unit(Z->from_long(2)));
  EXPECT_FALSE(Z->is_unit(Z->from_long(0)));
  auto c = Z->coerceToLongInteger(Z->from_long(-5));
  EXPECT_TRUE(c.first);
  EXPECT_EQ(c.second, -5);
  EXPECT_FALSE(Z->is_field());
  EXPECT_FALSE(Z->is_ZZ());
  EXPECT_EQ(Z->coefficient_type(), 2);
  EXPECT_FALSE(Z->isFinitePrimeField());

  struct Syz
  {
    long a, b, x, y;
  };
  // The result satisfies a*x + b*y = 0 with the gcd divided out: for (6, 4) it is 6*2 + 4*(-3) =
  // 0. For nonzero a and b, x is positive. When a is 0 the pair is (1, 0); when b is 0, y carries
  // the sign of a.
  for (const Syz &s : {Syz{6, 4, 2, -3}, Syz{6, -4, 2, 3}, Syz{0, 5, 1, 0}, Syz{5, 0, 0, 1},
                       Syz{-5, 0, 0, -1}, Syz{7, 1, 1, -7}, Syz{7, -1, 1, 7}})
    {
      ring_elem x, y;
      Z->syzygy(Z->from_long(s.a), Z->from_long(s.b), x, y);
      EXPECT_EQ(as_long(Z, x), s.x) << s.a << "," << s.b;
      EXPECT_EQ(as_long(Z, y), s.y) << s.a << "," << s.b;
    }
  struct Div
  {
    long a, b, q;
  };
  // Division gives a quotient only when it is exact. For 7/2 and for division by 0 the result is
  // 0, not an error.
  for (const Div &d : {Div{7, 2, 0}, Div{-6, 3, -2}, Div{6, -3, -2}, Div{5, 0, 0}, Div{0, 0, 0},
                       Div{0, 5, 0}})
    EXPECT_EQ(as_long(Z, Z->divide(Z->from_long(d.a), Z->from_long(d.b))), d.q)
        << d.a << "/" << d.b;
  // Only 1 and -1 have inverses here; the inverse of 2 comes back as 0.
  EXPECT_EQ(as_long(Z, Z->invert(Z->from_long(-1))), -1);
  EXPECT_EQ(as_long(Z, Z->invert(Z->from_long(2))), 0);

  try
    {
      Z->power(Z->from_long(2), -1);
      FAIL();
  } catch (const exc::engine_error &e)
    {
      EXPECT_STREQ(e.what(), "can only raise to a nonnegative power");
  }
  mpz_t n;
  mpz_init(n);
  // An exponent of 2^70 does not fit a long, so it has to be refused rather than cut short.
  mpz_ui_pow_ui(n, 2, 70);
  try
    {
      Z->power(Z->from_long(2), n);
      FAIL();
  } catch (const exc::engine_error &e)
    {
      EXPECT_STREQ(e.what(), "exponent too large");
  }
  mpz_clear(n);
  // 2^100 is too large for a long, so the conversion reports failure although the element itself
  // is exact.
  ring_elem big = Z->power(Z->from_long(2), 100);
  EXPECT_EQ(text(Z, big), "1267650600228229401496703205376");
  EXPECT_FALSE(Z->coerceToLongInteger(big).first);
  EXPECT_TRUE(Z->is_equal(Z->divide(big, Z->power(Z->from_long(2), 98)), Z->from_long(4)));
  EXPECT_EQ(text(Z, Z->from_long(1), false, true), "+");
  EXPECT_EQ(text(Z, Z->from_long(-1), false), "-");
  EXPECT_EQ(text(Z, Z->from_long(0), true, true), "+0");

  // associates and contents follow the integers, not the field rules
  EXPECT_EQ(as_long(Z, Z->preferred_associate(Z->from_long(-6))), -1);
  EXPECT_EQ(as_long(Z, Z->preferred_associate(Z->from_long(6))), 1);
  ring_elem f = Z->from_long(-12);
  // The result is the gcd with the sign of f: gcd(12, 18) = 6 and f is negative, which gives -6.
  Z->lower_associate_divisor(f, Z->from_long(18));
  EXPECT_EQ(as_long(Z, f), -6);
  // A content is gathered from 0, the neutral start for a gcd: 0 and 8 give 8, then 8 and -12 give
  // 4. Dividing -12 by it leaves -3.
  ring_elem content = Z->from_long(0);
  Z->lower_content(content, Z->from_long(8));
  Z->lower_content(content, Z->from_long(-12));
  EXPECT_EQ(as_long(Z, content), 4);
  EXPECT_EQ(as_long(Z, Z->divide_by_given_content(Z->from_long(-12), content)), -3);
}

TEST(ConcreteRing, RationalsThroughFlintAndGmp)
{
  IXq_initialize();
  const Ring *F = rawARingQQFlint();
  const Ring *G = rawARingQQ();
  for (const Ring *Q : {F, G})
    {
      SCOPED_TRACE(name(Q));
      EXPECT_TRUE(Q->is_zero(Q->from_long(0)));
      EXPECT_FALSE(Q->is_unit(Q->from_long(0)));
      EXPECT_EQ(text(Q, Q->from_long(1), false, true), "+");
      EXPECT_EQ(text(Q, Q->from_long(-1), false), "-");
      EXPECT_EQ(text(Q, rational(Q, 3, 4), true, true), "+3/4");
      EXPECT_EQ(text(Q, rational(Q, -3, 4)), "-3/4");
      // Both representations must produce the same hash for the same number.
      EXPECT_EQ(Q->computeHashValue(rational(Q, 1, 2)), 28547u);
      // The inverse of 0 is 0 in both rational fields, whereas dividing by 0 throws.
      EXPECT_TRUE(Q->is_zero(Q->invert(Q->from_long(0))));
      EXPECT_TRUE(Q->is_equal(Q->power(rational(Q, 2, 3), -2), rational(Q, 9, 4)));
      EXPECT_TRUE(Q->is_equal(Q->power(rational(Q, -1, 2), 3), rational(Q, -1, 8)));
      // Conversion to long is refused for rationals even when the value is an integer, here 3.
      EXPECT_FALSE(Q->coerceToLongInteger(Q->from_long(3)).first);
      mpz_t n;
      mpz_init(n);
      mpz_ui_pow_ui(n, 2, 40);
      EXPECT_THROW(Q->power(Q->from_long(2), n), exc::engine_error);
      mpz_clear(n);
    }
}

TEST(ConcreteRing, RationalFieldAssociatesAndContent)
{
  IXq_initialize();
  const Ring *Q = rawARingQQ();
  // The associate is a sign, not an inverse: -3/2 gives -1 rather than -2/3. Zero gives 1.
  EXPECT_TRUE(Q->is_equal(Q->preferred_associate(Q->from_long(0)), Q->from_long(1)));
  EXPECT_TRUE(Q->is_equal(Q->preferred_associate(rational(Q, -3, 2)), Q->from_long(-1)));
  struct Case
  {
    long fn, fd, gn, gd, rn, rd;
  };
  // Takes the gcd of the numerators over the lcm of the denominators: 4/3 and 6/5 give gcd(4, 6) =
  // 2 over lcm(3, 5) = 15. The sign comes from f, except that f = 0 takes the other value whole,
  // so -6/5 stays negative.
  for (const Case &c : {Case{4, 3, 6, 5, 2, 15}, Case{-4, 3, 6, 5, -2, 15},
                        Case{0, 1, -6, 5, -6, 5}})
    {
      ring_elem f = rational(Q, c.fn, c.fd);
      Q->lower_associate_divisor(f, rational(Q, c.gn, c.gd));
      EXPECT_TRUE(Q->is_equal(f, rational(Q, c.rn, c.rd))) << text(Q, f);
    }
  ring_elem c = Q->from_long(0);
  Q->lower_content(c, rational(Q, 5, 7));
  EXPECT_TRUE(Q->is_equal(c, rational(Q, 5, 7)));
  // The numerators 5 and 10 have gcd 5 and the denominators 7 and 3 have lcm 21, hence 5/21.
  Q->lower_content(c, rational(Q, 10, 3));
  EXPECT_TRUE(Q->is_equal(c, rational(Q, 5, 21)));

  ring_elem z;
  // Lifting to the integers works when the denominator is 1, so -12 passes and 1/2 is refused.
  EXPECT_TRUE(Q->lift(globalZZ, Q->from_long(-12), z));
  EXPECT_EQ(as_long(globalZZ, z), -12);
  EXPECT_FALSE(Q->lift(globalZZ, rational(Q, 1, 2), z));
  ring_elem p;
  EXPECT_TRUE(Q->promote(globalZZ, globalZZ->from_long(9), p));
  EXPECT_TRUE(Q->is_equal(p, Q->from_long(9)));
}

TEST(ConcreteRing, PromotionAndLiftingBetweenIntegersAndPrimeFields)
{
  IXq_initialize();
  for (const Ring *R : {rawARingZZp(7), rawARingZZpFlint(7), rawARingGaloisField(7, 1)})
    {
      SCOPED_TRACE(name(R));
      ring_elem r;
      EXPECT_TRUE(R->promote(globalZZ, globalZZ->from_long(-1), r));
      EXPECT_TRUE(R->is_equal(r, R->from_long(6)));
      // Source and result are the same variable here, so promotion from the ring to itself must
      // tolerate aliasing.
      EXPECT_TRUE(R->promote(R, r, r));
      ring_elem z;
      // All three fields lift to the symmetric residue, 5 - 7 = -2, including the floating one
      // that prints plain residues.
      EXPECT_TRUE(R->lift(globalZZ, R->from_long(5), z));
      EXPECT_EQ(as_long(globalZZ, z), -2);
      EXPECT_FALSE(R->lift(R, R->from_long(5), z));
      // A separately built ZZ/7 counts as a different ring: equal moduli are not enough for
      // promotion.
      EXPECT_FALSE(R->promote(rawARingZZp(7), R->from_long(1), r));
    }
  const Ring *Z = rawARingZZFlint();
  ring_elem r;
  EXPECT_TRUE(Z->promote(globalZZ, globalZZ->from_long(-4), r));
  EXPECT_EQ(as_long(Z, r), -4);
  // The FLINT integers behave the other way round from the prime fields: lifting to the ring
  // itself works, and lifting to globalZZ is refused although promotion from it succeeds.
  EXPECT_TRUE(Z->lift(Z, r, r));
  EXPECT_FALSE(Z->lift(globalZZ, r, r));
}

TEST(ConcreteRing, DiscreteLogarithms)
{
  const Ring *F = rawARingZZpFlint(101);
  // Zero has no logarithm, which is reported as -1, while one has logarithm 0.
  EXPECT_EQ(F->discreteLog(F->from_long(0)), -1);
  EXPECT_EQ(F->discreteLog(F->from_long(1)), 0);
  const auto *A = dynamic_cast<const Xq::ConcreteRing<Xq::ARingZZpFlint> *>(F);
  ASSERT_NE(A, nullptr);
  ring_elem g = ring_elem::from_word(A->ring().generator());
  EXPECT_EQ(F->discreteLog(g), 1);
  // The nonzero elements of ZZ/101 form a group of order 100, so 57 comes back unchanged; an
  // exponent of 100 or more would come back reduced.
  EXPECT_EQ(F->discreteLog(F->power(g, 57)), 57);
  EXPECT_EQ(rawARingZZpFlint(2)->discreteLog(ring_elem::from_word(1)), 0);
  IXq_initialize();
  for (const Ring *R : {rawARingZZp(7), rawARingGaloisField(7, 1), rawARingZZFlint(),
                        rawARingQQFlint(), rawARingQQ()})
    {
      try
        {
          R->discreteLog(R->one());
          // A nonfatal failure lets the loop go on to the remaining rings, which FAIL would not.
          ADD_FAILURE() << name(R);
      } catch (const exc::engine_error &e)
        {
          EXPECT_STREQ(e.what(), "cannot compute discrete logarithm in this ring");
      }
      EXPECT_EQ(R->getGenerator(), nullptr);
      EXPECT_EQ(R->getMinimalPolynomial(), nullptr);
      EXPECT_EQ(R->getRepresentation(R->one()), nullptr);
    }
}

TEST(ConcreteRing, FloatingPrimeFieldGenerator)
{
  const Ring *D = rawARingGaloisField(7, 1);
  // The first use of the generator writes a line to stderr. Two calls are captured and one line is
  // expected, so the generator is found once and kept; the index passed to var makes no
  // difference.
  testing::internal::CaptureStderr();
  ring_elem g = D->var(0);
  ring_elem g2 = D->var(3);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(as_long(D, g), 3);
  EXPECT_TRUE(D->is_equal(g, g2));
  EXPECT_EQ(err, "generator = 3\n");
  EXPECT_THROW(rawARingGaloisField(2, 1)->var(0), exc::internal_error);
}

TEST(ConcreteRing, MutableMatrices)
{
  const Ring *R = rawARingZZp(101);
  MutableMatrix *E = R->makeMutableMatrix(0, 0, true);
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->n_rows(), 0u);
  EXPECT_EQ(E->n_cols(), 0u);
  // Matrices with no columns must still report their row count. The next matrix follows directly
  // because its hash is expected to be one higher.
  MutableMatrix *S0 = R->makeMutableMatrix(3, 0, false);
  ASSERT_NE(S0, nullptr);
  EXPECT_EQ(S0->n_rows(), 3u);
  EXPECT_EQ(S0->n_cols(), 0u);
  MutableMatrix *S = R->makeMutableMatrix(2, 3, false);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->hash(), S0->hash() + 1);
  EXPECT_FALSE(S->is_dense());
  EXPECT_EQ(S->get_ring(), R);
  IXq_initialize();
  for (const Ring *K : {rawARingZZp(7), rawARingZZpFlint(7), rawARingGaloisField(7, 1),
                        rawARingZZFlint(), rawARingQQFlint(), rawARingQQ()})
    {
      MutableMatrix *M = MutableMatrix::zero_matrix(K, 2, 3, true);
      ASSERT_NE(M, nullptr) << name(K);
      EXPECT_TRUE(M->is_dense());
      EXPECT_EQ(M->get_ring(), K);
      for (size_t r = 0; r < 2; r++)
        for (size_t c = 0; c < 3; c++)
          {
            ring_elem a;
            // For a zero entry get_entry returns false but still sets a to the ring's zero, so a
            // may be used either way.
            EXPECT_FALSE(M->get_entry(r, c, a)) << name(K);
            EXPECT_TRUE(K->is_zero(a)) << name(K);
          }
      MutableMatrix *N = MutableMatrix::zero_matrix(K, 2, 3, false);
      EXPECT_TRUE(N->is_zero());
      // Dense and sparse matrices draw hashes from the same sequence, and reading entries in
      // between uses none up.
      EXPECT_EQ(N->hash(), M->hash() + 1);
    }
}

TEST(ConcreteRing, NumberWordsAreFreshAndSurviveCollection)
{
  IXq_initialize();
  for (const Ring *R : {rawARingZZFlint(), rawARingQQFlint(), rawARingQQ()})
    {
      SCOPED_TRACE(name(R));
      // 3^90 needs 143 bits, so the number cannot sit in the word itself and depends on memory
      // that the collector must keep.
      ring_elem a = R->power(R->from_long(3), 90);
      // Even adding zero must yield a new number, so that the two elements do not share storage.
      ring_elem b = R->add(a, R->zero());
      EXPECT_FALSE(b.same_word(a));
      EXPECT_TRUE(R->is_equal(a, b));
      std::string before = text(R, a);
      gc_vector<ring_elem> junk;
      // Allocates many numbers, drops them and forces a collection. Had the storage of a been
      // reclaimed or reused, its text would differ afterwards.
      for (int i = 0; i < 2000; i++) junk.push_back(R->power(R->from_long(i), 40));
      junk.clear();
      GC_gcollect();
      EXPECT_EQ(text(R, a), before);
      EXPECT_TRUE(R->is_equal(R->subtract(b, a), R->zero()));
    }
}

TEST(ConcreteRing, RingMapEvaluation)
{
  IXq_initialize();
  RingMap toZZ(globalZZ);
  const Ring *T = rawARingZZp(101);
  // The prime fields with symmetric residues map to the integers as signed values: 100 gives -1,
  // and 60 gives 60 - 101 = -41 below. The floating field maps 100 to 100, although lift gives a
  // symmetric value there.
  EXPECT_EQ(as_long(globalZZ, T->eval(&toZZ, T->from_long(100), 0)), -1);
  const Ring *F = rawARingZZpFlint(101);
  EXPECT_EQ(as_long(globalZZ, F->eval(&toZZ, F->from_long(60), 0)), -41);
  const Ring *D = rawARingGaloisField(101, 1);
  EXPECT_EQ(as_long(globalZZ, D->eval(&toZZ, D->from_long(100), 0)), 100);
  const Ring *Z = rawARingZZFlint();
  EXPECT_EQ(as_long(globalZZ, Z->eval(&toZZ, Z->from_long(-77), 0)), -77);

  const Ring *Z7 = rawARingZZp(7);
  RingMap toZ7(Z7);
  for (const Ring *Q : {rawARingQQ(), rawARingQQFlint()})
    {
      ring_elem img = Q->eval(&toZ7, rational(Q, 3, 2), 0);
      EXPECT_TRUE(Z7->is_equal(Z7->mult(img, Z7->from_long(2)), Z7->from_long(3)));
      try
        {
          // The denominator 7 vanishes in ZZ/7, so 1/7 has no image and evaluation has to throw.
          Q->eval(&toZ7, rational(Q, 1, 7), 0);
          ADD_FAILURE() << name(Q);
      } catch (const exc::engine_error &e)
        {
          EXPECT_STREQ(e.what(), "cannot map rational to this ring");
      }
    }
}

// ---- division by zero, powers and the ring axioms, over every ring -----------------

namespace {

// One parameter of the suite. The ring is given as a function because the parameters are collected
// before SetUp runs, when rawARingQQ could still return null. The field flag selects which
// division rules the tests expect.
struct RingCase
{
  const char *label;
  std::function<const Ring *()> make;
  bool field;
};

// The moduli include 2, the largest prime the table ring accepts, and 2^61 - 1, whose products
// overflow a single word.
std::vector<RingCase> all_rings()
{
  return {
      {"ZZ/2 tables", [] { return rawARingZZp(2); }, true},
      {"ZZ/101 tables", [] { return rawARingZZp(101); }, true},
      {"ZZ/32749 tables", [] { return rawARingZZp(32749); }, true},
      {"ZZ/2 FLINT", [] { return rawARingZZpFlint(2); }, true},
      {"ZZ/101 FLINT", [] { return rawARingZZpFlint(101); }, true},
      {"ZZ/(2^61-1) FLINT", [] { return rawARingZZpFlint(2305843009213693951ul); }, true},
      {"ZZ/3 floating", [] { return rawARingGaloisField(3, 1); }, true},
      {"ZZ/32749 floating", [] { return rawARingGaloisField(32749, 1); }, true},
      {"ZZ FLINT", [] { return rawARingZZFlint(); }, false},
      {"QQ FLINT", [] { return rawARingQQFlint(); }, true},
      {"QQ GMP", [] { return rawARingQQ(); }, true},
  };
}

// Runs each test once for every entry of all_rings. SetUp initializes the engine before it builds
// the ring, and any and nonzero draw the operands.
class EveryRing : public xqtest::Collected<testing::TestWithParam<RingCase>>
{
 protected:
  const Ring *R = nullptr;
  void SetUp() override
  {
    IXq_initialize();
    // Reseeding before each test makes the drawn elements repeatable, whichever tests ran earlier.
    rawSetRandomSeed(20240601);
    R = GetParam().make();
    ASSERT_NE(R, nullptr);
  }
  // A random element: the ring's own random values and small integers of
  // either sign, with zero and one now and then.
  ring_elem any()
  {
    switch (rawRandomInt(6))
      {
        case 0:
          return R->zero();
        case 1:
          return R->one();
        case 2:
          return R->from_long(rawRandomInt(2001) - 1000);
        default:
          return R->random();
      }
  }
  ring_elem nonzero()
  {
    // Draws until the element is not zero. This ends even in ZZ/2, since any returns one from time
    // to time.
    for (;;)
      {
        ring_elem a = any();
        if (!R->is_zero(a)) return a;
      }
  }
  bool eq(ring_elem a, ring_elem b) const { return R->is_equal(a, b); }
};

}  // namespace

TEST_P(EveryRing, Axioms)
{
  EXPECT_EQ(R->is_field(), GetParam().field);
  for (int trial = 0; trial < 60; trial++)
    {
      ring_elem a = any(), b = any(), c = any();
      SCOPED_TRACE(text(R, a) + ", " + text(R, b) + ", " + text(R, c));
      EXPECT_TRUE(eq(R->add(R->add(a, b), c), R->add(a, R->add(b, c))));
      EXPECT_TRUE(eq(R->mult(R->mult(a, b), c), R->mult(a, R->mult(b, c))));
      EXPECT_TRUE(eq(R->add(a, b), R->add(b, a)));
      EXPECT_TRUE(eq(R->mult(a, b), R->mult(b, a)));
      EXPECT_TRUE(eq(R->mult(a, R->add(b, c)), R->add(R->mult(a, b), R->mult(a, c))));
      EXPECT_TRUE(eq(R->subtract(a, b), R->add(a, R->negate(b))));
      EXPECT_TRUE(R->is_zero(R->add(a, R->negate(a))));
      EXPECT_TRUE(eq(R->add(a, R->zero()), a));
      EXPECT_TRUE(eq(R->mult(a, R->one()), a));
      EXPECT_TRUE(eq(R->copy(a), a));
      EXPECT_EQ(R->compare_elems(a, a), 0);
      // The comparison must be antisymmetric in its exact value and not merely in sign.
      EXPECT_EQ(R->compare_elems(a, b), -R->compare_elems(b, a));
      // Equal elements must hash alike. Large rings reach this mostly through the zeros and ones
      // that any mixes in.
      if (R->is_equal(a, b))
        {
          EXPECT_EQ(R->computeHashValue(a), R->computeHashValue(b));
        }

      // powers
      EXPECT_TRUE(eq(R->power(a, 0), R->one()));
      EXPECT_TRUE(eq(R->power(a, 1), a));
      // Small exponents keep the powers of integers and rationals manageable. If a is 0, the rule
      // below holds because the zeroth power is one.
      int m = rawRandomInt(6), n = rawRandomInt(6);
      EXPECT_TRUE(eq(R->power(a, m + n), R->mult(R->power(a, m), R->power(a, n))));
      mpz_t big;
      // The overload taking a GMP integer must agree with the one taking an int.
      mpz_init_set_si(big, m);
      EXPECT_TRUE(eq(R->power(a, big), R->power(a, m)));
      mpz_clear(big);

      // syzygies annihilate
      ring_elem d = GetParam().field ? nonzero() : any();
      ring_elem x, y;
      // In a field d is nonzero, because a zero second argument throws. Over the integers zero is
      // allowed, as with (5, 0), which gives (0, 1).
      R->syzygy(a, d, x, y);
      EXPECT_TRUE(R->is_zero(R->add(R->mult(a, x), R->mult(d, y))));
      if (GetParam().field)
        {
          EXPECT_TRUE(R->is_unit(x));
          ring_elem u = nonzero();
          EXPECT_TRUE(R->is_unit(u));
          EXPECT_TRUE(eq(R->mult(u, R->invert(u)), R->one()));
          EXPECT_TRUE(eq(R->mult(R->divide(a, u), u), a));
          EXPECT_TRUE(eq(R->power(u, -1), R->invert(u)));
          EXPECT_TRUE(eq(R->power(u, -2), R->mult(R->invert(u), R->invert(u))));
        }
      else
        {
          // Integer division is checked on a product, where it is exact; an inexact quotient would
          // just be 0.
          ring_elem p = R->mult(a, d);
          if (!R->is_zero(d))
            {
              EXPECT_TRUE(eq(R->divide(p, d), a));
            }
        }

      // words survive the round trip through text and conversion
      auto v = R->coerceToLongInteger(a);
      // The flag is false for rationals and for integers too large for a long, so the round trip
      // is checked where a value exists. In ZZ/101 the element 100 goes out as -1 and must come
      // back as 100.
      if (v.first)
        {
          EXPECT_TRUE(eq(R->from_long(v.second), a));
        }
    }
  EXPECT_TRUE(R->is_zero(R->power(R->zero(), 3)));
  EXPECT_TRUE(eq(R->power(R->zero(), 0), R->one()));
}

TEST_P(EveryRing, DivisionByZeroLeavesResultsUnchanged)
{
  ring_elem a = nonzero();
  ring_elem zero = R->zero();
  // The integers return 0 instead of throwing, so the remaining checks concern fields.
  if (!GetParam().field)
    {
      EXPECT_TRUE(R->is_zero(R->divide(a, zero)));
      return;
    }
  ring_elem result = R->from_long(7);
  // The words are compared rather than the values, so even replacing a number by an equal copy
  // would be noticed.
  ring_elem saved = result;
  EXPECT_THROW(result = R->divide(a, zero), exc::division_by_zero_error);
  EXPECT_TRUE(result.same_word(saved));
  EXPECT_THROW(result = R->power(zero, -1), exc::division_by_zero_error);
  EXPECT_TRUE(result.same_word(saved));
  mpz_t n;
  mpz_init_set_si(n, -5);
  EXPECT_THROW(result = R->power(zero, n), exc::division_by_zero_error);
  mpz_clear(n);
  EXPECT_TRUE(result.same_word(saved));
  ring_elem x = R->from_long(2), y = R->from_long(3);
  ring_elem x0 = x, y0 = y;
  // The outputs are passed by reference, so the zero has to be detected before either x or y is
  // written.
  EXPECT_THROW(R->syzygy(a, zero, x, y), exc::division_by_zero_error);
  EXPECT_TRUE(x.same_word(x0));
  EXPECT_TRUE(y.same_word(y0));
  // The two rational fields invert zero to zero; every other field in the suite throws.
  if (R->is_QQ() || R->ringID() == 4)
    EXPECT_TRUE(R->is_zero(R->invert(zero)));
  else
    {
      EXPECT_THROW(result = R->invert(zero), exc::division_by_zero_error);
      EXPECT_TRUE(result.same_word(saved));
    }
}

// Test names may contain only letters, digits and underscores, so "ZZ/2 tables" becomes
// "ZZ_2_tables". Labels must stay distinct after this replacement, because duplicate names are
// rejected.
INSTANTIATE_TEST_SUITE_P(Rings, EveryRing, ::testing::ValuesIn(all_rings()),
                         [](const ::testing::TestParamInfo<RingCase> &info) {
                           std::string s;
                           for (const char *p = info.param.label; *p; p++)
                             s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return s;
                         });
