// Varpower monomials: the sparse form of a single monomial.
//
// A varpower is a run of words:
//   word 0      the number of words, itself included (1 + 2 * pairs);
//   then        (variable, exponent) pairs, variables strictly decreasing,
//               exponents nonzero.
// The monomial 1 is the single word 1.  A dense exponent vector is a plain
// array with one entry per variable.
//
// Every operation writes into a caller's vector in collected memory: it
// first sizes the vector to an upper bound of the result, writes the pairs
// from word 1 on and stores the true word count in word 0 (only `mult` also
// trims the vector).  Readers go by word 0, never by the vector's size.  The
// result vector must not hold an operand.
//
// With Safe = true, exponent sums and products that leave the 32-bit range
// are reported through safe::ov, which throws exc::overflow_error.
#pragma once

#include <cstdint>

#include "interface/xq-types.hpp"
#include "newdelete.hpp"

template <typename E, bool Safe>
class ExponentList
{
 public:
  typedef E word;
  typedef gc_vector<E> Vector;

  // Number of words of a, and of (variable, exponent) pairs.
  static int length(const E *a) { return static_cast<int>(a[0]); }
  static int npairs(const E *a) { return (static_cast<int>(a[0]) - 1) / 2; }
  static bool is_one(const E *a) { return a[0] == 1; }
  static bool is_equal(const E *a, const E *b);
  // Sum of the exponents.
  static long simple_degree(const E *a);
  // The largest variable of a, or -1 for the monomial 1.
  static int topvar(const E *a) { return a[0] == 1 ? -1 : static_cast<int>(a[1]); }
  // Exponent of variable v in a (0 when absent).
  static E exponent_of(const E *a, int v);

  // The monomial 1, the single variable v to the power e (e != 0).
  static void one(Vector &r);
  static void var(int v, E e, Vector &r);
  static void copy(const E *a, Vector &r);

  static void to_expvector(int n, const E *a, E *e);
  static void from_expvector(int n, const E *e, Vector &r);
  static Xq_arrayint to_arrayint(const E *a);
  // Pairs (variable, exponent, ...) of a host list, in the given order.  A
  // negative variable or an exponent 0 or INT_MIN is reported through ERROR
  // and the pair is left out; a trailing single entry is ignored.
  static void from_arrayint(Xq_arrayint_const list, Vector &r);

  static bool divides(const E *a, const E *b);
  static void radical(const E *a, Vector &r);
  static void erase(const E *a, const E *b, Vector &r);
  static void gcd(const E *a, const E *b, Vector &r);
  static void quotient(const E *a, const E *b, Vector &r);
  static void lcm(const E *a, const E *b, Vector &r);
  static void mult(const E *a, const E *b, Vector &r);
  // r1 = a / gcd(a, b), r2 = b / gcd(a, b).
  static void monsyz(const E *a, const E *b, Vector &r1, Vector &r2);
  // For n = 0 the single word 1 is appended (callers pass r empty).
  static void power(const E *a, int n, Vector &r);
};

// The one instance the engine uses: 32-bit exponents with overflow reports.
typedef ExponentList<int, true> varpower;

extern template class ExponentList<int, true>;
