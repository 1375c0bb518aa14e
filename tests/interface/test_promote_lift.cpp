// Promotion and lifting between coefficient rings: every (source, target)
// pair of a set of rings that covers each ring identifier, with the answer
// and the value; then the conversions whose rounding matters.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine.hpp"
#include "interface/aring.hpp"
#include "platform/rings/complex.hpp"
#include "platform/rings/real-rings.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

namespace {

// The tables below compare elements of unlike rings by their printed form, so one expected string
// serves whatever the representation. It hides precision and rounding, which later tests check on
// the raw numbers.
std::string text(const Ring *R, ring_elem a)
{
  buffer o;
  R->elem_text_out(o, a, true, false, false);
  return o.to_std_string();
}

ring_elem rational(const Ring *R, long num, long den)
{
  mpq_t q;
  mpq_init(q);
  // The denominator must be positive, because the cast would turn a negative one into a huge
  // unsigned number. A sign belongs in the numerator.
  mpq_set_si(q, num, static_cast<unsigned long>(den));
  // GMP arithmetic expects lowest terms and setting the two parts does not reduce them: 2/4 has to
  // become 1/2 first.
  mpq_canonicalize(q);
  ring_elem r;
  EXPECT_TRUE(R->from_rational(q, r));
  // The temporary is released before the element is returned, so the ring must have taken its own
  // value from it.
  mpq_clear(q);
  return r;
}

ring_elem complex(const Ring *R, double re, double im)
{
  ring_elem r;
  EXPECT_TRUE(R->from_complex_double(re, im, r));
  return r;
}

ring_elem interval(const Ring *R, double lo, double hi)
{
  mpfi_t a;
  // 53 bits hold any double exactly, so the end points enter the ring's conversion without
  // rounding.
  mpfi_init2(a, 53);
  mpfi_interv_d(a, lo, hi);
  ring_elem r;
  EXPECT_TRUE(R->from_Interval(a, r));
  mpfi_clear(a);
  return r;
}

ring_elem complex_interval(const Ring *R, double re_lo, double re_hi, double im)
{
  mpfi_t a, b;
  mpfi_init2(a, 53);
  mpfi_init2(b, 53);
  mpfi_interv_d(a, re_lo, re_hi);
  mpfi_set_d(b, im);
  // The struct only refers to the two intervals, so they must stay alive until the conversion
  // below has finished. The imaginary part is a point interval.
  gmp_CCi_struct z{a, b};
  ring_elem r;
  EXPECT_TRUE(R->from_ComplexInterval(&z, r));
  mpfi_clear(a);
  mpfi_clear(b);
  return r;
}

// The rings of the table, one or two of each identifier, by name.
struct Rings
{
  // Keeps the order of insertion for the loops over the targets, while the map finds a ring by
  // name.
  std::vector<std::string> names;
  // The collector does not scan ordinary heap memory. The allocator puts the map's nodes where the
  // ring pointers in them are seen, so the rings stay alive as long as the table does.
  std::map<std::string, const Ring *, std::less<std::string>,
           gc_allocator<std::pair<const std::string, const Ring *>>>
      ring;

  void add(const std::string &n, const Ring *R)
  {
    // A failed ASSERT returns from this function only: the null ring is left out of both
    // containers and the constructor carries on.
    ASSERT_NE(R, nullptr) << n;
    names.push_back(n);
    ring[n] = R;
  }

  Rings()
  {
    // The engine is initialised before the global rings are read or any other ring is made.
    IXq_initialize();
    add("ZZ", globalZZ);
    add("ZZFlint", rawARingZZFlint());
    add("QQ", globalQQ);
    add("QQFlint", rawARingQQFlint());
    add("ZZp", rawARingZZp(7));
    // The primed names repeat the same request. For ZZ/7 the two must be different ring objects,
    // which the tests use to show that an equal modulus is not enough to convert.
    add("ZZp'", rawARingZZp(7));
    // A field with 7^1 elements is ZZ/7 again, in another implementation.
    add("ZZpFFPACK", rawARingGaloisField(7, 1));
    add("ZZpFlint", rawARingZZpFlint(7));
    add("RR", IXq_Ring_RR());
    add("RR'", IXq_Ring_RR());
    add("CC", IXq_Ring_CC());
    add("CC'", IXq_Ring_CC());
    add("RRR53", IXq_Ring_RRR(53));
    add("RRR100", IXq_Ring_RRR(100));
    add("CCC53", IXq_Ring_CCC(53));
    add("CCC100", IXq_Ring_CCC(100));
    add("RRi53", IXq_Ring_RRi(53));
    add("RRi100", IXq_Ring_RRi(100));
    add("CCi53", IXq_Ring_CCi(53));
    add("CCi100", IXq_Ring_CCi(100));
  }
};

// One sample element per source ring, and the targets where it converts,
// with the image's text; every other pair (but the identity) answers false.
struct Row
{
  std::string source;
  // Takes the source ring as an argument, so one sample function can serve several rows.
  std::function<ring_elem(const Ring *)> sample;
  // Keyed by target name. A target missing from the map must refuse the conversion, so an empty
  // map means that the element goes nowhere but to its own ring.
  std::map<std::string, std::string> images;
};

const char *const kAll = "*";

}  // namespace

TEST(Promotion, EveryPairOfTheTable)
{
  // Drops a message left by an earlier test, so the check at the end of each row sees only what
  // this table caused.
  clear_error();
  Rings rs;
  auto integer = [](long n) { return [n](const Ring *R) { return R->from_long(n); }; };
  std::map<std::string, std::string> from_ZZ;
  // The rfind test with position 0 asks whether the name starts with the prefix. 10 mod 7 gives 3
  // in the four ZZ/7 rings, the interval rings show a point interval, and the others show 10. ZZ
  // itself is left out because the identity is handled in the loop.
  for (const std::string &n : rs.names)
    if (n != "ZZ")
      from_ZZ[n] = n.rfind("ZZp", 0) == 0 ? "3"
                   : n.rfind("RRi", 0) == 0 || n.rfind("CCi", 0) == 0 ? "[10,10]"
                                                                     : "10";
  // -5/2 is exact in binary, so each precision prints the same text and rounding cannot disturb
  // the table.
  const std::map<std::string, std::string> real_half{
      {"RR", "-2.5"},     {"RR'", "-2.5"},    {"CC", "-2.5"},
      {"CC'", "-2.5"},    {"RRR53", "-2.5"},  {"RRR100", "-2.5"},
      {"CCC53", "-2.5"},  {"CCC100", "-2.5"}, {"RRi53", "[-2.5,-2.5]"},
      {"RRi100", "[-2.5,-2.5]"}, {"CCi53", "[-2.5,-2.5]"}, {"CCi100", "[-2.5,-2.5]"}};
  const std::map<std::string, std::string> complex_images{
      {"CC", "1.5-2*ii"},    {"CC'", "1.5-2*ii"},    {"CCC53", "1.5-2*ii"},
      {"CCC100", "1.5-2*ii"}, {"CCi53", "[1.5,1.5]+[-2,-2]*ii"},
      {"CCi100", "[1.5,1.5]+[-2,-2]*ii"}};
  const std::map<std::string, std::string> interval_images{
      {"RRi53", "[1,2]"}, {"RRi100", "[1,2]"}, {"CCi53", "[1,2]"}, {"CCi100", "[1,2]"}};
  const std::map<std::string, std::string> complex_interval_images{
      {"CCi53", "[1,2]+[3,3]*ii"}, {"CCi100", "[1,2]+[3,3]*ii"}};

  // The direction shows in the maps: real elements go to real, complex and interval rings, complex
  // ones do not go back to real, and intervals go only to intervals. The FLINT integers and
  // rationals and the ZZ/7 rings convert to themselves alone. Rings without a row, such as CCC53,
  // appear only as targets.
  std::vector<Row> rows{
      {"ZZ", integer(10), from_ZZ},
      {"ZZFlint", integer(10), {}},
      {"QQ", [](const Ring *R) { return rational(R, -5, 2); }, real_half},
      {"QQFlint", [](const Ring *R) { return rational(R, -5, 2); }, {}},
      {"ZZp", integer(3), {}},
      {"ZZp'", integer(3), {}},
      {"ZZpFFPACK", integer(3), {}},
      {"ZZpFlint", integer(3), {}},
      {"RR", [](const Ring *R) { return rational(R, -5, 2); }, real_half},
      {"CC", [](const Ring *R) { return complex(R, 1.5, -2); }, complex_images},
      {"RRR53", [](const Ring *R) { return rational(R, -5, 2); }, real_half},
      {"RRR100", [](const Ring *R) { return rational(R, -5, 2); }, real_half},
      {"CCC100", [](const Ring *R) { return complex(R, 1.5, -2); }, complex_images},
      {"RRi100", [](const Ring *R) { return interval(R, 1, 2); }, interval_images},
      {"CCi100", [](const Ring *R) { return complex_interval(R, 1, 2, 3); },
       complex_interval_images},
  };
  int conversions = 0;
  for (const Row &row : rows)
    {
      const Ring *S = rs.ring[row.source];
      ring_elem f = row.sample(S);
      std::string f_text = text(S, f);
      for (const std::string &tn : rs.names)
        {
          const Ring *T = rs.ring[tn];
          ring_elem result = ring_elem::from_word(0xdeadbeef);
          bool ok = T->promote(S, f, result);
          auto it = row.images.find(tn);
          // The identity is expected even where a row does not list it.
          bool expected = it != row.images.end() || T == S;
          EXPECT_EQ(ok, expected) << row.source << " -> " << tn;
          // A wrong answer was already reported above, and without both a result and an expected
          // text there is nothing to compare.
          if (!ok || !expected) continue;
          conversions++;
          // For the identity the expected text is that of the source element, since the map may
          // have no entry for it.
          std::string want = (T == S) ? f_text : it->second;
          EXPECT_EQ(text(T, result), want) << row.source << " -> " << tn;
        }
      // no message is ever recorded
      EXPECT_FALSE(error()) << row.source;
    }
  // 19 from ZZ, 15 identities, 10 from QQ (and RR, RRR), 5 from CC, CCC,
  // 3 from RRi, 1 from CCi, minus the identities counted twice
  EXPECT_GT(conversions, 60);
}

TEST(Promotion, ElementsOfTheSameRingAreCopied)
{
  Rings rs;
  ring_elem f = complex(rs.ring["CCC100"], 0.25, 4);
  ring_elem g;
  ASSERT_TRUE(rs.ring["CCC100"]->promote(rs.ring["CCC100"], f, g));
  // Promotion into the same ring makes a new object with an equal value, unlike lifting, which
  // hands back the same word.
  EXPECT_NE(f.ptr_val, g.ptr_val);
  EXPECT_TRUE(rs.ring["CCC100"]->is_equal(f, g));
  // two ZZ/7 rings of the same kind do not convert
  ring_elem r = ring_elem::from_word(12345);
  // Refusal must also leave the output alone, which the marker value shows.
  EXPECT_FALSE(rs.ring["ZZp'"]->promote(rs.ring["ZZp"], rs.ring["ZZp"]->from_long(2), r));
  EXPECT_EQ(r.word_val, 12345u);
}

TEST(Promotion, RationalsRoundAsTheTableSays)
{
  IXq_initialize();
  const Ring *RR = IXq_Ring_RR();
  const Ring *RRR = IXq_Ring_RRR(53);
  const Ring *RRi = IXq_Ring_RRi(53);
  ring_elem r;
  // into RR by truncation: one unit in the last place below the nearest double
  ASSERT_TRUE(RR->promote(globalQQ, rational(globalQQ, 1, 10), r));
  double d = Xq::ARingRR::double_of(r);
  // The double nearest to 1/10 lies slightly above it, so truncation gives its lower neighbour and
  // not the literal 0.1.
  EXPECT_EQ(d, std::nextafter(0.1, 0.0));
  // into RRR at 53 bits to nearest
  ASSERT_TRUE(RRR->promote(globalQQ, rational(globalQQ, 1, 10), r));
  EXPECT_EQ(mpfr_get_d(r.get_ptr<const __mpfr_struct>(), MPFR_RNDN), 0.1);
  // into RRi: the smallest enclosing interval
  ASSERT_TRUE(RRi->promote(globalQQ, rational(globalQQ, 1, 3), r));
  const __mpfi_struct *I = r.get_ptr<const __mpfi_struct>();
  double lo = mpfr_get_d(&I->left, MPFR_RNDN), hi = mpfr_get_d(&I->right, MPFR_RNDN);
  // 1/3 has no finite binary form, so the tightest interval runs between two adjacent doubles.
  EXPECT_EQ(std::nextafter(lo, 1.0), hi);
  EXPECT_TRUE(lo <= 1.0 / 3.0 && 1.0 / 3.0 <= hi);
  ASSERT_TRUE(RRi->promote(globalQQ, rational(globalQQ, 1, 2), r));
  I = r.get_ptr<const __mpfi_struct>();
  // 1/2 is representable, so both end points must coincide; outward rounding may not widen an
  // exact value.
  EXPECT_EQ(mpfr_get_d(&I->left, MPFR_RNDN), 0.5);
  EXPECT_EQ(mpfr_get_d(&I->right, MPFR_RNDN), 0.5);
}

TEST(Promotion, DoublesGetAPositiveZeroImaginaryPart)
{
  IXq_initialize();
  const Ring *RR = IXq_Ring_RR();
  ring_elem x;
  ASSERT_TRUE(RR->from_double(-3.25, x));
  ring_elem z;
  ASSERT_TRUE(IXq_Ring_CC()->promote(RR, x, z));
  const auto *c = z.get_ptr<const Xq::cc_doubles_struct>();
  EXPECT_EQ(c->re, -3.25);
  EXPECT_EQ(c->im, 0.0);
  // The comparison with 0.0 also accepts -0.0, so the sign is tested separately. The source is
  // negative, which would expose a sign carried over from the real part.
  EXPECT_FALSE(std::signbit(c->im));
  ASSERT_TRUE(IXq_Ring_CCi(80)->promote(RR, x, z));
  const auto *ci = z.get_ptr<const Xq::cc_mpfi_struct>();
  EXPECT_TRUE(mpfi_is_zero(&ci->im));
  EXPECT_EQ(mpfr_get_d(&ci->re.left, MPFR_RNDN), -3.25);
  // The interval takes the target's 80 bits, not the 53 of the source.
  EXPECT_EQ(mpfi_get_prec(&ci->re), 80);
}

TEST(Promotion, PrecisionsRoundToNearestAndBack)
{
  IXq_initialize();
  const Ring *R100 = IXq_Ring_RRR(100);
  const Ring *R53 = IXq_Ring_RRR(53);
  mpfr_t x;
  mpfr_init2(x, 100);
  mpfr_set_ui(x, 1, MPFR_RNDN);
  // 1/3 is rounded to 100 bits here. Its rounding to 53 bits below happens to equal the double
  // 1.0/3.0, so the result can be checked in two ways.
  mpfr_div_ui(x, x, 3, MPFR_RNDN);
  ring_elem a, b, c;
  ASSERT_TRUE(R100->from_BigReal(x, a));
  ASSERT_TRUE(R53->promote(R100, a, b));
  const __mpfr_struct *bb = b.get_ptr<const __mpfr_struct>();
  EXPECT_EQ(mpfr_get_prec(bb), 53);
  EXPECT_EQ(mpfr_get_d(bb, MPFR_RNDN), 1.0 / 3.0);
  mpfr_t expect;
  mpfr_init2(expect, 53);
  // The reference is rounded by MPFR directly from the 100-bit number, independently of the
  // promotion.
  mpfr_set(expect, x, MPFR_RNDN);
  EXPECT_TRUE(mpfr_equal_p(bb, expect));
  // back into 100 bits: the value of the 53-bit number, unchanged
  ASSERT_TRUE(R100->promote(R53, b, c));
  EXPECT_EQ(mpfr_get_prec(c.get_ptr<const __mpfr_struct>()), 100);
  // Widening adds zero bits and does not bring back those lost on the way down, so the comparison
  // is with the 53-bit value and not with the original.
  EXPECT_TRUE(mpfr_equal_p(c.get_ptr<const __mpfr_struct>(), expect));
  // The variable argument list ends at a null pointer, and the cast gives it the pointer type that
  // MPFR reads.
  mpfr_clears(x, expect, static_cast<mpfr_ptr>(nullptr));
}

// ---- lifting --------------------------------------------------------------------

TEST(Lifting, EveryPairOfTheTable)
{
  clear_error();
  Rings rs;
  auto integer = [](long n) { return [n](const Ring *R) { return R->from_long(n); }; };
  const std::map<std::string, std::string> real_lifts{
      {"QQ", "-5/2"},       {"RR", "-2.5"},       {"RR'", "-2.5"},
      {"RRR53", "-2.5"},    {"RRR100", "-2.5"}};
  // With imaginary part 0 the number lifts to the real rings as well as the complex ones. The next
  // table, for imaginary part 2, keeps only the complex ones.
  const std::map<std::string, std::string> complex_real{
      {"RR", "1.5"},     {"RR'", "1.5"},    {"RRR53", "1.5"}, {"RRR100", "1.5"},
      {"CC", "1.5"},     {"CC'", "1.5"},    {"CCC53", "1.5"}, {"CCC100", "1.5"}};
  const std::map<std::string, std::string> complex_only{
      {"CC", "1.5+2*ii"}, {"CC'", "1.5+2*ii"}, {"CCC53", "1.5+2*ii"}, {"CCC100", "1.5+2*ii"}};
  // The source here is the ring that holds the element, and the map lists the rings it lifts to. 5
  // mod 7 lifts to the symmetric residue 5 - 7 = -2. The point interval [1,1] lifts to the real
  // rings, while [1,2] has no single value and lifts only to itself.
  std::vector<Row> rows{
      {"ZZp", integer(5), {{"ZZ", "-2"}}},
      {"ZZpFFPACK", integer(5), {{"ZZ", "-2"}}},
      {"ZZpFlint", integer(5), {{"ZZ", "-2"}}},
      {"QQ", integer(6), {{"ZZ", "6"}}},
      {"QQFlint", integer(6), {{"QQFlint", "6"}}},
      {"ZZFlint", integer(6), {{"ZZFlint", "6"}}},
      {"RR", [](const Ring *R) { return rational(R, -5, 2); }, real_lifts},
      {"RRR100", [](const Ring *R) { return rational(R, -5, 2); }, real_lifts},
      {"CC", [](const Ring *R) { return complex(R, 1.5, 0); }, complex_real},
      {"CCC100", [](const Ring *R) { return complex(R, 1.5, 0); }, complex_real},
      {"CC'", [](const Ring *R) { return complex(R, 1.5, 2); }, complex_only},
      {"RRi100", [](const Ring *R) { return interval(R, 1, 1); },
       {{"RR", "1"}, {"RR'", "1"}, {"RRR53", "1"}, {"RRR100", "1"}}},
      {"RRi53", [](const Ring *R) { return interval(R, 1, 2); }, {}},
      {"CCi100", [](const Ring *R) { return complex_interval(R, 1, 1, 0); }, {}},
  };
  for (Row &row : rows)
    {
      // The roles are swapped compared with promotion: lift is called on the ring holding the
      // element, and the ring passed in is the destination.
      const Ring *T = rs.ring[row.source];
      ring_elem f = row.sample(T);
      for (const std::string &sn : rs.names)
        {
          const Ring *S = rs.ring[sn];
          ring_elem result = ring_elem::from_word(0xdeadbeef);
          bool ok = T->lift(S, f, result);
          auto it = row.images.find(sn);
          // the identity lift belongs to the generic body: every ring but
          // ZZ/p and the GMP rationals, and only for itself
          bool identity = S == T && row.source.rfind("ZZp", 0) != 0 && row.source != "QQ";
          bool expected = it != row.images.end() || identity;
          EXPECT_EQ(ok, expected) << row.source << " -> " << sn;
          if (!ok)
            {
              // A refused lift must leave the output as it was, so callers can rely on its old
              // content.
              EXPECT_EQ(result.word_val, 0xdeadbeefu) << row.source << " -> " << sn;
              continue;
            }
          if (S == T)
            {
              // The identity lift returns the element itself without a copy, so the words are
              // compared and not the texts.
              EXPECT_EQ(result.word_val, f.word_val) << "the same word";
            }
          else if (it != row.images.end())
            {
              EXPECT_EQ(text(S, result), it->second) << row.source << " -> " << sn;
            }
        }
      EXPECT_FALSE(error()) << row.source;
    }
}

TEST(Lifting, ResiduesAreSymmetric)
{
  IXq_initialize();
  for (const Ring *R : {rawARingZZp(7), rawARingGaloisField(7, 1), rawARingZZpFlint(7)})
    {
      // Indexed by the residue: 0 to 3 stay, and from 4 on the modulus is subtracted, so 4 gives
      // -3 and 6 gives -1.
      const long expect[] = {0, 1, 2, 3, -3, -2, -1};
      for (long v = 0; v < 7; v++)
        {
          ring_elem z;
          ASSERT_TRUE(R->lift(globalZZ, R->from_long(v), z));
          EXPECT_EQ(globalZZ->coerceToLongInteger(z).second, expect[v]);
        }
      ring_elem q;
      // There is no direct way to the rationals, although each residue lifts to an integer.
      EXPECT_FALSE(R->lift(globalQQ, R->from_long(1), q));
    }
  const Ring *Z2 = rawARingZZp(2);
  ring_elem z;
  ASSERT_TRUE(Z2->lift(globalZZ, Z2->from_long(1), z));
  // Modulo 2 the residue 1 could stand for 1 or -1, and the lift must choose 1.
  EXPECT_EQ(globalZZ->coerceToLongInteger(z).second, 1);
}

TEST(Lifting, DoublesToRationals)
{
  clear_error();
  IXq_initialize();
  const Ring *RR = IXq_Ring_RR();
  struct Case
  {
    double x;
    // The expected fraction in lowest terms, or null where the number is too long to write out;
    // then only the value of the fraction as a double is compared.
    const char *q;
  };
  // The lift gives a short fraction that rounds to the double, not its exact binary value: 0.1
  // becomes 1/10 and not a fraction over a power of two. Just below 1/2, at 1/2 - 2^-54, the full
  // (2^53 - 1)/2^54 is needed. Negative zero gives plain 0, and DBL_MIN, the smallest normal
  // double, is still accepted.
  const Case cases[] = {
      {0.1, "1/10"},
      {0.3, "3/10"},
      {-0.75, "-3/4"},
      {-2.5, "-5/2"},
      {M_PI, "245850922/78256779"},
      {std::ldexp(1.0, 60), "1152921504606846976"},
      {0.5 - std::ldexp(1.0, -54), "9007199254740991/18014398509481984"},
      {-0.0, "0"},
      {1.0 / 3.0, "1/3"},
      {std::ldexp(1.0, -1000), nullptr},  // 1 / 2^1000
      {DBL_MAX, nullptr},
      {DBL_MIN, nullptr},
  };
  for (const Case &c : cases)
    {
      ring_elem x = Xq::ARingRR::word_of(c.x);
      ring_elem q;
      ASSERT_TRUE(RR->lift(globalQQ, x, q)) << c.x;
      mpq_srcptr v = q.get_ptr<const __mpq_struct>();
      if (c.q != nullptr)
        {
          char *s = mpq_get_str(nullptr, 10, v);
          EXPECT_STREQ(s, c.q) << c.x;
          free(s);
        }
      else
        EXPECT_EQ(mpq_get_d(v), c.x);
    }
  // the first convergent of pi whose quotient is that double
  ring_elem q;
  ASSERT_TRUE(RR->lift(globalQQ, Xq::ARingRR::word_of(M_PI), q));
  // Both parts are below 2^53 and convert to double exactly, so the quotient is rounded just once.
  EXPECT_EQ(mpz_get_d(mpq_numref(q.get_ptr<const __mpq_struct>())) /
                mpz_get_d(mpq_denref(q.get_ptr<const __mpq_struct>())),
            M_PI);
  // NaN, infinities and subnormals have no rational here: false, untouched
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL,
                     std::numeric_limits<double>::denorm_min(), -DBL_MIN / 4})
    {
      ring_elem r = ring_elem::from_word(77);
      EXPECT_FALSE(RR->lift(globalQQ, Xq::ARingRR::word_of(bad), r)) << bad;
      EXPECT_EQ(r.word_val, 77u);
    }
  // Refusing a value is an ordinary answer and leaves no pending message.
  EXPECT_FALSE(error());
}

TEST(Lifting, ComplexAndIntervalTests)
{
  IXq_initialize();
  const Ring *RR = IXq_Ring_RR();
  const Ring *CC = IXq_Ring_CC();
  ring_elem r;
  // Both zeros count as no imaginary part, whatever their sign.
  for (double im : {0.0, -0.0})
    {
      ASSERT_TRUE(CC->lift(RR, complex(CC, 1.5, im), r));
      EXPECT_EQ(Xq::ARingRR::double_of(r), 1.5);
    }
  // The test for a real number is exact: even 1e-300 blocks the lift, so no tolerance may be
  // added. NaN is not equal to zero and blocks it as well, in doubles and in MPFR numbers.
  EXPECT_FALSE(CC->lift(RR, complex(CC, 1.5, 1e-300), r));
  EXPECT_FALSE(CC->lift(RR, complex(CC, 1.5, std::nan("")), r));
  const Ring *CCC = IXq_Ring_CCC(64);
  EXPECT_FALSE(CCC->lift(RR, complex(CCC, 1.5, std::nan("")), r));

  const Ring *RRi = IXq_Ring_RRi(53);
  ASSERT_TRUE(RRi->lift(RR, interval(RRi, 1, 1), r));
  EXPECT_EQ(Xq::ARingRR::double_of(r), 1.0);
  EXPECT_FALSE(RRi->lift(RR, interval(RRi, 1, 2), r));
  // a 53-bit point interval into 200 bits: the same number
  const Ring *R200 = IXq_Ring_RRR(200);
  ASSERT_TRUE(RRi->lift(R200, interval(RRi, 0.1, 0.1), r));
  EXPECT_EQ(mpfr_get_prec(r.get_ptr<const __mpfr_struct>()), 200);
  // The comparison is with the double 0.1, not with the decimal fraction: going from 53 to 200
  // bits must not change the number.
  EXPECT_EQ(mpfr_cmp_d(r.get_ptr<const __mpfr_struct>(), 0.1), 0);

  // 100 bits into a double and into 53 bits: rounded to nearest
  const Ring *R100 = IXq_Ring_RRR(100);
  mpfr_t x;
  mpfr_init2(x, 100);
  mpfr_const_pi(x, MPFR_RNDN);
  ring_elem a;
  ASSERT_TRUE(R100->from_BigReal(x, a));
  ASSERT_TRUE(R100->lift(RR, a, r));
  // M_PI is pi rounded to the nearest double, so a truncated or upward result could differ in the
  // last bit.
  EXPECT_EQ(Xq::ARingRR::double_of(r), M_PI);
  ASSERT_TRUE(R100->lift(IXq_Ring_RRR(53), a, r));
  EXPECT_EQ(mpfr_get_d(r.get_ptr<const __mpfr_struct>(), MPFR_RNDN), M_PI);
  EXPECT_EQ(mpfr_get_prec(r.get_ptr<const __mpfr_struct>()), 53);
  mpfr_clear(x);

  // CCC into CC and CC into CCC: both parts
  ASSERT_TRUE(CCC->lift(CC, complex(CCC, 0.25, -8), r));
  EXPECT_EQ(r.get_ptr<const Xq::cc_doubles_struct>()->im, -8);
  ASSERT_TRUE(CC->lift(CCC, complex(CC, 0.25, -8), r));
  const auto *z = r.get_ptr<const Xq::cc_mpfr_struct>();
  // The parts take the 64 bits of the destination ring. The values 0.25 and -8 are exact in both
  // formats, so any difference would be an error of the conversion.
  EXPECT_EQ(mpfr_get_prec(&z->re), 64);
  EXPECT_EQ(mpfr_get_d(&z->re, MPFR_RNDN), 0.25);
  EXPECT_EQ(mpfr_get_d(&z->im, MPFR_RNDN), -8);
}
