// The default Groebner basis computation: bases of standard systems, the
// change of basis, stop conditions and interrupts, Hilbert-function
// control, refusals and trace texts.
#include <gc.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "groebner-computations/gb-default.hpp"
#include "groebner-computations/gbweight.hpp"
#include "platform/host/host.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/polyquotient.hpp"
#include "rings/skewpoly.hpp"
#include "rings/weylalg.hpp"
#include "support/qrings.hpp"

using gbsupport::columns;
using gbsupport::cyclic;
using gbsupport::lead_terms;
using gbsupport::make_gb;
using gbsupport::vars;
using gbsupport::run_gb;

namespace {

const std::vector<std::string> kCyclic4Leads = {"a", "b2", "bc2", "bcd2", "bd4", "c3d2", "c2d4"};
const char *const kCyclic5 =
    "a+b+c+d+e, a*b+b*c+c*d+d*e+e*a, a*b*c+b*c*d+c*d*e+d*e*a+e*a*b, "
    "a*b*c*d+b*c*d*e+c*d*e*a+d*e*a*b+e*a*b*c, a*b*c*d*e-1";

// m * c == g, entry by entry.
void expect_product(const Matrix *m, const Matrix *c, const Matrix *g)
{
  const Matrix *mc = (*m) * (*c);
  ASSERT_NE(mc, nullptr) << error_message();
  ASSERT_EQ(mc->n_cols(), g->n_cols());
  ASSERT_EQ(mc->n_rows(), g->n_rows());
  const Ring *R = g->get_ring();
  for (int j = 0; j < g->n_cols(); j++)
    for (int i = 0; i < g->n_rows(); i++)
      EXPECT_TRUE(R->is_equal(mc->elem(i, j), g->elem(i, j)))
          << "entry " << i << "," << j << ": " << xqtest::str(R, mc->elem(i, j)) << " vs "
          << xqtest::str(R, g->elem(i, j));
}

Xq_arrayint int_array(std::initializer_list<int> v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  int i = 0;
  for (int x : v) a->array[i++] = x;
  return a;
}

}  // namespace

// ---- bases ---------------------------------------------------------------------------------

TEST(GbDefault, CyclicSystemsOverPrimeFields)
{
  struct Case
  {
    const char *coefficients;
    int n;
    size_t size;
  };
  for (const Case &c : {Case{"Zmod/32003", 4, 7}, Case{"ZZ/32003", 4, 7}, Case{"Zmod/32003", 5, 20},
                        Case{"Zmod/32003", 6, 45}, Case{"Zmod/101", 5, 20}})
    {
      const PolyRing *R = gbtest::ring(c.coefficients, vars(c.n));
      GBComputation *G = run_gb(xqtest::matrix(R, cyclic(c.n)), 0);
      ASSERT_NE(G, nullptr);
      EXPECT_EQ(G->status(), StatusDone);
      const Matrix *gb = G->get_gb();
      EXPECT_EQ(static_cast<size_t>(gb->n_cols()), c.size) << c.coefficients << " " << c.n;
      if (c.n == 4)
        {
          EXPECT_EQ(lead_terms(gb), kCyclic4Leads) << c.coefficients;
        }
    }
}

// The prime-field reduction over the classic prime field, over the prime
// field adapters, and the generic reduction over GF(4) (the ideal is defined
// over GF(2), so its reduced basis is the same) agree.
TEST(GbDefault, PrimeFieldPathsAgree)
{
  const PolyRing *R1 = gbtest::ring("Zmod/32003", vars(5));
  std::vector<std::string> b1 = columns(run_gb(xqtest::matrix(R1, cyclic(5)))->get_gb());
  for (const char *K : {"ZZ/32003", "ZZ/32003:flint"})
    {
      const PolyRing *R2 = gbtest::ring(K, vars(5));
      EXPECT_EQ(columns(run_gb(xqtest::matrix(R2, cyclic(5)))->get_gb()), b1) << K;
    }
  const PolyRing *P2 = gbtest::ring("Zmod/2", vars(5));
  const PolyRing *P4 = xqtest::make_poly_ring(xqtest::galois_field(8, 2, "a^2+a+1"), vars(5));
  EXPECT_EQ(columns(run_gb(xqtest::matrix(P4, cyclic(5)))->get_gb()),
            columns(run_gb(xqtest::matrix(P2, cyclic(5)))->get_gb()));
}

TEST(GbDefault, Cyclic4OverQQWithChangeOfBasis)
{
  const PolyRing *R = gbtest::ring("QQ", vars(4));
  const Matrix *m = xqtest::matrix(R, cyclic(4));
  GBComputation *G = run_gb(m);
  ASSERT_EQ(G->status(), StatusDone);
  const Matrix *gb = G->get_gb();
  EXPECT_EQ(lead_terms(gb), kCyclic4Leads);
  expect_product(m, G->get_change(), gb);
}

// Long change parts (cyclic-6) make the sums grow far beyond their first
// size.
TEST(GbDefault, ChangeOfBasisOverThePrimeField)
{
  for (int n : {5, 6})
    {
      const PolyRing *R = gbtest::ring("Zmod/32003", vars(n));
      const Matrix *m = xqtest::matrix(R, cyclic(n));
      GBComputation *G = run_gb(m);
      expect_product(m, G->get_change(), G->get_gb());
    }
}

TEST(GbDefault, OverTheIntegers)
{
  const PolyRing *R = gbtest::ring("ZZ", {"x", "y"});
  GBComputation *G = run_gb(xqtest::matrix(R, "2*x, 3*y"));
  ASSERT_EQ(G->status(), StatusDone);
  std::vector<std::string> leads = lead_terms(G->get_gb());
  EXPECT_EQ(std::set<std::string>(leads.begin(), leads.end()),
            (std::set<std::string>{"2x", "3y", "xy"}));
  // The minimal generators over the integers are the basis.
  EXPECT_EQ(columns(G->get_mingens()), columns(G->get_gb()));
  expect_product(xqtest::matrix(R, "2*x, 3*y"), G->get_change(), G->get_gb());
}

TEST(GbDefault, IntegerSwapReplacesAnElement)
{
  const PolyRing *R = gbtest::ring("ZZ", {"x", "y"});
  GBComputation *G = run_gb(xqtest::matrix(R, "2*x, 3*x"));
  ASSERT_EQ(G->status(), StatusDone);
  EXPECT_EQ(columns(G->get_gb()), (std::vector<std::string>{"x"}));
  gbA *A = dynamic_cast<gbA *>(G);
  ASSERT_NE(A, nullptr);
  // 2x left the basis; the swapped element lives on under a new index.
  bool replaced = false;
  for (int i = 0; i < A->n_elements(); i++)
    if (A->element(i) == nullptr)
      {
        replaced = true;
        EXPECT_GT(A->replacement_of(i), i);
      }
  EXPECT_TRUE(replaced);
  // The other combination is a syzygy: 3*(2x) - 2*(3x).
  EXPECT_EQ(G->get_syzygies()->n_cols(), 1);
}

TEST(GbDefault, SubmoduleOfARankTwoModule)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  const Matrix *m = xqtest::matrix(R, "x, y; y, x");
  GBComputation *G = run_gb(m);
  ASSERT_EQ(G->status(), StatusDone);
  EXPECT_EQ(G->contains(m), -1);
  EXPECT_EQ(G->contains(xqtest::matrix(R, "x; 0")), 0);
  expect_product(m, G->get_change(), G->get_gb());
}

TEST(GbDefault, ChangeRowsAndZeroColumns)
{
  const PolyRing *R = gbtest::ring("Zmod/101", {"x", "y"});
  // No change parts kept.
  GBComputation *G0 = run_gb(xqtest::matrix(R, "x^2, x*y"), 0);
  EXPECT_EQ(G0->get_change()->n_rows(), 0);
  // A zero column with its unit vector kept is a syzygy at once.
  GBComputation *G1 = run_gb(xqtest::matrix(R, "x, 0, y"));
  const Matrix *z = G1->get_syzygies();
  ASSERT_EQ(z->n_cols(), 1);
  EXPECT_EQ(xqtest::str(R, z->elem(1, 0)), "1");
}

TEST(GbDefault, RemaindersLiftsAndMembership)
{
  const PolyRing *R = gbtest::ring("Zmod/32003", vars(4));
  const Matrix *m = xqtest::matrix(R, cyclic(4));
  GBComputation *G = run_gb(m);
  EXPECT_EQ(G->contains(m), -1);
  const Matrix *r = G->matrix_remainder(m);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->is_zero());
  // f - remainder(f) lies in the ideal, and the remainder is reduced.
  const Matrix *f = xqtest::matrix(R, "a^2+b, b^3+c*d");
  const Matrix *rf = G->matrix_remainder(f);
  EXPECT_EQ(G->contains((*f) - (*rf)), -1);
  EXPECT_TRUE(G->matrix_remainder(rf)->is_equal(*rf));

  const Matrix *rem = nullptr;
  const Matrix *quot = nullptr;
  EXPECT_TRUE(G->matrix_lift(m, &rem, &quot));
  EXPECT_TRUE(rem->is_zero());
  expect_product(m, quot, m);

  // Another ring: refused.
  const PolyRing *S = gbtest::ring("Zmod/32003", vars(4));
  EXPECT_EQ(G->contains(xqtest::matrix(S, "a")), -2);
  EXPECT_STREQ(error_message(), "expected matrix over the same ring");
  clear_error();
  EXPECT_EQ(G->matrix_remainder(xqtest::matrix(R, "a; b")), nullptr);
  EXPECT_STREQ(error_message(), "expected matrices to have same number of rows");
}

TEST(GbDefault, RemainderIsReducedByTheBasis)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  GBComputation *G = run_gb(xqtest::matrix(R, "x^2-y"));
  EXPECT_EQ(columns(G->matrix_remainder(xqtest::matrix(R, "x^3+x^2+1/2"))),
            (std::vector<std::string>{"xy+y+1/2"}));
}

// ---- refusals, status, decisions -----------------------------------------------------------------

TEST(GbDefault, FactoryRefusals)
{
  xqtest::coefficient_ring("ZZ");
  struct Case
  {
    const Matrix *m;
    const char *message;
  };
  const Case cases[] = {
      {xqtest::matrix(xqtest::coefficient_ring("QQ"), "1, 2"), "ring is not a polynomial ring"},
      {xqtest::matrix(gbtest::ring("QQ", {"x", "y"}, "grouplex"), "x"),
       "cannot compute Groebner basis of ideal over a Laurent polynomial ring, ie. with "
       "Inverses=>true"},
      {xqtest::matrix(gbtest::ring("ZZ", {"x", "y"}, "revlex"), "x"),
       "Groebner bases in rings over ZZ with variables less than zero are not yet supported"},
  };
  for (const Case &c : cases)
    {
      EXPECT_EQ(make_gb(c.m), nullptr);
      EXPECT_STREQ(error_message(), c.message);
      clear_error();
    }
  const PolyRing *R = gbtest::ring("QQ", {"x"});
  GBComputation *G = make_gb(xqtest::matrix(R, "x"));
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->status(), StatusCreated);
  EXPECT_EQ(dynamic_cast<gbA *>(G)->kind(), 231);
  EXPECT_EQ(G->cast_to_GBComputation(), G);
  EXPECT_EQ(G->cast_to_ResolutionComputation(), nullptr);
}

TEST(GbDefault, UnknownAlgorithmIsRefused)
{
  const PolyRing *R = gbtest::ring("QQ", {"x"});
  EXPECT_EQ(make_gb(xqtest::matrix(R, "x"), -1, 77), nullptr);
  EXPECT_TRUE(error());
}

TEST(GbDefault, StaleErrorDoesNotFailANewComputation)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  ERROR("an old message");
  GBComputation *G = make_gb(xqtest::matrix(R, "x^2, x*y"));
  ASSERT_NE(G, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_FALSE(error());
}

TEST(GbDefault, ReductionLimits)
{
  // Pairs stopped at the limit keep their partial sums until taken up
  // again: one byte per monomial word when the words fit, full words
  // otherwise (exponents above 127 in the second system).
  const PolyRing *R = gbtest::ring("Zmod/32003", vars(5));
  for (const std::string &system : {cyclic(5), std::string("a^130+b*c+d, b^2-a*c+e^129, c^2-a*b+d*e")})
    {
      const Matrix *m = xqtest::matrix(R, system);
      std::vector<std::string> reference = columns(run_gb(m)->get_gb());
      for (int limit : {-2, -3, 0, 1, 1000})
        {
          GBComputation *G = make_gb(m, 0, 0, false, limit);
          G->start_computation();
          EXPECT_EQ(G->status(), StatusDone) << limit;
          EXPECT_EQ(columns(G->get_gb()), reference) << limit;
        }
    }
}

// The prime-field reduction trusts equal monomial hashes only while every
// word is small for the number of words (in 17 words, below 4): the same
// system in a ring of many unused variables, where most sums leave that
// range, reduces exactly as in its own ring; so do hashes of fewer bits.
TEST(GbDefault, ManyVariablesReduceAsFew)
{
  std::vector<std::string> many = vars(16);
  for (int limit : {10, -2})
    {
      GBComputation *few = make_gb(xqtest::matrix(gbtest::ring("Zmod/32003", vars(5)), cyclic(5)), 0,
                                   0, false, limit);
      GBComputation *wide = make_gb(xqtest::matrix(gbtest::ring("Zmod/32003", many), cyclic(5)), 0,
                                    0, false, limit);
      few->start_computation();
      wide->start_computation();
      ASSERT_EQ(few->status(), StatusDone);
      ASSERT_EQ(wide->status(), StatusDone);
      EXPECT_EQ(columns(wide->get_gb()), columns(few->get_gb())) << limit;
      EXPECT_EQ(dynamic_cast<gbA *>(wide)->n_reductions(), dynamic_cast<gbA *>(few)->n_reductions())
          << limit;
    }
  // Hashes of two and one bits a word: different monomials with equal
  // hashes everywhere.
  const Matrix *m = xqtest::matrix(gbtest::ring("Zmod/32003", vars(6)), cyclic(6));
  GBComputation *reference = make_gb(m, 0, 0, false, 10);
  reference->start_computation();
  for (int bits : {2, 1})
    {
      gbA::engine_hash_bits = bits;
      GBComputation *G = make_gb(m, 0, 0, false, 10);
      G->start_computation();
      gbA::engine_hash_bits = 0;
      ASSERT_EQ(G->status(), StatusDone);
      EXPECT_EQ(columns(G->get_gb()), columns(reference->get_gb())) << bits;
      EXPECT_EQ(dynamic_cast<gbA *>(G)->n_reductions(),
                dynamic_cast<gbA *>(reference)->n_reductions())
          << bits;
    }
}

namespace {
// The basis and the reduction steps of m (change_rows as make_gb takes
// them, reduction limit 1: pairs pause often), computed to the end; the
// change matrix, when kept, checked against the basis.
struct Reduced
{
  std::vector<std::string> basis;
  int steps;
};
Reduced reduce_whole(const Matrix *m, int change_rows, const std::string &what)
{
  GBComputation *G = make_gb(m, change_rows, 0, false, 1);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone) << what;
  if (change_rows != 0) expect_product(m, G->get_change(), G->get_gb());
  return Reduced{columns(G->get_gb()), dynamic_cast<gbA *>(G)->n_reductions()};
}
}  // namespace

// Suspended sums in their tightest form (two words a byte, 16-bit residues;
// full words again when a word leaves 0..15 or the components differ) give
// the same reductions as the one-byte form.
TEST(GbDefault, TightSuspendedSums)
{
  struct Case
  {
    const char *coefficients;
    int n;
    const char *system;  // null: cyclic(n)
    const char *order;
    int change_rows;
  };
  const size_t saved = gbA::tight_suspend_terms;
  for (const Case &c :
       {Case{"Zmod/32003", 6, nullptr, "grevlex", 0}, Case{"Zmod/101", 5, nullptr, "lex", 0},
        Case{"ZZ/32003", 5, nullptr, "grevlex", -1},
        Case{"Zmod/32003", 5, "a^20+b*c+d, b^2-a*c+e^17, c^2-a*b+d*e", "grevlex", 0},
        Case{"Zmod/32003", 3, "a^2+b*c, a*b, b^2+c, 0; c, a+b, a*c, b^3+a", "grevlex,Position=>Down",
             -1},
        // cyclic-5 among unused variables: rows of ten and twelve words
        Case{"Zmod/32003", 9, kCyclic5, "grevlex", 0}, Case{"ZZ/32003", 11, kCyclic5, "grevlex", -1}})
    {
      const PolyRing *R = gbtest::ring(c.coefficients, vars(c.n), c.order);
      const Matrix *m = xqtest::matrix(R, c.system != nullptr ? c.system : cyclic(c.n));
      const std::string what = std::string(c.coefficients) + " " + std::to_string(c.n) + " " + c.order;
      Reduced r[2];
      for (int tight = 0; tight < 2; tight++)
        {
          gbA::tight_suspend_terms = tight != 0 ? 0 : SIZE_MAX;
          r[tight] = reduce_whole(m, c.change_rows, what);
        }
      gbA::tight_suspend_terms = saved;
      EXPECT_EQ(r[1].basis, r[0].basis) << what;
      EXPECT_EQ(r[1].steps, r[0].steps) << what;
      EXPECT_EQ(r[0].basis, columns(run_gb(m)->get_gb())) << what;
    }
}

// Suspended sums in the delta code (rows of 3 to 8 bytes; rows of 9 bytes,
// 17 slots, are never coded) reduce as those written out: the same steps
// and the same basis; with change parts too.
TEST(GbDefault, DeltaCodedSuspendedSums)
{
  struct Case
  {
    int n;
    const char *system;  // null: cyclic(n)
    int change_rows;
  };
  const size_t saved_tight = gbA::tight_suspend_terms;
  const size_t saved_delta = gbA::delta_suspend_terms;
  gbA::tight_suspend_terms = 0;
  for (const Case &c : {Case{6, nullptr, 0}, Case{5, nullptr, -1}, Case{9, kCyclic5, 0},
                        Case{15, kCyclic5, -1}, Case{16, kCyclic5, 0}, Case{17, kCyclic5, 0}})
    {
      const PolyRing *R = gbtest::ring("Zmod/32003", vars(c.n), "grevlex");
      const Matrix *m = xqtest::matrix(R, c.system != nullptr ? c.system : cyclic(c.n));
      // 0: rows written out; 1: coded (BMI2 where the processor has it);
      // 2: coded by the portable code
      Reduced r[3];
      for (int coded = 0; coded < 3; coded++)
        {
          gbA::delta_suspend_terms = coded != 0 ? 0 : SIZE_MAX;
          gbA::delta_portable_code = coded == 2;
          r[coded] = reduce_whole(m, c.change_rows, std::to_string(c.n));
        }
      for (int coded = 1; coded < 3; coded++)
        {
          EXPECT_EQ(r[coded].basis, r[0].basis) << c.n << " code " << coded;
          EXPECT_EQ(r[coded].steps, r[0].steps) << c.n << " code " << coded;
        }
    }
  gbA::tight_suspend_terms = saved_tight;
  gbA::delta_suspend_terms = saved_delta;
  gbA::delta_portable_code = false;
}

// Sums with words beyond a byte (degrees above 127) are suspended in full
// words, also when only some of their terms leave the byte range; with
// every pair stopped after one step they reduce as the generic reduction
// does (ZZ/2 against GF(4), as above), change parts included.
TEST(GbDefault, WideSuspendedSumsOnBothPaths)
{
  const Ring *GF4 = xqtest::galois_field(8, 2, "a^2+a+1");
  // e^124 times cyclic-4: sums of degrees 124 to about 132
  const char *system =
      "e^124*a+e^124*b+e^124*c+e^124*d, e^124*a*b+e^124*b*c+e^124*c*d+e^124*d*a, "
      "e^124*a*b*c+e^124*b*c*d+e^124*c*d*a+e^124*d*a*b, e^124*a*b*c*d-e^124";
  const PolyRing *R1 = gbtest::ring("Zmod/2", vars(5));
  const PolyRing *R2 = xqtest::make_poly_ring(GF4, vars(5));
  GBComputation *G1 = make_gb(xqtest::matrix(R1, system), -1, 0, false, 1);
  GBComputation *G2 = make_gb(xqtest::matrix(R2, system), -1, 0, false, 1);
  G1->start_computation();
  G2->start_computation();
  ASSERT_EQ(G1->status(), StatusDone);
  ASSERT_EQ(G2->status(), StatusDone);
  EXPECT_EQ(xqtest::str(G1->get_gb()), xqtest::str(G2->get_gb()));
  EXPECT_EQ(dynamic_cast<gbA *>(G1)->n_reductions(), dynamic_cast<gbA *>(G2)->n_reductions());
  expect_product(xqtest::matrix(R1, system), G1->get_change(), G1->get_gb());
}

TEST(GbDefault, PairBoundStopsAndResumes)
{
  const PolyRing *R = gbtest::ring("Zmod/32003", vars(4));
  const Matrix *m = xqtest::matrix(R, cyclic(4));
  std::vector<std::string> reference = columns(run_gb(m)->get_gb());

  GBComputation *G = make_gb(m);
  G->set_stop_conditions(false, nullptr, -1, -1, 5, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusPairBound);
  EXPECT_EQ(dynamic_cast<gbA *>(G)->n_pairs_computed_so_far(), 5);
  // The same bound stops at once.
  G->start_computation();
  EXPECT_EQ(G->status(), StatusPairBound);
  EXPECT_EQ(dynamic_cast<gbA *>(G)->n_pairs_computed_so_far(), 5);
  // A higher bound continues with the sixth pair.
  G->set_stop_conditions(false, nullptr, -1, -1, 6, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(dynamic_cast<gbA *>(G)->n_pairs_computed_so_far(), 6);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(columns(G->get_gb()), reference);
}

TEST(GbDefault, DegreeBound)
{
  const PolyRing *R = gbtest::ring("Zmod/32003", vars(4));
  const Matrix *m = xqtest::matrix(R, cyclic(4));
  GBComputation *G = make_gb(m);
  G->set_stop_conditions(false, int_array({2}), -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDegreeBound);
  EXPECT_EQ(G->complete_thru_degree(), 2);
  EXPECT_EQ(dynamic_cast<gbA *>(G)->current_degree(), 3);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(lead_terms(G->get_gb()), kCyclic4Leads);
}

TEST(GbDefault, FinishedBasisSharesItsReducedElements)
{
  // Elements that are already reduced and monic are shared with the
  // minimal basis once the computation is finished, never while it may
  // still change them; results and later queries are those of copies.
  const PolyRing *R = gbtest::ring("ZZ/32003", vars(5));
  const Matrix *m = xqtest::matrix(R, cyclic(5));
  std::vector<std::string> reference = columns(run_gb(m)->get_gb());

  GBComputation *G = make_gb(m);
  gbA *A = dynamic_cast<gbA *>(G);
  ASSERT_NE(A, nullptr);
  G->set_stop_conditions(false, int_array({3}), -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  ASSERT_EQ(G->status(), StatusDegreeBound);
  G->get_gb();
  ASSERT_NE(A->minimal_basis(), nullptr);
  EXPECT_EQ(A->minimal_basis()->n_borrowed(), 0);

  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  ASSERT_EQ(G->status(), StatusDone);
  const Matrix *gb = G->get_gb();
  EXPECT_EQ(columns(gb), reference);
  const ReducedGB *B = A->minimal_basis();
  EXPECT_GT(B->n_borrowed(), 0);
  EXPECT_LE(B->n_borrowed(), B->n_gb_elems());
  expect_product(m, G->get_change(), gb);
  EXPECT_EQ(G->contains(m), -1);
  const Matrix *rem = G->matrix_remainder(m);
  for (int j = 0; j < rem->n_cols(); j++) EXPECT_TRUE(R->is_zero(rem->elem(0, j)));
  // Results asked for again come from the same basis.
  EXPECT_EQ(columns(G->get_gb()), reference);
  G->remove_gb();
}

TEST(GbDefault, FinishedDegreesKeepTheirElementsPacked)
{
  // Over a prime field the elements of a finished degree keep only their
  // lead terms as lists (the reduction reads their packed copies); texts,
  // results and the resumed computation see the whole vectors.
  const PolyRing *R = gbtest::ring("ZZ/32003", vars(5));
  const Matrix *m = xqtest::matrix(R, cyclic(5));
  std::vector<std::string> reference = columns(run_gb(m)->get_gb());

  GBComputation *G = make_gb(m);
  gbA *A = dynamic_cast<gbA *>(G);
  ASSERT_NE(A, nullptr);
  G->set_stop_conditions(false, int_array({4}), -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  ASSERT_EQ(G->status(), StatusDegreeBound);
  int settled = 0, long_ones = 0;
  std::vector<std::string> texts;
  for (int i = 0; i < A->n_elements(); i++)
    {
      const gbA::gbelem *e = A->element(i);
      ASSERT_NE(e, nullptr);
      if (e->lead_only)
        {
          settled++;
          EXPECT_LT(e->deg, A->current_degree());
          EXPECT_EQ(e->g.f->next, nullptr);
          ASSERT_NE(e->g.fsyz, nullptr);
          EXPECT_EQ(e->g.fsyz->next, nullptr);
          if (e->size > 2) long_ones++;
        }
      buffer o;
      A->gbelem_text_out(o, i, -1);
      texts.push_back(o.to_std_string());
    }
  EXPECT_GT(settled, 0);
  EXPECT_GT(long_ones, 0);
  // Results so far copy the elements from their packed copies: the
  // elements stay settled and their texts are the same.
  const Matrix *so_far = G->get_gb();
  EXPECT_EQ(so_far->n_cols(), A->minimal_basis()->n_gb_elems());
  EXPECT_EQ(A->minimal_basis()->n_borrowed(), 0);
  for (int i = 0; i < A->n_elements(); i++)
    {
      buffer o;
      A->gbelem_text_out(o, i, -1);
      EXPECT_EQ(o.to_std_string(), texts[static_cast<size_t>(i)]) << i;
    }
  // A new element is settled as soon as it is inserted: the elements of
  // the degree in progress are settled too, except those that a later one
  // auto-reduced.
  G->set_stop_conditions(false, nullptr, -1, -1, A->n_pairs_computed_so_far() + 12, -1, -1,
                         false, nullptr);
  G->start_computation();
  ASSERT_EQ(G->status(), StatusPairBound);
  int current = 0;
  for (int i = 0; i < A->n_elements(); i++)
    if (A->element(i)->deg == A->current_degree() && A->element(i)->lead_only) current++;
  EXPECT_GT(current, 0);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  ASSERT_EQ(G->status(), StatusDone);
  // The finished basis lends its settled elements to the minimal basis
  // with their lead terms only; every result reads the whole vectors.
  const Matrix *gb = G->get_gb();
  EXPECT_EQ(columns(gb), reference);
  const ReducedGB *B = A->minimal_basis();
  int lent = 0;
  for (int i = 0; i < A->n_elements(); i++)
    if (A->element(i) != nullptr && A->element(i)->lead_only) lent++;
  EXPECT_GT(lent, 0);
  EXPECT_GT(B->n_borrowed(), 0);
  buffer before;
  B->text_out(before);
  expect_product(m, G->get_change(), gb);
  EXPECT_EQ(lead_terms(G->get_initial(1)), lead_terms(gb));
  // Remainders restore the elements they reduce by, in place.
  EXPECT_EQ(G->contains(m), -1);
  const Matrix *rem = G->matrix_remainder(xqtest::matrix(R, "a^7+b*c*d*e^3"));
  EXPECT_FALSE(R->is_zero(rem->elem(0, 0)));
  int restored = 0;
  for (int i = 0; i < A->n_elements(); i++)
    if (A->element(i) != nullptr && !A->element(i)->lead_only) restored++;
  EXPECT_GT(restored, 0);
  EXPECT_EQ(columns(G->get_gb()), reference);
  buffer after;
  B->text_out(after);
  EXPECT_EQ(after.to_std_string(), before.to_std_string());
  G->remove_gb();
}

TEST(GbDefault, HandedOutBasisServesTheFinishedComputation)
{
  // Once the basis of a finished computation is handed out, its settled
  // elements are read from the basis' columns instead of their packed
  // copies: every later result and text is what the copies gave, in a
  // module too, and an element resumed as a list gets its whole vector.
  struct Case
  {
    const char *order;
    int nvars;
    std::string system;
  };
  const Case cases[] = {
      {"grevlex", 5, cyclic(5)},
      {"grevlex", 6, gbsupport::katsura(vars(6))},
      {"grevlex,Position=>Down", 3, "a^2+b*c, a*b, b^2+c, 0; c, a+b, a*c, b^3+a"},
  };
  for (const Case &c : cases)
    {
      const PolyRing *R = gbtest::ring("ZZ/32003", vars(c.nvars), c.order);
      const Matrix *m = xqtest::matrix(R, c.system);
      GBComputation *G = run_gb(m);
      gbA *A = dynamic_cast<gbA *>(G);
      ASSERT_NE(A, nullptr);
      ASSERT_EQ(G->status(), StatusDone);
      std::vector<std::string> texts;
      for (int i = 0; i < A->n_elements(); i++)
        {
          buffer o;
          A->gbelem_text_out(o, i, -1);
          texts.push_back(o.to_std_string());
        }
      const std::vector<std::string> mingens = gbsupport::entries(G->get_mingens());
      EXPECT_EQ(A->n_handed_out(), 0) << c.system;
      const Matrix *gb = G->get_gb();
      EXPECT_GT(A->n_handed_out(), 0) << c.system;
      for (int i = 0; i < A->n_elements(); i++)
        {
          buffer o;
          A->gbelem_text_out(o, i, -1);
          EXPECT_EQ(o.to_std_string(), texts[static_cast<size_t>(i)]) << c.system << " " << i;
        }
      EXPECT_EQ(gbsupport::entries(G->get_gb()), gbsupport::entries(gb)) << c.system;
      EXPECT_EQ(gbsupport::entries(G->get_mingens()), mingens) << c.system;
      expect_product(m, G->get_change(), gb);
      EXPECT_EQ(gbsupport::entries(G->get_initial(1)),
                gbsupport::entries(run_gb(m)->get_initial(1)))
          << c.system;
      // Remainders restore the elements they reduce by from the columns.
      EXPECT_EQ(G->contains(m), -1) << c.system;
      EXPECT_EQ(G->contains(gb), -1) << c.system;
      EXPECT_LT(A->n_handed_out(), A->minimal_basis()->n_borrowed()) << c.system;
      EXPECT_EQ(gbsupport::entries(G->get_gb()), gbsupport::entries(gb)) << c.system;
      G->remove_gb();
    }
}

TEST(GbDefault, LargeHandedOutBasisOutlivesCollections)
{
  // A finished computation reads its settled elements from the columns of
  // the basis it handed out (their copies freed, and their malloc room
  // given back).  Held by the computation alone through a collection, they
  // still give every result of a fresh run.
  // (homogenised katsura-7: some 7000 terms)
  std::ifstream in(std::string(XQ_TEST_DATA_DIR) + "/gb-katsura7-h.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  ASSERT_GE(lines.size(), 4u);
  std::vector<std::string> names;
  std::stringstream vs(lines[1]);
  for (std::string v; std::getline(vs, v, ',');) names.push_back(v);
  std::string system;
  for (size_t i = 3; i < lines.size(); i++) system += (i > 3 ? ", " : "") + lines[i];
  const PolyRing *R = gbtest::ring("ZZ/" + lines[0], names);
  const Matrix *m = xqtest::matrix(R, system);
  GBComputation *fresh = run_gb(m);
  const std::vector<std::string> gb0 = gbsupport::entries(fresh->get_gb());
  const std::vector<std::string> mingens0 = gbsupport::entries(fresh->get_mingens());
  const std::vector<std::string> initial0 = gbsupport::entries(fresh->get_initial(1));
  GBComputation *G = run_gb(m);
  gbA *A = dynamic_cast<gbA *>(G);
  ASSERT_NE(A, nullptr);
  long terms = 0;
  {
    const Matrix *gb = G->get_gb();
    for (int i = 0; i < gb->n_cols(); i++) terms += R->n_flat_terms(gb->elem(0, i));
  }
  EXPECT_GT(terms, 5000);
  EXPECT_GT(A->n_handed_out(), 0);
  GC_gcollect();
  gbsupport::entries(fresh->get_gb());  // new garbage in the freed room
  EXPECT_EQ(gbsupport::entries(G->get_gb()), gb0);
  EXPECT_EQ(gbsupport::entries(G->get_mingens()), mingens0);
  EXPECT_EQ(gbsupport::entries(G->get_initial(1)), initial0);
  expect_product(m, G->get_change(), G->get_gb());
  EXPECT_EQ(G->contains(m), -1);
  // Resumed once done, it does no work and hands out the same basis.
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(gbsupport::entries(G->get_gb()), gb0);
  G->remove_gb();
  fresh->remove_gb();
}

TEST(GbDefault, SettledElementsAutoReduceInTheirCopies)
{
  // A settled element is auto-reduced in its packed copies (the vector and
  // its change part); trace level 10 prints the lists and so reduces the
  // lists instead.  Both give the same basis and change of basis.
  const PolyRing *R = gbtest::ring("ZZ/32003", vars(5));
  const Matrix *m = xqtest::matrix(R, cyclic(5));
  GBComputation *G0 = run_gb(m);
  const std::string gb0 = xqtest::str(G0->get_gb());
  const std::string change0 = xqtest::str(G0->get_change());
  for (int level : {10})
    {
      std::string out;
      emit_capture_begin(&out);
      testing::internal::CaptureStdout();
      Xq_gbTrace = level;
      GBComputation *G = make_gb(m);
      G->start_computation();
      Xq_gbTrace = 0;
      testing::internal::GetCapturedStdout();
      emit_capture_end();
      ASSERT_EQ(G->status(), StatusDone);
      EXPECT_NE(out.find("  auto reduce "), std::string::npos) << level;
      EXPECT_EQ(xqtest::str(G->get_gb()), gb0) << level;
      EXPECT_EQ(xqtest::str(G->get_change()), change0) << level;
    }
}

TEST(GbDefault, OtherStopConditions)
{
  const PolyRing *R = gbtest::ring("Zmod/32003", vars(4));
  const Matrix *m = xqtest::matrix(R, cyclic(4));
  GBComputation *G = make_gb(m);
  G->set_stop_conditions(false, nullptr, 3, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusBasisBound);
  EXPECT_EQ(dynamic_cast<gbA *>(G)->n_elements(), 3);

  G = make_gb(m);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, true, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusMinGensDone);

  G = make_gb(m);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, 0, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusCodimBound);

  G = make_gb(m);
  G->set_stop_conditions(true, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusCreated);
}

TEST(GbDefault, ADoneComputationStaysDone)
{
  const PolyRing *R = gbtest::ring("Zmod/32003", vars(4));
  GBComputation *G = run_gb(xqtest::matrix(R, cyclic(4)));
  ASSERT_EQ(G->status(), StatusDone);
  G->set_stop_conditions(false, int_array({0}), -1, -1, 1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(lead_terms(G->get_gb()), kCyclic4Leads);
}

TEST(GbDefault, InterruptAndResume)
{
  const PolyRing *R = gbtest::ring("Zmod/32003", vars(5));
  const Matrix *m = xqtest::matrix(R, cyclic(5));
  std::vector<std::string> reference = columns(run_gb(m)->get_gb());
  for (long k : {1, 7, 40})
    {
      GBComputation *G = make_gb(m);
      host::raise_interrupt_after(k);
      G->start_computation();
      EXPECT_EQ(G->status(), StatusInterrupted) << k;
      host::clear_interrupt();
      host::raise_interrupt_after(0);
      G->start_computation();
      EXPECT_EQ(G->status(), StatusDone) << k;
      EXPECT_EQ(columns(G->get_gb()), reference) << k;
    }
}

// ---- Hilbert-function control ------------------------------------------------------------------

TEST(GbDefault, HilbertFunctionRemovesUnneededPairs)
{
  const PolyRing *R = gbtest::ring("Zmod/32003", {"a", "b", "c", "d", "e"});
  const char *quartic = "a*c-b^2, a*d-b*c, a*e-b*d, b*d-c^2, b*e-c*d, c*e-d^2";
  const PolyRing *D = R->get_degree_ring()->cast_to_PolyRing();
  RingElement *h = xqtest::elem(D, "1-6*T^2+8*T^3-3*T^4");

  GBComputation *G = make_gb(xqtest::matrix(R, quartic), 0);
  ASSERT_EQ(G->set_hilbert_function(h), G);
  G->start_computation();
  ASSERT_EQ(G->status(), StatusDone);
  EXPECT_EQ(G->get_gb()->n_cols(), 6);
  buffer o;
  G->text_out(o);
  EXPECT_EQ(o.to_std_string(), "# pairs computed = 6\n");

  GBComputation *G2 = run_gb(xqtest::matrix(R, quartic), 0);
  EXPECT_EQ(G2->get_gb()->n_cols(), 6);
  EXPECT_GT(dynamic_cast<gbA *>(G2)->n_pairs_computed_so_far(), 6);
}

TEST(GbDefault, HilbertFunctionRefusedOverTheIntegers)
{
  const PolyRing *R = gbtest::ring("ZZ", {"x", "y"});
  GBComputation *G = make_gb(xqtest::matrix(R, "x"));
  const PolyRing *D = R->get_degree_ring()->cast_to_PolyRing();
  EXPECT_EQ(G->set_hilbert_function(xqtest::elem(D, "1-T")), nullptr);
  EXPECT_STREQ(error_message(),
               "cannot use Hilbert function for Groebner basis computation over the integers");
}

// ---- texts --------------------------------------------------------------------------------------

TEST(GbDefault, PairTexts)
{
  const PolyRing *R = gbtest::ring("Zmod/101", {"x", "y"});
  gbA *A = dynamic_cast<gbA *>(make_gb(xqtest::matrix(R, "x, y")));
  gbA::spair *p = A->spair_node();
  p->type = gbA::SPAIR_SPAIR;
  p->deg = 4;
  p->x.pair.i = 3;
  p->x.pair.j = 1;
  p->lcm = A->exponents_make();
  p->lcm[0] = 1;
  p->lcm[1] = 2;
  buffer o;
  A->spair_text_out(o, p);
  EXPECT_EQ(o.to_std_string(), "spair(g1,g3): deg 4 lcm exponents [1 2 ]");
  struct Case
  {
    int type;
    const char *text;
  };
  for (const Case &c : {Case{gbA::SPAIR_GCD_ZZ, "spairgcd(g1,g3) deg(4) lcm[1 2 ]"},
                        Case{gbA::SPAIR_RING, "rpair(3,1)"}, Case{gbA::SPAIR_SKEW, "skewpair(g1,g3)"},
                        Case{9, "unknown pair"}})
    {
      p->type = c.type;
      o.reset();
      A->spair_text_out(o, p);
      EXPECT_EQ(o.to_std_string(), c.text);
    }
}

TEST(GbDefault, TraceLettersAndGcdCriterion)
{
  const PolyRing *R = gbtest::ring("Zmod/101", {"x", "y"});
  std::string out;
  emit_capture_begin(&out);
  Xq_gbTrace = 3;
  run_gb(xqtest::matrix(R, "x^2, x*y, y^3"), 0);
  Xq_gbTrace = 1024;
  run_gb(xqtest::matrix(R, "x^2, y^2"), 0);
  Xq_gbTrace = 0;
  emit_capture_end();
  EXPECT_NE(out.find("[gb]"), std::string::npos);
  EXPECT_NE(out.find("{2}(2)mm"), std::string::npos) << out;
  EXPECT_NE(out.find("#reduction steps = "), std::string::npos);
  EXPECT_NE(out.find("removing spair because of gcd: spair(g0,g1): deg 4 lcm exponents [2 2 ]"),
            std::string::npos)
      << out;
}

TEST(GbDefault, ShowAndElementTexts)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  GBComputation *G = run_gb(xqtest::matrix(R, "x^2-y, x*y"));
  gbA *A = dynamic_cast<gbA *>(G);
  buffer o;
  A->gbelem_text_out(o, 0);
  EXPECT_EQ(o.to_std_string().substr(0, 16), "GB elem: g0 = xy");
  EXPECT_NE(o.to_std_string().find(" mingen]"), std::string::npos) << o.to_std_string();
  std::string out;
  emit_capture_begin(&out);
  G->show();
  emit_capture_end();
  EXPECT_EQ(out.substr(0, out.find('\n')),
            "Groebner basis, " + std::to_string(A->n_elements()) + " elements");
}

// ---- sugar weights ---------------------------------------------------------------------------------

TEST(GbWeight, WeightsOfTermsAndVectors)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  const FreeModule *F = R->make_FreeModule(1);
  // A vector of the wrong length is ignored: the variable degrees count.
  GBWeight W1(F, int_array({5}));
  gbvector *f = gbtest::gvec(R, F, "x^2*y+y");
  EXPECT_EQ(W1.gbvector_weight(f), 3);
  // A weight of 0 or less counts as 1.
  GBWeight W2(F, int_array({0, 4}));
  int lead;
  EXPECT_EQ(W2.gbvector_weight(f, lead), 6);
  EXPECT_EQ(lead, 6);
  EXPECT_EQ(W2.gbvector_weight(nullptr, lead), 0);
  EXPECT_EQ(lead, 0);
}

TEST(GbWeight, ComponentDegrees)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  const Monoid *D = R->getDegreeMonoid();
  FreeModule *F = R->make_FreeModule(0);
  for (int d : {3, 5})
    {
      int *m = D->make_one();
      int e[1] = {d};
      D->from_expvector(e, m);
      F->append(m);
    }
  gbvector *v = gbtest::gvec(R, F, "0, x*y");
  GBWeight W(F, nullptr);
  EXPECT_EQ(W.gbvector_term_weight(v), 2 + 5);
  GBWeight Wgiven(F, int_array({1, 1}));
  EXPECT_EQ(Wgiven.gbvector_term_weight(v), 2);
}

// ---- quotient rings -----------------------------------------------------------------------------

TEST(GbDefault, QuotientRingOverFields)
{
  for (const char *K : {"QQ", "Zmod/101", "ZZ/101"})
    {
      const PolyRing *A = gbtest::ring(K, {"x", "y"});
      const PolyRingQuotient *S = xqtest::quotient_ring(A, {"x^2"});
      GBComputation *G = run_gb(xqtest::matrix(S, "x*y-y^2"));
      ASSERT_NE(G, nullptr) << K;
      ASSERT_EQ(G->status(), StatusDone) << K;
      gbA *B = dynamic_cast<gbA *>(G);
      EXPECT_EQ(B->n_quotient_elements(), 1);
      EXPECT_EQ(B->element(0)->minlevel, gbA::ELEM_IN_RING);
      // The quotient element never reaches the reduced basis.
      EXPECT_EQ(columns(G->get_gb()), (std::vector<std::string>{"xy-y2", "y3"})) << K;
      EXPECT_EQ(G->contains(xqtest::matrix(S, "y^3, x*y^2")), -1) << K;
      expect_product(xqtest::matrix(S, "x*y-y^2"), G->get_change(), G->get_gb());
    }
}

TEST(GbDefault, QuotientRingOverTheIntegers)
{
  const PolyRing *A = gbtest::ring("ZZ", {"x", "y"});
  const PolyRingQuotient *S = xqtest::quotient_ring(A, {"2*x"});
  GBComputation *G = run_gb(xqtest::matrix(S, "3*x"));
  ASSERT_EQ(G->status(), StatusDone);
  EXPECT_EQ(columns(G->get_gb()), (std::vector<std::string>{"x"}));
}

// ---- skew-commutative rings and Weyl algebras ----------------------------------------------------

TEST(GbDefault, ExteriorAlgebra)
{
  for (const char *K : {"QQ", "Zmod/101"})
    {
      const PolyRing *P = gbtest::ring(K, {"x", "y", "z"});
      Xq_arrayint a = Xq_makearrayint(3);
      for (int i = 0; i < 3; i++) a->array[i] = i;
      const SkewPolynomialRing *E = SkewPolynomialRing::create(P->getCoefficients(), P->getMonoid(), a);
      ASSERT_NE(E, nullptr);
      GBComputation *G = run_gb(xqtest::matrix(E, "x+y"));
      ASSERT_EQ(G->status(), StatusDone) << K;
      // x (x+y) = xy and y (x+y) = -xy lie in the ideal; x+y is a basis.
      EXPECT_EQ(columns(G->get_gb()), (std::vector<std::string>{"x+y"})) << K;
      EXPECT_EQ(G->contains(xqtest::matrix(E, "x*y, x*y*z")), -1) << K;
      EXPECT_EQ(G->contains(xqtest::matrix(E, "z")), 0) << K;
    }
}

TEST(GbDefault, WeylAlgebra)
{
  const PolyRing *P = gbtest::ring("QQ", {"x", "dx"});
  Xq_arrayint derivs = Xq_makearrayint(1);
  Xq_arrayint comms = Xq_makearrayint(1);
  derivs->array[0] = 1;
  comms->array[0] = 0;
  const WeylAlgebra *W = WeylAlgebra::create(P->getCoefficients(), P->getMonoid(), derivs, comms, -1);
  ASSERT_NE(W, nullptr);
  // dx x - x dx = 1: the left ideal of x and dx is the whole algebra.
  GBComputation *G = run_gb(xqtest::matrix(W, "x, dx"));
  ASSERT_EQ(G->status(), StatusDone);
  EXPECT_EQ(columns(G->get_gb()), (std::vector<std::string>{"1"}));
  GBComputation *H = run_gb(xqtest::matrix(W, "dx"));
  EXPECT_EQ(columns(H->get_gb()), (std::vector<std::string>{"dx"}));
}

// Submodules over the prime-field reduction and the generic one agree, in
// either position of the component in the order (ZZ/2 against GF(4): the
// module is defined over ZZ/2, so its reduced basis is the same).
TEST(GbDefault, ModulesOnBothPaths)
{
  const Ring *GF4 = xqtest::galois_field(8, 2, "a^2+a+1");
  for (const char *order : {"grevlex", "grevlex,Position=>Up", "lex,Position=>Down", "Position=>Up,grevlex"})
    {
      const PolyRing *R1 = gbtest::ring("Zmod/2", {"x", "y", "z"}, order);
      const PolyRing *R2 = xqtest::make_poly_ring(GF4, {"x", "y", "z"}, order);
      const char *rows = "x^2+y*z, x*y, y^2+z, 0; z, x+y, x*z, y^3+x";
      GBComputation *G1 = run_gb(xqtest::matrix(R1, rows));
      GBComputation *G2 = run_gb(xqtest::matrix(R2, rows));
      ASSERT_EQ(G1->status(), StatusDone);
      ASSERT_EQ(G2->status(), StatusDone);
      EXPECT_EQ(xqtest::str(G1->get_gb()), xqtest::str(G2->get_gb())) << order;
      expect_product(xqtest::matrix(R1, rows), G1->get_change(), G1->get_gb());
      expect_product(xqtest::matrix(R2, rows), G2->get_change(), G2->get_gb());
    }
}

// Every trace level prints without changing the result.
TEST(GbDefault, TraceLevelsLeaveTheResult)
{
  for (const char *K : {"Zmod/32003", "QQ", "ZZ"})
    {
      const PolyRing *R = gbtest::ring(K, vars(4));
      const Matrix *m = xqtest::matrix(R, cyclic(4));
      std::string reference = xqtest::str(run_gb(m)->get_gb());
      for (int level : {1, 3, 4, 5, 10, 15, 16, 1024 + 5})
        {
          std::string out;
          emit_capture_begin(&out);
          testing::internal::CaptureStdout();
          Xq_gbTrace = level;
          GBComputation *G = make_gb(m, -1, 0, false, 2);
          G->start_computation();
          std::string gb = xqtest::str(G->get_gb());
          buffer o;
          G->text_out(o);
          Xq_gbTrace = 0;
          testing::internal::GetCapturedStdout();
          emit_capture_end();
          EXPECT_EQ(gb, reference) << K << " level " << level;
          EXPECT_FALSE(out.empty()) << K << " level " << level;
        }
    }
}

TEST(GbDefault, ElementRecords)
{
  // A one-term element has gap 0 whatever its degree; quotient elements are
  // reducers, never "GB elem".
  const PolyRing *A = gbtest::ring("QQ", {"x", "y"}, "lex");
  const PolyRingQuotient *S = xqtest::quotient_ring(A, {"x-y^3"});
  gbA *G = dynamic_cast<gbA *>(run_gb(xqtest::matrix(S, "y^4+y")));
  ASSERT_EQ(G->status(), StatusDone);
  // lead x of weight 1, sugar degree 3
  EXPECT_EQ(G->element(0)->deg, 3);
  EXPECT_EQ(G->element(0)->gap, 2);
  buffer o;
  G->gbelem_text_out(o, 0);
  EXPECT_EQ(o.to_std_string().substr(0, 9), "reducer: ");
  for (int i = 1; i < G->n_elements(); i++)
    if (G->element(i) != nullptr && G->element(i)->g.f->next == nullptr)
      {
        EXPECT_EQ(G->element(i)->gap, 0);
      }
}

TEST(GbDefault, GcdPairsOverTheIntegers)
{
  const PolyRing *R = gbtest::ring("ZZ", {"x", "y"});
  std::string out;
  emit_capture_begin(&out);
  Xq_gbTrace = 4;
  GBComputation *G = run_gb(xqtest::matrix(R, "4*x, 6*y"));
  Xq_gbTrace = 0;
  emit_capture_end();
  ASSERT_EQ(G->status(), StatusDone);
  EXPECT_NE(out.find("  creating spairgcd(g0,g1)"), std::string::npos) << out;
  std::vector<std::string> leads = lead_terms(G->get_gb());
  EXPECT_EQ(std::set<std::string>(leads.begin(), leads.end()),
            (std::set<std::string>{"4x", "6y", "2xy"}));
}
