// Galois fields: by Zech tables, through FLINT polynomials and through
// FLINT Zech logarithms.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/services/random.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/polyquotient.hpp"
#include "support/exports.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

using xqtest::galois_field;
using xqtest::qelem;
using xqtest::str;

namespace {

// Collects the ring's own description in a buffer, so that the tests can tell the implementations
// apart by the name they print.
std::string name(const Ring *R)
{
  buffer o;
  R->text_out(o);
  return o.to_std_string();
}

// With the default flags one prints as "1", and a sum prints without enclosing parentheses or a
// leading plus. The expected strings in the tests depend on these defaults.
std::string text(const Ring *R, ring_elem a, bool p_one = true, bool p_plus = false,
                 bool p_parens = false)
{
  buffer o;
  R->elem_text_out(o, a, p_one, p_plus, p_parens);
  return o.to_std_string();
}

// F must be a ring built with id 8, since the pointer cast gives null for a ring of another class.
// The returned reference belongs to F and is valid only as long as F is.
const Xq::ARingGFXq &tables(const Ring *F)
{
  return dynamic_cast<const Xq::ConcreteRing<Xq::ARingGFXq> *>(F)->ring();
}

// The element of F standing for the polynomial t of its defining ring.
ring_elem from_text(const Ring *F, const std::string &t)
{
  // The text is parsed in the defining ring of F itself, because promote accepts elements of that
  // ring object and refuses those of the integers or of F.
  const PolyRingQuotient *S = xqtest::defining_ring(F);
  ring_elem r;
  EXPECT_TRUE(F->promote(S, qelem(S, t), r));
  return r;
}

// The polynomial of an element of F, as S writes it.
std::string as_poly(const Ring *F, ring_elem a)
{
  // This is the way back from a field element to its polynomial. Comparing the text avoids
  // comparing internal words, which differ between the implementations.
  const RingElement *f = F->getRepresentation(a);
  return str(f);
}

}  // namespace

// Nonzero elements are stored as exponents of the primitive element and zero as code 0. With q = 4
// the codes 1, 2, 3 stand for a, a^2 = a+1 and a^3 = 1, so one has the code q - 1 = 3.
TEST(GaloisFieldTables, GF4)
{
  const Ring *F = galois_field(8, 2, "a^2+a+1");
  ASSERT_NE(F, nullptr) << error_message();
  const Xq::GaloisFieldTable &T = tables(F).table();
  EXPECT_EQ(T.order(), 4);
  EXPECT_EQ(T.one(), 3);
  // In characteristic 2 minus one equals one, so both have the same code.
  EXPECT_EQ(T.minus_one(), 3);
  // Entry i is the code of the element with code i, plus one. Zero gives 1 (code 3), a gives a+1
  // (code 2), a+1 gives a (code 1), and 1 + 1 gives zero (code 0). Addition of powers can be
  // reduced to this table by factoring out one of the terms.
  EXPECT_EQ(std::vector<int>(T.oneTable(), T.oneTable() + 4), (std::vector<int>{3, 2, 1, 0}));
  // The index is the residue modulo p: 0 has code 0 and 1 has code 3.
  EXPECT_EQ(std::vector<int>(T.fromZZTable(), T.fromZZTable() + 2), (std::vector<int>{0, 3}));
  // The variable a is itself the primitive element here, so it is the first power. The GF(9) test
  // below has a case where the two differ.
  EXPECT_EQ(T.generatorExponent(), 1);
  EXPECT_EQ(name(F), "GF(2^2,Xq)");
  EXPECT_EQ(F->ringID(), 8);
  EXPECT_TRUE(F->isGaloisField());
  EXPECT_FALSE(F->isFinitePrimeField());
  EXPECT_EQ(F->characteristic(), 2);

  ring_elem a = F->var(0);
  EXPECT_TRUE(F->is_zero(F->add(a, a)));
  ring_elem a1 = F->add(a, F->from_long(1));
  EXPECT_EQ(a1.get_word(), 2u);  // a + 1 = a^2
  EXPECT_TRUE(F->is_equal(a1, F->mult(a, a)));
  EXPECT_EQ(text(F, F->from_long(0)), "0");
  EXPECT_EQ(text(F, F->from_long(1)), "1");
  EXPECT_EQ(text(F, a1), "a+1");
  EXPECT_EQ(as_poly(F, a1), "a+1");

  std::ostringstream o;
  T.display(o);
  EXPECT_EQ(o.str(),
            "GF(2^2)\n order = 4\n 1     = 3\n -1    = 3\n fromZZ: \n    0 3 \n oneTable: \n    3 2 "
            "1 0 \n");
}

// With a^2 = -1 the variable has order 4 and cannot generate the eight nonzero elements, so a+1 is
// given instead. Its square is 2a = -a and its fourth power is -1, so a is (a+1)^6. This separates
// the roles of variable and generator, which coincide in the other table tests.
TEST(GaloisFieldTables, GF9WithAnotherPrimitiveElement)
{
  const Ring *F = galois_field(8, 3, "a^2+1", "a+1");
  ASSERT_NE(F, nullptr) << error_message();
  const Xq::GaloisFieldTable &T = tables(F).table();
  // In odd characteristic minus one is the primitive element to the power (q - 1)/2, here 8/2 = 4.
  EXPECT_EQ(T.minus_one(), 4);
  int e = T.generatorExponent();
  ring_elem g = F->var(0);  // code 1: the primitive element a + 1
  EXPECT_EQ(as_poly(F, g), "a+1");
  EXPECT_EQ(as_poly(F, F->power(g, e)), "a");
  // Arithmetic agrees with the defining ring.
  ring_elem x = from_text(F, "a"), y = from_text(F, "a-1");
  // By hand, a(a-1) = a^2 - a = -1 - a. The sum 2a - 1 is also -a - 1 modulo 3, so product and sum
  // share one expected text although they take different paths through the tables.
  EXPECT_EQ(as_poly(F, F->mult(x, y)), "-a-1");
  EXPECT_EQ(as_poly(F, F->add(x, y)), "-a-1");
  EXPECT_EQ(as_poly(F, F->subtract(x, y)), "1");
  EXPECT_EQ(as_poly(F, F->negate(x)), "-a");
  // eval uses the image of the primitive element, not of the variable: the
  // map a -> a into the defining ring sends each element to its polynomial.
  const PolyRingQuotient *S = xqtest::defining_ring(F);
  RingMap map(xqtest::matrix(S, "a"));
  EXPECT_EQ(str(S, F->eval(&map, g, 0)), "a+1");
  EXPECT_EQ(str(S, F->eval(&map, x, 0)), "a");
  // The product (a+1)a is a^2 + a = a - 1, so this checks a power of the primitive element above
  // the first.
  EXPECT_EQ(str(S, F->eval(&map, F->mult(g, x), 0)), "a-1");
  // Zero is not a power of the primitive element, so evaluation must treat its code apart from the
  // others.
  EXPECT_TRUE(S->is_zero(F->eval(&map, F->from_long(0), 0)));
}

// Zero needs its own rules in a representation by exponents: to the power 0 it gives one, to a
// positive power zero, and to a negative power it throws. Dividing by zero and inverting it throw
// as well, while zero divided by a nonzero element is zero.
TEST(GaloisFieldTables, PowersAndDivision)
{
  const Ring *F = galois_field(8, 3, "a^2+a+2");
  ASSERT_NE(F, nullptr) << error_message();
  ring_elem g = F->var(0), zero = F->from_long(0), one = F->from_long(1);
  EXPECT_TRUE(F->is_equal(F->power(g, 8), one));
  EXPECT_TRUE(F->is_equal(F->power(zero, 0), one));
  EXPECT_TRUE(F->is_zero(F->power(zero, 3)));
  EXPECT_THROW(F->power(zero, -1), exc::division_by_zero_error);
  EXPECT_THROW(F->divide(g, zero), exc::division_by_zero_error);
  EXPECT_THROW(F->invert(zero), exc::division_by_zero_error);
  EXPECT_TRUE(F->is_zero(F->divide(zero, g)));
  mpz_t n;
  // The exponent is q - 1 = 8, the order of the multiplicative group, passed as a big integer so
  // that this form of power is run too.
  mpz_init_set_si(n, 8);
  // The exponents 0 and 8 both give one, so the loop also covers the wrap from the last power back
  // to the first.
  for (long k = 0; k < 9; k++)
    {
      ring_elem a = F->power(g, static_cast<int>(k));
      if (F->is_zero(a)) continue;
      EXPECT_TRUE(F->is_equal(F->power(a, n), one));
      EXPECT_TRUE(F->is_equal(F->power(a, -1), F->invert(a)));
      EXPECT_TRUE(F->is_equal(F->mult(a, F->invert(a)), one));
    }
  mpz_clear(n);
  ring_elem half;
  mpq_t q;
  mpq_init(q);
  mpq_set_si(q, 1, 2);
  // Modulo 3 the inverse of 2 is 2, because 2*2 = 4 = 1, so 1/2 has an image.
  ASSERT_TRUE(F->from_rational(q, half));
  EXPECT_TRUE(F->is_equal(F->mult(half, F->from_long(2)), one));
  mpq_set_si(q, 1, 3);
  // The denominator 3 is zero in the field. The conversion answers false here, where divide and
  // invert throw.
  EXPECT_FALSE(F->from_rational(q, half));
  mpq_clear(q);
}

// The 400 draws must reach each of the eight codes, zero included. The fixed seed makes a failure
// repeatable.
TEST(GaloisFieldTables, RandomCoversTheField)
{
  const Ring *F = galois_field(8, 2, "a^3+a+1");
  ASSERT_NE(F, nullptr);
  rawSetRandomSeed(7);
  std::vector<bool> seen(8, false);
  for (int i = 0; i < 400; i++)
    {
      uint64_t c = F->random().get_word();
      // A fatal check is needed, because the code is used as an index into seen on the next line.
      ASSERT_LT(c, 8u);
      seen[c] = true;
    }
  for (int c = 0; c < 8; c++) EXPECT_TRUE(seen[static_cast<size_t>(c)]) << c;
}

// A generator of too small an order, a reducible polynomial and a nilpotent element all end in the
// same message and a null ring. For p = 7 the polynomial has the root 2, since 4 + 2 + 1 = 7.
TEST(GaloisFieldTables, NonPrimitiveElementIsRefused)
{
  struct Case
  {
    int p;
    const char *f, *g;
  } cases[] = {
      {3, "a^2+1", "a"},    // a has order 4 in GF(9)
      {2, "a^2+a+1", "1"},  // 1 is never primitive in GF(4)
      {7, "a^2+a+1", "a"},  // reducible: not a field
      {2, "a^2", "a"},      // a is nilpotent
  };
  for (const Case &c : cases)
    {
      // Clearing first ties the message read below to this case and not to an earlier one.
      clear_error();
      EXPECT_EQ(galois_field(8, c.p, c.f, c.g), nullptr) << c.f;
      EXPECT_EQ(take_error_message(), "GF: the given element is not primitive in ZZ/p[a]/(f)");
    }
}

// The three implementations agree through the identity on polynomials in a.
TEST(GaloisFields, ThreeImplementationsAgree)
{
  // The fields have 4, 256, 243 and 10201 elements, so both characteristic 2 and odd
  // characteristic are covered, with degrees from 2 to 8.
  struct Case
  {
    int p;
    const char *f;
  } cases[] = {{2, "a^2+a+1"}, {2, "a^8+a^4+a^3+a^2+1"}, {3, "a^5+2*a+1"}, {101, "a^2+a+3"}};
  rawSetRandomSeed(11);
  for (const Case &c : cases)
    {
      const Ring *F[3];
      for (int i = 0; i < 3; i++)
        {
          // The ids 8, 9 and 10 select the table, FLINT polynomial and FLINT Zech forms in that
          // order, so F[0] serves as the reference for the other two.
          F[i] = galois_field(8 + i, c.p, c.f);
          ASSERT_NE(F[i], nullptr) << c.f << ": " << error_message();
        }
      const PolyRingQuotient *S = xqtest::defining_ring(F[0]);
      for (int trial = 0; trial < 30; trial++)
        {
          ring_elem x0 = F[0]->random(), y0 = F[0]->random();
          // The operands are drawn once, in the table field, and kept as polynomials. Separate
          // draws in each field would give unrelated elements.
          ring_elem xs = F[0]->getRepresentation(x0)->get_value();
          ring_elem ys = F[0]->getRepresentation(y0)->get_value();
          std::string sum = as_poly(F[0], F[0]->add(x0, y0));
          std::string prod = as_poly(F[0], F[0]->mult(x0, y0));
          // Zero has no inverse and would throw, so the comparison of inverses is skipped when x0
          // is zero.
          std::string inv = F[0]->is_zero(x0) ? "" : as_poly(F[0], F[0]->invert(x0));
          for (int i = 1; i < 3; i++)
            {
              ring_elem x, y;
              // The other fields have their own defining rings with the
              // same polynomial; carry the coefficients over.
              const PolyRingQuotient *Si = xqtest::defining_ring(F[i]);
              // Text is the bridge between the rings: the polynomial is printed from S and parsed
              // again in Si. Handing xs over directly would mix elements of two different ring
              // objects.
              ASSERT_TRUE(F[i]->promote(Si, qelem(Si, str(S, xs)), x));
              ASSERT_TRUE(F[i]->promote(Si, qelem(Si, str(S, ys)), y));
              EXPECT_EQ(as_poly(F[i], F[i]->add(x, y)), sum) << c.f;
              EXPECT_EQ(as_poly(F[i], F[i]->mult(x, y)), prod) << c.f;
              if (!inv.empty()) { EXPECT_EQ(as_poly(F[i], F[i]->invert(x)), inv) << c.f; }
            }
        }
    }
}

// Both FLINT forms must give the same answers for the field with four elements, although one holds
// a polynomial and the other an exponent. The name and the id are what tell them apart from
// outside.
TEST(GaloisFieldsFlint, GF4)
{
  const Ring *B = galois_field(9, 2, "a^2+a+1");
  const Ring *Z = galois_field(10, 2, "a^2+a+1");
  ASSERT_NE(B, nullptr);
  ASSERT_NE(Z, nullptr);
  EXPECT_EQ(name(B), "GF(2^2,FlintBig)");
  EXPECT_EQ(name(Z), "GF(2^2,Flint)");
  EXPECT_EQ(B->ringID(), 9);
  EXPECT_EQ(Z->ringID(), 10);
  for (const Ring *F : {B, Z})
    {
      ring_elem a = F->var(0);
      EXPECT_EQ(as_poly(F, F->mult(a, a)), "a+1");
      EXPECT_EQ(text(F, F->mult(a, a)), "a+1");
      EXPECT_EQ(text(F, F->from_long(0)), "0");
      EXPECT_TRUE(F->isGaloisField());
      std::pair<bool, long> c = F->coerceToLongInteger(a);
      // The first member of the pair reports success, and a is not the image of an integer, so it
      // must be false.
      EXPECT_FALSE(c.first);
      // Asking for a discrete logarithm throws for both forms, even for the Zech form, whose words
      // are exponents already.
      EXPECT_THROW(F->discreteLog(a), exc::engine_error);
      EXPECT_THROW(F->invert(F->from_long(0)), exc::division_by_zero_error);
      EXPECT_THROW(F->power(F->from_long(0), -2), exc::division_by_zero_error);
      EXPECT_TRUE(F->is_equal(F->power(F->from_long(0), 0), F->from_long(1)));
      // This printing style writes exponents without a caret, so a2 means a^2.
      EXPECT_EQ(str(F->getMinimalPolynomial()), "a2+a+1");
    }
  // Zech: zero is the word q - 1, larger than one's word 0.
  EXPECT_EQ(Z->compare_elems(Z->from_long(0), Z->from_long(1)), 1);
  EXPECT_EQ(Z->from_long(0).get_word(), 3u);
}

TEST(GaloisFieldsFlint, CoefficientsEvalAndGenerator)
{
  const Ring *B = galois_field(9, 3, "a^2+1");
  ASSERT_NE(B, nullptr);
  auto &RB = dynamic_cast<const Xq::ConcreteRing<Xq::ARingGFFlintBig> *>(B)->ring();
  Xq::ARingGFFlintBig::Element e(RB);
  // Coefficients are listed from the constant term upwards, so {-1, 1} means a - 1. Reading back
  // gives the residues from 0 to p - 1, which turns -1 into 2.
  RB.fromSmallIntegerCoefficients(*e, {-1, 1});
  std::vector<long> c;
  RB.getSmallIntegerCoefficients(*e, c);
  EXPECT_EQ(c, (std::vector<long>{2, 1}));  // a + 2

  const Ring *B5 = galois_field(9, 5, "a^2+2");
  ASSERT_NE(B5, nullptr);
  const PolyRing *Z5 = xqtest::make_poly_ring("ZZ/5", {"t"});
  const Ring *K5 = Z5->getCoefficients();
  // The map sends a to 2 in ZZ/5, so a+1 goes to 3. As 2 is not a root of a^2+2 modulo 5 (4 + 2 =
  // 6 = 1), this is plain substitution into the representing polynomial and not a ring
  // homomorphism.
  RingMap map(xqtest::matrix(K5, "2"));
  EXPECT_TRUE(K5->is_equal(B5->eval(&map, from_text(B5, "a+1"), 0), K5->from_long(3)));
  EXPECT_TRUE(K5->is_zero(B5->eval(&map, B5->from_long(0), 0)));

  // GF(2) through Zech logarithms: the generator is one.
  const Ring *Z2 = galois_field(10, 2, "a+1", "1");
  ASSERT_NE(Z2, nullptr) << error_message();
  EXPECT_TRUE(Z2->is_equal(Z2->getGenerator()->get_value(), Z2->from_long(1)));
  const Ring *Z9 = galois_field(10, 3, "a^2+a+2");
  ASSERT_NE(Z9, nullptr);
  // A nonzero word in the Zech form is an exponent of the generator, so the generator is word 1.
  // The hash value is that word.
  EXPECT_EQ(Z9->getGenerator()->get_value().get_word(), 1u);
  EXPECT_EQ(Z9->computeHashValue(Z9->var(0)), 1u);
  // FlintBig hashes the coefficients as base-p digits: a + 2 -> 2 + 3.
  EXPECT_EQ(B->computeHashValue(from_text(B, "a+2")), 5u);
}

// Integers, rationals and small coefficients are read modulo p alike by
// both FLINT forms.
TEST(GaloisFieldsFlint, ResiduesOfIntegersRationalsAndCoefficients)
{
  for (int id : {9, 10})
    {
      const Ring *F = galois_field(id, 3, "a^2+a+2");
      ASSERT_NE(F, nullptr) << id;
      struct
      {
        long n, expected;
      } longs[] = {{-1, 2}, {-7, 2}, {5, 2}, {-3, 0}};
      // Negative integers must land on residues from 0 to 2: -7 = -3*3 + 2 gives 2, and -3 gives
      // 0.
      for (const auto &c : longs)
        EXPECT_TRUE(F->is_equal(F->from_long(c.n), F->from_long(c.expected))) << id << " " << c.n;
      mpz_t z;
      mpz_init_set_si(z, -4);
      EXPECT_TRUE(F->is_equal(F->from_int(z), F->from_long(2))) << id;
      mpz_clear(z);
      struct
      {
        // The quotient is taken modulo 3: -1/2 is 2*2 = 4 = 1, and 4/-5 is 1/1 = 1 because 4 and
        // -5 both reduce to 1. Denominators 3 and 6 vanish, so these fractions have no image.
        long num, den, expected;  // expected < 0: refused
      } rationals[] = {{1, 2, 2}, {-1, 2, 1}, {4, -5, 1}, {1, 3, -1}, {2, 6, -1}};
      mpq_t q;
      mpq_init(q);
      for (const auto &c : rationals)
        {
          // Numerator and denominator are written directly and not brought to canonical form. The
          // conversion therefore meets the negative denominator of 4/-5 and the common factor of
          // 2/6 as they stand.
          mpz_set_si(mpq_numref(q), c.num);
          mpz_set_si(mpq_denref(q), c.den);
          ring_elem r;
          bool ok = F->from_rational(q, r);
          EXPECT_EQ(ok, c.expected >= 0) << id << " " << c.num << "/" << c.den;
          if (ok && c.expected >= 0)
            {
              EXPECT_TRUE(F->is_equal(r, F->from_long(c.expected)))
                  << id << " " << c.num << "/" << c.den;
            }
        }
      mpq_clear(q);
      // Modulo 3, -1 is 2 and -4 is 2, so both texts name the same element.
      EXPECT_TRUE(F->is_equal(from_text(F, "-a-4"), from_text(F, "2*a+2"))) << id;
    }
  const Ring *Z = galois_field(10, 3, "a^2+a+2");
  ASSERT_NE(Z, nullptr);
  auto &RZ = dynamic_cast<const Xq::ConcreteRing<Xq::ARingGFFlint> *>(Z)->ring();
  Xq::ARingGFFlint::ElementType e;
  RZ.init(e);
  // The list is longer than the degree of the field, and its entries lie outside 0 to 2. Modulo 3
  // they become 2, 1 and 0, so only two coefficients remain to be read back.
  RZ.fromSmallIntegerCoefficients(e, {-1, 4, 3});  // 3 a^2 vanishes
  std::vector<long> c;
  RZ.getSmallIntegerCoefficients(e, c);
  EXPECT_EQ(c, (std::vector<long>{2, 1}));  // a + 2
}

// Zech logarithms write each nonzero element as a power of a, so a must generate the whole group.
// For a^2+1 it has order 4 instead of 8. For the quartic, a^5 = 1, so it has order 5 instead of
// 15. Reducible polynomials get a message of their own.
TEST(GaloisFieldsFlint, ZechRefusesNonPrimitiveDefiningPolynomials)
{
  struct Case
  {
    int p;
    const char *f;
    const char *message;
  } cases[] = {
      {3, "a^2+1",
       "GF: the root of the defining polynomial is not a primitive element; Zech logarithms need "
       "a primitive defining polynomial"},
      {2, "a^4+a^3+a^2+a+1",
       "GF: the root of the defining polynomial is not a primitive element; Zech logarithms need "
       "a primitive defining polynomial"},
      {7, "a^2+a+1", "GF: the defining polynomial is not irreducible"},
  };
  for (const Case &c : cases)
    {
      clear_error();
      EXPECT_EQ(galois_field(10, c.p, c.f), nullptr) << c.f;
      EXPECT_EQ(take_error_message(), c.message) << c.f;
    }
  // The polynomial form takes every irreducible polynomial.
  EXPECT_NE(galois_field(9, 3, "a^2+1"), nullptr);
  clear_error();
  EXPECT_EQ(galois_field(9, 7, "a^2+a+1"), nullptr);
  EXPECT_EQ(take_error_message(), "GF: the defining polynomial is not irreducible");
}

// Promote and lift take the field's own defining ring as the only partner among the rings tried.
// Even the integers and the field itself are refused, so integers have to enter through from_long
// or from_int.
TEST(GaloisFields, PromoteAndLiftOnlyThroughTheDefiningRing)
{
  for (int id : {8, 9, 10})
    {
      const Ring *F = galois_field(id, 3, "a^2+a+2");
      ASSERT_NE(F, nullptr);
      const PolyRingQuotient *S = xqtest::defining_ring(F);
      ring_elem r;
      EXPECT_TRUE(F->promote(S, qelem(S, "a+1"), r)) << id;
      ring_elem back;
      // Lifting the promoted element has to give back the polynomial it came from.
      EXPECT_TRUE(F->lift(S, r, back));
      EXPECT_EQ(str(S, back), "a+1");
      EXPECT_FALSE(F->promote(globalZZ, globalZZ->from_long(1), r)) << id;
      EXPECT_FALSE(F->promote(F, F->from_long(1), r)) << id;
      EXPECT_FALSE(F->lift(globalZZ, F->from_long(1), back)) << id;
      EXPECT_EQ(as_poly(F, F->getGenerator()->get_value()), "a");
    }
}

// None of these elements lies in a one-variable quotient over ZZ/p: the rings have two variables,
// integer coefficients without a quotient, or rational coefficients. The null element takes the
// same path, so each constructor must check for it before asking for its ring.
TEST(GaloisFieldConstructors, RefuseRingsNotOfTheFormZZpxModf)
{
  const PolyRing *two = xqtest::make_poly_ring("ZZ/5", {"x", "y"});
  const PolyRing *zz = xqtest::make_poly_ring("ZZ", {"x"});
  const PolyRingQuotient *qq = xqtest::quotient_ring("QQ", {"x"}, {"x^2+1"});
  const RingElement *bad[] = {
      RingElement::make_raw(two, two->var(0)),
      RingElement::make_raw(zz, zz->var(0)),
      RingElement::make_raw(qq, qq->var(0)),
      nullptr,
  };
  for (const RingElement *g : bad)
    for (auto make : {rawARingGaloisField1, rawARingGaloisFieldFlintBig,
                      rawARingGaloisFieldFlintZech})
      {
        clear_error();
        EXPECT_EQ(make(g), nullptr);
        EXPECT_EQ(take_error_message(), "expected poly ring of the form ZZ/p[x]/(f)");
      }
}

// The adapter answers in two different rings: the minimal polynomial belongs to the ambient
// polynomial ring, where it is not zero, and representations belong to the quotient by it.
TEST(GaloisFieldConstructors, AdapterQueries)
{
  const Ring *F = galois_field(8, 5, "a^2+a+2");
  ASSERT_NE(F, nullptr) << error_message();
  EXPECT_EQ(str(F->getMinimalPolynomial()), "a2+a+2");
  EXPECT_EQ(F->getMinimalPolynomial()->get_ring(), xqtest::defining_ring(F)->getAmbientRing());
  // Word 1 is the first power of the primitive element, so the generator and the variable coincide
  // for this polynomial.
  EXPECT_EQ(F->getGenerator()->get_value().get_word(), 1u);
  EXPECT_EQ(F->getRepresentation(F->from_long(2))->get_ring(), xqtest::defining_ring(F));
  EXPECT_THROW(F->discreteLog(F->var(0)), exc::engine_error);
  EXPECT_EQ(F->computeHashValue(F->var(0)), 1u);
  EXPECT_EQ(F->get_precision(), 0u);
  EXPECT_TRUE(F->is_field());
}

// The constructors must be found in the library's dynamic symbols under these exact names. A C++
// mangled name would not match the lookup.
TEST(GaloisFieldConstructors, ExportedUnderPlainNames)
{
  std::set<std::string> syms = dynamic_symbols(XQ_ENGINE_LIBRARY);
  // An empty set would mean that no symbols could be read, which is a different failure from a
  // missing constructor.
  ASSERT_FALSE(syms.empty());
  for (const char *name : {"rawARingGaloisField1", "rawARingGaloisFieldFlintBig",
                           "rawARingGaloisFieldFlintZech", "rawARingTower1", "rawARingTower2",
                           "rawARingTower3"})
    EXPECT_TRUE(syms.count(name)) << name;
}

// The interrupt is raised before the construction starts, so even the tables of a field with four
// elements must notice it and give null.
TEST(GaloisFieldTables, InterruptStopsTheConstruction)
{
  host::raise_interrupt();
  clear_error();
  EXPECT_EQ(galois_field(8, 2, "a^2+a+1"), nullptr);
  EXPECT_EQ(take_error_message(), "GF: interrupted while building the tables");
  // The flag stays raised until it is cleared here. Without this the second construction, and
  // later tests that build tables, would be interrupted too.
  host::clear_interrupt();
  EXPECT_NE(galois_field(8, 2, "a^2+a+1"), nullptr);
}
