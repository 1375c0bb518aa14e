// The term-list arithmetic of both algorithms, on hand-made pairs.
#include <gtest/gtest.h>

#include <cstring>

#include "debug.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "res-support.hpp"
#include "resolutions/res-a0-poly.hpp"
#include "resolutions/res-a0.hpp"
#include "resolutions/res-a1-poly.hpp"
#include "resolutions/res-a1.hpp"
#include "support/polys.hpp"

namespace {

const PolyRing *ring7() { return xqtest::make_poly_ring("ZZ/7", {"a", "b"}, "grevlex"); }

// The encoded monomial a^i b^j.
int *mono(const PolyRing *R, int i, int j)
{
  const Monoid *M = R->getMonoid();
  int e[2] = {i, j};
  int *m = M->make_one();
  M->from_expvector(e, m);
  return m;
}

template <typename Poly, typename Term>
std::string text(const Poly &P, const Term *f)
{
  buffer o;
  P.elem_text_out(o, f);
  return o.to_std_string();
}

}  // namespace

TEST(ResPoly, Arithmetic)
{
  const PolyRing *R = ring7();
  const Ring *K = R->getCoefficients();
  res_poly P(R);
  res_pair p4{}, p7{};
  p4.id = 4;
  p4.compare_number = 0;
  p7.id = 7;
  p7.compare_number = 1;
  p7.kind = res_pair::GB;

  // 1<4> - 2 ab<7>: the text of each coefficient, the monomial, the pair.
  resterm *f = P.new_term(K->from_long(-2), mono(R, 1, 1), &p7);
  f->next = P.new_term(K->from_long(1), mono(R, 0, 0), &p4);
  EXPECT_EQ(text(P, f), "-2ab<7>+<4>");
  EXPECT_EQ(text(P, static_cast<resterm *>(nullptr)), "0");

  // f + (-f) vanishes.
  ring_elem minus_one = K->from_long(-1);
  resterm *g = P.mult_by_term(f, minus_one, mono(R, 0, 0));
  resterm *h = P.copy(f);
  P.add_to(h, g);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(g, nullptr);

  // Monic: lead coefficient 3 over ZZ/7 multiplies every term by 5.
  resterm *u = P.new_term(K->from_long(3), mono(R, 2, 0), &p4);
  u->next = P.new_term(K->from_long(1), mono(R, 1, 1), &p4);
  P.make_monic(u);
  // Algorithm 1 writes a plus sign before every term, the first included.
  EXPECT_EQ(text(P, u), "+a2<4>-2ab<4>");

  // Sorting adds equal positions; equal monomials order by compare number.
  resterm *v = P.new_term(K->from_long(1), mono(R, 0, 1), &p4);
  v->next = P.new_term(K->from_long(2), mono(R, 0, 1), &p7);
  v->next->next = P.new_term(K->from_long(3), mono(R, 0, 1), &p4);
  P.sort(v);
  EXPECT_EQ(text(P, v), "+2b<7>-3b<4>");
  EXPECT_EQ(P.n_terms(v), 2);

  // strip drops the terms on GB pairs.
  EXPECT_EQ(text(P, P.strip(v)), "-3b<4>");
  EXPECT_EQ(P.strip(P.strip(f)->next), nullptr);
  EXPECT_EQ(P.component_occurs_in(&p4, v), v->next);
}

TEST(Res2Poly, Arithmetic)
{
  const PolyRing *R = ring7();
  const Ring *K = R->getCoefficients();
  res2_poly P(R);
  res2_pair q{}, r{};
  q.index = 4;
  q.sort_num = 0;
  r.index = 7;
  r.sort_num = 1;
  r.state = res2_pair::PAIR_GB;
  // Each pair's own syzygy: its lead monomial 1.
  q.syz = P.new_term(K->from_long(1), mono(R, 0, 0), &q);
  r.syz = P.new_term(K->from_long(1), mono(R, 0, 0), &r);

  res2term *f = P.new_term(K->from_long(-2), mono(R, 1, 1), &r);
  f->next = P.new_term(K->from_long(1), mono(R, 0, 0), &q);
  EXPECT_EQ(text(P, f), "-2ab<7>+<4>");

  res2term *g = P.mult_by_coefficient(f, K->from_long(-1));
  res2term *h = P.copy(f);
  P.add_to(h, g);
  EXPECT_EQ(h, nullptr);

  res2term *u = P.new_term(K->from_long(3), mono(R, 2, 0), &q);
  P.make_monic(u);
  EXPECT_EQ(text(P, u), "a2<4>");

  res2term *v = P.new_term(K->from_long(1), mono(R, 0, 1), &q);
  v->next = P.new_term(K->from_long(-1), mono(R, 0, 1), &q);
  P.sort(v);
  EXPECT_EQ(v, nullptr);

  EXPECT_EQ(P.strip(P.new_term(K->from_long(1), mono(R, 0, 1), &r)), nullptr);

  // to_vector: components by index, monomials over the component's lead.
  q.index = 0;
  r.index = 1;
  const FreeModule *F = R->make_FreeModule(2);
  vec w = P.to_vector(f, F);
  EXPECT_EQ(xqtest::str(R, w, 2), "1, -2ab");
  EXPECT_EQ(P.to_vector(nullptr, F), nullptr);
}

// The debugging dumps print term lists through the same text.
TEST(ResPoly, DebugDumps)
{
  const PolyRing *R = ring7();
  const Ring *K = R->getCoefficients();
  res_poly P(R);
  res2_poly P2(R);
  res_pair p{};
  p.id = 3;
  res2_pair q{};
  q.index = 5;
  std::string out;
  emit_capture_begin(&out);
  drespoly(&P, P.new_term(K->from_long(2), mono(R, 1, 0), &p));
  drespoly2(&P2, P2.new_term(K->from_long(2), mono(R, 1, 0), &q));
  emit_capture_end();
  EXPECT_EQ(out, "+2a<3>2a<5>");
}
