// Vectors of free-module elements mapped term by term: products with a
// scalar on either side, in place and into a new vector, and division by a
// power of a variable, which drops the terms that become zero.
#include <gtest/gtest.h>

#include <string>

#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "support/polys.hpp"

using xqtest::poly;

namespace {

std::string text(const Ring *R, const vecterm *v)
{
  buffer o;
  R->vec_text_out(o, v);
  return o.to_std_string();
}

}  // namespace

TEST(VectorMaps, ScalarProducts)
{
  const Ring *R = xqtest::coefficient_ring("ZZ/101");
  vec v = R->make_vec(2, R->from_long(4));
  R->set_entry(v, 0, R->from_long(6));
  EXPECT_EQ(text(R, R->rightmult_vec(v, R->from_long(3))), "12<2>+18<0>");
  EXPECT_EQ(R->rightmult_vec(v, R->from_long(0)), nullptr);
  vec w = R->copy_vec(v);
  R->mult_vec_to(w, R->from_long(2), false);
  EXPECT_EQ(text(R, w), "8<2>+12<0>");
  R->mult_vec_to(w, R->from_long(-1), true);
  EXPECT_EQ(text(R, w), "-8<2>-12<0>");
  R->mult_vec_to(w, R->from_long(0), false);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(text(R, v), "4<2>+6<0>");  // the source is untouched
}

TEST(VectorMaps, DivisionByAVariableDropsZeroTerms)
{
  const PolyRing *P = xqtest::make_poly_ring("QQ", {"x", "y"}, "grevlex");
  vec v = P->make_vec(2, poly(P, "x^2 + y"));
  P->set_entry(v, 1, poly(P, "y^2"));
  P->set_entry(v, 0, poly(P, "2*x*y"));
  EXPECT_EQ(text(P, P->vec_divide_by_var(0, 1, v)), "x<2>+2y<0>");
  EXPECT_EQ(P->vec_divide_by_var(0, 3, v), nullptr);
}
