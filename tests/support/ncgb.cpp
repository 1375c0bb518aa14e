/*
 * Runs noncommutative Groebner basis computations on cases given as text and returns the results
 * as text. Each basis driver builds a fresh algebra from the case's names, parses the input,
 * computes to the case's degree and passes the basis to texts or leadWords. Both sort their
 * strings, so results of different methods can be compared whatever order the elements were found
 * in. The other helpers check tails, generate cases and load stored leading words.
 */
#include "support/ncgb.hpp"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

#include "NCAlgebras/NCF4.hpp"
#include "NCAlgebras/NCGroebner.hpp"
#include "NCAlgebras/WordTable.hpp"
#include "platform/text/buffer.hpp"
#include "support/freealg.hpp"
#include "support/polys.hpp"
#include "XqFreeAlgebra.hpp"

namespace xqtest {

// Works on its own copy, so the caller's list keeps its order.
std::vector<std::string> sorted(std::vector<std::string> v)
{
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<std::string> texts(const XqFreeAlgebra *A, const ConstPolyList &basis)
{
  std::vector<std::string> r;
  for (const Poly *f : basis) r.push_back(str(A, XqFreeAlgebraOrQuotient::elem(f)));
  return sorted(r);
}

std::vector<std::string> leadWords(const XqFreeAlgebra *A, const ConstPolyList &basis)
{
  std::vector<std::string> r;
  const FreeMonoid &M = A->freeAlgebra().monoid();
  for (const Poly *f : basis)
    {
      buffer o;
      // The first term is taken as the leading one, so each basis element needs at least one term.
      M.elem_text_out(o, f->cbegin().monom());
      r.push_back(o.str());
    }
  return sorted(r);
}

namespace {

ConstPolyList parse(const XqFreeAlgebra *A, const std::vector<std::string> &polys)
{
  ConstPolyList r;
  for (const std::string &s : polys) r.push_back(XqFreeAlgebraOrQuotient::poly(poly(A, s)));
  return r;
}

}  // namespace

std::vector<std::string> ncgbOverlaps(const char *K, const NCCase &c, int strategy)
{
  const XqFreeAlgebra *A = make_free_algebra(K, c.names);
  NCGroebner G(A->freeAlgebra(), parse(A, c.input), c.degree, strategy);
  G.compute(c.degree);
  return texts(A, G.currentValue());
}

std::vector<std::string> ncgbLeadWords(const char *K, const NCCase &c, int strategy)
{
  const XqFreeAlgebra *A = make_free_algebra(K, c.names);
  NCGroebner G(A->freeAlgebra(), parse(A, c.input), c.degree, strategy);
  G.compute(c.degree);
  return leadWords(A, G.currentValue());
}

std::vector<std::string> ncf4Basis(const char *K, const NCCase &c, int threads)
{
  const XqFreeAlgebra *A = make_free_algebra(K, c.names);
  NCF4 G(A->freeAlgebra(), parse(A, c.input), c.degree, 0, threads);
  G.compute(c.degree);
  return texts(A, G.currentValue());
}

std::vector<std::string> ncf4LeadWords(const char *K, const NCCase &c, int threads)
{
  const XqFreeAlgebra *A = make_free_algebra(K, c.names);
  NCF4 G(A->freeAlgebra(), parse(A, c.input), c.degree, 0, threads);
  G.compute(c.degree);
  return leadWords(A, G.currentValue());
}

std::vector<std::string> ncgbNormalForms(const char *K, const NCCase &c, int strategy,
                                         const std::vector<std::string> &polys)
{
  const XqFreeAlgebra *A = make_free_algebra(K, c.names);
  NCGroebner G(A->freeAlgebra(), parse(A, c.input), c.degree, strategy);
  G.compute(c.degree);
  std::vector<std::string> r;
  // The basis must be computed before this loop reduces by it. The results keep the order of
  // polys, unsorted, so entry i belongs to polys[i].
  for (const Poly *f : parse(A, polys))
    r.push_back(str(A, XqFreeAlgebraOrQuotient::elem(G.twoSidedReduction(f))));
  return r;
}

bool tailsReduced(const XqFreeAlgebra *A, const ConstPolyList &basis)
{
  const FreeAlgebra &F = A->freeAlgebra();
  for (const Poly *f : basis)
    for (const Poly *g : basis)
      {
        // The test is on pointers: an element is not checked against its own leading word, but an
        // equal polynomial stored separately would be.
        if (f == g) continue;
        Word lead = F.lead_word(*g);
        auto t = f->cbegin();
        // Starts at the second term, since only the tail is examined; two elements whose leading
        // words divide each other are not noticed here.
        for (++t; t != f->cend(); ++t)
          {
            Word w;
            F.monoid().wordFromMonom(w, t.monom());
            int pos;
            // Only whether the word occurs matters, not where: a leading word xy found inside the
            // tail word zxy makes the basis unreduced.
            if (WordTable::subwordPosition(lead, w, pos)) return false;
          }
      }
  return true;
}

std::vector<NCCase> randomInhomogeneousCases(unsigned seed, int count, int degree)
{
  static const char *names[] = {"x", "y", "z"};
  // The standard fixes the output of mt19937, and the draws are reduced with % instead of a
  // library distribution, so a seed gives the same cases with any standard library.
  std::mt19937 rng(seed);
  std::vector<NCCase> cases;
  for (int k = 0; k < count; k++)
    {
      NCCase c;
      int vars = 2 + static_cast<int>(rng() % 2), relations = 2 + static_cast<int>(rng() % 2);
      for (int v = 0; v < vars; v++) c.names.push_back(names[v]);
      c.degree = degree;
      for (int r = 0; r < relations; r++)
        {
          std::string s;
          int terms = 2 + static_cast<int>(rng() % 3);
          for (int t = 0; t < terms; t++)
            {
              // a word of two or three letters first, then shorter ones
              int length = t == 0 ? 2 + static_cast<int>(rng() % 2) : static_cast<int>(rng() % 3);
              // Coefficients run from 1 to 7. A later term may have length 0 and is then a
              // constant, as in "3*x*y + 5", which is what makes relations inhomogeneous.
              s += (t > 0 ? " + " : "") + std::to_string(1 + rng() % 7);
              for (int l = 0; l < length; l++) s += std::string("*") + names[rng() % vars];
            }
          c.input.push_back(s);
        }
      cases.push_back(c);
    }
  return cases;
}

std::vector<std::string> braidLeadWords()
{
  std::string path = std::string(XQTEST_DATA_DIR) + "/nc-braid-leadwords.txt";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> r;
  std::string line;
  // "x*y*y*z" -> "xy2z"
  while (std::getline(in, line))
    {
      if (line.empty()) continue;
      std::string text;
      size_t i = 0;
      while (i < line.size())
        {
          char v = line[i];
          int run = 0;
          // Expects single letters separated by '*'. After the last letter i ends one past the
          // line's size, so the bounds must be tested with <.
          while (i < line.size() && line[i] == v)
            {
              run++;
              i += 2;  // letter and '*'
            }
          text += v;
          if (run > 1) text += "^" + std::to_string(run);
        }
      r.push_back(text);
    }
  // Sorted as leadWords sorts its result, so that the two lists can be compared directly.
  return sorted(r);
}

}  // namespace xqtest
