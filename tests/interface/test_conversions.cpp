// Conversions of real, complex and interval values into every coefficient
// ring, and the image of real values under ring maps.
#include <gtest/gtest.h>
#include <gc.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine.hpp"
#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/rings/complex.hpp"
#include "platform/rings/real-rings.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

namespace {

// Checks which coefficient rings accept real, complex and interval values and what becomes of
// those values later. The tests mostly compare the text a ring prints for an element, produced by
// this helper. A table test feeds one number in six forms to twelve rings; the others cover
// rational approximation, ring maps, precision and norms, survival across garbage collection, and
// matrix entries. Each test calls IXq_initialize() before it asks for a ring.
std::string text(const Ring *R, ring_elem a)
{
  buffer o;
  R->elem_text_out(o, a, true, false, false);
  return o.to_std_string();
}

// The six kinds of values, each 0.75 (complex: 0.75 + 2i).
struct Values
{
  mpfr_t re, im;
  mpfi_t ire, iim;
  // cc and cci only point at the four numbers above, so the destructor clears those and nothing
  // else. A Values must not be copied: the copy would share the same limbs and clear them a second
  // time.
  gmp_CC_struct cc;
  gmp_CCi_struct cci;
  Values()
  {
    // The variadic list ends at a null mpfr_ptr, and the cast gives that terminator the pointer
    // type the function reads.
    mpfr_inits2(53, re, im, static_cast<mpfr_ptr>(nullptr));
    mpfi_init2(ire, 53);
    mpfi_init2(iim, 53);
    // 0.75 and 2 are exact in binary, so the expected text doesn't depend on a ring's precision
    // and the intervals have equal endpoints.
    mpfr_set_d(re, 0.75, MPFR_RNDN);
    mpfr_set_d(im, 2, MPFR_RNDN);
    mpfi_set_d(ire, 0.75);
    mpfi_set_d(iim, 2);
    cc = {re, im};
    cci = {ire, iim};
  }
  ~Values()
  {
    mpfr_clears(re, im, static_cast<mpfr_ptr>(nullptr));
    mpfi_clear(ire);
    mpfi_clear(iim);
  }
};

// answers of from_BigReal, from_Interval, from_BigComplex,
// from_ComplexInterval, from_double, from_complex_double
struct Row
{
  const char *name;
  const Ring *R;
  // Position i belongs to r[i] in the test below, so the order must match the order of calls
  // there. For example "ynnnyn" accepts only from_BigReal and from_double.
  const char *answers;  // six of 'y' / 'n'
  // Expected text for conversions 0, 1 and 4; complex_text serves 2, 3 and 5. A text is empty
  // where the row refuses all three.
  const char *real_text;
  const char *complex_text;
};

}  // namespace

TEST(Conversions, WhichRingsTakeWhichValues)
{
  IXq_initialize();
  Values v;
  const Row rows[] = {
      {"ZZFlint", rawARingZZFlint(), "nnnnnn", "", ""},
      {"QQ", globalQQ, "ynnnnn", "3/4", ""},
      {"QQFlint", rawARingQQFlint(), "nnnnnn", "", ""},
      {"ZZp", rawARingZZp(101), "nnnnnn", "", ""},
      {"ZZpFFPACK", rawARingGaloisField(101, 1), "nnnnnn", "", ""},
      {"ZZpFlint", rawARingZZpFlint(101), "nnnnnn", "", ""},
      {"RR", IXq_Ring_RR(), "ynnnyn", "0.75", ""},
      {"CC", IXq_Ring_CC(), "ynynyy", "0.75", "0.75+2*ii"},
      {"RRR", IXq_Ring_RRR(80), "ynnnyn", "0.75", ""},
      {"CCC", IXq_Ring_CCC(80), "ynynyy", "0.75", "0.75+2*ii"},
      {"RRi", IXq_Ring_RRi(80), "yynnyn", "[0.75,0.75]", ""},
      {"CCi", IXq_Ring_CCi(80), "yyyyyy", "[0.75,0.75]", "[0.75,0.75]+[2,2]*ii"},
  };
  for (const Row &row : rows)
    {
      const Ring *R = row.R;
      ASSERT_NE(R, nullptr) << row.name;
      // A marker put in every slot beforehand. A refused conversion must return false and also
      // leave its output word alone, which is checked by comparing with this marker.
      const ring_elem untouched = ring_elem::from_word(0x5151);
      ring_elem r[6];
      for (ring_elem &x : r) x = untouched;
      bool got[6] = {R->from_BigReal(v.re, r[0]),      R->from_Interval(v.ire, r[1]),
                     R->from_BigComplex(&v.cc, r[2]),  R->from_ComplexInterval(&v.cci, r[3]),
                     R->from_double(0.75, r[4]),      R->from_complex_double(0.75, 2, r[5])};
      for (int i = 0; i < 6; i++)
        {
          EXPECT_EQ(got[i], row.answers[i] == 'y') << row.name << " conversion " << i;
          if (!got[i])
            {
              EXPECT_EQ(r[i].word_val, untouched.word_val) << row.name << " " << i;
              continue;
            }
          bool is_complex = (i == 2 || i == 3 || i == 5);
          EXPECT_EQ(text(R, r[i]), is_complex ? row.complex_text : row.real_text)
              << row.name << " conversion " << i;
        }
    }
}

// The result is the simple fraction a double stands for, not always its exact binary value: the
// double nearest 0.1 must give 1/10. Simplifying must not go too far, though. 0.5 - 2^-54 is the
// double just below 0.5 and has to stay (2^53 - 1) / 2^54 instead of becoming 1/2.
TEST(Conversions, BigRealsToRationals)
{
  IXq_initialize();
  mpfr_t x;
  mpfr_init2(x, 53);
  struct Case
  {
    double value;
    const char *q;
  };
  for (Case c : {Case{0.1, "1/10"}, Case{1.0 / 3.0, "1/3"}, Case{-0.75, "-3/4"},
                 Case{std::ldexp(1.0, 60), "1152921504606846976"}, Case{0.0, "0"},
                 Case{0.5 - std::ldexp(1.0, -54), "9007199254740991/18014398509481984"}})
    {
      mpfr_set_d(x, c.value, MPFR_RNDN);
      ring_elem r;
      ASSERT_TRUE(globalQQ->from_BigReal(x, r)) << c.value;
      EXPECT_EQ(text(globalQQ, r), c.q);
      // The denominator is positive in every case, so the sign sits in the numerator (-0.75 is -3
      // over 4) and zero also has a valid denominator.
      EXPECT_EQ(mpz_cmp_ui(mpq_denref(r.get_ptr<const __mpq_struct>()), 0), 1);
    }
  // NaN and the infinities have no rational value, so the call refuses them and r keeps the 9 it
  // held.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL})
    {
      mpfr_set_d(x, bad, MPFR_RNDN);
      ring_elem r = ring_elem::from_word(9);
      EXPECT_FALSE(globalQQ->from_BigReal(x, r));
      EXPECT_EQ(r.word_val, 9u);
    }
  mpfr_clear(x);
}

TEST(Conversions, RealValuesUnderRingMaps)
{
  IXq_initialize();
  const Ring *RR = IXq_Ring_RR();
  const Ring *CC = IXq_Ring_CC();
  const Ring *CCi = IXq_Ring_CCi(64);
  const Ring *RRR = IXq_Ring_RRR(64);
  // These maps are built from a target ring alone, with no images of variables; the value is
  // simply carried into the target.
  RingMap toCC(CC), toCCi(CCi), toZZ(globalZZ), toRR(RR);
  ring_elem x;
  ASSERT_TRUE(RR->from_double(-1.25, x));
  EXPECT_EQ(text(CC, RR->eval(&toCC, x, 0)), "-1.25");
  EXPECT_EQ(text(CCi, RR->eval(&toCCi, x, 0)), "[-1.25,-1.25]");
  ring_elem z;
  ASSERT_TRUE(CC->from_complex_double(1, -3, z));
  EXPECT_EQ(text(CCi, CC->eval(&toCCi, z, 0)), "[1,1]+[-3,-3]*ii");
  ring_elem big;
  ASSERT_TRUE(RRR->from_double(0.5, big));
  EXPECT_EQ(text(RR, RRR->eval(&toRR, big, 0)), "0.5");
  const struct
  {
    const Ring *R;
    ring_elem a;
    const RingMap *map;
    const char *msg;
  } failures[] = {
      {RR, x, &toZZ, "cannot map real number to this ring"},
      {CC, z, &toRR, "cannot map complex number to this ring"},
      {RRR, big, &toZZ, "cannot map real number to this ring"},
  };
  for (const auto &f : failures)
    {
      try
        {
          f.R->eval(f.map, f.a, 0);
          // Reached only if eval returns. A value the target cannot take is reported by throwing,
          // not by a return value.
          ADD_FAILURE() << f.msg;
      } catch (const exc::engine_error &e)
        {
          EXPECT_STREQ(e.what(), f.msg);
      }
    }
}

TEST(Conversions, PrecisionsAndNorms)
{
  IXq_initialize();
  EXPECT_EQ(IXq_Ring_RR()->get_precision(), 53u);
  EXPECT_EQ(IXq_Ring_CC()->get_precision(), 53u);
  EXPECT_EQ(IXq_Ring_CCC(77)->get_precision(), 77u);
  EXPECT_EQ(IXq_Ring_RRi(9)->get_precision(), 9u);
  EXPECT_EQ(globalQQ->get_precision(), 0u);
  EXPECT_EQ(rawARingZZp(5)->get_precision(), 0u);
  // A precision of zero yields a null ring and a pending message, which the next line takes.
  EXPECT_EQ(IXq_Ring_RRR(0), nullptr);
  EXPECT_EQ(take_error_message(), "precision out of range");

  const Ring *CC = IXq_Ring_CC();
  mpfr_t eps, norm;
  mpfr_inits2(53, eps, norm, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(eps, 1e-10, MPFR_RNDN);
  mpfr_set_ui(norm, 0, MPFR_RNDN);
  ring_elem z;
  // The imaginary part 1e-12 is below eps = 1e-10 and is dropped, while the real part 3 stays: the
  // parts are judged separately.
  ASSERT_TRUE(CC->from_complex_double(3, 1e-12, z));
  EXPECT_EQ(text(CC, CC->zeroize_tiny(eps, z)), "3");
  ASSERT_TRUE(CC->from_complex_double(3, 4, z));
  // The norm is a running maximum, so it must be set before the first call. |3 + 4i| = 5 raises it
  // from 0, and |1 + i|, about 1.41, then leaves it at 5.
  CC->increase_maxnorm(norm, z);
  EXPECT_EQ(mpfr_get_d(norm, MPFR_RNDN), 5);
  ring_elem small;
  ASSERT_TRUE(CC->from_complex_double(1, 1, small));
  CC->increase_maxnorm(norm, small);
  EXPECT_EQ(mpfr_get_d(norm, MPFR_RNDN), 5);
  mpfr_clears(eps, norm, static_cast<mpfr_ptr>(nullptr));
}

// Words of the multiprecision rings are collected blocks that stay valid
// across collections while reachable, and are never changed.
TEST(Conversions, RealWordsSurviveCollection)
{
  IXq_initialize();
  const Ring *rings[] = {IXq_Ring_CC(), IXq_Ring_RRR(200), IXq_Ring_CCC(130), IXq_Ring_RRi(90),
                         IXq_Ring_CCi(150)};
  for (const Ring *R : rings)
    {
      // The words must sit in memory the collector scans. It does not look into ordinary heap
      // storage, so a plain std::vector would not keep their blocks alive.
      gc_vector<ring_elem> words;
      for (int i = 0; i < 2000; i++)
        {
          ring_elem a;
          // The real rings refuse the complex form, and the || then falls back to the real one.
          // After the multiplication word i holds 3i + 1.5, with imaginary part -3i in the complex
          // rings.
          ASSERT_TRUE(R->from_complex_double(i + 0.5, -i, a) || R->from_double(i + 0.5, a));
          words.push_back(R->mult(a, R->from_long(3)));
        }
      GC_gcollect();
      for (int i = 0; i < 2000; i += 97)
        {
          ring_elem b;
          ASSERT_TRUE(R->from_complex_double(3 * i + 1.5, -3 * i, b) ||
                      R->from_double(3 * i + 1.5, b));
          EXPECT_TRUE(R->is_equal(words[static_cast<size_t>(i)], b)) << text(R, words[static_cast<size_t>(i)]);
        }
    }
}

TEST(Conversions, MutableMatricesOverTheReals)
{
  IXq_initialize();
  for (const Ring *R : {IXq_Ring_RR(), IXq_Ring_CC(), IXq_Ring_RRR(100), IXq_Ring_CCi(60)})
    for (bool dense : {true, false})
      {
        MutableMatrix *M = MutableMatrix::zero_matrix(R, 2, 3, dense);
        ASSERT_NE(M, nullptr);
        ring_elem a;
        ASSERT_TRUE(R->from_double(-0.75, a));
        ASSERT_TRUE(M->set_entry(1, 2, a));
        ring_elem b;
        EXPECT_TRUE(M->get_entry(1, 2, b));
        EXPECT_TRUE(R->is_equal(a, b));
        // False here means the entry is zero, not that the call failed: b is still written. It
        // held -0.75 before, so the next check proves the overwrite.
        EXPECT_FALSE(M->get_entry(0, 0, b));
        EXPECT_TRUE(R->is_zero(b));
      }
}
