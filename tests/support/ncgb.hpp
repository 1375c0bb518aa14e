// Test support: two-sided Groebner bases of free-algebra ideals given as
// text, their elements and leading words as text.
#pragma once

#include <string>
#include <vector>

#include "NCAlgebras/Polynomial.hpp"

class XqFreeAlgebra;

namespace xqtest {

struct NCCase
{
  std::vector<std::string> names;
  std::vector<std::string> input;
  int degree;
  std::vector<std::string> expected;  // element texts, monic
};

std::vector<std::string> sorted(std::vector<std::string> v);
// Leading words as monomial text ("x2y"), sorted.
std::vector<std::string> leadWords(const XqFreeAlgebra *A, const ConstPolyList &basis);
std::vector<std::string> texts(const XqFreeAlgebra *A, const ConstPolyList &basis);

// The basis by the overlap algorithm (element texts, sorted).
std::vector<std::string> ncgbOverlaps(const char *K, const NCCase &c, int strategy);
std::vector<std::string> ncgbLeadWords(const char *K, const NCCase &c, int strategy);
// The basis by the F4 method with the given thread count.
std::vector<std::string> ncf4Basis(const char *K, const NCCase &c, int threads);
std::vector<std::string> ncf4LeadWords(const char *K, const NCCase &c, int threads);
// Normal forms of the polynomials by the computed basis.
std::vector<std::string> ncgbNormalForms(const char *K, const NCCase &c, int strategy,
                                         const std::vector<std::string> &polys);
// Whether no term behind an element's leading term has a word in which the
// leading word of another element occurs (the basis is then reduced).
bool tailsReduced(const XqFreeAlgebra *A, const ConstPolyList &basis);
// Seeded random inhomogeneous cases: two or three relations of two to four
// terms in two or three variables, small coefficients, to the given degree.
std::vector<NCCase> randomInhomogeneousCases(unsigned seed, int count, int degree);
// The leading words of the braid relations' basis to degree 14 (x > y > z),
// as Singular 4.3 computes them, in monomial text, sorted.
std::vector<std::string> braidLeadWords();

}  // namespace xqtest
