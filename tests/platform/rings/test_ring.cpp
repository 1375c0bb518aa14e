// The ring interface: slot order and the defaults a ring inherits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "exceptions.hpp"
#include "platform/rings/ring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

namespace {

// ZZ/5 with the residue as the word; defines only what every ring must.
class Mod5 : public Ring
{
  // The word is read as is, without reduction, so comparisons, the inverse table and hashing rely
  // on it already being a residue from 0 to 4.
  static long w(ring_elem a) { return a.get_int(); }
  // C++ % keeps the sign of its left operand, so 5 is added before the second reduction: -3 % 5 is
  // -3, then 2, then 2. Results of arithmetic pass through here, which keeps one word per residue
  // class.
  static ring_elem e(long r) { return ring_elem::from_int(((r % 5) + 5) % 5); }

 public:
  static Mod5 *create()
  {
    Mod5 *R = new Mod5;
    R->initialize_ring(5);
    R->declare_field();
    // The constants can be built before the ring is complete because e is static and needs no ring
    // state. Minus one is stored as 4, its residue.
    R->zeroV = e(0);
    R->oneV = e(1);
    R->minus_oneV = e(4);
    return R;
  }
  void text_out(buffer &o) const override { o << "Mod5"; }
  unsigned int computeHashValue(const ring_elem a) const override
  {
    return static_cast<unsigned>(w(a));
  }
  ring_elem from_long(long n) const override { return e(n); }
  // Floor division gives a remainder from 0 to 4 for negative n too: -3 gives 2, the same word
  // from_long produces.
  ring_elem from_int(mpz_srcptr n) const override { return e(mpz_fdiv_ui(n, 5)); }
  bool from_rational(mpq_srcptr, ring_elem &) const override { return false; }
  bool promote(const Ring *, const ring_elem, ring_elem &) const override { return false; }
  bool lift(const Ring *, const ring_elem, ring_elem &) const override { return false; }
  bool is_unit(const ring_elem f) const override { return w(f) != 0; }
  bool is_zero(const ring_elem f) const override { return w(f) == 0; }
  bool is_equal(const ring_elem f, const ring_elem g) const override { return w(f) == w(g); }
  int compare_elems(const ring_elem f, const ring_elem g) const override
  {
    // Orders the representatives 0 to 4; this order does not respect the arithmetic, since 4 + 1
    // is 0.
    return w(f) < w(g) ? -1 : (w(f) > w(g) ? 1 : 0);
  }
  ring_elem copy(const ring_elem f) const override { return f; }
  void remove(ring_elem &) const override {}
  ring_elem negate(const ring_elem f) const override { return e(-w(f)); }
  ring_elem add(const ring_elem f, const ring_elem g) const override { return e(w(f) + w(g)); }
  ring_elem subtract(const ring_elem f, const ring_elem g) const override
  {
    return e(w(f) - w(g));
  }
  ring_elem mult(const ring_elem f, const ring_elem g) const override { return e(w(f) * w(g)); }
  ring_elem invert(const ring_elem f) const override
  {
    // Indexed by residue: 2 * 3 = 6 = 1 and 4 * 4 = 16 = 1. Entry 0 is a placeholder that the zero
    // test below keeps from being used.
    static const long inv[5] = {0, 1, 3, 2, 4};
    if (w(f) == 0) throw exc::division_by_zero_error();
    return e(inv[w(f)]);
  }
  ring_elem divide(const ring_elem f, const ring_elem g) const override
  {
    return mult(f, invert(g));
  }
  void syzygy(const ring_elem a, const ring_elem b, ring_elem &x, ring_elem &y) const override
  {
    // Gives a*x + b*y = 0 with x fixed at 1. For a = 2, b = 3: a/b = 2 * 2 = 4, y = -4 = 1, and 2
    // + 3 = 0. A zero b throws from invert.
    x = e(1);
    y = negate(divide(a, b));
  }
  void elem_text_out(buffer &o, const ring_elem f, bool, bool, bool) const override
  {
    o << w(f);
  }
  ring_elem eval(const RingMap *, const ring_elem f, int) const override { return f; }
};

// Index of a virtual operation in the table (Itanium C++ ABI: a pointer to
// a virtual member holds 1 + the byte offset of its slot).
template <typename F>
long slot_of(F f)
{
  // Guards the memcpy below, which copies exactly two words. Only the first is used; with 8-byte
  // pointers slot 2 is stored as 17, and (17 - 1) / 8 = 2. The argument must be a virtual member,
  // since otherwise the first word is a code address.
  static_assert(sizeof(F) == 2 * sizeof(uintptr_t), "two-word member pointer");
  uintptr_t words[2];
  std::memcpy(words, &f, sizeof(words));
  return static_cast<long>((words[0] - 1) / sizeof(void *));
}

// Mod5 only overrides, and overrides reuse the base's slots, so extra lands just past the last
// slot of Ring. Giving Mod5 a new virtual function would shift it and spoil the count below.
struct OneMore : public Mod5
{
  virtual int extra() const { return 0; }
};

}  // namespace

// Pins landmarks in the table: adding or removing a virtual shifts every landmark after it, so the
// first failing line brackets the change. Swapping two operations that lie between landmarks goes
// unnoticed.
TEST(RingInterface, SlotOrder)
{
  EXPECT_EQ(slot_of(&Ring::ringID), 2);
  EXPECT_EQ(slot_of(&Ring::has_associate_divisors), 21);
  // The cast picks one overload; the const and non-const versions hold separate slots.
  EXPECT_EQ(slot_of(static_cast<const RingZZ *(Ring::*)() const>(&Ring::cast_to_RingZZ)), 22);
  EXPECT_EQ(slot_of(static_cast<RingZZ *(Ring::*)()>(&Ring::cast_to_RingZZ)), 23);
  EXPECT_EQ(slot_of(&Ring::cast_to_WeylAlgebra), 58);
  EXPECT_EQ(slot_of(static_cast<RRR *(Ring::*)()>(&Ring::cast_to_RRR)), 59);
  EXPECT_EQ(slot_of(static_cast<const CCC *(Ring::*)() const>(&Ring::cast_to_CCC)), 64);
  EXPECT_EQ(slot_of(&Ring::getMinimalPolynomial), 65);
  EXPECT_EQ(slot_of(&Ring::makeMutableMatrix), 69);
  EXPECT_EQ(slot_of(&Ring::make_SumCollector), 73);
  EXPECT_EQ(slot_of(&Ring::text_out), 74);
  EXPECT_EQ(slot_of(&Ring::from_long), 77);
  EXPECT_EQ(slot_of(&Ring::var), 86);
  EXPECT_EQ(slot_of(&Ring::lift), 90);
  EXPECT_EQ(slot_of(&Ring::is_unit), 91);
  EXPECT_EQ(slot_of(static_cast<ring_elem (Ring::*)(const ring_elem, mpz_srcptr) const>(
                &Ring::power)),
            101);
  EXPECT_EQ(slot_of(&Ring::syzygy), 108);
  EXPECT_EQ(slot_of(&Ring::eval), 111);
  EXPECT_EQ(slot_of(&Ring::index_of_var), 112);
  EXPECT_EQ(slot_of(&Ring::degree_weights), 124);
  EXPECT_EQ(slot_of(&Ring::antipode), 125);
  EXPECT_EQ(slot_of(&Ring::vec_lead_term), 129);
  EXPECT_EQ(slot_of(&Ring::divide_by_given_content), 133);
  // 134 slots in all: the first operation a derived class adds is the 135th.
  EXPECT_EQ(slot_of(&OneMore::extra), 134);
}

TEST(RingInterface, InlineDefaults)
{
  Mod5 *R = Mod5::create();
  EXPECT_EQ(R->ringID(), 18);
  EXPECT_TRUE(R->is_basic_ring());
  EXPECT_TRUE(R->is_graded());
  EXPECT_TRUE(R->is_commutative_ring());
  EXPECT_EQ(R->coefficient_type(), 2);
  EXPECT_TRUE(R->has_associate_divisors());
  EXPECT_FALSE(R->isFinitePrimeField());
  EXPECT_FALSE(R->isGaloisField());
  EXPECT_FALSE(R->is_ZZ() || R->is_QQ() || R->is_RRR() || R->is_RRi() || R->is_CCC());
  EXPECT_FALSE(R->is_poly_ring() || R->is_quotient_ring() || R->is_weyl_algebra() ||
               R->is_skew_commutative_ring() || R->is_solvable_algebra() ||
               R->is_fraction_field() || R->is_fraction_poly_ring());
  EXPECT_EQ(R->cast_to_RingZZ(), nullptr);
  EXPECT_EQ(R->cast_to_PolynomialRing(), nullptr);
  EXPECT_EQ(R->cast_to_WeylAlgebra(), nullptr);
  EXPECT_EQ(R->cast_to_CCC(), nullptr);
  ring_elem a = R->from_long(3);
  // The default hands back the very same word, not merely an equal element.
  EXPECT_TRUE(R->antipode(a).same_word(a));
  EXPECT_EQ(R->makeMutableMatrix(2, 2, true), nullptr);
  EXPECT_EQ(R->getMinimalPolynomial(), nullptr);
  EXPECT_EQ(R->getRepresentation(a), nullptr);
  EXPECT_EQ(R->get_precision(), 0u);
  // These two follow from create: initialize_ring was given 5 and declare_field was called.
  EXPECT_EQ(R->characteristic(), 5);
  EXPECT_TRUE(R->is_field());
  EXPECT_EQ(R->degree_monoid(), nullptr);
  EXPECT_EQ(R->get_degree_ring(), nullptr);
}

TEST(RingInterface, GeneratorAndDiscreteLogDefaults)
{
  Mod5 *R = Mod5::create();
  // Drops any message left by earlier calls, so the text checked below must come from
  // getGenerator. That default reports by null plus a stored message, while discreteLog throws.
  clear_error();
  EXPECT_EQ(R->getGenerator(), nullptr);
  EXPECT_EQ(take_error_message(), "not implemented for this ring");
  try
    {
      R->discreteLog(R->one());
      FAIL() << "expected an engine error";
  } catch (const exc::engine_error &e)
    {
      EXPECT_STREQ(e.what(), "cannot compute discrete logarithm in this ring");
  }
}

TEST(RingInterface, CoreArithmeticDefaults)
{
  Mod5 *R = Mod5::create();
  ring_elem two = R->from_long(2);
  EXPECT_EQ(R->power(two, 0).get_int(), 1);
  EXPECT_EQ(R->power(two, 3).get_int(), 3);   // 8 mod 5
  EXPECT_EQ(R->power(two, -1).get_int(), 3);  // 2 * 3 = 6 = 1
  // Written as a difference because 2147483648 does not fit an int literal. The exponent is the
  // smallest int, whose negation overflows int.
  EXPECT_EQ(R->power(two, -2147483647 - 1).get_int(), 1);  // order 4 divides 2^31
  EXPECT_THROW(R->power(R->zero(), -1), exc::division_by_zero_error);
  mpz_t big;
  mpz_init_set_ui(big, 7);
  EXPECT_EQ(R->power(two, big).get_int(), 3);  // 2^7 = 128 = 3 mod 5
  // An exponent beyond int is refused even though the value exists: 2^4 = 1, so 2^40 would be 1.
  mpz_ui_pow_ui(big, 2, 40);
  EXPECT_THROW(R->power(two, big), exc::engine_error);
  mpz_clear(big);

  ring_elem q;
  // In a field division is exact: q = 2/3 = 2 * 2 = 4, and 4 * 3 = 12 = 2 leaves no remainder.
  EXPECT_TRUE(R->is_zero(R->remainderAndQuotient(two, R->from_long(3), q)));
  EXPECT_EQ(R->mult(q, R->from_long(3)).get_int(), 2);
  // A zero divisor does not throw here, unlike divide: quotient 0 and remainder 2 still satisfy 2
  // = 0 * 0 + 2.
  EXPECT_EQ(R->remainder(two, R->zero()).get_int(), 2);
  EXPECT_TRUE(R->is_zero(R->quotient(two, R->zero())));
  // The associate is the inverse, which scales the element to one: 2 * 3 = 1. Zero has no inverse
  // and gets 1.
  EXPECT_EQ(R->preferred_associate(two).get_int(), 3);
  EXPECT_EQ(R->preferred_associate(R->zero()).get_int(), 1);

  ring_elem f = R->zero();
  // Starting from zero, the accumulator takes over the new element, as does the content below.
  R->lower_associate_divisor(f, two);
  EXPECT_EQ(f.get_int(), 2);
  ring_elem c = R->zero();
  R->lower_content(c, two);
  EXPECT_EQ(c.get_int(), 2);
  EXPECT_EQ(R->divide_by_given_content(two, two).get_int(), 1);
  EXPECT_EQ(R->divide_by_content(two).get_int(), 1);
}

TEST(RingInterface, ConversionAndStructureDefaults)
{
  Mod5 *R = Mod5::create();
  ring_elem r = R->from_long(4);
  EXPECT_FALSE(R->from_double(1.5, r));
  EXPECT_FALSE(R->from_complex_double(1.0, 2.0, r));
  EXPECT_FALSE(R->from_BigReal(nullptr, r));
  // The refused conversions above must leave their output argument untouched.
  EXPECT_EQ(r.get_int(), 4);
  EXPECT_FALSE(R->coerceToLongInteger(r).first);
  EXPECT_TRUE(R->is_zero(R->var(0)));
  EXPECT_EQ(R->index_of_var(r), -1);
  EXPECT_EQ(R->support(r)->len, 0);
  EXPECT_TRUE(R->is_homogeneous(r));
  EXPECT_TRUE(R->in_subring(1, r));
  // Seeded with 7 so that the zeros checked below must have been written by the call.
  int lo = 7, hi = 7;
  R->degree_of_var(0, r, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
  std::vector<int> wts{1};
  clear_error();
  EXPECT_EQ(R->homogenize(r, 0, 0, wts).get_int(), 4);
  EXPECT_FALSE(error());
  // An unreachable degree still returns the element unchanged, so only the error flag tells
  // failure from success.
  EXPECT_EQ(R->homogenize(r, 0, 2, wts).get_int(), 4);
  EXPECT_TRUE(error());
  clear_error();

  vecterm t{nullptr, 3, R->from_long(2)};
  vec lead = R->vec_lead_term(1, nullptr, &t);
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->comp, 3);
  EXPECT_EQ(lead->coeff.get_int(), 2);
  EXPECT_EQ(lead->next, nullptr);
  EXPECT_EQ(R->vec_lead_term(1, nullptr, nullptr), nullptr);
}

TEST(RingInterface, InPlaceHelpersAndNonUnit)
{
  Mod5 *R = Mod5::create();
  ring_elem f = R->from_long(2), g = R->from_long(4);
  // Each step works on the f left by the one before: 2 + 4 = 1, 1 - 3 = 3, 3 * 2 = 1, -1 = 4.
  R->add_to(f, g);
  EXPECT_EQ(f.get_int(), 1);
  g = R->from_long(3);
  R->subtract_to(f, g);
  EXPECT_EQ(f.get_int(), 3);
  R->mult_to(f, R->from_long(2));
  EXPECT_EQ(f.get_int(), 1);
  R->negate_to(f);
  EXPECT_EQ(f.get_int(), 4);
  EXPECT_FALSE(R->has_non_unit());
  // Zero serves as the witness, being the only non-unit in a field. The mark stays on this ring,
  // which no other test shares.
  R->set_non_unit(R->zero());
  EXPECT_TRUE(R->has_non_unit());
}

TEST(RingInterface, RingsTakeConsecutiveHashValues)
{
  Mod5 *A = Mod5::create();
  Mod5 *B = Mod5::create();
  // Only the difference is checked, since the absolute value may depend on rings made earlier in
  // the process. Creating another ring between A and B would break it.
  EXPECT_EQ(B->hash(), A->hash() + 1);
}
