// Maximal independent sets of a monomial ideal: the complements of its
// smallest covers (see monomials/monideal-minprimes.hpp), each handed out as
// the product of its variables.  The object lives for one call (on the
// stack, or made with new in collected memory).
#pragma once

#include "monomials/monideal-minprimes.hpp"

// The depth bound is nvars + 1 until the codimension is known.
class AssociatedPrimes : public MonomialCoverSearch
{
 public:
  explicit AssociatedPrimes(const MonomialIdeal *const &I);
  // With the codimension of I already known.
  AssociatedPrimes(const MonomialIdeal *const &I, int codim);

  int codimension();
  // The maximal independent sets of largest size, at most count of them when
  // count > 0, as a monomial ideal handed to the caller.
  MonomialIdeal *associated_primes(int count);
};
