// Promotion and lifting between coefficient rings.
//
// Xq::RingPromoter::promoter<SR, TR> converts an element of the adapter over
// SR (the source S) into the adapter over TR (the target T);
// Xq::RingPromoter::lifter<SR, TR> converts an element of the adapter over TR
// back into the adapter over SR (result first, element last).  Each works on
// temporaries of both classes: the source value is copied exactly, the
// converted value is written as a new word of the receiving ring (at its
// precision), and nothing is written when the answer is false.
//
// The rows that convert are the specialisations of PromoteRow and LiftRow
// below; RingPromoter::promote and RingPromoter::lift (interface/aring.cpp)
// pick the row from the two ring identifiers.  Every converting pair ends in
// one of the real, complex and interval rings, or lifts from one of them.
#pragma once

#include <gmp.h>
#include <mpfi.h>
#include <mpfr.h>

#include "basic-rings/aring-CC.hpp"
#include "basic-rings/aring-CCC.hpp"
#include "basic-rings/aring-CCi.hpp"
#include "basic-rings/aring-QQ-gmp.hpp"
#include "basic-rings/aring-RR.hpp"
#include "basic-rings/aring-RRi.hpp"
#include "basic-rings/aring-RRR.hpp"
#include "interface/aring.hpp"

namespace Xq {

// The rational of a double by a continued fraction with nearest-integer
// partial quotients: the first convergent whose quotient, in doubles, is |x|
// (signed like x), or the exact binary value of x when the expansion ends
// or its convergents outgrow 2^53 first.  False for NaN, infinities and
// subnormal doubles (whose reciprocal is not finite): r is not written.
bool rational_of_double(mpq_ptr r, double x);

// Conversion rows.  apply(source ring, target ring, source element, target
// element) for promotion; apply(result ring, element ring, result, element)
// returning the row's test for lifting.
template <typename SR, typename TR>
struct PromoteRow;
template <typename SR, typename TR>
struct LiftRow;

class RingPromoter
{
 public:
  // f in S (the adapter over SR) to result in T (the adapter over TR).
  template <typename SR, typename TR>
  static bool promoter(const Ring *S, const Ring *T, const ring_elem f, ring_elem &result)
  {
    auto *S1 = dynamic_cast<const ConcreteRing<SR> *>(S);
    auto *T1 = dynamic_cast<const ConcreteRing<TR> *>(T);
    if (S1 == nullptr || T1 == nullptr) return false;
    const SR &sr = S1->ring();
    const TR &tr = T1->ring();
    typename SR::Element a(sr);
    typename TR::Element b(tr);
    sr.from_ring_elem(*a, f);
    PromoteRow<SR, TR>::apply(sr, tr, *a, *b);
    tr.to_ring_elem(result, *b);
    return true;
  }

  // f in T (the adapter over TR) back to result in S (the adapter over SR).
  template <typename SR, typename TR>
  static bool lifter(const Ring *S, const Ring *T, ring_elem &result, const ring_elem f)
  {
    auto *S1 = dynamic_cast<const ConcreteRing<SR> *>(S);
    auto *T1 = dynamic_cast<const ConcreteRing<TR> *>(T);
    if (S1 == nullptr || T1 == nullptr) return false;
    const SR &sr = S1->ring();
    const TR &tr = T1->ring();
    typename TR::Element a(tr);
    typename SR::Element b(sr);
    tr.from_ring_elem(*a, f);
    if (!LiftRow<SR, TR>::apply(sr, tr, *b, *a)) return false;
    sr.to_ring_elem(result, *b);
    return true;
  }

  // The row of the pair (S's identifier, T's identifier); false for pairs
  // without a conversion.
  static bool promote(const Ring *S, const Ring *T, const ring_elem f, ring_elem &result);
  static bool lift(const Ring *S, const Ring *T, ring_elem &result, const ring_elem f);
};

namespace detail {
// The precision of an interval's endpoints, checked against MPFR's range.
inline mpfr_prec_t interval_precision(mpfi_srcptr a)
{
  mpfr_prec_t prec = mpfi_get_prec(a);
  if (prec < MPFR_PREC_MIN || prec > MPFR_PREC_MAX)
    throw exc::engine_error("precision out of range");
  return prec;
}
// r = the midpoint of a point interval, rounded to nearest first at the
// interval's precision, then at r's; false (r untouched) when the interval
// has a nonzero or undefined diameter.
inline bool point_interval_value(mpfr_ptr r, mpfi_srcptr a)
{
  mpfr_prec_t prec = interval_precision(a);
  mpfr_t d;
  mpfr_init2(d, prec);
  mpfi_diam_abs(d, a);
  bool point = mpfr_zero_p(d) != 0;
  if (point)
    {
      mpfi_mid(d, a);
      mpfr_set(r, d, MPFR_RNDN);
    }
  mpfr_clear(d);
  return point;
}
// An imaginary part that is zero (of either sign; NaN is not).
inline bool is_zero_part(mpfr_srcptr a) { return mpfr_zero_p(a) != 0; }
}  // namespace detail

// ---- promotion rows ---------------------------------------------------------------

// From the rationals.
template <>
struct PromoteRow<ARingQQGMP, ARingRR>
{
  // Truncated toward zero.
  static void apply(const ARingQQGMP &, const ARingRR &, const __mpq_struct &a, double &r)
  {
    r = mpq_get_d(&a);
  }
};
template <>
struct PromoteRow<ARingQQGMP, ARingCC>
{
  static void apply(const ARingQQGMP &, const ARingCC &, const __mpq_struct &a,
                    cc_doubles_struct &r)
  {
    r.re = mpq_get_d(&a);
    r.im = 0.0;
  }
};
template <>
struct PromoteRow<ARingQQGMP, ARingRRR>
{
  static void apply(const ARingQQGMP &, const ARingRRR &, const __mpq_struct &a,
                    __mpfr_struct &r)
  {
    mpfr_set_q(&r, &a, MPFR_RNDN);
  }
};
template <>
struct PromoteRow<ARingQQGMP, ARingCCC>
{
  static void apply(const ARingQQGMP &, const ARingCCC &, const __mpq_struct &a,
                    cc_mpfr_struct &r)
  {
    mpfr_set_q(&r.re, &a, MPFR_RNDN);
    mpfr_set_zero(&r.im, 1);
  }
};
template <>
struct PromoteRow<ARingQQGMP, ARingRRi>
{
  static void apply(const ARingQQGMP &, const ARingRRi &, const __mpq_struct &a,
                    __mpfi_struct &r)
  {
    mpfi_set_q(&r, &a);
  }
};
template <>
struct PromoteRow<ARingQQGMP, ARingCCi>
{
  static void apply(const ARingQQGMP &, const ARingCCi &, const __mpq_struct &a,
                    cc_mpfi_struct &r)
  {
    mpfi_set_q(&r.re, &a);
    mpfi_set_ui(&r.im, 0);
  }
};

// From RR.
template <>
struct PromoteRow<ARingRR, ARingRR>
{
  static void apply(const ARingRR &, const ARingRR &, const double &a, double &r) { r = a; }
};
template <>
struct PromoteRow<ARingRR, ARingCC>
{
  static void apply(const ARingRR &, const ARingCC &, const double &a, cc_doubles_struct &r)
  {
    r.re = a;
    r.im = 0.0;
  }
};
template <>
struct PromoteRow<ARingRR, ARingRRR>
{
  static void apply(const ARingRR &, const ARingRRR &, const double &a, __mpfr_struct &r)
  {
    mpfr_set_d(&r, a, MPFR_RNDN);
  }
};
template <>
struct PromoteRow<ARingRR, ARingCCC>
{
  static void apply(const ARingRR &, const ARingCCC &, const double &a, cc_mpfr_struct &r)
  {
    mpfr_set_d(&r.re, a, MPFR_RNDN);
    mpfr_set_zero(&r.im, 1);
  }
};
template <>
struct PromoteRow<ARingRR, ARingRRi>
{
  static void apply(const ARingRR &, const ARingRRi &, const double &a, __mpfi_struct &r)
  {
    mpfi_set_d(&r, a);
  }
};
template <>
struct PromoteRow<ARingRR, ARingCCi>
{
  static void apply(const ARingRR &, const ARingCCi &, const double &a, cc_mpfi_struct &r)
  {
    mpfi_set_d(&r.re, a);
    mpfi_set_ui(&r.im, 0);
  }
};

// From CC.
template <>
struct PromoteRow<ARingCC, ARingCC>
{
  static void apply(const ARingCC &, const ARingCC &, const cc_doubles_struct &a,
                    cc_doubles_struct &r)
  {
    r = a;
  }
};
template <>
struct PromoteRow<ARingCC, ARingCCC>
{
  static void apply(const ARingCC &, const ARingCCC &, const cc_doubles_struct &a,
                    cc_mpfr_struct &r)
  {
    mpfr_set_d(&r.re, a.re, MPFR_RNDN);
    mpfr_set_d(&r.im, a.im, MPFR_RNDN);
  }
};
template <>
struct PromoteRow<ARingCC, ARingCCi>
{
  static void apply(const ARingCC &, const ARingCCi &, const cc_doubles_struct &a,
                    cc_mpfi_struct &r)
  {
    mpfi_set_d(&r.re, a.re);
    mpfi_set_d(&r.im, a.im);
  }
};

// From RRR.
template <>
struct PromoteRow<ARingRRR, ARingRR>
{
  static void apply(const ARingRRR &, const ARingRR &, const __mpfr_struct &a, double &r)
  {
    r = mpfr_get_d(&a, MPFR_RNDN);
  }
};
template <>
struct PromoteRow<ARingRRR, ARingCC>
{
  static void apply(const ARingRRR &, const ARingCC &, const __mpfr_struct &a,
                    cc_doubles_struct &r)
  {
    r.re = mpfr_get_d(&a, MPFR_RNDN);
    r.im = 0.0;
  }
};
template <>
struct PromoteRow<ARingRRR, ARingRRR>
{
  static void apply(const ARingRRR &, const ARingRRR &, const __mpfr_struct &a,
                    __mpfr_struct &r)
  {
    mpfr_set(&r, &a, MPFR_RNDN);
  }
};
template <>
struct PromoteRow<ARingRRR, ARingCCC>
{
  static void apply(const ARingRRR &, const ARingCCC &, const __mpfr_struct &a,
                    cc_mpfr_struct &r)
  {
    mpfr_set(&r.re, &a, MPFR_RNDN);
    mpfr_set_zero(&r.im, 1);
  }
};
template <>
struct PromoteRow<ARingRRR, ARingRRi>
{
  static void apply(const ARingRRR &, const ARingRRi &, const __mpfr_struct &a,
                    __mpfi_struct &r)
  {
    mpfi_set_fr(&r, &a);
  }
};
template <>
struct PromoteRow<ARingRRR, ARingCCi>
{
  static void apply(const ARingRRR &, const ARingCCi &, const __mpfr_struct &a,
                    cc_mpfi_struct &r)
  {
    mpfi_set_fr(&r.re, &a);
    mpfi_set_ui(&r.im, 0);
  }
};

// From CCC.
template <>
struct PromoteRow<ARingCCC, ARingCC>
{
  static void apply(const ARingCCC &, const ARingCC &, const cc_mpfr_struct &a,
                    cc_doubles_struct &r)
  {
    r.re = mpfr_get_d(&a.re, MPFR_RNDN);
    r.im = mpfr_get_d(&a.im, MPFR_RNDN);
  }
};
template <>
struct PromoteRow<ARingCCC, ARingCCC>
{
  static void apply(const ARingCCC &, const ARingCCC &, const cc_mpfr_struct &a,
                    cc_mpfr_struct &r)
  {
    mpfr_set(&r.re, &a.re, MPFR_RNDN);
    mpfr_set(&r.im, &a.im, MPFR_RNDN);
  }
};
template <>
struct PromoteRow<ARingCCC, ARingCCi>
{
  static void apply(const ARingCCC &, const ARingCCi &, const cc_mpfr_struct &a,
                    cc_mpfi_struct &r)
  {
    mpfi_set_fr(&r.re, &a.re);
    mpfi_set_fr(&r.im, &a.im);
  }
};

// From the intervals.
template <>
struct PromoteRow<ARingRRi, ARingRRi>
{
  static void apply(const ARingRRi &, const ARingRRi &, const __mpfi_struct &a,
                    __mpfi_struct &r)
  {
    mpfi_set(&r, &a);
  }
};
template <>
struct PromoteRow<ARingRRi, ARingCCi>
{
  static void apply(const ARingRRi &, const ARingCCi &, const __mpfi_struct &a,
                    cc_mpfi_struct &r)
  {
    mpfi_set(&r.re, &a);
    mpfi_set_ui(&r.im, 0);
  }
};
template <>
struct PromoteRow<ARingCCi, ARingCCi>
{
  static void apply(const ARingCCi &, const ARingCCi &, const cc_mpfi_struct &a,
                    cc_mpfi_struct &r)
  {
    mpfi_set(&r.re, &a.re);
    mpfi_set(&r.im, &a.im);
  }
};

// ---- lifting rows: LiftRow<result class, element class> ------------------------------

template <>
struct LiftRow<ARingQQGMP, ARingRR>
{
  static bool apply(const ARingQQGMP &, const ARingRR &, __mpq_struct &r, const double &a)
  {
    return rational_of_double(&r, a);
  }
};
template <>
struct LiftRow<ARingQQGMP, ARingRRR>
{
  static bool apply(const ARingQQGMP &Q, const ARingRRR &, __mpq_struct &r,
                    const __mpfr_struct &a)
  {
    return Q.set_from_BigReal(r, &a);
  }
};
template <>
struct LiftRow<ARingRR, ARingRR>
{
  static bool apply(const ARingRR &, const ARingRR &, double &r, const double &a)
  {
    r = a;
    return true;
  }
};
template <>
struct LiftRow<ARingRR, ARingCC>
{
  static bool apply(const ARingRR &, const ARingCC &, double &r, const cc_doubles_struct &a)
  {
    if (!(a.im == 0.0)) return false;
    r = a.re;
    return true;
  }
};
template <>
struct LiftRow<ARingRR, ARingRRR>
{
  static bool apply(const ARingRR &, const ARingRRR &, double &r, const __mpfr_struct &a)
  {
    r = mpfr_get_d(&a, MPFR_RNDN);
    return true;
  }
};
template <>
struct LiftRow<ARingRR, ARingCCC>
{
  static bool apply(const ARingRR &, const ARingCCC &, double &r, const cc_mpfr_struct &a)
  {
    if (!detail::is_zero_part(&a.im)) return false;
    r = mpfr_get_d(&a.re, MPFR_RNDN);
    return true;
  }
};
template <>
struct LiftRow<ARingRR, ARingRRi>
{
  static bool apply(const ARingRR &, const ARingRRi &, double &r, const __mpfi_struct &a)
  {
    mpfr_t m;
    mpfr_init2(m, detail::interval_precision(&a));
    bool ok = detail::point_interval_value(m, &a);
    if (ok) r = mpfr_get_d(m, MPFR_RNDN);
    mpfr_clear(m);
    return ok;
  }
};
template <>
struct LiftRow<ARingCC, ARingCC>
{
  static bool apply(const ARingCC &, const ARingCC &, cc_doubles_struct &r,
                    const cc_doubles_struct &a)
  {
    r = a;
    return true;
  }
};
template <>
struct LiftRow<ARingCC, ARingCCC>
{
  static bool apply(const ARingCC &, const ARingCCC &, cc_doubles_struct &r,
                    const cc_mpfr_struct &a)
  {
    r.re = mpfr_get_d(&a.re, MPFR_RNDN);
    r.im = mpfr_get_d(&a.im, MPFR_RNDN);
    return true;
  }
};
template <>
struct LiftRow<ARingRRR, ARingRR>
{
  static bool apply(const ARingRRR &, const ARingRR &, __mpfr_struct &r, const double &a)
  {
    mpfr_set_d(&r, a, MPFR_RNDN);
    return true;
  }
};
template <>
struct LiftRow<ARingRRR, ARingCC>
{
  static bool apply(const ARingRRR &, const ARingCC &, __mpfr_struct &r,
                    const cc_doubles_struct &a)
  {
    if (!(a.im == 0.0)) return false;
    mpfr_set_d(&r, a.re, MPFR_RNDN);
    return true;
  }
};
template <>
struct LiftRow<ARingRRR, ARingRRR>
{
  static bool apply(const ARingRRR &, const ARingRRR &, __mpfr_struct &r,
                    const __mpfr_struct &a)
  {
    mpfr_set(&r, &a, MPFR_RNDN);
    return true;
  }
};
template <>
struct LiftRow<ARingRRR, ARingCCC>
{
  static bool apply(const ARingRRR &, const ARingCCC &, __mpfr_struct &r,
                    const cc_mpfr_struct &a)
  {
    if (!detail::is_zero_part(&a.im)) return false;
    mpfr_set(&r, &a.re, MPFR_RNDN);
    return true;
  }
};
template <>
struct LiftRow<ARingRRR, ARingRRi>
{
  static bool apply(const ARingRRR &, const ARingRRi &, __mpfr_struct &r,
                    const __mpfi_struct &a)
  {
    return detail::point_interval_value(&r, &a);
  }
};
template <>
struct LiftRow<ARingCCC, ARingCC>
{
  static bool apply(const ARingCCC &, const ARingCC &, cc_mpfr_struct &r,
                    const cc_doubles_struct &a)
  {
    mpfr_set_d(&r.re, a.re, MPFR_RNDN);
    mpfr_set_d(&r.im, a.im, MPFR_RNDN);
    return true;
  }
};
template <>
struct LiftRow<ARingCCC, ARingCCC>
{
  static bool apply(const ARingCCC &, const ARingCCC &, cc_mpfr_struct &r,
                    const cc_mpfr_struct &a)
  {
    mpfr_set(&r.re, &a.re, MPFR_RNDN);
    mpfr_set(&r.im, &a.im, MPFR_RNDN);
    return true;
  }
};

}  // namespace Xq
