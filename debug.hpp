// One-line dumps of engine objects for a developer, callable from a
// debugger or from code under a trace level.  Each writes the object's own
// text form through emit (no line end added unless said otherwise).
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include "interface/xq-types.hpp"
#include "platform/rings/ring.hpp"
#include "ring-elem.hpp"

class Matrix;
class RingElement;
class FreeModule;
class MonomialIdeal;
class MutableMatrix;
class GBRing;
struct gbvector;
class res_poly;
struct resterm;
class res2_poly;
struct res2term;
class HermiteComputation;
struct Nterm;

// " digits " on standard error.
void showint(mpz_srcptr n);
void dmatrix(const Matrix *m);
void drelem(const RingElement *f);
void dfree(const FreeModule *F);
// Term lists of resolution algorithms 1 and 0.
void drespoly(const res_poly *R, const resterm *t);
void drespoly2(const res2_poly *R, const res2term *t);
void dhermite(HermiteComputation *C);

extern "C" {
// "[1, 2, 3]"
void dintarray(Xq_arrayint_const a);
void dringelem(const Ring *R, const ring_elem f);
void dNterm(const Ring *R, Nterm *f);
// As one line.
void dvec(const Ring *R, vec v);
void dgbvec(const GBRing *G, gbvector *v);
void dmutablemat(MutableMatrix *M);
void dmonideal(MonomialIdeal *I);
// The statistics of all stashes.
void dstash();
// The value, then a line end.
void dRRR(mpfr_srcptr x);
void pring(const Ring *R);
}
