// Schreyer orders: the monomial order of a free module induced by a map.
//
// Component i carries a base monomial m_i (an encoded monomial of the
// polynomial ring's monoid) and a tie-break number.  A module monomial n*e_i
// compares as the ring monomial n*m_i, ties broken by the tie-break numbers.
// Storage: per component stride = s + 1 ints, the tie-break number followed by
// the s words of the base monomial (s the monoid's monomial size).
#pragma once

#include "interface/xq-types.hpp"
#include "newdelete.hpp"

class Monoid;
class Matrix;
class GBMatrix;
class buffer;

class SchreyerOrder : public our_new_delete
{
  const Monoid *M;
  gc_vector<int> order;
  int stride;
  int rank;

  explicit SchreyerOrder(const Monoid *m);

 public:
  // An order without components, registered with the host.
  static SchreyerOrder *create(const Monoid *m);
  // The order induced by the columns of m (its target's ring must be a
  // polynomial ring, else exc::engine_error "expected polynomial ring").
  static SchreyerOrder *create(const Matrix *m);
  static SchreyerOrder *create(const GBMatrix *m);

  const Monoid *getMonoid() const { return M; }
  int n_components() const { return rank; }
  int compare_num(int i) const { return order[static_cast<size_t>(i * stride)]; }
  const int *base_monom(int i) const { return order.data() + i * stride + 1; }

  void append(int compare_num, const int *base_monom);
  void append_order(const SchreyerOrder *S);
  void remove();

  SchreyerOrder *copy() const;
  // Null after "sub schreyer order: index out of bounds" unless 0 <= n <= rank.
  SchreyerOrder *sub_space(int n) const;
  // Null after "schreyer order subspace: index out of bounds".
  SchreyerOrder *sub_space(Xq_arrayint_const a) const;
  SchreyerOrder *direct_sum(const SchreyerOrder *S) const;
  SchreyerOrder *tensor(const SchreyerOrder *S) const;
  SchreyerOrder *exterior(int p) const;
  SchreyerOrder *symm(int p) const;

  // Same components (tie-break numbers and base monomials) in the same
  // places; false when the ranks differ.
  bool is_equal(const SchreyerOrder *S) const;

  // m*e_i against n*e_j, with m and n not including the base monomials.
  int schreyer_compare(const int *m, int i, const int *n, int j) const;
  // The same for monomials that already include their base monomials.
  int schreyer_compare_encoded(const int *m, int i, const int *n, int j) const;

  void text_out(buffer &o) const;
};
