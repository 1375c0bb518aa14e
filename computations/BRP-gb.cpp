/*
 * Computes a Boolean Groebner basis by taking pairs in order of lcm, filtering them through
 * isGoodPair, reducing their S-polynomials and storing nonzero remainders under fresh keys. The
 * basis map and the pair set must stay in step: a pair holds keys and an lcm taken from the
 * leading masks, so gb rebuilds the set when it interreduces in the middle of the run. The + of
 * BRP adds into its left operand, which is why it can stand as a statement.
 */
#include "computations/BRP-gb.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "exceptions.hpp"

namespace brgb {

Pair::Pair(int i_, int j_, brMonomial lcm_) : i(i_), j(j_), good(true), lcm(lcm_)
{
  if (i == j) throw exc::internal_error("Invalid numbers in Pair");
}

// For n = 3, i = -1 gives the mask 1 << 2, which is variable 0.
BRP fieldEquation(int i, int n) { return BRP(brMonomial(1) << (n + i)); }

brMonomial pairLcm(int i, int j, const IntermediateBasis &F)
{
  auto fj = F.find(j);
  if (fj == F.end()) return 0;
  if (i < 0) return fj->second.LT();
  auto fi = F.find(i);
  if (fi == F.end()) return 0;
  return fi->second.LT() | fj->second.LT();
}

const BRP *findDivisor(const BRP &f, const IntermediateBasis &F, int skip)
{
  if (f.isZero()) return nullptr;
  for (const auto &entry : F)
    if (entry.first != skip && f.isLeadingReducibleBy(entry.second)) return &entry.second;
  return nullptr;
}

// lead(g) must divide lead(f). The XOR is then the quotient, as in 110 XOR 010 = 100 (binary), and
// the two leading terms cancel over ZZ/2.
void cancelLeadTerm(BRP &f, const BRP &g) { f + g * (f.LT() ^ g.LT()); }

bool reduceLt(BRP &f, const IntermediateBasis &F, int skip)
{
  bool changed = false;
  while (!f.isZero())
    {
      const BRP *g = findDivisor(f, F, skip);
      if (!g) break;
      cancelLeadTerm(f, *g);
      changed = true;
    }
  return changed;
}

bool reduceTail(BRP &f, const IntermediateBasis &F, int skip)
{
  bool changed = false;
  for (auto it = F.begin(); it != F.end() && !f.isZero();)
    {
      // A successful step can bring in terms that an earlier element reduces, so the scan starts
      // again at the smallest key.
      if (it->first != skip && f.reduceTail(it->second))
        {
          changed = true;
          it = F.begin();
        }
      else
        ++it;
    }
  return changed;
}

bool reduce(BRP &f, const IntermediateBasis &F, int skip)
{
  bool changed = reduceLt(f, F, skip);
  // reduceTail stands before the || so that it runs even when the lead has already changed.
  if (!f.isZero() && !F.empty()) changed = reduceTail(f, F, skip) || changed;
  return changed;
}

bool reduce(BRP &f, const IntermediateBasis &F) { return reduce(f, F, kNoKey); }

void interreduction(IntermediateBasis &F)
{
  bool changed = true;
  while (changed && !F.empty())
    {
      changed = false;
      for (auto it = F.begin(); it != F.end();)
        {
          BRP &f = it->second;
          // Skipping its own key keeps f from cancelling against itself. A changed f may now
          // reduce an element already passed, hence the further pass.
          bool lead = reduceLt(f, F, it->first);
          bool tail = !f.isZero() && reduceTail(f, F, it->first);
          if (lead || tail)
            {
              changed = true;
              if (f.isZero())
                {
                  it = F.erase(it);
                  continue;
                }
            }
          ++it;
        }
    }
}

void rearrangeBasis(IntermediateBasis &F, int skipKey)
{
  for (auto a = F.begin(); a != F.end(); ++a)
    {
      if (a->first == skipKey) continue;
      // With no key skipped, this inserts a into the sorted run before it: masks 5, 6, 3 become 3,
      // 6, 5 and then 3, 5, 6.
      for (auto b = F.begin(); b != a; ++b)
        if (a->second.LT() < b->second.LT()) std::swap(a->second, b->second);
    }
}

Pairs makeList(const IntermediateBasis &F, int n)
{
  Pairs B;
  for (auto k = F.begin(); k != F.end(); ++k)
    {
      brMonomial lead = k->second.LT();
      // Field pairs are listed for all n variables; isGoodPair later drops those whose variable is
      // not in lead. Basis pairs with disjoint leads are left out here already.
      for (int i = -n; i <= -1; ++i) B.insert(Pair(i, k->first, lead));
      for (auto i = F.begin(); i != k; ++i)
        if (i->second.LT() & lead) B.insert(Pair(i->first, k->first, i->second.LT() | lead));
    }
  return B;
}

Pairs makeNewPairs(int k, const IntermediateBasis &F, int n)
{
  Pairs B;
  auto fk = F.find(k);
  if (fk == F.end()) return B;
  brMonomial lead = fk->second.LT();
  for (int i = -n; i <= -1; ++i) B.insert(Pair(i, k, lead));
  for (const auto &e : F)
    if (e.first != k && (e.second.LT() & lead))
      {
        int a = std::min(e.first, k), b = std::max(e.first, k);
        B.insert(Pair(a, b, e.second.LT() | lead));
      }
  return B;
}

// Pairs are ordered by lcm first, so the lookup succeeds only while the stored lcm equals the one
// recomputed from F. A pair left out for disjoint leads counts as treated.
bool inList(int a, int b, const Pairs &B, const IntermediateBasis &F)
{
  int i = std::min(a, b), j = std::max(a, b);
  if (i == j) return false;
  return B.count(Pair(i, j, pairLcm(i, j, F))) != 0;
}

bool isGoodPair(const Pair &p, const IntermediateBasis &F, const Pairs &B, int n)
{
  auto fj = F.find(p.j);
  if (fj == F.end()) return false;
  const BRP &f = fj->second;
  BRP field;
  const BRP *g;
  if (p.i < 0)
    {
      field = fieldEquation(p.i, n);
      g = &field;
    }
  else
    {
      auto fi = F.find(p.i);
      if (fi == F.end()) return false;
      g = &fi->second;
    }
  // Between two single terms the S-polynomial cancels completely.
  if (g->size() == 1 && f.size() == 1) return false;
  if (!(g->LT() & f.LT())) return false;
  // Chain criterion: a k whose leading monomial divides the lcm and whose
  // pairs with i and with j have both been treated makes this pair redundant.
  for (const auto &k : F)
    {
      if (k.first == p.i || k.first == p.j) continue;
      // A bit outside the lcm means no division: for lcm 110 (binary), lead 010 passes and lead
      // 001 is skipped.
      if (k.second.LT() & ~p.lcm) continue;
      if (!inList(p.i, k.first, B, F) && !inList(p.j, k.first, B, F)) return false;
    }
  return true;
}

BRP sPolynomial(const Pair &p, const IntermediateBasis &F, int n)
{
  auto fj = F.find(p.j);
  if (fj == F.end()) return BRP();
  const BRP &f = fj->second;
  if (p.i < 0)
    {
      // (x + 1) * f = r*x + r with r the terms of f that x does not divide.
      BRP x = fieldEquation(p.i, n);
      BRP r = f.remainder(x);
      BRP s = r * x;
      s + r;
      return s;
    }
  auto fi = F.find(p.i);
  if (fi == F.end()) return BRP();
  const BRP &g = fi->second;
  // Both products are raised to the lcm: with leads f = 011 and g = 110 (binary), f is multiplied
  // by 100 and g by 001, and the two terms 111 cancel.
  BRP s = f * (g.LT() & ~f.LT());
  s + g * (f.LT() & ~g.LT());
  return s;
}

void gb(IntermediateBasis &F, int n)
{
  // A zero element would divide every leading monomial without reducing it.
  for (auto it = F.begin(); it != F.end();)
    it = it->second.isZero() ? F.erase(it) : std::next(it);
  if (F.empty()) return;

  // Taken before interreduction can erase the last key, so new keys stay above all the old ones.
  int nextKey = F.rbegin()->first + 1;
  rearrangeBasis(F, kNoKey);
  interreduction(F);
  Pairs B = makeList(F, n);
  int sinceRebuild = 0;
  while (!B.empty())
    {
      Pair p = *B.begin();
      B.erase(B.begin());
      if (!isGoodPair(p, F, B, n)) continue;
      BRP s = sPolynomial(p, F, n);
      reduce(s, F);
      if (s.isZero()) continue;
      F[nextKey] = std::move(s);
      // Five remainders in a row just add their own pairs; the sixth interreduces the basis, which
      // can change leads and erase keys, so the old pairs are thrown away.
      if (sinceRebuild == 5)
        {
          interreduction(F);
          B = makeList(F, n);
          sinceRebuild = 0;
        }
      else
        {
          ++sinceRebuild;
          Pairs fresh = makeNewPairs(nextKey, F, n);
          B.insert(fresh.begin(), fresh.end());
        }
      ++nextKey;
    }
  interreduction(F);
}

}  // namespace brgb
