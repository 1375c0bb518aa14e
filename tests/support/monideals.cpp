/*
 * Turns exponent vectors into monomial ideals and back, and makes inputs and brute-force answers
 * to compare them with. monideal wraps each vector in a tagged bag and hands the bags to the
 * ideal's constructor; gens walks the ideal and expands each bag again.
 */
#include "support/monideals.hpp"

#include <algorithm>

#include "monomials/monideal.hpp"
#include "platform/text/buffer.hpp"

namespace xqtest {

int_bag *bag(int tag, const Exps &e)
{
  int_bag *b = new int_bag(tag);
  varpower::from_expvector(static_cast<int>(e.size()), e.data(), b->monom());
  return b;
}

MonomialIdeal *monideal(const PolynomialRing *R, const std::vector<Exps> &gens)
{
  gc_vector<int_bag *> bags;
  for (size_t i = 0; i < gens.size(); i++) bags.push_back(bag(static_cast<int>(i), gens[i]));
  return new MonomialIdeal(R, bags);
}

std::string str(const MonomialIdeal *I)
{
  buffer o;
  I->text_out(o);
  return o.to_std_string();
}

std::vector<Exps> gens(const MonomialIdeal *I)
{
  std::vector<Exps> result;
  int n = I->n_vars();
  for (int_bag *b : *I)
    {
      // At least one entry is allocated so that data() points to storage even without variables;
      // the resize below restores the true length.
      Exps e(static_cast<size_t>(n > 0 ? n : 1), 0);
      varpower::to_expvector(n, b->vp(), e.data());
      e.resize(static_cast<size_t>(n));
      result.push_back(e);
    }
  return result;
}

bool contains(const MonomialIdeal *I, const Exps &e)
{
  Exps f = e;
  f.resize(static_cast<size_t>(I->n_vars() > 0 ? I->n_vars() : 1), 0);
  int_bag *found;
  return I->search_expvector(f.data(), found);
}

std::vector<Exps> random_monomials(std::mt19937 &gen, int nvars, int ngens, int maxexp,
                                   int max_support)
{
  std::vector<Exps> result;
  std::uniform_int_distribution<int> var(0, nvars - 1);
  std::uniform_int_distribution<int> expo(1, maxexp);
  // A max_support of zero or less allows all variables.
  int support = max_support > 0 ? max_support : nvars;
  std::uniform_int_distribution<int> nsupp(1, support);
  for (int i = 0; i < ngens; i++)
    {
      Exps e(static_cast<size_t>(nvars), 0);
      int k = nsupp(gen);
      // Draws may repeat a variable, the later exponent replacing the earlier, so the support can
      // be smaller than k but not empty.
      for (int j = 0; j < k; j++) e[var(gen)] = expo(gen);
      result.push_back(e);
    }
  return result;
}

std::vector<Exps> sorted_gens(const MonomialIdeal *I)
{
  std::vector<Exps> g = gens(I);
  std::sort(g.begin(), g.end());
  return g;
}

std::vector<unsigned> covers(const std::vector<Exps> &g, int n)
{
  std::vector<unsigned> result;
  // Each s is a subset as a bit mask, so n must be below the width of unsigned. For n = 2 and the
  // single monomial (1, 0), masks 1 and 3 are kept.
  for (unsigned s = 0; s < (1u << n); s++)
    {
      bool ok = true;
      for (const Exps &m : g)
        {
          bool hit = false;
          for (int v = 0; v < n; v++)
            if (m[v] > 0 && (s >> v & 1)) hit = true;
          ok = ok && hit;
        }
      if (ok) result.push_back(s);
    }
  return result;
}

std::vector<Exps> box(int nvars, int bound)
{
  std::vector<Exps> result;
  Exps e(static_cast<size_t>(nvars), 0);
  for (;;)
    {
      result.push_back(e);
      // Counts with the first entry fastest: for bound 1, (1, 0) is followed by (0, 1). The loop
      // ends once every entry has wrapped to 0.
      int i = 0;
      while (i < nvars && e[i] == bound) e[i++] = 0;
      if (i == nvars) break;
      e[i]++;
    }
  return result;
}

}  // namespace xqtest
