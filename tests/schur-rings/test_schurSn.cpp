// The Schur ring of the symmetric groups: its tensor product and cast.
#include <gtest/gtest.h>

#include <string>

#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "schur-rings/schurSn.hpp"

namespace {
// Checks that the symmetric group ring's tensor_mult agrees with its ordinary product, and that
// casts through the base Ring pointer recognize it. Elements are built from lists of parts by part
// and compared directly or as text.
ring_elem part(const SchurRing2 *R, std::initializer_list<int> lambda)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(lambda.size()));
  int i = 0;
  for (int v : lambda) a->array[i++] = v;
  return R->from_partition(a);
}
std::string str(const Ring *R, ring_elem f)
{
  buffer o;
  R->elem_text_out(o, f);
  return o.to_std_string();
}
}  // namespace

TEST(SchurSnRing, TensorProductIsTheProduct)
{
  SchurSnRing *S = SchurSnRing::create(initializeIntegerRing(), -1);
  ring_elem a = part(S, {2, 1}), b = part(S, {1});
  EXPECT_TRUE(S->is_equal(S->tensor_mult(a, b), S->mult(a, b)));
  EXPECT_EQ(str(S, S->tensor_mult(part(S, {1}), part(S, {1}))), "{2}+{1,1}");
  buffer o;
  S->text_out(o);
  // Searching backwards from position 0 can match only there, so this tests the prefix.
  EXPECT_EQ(o.to_std_string().rfind("SchurRing2(", 0), 0u);
}

TEST(SchurSnRing, Casts)
{
  SchurSnRing *S = SchurSnRing::create(initializeIntegerRing(), 2);
  const Ring *R = S;
  EXPECT_EQ(R->cast_to_SchurSnRing(), S);
  EXPECT_EQ(R->cast_to_SchurRing2(), S);
  const Ring *plain = SchurRing2::create(initializeIntegerRing(), 2);
  // A SchurRing2 that is not a SchurSnRing must give null, not itself.
  EXPECT_EQ(plain->cast_to_SchurSnRing(), nullptr);
  EXPECT_EQ(S->n_parts(), 2);
  // The bound of 2 set at creation applies here too: {1,1,1} is dropped.
  EXPECT_EQ(str(S, S->mult(part(S, {1, 1}), part(S, {1}))), "{2,1}");
}
