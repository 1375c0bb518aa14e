/*
 * Arithmetic on polynomials over ZZ/2 whose terms are integer bit masks, held in m as a strictly
 * decreasing list. Addition merges two such lists, products gather raw masks and let normalize
 * restore the order, and the reduction methods drop or cancel terms divisible by another
 * polynomial's leading mask. Code that fills m without normalize depends on its input being
 * ordered already.
 */
#include "platform/BRP.hpp"

#include <algorithm>
#include <functional>
#include <utility>

void BRP::normalize(monomials_list &terms)
{
  std::sort(terms.begin(), terms.end(), std::greater<brMonomial>());
  size_t out = 0;
  for (size_t i = 0; i < terms.size();)
    {
      size_t j = i;
      while (j < terms.size() && terms[j] == terms[i]) ++j;
      // Coefficients are modulo 2, so a run of equal masks survives once if its length is odd:
      // 5,5,5,3,3 becomes 5. out never passes i, so the write hits no unread mask.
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
  // Merging 6,3 with 3,1 takes 6, drops both 3s and appends 1, giving 6,1.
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
  BRP result;
  result.m.reserve(m.size());
  // The union of bits is the product because x*x = x, and it can make terms meet: times 1, masks 3
  // and 2 both become 3 and cancel.
  for (brMonomial t : m) result.m.push_back(t | a);
  normalize(result.m);
  return result;
}

BRP BRP::operator*(const BRP &other) const
{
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
      // After a cancellation pos stays, since a new smaller term may now stand there.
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
