// Term lists of resolution algorithm 0.
//
// A list of terms c * m * e_q, q a pair of the level below, stored with the
// total monomial m times the lead monomial of q's syzygy; kept sorted
// decreasing by that monomial, then by the sort number of q, larger first;
// no two terms share a position and no coefficient is zero.  Terms come from
// a stash of the list's ring and live on the collected heap.
#pragma once

#include <cstddef>

#include "newdelete.hpp"
#include "platform/monoid.hpp"
#include "platform/ring.hpp"

class PolynomialRing;
class PolyRingFlat;
class FreeModule;
class stash;
class buffer;
struct res2_pair;

struct res2term
{
  res2term *next;
  res2_pair *comp;
  ring_elem coeff;
  int monom[1];  // really the monoid's monomial size
};

class res2_poly : public our_new_delete
{
  const PolynomialRing *R;
  const PolyRingFlat *RF;
  const Monoid *M;
  const Ring *K;
  size_t element_size;
  stash *res2term_stash;
  // Terms given back, reused before the stash is asked: dead terms would
  // otherwise wait for the collector, which then runs far more often.
  mutable res2term *free_terms;
  bool recycle;

  void release(res2term *t) const;

  static int compare(const res2term *a, const res2term *b, int nslots);

 public:
  explicit res2_poly(const PolynomialRing *R);
  // Off: given-back terms are left to the collector (for callers that may
  // still read a term after giving its list back).
  void set_recycling(bool on) { recycle = on; }
  ~res2_poly();

  const PolynomialRing *get_ring() const { return R; }

  res2term *new_term() const;
  // c is taken over; m is copied.
  res2term *new_term(ring_elem c, const int *m, res2_pair *x) const;
  res2term *mult_by_monomial(const res2term *f, const int *m) const;
  res2term *copy(const res2term *f) const;
  void remove(res2term *&f) const;

  // Every coefficient a replaced by c * a.
  res2term *mult_by_coefficient(const res2term *f, ring_elem c) const;
  res2term *mult_by_term(const res2term *f, ring_elem c, const int *m) const;
  // g a ring element (Nterm list): c * m * g * [x].
  res2term *ring_mult_by_term(const Nterm *g, ring_elem c, const int *m, res2_pair *x) const;
  void make_monic(res2term *&f) const;

  // f += g; g is consumed.
  void add_to(res2term *&f, res2term *&g) const;
  // f -= c * m * g.
  void subtract_multiple_to(res2term *&f, ring_elem c, const int *m, const res2term *g) const;
  void ring_subtract_multiple_to(res2term *&f, ring_elem c, const int *m, res2_pair *x,
                                 const Nterm *g) const;

  int compare(const res2term *a, const res2term *b) const;
  res2term *component_occurs_in(const res2_pair *x, res2term *f) const;
  // A copy without the terms on pairs in state PAIR_GB.
  res2term *strip(const res2term *f) const;

  void sort(res2term *&f) const;
  int n_terms(const res2term *f) const;

  void elem_text_out(const res2term *f) const;
  void elem_text_out(buffer &o, const res2term *f) const;

  // v a vector of the input's target: component i is base[i].
  res2term *from_vector(const gc_vector<res2_pair *> &base, const vecterm *v) const;
  // Components are the indices of the pairs.
  vec to_vector(const res2term *f, const FreeModule *F) const;

};
