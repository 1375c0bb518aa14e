// Groebner bases in the Boolean ring (x^2 = x) over ZZ/2 by a Buchberger
// algorithm on 64-bit monomial masks (BRP).  With n variables, variable v is
// bit n-1-v.  The field equations x^2 + x enter as pairs of a basis element
// with a single variable: the pair index i = -(v+1) stands for variable v.
#pragma once

#include <map>
#include <set>

#include "platform/computations/BRP.hpp"

namespace brgb {

// The basis: keys are walked in increasing order wherever order matters.
typedef std::map<int, BRP> IntermediateBasis;

// No element to skip (keys are never negative).
constexpr int kNoKey = -1;

struct Pair
{
  int i;  // a basis key, or -(v+1) for the field equation of variable v
  int j;  // a basis key, j > i
  bool good;
  brMonomial lcm;

  // Throws exc::internal_error "Invalid numbers in Pair" when i == j.
  Pair(int i, int j, brMonomial lcm);
  // By lcm (unsigned), then j, then i.
  bool operator<(const Pair &other) const
  {
    if (lcm != other.lcm) return lcm < other.lcm;
    if (j != other.j) return j < other.j;
    return i < other.i;
  }
};

typedef std::set<Pair> Pairs;

// The single-term polynomial x_v of the field equation of pair index i < 0.
BRP fieldEquation(int i, int n);
// The lcm of the pair (i, j), i < j: the OR of the two leading masks, the
// leading mask of j for a field-equation pair, 0 when an element is missing.
brMonomial pairLcm(int i, int j, const IntermediateBasis &F);

// The first element in key order, other than skip, whose leading monomial
// divides f's; null when f is zero or none does.
const BRP *findDivisor(const BRP &f, const IntermediateBasis &F, int skip);
// f += g * (lead(f) XOR lead(g)).
void cancelLeadTerm(BRP &f, const BRP &g);
bool reduceLt(BRP &f, const IntermediateBasis &F, int skip);
bool reduceTail(BRP &f, const IntermediateBasis &F, int skip);
bool reduce(BRP &f, const IntermediateBasis &F, int skip);
bool reduce(BRP &f, const IntermediateBasis &F);
// Reduces every element by the others until nothing changes; elements that
// become zero are erased.
void interreduction(IntermediateBasis &F);
// Swaps polynomials between keys so that the leading masks increase with
// the keys; the element at skipKey stays where it is.
void rearrangeBasis(IntermediateBasis &F, int skipKey);
Pairs makeList(const IntermediateBasis &F, int n);
Pairs makeNewPairs(int k, const IntermediateBasis &F, int n);
bool inList(int a, int b, const Pairs &B, const IntermediateBasis &F);
bool isGoodPair(const Pair &p, const IntermediateBasis &F, const Pairs &B, int n);
BRP sPolynomial(const Pair &p, const IntermediateBasis &F, int n);

// Turns F, in place, into the reduced Groebner basis of the ideal it
// generates together with the field equations of the n variables.  Zero
// polynomials of the input are dropped.
void gb(IntermediateBasis &F, int n);

}  // namespace brgb
