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

// The depth-first search over covers of the radical, shared with
// AssociatedPrimes (computations/assprime.hpp).  Each cover found within the
// depth bound either lowers the bound (while not collecting) or is added to
// the result, as the product of its variables or of the others.
class MonomialCoverSearch : public our_new_delete
{
 protected:
  int nvars;
  MonomialIdeal *radical_ideal;
  MonomialIdeal *result;
  int depth_bound;  // best codimension so far, or the depth bound
  bool collecting;
  int max_count;  // > 0: stop after this many covers
  int found;
  int **states;  // nvars + 2 arrays of nvars entries: 0 free, 1 chosen, -1 excluded

  // complement: record the variables outside each cover instead.
  MonomialCoverSearch(const MonomialIdeal *I, int depth_bound, bool collecting, bool complement);
  ~MonomialCoverSearch();

  void ensure_states();
  void search(Nmi_node *p, int depth);
  // The result so far, handed to the caller.
  MonomialIdeal *take_result();

 private:
  bool complement;

 public:
  MonomialCoverSearch(const MonomialCoverSearch &) = delete;
  MonomialCoverSearch &operator=(const MonomialCoverSearch &) = delete;
};

class MinimalPrimes : public MonomialCoverSearch
{
  // The second method.
  int depth_limit;
  int *monoms;  // flattened generators, see alg1_min_primes
  int *exps;    // nvars + 1 entries, indexed by variable + 1
  int *buffer_exps;
  gc_vector<int_bag *> tentative;  // the minimal ones among the covers found
  long n_tentative;                  // all covers found

  void alg1_grab_prime(const int *mon, int level);
  void alg1_record_prime();

 public:
  explicit MinimalPrimes(const MonomialIdeal *const &I);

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
