// Maximal independent sets of a monomial ideal: the complements of its
// smallest covers (see monomials/monideal-minprimes.hpp), each handed out as
// the product of its variables.  The object lives for one call (on the
// stack, or made with new in collected memory).
#pragma once

#include "monomials/monideal.hpp"

class AssociatedPrimes : public our_new_delete
{
  int nvars;
  MonomialIdeal *radical_ideal;
  MonomialIdeal *result;
  int min_codim;  // the depth bound: nvars + 1, or the codimension
  bool codim_known;
  int max_count;
  int found;
  int **states;  // nvars + 2 arrays of nvars entries: 0 free, 1 chosen, -1 excluded

  void ensure_states();
  void ass_prime_generator(Nmi_node *p, int depth);

 public:
  explicit AssociatedPrimes(const MonomialIdeal *const &I);
  // With the codimension of I already known.
  AssociatedPrimes(const MonomialIdeal *const &I, int codim);
  ~AssociatedPrimes();
  AssociatedPrimes(const AssociatedPrimes &) = delete;
  AssociatedPrimes &operator=(const AssociatedPrimes &) = delete;

  int codimension();
  // The maximal independent sets of largest size, at most count of them when
  // count > 0, as a monomial ideal handed to the caller.
  MonomialIdeal *associated_primes(int count);
};
