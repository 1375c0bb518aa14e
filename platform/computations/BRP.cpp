#include "platform/computations/BRP.hpp"

#include <algorithm>
#include <functional>
#include <utility>

namespace {
// Beyond this many groups of terms a product by a monomial is sorted.
constexpr size_t kMaxRuns = 16;
}  // namespace

void BRP::normalize(monomials_list &terms)
{
  std::sort(terms.begin(), terms.end(), std::greater<brMonomial>());
  size_t out = 0;
  for (size_t i = 0; i < terms.size();)
    {
      size_t j = i;
      while (j < terms.size() && terms[j] == terms[i]) ++j;
      if ((j - i) % 2 == 1) terms[out++] = terms[i];
      i = j;
    }
  terms.resize(out);
}

BRP::BRP(monomials_list terms) : m(std::move(terms)) { normalize(m); }

BRP &BRP::operator+(const BRP &other)
{
  if (other.m.empty()) return *this;
  if (m.empty())
    {
      m = other.m;
      return *this;
    }
  monomials_list sum;
  sum.reserve(m.size() + other.m.size());
  size_t i = 0, j = 0;
  while (i < m.size() && j < other.m.size())
    {
      if (m[i] > other.m[j])
        sum.push_back(m[i++]);
      else if (m[i] < other.m[j])
        sum.push_back(other.m[j++]);
      else
        {
          ++i;
          ++j;
        }
    }
  sum.insert(sum.end(), m.begin() + i, m.end());
  sum.insert(sum.end(), other.m.begin() + j, other.m.end());
  m.swap(sum);
  return *this;
}

BRP BRP::operator*(brMonomial a) const
{
  // t -> t | a keeps the order of terms that agree on the bits of a (their
  // highest differing bit lies outside a).  Terms are grouped by t & a, each
  // group gives a decreasing run, and the runs are summed pairwise.
  std::vector<std::pair<brMonomial, monomials_list>> runs;
  for (brMonomial t : m)
    {
      brMonomial key = t & a;
      size_t k = 0;
      while (k < runs.size() && runs[k].first != key) ++k;
      if (k == runs.size())
        {
          if (runs.size() == kMaxRuns)
            {
              // Many groups: sorting is as good.
              monomials_list terms;
              terms.reserve(m.size());
              for (brMonomial s : m) terms.push_back(s | a);
              return BRP(std::move(terms));
            }
          runs.emplace_back(key, monomials_list());
        }
      runs[k].second.push_back(t | a);
    }
  std::vector<BRP> sums;
  for (auto &run : runs)
    {
      sums.emplace_back();
      sums.back().m.swap(run.second);
    }
  while (sums.size() > 1)
    {
      size_t half = (sums.size() + 1) / 2;
      for (size_t k = half; k < sums.size(); ++k) sums[k - half] + sums[k];
      sums.resize(half);
    }
  return sums.empty() ? BRP() : std::move(sums.front());
}

BRP BRP::operator*(const BRP &other) const
{
  if (other.m.size() == 1) return *this * other.m.front();
  if (m.size() == 1) return other * m.front();
  BRP result;
  result.m.reserve(m.size() * other.m.size());
  for (brMonomial s : m)
    for (brMonomial t : other.m) result.m.push_back(s | t);
  normalize(result.m);
  return result;
}

BRP BRP::remainder(const BRP &x) const
{
  if (x.isZero()) return *this;
  brMonomial divisor = x.LT();
  BRP result;
  for (brMonomial t : m)
    if (!isDivisibleBy(t, divisor)) result.m.push_back(t);
  return result;
}

bool BRP::reduceTail(const BRP &g)
{
  if (m.size() < 2 || g.isZero()) return false;
  brMonomial lead = g.LT();
  bool changed = false;
  // g times a quotient coprime to lead(g) has the divisible term t as its
  // leading term, so the sum cancels t and adds only terms below it.
  for (size_t pos = 1; pos < m.size();)
    {
      brMonomial t = m[pos];
      if (isDivisibleBy(t, lead))
        {
          *this + g * (t ^ lead);
          changed = true;
        }
      else
        ++pos;
    }
  return changed;
}

bool BRP::isLeadingReducibleBy(const BRP &g) const
{
  return !isZero() && !g.isZero() && isDivisibleBy(LT(), g.LT());
}

std::string BRP::toString(int n) const
{
  if (m.empty()) return "0";
  std::string text;
  for (brMonomial t : m)
    {
      if (!text.empty()) text += " + ";
      if (t == 0)
        {
          text += "1";
          continue;
        }
      bool first = true;
      for (int v = 0; v < n; ++v)
        if ((t >> (n - 1 - v)) & 1)
          {
            if (!first) text += "*";
            text += "x" + std::to_string(v);
            first = false;
          }
    }
  return text;
}
