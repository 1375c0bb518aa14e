// Term lists of resolution algorithm 0.
//
// A list of terms c * m * e_q, q a pair of the level below, stored with the
// total monomial m times the lead monomial of q's syzygy; kept sorted
// decreasing by that monomial, then by the sort number of q, larger first;
// no two terms share a position and no coefficient is zero.  Terms come from
// a stash of the list's ring and live on the collected heap.  The list
// arithmetic is res_term_list's.
#pragma once

#include "resolutions/res-term-list.hpp"

struct res2_pair;

struct res2term
{
  res2term *next;
  res2_pair *comp;
  ring_elem coeff;
  int monom[1];  // really the monoid's monomial size
};

// What the term lists of algorithm 0 read of their pairs (defined in
// res-a0-poly.cpp, where the pairs are complete and the lists are
// instantiated; inline, so that the lists' loops read the fields directly).
struct res2term_kind
{
  using term = res2term;
  using pair = res2_pair;
  static constexpr auto comp = &res2term::comp;
  static constexpr auto coeff = &res2term::coeff;
  static constexpr auto monom = &res2term::monom;
  static constexpr const char *stash_name = "res2term";

  static inline int order_number(const res2_pair *p);
  static inline bool same_component(const res2_pair *p, const res2_pair *q);
  static inline bool is_gb(const res2_pair *p);
  static inline const int *pair_monomial(const res2_pair *p);
  static inline int vector_index(const res2_pair *p);
  static inline void coefficient_text_out(buffer &o, const Ring *K, ring_elem c, bool first);
  static inline void label_text_out(buffer &o, const res2_pair *p);
};

extern template class res_term_list<res2term_kind>;

class res2_poly : public res_term_list<res2term_kind>
{
 public:
  explicit res2_poly(const PolynomialRing *R) : res_term_list(R) {}

  // Every coefficient a replaced by c * a.
  res2term *mult_by_coefficient(const res2term *f, ring_elem c) const;
};
