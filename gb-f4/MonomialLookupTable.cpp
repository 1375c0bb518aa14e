/*
 * Stores monomials end to end in one int32 array and answers divisibility queries by a linear scan
 * over their records. Insertion and queries derive mask and degree by the same function, so a scan
 * can reject a record with two integer tests before the exact pair walk runs. Answers are indices
 * into the records; they stay fixed because retiring clears a flag and erases nothing.
 */
#include "gb-f4/MonomialLookupTable.hpp"

#include "exceptions.hpp"

namespace newf4 {

namespace {

struct MaskAndDegree
{
  uint64_t mask;
  int32_t degree;
};

MaskAndDegree maskAndDegree(const MonomialView &m)
{
  uint32_t mask32 = 0;
  int32_t degree = 0;
  for (int32_t i = 0; i < m.numPairs(); ++i)
    {
      // Variables 3 and 35 both set bit 3, so the mask can rule a divisor out but never prove one.
      mask32 |= uint32_t(1) << (static_cast<uint32_t>(m.var(i)) % 32);
      if (__builtin_add_overflow(degree, m.exp(i), &degree))
        throw exc::engine_error("monomial degree overflow");
    }
  // A set bit 31 spreads to bits 32 to 63. The subset tests still hold, since stored and queried
  // masks are built alike.
  return {static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(mask32))), degree};
}

// a divides b: every variable of a occurs in b with at least its exponent.
bool divides(const MonomialView &a, const MonomialView &b)
{
  // One forward walk over both arrays, which needs the variables strictly increasing.
  int32_t i = 0, j = 0;
  int32_t na = a.numPairs(), nb = b.numPairs();
  while (i < na)
    {
      while (j < nb && b.var(j) < a.var(i)) ++j;
      if (j == nb || b.var(j) != a.var(i) || b.exp(j) < a.exp(i)) return false;
      ++i;
      ++j;
    }
  return true;
}

}  // namespace

void MonomialLookupTable::insertMonomial(MonomialView m, int value)
{
  MaskAndDegree md = maskAndDegree(m);
  // Kept as an offset because the insert below may reallocate the storage.
  int32_t offset = static_cast<int32_t>(storage.size());
  storage.insert(storage.end(), m.data(), m.data() + m.size());
  entries.push_back({true, md.degree, md.mask, offset, value});
}

void MonomialLookupTable::findAllDivisors(MonomialView m, std::vector<int> &out,
                                          bool stopAtFirst) const
{
  MaskAndDegree md = maskAndDegree(m);
  for (size_t i = 0; i < entries.size(); ++i)
    {
      const MonomialInfo &e = entries[i];
      if (!e.active || (e.mask & ~md.mask) != 0 || e.degree > md.degree) continue;
      MonomialView d = at(e);
      if (d.size() > m.size() || !divides(d, m)) continue;
      out.push_back(static_cast<int>(i));
      if (stopAtFirst) return;
    }
}

std::vector<int32_t> MonomialLookupTable::findAllDivisors(MonomialView m) const
{
  std::vector<int32_t> out;
  findAllDivisors(m, out, false);
  return out;
}

int32_t MonomialLookupTable::findDivisor(MonomialView m) const
{
  std::vector<int32_t> out;
  findAllDivisors(m, out, true);
  return out.empty() ? -1 : out[0];
}

void MonomialLookupTable::findAllDivisees(MonomialView m, std::vector<int> &out) const
{
  MaskAndDegree md = maskAndDegree(m);
  for (size_t i = 0; i < entries.size(); ++i)
    {
      const MonomialInfo &e = entries[i];
      if (!e.active || (md.mask & ~e.mask) != 0 || e.degree < md.degree) continue;
      MonomialView d = at(e);
      if (d.size() < m.size() || !divides(m, d)) continue;
      out.push_back(static_cast<int>(i));
    }
}

std::vector<int32_t> MonomialLookupTable::findAllDivisees(MonomialView m) const
{
  std::vector<int32_t> out;
  findAllDivisees(m, out);
  return out;
}

void MonomialLookupTable::retireAllDivisees(MonomialView m, std::vector<int> &out)
{
  // Entries already in out belong to the caller; only those appended from here on are retired.
  size_t first = out.size();
  findAllDivisees(m, out);
  for (size_t k = first; k < out.size(); ++k) entries[static_cast<size_t>(out[k])].active = false;
}

std::vector<int32_t> MonomialLookupTable::retireAllDivisees(MonomialView m)
{
  std::vector<int32_t> out;
  retireAllDivisees(m, out);
  return out;
}

}  // namespace newf4
