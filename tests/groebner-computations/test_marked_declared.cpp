// Bases with marked lead terms, declared bases and proxy computations.
#include <gtest/gtest.h>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "groebner-computations/comp-gb-declared.hpp"
#include "groebner-computations/comp-gb-proxy.hpp"
#include "groebner-computations/gb-homog2.hpp"
#include "groebner-computations/reducedgb-marked.hpp"
#include "platform/host/host.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "support/collected-fixture.hpp"

using gbsupport::columns;
using gbsupport::cyclic;
using gbsupport::make_gb;
using gbsupport::run_gb;

namespace {

// Fixture for bases over QQ in two variables, with elements in a free module of rank 1. F is
// initialised from R, so R has to stay declared before it.
class Marked : public xqtest::CollectedTest
{
 protected:
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  const FreeModule *F = R->make_FreeModule(1);

  // leads[i] marks the term of polys[i] that is to act as its lead term. The two lists may differ
  // in length, which the tests use to reach the error paths.
  MarkedGB *make(const std::vector<std::string> &polys, const std::vector<std::string> &leads)
  {
    // Clearing here means that an error seen after make comes from building this basis and not
    // from an earlier step.
    clear_error();
    MarkedGB *G = MarkedGB::create(R, F, F);
    gc_vector<POLY> ps;
    gc_vector<gbvector *> ls;
    for (const std::string &p : polys) ps.push_back(POLY{gbtest::gvec(R, F, p), nullptr});
    for (const std::string &l : leads) ls.push_back(gbtest::gvec(R, F, l));
    // The change parts are null, so no change of basis is tracked. The last argument asks for
    // auto-reduction, which can itself run into an interrupt when the marking is incoherent.
    G->add_marked_elems(ls, ps, true);
    return G;
  }
};

}  // namespace

// ---- MarkedGB ----------------------------------------------------------------------------------

TEST_F(Marked, InitialTermsAreTheMarkedOnes)
{
  // y^3 leads x^2 + y^3 in grevlex; x^2 is marked.
  MarkedGB *G = make({"x^2+y^3", "x*y-1"}, {"x^2", "x*y"});
  EXPECT_FALSE(error());
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(xqtest::str(G->get_initial(0)), "x2, xy");
  EXPECT_EQ(xqtest::str(G->get_initial(-1)), "x2, xy");
  // A positive argument asks for initial forms by part of the monomial order. Marked terms need
  // not follow that order, so the request is refused with null and an error.
  EXPECT_EQ(G->get_initial(1), nullptr);
  EXPECT_STREQ(error_message(), "Cannot determine given initial monomials");
  clear_error();
  // Auto-reduction kept each marked term and reduced the rest: x^2 + y^3
  // has no term divisible by xy, x y - 1 none by x^2.
  EXPECT_EQ(xqtest::str(G->get_gb()), "y3+x2, xy-1");
  // Remainders cancel against marked terms; x^3 -> -x y^3 -> -y^2.
  EXPECT_EQ(xqtest::str(G->matrix_remainder(xqtest::matrix(R, "x^3, y"))), "-y2, y");
  // The answer is the index of the first column outside the module, or -1 when there is none.
  // Column 0 is a basis element and reduces to zero; column 1 is y, which no marked term divides.
  EXPECT_EQ(G->contains(xqtest::matrix(R, "x^2+y^3, y")), 1);
}

TEST_F(Marked, LeadTermsThatAreNotInThePolynomial)
{
  MarkedGB *G = make({"x^2+y", "x"}, {"x*y"});
  EXPECT_STREQ(error_message(), "lead term does not appear in the polynomial!");
  clear_error();
  // Two polynomials but one lead term give one element: the polynomial without a mark is not
  // added. The bad mark is reported, yet its polynomial stays, led by x2, its ordinary lead term
  // in grevlex.
  ASSERT_EQ(G->n_gb_elems(), 1);
  EXPECT_EQ(xqtest::str(G->get_initial(0)), "x2");

  // More lead terms than polynomials: refused, nothing added.
  MarkedGB *H = make({"x"}, {"x", "y"});
  EXPECT_STREQ(error_message(), "expected at least as many polynomials as marked lead terms");
  clear_error();
  // The lengths are compared before anything is stored, so a refused call leaves the basis empty.
  // Two empty lists, by contrast, are valid input.
  EXPECT_EQ(H->n_gb_elems(), 0);
  MarkedGB *E = make({}, {});
  EXPECT_FALSE(error());
  EXPECT_EQ(E->get_gb()->n_cols(), 0);
}

TEST_F(Marked, IncoherentMarkingStopsAtTheInterrupt)
{
  // x marked in x + x^2: x^2 -> -x^3 -> x^4 -> ... without end, already
  // in the auto-reduction of the element itself.
  const char *message =
      "reduction by marked lead terms interrupted: the marking may not be coherent";
  // The interrupt is the only way out of this endless reduction. It has to be cleared right after
  // the call, or it would also stop later computations.
  host::raise_interrupt_after(200);
  MarkedGB *G = make({"x+x^2"}, {"x"});
  host::clear_interrupt();
  EXPECT_STREQ(error_message(), message);
  clear_error();
  // The interrupted element is kept with its marked term, so the basis can still be used for the
  // second half of the test.
  ASSERT_EQ(G->n_gb_elems(), 1);
  EXPECT_EQ(xqtest::str(G->get_initial(0)), "x");

  host::raise_interrupt_after(200);
  ring_elem d;
  gbvector *f = gbtest::gvec(R, F, "x^2");
  G->remainder(f, false, d);
  host::clear_interrupt();
  EXPECT_STREQ(error_message(), message);
  clear_error();
  // An interrupted remainder leaves the partly reduced vector in f. It is nonzero because each
  // step replaces one power of x by a higher one.
  EXPECT_NE(f, nullptr);
}

TEST_F(Marked, SkippedTermAndChangeParts)
{
  MarkedGB *G = make({"x^2+y^3"}, {"x^2"});
  POLY p{gbtest::gvec(R, F, "x^3+x^2"), gbtest::gvec(R, F, "1")};
  ring_elem d;
  // Subtracting x (x^2+y^3) and then x^2+y^3 removes both terms of x^3+x^2 and leaves -xy3-y3. The
  // element has a null change part, so p.fsyz keeps its value 1.
  G->marked_remainder(p, false, d, nullptr);
  EXPECT_EQ(gbtest::text(R->get_gb_ring(), p.f, -1, F), "-xy3<1>-y3<1>");
  EXPECT_EQ(gbtest::text(R->get_gb_ring(), p.fsyz, -1, F), "1<1>");
  // The element itself, its marked term skipped: the rest is reduced.
  POLY q{R->get_gb_ring()->gbvector_copy(G->get_poly(0).f), nullptr};
  // q starts from a copy because the reduction rewrites its vector in place and must not touch the
  // stored element. Subtracting the element once cancels x^2 and y^3 together, so the zero result
  // is a null pointer.
  G->marked_remainder(q, false, d, nullptr);
  EXPECT_EQ(q.f, nullptr);
}

// ---- GBDeclared ----------------------------------------------------------------------------------

TEST(GbDeclared, Refusals)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  // S is described exactly like R but is a separate ring object. The refusals below show that
  // rings are compared by identity and not by their variables and coefficients.
  const PolyRing *S = gbtest::ring("QQ", {"x", "y"});
  const Matrix *m = xqtest::matrix(R, "x, y");
  const Matrix *c = xqtest::matrix(R, "1, 0; 0, 1");
  const Matrix *s = xqtest::zero_matrix(R, 2, 0);
  const Matrix *Q = xqtest::matrix(xqtest::coefficient_ring("QQ"), "1");
  struct Case
  {
    GBDeclared *made;
    const char *message;
  };
  clear_error();
  GBDeclared *a = GBDeclared::create(m, xqtest::matrix(S, "x, y"), c, s);
  EXPECT_EQ(a, nullptr);
  EXPECT_STREQ(error_message(), "expected the same ring");
  clear_error();
  // The form with five arguments takes the lead terms first. Here they alone come from S, so their
  // ring must be checked as well as that of the basis.
  EXPECT_EQ(GBDeclared::create(xqtest::matrix(S, "x, y"), m, m, c, s), nullptr);
  EXPECT_STREQ(error_message(), "expected the same ring");
  clear_error();
  // All four matrices share one ring, so the same-ring check passes and the demand for a
  // polynomial ring is what refuses them.
  EXPECT_EQ(GBDeclared::create(Q, Q, Q, Q), nullptr);
  EXPECT_STREQ(error_message(), "declaring a GB requires a polynomial ring");
  clear_error();
  EXPECT_EQ(GBDeclared::create(xqtest::matrix(R, "x"), m, m, c, s), nullptr);
  EXPECT_STREQ(error_message(),
               "expected same number of lead terms as marked Groebner basis elements");
  clear_error();
  // A change matrix with fewer columns than gb would be read past its end.
  EXPECT_EQ(GBDeclared::create(m, m, xqtest::matrix(R, "1; 0"), s), nullptr);
  EXPECT_STREQ(error_message(),
               "expected a change of basis matrix with a column for each Groebner basis element");
  clear_error();
}

TEST(GbDeclared, ABasisDeclaredFromAComputation)
{
  const PolyRing *R = gbtest::ring("ZZ/32003", {"a", "b", "c", "d"});
  const Matrix *m = xqtest::matrix(R, cyclic(4));
  GBComputation *A = run_gb(m);
  GBDeclared *D = GBDeclared::create(m, A->get_gb(), A->get_change(), A->get_syzygies());
  ASSERT_NE(D, nullptr) << error_message();
  EXPECT_EQ(D->status(), StatusDone);
  EXPECT_EQ(columns(D->get_gb()), columns(A->get_gb()));
  EXPECT_EQ(xqtest::str(D->get_change()), xqtest::str(A->get_change()));
  EXPECT_EQ(D->contains(m), -1);
  // The matrix passed to create is handed back as it is: this compares pointers, whereas the basis
  // above is compared by its columns.
  EXPECT_EQ(D->get_mingens(), m);
  EXPECT_EQ(D->get_ring(), R);
  // A declared basis reports degree 0 even though its status is done, so this number must not be
  // read as progress.
  EXPECT_EQ(D->complete_thru_degree(), 0);
  buffer o;
  D->text_out(o);
  EXPECT_EQ(o.to_std_string(), "declared GB");
}

TEST(GbDeclared, EmptyBasisZeroColumnsAndDenominators)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  const Matrix *m = xqtest::matrix(R, "x");
  const Matrix *syz = xqtest::zero_matrix(R, 1, 0);
  GBDeclared *E = GBDeclared::create(m, xqtest::zero_matrix(R, 1, 0), xqtest::zero_matrix(R, 1, 0),
                                     syz);
  ASSERT_NE(E, nullptr);
  // A basis without columns is accepted and answers with an empty matrix; the generators and
  // syzygies still come back as the same objects.
  EXPECT_EQ(E->get_gb()->n_cols(), 0);
  EXPECT_EQ(E->get_mingens(), m);
  EXPECT_EQ(E->get_syzygies(), syz);
  // A zero gb column is skipped with its change column; denominators of
  // the basis and of the change are brought to one multiple.
  GBDeclared *D = GBDeclared::create(m, xqtest::matrix(R, "0, 1/2*x"),
                                     xqtest::matrix(R, "7, 1/2"), syz);
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(xqtest::str(D->get_gb()), "x");
  // The pair (1/2 x, 1/2) is multiplied by 2 in both parts, giving x and 1. Scaling only the basis
  // would break the relation that m times the change matrix is the basis. The 7 disappears along
  // with its zero column.
  EXPECT_EQ(xqtest::str(D->get_change()), "1");
}

TEST(GbDeclared, WithoutChangeOrSyzygiesAndWithLeadTerms)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  const Matrix *m = xqtest::matrix(R, "x^2+y^3, x*y-1");
  GBDeclared *D = GBDeclared::create(xqtest::matrix(R, "x^2, x*y"), m, m, nullptr, nullptr);
  ASSERT_NE(D, nullptr) << error_message();
  EXPECT_FALSE(error());
  // Declared lead terms select a MarkedGB to hold the basis, so x2 stays the initial term of the
  // first element although y3 is larger in grevlex.
  EXPECT_NE(dynamic_cast<MarkedGB *>(D->get_held_gb()), nullptr);
  EXPECT_EQ(xqtest::str(D->get_initial(0)), "x2, xy");
  EXPECT_EQ(xqtest::str(D->get_gb()), "y3+x2, xy-1");
  // Leaving out the change or syzygy matrix is no error at creation. It is reported only when the
  // matrix is asked for, and the answer is then null.
  EXPECT_EQ(D->get_change(), nullptr);
  EXPECT_STREQ(error_message(), "no change of basis matrix was declared");
  clear_error();
  EXPECT_EQ(D->get_syzygies(), nullptr);
  EXPECT_STREQ(error_message(), "no syzygy matrix was declared");
  clear_error();
  const Matrix *rem, *quot;
  // x^3 y - x^2 equals x^2 (x y - 1), so it reduces to zero and the lift succeeds even without a
  // declared change matrix.
  EXPECT_TRUE(D->matrix_lift(xqtest::matrix(R, "x^3*y-x^2"), &rem, &quot));
}

// ---- GBProxy ----------------------------------------------------------------------------------

TEST(GbProxy, PassesEverythingThrough)
{
  const PolyRing *R = gbtest::ring("ZZ/32003", {"a", "b", "c", "d", "h"});
  const Matrix *m = xqtest::matrix(R, "a+b+c+d, a*b+b*c+c*d+d*a, a*b*c+b*c*d+c*d*a+d*a*b, "
                                      "a*b*c*d-h^4");
  GBComputation *G = make_gb(m, -1, 1);
  EXPECT_EQ(GBProxy::create(nullptr), nullptr);
  EXPECT_STREQ(error_message(), "expected a Groebner basis computation");
  clear_error();
  GBProxy *P = GBProxy::create(G);
  // A proxy around a proxy checks that calls pass through more than one layer down to G.
  GBProxy *PP = GBProxy::create(P);
  EXPECT_EQ(PP->status(), G->status());
  // Stop conditions set on the outer proxy reach the held computation.
  PP->set_stop_conditions(false, nullptr, -1, -1, 2, -1, -1, false, nullptr);
  PP->start_computation();
  EXPECT_EQ(G->status(), StatusPairBound);
  EXPECT_EQ(PP->status(), StatusPairBound);
  // The bound was 2 and the count ends at 3, so the bound is a stopping point and not a strict
  // maximum. The count is read from G by a cast because it belongs to GB_comp and not to the
  // proxy.
  EXPECT_EQ(dynamic_cast<GB_comp *>(G)->n_pairs_computed(), 3);
  PP->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  // With the limits back at -1 the same computation is started again and runs to its end; no new
  // object is needed after a stop.
  PP->start_computation();
  EXPECT_EQ(PP->status(), StatusDone);
  EXPECT_EQ(P->status(), StatusDone);
  // remove_gb is not passed on; results are the held computation's.
  PP->remove_gb();
  // G must still have its basis here. If remove_gb reached it through the two layers, the later
  // questions to PP would have nothing to answer from.
  EXPECT_EQ(columns(PP->get_gb()), columns(G->get_gb()));
  EXPECT_EQ(PP->get_ring(), R);
  EXPECT_EQ(PP->contains(m), -1);
  EXPECT_EQ(PP->complete_thru_degree(), G->complete_thru_degree());
  EXPECT_EQ(PP->get_initial(-1)->n_cols(), G->get_gb()->n_cols());
}
