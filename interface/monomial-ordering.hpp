// Boundary functions for monomial orderings.  None lets an exception out:
// failures are recorded with ERROR and answered with null (or false, 0).
#pragma once

#include "interface/xq-types.hpp"
#include "monomials/monordering.hpp"

extern "C" {
// packing 2: LexSmall, 4: LexTiny, anything else plain Lex.
const MonomialOrdering *rawLexMonomialOrdering(int nvars, int packing);
// Null with "grevlex: expected all degrees to be positive" for a degree < 1.
const MonomialOrdering *rawGRevLexMonomialOrdering(Xq_arrayint degs, int packing);
const MonomialOrdering *rawRevLexMonomialOrdering(int nvars);
const MonomialOrdering *rawGroupLexMonomialOrdering(int nvars);
const MonomialOrdering *rawGroupRevLexMonomialOrdering(int nvars);
const MonomialOrdering *rawNClexMonomialOrdering(int nvars);
const MonomialOrdering *rawWeightsMonomialOrdering(Xq_arrayint wts);
const MonomialOrdering *rawPositionMonomialOrdering(bool up);
const MonomialOrdering *rawProductMonomialOrdering(engine_RawMonomialOrderingArray mos);
const MonomialOrdering *rawJoinMonomialOrdering(engine_RawMonomialOrderingArray mos);

int rawNumberOfVariables(const MonomialOrdering *mo);
int rawNumberOfInvertibleVariables(const MonomialOrdering *mo);
int rawMonomialOrderingHash(const MonomialOrdering *mo);
bool moIsLex(const MonomialOrdering *mo);
bool moIsGRevLex(const MonomialOrdering *mo);

Xq_string IXq_MonomialOrdering_to_string(const MonomialOrdering *mo);
Xq_arrayint rawNonTermOrderVariables(const MonomialOrdering *mo);
// Null (no error) unless the first part is a Weights part.
Xq_arrayint moGetWeightValues(const MonomialOrdering *mo);
// The matrix rows, then base_is_revlex (0/1), component_direction and
// component_position; null (no error) for group or noncommutative blocks.
Xq_arrayint rawMonomialOrderingToMatrix(const MonomialOrdering *mo);
}
