/*
 * Computes reduced Groebner bases over a prime field by the plain Buchberger method, as a simple
 * reference for small systems. A polynomial is a map from exponent vectors to nonzero residues,
 * kept in descending order so that its first entry is the lead term. reduced_basis turns pairs
 * into S-polynomials, passes them to reduce and adds nonzero remainders until no pairs are left.
 * It then removes redundant elements and reduces the tails. The zero polynomial is the empty map,
 * so lead terms may be read just after a check for it.
 */
#include "simple-gb.hpp"

#include <algorithm>

namespace simplegb {

// Higher total degree wins; on a tie the last differing variable decides, and the smaller exponent
// there is greater. So y^2 comes before x*z, since z has exponent 0 against 1. Equal vectors give
// false, as a map ordering requires.
bool GRevLexGreater::operator()(const Exps &a, const Exps &b) const
{
  long da = 0, db = 0;
  for (int x : a) da += x;
  for (int x : b) db += x;
  if (da != db) return da > db;
  for (size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i];
  return false;
}

// Relies on p being prime and a nonzero modulo p. For p = 7 and a = 3 the exponent is 5: result
// goes from 3 to 12 % 7 = 5, and 3 * 5 = 15 is 1 modulo 7.
uint32_t Field::inv(uint32_t a) const
{
  // a^(p-2)
  uint64_t result = 1, base = a % p;
  uint32_t e = p - 2;
  while (e > 0)
    {
      if (e & 1) result = result * base % p;
      base = base * base % p;
      e >>= 1;
    }
  return static_cast<uint32_t>(result);
}

Poly monic(const Field &K, const Poly &f)
{
  if (f.empty()) return f;
  uint32_t c = K.inv(f.begin()->second);
  Poly g;
  for (const auto &t : f) g[t.first] = K.mul(t.second, c);
  return g;
}

namespace {

bool divides(const Exps &a, const Exps &b)
{
  for (size_t i = 0; i < a.size(); i++)
    if (a[i] > b[i]) return false;
  return true;
}

// f -= c * x^m * g
void sub_multiple(const Field &K, Poly &f, uint32_t c, const Exps &m, const Poly &g)
{
  // f and g must be different maps, because f gains and loses entries while g is being walked.
  for (const auto &t : g)
    {
      Exps e = t.first;
      for (size_t i = 0; i < e.size(); i++) e[i] += m[i];
      uint32_t d = K.mul(c, t.second);
      auto it = f.find(e);
      if (it == f.end())
        f.emplace(e, K.sub(0, d));
      else
        {
          it->second = K.sub(it->second, d);
          // A cancelled term has to leave the map, or a zero coefficient could later be taken for
          // the lead term.
          if (it->second == 0) f.erase(it);
        }
    }
}

}  // namespace

// Each round either cancels the lead term with the first divisor in G or moves it to r. The lead
// falls strictly each time, so the loop ends, and no term of r is divisible by a lead term of G.
Poly reduce(const Field &K, const Poly &f0, const std::vector<Poly> &G)
{
  Poly f = f0;
  Poly r;
  while (!f.empty())
    {
      // This is a copy, because the subtraction below erases the entry it was taken from.
      auto lead = *f.begin();
      const Poly *div = nullptr;
      for (const Poly &g : G)
        if (!g.empty() && divides(g.begin()->first, lead.first))
          {
            div = &g;
            break;
          }
      if (div == nullptr)
        {
          r.insert(lead);
          f.erase(f.begin());
          continue;
        }
      Exps m = lead.first;
      const Exps &gl = div->begin()->first;
      for (size_t i = 0; i < m.size(); i++) m[i] -= gl[i];
      uint32_t c = K.mul(lead.second, K.inv(div->begin()->second));
      sub_multiple(K, f, c, m, *div);
    }
  return r;
}

std::vector<Poly> reduced_basis(const Field &K, const std::vector<Poly> &F)
{
  std::vector<Poly> G;
  for (const Poly &f : F)
    if (!f.empty()) G.push_back(monic(K, f));
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t j = 1; j < G.size(); j++)
    for (size_t i = 0; i < j; i++) pairs.push_back({i, j});
  while (!pairs.empty())
    {
      // the pair of smallest lcm first
      auto lcm_of = [&](const std::pair<size_t, size_t> &pr) {
        Exps a = G[pr.first].begin()->first, b = G[pr.second].begin()->first;
        for (size_t i = 0; i < a.size(); i++) a[i] = std::max(a[i], b[i]);
        return a;
      };
      size_t best = 0;
      Exps bestlcm = lcm_of(pairs[0]);
      for (size_t k = 1; k < pairs.size(); k++)
        {
          Exps l = lcm_of(pairs[k]);
          // The comparison is strict, so among pairs with equal lcm the earliest stays chosen.
          if (GRevLexGreater()(bestlcm, l))
            {
              best = k;
              bestlcm = l;
            }
        }
      auto pr = pairs[best];
      pairs.erase(pairs.begin() + static_cast<long>(best));
      // These references point into G and must not be used after the push_back below, which may
      // move its elements.
      const Poly &f = G[pr.first];
      const Poly &g = G[pr.second];
      const Exps &a = f.begin()->first;
      const Exps &b = g.begin()->first;
      bool coprime = true;
      for (size_t i = 0; i < a.size(); i++)
        if (a[i] > 0 && b[i] > 0) coprime = false;
      // With coprime lead terms, such as x^2 and y^3, the S-polynomial reduces to zero, so the
      // pair can be skipped.
      if (coprime) continue;
      Exps ma = bestlcm, mb = bestlcm;
      for (size_t i = 0; i < a.size(); i++)
        {
          ma[i] -= a[i];
          mb[i] -= b[i];
        }
      Poly s;
      // Subtracting p - 1 times a multiple is adding it once. Both inputs are monic, so the two
      // lead terms meet at the lcm and cancel.
      sub_multiple(K, s, K.p - 1, ma, f);  // s = x^ma f (f is monic)
      sub_multiple(K, s, 1, mb, g);        // s -= x^mb g
      Poly r = reduce(K, s, G);
      if (r.empty()) continue;
      G.push_back(monic(K, r));
      // The new element is paired with each earlier one, so no pair is missed.
      for (size_t i = 0; i + 1 < G.size(); i++) pairs.push_back({i, G.size() - 1});
    }
  // minimal, then reduced
  std::vector<Poly> minimal;
  for (size_t i = 0; i < G.size(); i++)
    {
      bool redundant = false;
      for (size_t j = 0; j < G.size() && !redundant; j++)
        {
          if (i == j) continue;
          // Among equal lead terms the first index survives: leads x, x, x*y leave just the first
          // x. Without the index test both copies of x would be dropped.
          if (divides(G[j].begin()->first, G[i].begin()->first))
            redundant = G[j].begin()->first != G[i].begin()->first || j < i;
        }
      if (!redundant) minimal.push_back(G[i]);
    }
  std::vector<Poly> result;
  for (size_t i = 0; i < minimal.size(); i++)
    {
      std::vector<Poly> others;
      for (size_t j = 0; j < minimal.size(); j++)
        if (j != i) others.push_back(minimal[j]);
      Poly lead;
      lead.insert(*minimal[i].begin());
      // The lead is set aside because no other element's lead divides it. The element itself need
      // not be among the divisors, since its lead is larger than its tail terms.
      Poly tail = minimal[i];
      tail.erase(tail.begin());
      Poly r = reduce(K, tail, others);
      r.insert(*lead.begin());
      result.push_back(monic(K, r));
    }
  // Sorts by ascending lead term, which gives a fixed order for comparing bases.
  std::sort(result.begin(), result.end(), [](const Poly &f, const Poly &g) {
    return GRevLexGreater()(g.begin()->first, f.begin()->first);
  });
  return result;
}

// Checks that elements are monic and that none of their terms is divisible by another's lead. It
// does not test whether G is a Groebner basis; an empty list passes.
bool is_reduced(const std::vector<Poly> &G)
{
  for (size_t i = 0; i < G.size(); i++)
    {
      if (G[i].empty() || G[i].begin()->second != 1) return false;
      for (size_t j = 0; j < G.size(); j++)
        {
          if (i == j) continue;
          for (const auto &t : G[i])
            if (divides(G[j].begin()->first, t.first)) return false;
        }
    }
  return true;
}

std::string text(const Poly &f, const std::vector<std::string> &vars)
{
  if (f.empty()) return "0";
  std::string out;
  bool first = true;
  for (const auto &t : f)
    {
      std::string mon;
      for (size_t i = 0; i < vars.size(); i++)
        {
          if (t.first[i] == 0) continue;
          if (!mon.empty()) mon += "*";
          mon += vars[i];
          if (t.first[i] > 1) mon += "^" + std::to_string(t.first[i]);
        }
      std::string c = std::to_string(t.second);
      // A coefficient 1 is left out except for the constant term. Residues are printed as stored,
      // so -1 modulo 7 appears as 6.
      std::string term = mon.empty() ? c : (c == "1" ? mon : c + "*" + mon);
      out += (first ? "" : " + ") + term;
      first = false;
    }
  return out;
}

}  // namespace simplegb
