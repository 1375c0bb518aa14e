// gb_variants: a Groebner basis of a standard system by a chosen algorithm,
// or the same system in Singular's language.
//
//   gb_variants [--algorithm N] [--strategy S] [--max-reductions K] [--singular] CASE
//
// CASE (coefficients ZZ/32003 unless ":qq" is appended):
//   cyclic-N        cyclic-N in a_0..a_{N-1}, grevlex
//   cyclic-N-h      cyclic-N with its last entry homogenized by h (last)
//   katsura-N       katsura-N in u_0..u_N, grevlex
//   katsura-N-h     katsura-N homogenized by h (last)
//   milnor-P-Q-R    the Jacobian ideal of x^P + y^Q + z^R + xyz in a local
//                   order (weights -1, ties by grevlex: Singular's ds)
//   mixed-P-Q-R     the same for x^P + y^Q + z^R + xyz + x^2y^2 + y^2z^2
//                   + x^2z^2
//
// Output: the basis, one polynomial per line as examples/gb writes it
// (monic, terms in decreasing order, sorted by increasing lead monomial),
// then "# basis size: N", for milnor cases "# vdim: V" (the number of
// standard monomials), then "# time: T s" (the computation alone).  An
// unknown CASE, or a failed computation, prints a message (the valid cases
// for an unknown one), exit status 1.  With
// --strategy: the strategy bits (1: geobucket reduction in algorithms 1
// and 2).  --max-reductions: the reduction steps of one pair before algorithm 0
// defers it (default 10; -2: no bound).  With --singular: a Singular script computing std of the same system (dp, or
// ds for milnor cases) and printing the same lines (no time).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine.hpp"
#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "interface/aring.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monordering.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/error.hpp"
#include "rings/ZZp.hpp"

#include "problem-input.hpp"

namespace {

// A polynomial as a list of (coefficient, exponent vector) terms: the one
// description both the engine ring and the Singular text are made from.
struct Term
{
  long c;
  std::vector<int> e;
};
using Poly = std::vector<Term>;

struct System
{
  std::vector<std::string> vars;
  std::vector<Poly> polys;
  bool local = false;
};

Term monomial(int n, std::initializer_list<int> vars_used, long c = 1)
{
  Term t{c, std::vector<int>(static_cast<size_t>(n), 0)};
  for (int v : vars_used) t.e[static_cast<size_t>(v)]++;
  return t;
}

int degree(const Term &t)
{
  int d = 0;
  for (int x : t.e) d += x;
  return d;
}

// Multiplies every term by h (the last variable) up to the top degree.
void homogenize(System &s)
{
  s.vars.push_back("h");
  for (Poly &p : s.polys)
    {
      int top = 0;
      for (Term &t : p) top = std::max(top, degree(t));
      for (Term &t : p)
        {
          int d = degree(t);
          t.e.push_back(top - d);
        }
    }
}

System cyclic(int n)
{
  System s;
  for (int i = 0; i < n; i++) s.vars.push_back("a" + std::to_string(i));
  for (int d = 1; d < n; d++)
    {
      Poly p;
      for (int i = 0; i < n; i++)
        {
          Term t{1, std::vector<int>(static_cast<size_t>(n), 0)};
          for (int k = 0; k < d; k++) t.e[static_cast<size_t>((i + k) % n)]++;
          p.push_back(t);
        }
      s.polys.push_back(p);
    }
  Term all{1, std::vector<int>(static_cast<size_t>(n), 1)};
  s.polys.push_back({all, Term{-1, std::vector<int>(static_cast<size_t>(n), 0)}});
  return s;
}

System katsura(int n)
{
  System s;
  int nv = n + 1;
  for (int i = 0; i <= n; i++) s.vars.push_back("u" + std::to_string(i));
  auto idx = [](int i) { return i < 0 ? -i : i; };
  for (int m = 0; m < n; m++)
    {
      Poly p;
      for (int l = -n; l <= n; l++)
        {
          int k = m - l;
          if (k < -n || k > n) continue;
          p.push_back(monomial(nv, {idx(l), idx(k)}));
        }
      p.push_back(monomial(nv, {m}, -1));
      s.polys.push_back(p);
    }
  Poly last;
  for (int l = -n; l <= n; l++) last.push_back(monomial(nv, {idx(l)}));
  last.push_back(Term{-1, std::vector<int>(static_cast<size_t>(nv), 0)});
  s.polys.push_back(last);
  return s;
}

// d/dx, d/dy, d/dz of x^p + y^q + z^r + xyz.
System milnor(int p, int q, int r)
{
  System s;
  s.vars = {"x", "y", "z"};
  s.local = true;
  s.polys.push_back({Term{p, {p - 1, 0, 0}}, Term{1, {0, 1, 1}}});
  s.polys.push_back({Term{q, {0, q - 1, 0}}, Term{1, {1, 0, 1}}});
  s.polys.push_back({Term{r, {0, 0, r - 1}}, Term{1, {1, 1, 0}}});
  return s;
}

System mixed(int p, int q, int r)
{
  System s = milnor(p, q, r);
  s.polys[0].push_back(Term{2, {1, 2, 0}});
  s.polys[0].push_back(Term{2, {1, 0, 2}});
  s.polys[1].push_back(Term{2, {2, 1, 0}});
  s.polys[1].push_back(Term{2, {0, 1, 2}});
  s.polys[2].push_back(Term{2, {0, 2, 1}});
  s.polys[2].push_back(Term{2, {2, 0, 1}});
  return s;
}

std::string singular_text(const System &s, bool qq)
{
  std::string vars;
  for (const std::string &v : s.vars) vars += (vars.empty() ? "" : ",") + v;
  std::string out = "ring r = " + std::string(qq ? "0" : "32003") + ",(" + vars + ")," +
                    (s.local ? "ds" : "dp") + ";\nideal i =\n";
  for (size_t k = 0; k < s.polys.size(); k++)
    {
      std::string f;
      for (const Term &t : s.polys[k])
        {
          std::string term = std::to_string(t.c);
          for (size_t v = 0; v < t.e.size(); v++)
            if (t.e[v] > 0) term += "*" + s.vars[v] + "^" + std::to_string(t.e[v]);
          f += (f.empty() || term[0] == '-' ? "" : "+") + term;
        }
      out += "  " + f + (k + 1 < s.polys.size() ? ",\n" : ";\n");
    }
  out += "option(redSB);\nideal g = std(i);\n";
  out += "print(\"# basis size: \" + string(size(g)));\n";
  if (s.local) out += "print(\"# vdim: \" + string(vdim(g)));\n";
  out += "quit;\n";
  return out;
}

// The number of monomials divisible by no lead exponent vector, when
// finite (every variable has a pure power among the leads); else -1.
long standard_monomials(const std::vector<std::vector<int>> &leads, int n)
{
  std::vector<int> bound(static_cast<size_t>(n), -1);
  for (const std::vector<int> &e : leads)
    {
      int nonzero = 0, var = -1;
      for (int v = 0; v < n; v++)
        if (e[static_cast<size_t>(v)] > 0)
          {
            nonzero++;
            var = v;
          }
      if (nonzero == 1)
        {
          int b = e[static_cast<size_t>(var)];
          int &cur = bound[static_cast<size_t>(var)];
          if (cur < 0 || b < cur) cur = b;
        }
    }
  for (int b : bound)
    if (b < 0) return -1;
  // The first n - 1 exponents are walked; for the last variable the
  // monomials below the smallest lead exponent that completes a divisor
  // are counted at once.
  std::vector<int> e(static_cast<size_t>(n), 0);
  long count = 0;
  std::function<void(int)> walk = [&](int v) {
    if (v == n - 1)
      {
        int top = bound[static_cast<size_t>(n - 1)];
        for (const std::vector<int> &l : leads)
          {
            bool divides = true;
            for (int k = 0; k < n - 1 && divides; k++)
              divides = l[static_cast<size_t>(k)] <= e[static_cast<size_t>(k)];
            if (divides && l[static_cast<size_t>(n - 1)] < top) top = l[static_cast<size_t>(n - 1)];
          }
        count += top;
        return;
      }
    for (int x = 0; x < bound[static_cast<size_t>(v)]; x++)
      {
        e[static_cast<size_t>(v)] = x;
        walk(v + 1);
      }
    e[static_cast<size_t>(v)] = 0;
  };
  walk(0);
  return count;
}

int usage()
{
  std::fprintf(stderr, "usage: gb_variants [--algorithm N] [--strategy S] [--max-reductions K] "
               "[--singular] CASE\n");
  return 2;
}

const char *const kCases =
    "cyclic-N, cyclic-N-h (2 <= N <= 12), katsura-N, katsura-N-h (1 <= N <= 12), "
    "milnor-P-Q-R, mixed-P-Q-R (2 <= P, Q, R <= 100000), each with \":qq\" appended for QQ";

// The numbers of name after prefix, separated by '-', each in lo..hi, and
// nothing else.
bool numbers(const std::string &name, const std::string &prefix, size_t count, long lo, long hi,
             std::vector<int> &out)
{
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  out.clear();
  size_t pos = prefix.size();
  while (out.size() < count)
    {
      if (!out.empty() && (pos >= name.size() || name[pos++] != '-')) return false;
      size_t end = pos;
      while (end < name.size() && end - pos < 7 && name[end] >= '0' && name[end] <= '9') end++;
      if (end == pos || (end < name.size() && name[end] >= '0' && name[end] <= '9')) return false;
      long v = std::strtol(name.substr(pos, end - pos).c_str(), nullptr, 10);
      if (v < lo || v > hi) return false;
      out.push_back(static_cast<int>(v));
      pos = end;
    }
  return pos == name.size();
}

// The system of a case name (without ":qq" and "-h"); false for no case.
bool make_system(const std::string &base, System &s)
{
  std::vector<int> v;
  if (numbers(base, "milnor-", 3, 2, 100000, v))
    s = milnor(v[0], v[1], v[2]);
  else if (numbers(base, "mixed-", 3, 2, 100000, v))
    s = mixed(v[0], v[1], v[2]);
  else if (numbers(base, "cyclic-", 1, 2, 12, v))
    s = cyclic(v[0]);
  else if (numbers(base, "katsura-", 1, 1, 12, v))
    s = katsura(v[0]);
  else
    return false;
  return true;
}

// The basis as examples/gb writes it.
void print_basis(const System &s, bool qq, const PolyRing *R, const Matrix *gb)
{
  example_input::Problem P;
  P.characteristic = qq ? 0 : 32003;
  P.vars = s.vars;
  P.R = R;
  const Ring *K = R->getCoefficients();
  const Monoid *M = R->getMonoid();
  gc_vector<ring_elem> basis;
  for (int i = 0; i < gb->n_cols(); i++)
    {
      ring_elem f = gb->elem(0, i);
      if (R->is_zero(f)) continue;
      ring_elem lc = R->lead_flat_coeff(f);
      if (!K->is_equal(lc, K->one())) f = R->mult_by_coeff(f, K->invert(lc));
      basis.push_back(f);
    }
  std::stable_sort(basis.begin(), basis.end(), [&](ring_elem a, ring_elem b) {
    return M->compare(R->lead_flat_monomial(a), R->lead_flat_monomial(b)) < 0;
  });
  for (ring_elem f : basis) std::printf("%s\n", example_input::poly_text(P, f).c_str());
}

// Computes the basis of s by the algorithm and prints it with the counts.
int run(const System &s, bool qq, int algorithm, int strategy, int max_reductions)
{
  int nv = static_cast<int>(s.vars.size());
  const Ring *K = qq ? static_cast<const Ring *>(globalQQ) : Z_mod::create(32003);
  std::string order = s.local ? "weights{-1,-1,-1},grevlex" : "grevlex";
  const Monoid *M = Monoid::create(MonomialOrderings::fromString(order, nv), s.vars,
                                   PolyRing::get_degree_ring(1), std::vector<int>(nv, 1), {1});
  const PolyRing *R = PolyRing::create(K, M);
  MatrixConstructor mat(R->make_FreeModule(1), 0);
  for (const Poly &f : s.polys)
    {
      ring_elem sum = R->from_long(0);
      for (const Term &t : f)
        sum = R->add(sum, R->make_term_from_exponents(K->from_long(t.c), t.e.data()));
      mat.append(R->make_vec(0, sum));
    }
  const Matrix *m = mat.to_matrix();
  Xq_arrayint w = Xq_makearrayint(nv);
  for (int i = 0; i < nv; i++) w->array[i] = 1;

  auto t0 = std::chrono::steady_clock::now();
  GBComputation *G = GBComputation::choose_gb(m, false, 0, w, false, -1, algorithm, strategy, 0,
                                                  max_reductions);
  if (G == nullptr)
    {
      std::fprintf(stderr, "gb_variants: %s\n", error_message());
      return 1;
    }
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  const Matrix *gb = G->get_gb();
  auto t1 = std::chrono::steady_clock::now();
  if (G->status() != StatusDone || gb == nullptr)
    {
      std::fprintf(stderr, "gb_variants: status %d %s\n", static_cast<int>(G->status()),
                   error() ? error_message() : "");
      return 1;
    }
  print_basis(s, qq, R, gb);
  std::printf("# basis size: %d\n", gb->n_cols());
  if (s.local)
    {
      std::vector<std::vector<int>> leads;
      for (int i = 0; i < gb->n_cols(); i++)
        {
          std::vector<int> e(static_cast<size_t>(nv));
          M->to_expvector(R->lead_flat_monomial(gb->elem(0, i)), e.data());
          leads.push_back(e);
        }
      std::printf("# vdim: %ld\n", standard_monomials(leads, nv));
    }
  std::printf("# time: %.6f s\n", std::chrono::duration<double>(t1 - t0).count());
  return 0;
}

}  // namespace

int main(int argc, char **argv)
{
  int algorithm = 0;
  int max_reductions = 10;
  int strategy = 0;
  bool singular = false;
  std::string name;
  for (int i = 1; i < argc; i++)
    {
      std::string a = argv[i];
      if (a == "--algorithm" && i + 1 < argc)
        algorithm = std::atoi(argv[++i]);
      else if (a == "--strategy" && i + 1 < argc)
        strategy = std::atoi(argv[++i]);
      else if (a == "--max-reductions" && i + 1 < argc)
        max_reductions = std::atoi(argv[++i]);
      else if (a == "--singular")
        singular = true;
      else if (name.empty())
        name = a;
      else
        return usage();
    }
  if (name.empty()) return usage();
  bool qq = false;
  if (name.size() > 3 && name.compare(name.size() - 3, 3, ":qq") == 0)
    {
      qq = true;
      name.resize(name.size() - 3);
    }
  bool homog = name.size() > 2 && name.compare(name.size() - 2, 2, "-h") == 0;
  std::string base = homog ? name.substr(0, name.size() - 2) : name;
  System s;
  if (!make_system(base, s))
    {
      std::fprintf(stderr, "gb_variants: unknown case \"%s\"; the cases are %s\n",
                   name.c_str(), kCases);
      return 1;
    }
  if (homog) homogenize(s);
  if (singular)
    {
      std::fputs(singular_text(s, qq).c_str(), stdout);
      return 0;
    }

  IXq_initialize();
  try
    {
      return run(s, qq, algorithm, strategy, max_reductions);
    }
  catch (...)
    {
      std::fprintf(stderr, "gb_variants: %s\n", exc::current_message("gb_variants").c_str());
      return 1;
    }
}
