// Syzygy term lists of resolution algorithm 1.
//
// A list of terms c * m * [p], p a pair of the level below, kept sorted
// decreasing: by the encoded monomial (which is m times p's monomial),
// then by the compare number of p, larger first; no two terms share a
// position and no coefficient is zero.  Terms come from a stash of the
// list's ring and live on the collected heap.  The list arithmetic is
// res_term_list's.
#pragma once

#include "resolutions/res-term-list.hpp"

struct res_pair;

struct resterm
{
  resterm *next;
  res_pair *component;
  ring_elem coefficient;
  int monomial[1];  // really the monoid's monomial size
};

// What the term lists of algorithm 1 read of their pairs (defined in
// res-a1-poly.cpp, where the pairs are complete and the lists are
// instantiated; inline, so that the lists' loops read the fields directly).
struct resterm_kind
{
  using term = resterm;
  using pair = res_pair;
  static constexpr auto comp = &resterm::component;
  static constexpr auto coeff = &resterm::coefficient;
  static constexpr auto monom = &resterm::monomial;
  static constexpr const char *stash_name = "resterm";

  static inline int order_number(const res_pair *p);
  static inline bool same_component(const res_pair *p, const res_pair *q);
  static inline bool is_gb(const res_pair *p);
  static inline const int *pair_monomial(const res_pair *p);
  static inline int vector_index(const res_pair *p);
  static inline void coefficient_text_out(buffer &o, const Ring *K, ring_elem c, bool first);
  static inline void label_text_out(buffer &o, const res_pair *p);
};

extern template class res_term_list<resterm_kind>;

class res_poly : public res_term_list<resterm_kind>
{
 public:
  explicit res_poly(const PolynomialRing *R) : res_term_list(R) {}
};
