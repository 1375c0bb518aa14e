/*
 * Both queries walk the radical ideal from its first node: one search settles the depth bound, the
 * next gathers covers under it.
 */
#include "computations/assprime.hpp"

AssociatedPrimes::AssociatedPrimes(const MonomialIdeal *const &I)
    : MonomialCoverSearch(I, I->n_vars() + 1, false, true)
{
}

AssociatedPrimes::AssociatedPrimes(const MonomialIdeal *const &I, int codim)
    : MonomialCoverSearch(I, codim, true, true)
{
}

int AssociatedPrimes::codimension()
{
  ensure_states();
  max_count = -1;
  search(radical_ideal->first_node(), 0);
  collecting = true;
  return depth_bound;
}

MonomialIdeal *AssociatedPrimes::associated_primes(int count)
{
  ensure_states();
  // The collecting search needs a settled bound, so codimension runs first while collecting is
  // off.
  if (!collecting) codimension();
  max_count = count;
  found = 0;
  search(radical_ideal->first_node(), 0);
  return take_result();
}
