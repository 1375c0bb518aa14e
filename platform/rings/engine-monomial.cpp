/*
 * Wraps a varpower as a hashable monomial for the host, and numbers the fixed-size subsets of an
 * index range. Host pairs are checked before an object is made, so bad input yields null. Subsets
 * fills its binomial table once; encode and decode use it to translate between a subset and its
 * position in the order that increment walks.
 */
#include "platform/rings/engine-monomial.hpp"

#include <algorithm>
#include <climits>

#include "monomials/ExponentList.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

// ---- EngineMonomial -------------------------------------------------------------

EngineMonomial *EngineMonomial::make(const int *vp)
{
  EngineMonomial *m = new EngineMonomial;
  varpower::copy(vp, m->mVarpower);
  return m;
}

EngineMonomial *EngineMonomial::make(Xq_arrayint_const pairs)
{
  // Refused pairs record their message and give null, nothing else.
  if (pairs == nullptr || pairs->len < 0)
    {
      ERROR("Monomial expects an array of (variable, exponent) pairs");
      return nullptr;
    }
  for (int i = 0; i + 1 < pairs->len; i += 2)
    {
      int v = pairs->array[i];
      int e = pairs->array[i + 1];
      if (v < 0)
        {
          ERROR("Monomial expects variable number in range 0..%d", INT_MAX);
          return nullptr;
        }
      // INT_MIN is refused because its negation does not fit an int.
      if (e == 0 || e == INT_MIN)
        {
          ERROR("Monomial expects non-zero exponents in range %d..%d", -INT_MAX, INT_MAX);
          return nullptr;
        }
    }
  EngineMonomial *m = new EngineMonomial;
  varpower::from_arrayint(pairs, m->mVarpower);
  return m;
}

uint32_t EngineMonomial::computeHashValue() const
{
  uint32_t h = 0;
  const int *vp = mVarpower.data();
  // Starts at word 1 to skip the length word; unsigned arithmetic makes overflow wrap harmlessly.
  for (int i = 1; i < varpower::length(vp); i++) h = 4624296 * h + 2341 * static_cast<uint32_t>(vp[i]);
  return h;
}

Xq_arrayint EngineMonomial::to_arrayint() const { return varpower::to_arrayint(mVarpower.data()); }

bool EngineMonomial::is_equal(const EngineMonomial &b) const
{
  return varpower::is_equal(mVarpower.data(), b.mVarpower.data());
}

void EngineMonomial::text_out(buffer &o) const
{
  const int *vp = mVarpower.data();
  int n = varpower::npairs(vp);
  if (n == 0)
    {
      o << '1';
      return;
    }
  for (int i = 0; i < n; i++)
    {
      o << 'x' << vp[1 + 2 * i];
      int e = vp[2 + 2 * i];
      if (e != 1) o << '^' << e;
    }
}

// ---- Subsets ------------------------------------------------------------------------

Subsets::Subsets(size_t n, size_t p) : mN(n), mP(p)
{
  // Column p + 1 is kept besides 0 to p, matching the bound tested in binom.
  mTable.assign(n + 1, std::vector<size_t>(p + 2, 0));
  for (size_t i = 0; i <= n; i++)
    {
      mTable[i][0] = 1;
      for (size_t j = 1; j <= p + 1 && j <= i; j++)
        mTable[i][j] = mTable[i - 1][j - 1] + (j <= i - 1 ? mTable[i - 1][j] : 0);
    }
}

size_t Subsets::binom(size_t n, size_t p) const
{
  if (p > n) return 0;
  if (n <= mN && p <= mP + 1) return mTable[n][p];
  size_t r = 1;
  // Each division is exact, as r becomes a binomial itself: for n = 5, p = 2 it runs 1, 4, 10. The
  // intermediate product must fit size_t.
  for (size_t i = 1; i <= p; i++) r = r * (n - p + i) / i;
  return r;
}

size_t Subsets::encode(const Subset &s) const
{
  size_t r = 0;
  // Needs s increasing: {1, 3} gives C(1,1) + C(3,2) = 1 + 3 = 4.
  for (size_t i = 0; i < s.size(); i++) r += binom(s[i], i + 1);
  return r;
}

void Subsets::decode(size_t index, Subset &s) const
{
  // The caller sizes s beforehand, which fixes p. Largest element first: index 4 with p = 2 takes
  // 3, as C(3,2) = 3 <= 4 < C(4,2) = 6, leaving 1 for element 1.
  size_t p = s.size();
  size_t x = index;
  for (size_t i = p; i > 0; i--)
    {
      size_t c = i - 1;
      while (binom(c + 1, i) <= x) c++;
      s[i - 1] = c;
      x -= binom(c, i);
    }
}

int Subsets::concatenateSubsets(const Subset &a, const Subset &b, Subset &result)
{
  result.clear();
  size_t i = 0, j = 0;
  long swaps = 0;
  while (i < a.size() || j < b.size())
    {
      if (j == b.size() || (i < a.size() && a[i] < b[j]))
        result.push_back(a[i++]);
      else if (i == a.size() || b[j] < a[i])
        {
          // b[j] moves past the elements of a not yet placed: a = {1, 3}, b = {2} makes one swap,
          // so the sign is -1.
          swaps += static_cast<long>(a.size() - i);
          result.push_back(b[j++]);
        }
      else
        return 0;
    }
  return swaps % 2 == 0 ? 1 : -1;
}

bool Subsets::increment(size_t n, Subset &s)
{
  size_t p = s.size();
  for (size_t i = 0; i < p; i++)
    {
      // An element may not reach its upper neighbour, or n for the last one: with n = 4, {1, 2}
      // goes to {0, 3}.
      size_t limit = (i + 1 < p) ? s[i + 1] : n;
      if (s[i] + 1 < limit)
        {
          s[i]++;
          for (size_t k = 0; k < i; k++) s[k] = k;
          return true;
        }
    }
  return false;
}

void Subsets::show(buffer &o, const Subset &s)
{
  o << '[';
  for (size_t i = 0; i < s.size(); i++)
    {
      if (i > 0) o << ' ';
      o << static_cast<unsigned long>(s[i]);
    }
  o << ']';
}
