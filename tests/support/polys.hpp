// Test support: rings, polynomials, vectors and matrices from short text.
//
//   const PolyRing *R = xqtest::make_poly_ring("ZZ/101", {"x", "y"}, "grevlex");
//   ring_elem f = xqtest::poly(R, "x^2 - 3*x*y + 1/2");
//   EXPECT_EQ(xqtest::str(R, f), "x2-3xy-50");
//   const Matrix *m = xqtest::matrix(R, "x, y; 0, x^2");      // 2 x 2, rows by ';'
//   EXPECT_EQ(xqtest::str(m), "x, y; 0, x2");
//
// Coefficient rings, by description:
//   "ZZ"  "QQ"                       globalZZ, globalQQ
//   "ZZ/p"                           ZZ/p by logarithm tables (rawARingZZp)
//   "ZZ/p:flint"                     ZZ/p through FLINT (rawARingZZpFlint)
//   "ZZ:flint"  "QQ:flint"           ZZ and QQ through FLINT
// Orderings are the short descriptions of MonomialOrderings::fromString:
// "grevlex", "lex", "weights{1,2},grevlex", "lex(1),grevlex", "grevlex,Position=>Up", ...
//
// The element text is that of poly-parser.hpp.  Parsing failures throw
// std::invalid_argument (a failing test shows the text and the position).
#pragma once

#include <string>
#include <vector>

#include "platform/rings/ring.hpp"
#include "ring-elem.hpp"

class PolyRing;
class Matrix;
class FreeModule;
class RingElement;

namespace xqtest {

const Ring *coefficient_ring(const std::string &description);

// K[names] with the given ordering; every variable of degree 1 (one degree
// variable, heft 1) unless degrees is given: degrees holds, variable after
// variable, ndegrees entries each (and heft, when empty, is all 1).
const PolyRing *make_poly_ring(const std::string &coefficients,
                               const std::vector<std::string> &names,
                               const std::string &ordering = "grevlex");
const PolyRing *make_poly_ring(const Ring *K, const std::vector<std::string> &names,
                               const std::string &ordering = "grevlex");
const PolyRing *make_graded_poly_ring(const Ring *K, const std::vector<std::string> &names,
                                      const std::string &ordering, int ndegrees,
                                      const std::vector<int> &degrees,
                                      const std::vector<int> &heft = {});

// Variable names of R: the monoid's for polynomial rings, otherwise those
// registered with set_variable_names (none by default).
std::vector<std::string> variable_names(const Ring *R);
void set_variable_names(const Ring *R, const std::vector<std::string> &names);

// An element of R from text; works for coefficient rings too ("3/4", "-2").
ring_elem poly(const Ring *R, const std::string &text);
RingElement *elem(const Ring *R, const std::string &text);
// R's text of an element (elem_text_out with print_one true).
std::string str(const Ring *R, ring_elem f);
std::string str(const RingElement *f);
std::string str(const FreeModule *F);

// A vector from comma-separated entries, entry i at component i; "0" entries
// are left out.  The text of a vector: entries of components 0..rank-1.
vec vector(const Ring *R, const std::string &entries);
std::string str(const Ring *R, vec v, int rank);

// A matrix over R: rows separated by ';', entries by ','.  The target is
// R^rows with degrees 0, column degrees are the columns' multidegrees.
// With the text "" or a row count of 0 use zero_matrix.
const Matrix *matrix(const Ring *R, const std::string &rows);
const Matrix *matrix(const Ring *R, const std::vector<std::vector<std::string>> &rows);
const Matrix *zero_matrix(const Ring *R, int nrows, int ncols);
// Entries row by row in the same text: "x, y; 0, x2".
std::string str(const Matrix *m);

}  // namespace xqtest
