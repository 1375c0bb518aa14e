// The classic prime field Z_mod and its row coefficient ring.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "basic-rings/aring-ZZp.hpp"
#include "coeffrings.hpp"
#include "engine.hpp"
#include "exceptions.hpp"
#include "interface/xq-mem.hpp"
#include "newdelete.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "rings/ZZp.hpp"

namespace {

// Checks a prime field whose elements are single machine words, where the word 0 stands for one
// and p-1 for zero. Results are compared with a second implementation, with plain integer
// arithmetic carried into the field by from_long, and with the int-based coefficient ring. These
// implementations must agree word for word, because values pass between them without translation.
// Failures either throw, leaving outputs untouched, or return null or false.
std::string text(const Ring *R, ring_elem a, bool p_one = true, bool p_plus = false)
{
  buffer o;
  R->elem_text_out(o, a, p_one, p_plus, false);
  return o.to_std_string();
}

// Exposes the stored word, which lets tests check the representation itself and not just equality
// in the field.
uint64_t w(ring_elem a) { return a.get_word(); }

}  // namespace

TEST(Z_mod, WordsAgreeWithTheTableRing)
{
  // 2 is the smallest prime, and 32749 is the largest one below 2^15.
  for (int p : {2, 3, 7, 101, 32749})
    {
      Z_mod *R = Z_mod::create(p);
      ASSERT_NE(R, nullptr);
      const Xq::ARingZZp &A = *R->get_ARing();
      EXPECT_EQ(R->get_prim_root(), A.primitive_root()) << p;
      // For p = 7 the nonzero elements take the words 0 to 5 and zero takes 6. Code that treats
      // the word 0 as the zero element would be wrong here.
      EXPECT_EQ(w(R->zero()), static_cast<uint64_t>(p - 1)) << p;
      EXPECT_EQ(w(R->one()), 0u) << p;
      // Negative values and values above p must be reduced first: 100 is 2 mod 7, and -3 is 4.
      for (long k : {-3L, -1L, 0L, 1L, 2L, 5L, 100L})
        {
          int c;
          A.set_from_long(c, k);
          ring_elem e;
          A.to_ring_elem(e, c);
          EXPECT_EQ(w(R->from_long(k)), w(e)) << "p=" << p << " k=" << k;
        }
    }
}

// The table ring is made when first asked for, once, whichever thread asks.
TEST(Z_mod, TableRingIsOneObjectForEveryCaller)
{
  Z_mod *R = Z_mod::create(32003);
  ASSERT_NE(R, nullptr);
  constexpr int kThreads = 4;
  // Sized in advance and never grown, so each thread writes its own slot without a lock.
  gc_vector<const Xq::ARingZZp *> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++)
    threads.emplace_back([&, t] {
      // The thread is registered with the collector before it touches the ring, since the first
      // request may allocate, and is unregistered before it ends.
      engine_gc_register_thread();
      seen[static_cast<size_t>(t)] = R->get_ARing();
      engine_gc_unregister_thread();
    });
  // Joining comes before the slots are read, so that the writes of the threads are finished and
  // visible.
  for (auto &th : threads) th.join();
  const Xq::ARingZZp *A = R->get_ARing();
  ASSERT_NE(A, nullptr);
  for (const Xq::ARingZZp *s : seen) EXPECT_EQ(s, A);
  EXPECT_EQ(A->characteristic(), 32003u);
  EXPECT_EQ(A->primitive_root(), R->get_prim_root());
}

TEST(Z_mod, SmallPrimes)
{
  Z_mod *R2 = Z_mod::create(2);
  // In characteristic 2, -1 equals 1, so negation changes nothing and minus_one has the same word
  // as one.
  EXPECT_TRUE(R2->is_equal(R2->negate(R2->one()), R2->one()));
  EXPECT_TRUE(R2->is_zero(R2->add(R2->one(), R2->one())));
  EXPECT_EQ(w(R2->minus_one()), 0u);

  Z_mod *R7 = Z_mod::create(7);
  // The powers of 2 mod 7 are just 2, 4, 1, while 3 runs through 3, 2, 6, 4, 5, 1. So 3 is the
  // smallest generator, with logarithm 1.
  EXPECT_EQ(R7->get_prim_root(), 3);
  EXPECT_EQ(R7->discreteLog(R7->from_long(3)), 1);
  // No power of the generator is zero, so -1 marks the missing logarithm.
  EXPECT_EQ(R7->discreteLog(R7->zero()), -1);
  // Zero sorts after one, as its word 6 follows the word 0; this is not the order of the residues.
  EXPECT_EQ(R7->compare_elems(R7->zero(), R7->one()), 1);
  // With p_one false a coefficient of 1 is left out, and just the sign remains, as needed in front
  // of a monomial.
  EXPECT_EQ(text(R7, R7->from_long(6), false), "-");
  EXPECT_EQ(text(R7, R7->from_long(6), true), "-1");
  EXPECT_EQ(text(R7, R7->from_long(1), false, true), "+");
  EXPECT_EQ(text(R7, R7->from_long(3), true, true), "+3");
  // Residues print between -3 and 3, so 4 becomes -3; coerceToLongInteger below follows the same
  // rule and turns 5 into -2.
  EXPECT_EQ(text(R7, R7->from_long(4)), "-3");
  EXPECT_EQ(R7->coerceToLongInteger(R7->from_long(5)).second, -2);
  buffer o;
  R7->text_out(o);
  EXPECT_EQ(o.to_std_string(), "ZZ/7");
  EXPECT_EQ(R7->cast_to_Z_mod(), R7);
  EXPECT_TRUE(R7->is_field());
  EXPECT_EQ(R7->characteristic(), 7);
}

TEST(Z_mod, FieldArithmetic)
{
  const int p = 101;
  Z_mod *R = Z_mod::create(p);
  // The values 1, 8, ..., 99 are nonzero mod 101, so the inverses exist. The inner loop over b
  // does include zero.
  for (long a = 1; a < p; a += 7)
    {
      ring_elem x = R->from_long(a);
      EXPECT_TRUE(R->is_equal(R->mult(x, R->invert(x)), R->one())) << a;
      EXPECT_TRUE(R->is_zero(R->add(x, R->negate(x)))) << a;
      EXPECT_TRUE(R->is_equal(R->power(x, -1), R->invert(x))) << a;
      // Fermat's little theorem: a nonzero x to the power p-1 is one.
      EXPECT_TRUE(R->is_equal(R->power(x, p - 1), R->one())) << a;
      EXPECT_TRUE(R->is_equal(R->divide(R->mult(x, R->from_long(5)), x), R->from_long(5)));
      for (long b = 0; b < p; b += 13)
        {
          ring_elem y = R->from_long(b);
          EXPECT_TRUE(R->is_equal(R->add(x, y), R->from_long(a + b)));
          EXPECT_TRUE(R->is_equal(R->subtract(x, y), R->from_long(a - b)));
          EXPECT_TRUE(R->is_equal(R->mult(x, y), R->from_long(a * b)));
        }
    }
  // power with the largest exponent is exact
  ring_elem g = R->from_long(R->get_prim_root());
  // Exponents of a nonzero element count modulo p-1 = 100, so 2147483647 acts like 47. Multiplying
  // a logarithm by such an exponent must not overflow.
  long e = 2147483647L % (p - 1);
  EXPECT_TRUE(R->is_equal(R->power(g, 2147483647), R->power(g, static_cast<int>(e))));
  mpz_t n;
  mpz_init_set_si(n, -3);
  EXPECT_TRUE(R->is_equal(R->power(g, n), R->power(g, -3)));
  // 10^30 is beyond a long, and zero to a positive power must still be zero.
  mpz_ui_pow_ui(n, 10, 30);
  EXPECT_TRUE(R->is_equal(R->power(R->zero(), n), R->zero()));
  mpz_clear(n);
  EXPECT_TRUE(R->is_equal(R->power(R->zero(), 0), R->one()));
}

TEST(Z_mod, DivisionByZeroLeavesResultsUnchanged)
{
  Z_mod *R = Z_mod::create(7);
  ring_elem x = R->from_long(3), y = R->from_long(5);
  EXPECT_THROW(R->divide(x, R->zero()), exc::division_by_zero_error);
  EXPECT_THROW(R->invert(R->zero()), exc::division_by_zero_error);
  EXPECT_THROW(R->power(R->zero(), -1), exc::division_by_zero_error);
  // x and y are also the output arguments here, so the check for zero has to come before the first
  // write.
  EXPECT_THROW(R->syzygy(x, R->zero(), x, y), exc::division_by_zero_error);
  EXPECT_TRUE(R->is_equal(x, R->from_long(3)));
  EXPECT_TRUE(R->is_equal(y, R->from_long(5)));
  ring_elem sx, sy;
  R->syzygy(x, y, sx, sy);
  EXPECT_TRUE(R->is_zero(R->add(R->mult(x, sx), R->mult(y, sy))));
  // The first factor is one, so sy is -3/5 = 5 mod 7, and 3 * 1 + 5 * 5 = 28 is zero.
  EXPECT_TRUE(R->is_equal(sx, R->one()));
}

TEST(Z_mod, RationalsIntegersAndMaps)
{
  Z_mod *R = Z_mod::create(7);
  mpq_t q;
  mpq_init(q);
  // 3/2 is 5 mod 7, since 5 * 2 = 10 is 3.
  mpq_set_si(q, 3, 2);
  ring_elem r = R->from_long(4);
  EXPECT_TRUE(R->from_rational(q, r));
  EXPECT_TRUE(R->is_equal(R->mult(r, R->from_long(2)), R->from_long(3)));
  mpq_set_si(q, 1, 7);
  // The denominator 7 vanishes in this field, so 1/7 has no image, and r must keep its old word.
  ring_elem keep = r;
  EXPECT_FALSE(R->from_rational(q, r));
  EXPECT_TRUE(r.same_word(keep));
  mpq_clear(q);

  RingZZ *Z = RingZZ::create();
  ring_elem f;
  EXPECT_TRUE(R->promote(Z, Z->from_long(-1), f));
  EXPECT_TRUE(R->is_equal(f, R->minus_one()));
  ring_elem back;
  // Lifting picks the balanced representative, so 6 comes back as -1.
  EXPECT_TRUE(R->lift(Z, R->from_long(6), back));
  EXPECT_EQ(Z->coerceToLongInteger(back).second, -1);
  EXPECT_FALSE(R->promote(R, R->one(), f));

  // The map has the integers as target; eval sends 5 there as -2.
  RingMap m(Z);
  EXPECT_EQ(Z->coerceToLongInteger(R->eval(&m, R->from_long(5), 0)).second, -2);
}

TEST(Z_mod, RandomCoversTheField)
{
  Z_mod *R = Z_mod::create(5);
  bool seen[5] = {false, false, false, false, false};
  // With uniform draws, the chance that 400 of them miss one of the five elements is below 10^-38.
  for (int i = 0; i < 400; i++)
    {
      ring_elem a = R->random();
      int c = static_cast<int>(a.get_word());
      ASSERT_GE(c, 0);
      ASSERT_LT(c, 5);
      seen[c] = true;
    }
  for (bool s : seen) EXPECT_TRUE(s);
}

TEST(Z_mod, RejectsModuliOutsideTheTables)
{
  // An earlier error is cleared before each call, so error() afterwards can only come from that
  // call.
  clear_error();
  EXPECT_EQ(Z_mod::create(1), nullptr);
  EXPECT_TRUE(error());
  clear_error();
  EXPECT_EQ(Z_mod::create(40000), nullptr);
  EXPECT_TRUE(error());
}

TEST(CoefficientRingZZp, AgreesWithZ_mod)
{
  const int p = 31;
  Z_mod *R = Z_mod::create(p);
  const CoefficientRingZZp &K = *R->get_CoeffRing();
  // Both loops start at 0, so zero operands go through the special cases of the word encoding.
  for (long a = 0; a < p; a += 3)
    for (long b = 0; b < p; b += 4)
      {
        int x, y, r;
        K.set_from_long(x, a);
        K.set_from_long(y, b);
        EXPECT_EQ(static_cast<uint64_t>(x), w(R->from_long(a)));
        K.add(r, x, y);
        EXPECT_EQ(static_cast<uint64_t>(r), w(R->from_long(a + b)));
        K.subtract(r, x, y);
        EXPECT_EQ(static_cast<uint64_t>(r), w(R->from_long(a - b)));
        K.mult(r, x, y);
        EXPECT_EQ(static_cast<uint64_t>(r), w(R->from_long(a * b)));
        // r is input and output of subtract_multiple, so it is loaded with 7 first. For a = 3 and
        // b = 4 the result is 7 - 12 = -5, that is 26 mod 31.
        K.set_from_long(r, 7);
        K.subtract_multiple(r, x, y);
        EXPECT_EQ(static_cast<uint64_t>(r), w(R->from_long(7 - a * b))) << a << " " << b;
        K.negate(r, x);
        EXPECT_EQ(static_cast<uint64_t>(r), w(R->from_long(-a)));
        if (b != 0)
          {
            K.divide(r, x, y);
            EXPECT_EQ(static_cast<uint64_t>(r), w(R->divide(R->from_long(a), R->from_long(b))));
            K.invert(r, y);
            EXPECT_EQ(static_cast<uint64_t>(r), w(R->invert(R->from_long(b))));
          }
      }
  int z;
  K.set_zero(z);
  EXPECT_TRUE(K.is_zero(z));
  // r is both dividend and result of divide, so it shows whether a throwing call has written
  // anything.
  int r = 3;
  EXPECT_THROW(K.invert(r, z), exc::division_by_zero_error);
  EXPECT_THROW(K.divide(r, r, z), exc::division_by_zero_error);
  EXPECT_EQ(r, 3);
}

TEST(CoefficientRingZZp, Text)
{
  Z_mod *R = Z_mod::create(7);
  const CoefficientRingZZp &K = *R->get_CoeffRing();
  // 6 is -1 mod 7, the case where leaving out the digit 1 leaves a bare sign.
  int six;
  K.set_from_long(six, 6);
  buffer o;
  K.elem_text_out(o, six, false, false, false);
  EXPECT_EQ(o.to_std_string(), "-");
  buffer o2;
  K.elem_text_out(o2, six, true, false, false);
  EXPECT_EQ(o2.to_std_string(), "-1");
}
