// Subduction: the reduction step of subalgebra (SAGBI) bases.
//
// The subalgebra is given by a polynomial ring R carrying, besides its own
// variables (the first numparts blocks of the order), one tag variable per
// subalgebra generator; a Groebner basis J of the relations between tags
// and lead terms; and a ring map phi sending each tag to its generator.  A
// lead term that J reduces to an expression in the tags alone is removed
// by subtracting that expression's image; any other lead term is kept and
// subduction goes on with the next term.
//
// When J and phi disagree, a step may fail to lower the lead term; that
// stops the subduction with an ERROR (the matrix forms then answer null).
//
// Every step polls the host's interrupt flag.  When it is set, the element
// forms return f as far as it is subducted, and the matrix forms the
// entries done so far with the others as they were, and status (when
// given) says StatusInterrupted, else StatusDone.  Subducting that result
// again goes on where the interrupt stopped: a finished entry comes back
// unchanged.
#pragma once

#include "platform/computations/comp.hpp"
#include "ring-elem.hpp"

class GBComputation;
class Matrix;
class PolyRing;
class Ring;
class RingMap;

namespace sagbi {

// f is consumed.  nslots: the monomial words of the non-tag variables.
ring_elem subduct(int nslots, const PolyRing *R, ring_elem f, const RingMap *phi,
                  GBComputation *J);
// Every entry of row 0 of m (other rows of the result stay zero); null
// after an ERROR ("expected polynomial ring").
const Matrix *subduct(int numparts, const Matrix *m, const RingMap *phi, GBComputation *J,
                      ComputationStatusCode *status = nullptr);

// Two-ring form: phi1 maps S to T, phi2 T to S, phi3 T to a ring where only
// zero is tested; J2 is over T, J1 over S.  Stops at the first lead term
// whose normal form phi3 sends to zero.  f (of S) is consumed.
ring_elem subduct1(int numparts, const PolyRing *T, const PolyRing *S, ring_elem f,
                   const RingMap *phi1, const RingMap *phi2, const RingMap *phi3,
                   GBComputation *J1, GBComputation *J2);
const Matrix *subduct1(int numparts, const Ring *T, const Ring *S, const Matrix *m,
                       const RingMap *phi1, const RingMap *phi2, const RingMap *phi3,
                       GBComputation *J1, GBComputation *J2,
                       ComputationStatusCode *status = nullptr);

}  // namespace sagbi
