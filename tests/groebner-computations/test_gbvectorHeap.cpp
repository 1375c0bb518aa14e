// gbvectorHeap: bucket placement, lead terms with cancellation at the bucket
// heads, values, scaling, text, and sums against pairwise addition.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine.hpp"
#include "gb-fixtures.hpp"
#include "platform/text/emit.hpp"

using gbtest::elem;
using gbtest::gb;
using gbtest::text;
using gbtest::gvec;

namespace {

// The text of the heap's lead term alone.
std::string lead_text(const GBRing *G, gbvectorHeap &H)
{
  // The pointer still belongs to a bucket and its tail follows it, so the helper copies the one
  // term before turning it into text. The call is not a pure read: like terms at the bucket heads
  // are combined first, which changes bucket contents and lengths.
  const gbvector *t = H.get_lead_term();
  return t == nullptr ? "null" : text(G, G->gbvector_copy_term(t));
}

TEST(GBHeap, Capacities)
{
  for (int i = 0; i < 15; i++) EXPECT_EQ(gbvectorHeap::capacity(i), heap_size[i]) << i;
  // The values checked here and below follow 2^(2i+2): level 14 gives 2^30, 15 gives 2^32 and 28
  // gives 2^58. Level 29 breaks the pattern on purpose, so that a vector of any length finds a
  // bucket.
  EXPECT_EQ(gbvectorHeap::capacity(14), int64_t{1} << 30);
  // The levels beyond the table continue it; the last one has no bound.
  EXPECT_EQ(gbvectorHeap::capacity(15), int64_t{1} << 32);
  EXPECT_EQ(gbvectorHeap::capacity(28), int64_t{1} << 58);
  EXPECT_EQ(gbvectorHeap::capacity(29), INT64_MAX);
}

TEST(GBHeap, EmptyHeap)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x"});
  gbvectorHeap H(gb(R), nullptr);
  EXPECT_EQ(H.top(), -1);
  EXPECT_EQ(H.get_lead_term(), nullptr);
  EXPECT_EQ(H.remove_lead_term(), nullptr);
  EXPECT_EQ(H.value(), nullptr);
  EXPECT_EQ(H.current_value(), nullptr);
  // An empty vector lands in bucket 0.
  H.add(nullptr);
  // top() moved from -1 to 0 although nothing nonzero was added, so it cannot serve as an
  // emptiness test; the lead term or the value has to be asked.
  EXPECT_EQ(H.top(), 0);
  EXPECT_EQ(H.bucket(0), nullptr);
  EXPECT_EQ(H.get_lead_term(), nullptr);
  EXPECT_EQ(H.value(), nullptr);
}

class GBHeapRings : public ::testing::TestWithParam<const char *>
{
};

TEST_P(GBHeapRings, VectorThenItsNegation)
{
  const PolyRing *R = gbtest::ring(GetParam(), {"x", "y"});
  const GBRing *G = gb(R);
  gbvectorHeap H(G, nullptr);
  gbvector *g = elem(R, "x2+xy-3y+1");
  // The copy is made before g is handed to the heap, so the negation works on a separate vector.
  gbvector *h = G->gbvector_copy(g);
  G->gbvector_negate_to(h);
  H.add(g);
  H.add(h);
  // Both vectors have four terms and meet in bucket 1. Their sum is zero there, and the stored
  // length must drop to 0 with it.
  EXPECT_EQ(H.bucket(1), nullptr);
  EXPECT_EQ(H.bucket_length(1), 0);
  EXPECT_EQ(H.get_lead_term(), nullptr);
  EXPECT_EQ(H.value(), nullptr);
}

TEST_P(GBHeapRings, LeadTermsCancelAcrossBuckets)
{
  // Lex makes x the lead term of -x+y2+y+1. In a degree order y2 would lead, and the two x would
  // not meet at the bucket heads.
  const PolyRing *R = gbtest::ring(GetParam(), {"x", "y"}, "lex");
  const GBRing *G = gb(R);
  gbvectorHeap H(G, nullptr);
  H.add(elem(R, "x"));              // bucket 0
  H.add(elem(R, "-x+y2+y+1"));      // four terms: bucket 1
  EXPECT_EQ(H.bucket_length(0), 1);
  EXPECT_EQ(H.bucket_length(1), 4);
  EXPECT_EQ(H.top(), 1);
  // The two x cancel at the heads; the scan starts again and finds y2.
  EXPECT_EQ(lead_text(G, H), "y2");
  EXPECT_EQ(H.bucket(0), nullptr);
  EXPECT_EQ(H.bucket_length(1), 3);
  // Asking for the lead term left y2 in bucket 1, which is why the length above is 3. Removing it
  // takes it out, and y+1 remains.
  EXPECT_EQ(text(G, H.remove_lead_term()), "y2");
  EXPECT_EQ(text(G, H.value()), "y+1");

  gbvectorHeap H2(G, nullptr);
  H2.add(elem(R, "x2"));
  H2.add(elem(R, "y3+x2+x+1"));  // equal heads that do not cancel
  // In lex the second vector reads x2+x+y3+1. Its head is added into the x2 of bucket 0 and leaves
  // bucket 1, so the lengths become 1 and 3 and no term is counted twice.
  EXPECT_EQ(lead_text(G, H2), "2x2");
  EXPECT_EQ(H2.bucket_length(0), 1);
  EXPECT_EQ(H2.bucket_length(1), 3);
  EXPECT_EQ(text(G, H2.value()), "2x2+x+y3+1");
}

TEST_P(GBHeapRings, FullBucketMovesUp)
{
  const PolyRing *R = gbtest::ring(GetParam(), {"x", "y"});
  const GBRing *G = gb(R);
  gbvectorHeap H(G, nullptr);
  const char *terms[] = {"x", "y", "x2", "xy"};
  for (int i = 0; i < 3; i++) H.add(elem(R, terms[i]));
  EXPECT_EQ(H.bucket_length(0), 3);
  EXPECT_EQ(H.top(), 0);
  // The fourth term brings bucket 0 to length 4, which it may not hold, so the whole sum moves to
  // bucket 1 and bucket 0 is left empty.
  H.add(elem(R, terms[3]));
  EXPECT_EQ(H.bucket(0), nullptr);
  EXPECT_EQ(H.bucket_length(1), 4);
  EXPECT_EQ(H.top(), 1);
  EXPECT_EQ(text(G, H.value()), "x2+xy+x+y");
}

TEST_P(GBHeapRings, RemoveLeadTermsInOrder)
{
  const PolyRing *R = gbtest::ring(GetParam(), {"x", "y", "z"});
  const GBRing *G = gb(R);
  FreeModule *F = R->make_FreeModule(3);
  std::mt19937 gen(17);
  gbvectorHeap H(G, F);
  gbvector *sum = nullptr;
  for (int i = 0; i < 40; i++)
    {
      // The requested lengths run from 1 to 25 and then from 1 to 15, so additions enter at
      // different buckets. The fixed seed keeps a failure repeatable.
      gbvector *v = gbtest::random_vector(R, F, gen, 1 + i % 25, 4);
      gbvector *w = G->gbvector_copy(v);
      H.add(v);
      G->gbvector_add_to(F, sum, w);
    }
  gbvector *current = H.current_value();
  EXPECT_TRUE(G->gbvector_is_equal(current, sum));
  // A second equal answer shows that current_value leaves the heap intact; the removal loop below
  // depends on that.
  EXPECT_TRUE(G->gbvector_is_equal(H.current_value(), current));
  const gbvector *expected = sum;
  gbvector *t;
  int n = 0;
  const gbvector *previous = nullptr;
  while ((t = H.remove_lead_term()) != nullptr)
    {
      ASSERT_NE(expected, nullptr);
      EXPECT_EQ(t->next, nullptr);
      EXPECT_EQ(G->gbvector_compare(F, t, expected), 0);
      EXPECT_TRUE(G->get_coefficients()->is_equal(t->coeff, expected->coeff));
      // A result of 1 means strictly greater. Equal neighbours would mean that like terms in
      // different buckets had not been combined.
      if (previous != nullptr) { EXPECT_EQ(G->gbvector_compare(F, previous, t), 1); }
      previous = t;
      expected = expected->next;
      n++;
    }
  EXPECT_EQ(expected, nullptr);
  EXPECT_EQ(n, G->gbvector_n_terms(sum));
  EXPECT_EQ(H.value(), nullptr);
}

TEST_P(GBHeapRings, SumsInASchreyerModule)
{
  const PolyRing *R = gbtest::ring(GetParam(), {"x", "y"});
  const GBRing *G = gb(R);
  FreeModule *F = gbtest::schreyer_module(R, {"y2", "x", "1"});
  std::mt19937 gen(5);
  gbvectorHeap H(G, F);
  gbvector *sum = nullptr;
  for (int i = 0; i < 30; i++)
    {
      // The requested lengths jump about, 1, 8, 15, 22, 29, 36, 3 and so on, so short vectors also
      // arrive after long ones. The heap and the pairwise sum are both given F, since they must
      // order terms by the same Schreyer order.
      gbvector *v = gbtest::random_vector(R, F, gen, 1 + (7 * i) % 40, 5);
      gbvector *w = G->gbvector_copy(v);
      G->gbvector_add_to(F, sum, w);
      H.add(v);
    }
  EXPECT_TRUE(G->gbvector_is_equal(H.value(), sum));
}

// ZZ is the one coefficient ring here that is not a field.
INSTANTIATE_TEST_SUITE_P(Rings, GBHeapRings, ::testing::Values("Zmod/101", "ZZ/101", "QQ", "ZZ"));

TEST(GBHeap, MultByCoefficient)
{
  const PolyRing *R = gbtest::ring("ZZ", {"x", "y"});
  const GBRing *G = gb(R);
  const Ring *K = G->get_coefficients();
  gbvectorHeap H(G, nullptr);
  H.add(elem(R, "x+1"));
  H.add(elem(R, "y2+xy+x2+y+3"));
  H.mult_by_coeff(K->from_long(-2));
  // The constants 1 and 3 sit in different buckets, so scaling has to reach both: (1+3) times -2
  // is -8.
  EXPECT_EQ(text(G, H.current_value()), "-2x2-2xy-2y2-2x-2y-8");
  H.mult_by_coeff(K->from_long(0));
  // Scaling by zero must leave no terms with zero coefficients behind, or one of them would be
  // reported as the lead term.
  EXPECT_EQ(H.get_lead_term(), nullptr);
  EXPECT_EQ(H.value(), nullptr);
}

TEST(GBHeap, Show)
{
  const PolyRing *R = gbtest::ring("ZZ", {"x", "y"});
  const GBRing *G = gb(R);
  gbvectorHeap H(G, nullptr);
  H.add(elem(R, "x+1"));
  H.add(elem(R, "y2+xy+x2+y+3"));
  std::string out;
  emit_capture_begin(&out);
  H.show();
  emit_capture_end();
  // Buckets are printed as they are stored, one line each after the index. The constants 1 and 3
  // therefore appear separately instead of as 4.
  EXPECT_EQ(out, "0 x+1\n1 x2+xy+y2+y+3\n");
}

}  // namespace
