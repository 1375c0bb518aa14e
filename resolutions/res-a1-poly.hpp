// Syzygy term lists of resolution algorithm 1.
//
// A list of terms c * m * [p], p a pair of the level below, kept sorted
// decreasing: by the encoded monomial (which is m times p's monomial),
// then by the compare number of p, larger first; no two terms share a
// position and no coefficient is zero.  Terms come from a stash of the
// list's ring and live on the collected heap.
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
struct res_pair;

struct resterm
{
  resterm *next;
  res_pair *component;
  ring_elem coefficient;
  int monomial[1];  // really the monoid's monomial size
};

class res_poly : public our_new_delete
{
  const PolynomialRing *R;
  const PolyRingFlat *RF;
  const Monoid *M;
  const Ring *K;
  size_t element_size;
  stash *resterm_stash;
  // Terms given back, reused before the stash is asked: dead terms would
  // otherwise wait for the collector, which then runs far more often.
  mutable resterm *free_terms;
  bool recycle;

  void release(resterm *t) const;

  static int compare(const resterm *a, const resterm *b, int nslots);

 public:
  explicit res_poly(const PolynomialRing *R);
  // Off: given-back terms are left to the collector (for callers that may
  // still read a term after giving its list back).
  void set_recycling(bool on) { recycle = on; }
  ~res_poly();

  const PolynomialRing *get_ring() const { return R; }

  resterm *new_term() const;
  // c is taken over; m is copied.
  resterm *new_term(ring_elem c, const int *m, res_pair *x) const;
  resterm *mult_by_monomial(const resterm *f, const int *m) const;
  resterm *copy(const resterm *f) const;
  void remove(resterm *&f) const;

  resterm *mult_by_term(const resterm *f, ring_elem c, const int *m) const;
  // g a ring element (Nterm list): c * m * g * [x].
  resterm *ring_mult_by_term(const Nterm *g, ring_elem c, const int *m, res_pair *x) const;
  void make_monic(resterm *&f) const;

  // f += g; g is consumed.
  void add_to(resterm *&f, resterm *&g) const;
  // f -= c * m * g.
  void subtract_multiple_to(resterm *&f, ring_elem c, const int *m, const resterm *g) const;
  void ring_subtract_multiple_to(resterm *&f, ring_elem c, const int *m, res_pair *x,
                                 const Nterm *g) const;

  int compare(const resterm *a, const resterm *b) const;
  resterm *component_occurs_in(const res_pair *x, resterm *f) const;
  // A copy without the terms on pairs of kind GB.
  resterm *strip(const resterm *f) const;

  void sort(resterm *&f) const;
  int n_terms(const resterm *f) const;

  void elem_text_out(const resterm *f) const;
  void elem_text_out(buffer &o, const resterm *f) const;

  // v a vector of the input's target: component i is base[i].
  resterm *from_vector(const gc_vector<res_pair *> &base, const vecterm *v) const;
  // Components are the column indices of the pairs.
  vec to_vector(const resterm *f, const FreeModule *F) const;

};
