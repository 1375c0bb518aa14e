// Reduced Groebner bases built directly from lists of elements.
#include <gtest/gtest.h>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "groebner-computations/reducedgb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/text/error.hpp"

namespace {

struct Basis
{
  const PolyRing *R;
  const FreeModule *F;
  const FreeModule *Fsyz;
  ReducedGB *G;
  Basis(const char *K, std::vector<std::string> vars)
      : R(gbtest::ring(K, vars)), F(R->make_FreeModule(1)), Fsyz(R->make_FreeModule(2)),
        G(ReducedGB::create(R, F, Fsyz))
  {
  }
  // (f, fsyz) with fsyz the unit vector of component k (1 or 2), or null.
  POLY poly(const std::string &f, int k = 0)
  {
    POLY p;
    p.f = gbtest::gvec(R, F, f);
    p.fsyz = k > 0 ? gbtest::gb(R)->gbvector_term(Fsyz, R->getCoefficients()->from_long(1), k)
                   : nullptr;
    return p;
  }
};

}  // namespace

TEST(ReducedGB, EmptyBasis)
{
  Basis B("QQ", {"x", "y"});
  B.G->minimalize(gc_vector<POLY>(), true);
  EXPECT_EQ(B.G->status(), StatusDone);
  const Matrix *gb = B.G->get_gb();
  EXPECT_EQ(gb->n_cols(), 0);
  EXPECT_EQ(gb->n_rows(), 1);
  EXPECT_EQ(B.G->get_mingens(), nullptr);
  EXPECT_EQ(B.G->get_syzygies(), nullptr);
}

TEST(ReducedGB, FieldKeepsTheEarlierOfEqualLeadTermsAndTailReduces)
{
  Basis B("Zmod/101", {"x", "y"});
  gc_vector<POLY> polys = {B.poly("x^2+y", 1), B.poly("x^2+2*y", 2), B.poly("y")};
  B.G->minimalize(polys, true);
  // sorted by lead term; x^2+y tail reduced by y, the second x^2 dropped
  EXPECT_EQ(gbsupport::columns(B.G->get_gb()), (std::vector<std::string>{"y", "x2"}));
  const Matrix *c = B.G->get_change();
  EXPECT_EQ(xqtest::str(B.R, c->elem(0, 1)), "1");
  EXPECT_EQ(xqtest::str(B.R, c->elem(1, 1)), "0");
  buffer o;
  B.G->text_out(o);
  EXPECT_EQ(o.to_std_string(), "0\ty<1>\n1\tx2<1>\n");
}

TEST(ReducedGB, IntegersOrderBySignedCoefficientAndNormaliseSigns)
{
  Basis B("ZZ", {"x", "y"});
  gc_vector<POLY> polys = {B.poly("3*x"), B.poly("-5*x", 1), B.poly("-2*y", 2)};
  B.G->minimalize(polys, false);
  // -5x comes before 3x; 3x is not divisible (coefficients included), so
  // both are kept; the negative lead coefficients are made positive.
  EXPECT_EQ(gbsupport::columns(B.G->get_gb()), (std::vector<std::string>{"2y", "5x", "3x"}));
  const Matrix *c = B.G->get_change();
  EXPECT_EQ(xqtest::str(B.R, c->elem(1, 0)), "-1");
  EXPECT_EQ(xqtest::str(B.R, c->elem(0, 1)), "-1");
}

TEST(ReducedGB, LiftOfABasisElement)
{
  Basis B("QQ", {"x", "y"});
  gc_vector<POLY> polys = {B.poly("x^2-y", 1), B.poly("y^3", 2)};
  B.G->minimalize(polys, true);
  const Matrix *rem = nullptr;
  const Matrix *quot = nullptr;
  EXPECT_TRUE(B.G->matrix_lift(xqtest::matrix(B.R, "x^2-y"), &rem, &quot));
  EXPECT_TRUE(rem->is_zero());
  // the element's change part
  EXPECT_EQ(xqtest::str(B.R, quot->elem(0, 0)), "1");
  EXPECT_FALSE(B.G->matrix_lift(xqtest::matrix(B.R, "x"), &rem, &quot));
  EXPECT_EQ(xqtest::str(B.R, rem->elem(0, 0)), "x");
  EXPECT_EQ(B.G->contains(xqtest::matrix(B.R, "x^3-x*y, y^4")), -1);
  EXPECT_EQ(B.G->contains(xqtest::matrix(B.R, "x^2, x")), 0);
  const PolyRing *S = gbtest::ring("QQ", {"x", "y"});
  EXPECT_FALSE(B.G->matrix_lift(xqtest::matrix(S, "x"), &rem, &quot));
  EXPECT_EQ(rem, nullptr);
  EXPECT_EQ(quot, nullptr);
  EXPECT_STREQ(error_message(), "expected matrix over the same ring");
}

TEST(ReducedGB, InitialTerms)
{
  Basis B("QQ", {"x", "y"});
  gc_vector<POLY> polys = {B.poly("x^2-y"), B.poly("y^3+x*y")};
  B.G->minimalize(polys, true);
  EXPECT_EQ(gbsupport::columns(B.G->get_initial(-1)), (std::vector<std::string>{"x2", "y3"}));
  // With the first part of the order (grevlex: all of it) only the lead term
  // agrees with itself.
  EXPECT_EQ(gbsupport::columns(B.G->get_initial(1)), (std::vector<std::string>{"x2", "y3"}));
}
