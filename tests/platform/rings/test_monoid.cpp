// Monoids on the compiled monomial order: encoding, arithmetic, comparison
// with components, degrees, text, overflow reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine.hpp"
#include "exceptions.hpp"
#include "monomials/monordering.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

namespace {

const Monoid *monoid(const std::string &ordering, const std::vector<std::string> &names,
                     std::vector<int> degrees = {})
{
  IXq_initialize();
  if (degrees.empty()) degrees.assign(names.size(), 1);
  const MonomialOrdering *mo =
      MonomialOrderings::fromString(ordering, static_cast<int>(names.size()));
  return Monoid::create(mo, names, PolyRing::get_degree_ring(1), degrees, {1});
}

std::vector<int> encode(const Monoid *M, std::vector<int> e)
{
  std::vector<int> m(static_cast<size_t>(M->monomial_size()));
  M->from_expvector(e.data(), m.data());
  return m;
}

std::vector<int> decode(const Monoid *M, const std::vector<int> &m)
{
  std::vector<int> e(static_cast<size_t>(M->n_vars()));
  M->to_expvector(m.data(), e.data());
  return e;
}

std::string text(const Monoid *M, const std::vector<int> &m, bool print_one = true)
{
  buffer o;
  M->elem_text_out(o, m.data(), print_one);
  return o.to_std_string();
}

}  // namespace

TEST(Monoid, MonomialsAreSlotRows)
{
  const Monoid *M = monoid("grevlex", {"x", "y", "z"});
  EXPECT_EQ(M->monomial_size(), 3);
  EXPECT_EQ(encode(M, {1, 2, 3}), (std::vector<int>{6, 3, 1}));
  int *one = M->make_one();
  EXPECT_TRUE(M->is_one(one));
  EXPECT_EQ(decode(M, encode(M, {4, 0, 7})), (std::vector<int>{4, 0, 7}));
  std::vector<int> a = encode(M, {1, 0, 2}), b = encode(M, {0, 3, 1}), r(3);
  M->mult(a.data(), b.data(), r.data());
  EXPECT_EQ(decode(M, r), (std::vector<int>{1, 3, 3}));
  M->divide(r.data(), b.data(), r.data());
  EXPECT_EQ(r, a);
  M->lcm(a.data(), b.data(), r.data());
  EXPECT_EQ(decode(M, r), (std::vector<int>{1, 3, 2}));
  M->gcd(a.data(), b.data(), r.data());
  EXPECT_EQ(decode(M, r), (std::vector<int>{0, 0, 1}));
  M->power(a.data(), 3, r.data());
  EXPECT_EQ(decode(M, r), (std::vector<int>{3, 0, 6}));
  EXPECT_TRUE(M->divides(encode(M, {1, 0, 1}).data(), a.data()));
  EXPECT_FALSE(M->divides(b.data(), a.data()));
}

TEST(Monoid, ComparisonFollowsTheOrdering)
{
  struct Case
  {
    const char *ordering;
    std::vector<int> a, b;
    int expected;
  } cases[] = {
      {"grevlex", {0, 2, 0}, {1, 0, 1}, 1},  // same degree, less z
      {"grevlex", {2, 0, 0}, {0, 0, 3}, -1},
      {"lex", {1, 0, 0}, {0, 5, 5}, 1},
      {"revlex", {1, 0, 0}, {0, 1, 0}, -1},
      {"weights{0,0,1},lex", {5, 0, 0}, {0, 0, 1}, -1},
      {"lex2", {1, 2, 3}, {1, 2, 4}, -1},
      {"grevlex4", {3, 3, 3}, {3, 3, 3}, 0},
  };
  for (const Case &c : cases)
    {
      const Monoid *M = monoid(c.ordering, {"x", "y", "z"});
      EXPECT_EQ(M->compare(encode(M, c.a).data(), encode(M, c.b).data()), c.expected)
          << c.ordering;
    }
}

TEST(Monoid, ComponentsSitAtTheirPosition)
{
  const Monoid *M = monoid("grevlex,Position=>Up", {"x", "y"});
  std::vector<int> x = encode(M, {1, 0}), y = encode(M, {0, 1});
  EXPECT_EQ(M->slots_before_component(), 2);
  EXPECT_EQ(M->compare(x.data(), 0, y.data(), 5), 1);  // the monomial decides first
  EXPECT_EQ(M->compare(x.data(), 0, x.data(), 0), 0);
  EXPECT_NE(M->compare(x.data(), 0, x.data(), 1), 0);
  const Monoid *P = monoid("Position=>Down,grevlex", {"x", "y"});
  EXPECT_EQ(P->slots_before_component(), 0);
  std::vector<int> px = encode(P, {1, 0}), py = encode(P, {0, 1});
  EXPECT_EQ(P->compare(px.data(), 0, py.data(), 1), -P->compare(px.data(), 1, py.data(), 0));
}

TEST(Monoid, DegreesSubringsAndSlots)
{
  const Monoid *M = monoid("lex(1),grevlex", {"t", "x", "y"}, {2, 1, 3});
  EXPECT_EQ(M->n_slots(0), 0);
  EXPECT_EQ(M->n_slots(1), 1);
  EXPECT_EQ(M->n_slots(7), 3);
  EXPECT_TRUE(M->in_subring(1, encode(M, {0, 4, 1}).data()));
  EXPECT_FALSE(M->in_subring(1, encode(M, {1, 0, 0}).data()));
  std::vector<int> m = encode(M, {1, 2, 1});
  EXPECT_EQ(M->primary_degree(m.data()), 2 + 2 + 3);
  EXPECT_EQ(M->degree_weights(m.data(), {1, 0}), 1);
  EXPECT_EQ(M->simple_degree(m.data()), 4);
  int *d = M->degree_monoid()->make_one();
  M->multi_degree(m.data(), d);
  Xq_arrayint v = to_degree_vector(M->degree_monoid(), d);
  ASSERT_EQ(v->len, 1);
  EXPECT_EQ(v->array[0], 7);
  EXPECT_TRUE(M->primary_degrees_of_vars_positive());
  gc_vector<int> vp;
  M->to_varpower(m.data(), vp);
  std::vector<int> back(3);
  M->from_varpower(vp.data(), back.data());
  EXPECT_EQ(back, m);
}

TEST(Monoid, DegreeMonoidAllowsNegativeExponents)
{
  const Monoid *D = PolyRing::get_degree_ring(1)->getMonoid();
  EXPECT_TRUE(D->is_group());
  std::vector<int> t = encode(D, {3}), r(1);
  D->power(t.data(), -1, r.data());
  EXPECT_EQ(decode(D, r), std::vector<int>{-3});
  EXPECT_EQ(text(D, r), "T^(-3)");
  D->mult(r.data(), t.data(), r.data());
  EXPECT_TRUE(D->is_one(r.data()));
  EXPECT_EQ(text(D, r), "1");
  EXPECT_EQ(text(D, r, false), "");
}

TEST(Monoid, Text)
{
  const Monoid *M = monoid("grevlex", {"x", "y", "z"});
  EXPECT_EQ(text(M, encode(M, {2, 1, 0})), "x2y");
  EXPECT_EQ(text(M, encode(M, {0, 0, 1})), "z");
  const Monoid *N = monoid("grevlex", {"a1", "b"});
  EXPECT_EQ(text(N, encode(N, {2, 3})), "a1^2*b3");
  buffer o;
  M->text_out(o);
  EXPECT_EQ(o.to_std_string(),
            "[x,y,z,Degrees=>{1, 1, 1}, Heft=>{1}, MonomialOrder => {GRevLex => {1,1,1}}]");
  const Monoid *P = monoid("lex(1),grevlex,Position=>Up", {"x", "y", "z"});
  buffer p;
  P->text_out(p);
  EXPECT_EQ(p.to_std_string(), "[x,y,z,Degrees=>{1, 1, 1}, Heft=>{1}, MonomialOrder => {Lex => "
                               "1, GRevLex => {1,1}, Position => Up}]");
}

TEST(Monoid, OverflowIsReported)
{
  const Monoid *M = monoid("lex", {"x", "y"});
  std::vector<int> a = encode(M, {2000000000, 0}), r(2);
  int before = safe::ov_count();
  EXPECT_THROW(M->mult(a.data(), a.data(), r.data()), exc::overflow_error);
  EXPECT_EQ(safe::ov_count(), before + 1);
  EXPECT_EQ(safe::last_ov(), "monomial exponent overflow: int32_t + int32_t");
  EXPECT_THROW(M->power(a.data(), 2, r.data()), exc::overflow_error);
  EXPECT_EQ(safe::last_ov(), "monomial exponent overflow: int32_t * int32_t (mult)");
  // Packed fields: two exponents of 20000 each fit, their sum does not.
  const Monoid *S = monoid("lex2", {"x", "y"});
  std::vector<int> s = encode(S, {20000, 1}), sr(1);
  before = safe::ov_count();
  EXPECT_THROW(S->mult(s.data(), s.data(), sr.data()), exc::overflow_error);
  EXPECT_EQ(safe::ov_count(), before + 1);
  std::vector<int> small = encode(S, {1, 1});
  before = safe::ov_count();
  EXPECT_THROW(S->divide(small.data(), s.data(), sr.data()), exc::overflow_error);
  EXPECT_EQ(safe::ov_count(), before + 1);
  EXPECT_EQ(safe::last_ov(), "monomial exponent overflow: int32_t - int32_t");
}

TEST(Monoid, CreationErrors)
{
  IXq_initialize();
  const MonomialOrdering *mo = MonomialOrderings::GRevLex(2);
  EXPECT_EQ(Monoid::create(mo, {"x"}, PolyRing::get_degree_ring(1), {1}, {1}), nullptr);
  EXPECT_TRUE(error());
  clear_error();
  EXPECT_EQ(Monoid::create(mo, {"x", "y"}, PolyRing::get_degree_ring(1), {1}, {1}), nullptr);
  EXPECT_TRUE(error());
  clear_error();
  const Monoid *M = Monoid::create(mo, {"x", "y"}, nullptr, {}, {});
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->n_degrees(), 0);
  EXPECT_EQ(Monoid::get_trivial_monoid()->monomial_size(), 0);
}
