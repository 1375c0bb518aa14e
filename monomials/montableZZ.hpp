// MonomialTableZZ: the divisor table for terms with integer coefficients.
//
// Entries are kept per component (numbered from 1) with a GMP coefficient
// and an int value; each component's list is sorted by exponent vector,
// lexicographically larger first (compared from variable 0), equal vectors
// in insertion order.  The table keeps the caller's exponent vectors and
// coefficients, not copies: they must stay alive and unchanged.
//
// Divisibility mask: variable j sets bit (j mod 64) when its exponent is
// positive; tested before the exponents are compared.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "monomials/montable.hpp"
#include "newdelete.hpp"
#include "platform/text/buffer.hpp"

class MonomialTableZZ : public our_new_delete
{
 public:
  struct mon_term
  {
    mon_term *_next;
    mon_term *_prev;
    exponents_t _lead;  // null in a list head
    uint64_t _mask;
    int32_t _val;       // -1 in a list head
    mpz_srcptr _coeff;  // null in a list head
  };

  static MonomialTableZZ *make(int nvars);
  ~MonomialTableZZ();

  void insert(mpz_srcptr coeff, exponents_t exp, int comp, int id);

  // Entries of comp whose monomial divides exp (coefficients ignored), in
  // list order, at most max (negative: no bound); appended to result unless
  // it is null.
  int find_monomial_divisors(int max, const_exponents exp, int comp,
                             gc_vector<mon_term *> *result = nullptr) const;
  // The same, keeping only entries whose coefficient divides coeff.
  int find_term_divisors(int max, mpz_srcptr coeff, const_exponents exp, int comp,
                         gc_vector<mon_term *> *result = nullptr) const;
  bool is_strong_member(mpz_srcptr coeff, const_exponents exp, int comp) const;
  // coeff is divisible by the gcd of the coefficients of the dividing
  // entries met so far.
  bool is_weak_member(mpz_srcptr coeff, const_exponents exp, int comp) const;
  // The value of the dividing entry of smallest |coefficient|, or -1.
  int find_smallest_coeff_divisor(const_exponents exp, int comp) const;
  mon_term *find_exact(mpz_srcptr coeff, const_exponents exp, int comp) const;
  // The first entry of comp with value >= least_value and monomial exp.
  mon_term *find_exact_monomial(const_exponents exp, int comp, int least_value) const;
  void change_coefficient(mon_term *t, mpz_srcptr coeff, int id);

  int n_vars() const { return _nvars; }
  int count() const { return _count; }
  int n_components() const { return static_cast<int>(_head.size()); }
  mon_term *first_in_component(int comp) const
  {
    return (comp > 0 && comp < n_components()) ? _head[comp] : nullptr;
  }

  void show(FILE *fil) const;
  void showmontable() const;
  void show_mon_term(buffer &o, mpz_srcptr coeff, const_exponents exp, int comp) const;
  void show_mon_term(buffer &o, const mon_term *t) const;
  void show_mon_term(FILE *fil, mpz_srcptr coeff, const_exponents exp, int comp) const;
  void show_mon_term(FILE *fil, const mon_term *t) const;
  void show_weak(FILE *fil, mpz_srcptr coeff, const_exponents exp, int comp, int id) const;

  mon_term *make_list_head();

  // Indices of a minimal set of strong (weak) generators of the terms
  // coefficients[i] * exponents[i] in components[i], in sorted order
  // (exponents lexicographic from variable 0, components, coefficients).
  static void find_strong_generators(int nvars, const gc_vector<mpz_srcptr> &coeffs,
                                     const gc_vector<exponents_t> &exps,
                                     const std::vector<int> &comps, std::vector<int> &result);
  static void find_weak_generators(int nvars, const gc_vector<mpz_srcptr> &coeffs,
                                   const gc_vector<exponents_t> &exps,
                                   const std::vector<int> &comps, std::vector<int> &result,
                                   bool use_stable_sort = true);

  static uint64_t mask_of(int nvars, const_exponents exp)
  {
    uint64_t m = 0;
    for (int j = 0; j < nvars; j++)
      if (exp[j] > 0) m |= static_cast<uint64_t>(1) << (j & 63);
    return m;
  }

 private:
  MonomialTableZZ() = default;
  bool divides(const mon_term *t, uint64_t expmask, const_exponents exp) const
  {
    if ((~expmask & t->_mask) != 0) return false;
    for (int i = 0; i < _nvars; i++)
      if (t->_lead[i] > exp[i]) return false;
    return true;
  }
  void trace_search(const char *what, mpz_srcptr coeff, const_exponents exp, int comp, int nmatches,
                    const gc_vector<mon_term *> *result) const;

  int _nvars;
  int _count;
  gc_vector<mon_term *> _head;
};
