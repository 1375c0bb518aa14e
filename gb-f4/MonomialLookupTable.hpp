// The divisor table of the newer F4 code: monomials with a caller's tag,
// searched for divisors and multiples.  Candidates are filtered by a
// variable mask and the exponent sum before their pairs are compared.
// Entries are numbered by insertion; retired entries are never found.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "gb-f4/MonomialView.hpp"

namespace newf4 {

struct MonomialInfo
{
  bool active;
  int32_t degree;  // the sum of the exponents
  uint64_t mask;   // bit v mod 32 per variable v (a 32-bit word, sign-extended)
  int32_t offset;  // where the monomial starts in the storage
  int32_t value;   // the caller's tag
};

class MonomialLookupTable
{
  std::vector<int32_t> storage;
  std::vector<MonomialInfo> entries;

  MonomialView at(const MonomialInfo &e) const
  {
    return MonomialView(const_cast<int32_t *>(storage.data() + e.offset));
  }

 public:
  // An exponent sum past 2^31 - 1 throws exc::engine_error.
  void insertMonomial(MonomialView m, int value);

  // The first active entry dividing m, or -1.
  int32_t findDivisor(MonomialView m) const;
  std::vector<int32_t> findAllDivisors(MonomialView m) const;
  void findAllDivisors(MonomialView m, std::vector<int> &out, bool stopAtFirst) const;
  // The active entries that m divides.
  std::vector<int32_t> findAllDivisees(MonomialView m) const;
  void findAllDivisees(MonomialView m, std::vector<int> &out) const;
  // The same, and those entries become inactive.
  std::vector<int32_t> retireAllDivisees(MonomialView m);
  void retireAllDivisees(MonomialView m, std::vector<int> &out);

  void compactify() {}
  std::ostream &display(std::ostream &o) const { return o; }
  size_t memoryUsed() const { return 0; }

  size_t size() const { return entries.size(); }
  const MonomialInfo &entry(size_t i) const { return entries[i]; }
};

}  // namespace newf4
