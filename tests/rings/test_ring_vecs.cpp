// Vectors of ring elements: the list invariants and the operations of the
// ring base class, over a coefficient ring and over a polynomial ring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "free-modules/freemod.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "rings/ringelem.hpp"
#include "support/polys.hpp"

using xqtest::make_poly_ring;
using xqtest::poly;

namespace {

// A vector from (component, value) pairs in the given order, unsorted.
vec raw(const Ring *R, const std::vector<std::pair<int, long>> &terms)
{
  // Terms are linked in the order given, with zero values kept. A caller must list components in
  // decreasing order with nonzero values, unless it sorts the result next.
  vec result = nullptr;
  // tail points at the link to fill next, so the first term needs no special case. The last link
  // keeps the value new_vec gave it.
  vec *tail = &result;
  for (auto &t : terms)
    {
      vec u = R->new_vec();
      u->comp = t.first;
      u->coeff = R->from_long(t.second);
      *tail = u;
      tail = &u->next;
    }
  return result;
}

std::string text(const Ring *R, const vecterm *v)
{
  buffer o;
  R->vec_text_out(o, v);
  return o.to_std_string();
}

// Components must strictly decrease, so a repeated component fails as well. Empty and one-term
// lists pass.
bool sorted(const vecterm *v)
{
  for (; v != nullptr && v->next != nullptr; v = v->next)
    if (v->comp <= v->next->comp) return false;
  return true;
}

const Ring *ZZp() { return xqtest::coefficient_ring("ZZ/101"); }

}  // namespace

TEST(RingVectors, ConstructionAndEntries)
{
  const Ring *R = ZZp();
  // Zero entries have no term, so the zero vector is the null pointer.
  EXPECT_EQ(R->make_vec(3, R->from_long(0)), nullptr);
  vec e = R->e_sub_i(2);
  // Coefficients are written with print_one false: the 1 leaves no digit.
  EXPECT_EQ(text(R, e), "<2>");
  EXPECT_EQ(text(R, nullptr), "0");
  vec v = nullptr;
  R->set_entry(v, 1, R->from_long(5));
  // Component 4 is set after 1 but must be linked in front of it, and setting 0 to zero adds no
  // term.
  R->set_entry(v, 4, R->from_long(2));
  R->set_entry(v, 0, R->from_long(0));
  EXPECT_EQ(text(R, v), "2<4>+5<1>");
  EXPECT_EQ(R->n_nonzero_terms(v), 2);
  ring_elem a = R->from_long(9);
  // For an absent component get_entry returns false and leaves its output alone, so a still holds
  // 9.
  EXPECT_FALSE(R->get_entry(v, 3, a));
  EXPECT_TRUE(R->is_equal(a, R->from_long(9)));
  EXPECT_TRUE(R->is_equal(R->get_entry(v, 4), R->from_long(2)));
  // Storing zero over an existing entry unlinks its term.
  R->set_entry(v, 4, R->from_long(0));
  EXPECT_EQ(text(R, v), "5<1>");
  vec c = R->copy_vec(v);
  EXPECT_NE(c, v);
  EXPECT_TRUE(R->is_equal(c, v));
}

TEST(RingVectors, SortMergesAndCancels)
{
  const Ring *R = ZZp();
  // The two terms at component 0 add up to 1-1 = 0, so sorting must drop them as well as reorder
  // the rest.
  vec v = raw(R, {{0, 1}, {2, 1}, {0, -1}, {1, 5}});
  R->vec_sort(v);
  EXPECT_EQ(text(R, v), "<2>+5<1>");
  vec w = R->negate_vec(v);
  vec vv = R->copy_vec(v);
  // add_vec_to takes over the terms of w and sets it to null. The copy vv protects v, which is
  // used again below.
  R->add_vec_to(vv, w);
  EXPECT_EQ(vv, nullptr);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(R->add_vec(v, R->negate_vec(v)), nullptr);
  EXPECT_EQ(text(R, R->subtract_vec(v, raw(R, {{1, 5}}))), "<2>");
}

// Terms are compared from the front, so the larger lead component wins; a vector that is a proper
// prefix of another is the smaller one.
TEST(RingVectors, Comparison)
{
  const Ring *R = ZZp();
  vec v = raw(R, {{3, 1}, {1, 2}});
  vec longer = raw(R, {{3, 1}, {1, 2}, {0, 4}});
  EXPECT_EQ(R->compare_vecs(v, longer), -1);
  EXPECT_EQ(R->compare_vecs(longer, v), 1);
  EXPECT_EQ(R->compare_vecs(v, R->copy_vec(v)), 0);
  EXPECT_GT(R->compare_vecs(raw(R, {{4, 1}}), v), 0);
}

TEST(RingVectors, SubVectorTensorAndShifts)
{
  const Ring *R = ZZp();
  vec v = raw(R, {{2, 7}, {1, 8}, {0, 9}});
  Xq_arrayint rows = Xq_makearrayint(2);
  rows->array[0] = 2;
  rows->array[1] = 0;
  // Entry i of rows names the old component that moves to i: old 2 goes to 0, old 0 goes to 1, and
  // old 1 is left out. The result must be sorted again, as the order is reversed here.
  EXPECT_EQ(text(R, R->sub_vector(v, rows)), "9<1>+7<0>");
  EXPECT_EQ(text(R, R->component_shift(3, v)), "7<5>+8<4>+9<3>");
  // Component c moves to 2c+1, so 2, 1, 0 become 5, 3, 1.
  EXPECT_EQ(text(R, R->tensor_shift(2, 1, v)), "7<5>+8<3>+9<1>");
  const FreeModule *F = R->make_FreeModule(2);
  const FreeModule *G = R->make_FreeModule(3);
  vec a = raw(R, {{1, 2}, {0, 3}});
  vec w = raw(R, {{2, 5}, {0, 1}});
  // Component i of a and j of w land at 3i+j, where 3 is the rank of G. The lead term is 2*5 = 10
  // at 3*1+2 = 5.
  vec t = R->tensor(F, a, G, w);
  EXPECT_TRUE(sorted(t));
  EXPECT_EQ(text(R, t), "10<5>+2<3>+15<2>+3<0>");
  EXPECT_TRUE(R->is_equal(R->dot_product(a, raw(R, {{1, 10}, {0, 1}})), R->from_long(23)));
}

TEST(RingVectors, ScalingAndDivision)
{
  const Ring *R = ZZp();
  vec v = raw(R, {{2, 4}, {0, 6}});
  EXPECT_EQ(R->mult_vec(R->from_long(0), v), nullptr);
  EXPECT_EQ(text(R, R->mult_vec(3, v)), "12<2>+18<0>");
  vec d = R->copy_vec(v);
  // Just the entry at component 2 is divided, 4/2 = 2; the 6 stays.
  R->divide_row(d, 2, R->from_long(2));
  EXPECT_EQ(text(R, d), "2<2>+6<0>");
  R->mult_row(d, R->from_long(0), 2, false);
  EXPECT_EQ(text(R, d), "6<0>");
  vec z = R->copy_vec(v);
  // Dividing by zero yields the zero vector here, without an exception.
  R->divide_vec_to(z, R->from_long(0));
  EXPECT_EQ(z, nullptr);
  vec n = R->copy_vec(v);
  R->negate_vec_to(n);
  // Residues are printed with the sign of least size, so 97 modulo 101 shows as -4.
  EXPECT_EQ(text(R, n), "-4<2>-6<0>");
}

TEST(RingVectors, PolynomialEntries)
{
  const PolyRing *P = make_poly_ring("QQ", {"x", "y"}, "grevlex");
  vec v = P->make_vec(1, poly(P, "x^2 + y"));
  P->set_entry(v, 0, poly(P, "2*x*y"));
  EXPECT_EQ(text(P, v), "x2+y<1>+2xy<0>");
  const FreeModule *F = P->make_FreeModule(2);
  int *deg = F->degree_monoid()->make_one();
  EXPECT_FALSE(P->vec_multi_degree(F, v, deg));
  EXPECT_TRUE(P->vec_is_homogeneous(F, P->make_vec(0, poly(P, "x*y + y^2"))));
  int lo = -1, hi = -1;
  // The exponents of x over both entries are 2, 0 and 1, giving the range 0 to 2.
  P->vec_degree_of_var(0, v, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 2);
  clear_error();
  P->vec_degree_of_var(0, nullptr, lo, hi);
  EXPECT_STREQ(error_message(), "attempting to find degree of zero vector");
  clear_error();
  // Variable 1, y, fills up the degree under weights 1, 1: y becomes y^2 to match x^2.
  vec h = P->vec_homogenize(F, P->make_vec(0, poly(P, "x^2 + y")), 1, {1, 1});
  EXPECT_EQ(text(P, h), "x2+y2<0>");
  vec m = P->make_vec(0, poly(P, "x^2*y + x^3"));
  // x^2*y+x^3 = x^2(x+y), so the common factor x^2 goes.
  EXPECT_EQ(text(P, P->vec_remove_monomial_factors(m, false)), "x+y<0>");
  EXPECT_EQ(text(P, P->vec_divide_by_content(P->make_vec(1, poly(P, "4*x + 6")))), "2x+3<1>");
  EXPECT_TRUE(P->vec_is_scalar_multiple(P->make_vec(0, poly(P, "x + 2")),
                                        P->make_vec(0, poly(P, "3*x + 6"))));
  EXPECT_FALSE(P->vec_is_scalar_multiple(P->make_vec(0, poly(P, "x + 2")),
                                         P->make_vec(0, poly(P, "3*x + 5"))));
  // The image under the map x -> y, y -> 0.
  const RingMap *phi = RingMap::make(xqtest::matrix(P, "y, 0"));
  // 2xy maps to 0, so component 0 disappears from the result.
  EXPECT_EQ(text(P, P->vec_eval(phi, F, v)), "y2<1>");
  // Products with a matrix: v times the columns of m.
  const Matrix *mat = xqtest::matrix(P, "1, x; y, 0");
  // The result is 2*(1, y) + 1*(x, 0) = (x+2, 2y): the entries of v weight the columns.
  vec col = P->mult_vec_matrix(mat, raw(P, {{1, 1}, {0, 2}}), false);
  EXPECT_EQ(text(P, col), "2y<1>+x+2<0>");
}

TEST(RingVectors, BeginAndEnd)
{
  const Ring *R = ZZp();
  vec v = raw(R, {{2, 1}, {1, 2}});
  int n = 0;
  for (vecterm *t = begin(v); t != end(v); t = t->next) n++;
  EXPECT_EQ(n, 2);
  const PolyRing *P = make_poly_ring("QQ", {"x"}, "grevlex");
  Nterm *f = poly(P, "x^2 + x + 1").get_poly();
  n = 0;
  for (Nterm *t = begin(f); t != end(f); t = t->next) n++;
  EXPECT_EQ(n, 3);
}
