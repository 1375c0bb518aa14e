// Standard bases for local orders: the default computation over a field
// answering through the ecart reduction of ReducedGB_Field_Local.
#include <gtest/gtest.h>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "groebner-computations/gb-default.hpp"
#include "groebner-computations/gbweight.hpp"
#include "groebner-computations/reducedgb-field-local.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "support/collected-fixture.hpp"

using gbsupport::lead_terms;
using gbsupport::make_gb;
using gbsupport::run_gb;

namespace {

const char *kLocal = "weights{-1,-1},grevlex";

std::vector<std::string> sorted(std::vector<std::string> v)
{
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(ReducedGbLocal, StandardBasesOfLocalIdeals)
{
  const PolyRing *R = gbtest::ring("ZZ/32003", {"x", "y"}, kLocal);
  struct Case
  {
    const char *ideal;
    std::vector<std::string> leads;
  };
  const Case cases[] = {
      {"x^2+y^3, x*y", {"x2", "xy", "y4"}},
      // The Jacobian ideal of x^4 + y^5 + x^2 y^2: 10 standard monomials.
      {"4*x^3+2*x*y^2, 5*y^4+2*x^2*y", {"x3", "x2y", "xy3", "y6"}},
  };
  for (const Case &c : cases)
    {
      GBComputation *G = run_gb(xqtest::matrix(R, c.ideal), 0);
      ASSERT_NE(G, nullptr) << error_message();
      EXPECT_EQ(G->status(), StatusDone);
      EXPECT_EQ(sorted(lead_terms(G->get_gb())), sorted(c.leads)) << c.ideal;
      EXPECT_EQ(G->contains(xqtest::matrix(R, c.ideal)), -1);
    }
  // 1 + x is a unit: the ideal it generates contains everything.
  GBComputation *U = run_gb(xqtest::matrix(R, "x+x^2, y"), 0);
  EXPECT_EQ(sorted(lead_terms(U->get_gb())), (std::vector<std::string>{"x", "y"}));
}

TEST(ReducedGbLocal, MembershipIsLocal)
{
  // x - x^2 = x (1 - x) with 1 - x a unit: x^2 lies in the local ideal,
  // not in the global one.
  const Matrix *x2;
  const PolyRing *L = gbtest::ring("ZZ/32003", {"x", "y"}, kLocal);
  GBComputation *G = run_gb(xqtest::matrix(L, "x-x^2"), 0);
  x2 = xqtest::matrix(L, "x^2");
  EXPECT_EQ(G->contains(x2), -1);
  EXPECT_EQ(xqtest::str(G->matrix_remainder(x2)), "0");
  EXPECT_EQ(G->contains(xqtest::matrix(L, "y")), 0);
  const PolyRing *R = gbtest::ring("ZZ/32003", {"x", "y"});
  GBComputation *H = run_gb(xqtest::matrix(R, "x-x^2"), 0);
  EXPECT_EQ(H->contains(xqtest::matrix(R, "x^2")), 0);
  // The ZZ refusal stays.
  EXPECT_EQ(make_gb(xqtest::matrix(gbtest::ring("ZZ", {"x", "y"}, kLocal), "x")), nullptr);
  EXPECT_STREQ(error_message(),
               "Groebner bases in rings over ZZ with variables less than zero are not yet "
               "supported");
  clear_error();
}

// A basis loaded by hand, to watch the choice of reducers.
class LocalReducers : public xqtest::CollectedTest
{
 protected:
  const PolyRing *R = gbtest::ring("ZZ/32003", {"x", "y"}, kLocal);
  const FreeModule *F = R->make_FreeModule(1);
  ReducedGB_Field_Local *B = nullptr;

  void load(const std::vector<std::string> &elems)
  {
    B = dynamic_cast<ReducedGB_Field_Local *>(ReducedGB::create(R, F, F, nullptr));
    ASSERT_NE(B, nullptr);
    gc_vector<POLY> polys;
    for (const std::string &e : elems)
      {
        POLY p;
        p.f = gbtest::gvec(R, F, e);
        p.fsyz = nullptr;
        polys.push_back(p);
      }
    B->minimalize(polys, true);
  }
  std::string text(const gbvector *v) { return gbtest::text(R->get_gb_ring(), v, -1, F); }
};

TEST_F(LocalReducers, ChoiceOfReducer)
{
  const GBRing *G = R->get_gb_ring();
  exponents_t xy = G->exponents_make();
  xy[0] = 1;
  xy[1] = 1;
  int own, alpha;
  POLY g;
  // Smallest alpha first, whatever the number of terms.
  load({"x+x^3", "y+y^2+x*y"});
  ASSERT_EQ(B->n_gb_elems(), 2);
  ASSERT_TRUE(B->find_good_divisor(xy, 1, 3, own, g, alpha));
  EXPECT_EQ(own, 1);  // the degree bound 3 minus the weight of xy
  EXPECT_EQ(alpha, 1);
  EXPECT_EQ(G->gbvector_n_terms(g.f), 3);
  // Equal alpha: fewer terms, although the other element comes first.
  load({"x+x^2", "y+y^2+x*y"});
  ASSERT_TRUE(B->find_good_divisor(xy, 1, 3, own, g, alpha));
  EXPECT_EQ(alpha, 1);
  EXPECT_EQ(text(g.f), "x<1>+x2<1>");
  // No divisor.
  exponents_t y = G->exponents_make();
  y[0] = 0;
  y[1] = 1;
  load({"x+x^2"});
  EXPECT_FALSE(B->find_good_divisor(y, 1, 1, own, g, alpha));
}

TEST_F(LocalReducers, WeakNormalForms)
{
  load({"x-x^2"});
  ring_elem d;
  // x^2: the divisor's alpha 1 exceeds x^2's own 0, so x^2 is stored as a
  // reducer; x^2 - x (x - x^2) = x^3 is then reduced by it to zero.
  gbvector *f = gbtest::gvec(R, F, "x^2");
  B->remainder(f, false, d);
  EXPECT_EQ(f, nullptr);
  // y moves to the result first; then x^3 would need storing, so the rest
  // stays unreduced: a weak normal form, zero only on the local ideal.
  gbvector *g = gbtest::gvec(R, F, "y+x^3");
  B->remainder(g, false, d);
  EXPECT_EQ(text(g), "y<1>+x3<1>");
  // The change part follows the reduction.
  load({"x-x^2"});
  POLY p;
  p.f = gbtest::gvec(R, F, "x^2");
  p.fsyz = nullptr;
  B->remainder(p, false, d);
  EXPECT_EQ(p.f, nullptr);
  // minimalize ignores auto_reduced: no tail reduction in a local order.
  ReducedGB_Field_Local *A = B;
  load({"x+y^2", "y"});
  EXPECT_EQ(text(B->get_poly(1).f), "x<1>+y2<1>");
  EXPECT_NE(A, B);
}

TEST_F(LocalReducers, StoredReducerBeforeBasisElement)
{
  // y + xy is stored at the first step (its alpha 1 is below that of
  // y - y^3); at x^2 y both it and x^2 + x^3 divide with alpha 1 and two
  // terms: the stored reducer wins.
  load({"y-y^3", "x^2+x^3"});
  std::string out;
  emit_capture_begin(&out);
  Xq_gbTrace = 4;
  ring_elem d;
  gbvector *f = gbtest::gvec(R, F, "y+x*y");
  B->remainder(f, false, d);
  Xq_gbTrace = 0;
  emit_capture_end();
  size_t at = out.find("\n  nmatches ");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.substr(at, out.find("  h_alpha", at) - at),
            "\n  nmatches 3\n  chosen value: \n    size 2 alpha 1 lead y<1>")
      << out;
  EXPECT_NE(out.find("\n  ndivisors from appended elements 1"), std::string::npos);
}
