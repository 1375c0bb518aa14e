// The records shared by the F4 engine, its pair set and the conversions:
// polynomials with packed monomials, basis elements and matrix rows.
#pragma once

#include <cstdint>
#include <vector>

#include "f4/f4-mem.hpp"
#include "f4/moninfo.hpp"
#include "f4/VectorArithmetic.hpp"

// Terms in decreasing monomial order: the first monomial is the lead one.
// monoms holds len * nslots words (term k at k * nslots), owned (malloc).
struct GBF4Polynomial
{
  int len = 0;
  ElementArray coeffs;
  monomial_word *monoms = nullptr;
};

// kind 3 keeps an element out of new pairs.
enum gbelem_type { ELEM_IN_RING = 0, ELEM_POSSIBLE_MINGEN = 1, ELEM_MIN_GB = 2, ELEM_NON_MIN_GB = 3 };

struct gbelem
{
  GBF4Polynomial poly;
  int deg = 0;
  int alpha = 0;  // the engine's
  int kind = ELEM_MIN_GB;
};

typedef std::vector<gbelem *> gb_array;

// A row of a coefficient matrix: monom times element elem (of the generator
// list when monom is null, of the basis list otherwise).  coeffs is empty
// when the row uses its element's coefficients; comps are column numbers.
struct row_elem
{
  packed_monomial monom = nullptr;
  int elem = 0;
  int len = 0;
  ElementArray coeffs;
  int *comps = nullptr;
};

struct column_elem
{
  packed_monomial monom = nullptr;
  int head = -1;  // the pivot row of the column, or -1
};

struct coefficient_matrix
{
  f4_vector<row_elem> rows;
  f4_vector<column_elem> columns;
};
