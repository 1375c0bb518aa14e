// Numerators, denominators and fractions of ring elements: the rationals,
// fraction fields (through a stand-in that keeps a fraction as a pair of
// elements of its base ring) and local rings.
#include <gtest/gtest.h>

#include "engine.hpp"
#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/frac.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/localring.hpp"
#include "stand-in-rings.hpp"
#include "support/polys.hpp"

namespace {

struct Pair
{
  ring_elem num, den;
};

// The pair lives in memory from getmem and holds the two elements as they are passed in, without
// calling the base ring's copy.
ring_elem make_pair(ring_elem a, ring_elem b)
{
  Pair *p = static_cast<Pair *>(getmem(sizeof(Pair)));
  p->num = a;
  p->den = b;
  return ring_elem::from_ptr(p);
}
// f must come from make_pair. The null that StandInRing returns from from_long has no Pair behind
// it, so its parts cannot be read.
const Pair *pair_of(ring_elem f) { return f.get_ptr<const Pair>(); }

// Deriving from FractionField is what makes dispatch on the kind of ring take the fraction-field
// branch. Only the base ring and the three fraction operations are real; the rest is the trivial
// arithmetic of StandInRing.
class StandInFractions : public standin::StandInRing<FractionField>
{
  const Ring *base;

 public:
  explicit StandInFractions(const Ring *B) : base(B) {}
  const Ring *get_ring() const override { return base; }
  ring_elem numerator(ring_elem f) const override { return pair_of(f)->num; }
  ring_elem denominator(ring_elem f) const override { return pair_of(f)->den; }
  ring_elem fraction(ring_elem top, ring_elem bottom) const override
  {
    return make_pair(top, bottom);
  }
};

// The local ring of R at the ideal of the given generators.
LocalRing *localize(const PolyRing *R, const char *gens)
{
  Xq_arrayint w = Xq_makearrayint(R->n_vars());
  // Every variable gets weight 1.
  for (int i = 0; i < R->n_vars(); i++) w->array[i] = 1;
  GBComputation *G =
      GBComputation::choose_gb(xqtest::matrix(R, gens), false, -1, w, false, -1, 0, 0, 0, 10);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  // The Groebner basis is computed before the local ring is created from it, so that create
  // receives a G that has already been run.
  G->start_computation();
  return LocalRing::create(R, G);
}

// The engine is initialized before each test, since zz and the tests use the global rings ZZ and
// QQ.
class Fractions : public ::testing::Test
{
 protected:
  void SetUp() override { IXq_initialize(); }
  RingElement *zz(long n) { return RingElement::make_raw(globalZZ, globalZZ->from_long(n)); }
};

}  // namespace

TEST_F(Fractions, Rationals)
{
  // QQ normalizes what it is given: 4/-6 loses the factor 2 and moves its sign to the numerator,
  // giving -2 over 3; zero gets denominator 1; in -10/-5 the signs cancel.
  struct Case
  {
    long top, bottom;
    const char *q, *num, *den;
  } cases[] = {
      {4, -6, "-2/3", "-2", "3"},
      {0, 5, "0", "0", "1"},
      {-10, -5, "2", "2", "1"},
  };
  for (auto &c : cases)
    {
      RingElement *q = zz(c.top)->fraction(globalQQ, zz(c.bottom));
      ASSERT_NE(q, nullptr);
      EXPECT_EQ(q->get_ring(), globalQQ);
      EXPECT_EQ(xqtest::str(q), c.q);
      EXPECT_EQ(q->numerator()->get_ring(), globalZZ);
      EXPECT_EQ(xqtest::str(q->numerator()), c.num);
      EXPECT_EQ(xqtest::str(q->denominator()), c.den);
    }
  // A zero denominator throws, whereas an unsuitable ring gives null and an error message, as the
  // next test shows.
  EXPECT_THROW(zz(1)->fraction(globalQQ, zz(0)), exc::division_by_zero_error);
}

TEST_F(Fractions, NotAFractionRing)
{
  const Ring *K = xqtest::coefficient_ring("ZZ/101");
  RingElement *a = xqtest::elem(K, "3");
  // Each failing call is followed at once by take_error_message, so the text checked belongs to
  // that call. The comparison is exact, and the wording for denominator differs slightly from the
  // other two.
  EXPECT_EQ(a->numerator(), nullptr);
  EXPECT_EQ(take_error_message(), "fraction field or local ring required");
  EXPECT_EQ(a->denominator(), nullptr);
  EXPECT_EQ(take_error_message(), "fraction field or local rings required");
  EXPECT_EQ(a->fraction(K, a), nullptr);
  EXPECT_EQ(take_error_message(), "fraction field or local ring required");
}

TEST_F(Fractions, FractionField)
{
  StandInFractions *F = new StandInFractions(globalZZ);
  // The fraction belongs to F, while its parts come back as elements of F's base ring, here ZZ.
  // The numerator must lie in that base ring too, which is why the element of ZZ/101 below is
  // refused.
  RingElement *q = zz(3)->fraction(F, zz(7));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->get_ring(), F);
  RingElement *n = q->numerator(), *d = q->denominator();
  EXPECT_EQ(n->get_ring(), globalZZ);
  EXPECT_EQ(xqtest::str(n), "3");
  EXPECT_EQ(xqtest::str(d), "7");
  RingElement *other = xqtest::elem(xqtest::coefficient_ring("ZZ/101"), "3");
  EXPECT_EQ(other->fraction(F, zz(7)), nullptr);
  EXPECT_EQ(take_error_message(), "fraction field required");
}

TEST_F(Fractions, LocalRing)
{
  const PolyRing *R = xqtest::make_poly_ring("QQ", {"x", "y"});
  LocalRing *L = localize(R, "x, y");
  // Both polynomials have a nonzero constant term, so they lie outside the ideal (x, y) and y - 1
  // may serve as a denominator.
  RingElement *f = xqtest::elem(R, "x + 1"), *g = xqtest::elem(R, "y - 1");
  RingElement *q = f->fraction(L, g);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->get_ring(), L);
  EXPECT_EQ(q->numerator()->get_ring(), R);
  EXPECT_EQ(xqtest::str(q->numerator()), "x+1");
  EXPECT_EQ(xqtest::str(q->denominator()), "y-1");
  // The 2 lies in ZZ and not in R, the ring that was localized, so the call fails with a message.
  EXPECT_EQ(zz(2)->fraction(L, g), nullptr);
  EXPECT_EQ(take_error_message(), "local ring required");
  EXPECT_THROW(f->fraction(L, xqtest::elem(R, "0")), exc::division_by_zero_error);
}
