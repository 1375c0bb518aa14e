// Minimal primes and codimension of a monomial ideal.
//
// A set S of variables gives a prime over the ideal exactly when every
// generator contains a variable of S (S covers the generators).  The covers
// are searched depth first over the radical of the ideal; a prime is handed
// out as the product of its variables.  The object lives for one call (on
// the stack, or made with new in collected memory).
#pragma once

#include <vector>

#include "monomials/monideal.hpp"

class MinimalPrimes : public our_new_delete
{
  int nvars;
  MonomialIdeal *radical_ideal;
  MonomialIdeal *result;
  int codim;  // best codimension so far, or the depth bound
  bool collecting;
  int max_count;  // > 0: stop after this many primes
  int found;
  int **states;  // nvars + 2 arrays of nvars entries: 0 free, 1 chosen, -1 excluded

  // The second method.
  int depth_limit;
  int *monoms;  // flattened generators, see alg1_min_primes
  int *exps;    // nvars + 1 entries, indexed by variable + 1
  int *buffer_exps;
  gc_vector<int_bag *> tentative;  // the minimal ones among the covers found
  long n_tentative;                  // all covers found

  void ensure_states();
  void ass_prime_generator(Nmi_node *p, int depth);
  void alg1_grab_prime(const int *mon, int level);
  void alg1_record_prime();

 public:
  explicit MinimalPrimes(const MonomialIdeal *const &I);
  ~MinimalPrimes();
  MinimalPrimes(const MinimalPrimes &) = delete;
  MinimalPrimes &operator=(const MinimalPrimes &) = delete;

  // The size of a smallest cover: 0 for the zero ideal, nvars + 1 for the
  // unit ideal.
  int codimension();
  // The minimal primes of codimension up to maxcodim, at most count of them
  // when count > 0.  The ideal is handed to the caller.
  MonomialIdeal *min_primes(int maxcodim, int count);
  // The minimal primes of codimension up to maxcodim by the second method
  // (the second argument is not read): the search finds N covers (the
  // tentative primes), of which the M minimal ones are the result; emits the
  // line "number of tentative minprimes is N actual number is M".  A new
  // ideal.
  MonomialIdeal *alg1_min_primes(int maxcodim, int count);
};
