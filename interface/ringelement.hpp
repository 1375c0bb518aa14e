// Boundary functions of single ring elements: creation from numbers,
// conversion back to numbers, inspection, polynomial structure, content,
// fractions, and the Schur, tower and weight helpers.  Each checks the kinds
// of its arguments, calls a RingElement operation or the element's ring, and
// wraps results with RingElement::make_raw.
//
// Failures record a message with ERROR and give the function's failure
// value: null for pointers, false for booleans, the stated number otherwise.
// No exception leaves these functions: an engine error thrown below becomes
// the pending message and the failure value.
//
// Numbers handed out are new collected objects whose limbs lie in atomic
// collected memory (the integer of an element of ZZ and the rational of an
// element of QQ are the element's own number).
#pragma once

#include <gmp.h>
#include <mpfi.h>
#include <mpfr.h>

#include "interface/xq-types.hpp"
#include "platform/rings/complex.hpp"
#include "platform/rings/engine-monomial.hpp"

class Ring;
class PolyRing;
class RingElement;
class EngineMonomial;

// A pair of ring elements (a block of two pointers).
struct engine_RawRingElementPair_struct
{
  const RingElement *a;
  const RingElement *b;
};
typedef engine_RawRingElementPair_struct *engine_RawRingElementPairOrNull;
typedef engine_RawRingElementArray engine_RawRingElementArrayOrNull;

// A pair of big integers.
struct gmp_ZZpair_struct
{
  mpz_srcptr a;
  mpz_srcptr b;
};
typedef gmp_ZZpair_struct *gmp_ZZpairOrNull;

// The product of the elements by convolution (see rawConvolve); the values
// are elements of the polynomial ring P, all of the same ring.
engine_RawRingElementArray convolve(const PolyRing *P, const RingElement *const *in, int len,
                                    int convolve_type);

extern "C" {
// ---- identity, text, creation ---------------------------------------------------
unsigned int rawRingElementHash(const RingElement *f);
const Ring *IXq_RingElement_ring(const RingElement *f);
Xq_string IXq_RingElement_to_string(const RingElement *f);
const RingElement *IXq_RingElement_from_Integer(const Ring *R, mpz_srcptr n);
const RingElement *IXq_RingElement_from_rational(const Ring *R, mpq_srcptr q);
const RingElement *IXq_RingElement_from_BigReal(const Ring *R, gmp_RR x);
const RingElement *IXq_RingElement_from_Interval(const Ring *R, gmp_RRi x);
const RingElement *IXq_RingElement_from_BigComplex(const Ring *R, gmp_CC z);
const RingElement *IXq_RingElement_from_ComplexInterval(const Ring *R, gmp_CCi z);

// ---- back to numbers ----------------------------------------------------------------
mpz_srcptr IXq_RingElement_to_Integer(const RingElement *f);
mpq_srcptr IXq_RingElement_to_rational(const RingElement *f);
gmp_RR IXq_RingElement_to_BigReal(const RingElement *f);
gmp_RRi IXq_RingElement_to_Interval(const RingElement *f);
gmp_CC IXq_RingElement_to_BigComplex(const RingElement *f);
gmp_CCi IXq_RingElement_to_ComplexInterval(const RingElement *f);

// ---- finite fields, variables, comparison --------------------------------------------
long rawDiscreteLog(const RingElement *f);
const RingElement *rawMultiplicativeGenerator(const Ring *R);
const RingElement *IXq_RingElement_make_var(const Ring *R, int v);
bool IXq_RingElement_is_zero(const RingElement *f);
bool IXq_RingElement_is_equal(const RingElement *f, const RingElement *g);
// (quotient, remainder)
engine_RawRingElementPairOrNull IXq_RingElement_divmod(const RingElement *f,
                                                       const RingElement *g);
int rawRingElementCompare(const RingElement *f, const RingElement *g);

// ---- change of ring -------------------------------------------------------------------
const RingElement *IXq_RingElement_promote(const Ring *S, const RingElement *f);
// On success *ok becomes 1; on failure null, no message, *ok unchanged.
const RingElement *IXq_RingElement_lift(int *ok, const Ring *S, const RingElement *f);

// ---- degrees and polynomial structure -------------------------------------------------
bool IXq_RingElement_is_graded(const RingElement *f);
Xq_arrayint IXq_RingElement_multidegree(const RingElement *f);
const RingElement *rawRingElementAntipode(const RingElement *f);
const RingElement *IXq_RingElement_term(const Ring *R, const RingElement *a,
                                        const EngineMonomial *m);
const RingElement *IXq_RingElement_get_terms(int nvars, const RingElement *f, int lo, int hi);
const RingElement *IXq_RingElement_get_coeff(const Ring *K, const RingElement *f,
                                             const EngineMonomial *m);
const RingElement *IXq_RingElement_lead_coeff(const Ring *K, const RingElement *f);
const EngineMonomial *IXq_RingElement_lead_monomial(int nvars, const RingElement *f);
int IXq_RingElement_n_terms(int nvars, const RingElement *f);
engine_RawArrayPairOrNull IXq_RingElement_list_form(const Ring *K, const RingElement *f);
// convolve_type 1: each new entry divided by its index; 2: the signs and
// factors of the power-sum to elementary-symmetric conversion.
engine_RawRingElementArrayOrNull rawConvolve(engine_RawRingElementArray elements,
                                             int convolve_type);
int IXq_RingElement_index_if_var(const RingElement *f);
Xq_arrayint rawRingElementIndices(const RingElement *f);
const RingElement *rawAssociateDivisor(const RingElement *f);

// ---- content and fractions ------------------------------------------------------------
const RingElement *rawRingElementContent(const RingElement *f);
const RingElement *rawRingElementRemoveContent(const RingElement *f);
// The content; *result becomes f divided by it.
const RingElement *rawRingElementSplitContent(const RingElement *f, const RingElement **result);
const RingElement *IXq_RingElement_numerator(const RingElement *f);
const RingElement *IXq_RingElement_denominator(const RingElement *f);
const RingElement *IXq_RingElement_fraction(const Ring *R, const RingElement *a,
                                            const RingElement *b);

// ---- Schur rings and towers -------------------------------------------------------------
const RingElement *rawSchurDimension(const RingElement *f);
const RingElement *rawSchurSnTensorMult(const RingElement *a, const RingElement *b);
const RingElement *rawSchurFromPartition(const Ring *R, Xq_arrayint part);
int rawDegree(int v, const RingElement *f);
int rawExtensionDegree(int v, const Ring *R);
const RingElement *rawDiff(int v, const RingElement *f);
const RingElement *rawLowerP(const RingElement *f);
const RingElement *rawPowerMod(const RingElement *f, mpz_srcptr n, const RingElement *g);

// ---- parts by weight and homogenization ------------------------------------------------
engine_RawRingElementArrayOrNull rawGetParts(Xq_arrayint wts, const RingElement *f);
const RingElement *rawGetPart(Xq_arrayint wts, const RingElement *f, bool lobound_given,
                              bool hibound_given, long lobound, long hibound);
const RingElement *IXq_RingElement_homogenize(const RingElement *f, int v, Xq_arrayint wts);
const RingElement *IXq_RingElement_homogenize_to_degree(const RingElement *f, int v, int deg,
                                                        Xq_arrayint wts);
// (lowest, highest) weight of the terms of f.
gmp_ZZpairOrNull rawWeightRange(Xq_arrayint wts, const RingElement *f);
}
