// The ring-map boundary functions: making, text, hash, equality and
// evaluation of elements, matrices and mutable matrices.
#include <gtest/gtest.h>

#include <string>

#include "engine.hpp"
#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "interface/aring.hpp"
#include "interface/ringmap.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "support/collected-fixture.hpp"
#include "support/forwarding-ring.hpp"
#include "support/polys.hpp"

using xqtest::elem;
using xqtest::make_poly_ring;

namespace {

// Copies by the stored length. The argument must not be null, unlike in a helper that prints a
// placeholder.
std::string text(Xq_string s) { return std::string(s->array, static_cast<size_t>(s->len)); }

void expect_error(const std::string &msg)
{
  EXPECT_TRUE(error()) << "expected: " << msg;
  EXPECT_EQ(take_error_message(), msg);
}

// A map whose hash computes to 0, counting how often it is computed.
class ZeroHashMap : public RingMap
{
 public:
  using RingMap::RingMap;
  // Mutable because computeHashValue is const and still has to count its calls.
  mutable int computed = 0;

 protected:
  uint32_t computeHashValue() const override
  {
    computed++;
    return 0;
  }
};

// A ring that cannot write its name.
class Nameless : public xqtest::ForwardingRing<Ring>
{
 public:
  using ForwardingRing::ForwardingRing;
  // Writes part of the name before it throws, so that the caller is left with a half-filled
  // buffer.
  void text_out(buffer &o) const override
  {
    o << "Nam";
    throw exc::engine_error("no name");
  }
};

// The members are initialised in the order they are declared, so R must stay above F, whose matrix
// is built over R. gtest makes a new fixture object for each test.
class RingMapBoundary : public xqtest::CollectedTest
{
 protected:
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"});
  // x -> y, y -> x + 1
  const RingMap *F = IXq_RingMap_make1(xqtest::matrix(R, "y, x + 1"));
};

}  // namespace

TEST_F(RingMapBoundary, TargetTextAndEquality)
{
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(IXq_RingMap_target(F), R);
  std::string s = text(IXq_RingMap_to_string(F));
  // Only the start and the end of the text are checked; the ring's name in between is left open.
  EXPECT_EQ(s.substr(0, 4), "map(");
  EXPECT_NE(s.find(", {y, x+1})"), std::string::npos) << s;
  const RingMap *G = IXq_RingMap_make1(xqtest::matrix(R, "y, x + 1"));
  const RingMap *H = IXq_RingMap_make1(xqtest::matrix(R, "y, x"));
  EXPECT_TRUE(IXq_RingMap_is_equal(F, G));
  EXPECT_FALSE(IXq_RingMap_is_equal(F, H));
  // F and G are separate objects with the same entries, so they are equal and must also share a
  // hash.
  EXPECT_EQ(rawRingMapHash(F), rawRingMapHash(G));
  EXPECT_NE(rawRingMapHash(F), 0u);
}

TEST_F(RingMapBoundary, HashOfZeroIsOneAndCached)
{
  ZeroHashMap Z(R);
  EXPECT_EQ(rawRingMapHash(&Z), 1u);
  EXPECT_EQ(rawRingMapHash(&Z), 1u);
  // Two requests but one computation: the replacement value 1 was stored and reused.
  EXPECT_EQ(Z.computed, 1);
}

TEST_F(RingMapBoundary, UnprintableMaps)
{
  IXq_initialize();
  Nameless N(rawARingZZp(7));
  RingMap M(&N);
  // What was written before the error stays, and the marker follows it in place of the rest, so
  // there is no closing bracket.
  EXPECT_EQ(text(IXq_RingMap_to_string(&M)), "map(Nam[unprintable ringmap]");
}

TEST_F(RingMapBoundary, ElementsAndMatrices)
{
  const RingElement *a = IXq_RingMap_eval_ringelem(F, elem(R, "x^2 + y"));
  ASSERT_NE(a, nullptr);
  // x^2 + y goes to y^2 + (x + 1).
  EXPECT_TRUE(a->is_equal(*elem(R, "y^2 + x + 1")));

  const Matrix *M = xqtest::matrix(R, "x; y; x*y");  // 3 rows
  EXPECT_EQ(IXq_RingMap_eval_matrix(F, R->make_FreeModule(2), M), nullptr);
  expect_error("expected FreeModule of rank at least 3");
  // The target module may have more rows than the matrix, and the result then takes the rank of
  // the module.
  for (int rank : {3, 4})
    {
      const Matrix *N = IXq_RingMap_eval_matrix(F, R->make_FreeModule(rank), M);
      ASSERT_NE(N, nullptr) << rank;
      EXPECT_EQ(N->n_rows(), rank);
      EXPECT_EQ(N->n_cols(), 1);
      EXPECT_EQ(xqtest::str(R, N->elem(0, 0)), "y");
      // The entry x*y maps to y * (x + 1) = xy + y.
      EXPECT_EQ(xqtest::str(R, N->elem(2, 0)), "xy+y");
    }
  // Same coefficients and variable names as R, but another ring object, so its modules are
  // refused.
  const PolyRing *S = make_poly_ring("ZZ/101", {"x", "y"});
  EXPECT_EQ(IXq_RingMap_eval_matrix(F, S->make_FreeModule(3), M), nullptr);
  expect_error("expected a free module over the same ring as the target of the map");

  // an engine error below becomes the message
  const PolyRing *Q = make_poly_ring("QQ", {"t"});
  const PolyRing *T5 = make_poly_ring("ZZ/5", {"s"});
  const RingMap *G = IXq_RingMap_make1(xqtest::matrix(T5, "s"));
  ASSERT_NE(G, nullptr);
  // 5 is zero in ZZ/5, so 1/5 has no image there. 2/3 does: the inverse of 3 is 2, and 2 * 2 = 4 =
  // -1, hence -s.
  EXPECT_EQ(IXq_RingMap_eval_ringelem(G, elem(Q, "1/5*t")), nullptr);
  expect_error("cannot map rational to this ring");
  const RingElement *b = IXq_RingMap_eval_ringelem(G, elem(Q, "2/3*t"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(xqtest::str(b), "-s");
}

TEST_F(RingMapBoundary, MutableMatricesBecomeZeroMatricesOverTheTarget)
{
  const Ring *K = rawARingZZp(101);
  const Ring *T = rawARingZZpFlint(7);
  // A map that has only its target ring, which is enough because no entry gets mapped.
  RingMap toT(T);
  MutableMatrix *M = MutableMatrix::zero_matrix(K, 2, 3, true);
  ASSERT_NE(M, nullptr);
  ASSERT_TRUE(M->set_entry(1, 2, K->from_long(5)));  // entries are not read
  MutableMatrix *N = rawRingMapEvalMutableMatrix(&toT, M);
  ASSERT_NE(N, nullptr);
  EXPECT_EQ(N->get_ring(), T);
  EXPECT_EQ(N->n_rows(), 2u);
  EXPECT_EQ(N->n_cols(), 3u);
  EXPECT_TRUE(N->is_dense());
  EXPECT_TRUE(N->is_zero());
  ring_elem e;
  for (size_t r = 0; r < 2; r++)
    for (size_t c = 0; c < 3; c++) EXPECT_FALSE(N->get_entry(r, c, e));
  // The storage kind follows the source matrix: dense gave dense above, and sparse gives sparse
  // here.
  MutableMatrix *sparse = rawRingMapEvalMutableMatrix(&toT, MutableMatrix::zero_matrix(K, 4, 1, false));
  ASSERT_NE(sparse, nullptr);
  EXPECT_FALSE(sparse->is_dense());
  EXPECT_EQ(sparse->n_rows(), 4u);
  // a polynomial target: a zero matrix over that ring, computing through
  // the ring's own arithmetic
  MutableMatrix *P = rawRingMapEvalMutableMatrix(F, M);
  // On failure the pending message is printed, so the report shows why the result was null.
  ASSERT_NE(P, nullptr) << take_error_message();
  EXPECT_EQ(P->get_ring(), F->get_ring());
  EXPECT_EQ(P->n_rows(), 2u);
  EXPECT_TRUE(P->is_zero());
}
