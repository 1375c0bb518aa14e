// Schreyer orders: induced orders, constructions, comparisons and text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "computations/Eschreyer.hpp"
#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "free-modules/schreyer-orders.hpp"
#include "interface/xq-types.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "support/collected-fixture.hpp"
#include "support/polys.hpp"

using namespace xqtest;

namespace {

class SchreyerOrderTest : public xqtest::CollectedTest
{
 protected:
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y", "z"});
  const Monoid *M = R->getMonoid();

  // The encoded monomial of a one-term polynomial.
  const int *mon(const std::string &text) { return R->lead_flat_monomial(poly(R, text)); }

  std::string text(const SchreyerOrder *S)
  {
    buffer o;
    S->text_out(o);
    return o.to_std_string();
  }

  // (tie-break, base monomial text) of every component.
  std::vector<std::pair<int, std::string>> parts(const SchreyerOrder *S)
  {
    std::vector<std::pair<int, std::string>> result;
    for (int i = 0; i < S->n_components(); i++)
      {
        buffer o;
        M->elem_text_out(o, S->base_monom(i), true);
        result.emplace_back(S->compare_num(i), o.to_std_string());
      }
    return result;
  }

  // An order with the given (tie-break, base) components.
  SchreyerOrder *order(const std::vector<std::pair<int, std::string>> &comps)
  {
    SchreyerOrder *S = SchreyerOrder::create(M);
    for (auto &c : comps) S->append(c.first, mon(c.second));
    return S;
  }

  // A free module whose components carry the given Schreyer data.
  FreeModule *schreyer_module(const std::vector<std::pair<int, std::string>> &comps)
  {
    FreeModule *F = R->make_Schreyer_FreeModule();
    const int *zero = F->degree_monoid()->make_one();
    for (auto &c : comps) F->append_schreyer(zero, mon(c.second), c.first);
    return F;
  }

  // Columns given as lists of (row, entry) on the target F.
  Matrix *columns(const FreeModule *F,
                  const std::vector<std::vector<std::pair<int, std::string>>> &cols)
  {
    MatrixConstructor mat(F, static_cast<int>(cols.size()));
    for (size_t c = 0; c < cols.size(); c++)
      for (auto &e : cols[c]) mat.set_entry(e.first, static_cast<int>(c), poly(R, e.second));
    return mat.to_matrix();
  }
};

typedef std::vector<std::pair<int, std::string>> Parts;

}  // namespace

TEST_F(SchreyerOrderTest, InducedWithoutTargetOrder)
{
  long interned = host::interned_count();
  SchreyerOrder *S = SchreyerOrder::create(matrix(R, "x^2 + y, 0, z; y, 0, x*y"));
  EXPECT_EQ(host::interned_count(), interned + 1);
  // lead terms: the first vector term (largest component), then its lead monomial
  EXPECT_EQ(parts(S), (Parts{{0, "y"}, {1, "1"}, {2, "xy"}}));
}

TEST_F(SchreyerOrderTest, TieBreaksFollowTheLeadComponents)
{
  FreeModule *F = schreyer_module({{5, "1"}, {2, "y"}});
  SchreyerOrder *S = SchreyerOrder::create(columns(F, {{{0, "x"}}, {{1, "x"}}}));
  EXPECT_EQ(parts(S), (Parts{{1, "x"}, {0, "xy"}}));
  // the same lead component keeps the column order
  S = SchreyerOrder::create(columns(F, {{{1, "z"}}, {{1, "x"}}, {{0, "1"}}}));
  EXPECT_EQ(parts(S), (Parts{{0, "yz"}, {1, "xy"}, {2, "1"}}));
}

TEST_F(SchreyerOrderTest, EmptyMatricesAndOtherRings)
{
  long interned = host::interned_count();
  SchreyerOrder *S = SchreyerOrder::create(zero_matrix(R, 2, 0));
  EXPECT_EQ(S->n_components(), 0);
  EXPECT_EQ(host::interned_count(), interned);
  const Ring *K = coefficient_ring("ZZ/101");
  try
    {
      SchreyerOrder::create(zero_matrix(K, 1, 1));
      FAIL() << "no exception";
    }
  catch (const exc::engine_error &e)
    {
      EXPECT_STREQ(e.what(), "expected polynomial ring");
    }
}

TEST_F(SchreyerOrderTest, FromAGroebnerMatrix)
{
  // columns in Groebner form: lead terms x*e_2 and y*z*e_1 (components from 1)
  FreeModule *F = schreyer_module({{3, "1"}, {1, "z"}});
  GBMatrix g(F);
  auto term = [&](int comp, const std::string &m) {
    size_t words = static_cast<size_t>(M->monomial_size());
    gbvector *v = static_cast<gbvector *>(getmem(sizeof(gbvector) + 4 * words));
    v->next = nullptr;
    v->comp = comp;
    v->coeff = R->getCoefficients()->from_long(1);
    M->copy(mon(m), v->monom);
    return v;
  };
  g.append(term(2, "xz"));  // x*e_2, base z already included
  g.append(nullptr);
  g.append(term(1, "y"));
  SchreyerOrder *S = SchreyerOrder::create(&g);
  // keys 0 + 3*1, 1, 2 + 3*3: tie-breaks 1, 0, 2
  EXPECT_EQ(parts(S), (Parts{{1, "xz"}, {0, "1"}, {2, "y"}}));

  FreeModule *G = FreeModule::make_schreyer(&g);
  ASSERT_EQ(G->rank(), 3);
  std::vector<int> e(1);
  std::vector<int> degs;
  for (int i = 0; i < 3; i++)
    {
      G->degree_monoid()->to_expvector(G->degree(i), e.data());
      degs.push_back(e[0]);
    }
  // the degree of x*e_2 is deg x (base z divided out), of y*e_1 deg y
  EXPECT_EQ(degs, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(G->get_schreyer_order()->n_components(), 3);
}

TEST_F(SchreyerOrderTest, Constructions)
{
  SchreyerOrder *S = order({{0, "x"}, {1, "y"}});
  SchreyerOrder *T = order({{4, "1"}, {2, "z"}});
  EXPECT_EQ(parts(S->copy()), parts(S));
  EXPECT_EQ(parts(S->direct_sum(T)), (Parts{{0, "x"}, {1, "y"}, {4, "1"}, {2, "z"}}));
  EXPECT_EQ(parts(S->tensor(T)), (Parts{{0, "x"}, {1, "xz"}, {2, "y"}, {3, "yz"}}));
  EXPECT_EQ(parts(S->symm(2)), (Parts{{0, "x2"}, {1, "xy"}, {2, "y2"}}));
  EXPECT_EQ(parts(S->symm(0)), (Parts{{0, "1"}}));
  EXPECT_EQ(S->symm(-2)->n_components(), 0);
  EXPECT_EQ(S->symm(3)->n_components(), 4);
  SchreyerOrder *U = order({{0, "x"}, {1, "y"}, {2, "z"}});
  EXPECT_EQ(parts(U->exterior(2)), (Parts{{0, "xy"}, {1, "xz"}, {2, "yz"}}));
  EXPECT_EQ(parts(U->exterior(0)), (Parts{{0, "1"}}));
  EXPECT_EQ(U->exterior(4)->n_components(), 0);
  EXPECT_EQ(parts(U->sub_space(2)), (Parts{{0, "x"}, {1, "y"}}));
  Xq_arrayint a = Xq_makearrayint(2);
  a->array[0] = 2;
  a->array[1] = 2;
  EXPECT_EQ(parts(U->sub_space(a)), (Parts{{2, "z"}, {2, "z"}}));
  S->append_order(T);
  EXPECT_EQ(S->n_components(), 4);
  S->remove();
  EXPECT_EQ(S->n_components(), 0);
}

TEST_F(SchreyerOrderTest, SubSpaceBounds)
{
  SchreyerOrder *S = order({{0, "x"}, {1, "y"}});
  for (int n : {-1, 3})
    {
      EXPECT_EQ(S->sub_space(n), nullptr);
      EXPECT_EQ(take_error_message(), "sub schreyer order: index out of bounds");
    }
  Xq_arrayint a = Xq_makearrayint(1);
  for (int bad : {-1, 2})
    {
      a->array[0] = bad;
      EXPECT_EQ(S->sub_space(a), nullptr);
      EXPECT_EQ(take_error_message(), "schreyer order subspace: index out of bounds");
    }
}

TEST_F(SchreyerOrderTest, Comparisons)
{
  SchreyerOrder *S = order({{0, "x"}, {1, "y"}, {2, "x"}});
  // x*e_1 = xy against y*e_0 = xy: tie-breaks 1 > 0
  EXPECT_EQ(S->schreyer_compare(mon("x"), 1, mon("y"), 0), 1);
  EXPECT_EQ(S->schreyer_compare(mon("y"), 0, mon("x"), 1), -1);
  EXPECT_EQ(S->schreyer_compare(mon("z"), 1, mon("z"), 1), 0);
  EXPECT_EQ(S->schreyer_compare(mon("y"), 0, mon("y"), 2), -1);
  // x^2*e_0 = x^3 against y*e_1 = y^2: the ring order decides
  EXPECT_EQ(S->schreyer_compare(mon("x^2"), 0, mon("y"), 1),
            M->compare(mon("x^3"), mon("y^2")));
  EXPECT_EQ(S->schreyer_compare_encoded(mon("xy"), 1, mon("xy"), 0), 1);
  EXPECT_EQ(S->schreyer_compare_encoded(mon("xy"), 2, mon("xy"), 2), 0);
  EXPECT_EQ(S->schreyer_compare_encoded(mon("x"), 0, mon("y"), 2), M->compare(mon("x"), mon("y")));
}

// A component the order does not have is reported, not read past the end.
TEST_F(SchreyerOrderTest, ComparisonsCheckComponents)
{
  SchreyerOrder *S = order({{0, "x"}});
  int before = internal_error_count();
  EXPECT_EQ(S->schreyer_compare(mon("y"), 0, mon("y"), 3), -1);
  EXPECT_EQ(S->schreyer_compare_encoded(mon("y"), 4, mon("y"), 0), 1);
  EXPECT_EQ(internal_error_count(), before + 2);
}

TEST_F(SchreyerOrderTest, Equality)
{
  SchreyerOrder *S = order({{0, "x"}, {1, "y"}});
  EXPECT_TRUE(S->is_equal(order({{0, "x"}, {1, "y"}})));
  EXPECT_FALSE(S->is_equal(order({{0, "x"}, {2, "y"}})));
  EXPECT_FALSE(S->is_equal(order({{0, "x"}, {1, "z"}})));
  EXPECT_FALSE(S->is_equal(nullptr));
  // component counts must agree, in both directions
  EXPECT_FALSE(S->is_equal(order({{0, "x"}})));
  EXPECT_FALSE(S->is_equal(order({{0, "x"}, {1, "y"}, {2, "z"}})));
  EXPECT_TRUE(order({})->is_equal(order({})));
}

TEST_F(SchreyerOrderTest, Text)
{
  EXPECT_EQ(text(order({{0, "1"}, {1, "x"}})), "1.0 x.1");
  EXPECT_EQ(text(order({{3, "x^2*z"}})), "x2z.3");
  EXPECT_EQ(text(order({})), "");
}

// Products of base monomials whose exponents leave the 32-bit range are
// reported; the order is still built.
TEST_F(SchreyerOrderTest, ExponentOverflowIsReported)
{
  SchreyerOrder *S = order({{0, "x^2000000000"}, {1, "y"}});
  int before = safe::ov_count();
  EXPECT_THROW(S->tensor(S), exc::overflow_error);
  EXPECT_GT(safe::ov_count(), before);
  EXPECT_NE(safe::last_ov().find("overflow"), std::string::npos);
  before = safe::ov_count();
  EXPECT_THROW(S->symm(2), exc::overflow_error);
  EXPECT_GT(safe::ov_count(), before);
}

// A target whose order has fewer entries than components (a plain append on
// a Schreyer module): those components count as base 1, tie-break 0.
TEST_F(SchreyerOrderTest, TargetComponentsWithoutSchreyerData)
{
  FreeModule *F = schreyer_module({{3, "z"}});
  F->append(F->degree(0));
  ASSERT_EQ(F->rank(), 2);
  ASSERT_EQ(F->get_schreyer_order()->n_components(), 1);
  SchreyerOrder *S = SchreyerOrder::create(columns(F, {{{0, "x"}}, {{1, "y"}}}));
  // keys 0 + 2*3 and 1 + 2*0
  EXPECT_EQ(parts(S), (Parts{{1, "xz"}, {0, "y"}}));
}
