// Boolean polynomials on 64-bit monomial masks: a polynomial over ZZ/2 in
// the Boolean ring (x^2 = x) as the list of its distinct monomials, leading
// monomial first.  A monomial is a set of variables, one bit each; callers
// give variable 0 the most significant bit in use, so the order, the plain
// unsigned order of the masks, is the lexicographic order with variable 0
// largest (the monomial 1, mask 0, is the smallest).  Divisibility is the
// subset test and the quotient by a divisor is the exclusive or.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef uint64_t brMonomial;
typedef std::vector<brMonomial> monomials_list;

class BRP
{
 public:
  // The monomials in strictly decreasing order.
  monomials_list m;

  BRP() = default;
  explicit BRP(brMonomial a) : m{a} {}
  // From monomials in any order; equal ones cancel in pairs.
  explicit BRP(monomials_list terms);

  bool isZero() const { return m.empty(); }
  size_t size() const { return m.size(); }
  // The leading monomial; 0 for the zero polynomial.
  brMonomial LT() const { return m.empty() ? 0 : m.front(); }
  bool operator==(const BRP &other) const { return m == other.m; }
  bool operator!=(const BRP &other) const { return m != other.m; }

  // Adds other into this polynomial modulo 2 and returns this polynomial.
  BRP &operator+(const BRP &other);
  BRP &operator+=(const BRP &other) { return *this + other; }
  BRP operator*(const BRP &other) const;
  BRP operator*(brMonomial a) const;

  // The terms that x's leading monomial does not divide; for a single
  // variable x, r*x + r is this polynomial times x + 1.
  BRP remainder(const BRP &x) const;
  // Eliminates, from the terms after the leading one, every term that g's
  // leading monomial divides; true when something changed.
  bool reduceTail(const BRP &g);
  // Whether g is nonzero and its leading monomial divides this (nonzero)
  // polynomial's leading monomial.
  bool isLeadingReducibleBy(const BRP &g) const;

  static bool isDivisibleBy(brMonomial a, brMonomial b) { return (a & b) == b; }

  // The text "x0*x1 + x2 + 1" in n variables (variable v is bit n-1-v).
  std::string toString(int n) const;

 private:
  // Sorts decreasingly and cancels equal monomials in pairs.
  static void normalize(monomials_list &terms);
};
