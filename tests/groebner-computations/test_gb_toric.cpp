// Toric Groebner bases: the binomial ring, the pair set, the binomial basis
// and the computation (algorithm 3 of the chooser).
//
// The Markov bases under tests/data/toric were made with 4ti2 1.6:
//   4ti2-markov PROJECT   (PROJECT.mat: the rows [1 .. 1] and [0 1 .. n] for
//   rncN, the row and column sums of an N x N matrix for birkhoffN, the
//   three two-way margins of an r x c x k table for n3w-rxcxk, and for
//   rand-4x20 the matrix rand-4x20.mat: a row of ones over three rows of
//   random entries 0..8)
// and copied from PROJECT.mar (one binomial x^u+ - x^u- per row).  The
// .expected files are the bases that the example gb prints for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "exceptions.hpp"
#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "groebner-computations/gb-toric.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/host/host.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "support/collected-fixture.hpp"

using gbsupport::columns;
using gbsupport::int_array;
using gbsupport::lead_terms;

namespace {

std::vector<std::string> letters(int n)
{
  std::vector<std::string> v;
  for (int i = 0; i < n; i++)
    v.push_back(n <= 26 ? std::string(1, static_cast<char>('a' + i)) : "x" + std::to_string(i));
  return v;
}

const PolyRing *ring(int n) { return gbtest::ring("ZZ/32003", letters(n)); }

binomialGB_comp *toric(const Matrix *m, int strategy = 0)
{
  clear_error();
  GBComputation *G = GBComputation::choose_gb(m, false, -1, nullptr, false, -1, 3, strategy, 0, 10);
  return dynamic_cast<binomialGB_comp *>(G);
}

binomialGB_comp *run_toric(const Matrix *m, int strategy = 0)
{
  binomialGB_comp *G = toric(m, strategy);
  if (G == nullptr) return nullptr;
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  return G;
}

using Rows = std::vector<std::vector<int>>;

// The binomials x^u+ - x^u- of the rows u, one column each.
const Matrix *binomials(const PolyRing *R, const Rows &rows)
{
  const Ring *K = R->getCoefficients();
  size_t n = static_cast<size_t>(R->n_vars());
  MatrixConstructor mat(R->make_FreeModule(1), 0);
  std::vector<int> plus(n), minus(n);
  for (const std::vector<int> &u : rows)
    {
      for (size_t i = 0; i < n; i++)
        {
          plus[i] = u[i] > 0 ? u[i] : 0;
          minus[i] = u[i] < 0 ? -u[i] : 0;
        }
      mat.append(R->make_vec(0, R->subtract(R->make_term_from_exponents(K->one(), plus.data()),
                                            R->make_term_from_exponents(K->one(), minus.data()))));
    }
  return mat.to_matrix();
}

// The exponents of lead over tail of each column of a basis of binomials.
Rows differences(const PolyRing *R, const Matrix *gb)
{
  const Monoid *M = R->getMonoid();
  std::vector<int> a(static_cast<size_t>(R->n_vars())), b(a.size());
  Rows out;
  for (int c = 0; c < gb->n_cols(); c++)
    {
      Nterm *t = gb->elem(0, c);
      EXPECT_TRUE(t != nullptr && t->next != nullptr && t->next->next == nullptr);
      if (t == nullptr || t->next == nullptr) continue;
      M->to_expvector(t->monom, a.data());
      M->to_expvector(t->next->monom, b.data());
      std::vector<int> u(a.size());
      for (size_t i = 0; i < a.size(); i++) u[i] = a[i] - b[i];
      out.push_back(u);
    }
  return out;
}

// Generators of the lattice ideal of homogeneous rows, the ideal saturated
// by every variable in turn with the default computation: a degree revlex
// basis with x_v last, each element divided by its common factor,
// generates (at least) the saturation by x_v and lies in the lattice ideal.
Rows saturate(int n, Rows rows)
{
  const PolyRing *R = ring(n);
  for (int v = 0; v < n; v++)
    {
      auto swap = [&](Rows &L) {
        for (std::vector<int> &u : L) std::swap(u[static_cast<size_t>(v)], u[static_cast<size_t>(n - 1)]);
      };
      swap(rows);
      rows = differences(R, gbsupport::run_gb(binomials(R, rows))->get_gb());
      swap(rows);
    }
  return rows;
}

struct RandomRows
{
  int n = 0;
  Rows rows;
};

// 3-6 variables, 1-4 nonzero rows of entries -4..4 (summing to 0 when
// homogeneous).
RandomRows random_rows(std::mt19937 &rng, bool homogeneous)
{
  RandomRows r;
  r.n = 3 + static_cast<int>(rng() % 4);
  int k = 1 + static_cast<int>(rng() % 4);
  while (static_cast<int>(r.rows.size()) < k)
    {
      std::vector<int> u(static_cast<size_t>(r.n));
      int sum = 0;
      bool zero = true;
      for (int &x : u)
        {
          x = static_cast<int>(rng() % 9) - 4;
          sum += x;
        }
      if (homogeneous)
        {
          u.back() -= sum;
          if (u.back() < -4 || u.back() > 4) continue;
        }
      for (int x : u) zero = zero && x == 0;
      if (!zero) r.rows.push_back(u);
    }
  return r;
}

std::string rows_text(const Rows &rows)
{
  std::string s;
  for (const std::vector<int> &u : rows)
    {
      s += "(";
      for (size_t i = 0; i < u.size(); i++) s += (i ? "," : "") + std::to_string(u[i]);
      s += ") ";
    }
  return s;
}

void expect_reduced_basis(const RandomRows &r, std::initializer_list<int> strategies,
                          const std::string &label)
{
  const Matrix *m = binomials(ring(r.n), r.rows);
  std::vector<std::string> want = columns(gbsupport::run_gb(m)->get_gb());
  for (int s : strategies)
    {
      binomialGB_comp *G = run_toric(m, s);
      ASSERT_NE(G, nullptr);
      ASSERT_EQ(G->status(), StatusDone) << label;
      EXPECT_EQ(columns(G->get_gb()), want) << label << ", strategy " << s << ": " << rows_text(r.rows);
    }
}

// A 4ti2 .mar file as a one-row matrix text in the variables a, b, ...
std::string markov_basis(const std::string &name, int &nvars)
{
  std::ifstream in(std::string(XQ_TEST_DATA_DIR) + "/toric/" + name + ".mar");
  int rows = 0;
  in >> rows >> nvars;
  std::string text;
  for (int r = 0; r < rows; r++)
    {
      std::string plus, minus;
      for (int i = 0; i < nvars; i++)
        {
          int x;
          in >> x;
          std::string &part = x > 0 ? plus : minus;
          if (x == 0) continue;
          if (!part.empty()) part += "*";
          part += std::string(1, static_cast<char>('a' + i)) + "^" + std::to_string(x > 0 ? x : -x);
        }
      text += (r > 0 ? ", " : "") + (plus.empty() ? "1" : plus) + "-" + (minus.empty() ? "1" : minus);
    }
  return text;
}

std::vector<std::string> sorted(std::vector<std::string> v)
{
  std::sort(v.begin(), v.end());
  return v;
}

class BinomialRing : public xqtest::CollectedTest
{
 protected:
  const PolyRing *R = ring(3);
  binomial_ring B{R, nullptr, true};
  binomial_ring L{R, nullptr, false};

  monomial mono(const binomial_ring &Q, std::initializer_list<int> e)
  {
    std::vector<int> v(e);
    return Q.make_monomial(v.data());
  }
  std::string text(const binomial_ring &Q, const binomial &f)
  {
    buffer o;
    Q.elem_text_out(o, f);
    return o.to_std_string();
  }
};

}  // namespace

// ---- binomial ring -----------------------------------------------------------------------------

TEST_F(BinomialRing, OrderDegreeThenTieBreak)
{
  const PolyRing *R2 = ring(2);
  binomial_ring rev(R2, nullptr, true), lex(R2, nullptr, false);
  monomial a = mono(rev, {2, 0}), b = mono(rev, {1, 1}), c = mono(rev, {0, 2});
  // revlex: x0^2 > x0 x1 > x1^2; without: the reverse at equal degree.
  EXPECT_EQ(rev.compare(a, b), 1);
  EXPECT_EQ(rev.compare(b, c), 1);
  EXPECT_EQ(lex.compare(c, b), 1);
  EXPECT_EQ(lex.compare(b, a), 1);
  // Degree first: x1^3 > x0^2 in both.
  monomial d = mono(rev, {0, 3});
  EXPECT_EQ(rev.compare(d, a), 1);
  EXPECT_EQ(lex.compare(d, a), 1);
  EXPECT_EQ(rev.compare(a, a), 0);

  // With weights the weight decides first, the degree next; graded_compare
  // takes the degree first.
  std::vector<int> w{0, 5};
  binomial_ring W(R2, w.data(), true);
  monomial p = mono(W, {3, 0}), q = mono(W, {0, 1});
  EXPECT_EQ(W.weight(q), 5);
  EXPECT_EQ(W.degree(p), 3);
  EXPECT_EQ(W.compare(q, p), 1);
  EXPECT_EQ(W.graded_compare(p, q), 1);

  // Without the weights argument the ring only reports.
  clear_error();
  binomial_ring none(R2);
  EXPECT_STREQ(error_message(), "Tov: not implemented yet");
  clear_error();
}

TEST_F(BinomialRing, MasksAndMonomialArithmetic)
{
  // 33 variables: variable 32 sets bit 0, variable 0 wraps round to bit 0.
  const PolyRing *R33 = gbtest::ring("ZZ/101", [] {
    std::vector<std::string> v;
    for (int i = 0; i < 33; i++) v.push_back("x" + std::to_string(i));
    return v;
  }());
  binomial_ring Q(R33, nullptr, true);
  std::vector<int> e(33, 0);
  e[0] = 1;
  monomial m0 = Q.make_monomial(e.data());
  EXPECT_EQ(Q.mask(m0), 1u);
  e[0] = 0;
  e[31] = 4;
  EXPECT_EQ(Q.mask(Q.make_monomial(e.data())), 2u);

  monomial m = mono(B, {2, 1, 0}), n = mono(B, {1, 3, 0});
  monomial l = B.monomial_lcm(m, n), q = B.quotient(m, n);
  EXPECT_TRUE(B.is_equal(l, mono(B, {2, 3, 0})));
  EXPECT_EQ(B.degree(l), 5);
  EXPECT_TRUE(B.is_equal(q, mono(B, {1, 0, 0})));
  EXPECT_EQ(B.degree(q), 1);
  EXPECT_TRUE(B.divides(q, m));
  EXPECT_FALSE(B.divides(m, n));
  EXPECT_FALSE(B.gcd_is_one(m, n));
  EXPECT_TRUE(B.gcd_is_one(mono(B, {1, 0, 0}), mono(B, {0, 0, 2})));

  binomial f(mono(B, {2, 1, 0}), mono(B, {1, 0, 3}));
  EXPECT_TRUE(B.remove_content(f));
  EXPECT_EQ(text(B, f), "ab-c3");
  EXPECT_EQ(B.degree(f.lead), 2);
  EXPECT_FALSE(B.remove_content(f));
}

TEST_F(BinomialRing, ColumnsToBinomialsAndBack)
{
  const Matrix *m = xqtest::matrix(R, "2*a^2-5*b, a+b+c, a, 0, b*c-a^2");
  binomial f = B.make_binomial();
  // Coefficients are not read: 2a^2 - 5b is a^2 - b.
  ASSERT_TRUE(B.vector_to_binomial(m->elem(0), f));
  EXPECT_EQ(text(B, f), "a2-b");
  EXPECT_EQ(xqtest::str(R, B.binomial_to_vector(f)->coeff), "a2-b");
  for (int c : {1, 2, 3}) EXPECT_FALSE(B.vector_to_binomial(m->elem(c), f)) << c;
  // The lead is the larger monomial: a^2 > bc in revlex.
  ASSERT_TRUE(B.vector_to_binomial(m->elem(4), f));
  EXPECT_EQ(text(B, f), "a2-bc");

  // Initial parts: the whole binomial when homogeneous, else the lead.
  binomial g(mono(B, {2, 0, 0}), mono(B, {0, 1, 0}));
  EXPECT_EQ(xqtest::str(R, B.binomial_to_vector(g, 0)->coeff), "a2-b");
  EXPECT_EQ(xqtest::str(R, B.binomial_to_vector(g, 1)->coeff), "a2");
  EXPECT_EQ(xqtest::str(R, B.binomial_to_vector(f, 1)->coeff), "a2-bc");
  EXPECT_EQ(xqtest::str(R, B.binomial_to_vector(f, 3)->coeff), "a2");

  // Reduction steps and S-binomials keep the degree slot right.
  binomial h(mono(B, {3, 0, 0}), mono(B, {0, 0, 3}));
  EXPECT_EQ(B.one_reduction_step(h, g), 1);
  EXPECT_EQ(text(B, h), "c3-ab");
  EXPECT_EQ(B.degree(h.lead), 3);
  EXPECT_EQ(B.degree(h.tail), 2);
}

TEST_F(BinomialRing, OverflowIsAnError)
{
  binomial f(mono(B, {2147483647, 0, 0}), mono(B, {0, 1, 0}));
  binomial g(mono(B, {1, 0, 0}), mono(B, {0, 1, 0}));
  // a times a^(2^31 - 1) leaves 32 bits; so does the degree 2^31.
  EXPECT_THROW(B.mult(f.lead, g.lead), exc::engine_error);
  EXPECT_THROW(B.make_monomial(std::vector<int>{2147483647, 1, 0}.data()), exc::engine_error);
}

// ---- pair set ------------------------------------------------------------------------------

TEST_F(BinomialRing, PairsByDegreeThenLcm)
{
  binomial_s_pair_set S(&B);
  auto elem = [&](std::initializer_list<int> e) {
    return new binomial_gb_elem(binomial(mono(B, e), mono(B, {0, 0, 0})));
  };
  binomial_gb_elem *e3 = elem({1, 1, 1}), *e1 = elem({1, 0, 0});
  S.insert(e3);
  EXPECT_EQ(S.get_counts().size(), 8u);
  S.insert(e1);
  EXPECT_EQ(S.n_elems(), 2);
  EXPECT_EQ(S.n_elems(3), 1);
  EXPECT_EQ(S.lowest_degree(), 1);

  binomial_s_pair p;
  int d = -1;
  int bound = 0;
  EXPECT_FALSE(S.next(&bound, p, d));
  EXPECT_EQ(S.n_elems(), 2);
  EXPECT_EQ(d, -1);
  ASSERT_TRUE(S.next(nullptr, p, d));
  EXPECT_EQ(p.first, e1);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(S.get_counts()[2], 1);
  EXPECT_EQ(S.get_counts()[3], 0);

  // Equal lcms share one list and come out consecutively, the later first;
  // a larger lcm of the same degree comes before them.
  binomial_gb_elem *x = elem({0, 2, 0}), *y = elem({0, 1, 1}), *z = elem({2, 0, 0});
  S.insert(binomial_s_pair(x, nullptr, mono(B, {0, 1, 1})));
  S.insert(binomial_s_pair(y, nullptr, mono(B, {0, 1, 1})));
  S.insert(binomial_s_pair(z, nullptr, mono(B, {2, 0, 0})));
  std::vector<binomial_gb_elem *> order;
  while (S.next(nullptr, p, d)) order.push_back(p.first);
  EXPECT_EQ(order, (std::vector<binomial_gb_elem *>{z, y, x, e3}));
  EXPECT_EQ(S.n_elems(), 0);
  EXPECT_EQ(S.lowest_degree(), -1);

  std::string out;
  emit_capture_begin(&out);
  S.stats();
  emit_capture_end();
  EXPECT_NE(out.find(" degree   pairs   left   done\n"), std::string::npos);
  EXPECT_NE(out.find("  total      5      0      5\n"), std::string::npos);
}

TEST_F(BinomialRing, BasisReductionAndQuotients)
{
  binomialGB G(&B, false, false);
  EXPECT_EQ(G.ideal_quotient(mono(B, {1, 0, 0})), nullptr);
  binomial_s_pair_set S(&B);
  auto *e = new binomial_gb_elem(binomial(mono(B, {2, 0, 0}), mono(B, {0, 1, 1})));
  G.make_new_pairs(&S, e);
  EXPECT_EQ(S.n_elems(), 0);
  G.minimalize_and_insert(e);

  auto *f = new binomial_gb_elem(binomial(mono(B, {1, 1, 0}), mono(B, {0, 0, 2})));
  G.make_new_pairs(&S, f);
  EXPECT_EQ(S.n_elems(), 1);  // lcm a^2 b
  G.minimalize_and_insert(f);
  EXPECT_EQ(G.size(), 2);

  // a^2 b -> a c^2, the tail: zero.  a^3 -> abc -> c^3 (b^3 now leads).
  binomial h(mono(B, {2, 1, 0}), mono(B, {1, 0, 2}));
  EXPECT_FALSE(G.reduce(h));
  binomial k(mono(B, {3, 0, 0}), mono(B, {0, 3, 0}));
  ASSERT_TRUE(G.reduce(k));
  EXPECT_EQ(text(B, k), "b3-c3");

  // A lead that divides a later lead of larger degree supersedes it.
  auto *big = new binomial_gb_elem(binomial(mono(B, {0, 3, 0}), mono(B, {0, 0, 3})));
  G.minimalize_and_insert(big);
  auto *small = new binomial_gb_elem(binomial(mono(B, {0, 2, 0}), mono(B, {0, 0, 2})));
  G.minimalize_and_insert(small);
  EXPECT_EQ(big->superseded_by, small);
  EXPECT_EQ(G.size(), 3);

  std::string out;
  emit_capture_begin(&out);
  int masks = G.n_masks();
  emit_capture_end();
  // Leads b^2, ab, a^2: masks 2, 6, 4.
  EXPECT_EQ(masks, 3);
  EXPECT_EQ(out, " 2 6 4");
}

// ---- the computation ---------------------------------------------------------------------------

TEST(ToricGB, RefusalsAtCreation)
{
  const PolyRing *R = ring(3);
  const Matrix *m = xqtest::matrix(R, "a^2-b");
  EXPECT_EQ(GBComputation::choose_gb(m, false, 1, nullptr, false, -1, 3, 0, 0, 10), nullptr);
  EXPECT_STREQ(error_message(), "Groebner basis Algorithm=>Toric cannot keep syzygies");
  EXPECT_EQ(GBComputation::choose_gb(m, true, 0, nullptr, false, -1, 3, 0, 0, 10), nullptr);
  EXPECT_STREQ(error_message(), "Groebner basis Algorithm=>Toric cannot keep syzygies");
  EXPECT_NE(toric(m), nullptr);
  EXPECT_FALSE(error());

  const Matrix *z = xqtest::matrix(xqtest::coefficient_ring("ZZ"), "1, 2");
  EXPECT_EQ(toric(z), nullptr);
  EXPECT_STREQ(error_message(), "expected polynomial ring");

  const PolyRing *D = xqtest::make_graded_poly_ring(xqtest::coefficient_ring("ZZ/101"), {"x", "y"},
                                                    "grevlex", 1, {1, 0});
  EXPECT_EQ(toric(xqtest::matrix(D, "x-y")), nullptr);
  EXPECT_STREQ(error_message(), "expected positive variable degrees");
  clear_error();
}

TEST(ToricGB, NonBinomialColumnStopsTheComputation)
{
  const PolyRing *R = ring(3);
  binomialGB_comp *G = toric(xqtest::matrix(R, "a^2-b, a+b+c, a^3-c"));
  ASSERT_NE(G, nullptr);
  EXPECT_STREQ(error_message(), "expected binomials");
  EXPECT_EQ(G->status(), StatusFailed);
  // The columns before it stay; computing reports the refusal again.
  EXPECT_EQ(G->n_generators(), 1);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  for (int round = 0; round < 2; round++)
    {
      G->start_computation();
      EXPECT_EQ(G->status(), StatusFailed);
      EXPECT_STREQ(error_message(), "expected binomials");
    }
  clear_error();
}

TEST(ToricGB, DegreesBeyondThePairSetAreAnError)
{
  const PolyRing *R = ring(4);
  int top = binomial_s_pair_set::max_degree_held;
  // A generator above the largest degree: refused when added.
  binomialGB_comp *G = toric(binomials(R, {{top + 1, -1, 0, 0}, {0, 1, -1, 0}}));
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->status(), StatusFailed);
  EXPECT_STREQ(error_message(), ("toric Groebner basis: degree " + std::to_string(top + 1) +
                                 " is above " + std::to_string(top) + ", the largest degree of a pair")
                                    .c_str());
  EXPECT_EQ(G->n_generators(), 0);
  // Generators within it whose pair is not: the computation stops there,
  // and stays stopped.
  binomialGB_comp *H = toric(binomials(R, {{top, -1, 0, 0}, {1, 0, top - 1, -1}}));
  ASSERT_NE(H, nullptr);
  EXPECT_FALSE(error());
  H->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  for (int round = 0; round < 2; round++)
    {
      H->start_computation();
      EXPECT_EQ(H->status(), StatusFailed);
      EXPECT_NE(std::string(error_message()).find("is above"), std::string::npos) << error_message();
    }
  clear_error();
}

TEST(ToricGB, TwistedCubicExample)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y", "z"});
  // Equal up to coefficients: the second column reduces to zero.
  binomialGB_comp *G = run_toric(xqtest::matrix(R, "x^2-y, x^3-z, 3*x^3+7*z"));
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(G->get_ring(), R);
  EXPECT_EQ(columns(G->get_gb()), (std::vector<std::string>{"y2-xz", "xy-z", "x2-y"}));
  EXPECT_EQ(columns(G->get_mingens()), (std::vector<std::string>{"x2-y", "xy-z"}));
  EXPECT_EQ(columns(G->get_initial(1)), (std::vector<std::string>{"y2-xz", "xy", "x2"}));
  EXPECT_EQ(G->complete_thru_degree(), 3);
  EXPECT_EQ(G->gb_done(), StatusComputing);
  EXPECT_EQ(G->get_basis()->size(), 3);
  // Without weights every input element lies in the subring, pair ones not.
  EXPECT_EQ(G->subring()->n_cols(), 2);
  EXPECT_EQ(G->subring()->n_cols(), 0);
  EXPECT_EQ(G->subringGB()->n_cols(), 3);
}

TEST(ToricGB, OperationsThatDoNotExist)
{
  const PolyRing *R = ring(3);
  binomialGB_comp *G = run_toric(xqtest::matrix(R, "a^2-b*c"));
  const Matrix *m = xqtest::matrix(R, "a^2-b*c");
  const Matrix *rem = m, *quot = m;
  EXPECT_FALSE(G->matrix_lift(m, &rem, &quot));
  EXPECT_EQ(rem, nullptr);
  EXPECT_EQ(quot, nullptr);
  EXPECT_STREQ(error_message(), "rawGBMatrixLift not implemented for toric GB's");
  clear_error();
  EXPECT_EQ(G->contains(m), -2);
  EXPECT_STREQ(error_message(), "Tov: not implemented yet");
  clear_error();
  const Matrix *red = m;
  EXPECT_EQ(G->reduce(m, red), -2);
  EXPECT_EQ(red, nullptr);
  EXPECT_STREQ(error_message(), "Tov: not implemented yet");
  // The null answers record why.
  clear_error();
  EXPECT_EQ(G->get_change(), nullptr);
  EXPECT_TRUE(error());
  clear_error();
  EXPECT_EQ(G->matrix_remainder(m), nullptr);
  EXPECT_TRUE(error());
  clear_error();
  EXPECT_EQ(G->get_syzygies(), nullptr);
  EXPECT_TRUE(error());
  clear_error();
}

TEST(ToricGB, StopConditions)
{
  const PolyRing *R = ring(4);
  const Matrix *m = xqtest::matrix(R, "a*c-b^2, a*d-b*c, b*d-c^2");
  binomialGB_comp *G = toric(m);
  // stop_at_once: nothing happens.
  G->set_stop_conditions(true, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusCreated);
  // A bound below the generators' degree: status 7 at once.
  G->set_stop_conditions(false, int_array({1}), -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDegreeBound);
  EXPECT_EQ(G->complete_thru_degree(), -1);
  EXPECT_EQ(G->get_gb()->n_cols(), 0);
  G->set_stop_conditions(false, int_array({2}), -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDegreeBound);
  EXPECT_EQ(G->complete_thru_degree(), 2);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(lead_terms(G->get_gb()), (std::vector<std::string>{"c2", "bc", "b2"}));

  // An interrupt stops after the pair in hand; the next call goes on.
  binomialGB_comp *H = toric(m);
  host::raise_interrupt_after(1);
  H->start_computation();
  host::clear_interrupt();
  host::raise_interrupt_after(0);
  EXPECT_EQ(H->status(), StatusInterrupted);
  EXPECT_EQ(H->get_basis()->size(), 1);
  H->start_computation();
  EXPECT_EQ(H->status(), StatusDone);
  EXPECT_EQ(columns(H->get_gb()), columns(G->get_gb()));
}

TEST(ToricGB, MarkovBasesOfRationalNormalCurves)
{
  for (int n = 3; n <= 6; n++)
    {
      int nvars = 0;
      std::string gens = markov_basis("rnc" + std::to_string(n), nvars);
      ASSERT_EQ(nvars, n + 1);
      const Matrix *m = xqtest::matrix(ring(nvars), gens);
      binomialGB_comp *G = run_toric(m);
      ASSERT_EQ(G->status(), StatusDone) << n;
      EXPECT_EQ(G->get_gb()->n_cols(), n * (n - 1) / 2) << n;
      binomialGB_comp *T = run_toric(m, 3);
      EXPECT_EQ(columns(T->get_gb()), columns(G->get_gb())) << n;
      if (n == 4)
        {
          EXPECT_EQ(sorted(lead_terms(G->get_gb())),
                  (std::vector<std::string>{"b2", "bc", "bd", "c2", "cd", "d2"}));
        }
    }
}

TEST(ToricGB, MarkovBasesOfBirkhoffPolytopes)
{
  for (int n = 3; n <= 5; n++)
    {
      int nvars = 0;
      std::string gens = markov_basis("birkhoff" + std::to_string(n), nvars);
      ASSERT_EQ(nvars, n * n);
      const Matrix *m = xqtest::matrix(ring(nvars), gens);
      binomialGB_comp *G = run_toric(m);
      ASSERT_EQ(G->status(), StatusDone) << n;
      int c = n * (n - 1) / 2;
      EXPECT_EQ(G->get_gb()->n_cols(), c * c) << n;
      // The tail criterion (strategy 3) gives the same basis.
      binomialGB_comp *T = run_toric(m, 3);
      EXPECT_EQ(columns(T->get_gb()), columns(G->get_gb())) << n;
    }
}

TEST(ToricGB, AgreesWithTheDefaultComputation)
{
  // A toric ideal that is not generated in one degree: the degree-2 and
  // degree-3 binomials of the monomial curve (t^3, t^4, t^5) in P^3 terms.
  const PolyRing *R = ring(4);
  const Matrix *m = xqtest::matrix(R, "b^2-a*c, c^2-b*d, b*c-a*d, c^3-a*d^2");
  binomialGB_comp *G = run_toric(m);
  GBComputation *D = gbsupport::run_gb(m);
  EXPECT_EQ(sorted(columns(G->get_gb())), sorted(columns(D->get_gb())));
}

TEST(ToricGB, PairsOfSupersededElementsWithEqualLcms)
{
  // Rows (-1,-1,-3), (3,-1,-1), (0,-3,0).  A pair of an element that a newer
  // one supersedes may be the one that stands for a pair of the newer
  // element with the same lcm; dropping it lost c^4 - a^2 b.
  const PolyRing *R = ring(3);
  const Matrix *m = binomials(R, {{-1, -1, -3}, {3, -1, -1}, {0, -3, 0}});
  std::vector<std::string> want = columns(gbsupport::run_gb(m)->get_gb());
  for (int strategy : {0, 4})
    {
      binomialGB_comp *G = run_toric(m, strategy);
      ASSERT_EQ(G->status(), StatusDone);
      EXPECT_EQ(columns(G->get_gb()), want) << strategy;
    }
  EXPECT_EQ(lead_terms(run_toric(m)->get_gb()), (std::vector<std::string>{"b3", "a3", "c4", "ac3"}));
}

TEST(ToricGB, RandomLatticeGeneratorsGiveTheReducedBasis)
{
  // Seeded families of binomials x^u+ - x^u- (3-6 variables, 1-4 rows,
  // entries -4..4) against the default computation's reduced basis, each
  // strategy where the input meets its assumption: any input for 0 and 4
  // (bigcell), homogeneous rows for 1 and 5, lattice ideals (saturated by
  // the product of the variables) for every strategy, the tail criterion
  // (3) among them.
  std::mt19937 rng(1227);
  for (int c = 0; c < 60; c++)
    {
      RandomRows r = random_rows(rng, false);
      expect_reduced_basis(r, {0, 4}, "general " + std::to_string(c));
    }
  for (int c = 0; c < 30; c++)
    {
      RandomRows r = random_rows(rng, true);
      expect_reduced_basis(r, {0, 1, 4, 5}, "homogeneous " + std::to_string(c));
    }
  for (int c = 0; c < 20; c++)
    {
      RandomRows r = random_rows(rng, true);
      r.rows = saturate(r.n, r.rows);
      expect_reduced_basis(r, {0, 1, 2, 3, 4, 5, 6, 7}, "lattice ideal " + std::to_string(c));
    }
  // In 97 variables, the rows on variables that share the bits of the
  // lead masks (32 and 64 bits wide).
  const int wide[] = {0, 32, 64, 96, 1, 33};
  for (int c = 0; c < 12; c++)
    {
      RandomRows r = random_rows(rng, c % 2 == 0);
      RandomRows w;
      w.n = 97;
      for (const std::vector<int> &u : r.rows)
        {
          std::vector<int> v(97, 0);
          for (size_t i = 0; i < u.size(); i++) v[static_cast<size_t>(wide[i])] = u[i];
          w.rows.push_back(v);
        }
      expect_reduced_basis(w, {0, 4}, "97 variables " + std::to_string(c));
    }
}

TEST(ToricGB, EnlargeToMoreVariables)
{
  const PolyRing *R = ring(3);
  const PolyRing *S = ring(4);
  binomialGB_comp *G = run_toric(xqtest::matrix(R, "a^2-b, a^3-c"));
  ASSERT_EQ(G->status(), StatusDone);
  EXPECT_FALSE(G->enlarge(ring(2), nullptr));
  EXPECT_TRUE(error());
  clear_error();
  ASSERT_TRUE(G->enlarge(S, nullptr));
  EXPECT_EQ(G->get_ring(), S);
  EXPECT_EQ(columns(G->get_gb()), (std::vector<std::string>{"b2-ac", "ab-c", "a2-b"}));
  G->add_generators(xqtest::matrix(S, "d-a*b"));
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  // The lead masks follow the new ring (they count from the last variable).
  EXPECT_EQ(columns(G->get_gb()), (std::vector<std::string>{"c-d", "b2-ad", "ab-d", "a2-b"}));
}
