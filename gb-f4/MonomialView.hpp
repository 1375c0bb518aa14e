// Sparse monomials of the newer F4 code.
//
// A monomial is an int32 array [length, v1, e1, v2, e2, ...]: the length
// word counts every word of the array (itself included, so 2k + 1 for k
// pairs), the variables are 0-based and strictly increasing, the exponents
// positive.  The monomial 1 is [1].  A MonomialView only points at such an
// array; the arrays live in a MemoryBlock or in a hash table's arena.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class MemoryBlock;

namespace newf4 {

class MonomialView
{
  int32_t *mData;

 public:
  MonomialView() : mData(nullptr) {}
  explicit MonomialView(int32_t *data) : mData(data) {}

  int32_t *data() const { return mData; }
  int32_t size() const { return mData[0]; }  // words, the length word included
  int32_t numPairs() const { return (mData[0] - 1) / 2; }
  int32_t var(int32_t i) const { return mData[1 + 2 * i]; }
  int32_t exp(int32_t i) const { return mData[2 + 2 * i]; }
  bool isOne() const { return mData[0] == 1; }

  // The factors in stored order joined by "*", each "name" or "name^e";
  // nothing for the monomial 1.  A variable outside names throws
  // exc::engine_error "variable out of range".
  static void display(std::ostream &o, const std::vector<std::string> &names,
                      const MonomialView &m);

  // Merges a and b variable by variable into a new array from block: a
  // common variable gets f(ea, eb) and is kept when that is positive; a
  // variable of only one side is copied when that side's keepRest flag is
  // set (so quotient never takes variables of b).  Overflow of f is f's
  // to report.
  static MonomialView combine(const MonomialView &a, const MonomialView &b, bool keepRestOfA,
                              bool keepRestOfB, const std::function<int(int, int)> &f,
                              MemoryBlock &block);
  static MonomialView lcm(const MonomialView &a, const MonomialView &b, MemoryBlock &block);
  // An exponent sum past 2^31 - 1 throws exc::engine_error "monomial overflow".
  static MonomialView product(const MonomialView &a, const MonomialView &b,
                              MemoryBlock &block);
  // a / b when b divides a; otherwise exponents are cut at 0 and variables
  // of b absent from a are dropped.
  static MonomialView quotient(const MonomialView &a, const MonomialView &b,
                               MemoryBlock &block);
};

// Equal arrays: equal nonzero length words and equal pairs.
bool monomialsEqual(const MonomialView &a, const MonomialView &b);

}  // namespace newf4
