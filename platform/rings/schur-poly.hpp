// The engine core's Schur ring on a polynomial ring: K[e_1, ..., e_n] in n
// variables whose monomials stand for Schur functions of GL(n).  The
// exponent vector a of a monomial is the partition lambda with
// lambda_i = a_i + a_{i+1} + ... + a_n (so the variable e_i alone is
// s_(1^i)).  Sums are the polynomial ring's; products follow the
// Littlewood-Richardson rule (through a SchurRing2 truncated to n parts), and
// the dimension of an element is that of the representation of GL(n) it
// stands for.
#pragma once

#include "platform/rings/schur.hpp"

class SchurRing2;

class SchurPolyRing : public SchurRing
{
 public:
  static SchurPolyRing *create(const Ring *K, const Monoid *M);
  ~SchurPolyRing() override;

  void text_out(buffer &o) const override;
  ring_elem mult(const ring_elem f, const ring_elem g) const override;
  ring_elem power(const ring_elem f, mpz_srcptr n) const override;
  ring_elem power(const ring_elem f, int n) const override;
  ring_elem mult_by_term(const ring_elem f, const ring_elem c,
                         const_monomial m) const override;
  // Sum of coefficient times the dimension (hook-content formula), in K.
  ring_elem dimension(const ring_elem f) const override;

  // The partition record [l+1, lambda_1, ..., lambda_l] of a monomial, and
  // the monomial of a partition record with at most n_vars() parts.
  void to_partition(const_monomial m, std::vector<int> &p) const;
  void from_partition(const int *p, monomial m) const;

 private:
  SchurPolyRing() {}
  const SchurRing2 *mSchur = nullptr;  // over K, truncated to n_vars() parts
};
