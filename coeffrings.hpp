// Row coefficient rings: small value classes that give the row arithmetic a
// coefficient ring when the engine ring is not one of the Xq::ARing classes.
//
// CoefficientRingZZp computes in ZZ/p with the codes and tables of the
// classic prime field Z_mod (code p-1 is zero, 0 is one, c is g^c; the code
// is the Z_mod ring_elem word).  CoefficientRingR forwards every operation to
// an engine ring.
#pragma once

#include <cstdint>

#include "exceptions.hpp"
#include "platform/rings/ring.hpp"

class buffer;

class CoefficientRingZZp
{
  int p;
  int p1;         // p - 1
  int minus_one;  // the code of -1: (p-1)/2, 0 for p = 2
  int zero;       // the code of zero: p - 1
  const int *log_table;  // residue -> code (shared with the Z_mod)
  const int *exp_table;  // code -> residue

  int reduce(int c) const { return c >= p1 ? c - p1 : c; }

 public:
  typedef int elem;
  typedef elem ElementType;

  CoefficientRingZZp(int p0, const int *logs, const int *exps)
      : p(p0),
        p1(p0 - 1),
        minus_one(p0 == 2 ? 0 : (p0 - 1) / 2),
        zero(p0 - 1),
        log_table(logs),
        exp_table(exps)
  {
  }

  int characteristic() const { return p; }

  void init(elem &result) const { result = zero; }
  void clear(elem &) const {}
  void set_zero(elem &result) const { result = zero; }
  void init_set(elem &result, elem a) const { result = a; }
  void set(elem &result, elem a) const { result = a; }
  void swap(elem &a, elem &b) const
  {
    elem t = a;
    a = b;
    b = t;
  }

  bool is_zero(elem a) const { return a == zero; }
  bool is_unit(elem a) const { return a != zero; }
  bool is_equal(elem a, elem b) const { return a == b; }

  void set_from_long(elem &result, long n) const
  {
    long r = n % p;
    if (r < 0) r += p;
    result = log_table[r];
  }
  elem from_long(long n) const
  {
    elem r;
    set_from_long(r, n);
    return r;
  }

  void negate(elem &result, elem a) const
  {
    result = (a == zero) ? zero : reduce(a + minus_one);
  }

  void mult(elem &result, elem a, elem b) const
  {
    result = (a == zero || b == zero) ? zero : reduce(a + b);
  }

  void add(elem &result, elem a, elem b) const
  {
    int s = exp_table[a] + exp_table[b];
    if (s >= p) s -= p;
    result = log_table[s];
  }

  void subtract(elem &result, elem a, elem b) const
  {
    int s = exp_table[a] - exp_table[b];
    if (s < 0) s += p;
    result = log_table[s];
  }

  // result = result - a*b
  void subtract_multiple(elem &result, elem a, elem b) const
  {
    if (a == zero || b == zero) return;
    int ab = reduce(a + b);
    if (result == zero)
      {
        negate(result, ab);
        return;
      }
    int s = exp_table[result] - exp_table[ab];
    if (s < 0) s += p;
    result = log_table[s];
  }

  void invert(elem &result, elem a) const
  {
    if (a == zero) throw exc::division_by_zero_error();
    result = (a == 0) ? 0 : p1 - a;
  }

  void divide(elem &result, elem a, elem b) const
  {
    if (b == zero) throw exc::division_by_zero_error();
    if (a == zero)
      {
        result = zero;
        return;
      }
    int c = a - b;
    if (c < 0) c += p1;
    result = c;
  }

  void to_ring_elem(ring_elem &result, elem a) const
  {
    result = ring_elem::from_word(static_cast<uint32_t>(a));
  }
  void from_ring_elem(elem &result, ring_elem a) const
  {
    result = static_cast<int>(static_cast<uint32_t>(a.get_word()));
  }

  void elem_text_out(buffer &o, elem a, bool p_one = true, bool p_plus = false,
                     bool p_parens = false) const;
};

class CoefficientRingR
{
  const Ring *R;

 public:
  typedef ring_elem elem;
  typedef elem ElementType;

  explicit CoefficientRingR(const Ring *R0) : R(R0) {}

  const Ring *ring() const { return R; }

  void init(elem &result) const { result = R->zero(); }
  void clear(elem &) const {}
  void set_zero(elem &result) const { result = R->zero(); }
  void init_set(elem &result, elem a) const { result = a; }
  void set(elem &result, elem a) const { result = a; }
  // Values are never changed in place, so a copy may share its terms.
  void copy(elem &result, elem a) const { result = a; }
  void swap(elem &a, elem &b) const
  {
    elem t = a;
    a = b;
    b = t;
  }

  bool is_zero(elem a) const { return R->is_zero(a); }
  bool is_unit(elem a) const { return R->is_unit(a); }
  bool is_equal(elem a, elem b) const { return R->is_equal(a, b); }

  void set_from_long(elem &result, long n) const { result = R->from_long(n); }
  elem from_long(long n) const { return R->from_long(n); }

  void negate(elem &result, elem a) const { result = R->negate(a); }
  void mult(elem &result, elem a, elem b) const { result = R->mult(a, b); }
  void add(elem &result, elem a, elem b) const { result = R->add(a, b); }
  void subtract(elem &result, elem a, elem b) const { result = R->subtract(a, b); }
  void invert(elem &result, elem a) const { result = R->invert(a); }
  void divide(elem &result, elem a, elem b) const { result = R->divide(a, b); }
  // result = result - a*b, through two fresh elements of the ring.
  void subtract_multiple(elem &result, elem a, elem b) const;

  void to_ring_elem(ring_elem &result, elem a) const { result = a; }
  void from_ring_elem(elem &result, ring_elem a) const { result = a; }
  elem view_ring_elem(ring_elem a) const { return a; }

  void elem_text_out(buffer &o, elem a, bool p_one = true, bool p_plus = false,
                     bool p_parens = false) const;
};
