// BasicPoly: a ring-free record of one polynomial (or vector) with integer
// coefficients and sparse monomials, exchanged by the text parsers, the
// stream protocol, the newer F4 code and matrices.
//
// Three parallel sequences, one entry per term in the producer's order:
//   mCoefficients  the coefficients;
//   mComponents    the term's component (row); empty means all are 0;
//   mMonomials     the monomials one after another, each
//                  [length, var, exp, var, exp, ...] with length = 1 + 2k
//                  (the layout of newf4::MonomialView); 1 is [1].
// Pairs are kept as they come: no sorting, no merging, zero exponents allowed.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class BasicPoly
{
 public:
  std::vector<mpz_class> mCoefficients;
  std::vector<int32_t> mComponents;
  std::vector<int32_t> mMonomials;

  void clear();
  size_t numTerms() const { return mCoefficients.size(); }

  // The position just after the monomial whose length word is at p.
  // Throws exc::engine_error when the words there do not form a monomial
  // (a length word below 1, even, or past the end).
  size_t monomialEnd(size_t p) const;

  // The record itself plus 4 bytes per coefficient, component and word.
  size_t bytesUsed() const;

  // The text form: "0" for no terms; parentheses around two or more terms
  // when print_parens is set (then preceded by "+" if print_plus); "1" for
  // a constant coefficient +-1 only when print_one is set or inside
  // parentheses.  Throws exc::engine_error "variable out of range" for a
  // variable outside varnames.
  void display(std::ostream &o, const std::vector<std::string> &varnames, bool print_one,
               bool print_plus, bool print_parens) const;
  std::string toString(const std::vector<std::string> &varnames, bool print_one,
                       bool print_plus, bool print_parens) const;

  // The raw form: "Poly([c, c, ...]" and "  monomials[ . w w . w ...])".
  void debug_display(std::ostream &o) const;
};
