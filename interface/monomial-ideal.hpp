// Boundary functions for monomial ideals.  None lets an exception out:
// failures are recorded with ERROR and answered with null (or -1, 0).
// Every new ideal is registered with the host (intern_monideal) first.
#pragma once

#include "interface/xq-types.hpp"

class MonomialIdeal;
class Matrix;
class RingElement;
class EngineMonomial;

extern "C" {
// The ideal of the lead terms of the columns of m lying in component n.
const MonomialIdeal *IXq_MonomialIdeal_make(const Matrix *m, int n);
// The cached hash word (1 for the zero ideal).
unsigned int rawMonomialIdealHash(const MonomialIdeal *I);
const Matrix *IXq_MonomialIdeal_to_matrix(const MonomialIdeal *I);
Xq_string IXq_MonomialIdeal_to_string(const MonomialIdeal *I);
int IXq_MonomialIdeal_n_gens(const MonomialIdeal *I);
// 1 or 0 (0 for ideals of different rings, without an error); -1 on failure.
int IXq_MonomialIdeal_is_equal(const MonomialIdeal *I, const MonomialIdeal *J);

const MonomialIdeal *rawRadicalMonomialIdeal(const MonomialIdeal *I);
const MonomialIdeal *IXq_MonomialIdeal_intersect(const MonomialIdeal *I, const MonomialIdeal *J);
const MonomialIdeal *rawColonMonomialIdeal1(const MonomialIdeal *I, const EngineMonomial *m);
const MonomialIdeal *rawColonMonomialIdeal2(const MonomialIdeal *I, const MonomialIdeal *J);
const MonomialIdeal *rawSaturateMonomialIdeal1(const MonomialIdeal *I, const EngineMonomial *m);
const MonomialIdeal *rawSaturateMonomialIdeal2(const MonomialIdeal *I, const MonomialIdeal *J);
const MonomialIdeal *IXq_MonomialIdeal_borel(const MonomialIdeal *I);
int IXq_MonomialIdeal_is_borel(const MonomialIdeal *I);

// The codimension (number of variables + 1 for the unit ideal); -1 on failure.
int IXq_MonomialIdeal_codim(const MonomialIdeal *I);
const MonomialIdeal *rawMonomialMinimalPrimes(const MonomialIdeal *I, int codim_limit, int count);
const MonomialIdeal *rawMaximalIndependentSets(const MonomialIdeal *I, int count);
// The Hilbert-series numerator over the degree ring; null when interrupted.
const RingElement *IXq_MonomialIdeal_Hilbert(const MonomialIdeal *I);
Xq_arrayint rawMonomialIdealLCM(const MonomialIdeal *I);
// The Alexander dual with respect to top (an empty top: the lcm of the
// generators); strategy 0 goes through Frobby, anything else the engine's
// own intersections.
const MonomialIdeal *rawAlexanderDual(const MonomialIdeal *I, Xq_arrayint_const top, int strategy);
}
