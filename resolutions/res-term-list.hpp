// Sorted term lists over one polynomial ring: the arithmetic that the
// syzygy terms of resolution algorithms 0 (res2_poly) and 1 (res_poly)
// share.
//
// A list of terms c * m * [p], p a pair of the level below, stores with
// each term its total monomial (m times the pair's monomial) and is kept
// sorted decreasing: by the total monomial word by word, then by the pair's
// order number, larger first.  No two terms share a position and no
// coefficient is zero.  Terms come from a stash of the list's ring and live
// on the collected heap.
//
// Kind names one term type and what the lists read of its pairs:
//   term, pair                  the types;
//   comp, coeff, monom          pointers to the term's fields (the pair,
//                               the coefficient, the inline monomial);
//   stash_name                  the name of the term stash;
//   order_number(p)             the tie-break of equal monomials;
//   same_component(p, q)        what component_occurs_in looks for;
//   is_gb(p)                    the pairs that strip drops;
//   pair_monomial(p)            p's monomial in the encoding of the terms;
//   vector_index(p)             p's component in the engine's vectors;
//   coefficient_text_out(o, K, c, first), label_text_out(o, p)
//                               a term's coefficient and pair in the text.
// The definitions are in res-term-list-impl.hpp, instantiated once per kind.
#pragma once

#include <cstddef>

#include "newdelete.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/ring.hpp"

class PolynomialRing;
class PolyRingFlat;
class FreeModule;
class stash;
class buffer;

template <typename Kind>
class res_term_list : public our_new_delete
{
 public:
  using term = typename Kind::term;
  using pair = typename Kind::pair;

 private:
  const PolynomialRing *R;
  const PolyRingFlat *RF;
  const Monoid *M;
  const Ring *K;
  size_t element_size;
  stash *term_stash;
  // Terms given back, reused before the stash is asked: dead terms would
  // otherwise wait for the collector, which then runs far more often.
  mutable term *free_terms;
  bool recycle;

  void release(term *t) const;
  // The terms of f times m, each coefficient made by coefficient(its own).
  template <typename Coefficient>
  term *times_monomial(const term *f, const int *m, Coefficient coefficient) const;

  static int compare(const term *a, const term *b, int nslots);

 protected:
  const Ring *coefficients() const { return K; }

 public:
  explicit res_term_list(const PolynomialRing *R);
  // Off: given-back terms are left to the collector (for callers that may
  // still read a term after giving its list back).
  void set_recycling(bool on) { recycle = on; }
  ~res_term_list();

  const PolynomialRing *get_ring() const { return R; }

  term *new_term() const;
  // c is taken over; m is copied.
  term *new_term(ring_elem c, const int *m, pair *x) const;
  term *mult_by_monomial(const term *f, const int *m) const;
  term *copy(const term *f) const;
  void remove(term *&f) const;

  term *mult_by_term(const term *f, ring_elem c, const int *m) const;
  // g a ring element (Nterm list): c * m * g * [x].
  term *ring_mult_by_term(const Nterm *g, ring_elem c, const int *m, pair *x) const;
  void make_monic(term *&f) const;

  // f += g; g is consumed.
  void add_to(term *&f, term *&g) const;
  // f -= c * m * g.
  void subtract_multiple_to(term *&f, ring_elem c, const int *m, const term *g) const;
  void ring_subtract_multiple_to(term *&f, ring_elem c, const int *m, pair *x,
                                 const Nterm *g) const;
  // f -= a * m * g with a f's lead coefficient and m (written to m, room for
  // a monomial) f's lead monomial over g's: cancels f's lead term when g is
  // monic.
  void cancel_lead_by(term *&f, const term *g, int *m) const;
  // The same with the ring element g (an Nterm list) on the pair x.
  void ring_cancel_lead_by(term *&f, pair *x, const Nterm *g, int *m) const;

  int compare(const term *a, const term *b) const;
  term *component_occurs_in(const pair *x, term *f) const;
  // A copy without the terms on the pairs Kind::is_gb names.
  term *strip(const term *f) const;

  void sort(term *&f) const;
  int n_terms(const term *f) const;

  void elem_text_out(const term *f) const;
  void elem_text_out(buffer &o, const term *f) const;

  // v a vector of the input's target: component i is base[i].
  term *from_vector(const gc_vector<pair *> &base, const vecterm *v) const;
  // Components are the pairs' Kind::vector_index.
  vec to_vector(const term *f, const FreeModule *F) const;
};
