/*
 * Gives the host C functions that build ring elements from numbers, turn them back into numbers,
 * compare them, move them between rings and take polynomials, Schur ring elements and tower
 * elements apart. A typical call runs as a lambda inside guarded: it checks its arguments, narrows
 * the ring by a cast where a special kind is needed, works on the raw ring_elem and wraps the
 * result. A raw value has meaning only together with its ring, so the ring given to wrap must be
 * the one that produced the value. Where an engine call reports trouble through the pending
 * message, clear_error runs before it and error() is read after it.
 */
#include "interface/ringelement.hpp"

#include <algorithm>
#include <exception>
#include <vector>

#include "basic-rings/aring-RRi.hpp"
#include "basic-rings/aring-RRR.hpp"
#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "interface/boundary-checks.hpp"
#include "monomials/ExponentList.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/real-rings.hpp"
#include "platform/rings/schur.hpp"
#include "platform/rings/tower.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "schur-rings/schur2.hpp"
#include "schur-rings/schurSn.hpp"
#include "XqFreeAlgebra.hpp"
#include "XqFreeAlgebraQuotient.hpp"

namespace {

// Runs body; an exception becomes the pending message and the failure value.
template <typename T, typename Body>
T guarded(T failure, Body body)
{
  // The failure value comes from the caller, which picks one its result type offers: null for a
  // pointer, -1 for a count, false for a test.
  return boundary::guarded(failure, "a ring-element operation", body);
}

// Nothing is converted or checked here: a must already be a value of R, because the new element
// will be read by R's rules from now on.
const RingElement *wrap(const Ring *R, ring_elem a) { return RingElement::make_raw(R, a); }

// The element of R that convert(a) makes of the number x (what it is for
// the message of a null x), or null after ERROR(refused) when R has none.
template <typename Number, typename Convert>
const RingElement *converted(const Ring *R, Number x, const char *what, const char *refused,
                             Convert convert)
{
  // The lambda names its return type because it returns both nullptr and an element pointer, and
  // the compiler cannot deduce one common type from these two. The same holds for many lambdas
  // below.
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    // The number is tested before convert runs, because the lambda passed as convert captured the
    // same pointer and hands it straight to the ring.
    boundary::need(x, what);
    ring_elem a;
    if (!convert(a))
      {
        // The text goes through %s, so a percent sign in it would be printed and not be taken for
        // a format.
        ERROR("%s", refused);
        return nullptr;
      }
    return wrap(R, a);
  });
}

// Copies the host's array so that the vector has a life of its own. A null array becomes an empty
// vector, which the weight functions below treat as no weights.
std::vector<int> to_vector(Xq_arrayint_const a)
{
  if (a == nullptr) return std::vector<int>();
  return std::vector<int>(a->array, a->array + a->len);
}

// One block holds the length and, behind it, the element pointers, so the size is that of the
// struct plus n pointers: for n = 3, the struct and three pointers. The caller fills the entries
// before the array goes out.
engine_RawRingElementArray new_element_array(int n)
{
  auto *result = static_cast<engine_RawRingElementArray>(
      getmem(sizeof(engine_RawRingElementArray_struct) +
             sizeof(const RingElement *) * static_cast<size_t>(n > 0 ? n : 0)));
  result->len = n;
  return result;
}

// Collected copies of library numbers; the temporaries are the caller's.
mpz_srcptr collected_integer_of_long(long v)
{
  // z lives only in this call, so the collected copy must be taken before mpz_clear; the copy is
  // what outlives the call. The real and interval helpers below keep the same order of init, set,
  // copy and clear.
  mpz_t z;
  mpz_init_set_si(z, v);
  mpz_srcptr result = Xq::collected_mpz(z);
  mpz_clear(z);
  return result;
}

// A double has a 53-bit significand, so this precision holds it exactly and the rounding mode has
// nothing to decide. The decimal 0.1 therefore arrives as the double nearest to it, not as a
// closer approximation.
gmp_RR collected_real_of_double(double d)
{
  mpfr_t x;
  mpfr_init2(x, 53);
  mpfr_set_d(x, d, MPFR_RNDN);
  gmp_RR result = Xq::collected_mpfr(x);
  mpfr_clear(x);
  return result;
}

// The real a at precision prec, rounded to nearest.
gmp_RR collected_real(mpfr_srcptr a, mpfr_prec_t prec)
{
  mpfr_t x;
  mpfr_init2(x, prec);
  // mpfr_set rounds to the precision that x was given above. A number with 100 significant bits
  // loses some at prec 53 and is kept exactly at prec 200.
  mpfr_set(x, a, MPFR_RNDN);
  gmp_RR result = Xq::collected_mpfr(x);
  mpfr_clear(x);
  return result;
}

// The smallest interval at precision prec containing a double, a real or
// an interval (exactly one of them given).
gmp_RRi collected_interval(mpfr_prec_t prec, const double *d, mpfr_srcptr x, mpfi_srcptr i)
{
  // The sources are tried in the order d, x, i, and the first that is not null is used. With all
  // three null the result is the point interval [0, 0], which the complex conversion uses as the
  // imaginary part of a real number. MPFI rounds the lower end down and the upper end up, so the
  // source stays enclosed even when prec is too small to hold it.
  mpfi_t r;
  mpfi_init2(r, prec);
  if (d != nullptr)
    mpfi_set_d(r, *d);
  else if (x != nullptr)
    mpfi_set_fr(r, x);
  else if (i != nullptr)
    mpfi_set(r, i);
  else
    mpfi_set_ui(r, 0);
  gmp_RRi result = Xq::collected_mpfi(r);
  mpfi_clear(r);
  return result;
}

// Stores the two parts as pointers without copying them, so they must already be in collected
// memory and must not be changed later through another pointer. The casts only drop const to match
// the fields.
gmp_CC new_complex(gmp_RR re, gmp_RR im)
{
  auto *z = static_cast<gmp_CC>(getmem(sizeof(gmp_CC_struct)));
  z->re = const_cast<__mpfr_struct *>(re);
  z->im = const_cast<__mpfr_struct *>(im);
  return z;
}

// Shares its parts as new_complex does: both intervals must be collected copies, since the result
// keeps pointers to them.
gmp_CCi new_complex_interval(gmp_RRi re, gmp_RRi im)
{
  auto *z = static_cast<gmp_CCi>(getmem(sizeof(gmp_CCi_struct)));
  z->re = const_cast<__mpfi_struct *>(re);
  z->im = const_cast<__mpfi_struct *>(im);
  return z;
}

mpfr_prec_t precision_of(const Ring *R) { return static_cast<mpfr_prec_t>(R->get_precision()); }

double double_value(ring_elem a) { return Xq::ARingRR::double_of(a); }

// Whether K is R or, R being a polynomial ring, one of the rings its
// coefficients are built from.
bool is_coefficient_ring_of(const Ring *K, const Ring *R)
{
  // Walks from R through its coefficient ring, the coefficient ring of that, and so on, until a
  // ring is not a polynomial ring. Rings are compared as objects, so a second ring built in the
  // same way does not count. If R has coefficient ring S and S has coefficient ring ZZ, then S is
  // found on the second pass and ZZ on the third.
  for (const Ring *S = R; S != nullptr;)
    {
      if (S == K) return true;
      const PolynomialRing *P = S->cast_to_PolynomialRing();
      S = (P != nullptr) ? P->getCoefficients() : nullptr;
    }
  return false;
}

// An element c of the coefficient ring K0 brought into K: by lifting
// (c's ring hands out integers, rationals, ...); null after a message.
const RingElement *coefficient_into(const Ring *K, const RingElement *c)
{
  const RingElement *result = nullptr;
  // c is dereferenced at once, so the callers return early when they have no coefficient. The
  // result is used only when lift returns true; otherwise the message below tells the host that K
  // does not fit.
  if (c->lift(K, result)) return result;
  ERROR("expected coefficient ring");
  return nullptr;
}

// Whether the variables of the varpower m are below n.
bool monomial_fits(const EngineMonomial *m, int n)
{
  // Variables count from 0, so the highest index in m may be at most n - 1: with n = 3, index 2
  // passes and index 3 is refused. The term function needs this test before it spreads the
  // monomial into a vector sized for n exponents.
  if (varpower::topvar(m->ints()) >= n)
    {
      ERROR("expected a monomial in the variables of the ring");
      return false;
    }
  return true;
}

}  // namespace

// ---- convolution --------------------------------------------------------------------

engine_RawRingElementArray convolve(const PolyRing *P, const RingElement *const *in, int len,
                                    int convolve_type)
{
  // Computes out[1], out[2] and so on in order, because each needs the earlier ones: out[n] is
  // in[n] plus the sum over k = 1 .. n-1 of in[k] * out[n-k]. Type 1 divides that whole sum by n,
  // type 2 replaces in[n] by -n * in[n], and other types use the plain sum. For n = 3 and type 1
  // this gives out[3] = (in[3] + in[2]*out[1] + in[1]*out[2]) / 3.
  const Ring *K = P->getCoefficients();
  // gc_allocator places the vector's storage where the collector looks for pointers. With the
  // default allocator, results held only here could be reclaimed while the loop still allocates.
  std::vector<ring_elem, gc_allocator<ring_elem>> out(static_cast<size_t>(len));
  // in[0] is passed through unchanged and takes no part in the sums, since n - k is at least 1
  // there. This line needs len to be at least 1; rawConvolve insists on 2.
  out[0] = in[0]->get_value();
  for (int n = 1; n < len; n++)
    {
      // c is changed in place by the calls that follow, so it starts as a copy; otherwise the
      // host's own element would change.
      ring_elem c = P->copy(in[n]->get_value());
      // Type 2 scales before the products are added, so only in[n] carries the factor -n. For n =
      // 2 the result is -2*in[2] + in[1]*out[1], where out[1] is -in[1].
      if (convolve_type == 2) P->mult_coeff_to(K->from_long(-n), c);
      // For n = 1 there are no earlier results to combine, as k would start at 0. Type 2 therefore
      // leaves out[1] = -in[1].
      if (!(convolve_type == 2 && n == 1))
        for (int k = n - 1; k >= 1; k--)
          {
            const Nterm *t = in[k]->get_value().get_poly();
            // A zero polynomial is a null term list: its product would add nothing, and t could
            // not be dereferenced below.
            if (t == nullptr) continue;
            // only the first term of in[k] takes part
            ring_elem g = P->mult_by_term(out[static_cast<size_t>(n - k)], t->coeff, t->monom);
            P->internal_add_to(c, g);
          }
      // Type 1 scales after the loop, so the products are divided by n together with in[n]. The
      // division is a multiplication by the inverse of n in the coefficient ring K.
      if (convolve_type == 1) P->mult_coeff_to(K->invert(K->from_long(n)), c);
      out[static_cast<size_t>(n)] = c;
    }
  engine_RawRingElementArray result = new_element_array(len);
  for (int i = 0; i < len; i++) result->array[i] = RingElement::make_raw(P, out[static_cast<size_t>(i)]);
  return result;
}

// ---- identity, text, creation ---------------------------------------------------

extern "C" unsigned int rawRingElementHash(const RingElement *f)
{
  return guarded(0u, [&] { return static_cast<unsigned int>(f->hash()); });
}

extern "C" const Ring *IXq_RingElement_ring(const RingElement *f)
{
  if (f == nullptr)
    {
      ERROR("expected a ring element, got null");
      return nullptr;
    }
  return f->get_ring();
}

extern "C" Xq_string IXq_RingElement_to_string(const RingElement *f)
{
  return guarded(static_cast<Xq_string>(nullptr), [&] {
    // The lines after a need call use the pointer with no test of their own, so each check has to
    // stand before the first use of its argument. This order is kept in the functions below.
    boundary::need(f, "a ring element");
    buffer o;
    f->text_out(o);
    return o.to_string();
  });
}

extern "C" const RingElement *IXq_RingElement_from_Integer(const Ring *R, mpz_srcptr n)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&] {
    boundary::need(R, "a ring");
    boundary::need(n, "an integer");
    // from_int gives its element directly and has no way to say that R lacks one, so this function
    // does not go through converted as the other number types do.
    return wrap(R, R->from_int(n));
  });
}

extern "C" const RingElement *IXq_RingElement_from_rational(const Ring *R, mpq_srcptr q)
{
  // from_rational answers by a bool whether R has an element for q, and converted turns a false
  // into the message. ZZ, for instance, has no element equal to 1/2.
  return converted(R, q, "a rational number", "unable to coerce rational into ring",
                   [&](ring_elem &a) { return R->from_rational(q, a); });
}

extern "C" const RingElement *IXq_RingElement_from_BigReal(const Ring *R, gmp_RR x)
{
  return converted(R, x, "a real number",
                   "cannot create element of this ring from an element of RR",
                   [&](ring_elem &a) { return R->from_BigReal(x, a); });
}

extern "C" const RingElement *IXq_RingElement_from_Interval(const Ring *R, gmp_RRi x)
{
  return converted(R, x, "a real interval",
                   "cannot create element of this ring from an element of RRi",
                   [&](ring_elem &a) { return R->from_Interval(x, a); });
}

extern "C" const RingElement *IXq_RingElement_from_BigComplex(const Ring *R, gmp_CC z)
{
  return converted(R, z, "a complex number",
                   "cannot create element of this ring from an element of CC",
                   [&](ring_elem &a) { return R->from_BigComplex(z, a); });
}

extern "C" const RingElement *IXq_RingElement_from_ComplexInterval(const Ring *R, gmp_CCi z)
{
  return converted(R, z, "a complex interval",
                   "cannot create element of this ring from an element of CCi",
                   [&](ring_elem &a) { return R->from_ComplexInterval(z, a); });
}

// ---- back to numbers ----------------------------------------------------------------

extern "C" mpz_srcptr IXq_RingElement_to_Integer(const RingElement *f)
{
  return guarded(static_cast<mpz_srcptr>(nullptr), [&]() -> mpz_srcptr {
    boundary::need(f, "a ring element");
    const Ring *R = f->get_ring();
    // For ZZ the host receives the pointer from get_mpz with no copy made here, so it must treat
    // the integer as read-only.
    if (R->is_ZZ()) return RingZZ::get_mpz(f->get_value());
    if (R->isFinitePrimeField())
      {
        // the whole symmetric residue, also for characteristics beyond 32 bits
        std::pair<bool, long> v = R->coerceToLongInteger(f->get_value());
        // The symmetric residue lies around zero: in ZZ/7 the class of 5 comes out as -2. The long
        // is no GMP number, so a collected one is built from it.
        return collected_integer_of_long(v.second);
      }
    ERROR("Expected ZZ or ZZ/p as base ring");
    return nullptr;
  });
}

extern "C" mpq_srcptr IXq_RingElement_to_rational(const RingElement *f)
{
  return guarded(static_cast<mpq_srcptr>(nullptr), [&]() -> mpq_srcptr {
    boundary::need(f, "a ring element");
    // The host gets a pointer to the element's own value, not a copy. Changing the number through
    // it would change the element.
    if (f->get_ring()->is_QQ()) return f->get_value().get_ptr<const __mpq_struct>();
    ERROR("expected an element of QQ");
    return nullptr;
  });
}

extern "C" gmp_RR IXq_RingElement_to_BigReal(const RingElement *f)
{
  return guarded(static_cast<gmp_RR>(nullptr), [&]() -> gmp_RR {
    boundary::need(f, "a ring element");
    const Ring *R = f->get_ring();
    ring_elem a = f->get_value();
    // The two rings keep their values in different forms, a double and a pointer to an MPFR
    // number. The ring's ID, not the value, decides how a is read, so a wrong case label would
    // misread memory.
    switch (R->ringID())
      {
        case Xq::ring_RR:
          return collected_real_of_double(double_value(a));
        case Xq::ring_RRR:
          return collected_real(a.get_ptr<const __mpfr_struct>(), precision_of(R));
        default:
          ERROR("expected an element of RRR");
          return nullptr;
      }
  });
}

extern "C" gmp_RRi IXq_RingElement_to_Interval(const RingElement *f)
{
  return guarded(static_cast<gmp_RRi>(nullptr), [&]() -> gmp_RRi {
    boundary::need(f, "a ring element");
    const Ring *R = f->get_ring();
    ring_elem a = f->get_value();
    // Plain real numbers are accepted besides intervals. A double fits exactly into 53 bits, so it
    // becomes a point interval: 0.5 gives [0.5, 0.5].
    switch (R->ringID())
      {
        case Xq::ring_RR:
          {
            double d = double_value(a);
            return collected_interval(53, &d, nullptr, nullptr);
          }
        case Xq::ring_RRR:
          return collected_interval(precision_of(R), nullptr, a.get_ptr<const __mpfr_struct>(),
                                    nullptr);
        case Xq::ring_RRi:
          return collected_interval(precision_of(R), nullptr, nullptr,
                                    a.get_ptr<const __mpfi_struct>());
        default:
          ERROR("expected an element of RRi");
          return nullptr;
      }
  });
}

extern "C" gmp_CC IXq_RingElement_to_BigComplex(const RingElement *f)
{
  return guarded(static_cast<gmp_CC>(nullptr), [&]() -> gmp_CC {
    boundary::need(f, "a ring element");
    const Ring *R = f->get_ring();
    ring_elem a = f->get_value();
    switch (R->ringID())
      {
        case Xq::ring_CCC:
          {
            // The parts lie inside the element's value. They are copied because new_complex keeps
            // the pointers it is given, and the result should not point into the element.
            const auto *z = a.get_ptr<const Xq::cc_mpfr_struct>();
            mpfr_prec_t prec = precision_of(R);
            return new_complex(collected_real(&z->re, prec), collected_real(&z->im, prec));
          }
        case Xq::ring_CC:
          {
            const auto *z = a.get_ptr<const Xq::cc_doubles_struct>();
            return new_complex(collected_real_of_double(z->re),
                               collected_real_of_double(z->im));
          }
        default:
          ERROR("expected an element of CCC");
          return nullptr;
      }
  });
}

extern "C" gmp_CCi IXq_RingElement_to_ComplexInterval(const RingElement *f)
{
  return guarded(static_cast<gmp_CCi>(nullptr), [&]() -> gmp_CCi {
    boundary::need(f, "a ring element");
    const Ring *R = f->get_ring();
    ring_elem a = f->get_value();
    mpfr_prec_t prec = precision_of(R);
    // Real sources get the imaginary part [0, 0], made by calling collected_interval with no
    // source. Complex sources have both parts converted in the same way, so 1 + 2i in ring_CCC
    // becomes [1, 1] + [2, 2]i. Doubles use the fixed 53 bits; the other cases use the precision
    // of the ring.
    switch (R->ringID())
      {
        case Xq::ring_RR:
          {
            double d = double_value(a);
            return new_complex_interval(collected_interval(53, &d, nullptr, nullptr),
                                        collected_interval(53, nullptr, nullptr, nullptr));
          }
        case Xq::ring_RRR:
          return new_complex_interval(
              collected_interval(prec, nullptr, a.get_ptr<const __mpfr_struct>(), nullptr),
              collected_interval(prec, nullptr, nullptr, nullptr));
        case Xq::ring_CCC:
          {
            const auto *z = a.get_ptr<const Xq::cc_mpfr_struct>();
            return new_complex_interval(collected_interval(prec, nullptr, &z->re, nullptr),
                                        collected_interval(prec, nullptr, &z->im, nullptr));
          }
        case Xq::ring_RRi:
          return new_complex_interval(
              collected_interval(prec, nullptr, nullptr, a.get_ptr<const __mpfi_struct>()),
              collected_interval(prec, nullptr, nullptr, nullptr));
        case Xq::ring_CCi:
          {
            const auto *z = a.get_ptr<const Xq::cc_mpfi_struct>();
            return new_complex_interval(collected_interval(prec, nullptr, nullptr, &z->re),
                                        collected_interval(prec, nullptr, nullptr, &z->im));
          }
        default:
          ERROR("expected an element of CCi");
          return nullptr;
      }
  });
}

// ---- finite fields, variables, comparison --------------------------------------------

extern "C" long rawDiscreteLog(const RingElement *f)
{
  return guarded(-1L, [&] {
    boundary::need(f, "a ring element");
    return f->get_ring()->discreteLog(f->get_value());
  });
}

extern "C" const RingElement *rawMultiplicativeGenerator(const Ring *R)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&] {
    boundary::need(R, "a ring");
    const RingElement *g = R->getGenerator();
    // If getGenerator has left a message of its own, that one is kept. The general text is only
    // for a null that comes back with nothing pending.
    if (g == nullptr && !error()) ERROR("not implemented for this ring");
    return g;
  });
}

extern "C" const RingElement *IXq_RingElement_make_var(const Ring *R, int v)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    boundary::need(R, "a ring");
    // The failure of var is read from the pending message, not from its return value. Without the
    // clear, an older message would make a good variable look like a failure. The other pairs of
    // clear_error and error() below work the same way.
    clear_error();
    ring_elem a = R->var(v);
    if (error()) return nullptr;
    return wrap(R, a);
  });
}

// False can mean a nonzero element or a failed call; only the pending message tells the two apart.
// This also holds for the other bool queries here.
extern "C" bool IXq_RingElement_is_zero(const RingElement *f)
{
  return guarded(false, [&] {
    boundary::need(f, "a ring element");
    return f->is_zero();
  });
}

extern "C" bool IXq_RingElement_is_equal(const RingElement *f, const RingElement *g)
{
  return guarded(false, [&] {
    boundary::need(f, "a ring element");
    boundary::need(g, "a ring element");
    return f->is_equal(*g);
  });
}

extern "C" engine_RawRingElementPairOrNull IXq_RingElement_divmod(const RingElement *f,
                                                                  const RingElement *g)
{
  return guarded(static_cast<engine_RawRingElementPairOrNull>(nullptr),
                 [&]() -> engine_RawRingElementPairOrNull {
    boundary::need(f, "a ring element");
    boundary::need(g, "a ring element");
                   const Ring *R = f->get_ring();
                   // Both raw values go to R's division, which reads g's value by R's rules. The
                   // rings must therefore be the same object, not just alike.
                   if (R != g->get_ring())
                     {
                       ERROR("ring remainder requires both elements to have the same base ring");
                       return nullptr;
                     }
                   clear_error();
                   ring_elem q;
                   // The remainder is the return value and the quotient comes back through q,
                   // while the pair holds them in the opposite order: a is the quotient, b the
                   // remainder. If 7 divided by 2 leaves remainder 1, then a is 3 and b is 1.
                   ring_elem r = R->remainderAndQuotient(f->get_value(), g->get_value(), q);
                   if (error()) return nullptr;
                   auto *result = static_cast<engine_RawRingElementPairOrNull>(
                       getmem(sizeof(engine_RawRingElementPair_struct)));
                   result->a = wrap(R, q);
                   result->b = wrap(R, r);
                   return result;
                 });
}

extern "C" int rawRingElementCompare(const RingElement *f, const RingElement *g)
{
  // The failure value is -2 to keep it apart from -1, 0 and 1, the usual answers of a comparison.
  return guarded(-2, [&] {
    boundary::need(f, "a ring element");
    boundary::need(g, "a ring element");
    const Ring *R = f->get_ring();
    // Elements of different rings give 0 with no message, so 0 alone does not prove that two
    // elements are equal. The test also keeps compare_elems from reading g's value by the wrong
    // ring.
    if (R != g->get_ring()) return 0;
    return R->compare_elems(f->get_value(), g->get_value());
  });
}

// ---- change of ring -------------------------------------------------------------------

extern "C" const RingElement *IXq_RingElement_promote(const Ring *S, const RingElement *f)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    boundary::need(S, "a ring");
    boundary::need(f, "a ring element");
    const RingElement *result = nullptr;
    // promote reports success by its return value, so no clear_error is needed here, and result is
    // used only after a true.
    if (f->promote(S, result)) return result;
    ERROR("cannot promote given ring element");
    return nullptr;
  });
}

// *ok is written only on success. When the lift is refused, the function returns null, adds no
// message of its own and leaves *ok as the caller set it.
extern "C" const RingElement *IXq_RingElement_lift(int *ok, const Ring *S, const RingElement *f)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    boundary::need(S, "a ring");
    const RingElement *result = nullptr;
    if (!f->lift(S, result)) return nullptr;
    *ok = 1;
    return result;
  });
}

// ---- degrees and polynomial structure -------------------------------------------------

extern "C" bool IXq_RingElement_is_graded(const RingElement *f)
{
  return guarded(false, [&] {
    boundary::need(f, "a ring element");
    return f->is_homogeneous();
  });
}

extern "C" Xq_arrayint IXq_RingElement_multidegree(const RingElement *f)
{
  return guarded(static_cast<Xq_arrayint>(nullptr), [&]() -> Xq_arrayint {
    boundary::need(f, "a ring element");
    // This must come before the degree is computed, since a zero element has no term to take a
    // degree from.
    if (f->is_zero())
      {
        ERROR("the zero element has no degree");
        return nullptr;
      }
    const Ring *R = f->get_ring();
    const Monoid *D = R->degree_monoid();
    if (D == nullptr) return Xq_makearrayint(0);  // a ring without degrees
    // make_one supplies a degree of the right size for D, multi_degree overwrites it with the
    // degree of f, and to_degree_vector turns it into the host's integer array.
    int *d = D->make_one();
    R->multi_degree(f->get_value(), d);
    return to_degree_vector(D, d);
  });
}

extern "C" const RingElement *rawRingElementAntipode(const RingElement *f)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&] {
    boundary::need(f, "a ring element");
    const Ring *R = f->get_ring();
    return wrap(R, R->antipode(f->get_value()));
  });
}

extern "C" const RingElement *IXq_RingElement_term(const Ring *R, const RingElement *a,
                                                   const EngineMonomial *m)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    boundary::need(R, "a ring");
    boundary::need(a, "a ring element");
    boundary::need(m, "a monomial");
    // Two kinds of ring are served. A free algebra gets the monomial as it stands, because the
    // order of the factors matters there, while a flat polynomial ring gets one exponent per
    // variable.
    const PolyRingFlat *P = R->cast_to_PolyRingFlat();
    if (P == nullptr)
      {
        const XqFreeAlgebraOrQuotient *A = R->cast_to_XqFreeAlgebraOrQuotient();
        if (A == nullptr)
          {
            ERROR("requires a polynomial ring");
            return nullptr;
          }
        // The coefficient must come from the algebra's own coefficient ring object; no promotion
        // is tried here.
        if (a->get_ring() != A->coefficientRing())
          {
            ERROR("wrong coefficient ring");
            return nullptr;
          }
        return wrap(R, A->makeTerm(a->get_value(), m->ints()));
      }
    // a may carry variables of its own: the term's monomial has the rest
    int n = P->n_vars();
    // If a lies in a polynomial ring other than P's direct coefficient ring, its variables count
    // among those of P and are already taken. With 5 variables in P and 2 in a's ring, n becomes 3
    // and the monomial may use the indices 0 to 2.
    const PolynomialRing *C = a->get_ring()->cast_to_PolynomialRing();
    if (C != nullptr && C != P->getCoefficients()) n -= C->n_vars();
    if (n < 0) n = 0;
    if (!monomial_fits(m, n)) return nullptr;
    // The extra entry keeps the vector non-empty when n is 0, so that data() still gives a pointer
    // to real storage.
    std::vector<int> e(static_cast<size_t>(n) + 1, 0);
    varpower::to_expvector(n, m->ints(), e.data());
    clear_error();
    // a is passed together with its own ring, since that need not be the coefficient ring of P.
    // Trouble shows in the pending message, which is why it is cleared before and tested after.
    ring_elem t = P->make_logical_term(a->get_ring(), a->get_value(), e.data());
    if (error()) return nullptr;
    return wrap(R, t);
  });
}

extern "C" const RingElement *IXq_RingElement_get_terms(int nvars, const RingElement *f, int lo,
                                                        int hi)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&] {
    boundary::need(f, "a ring element");
    return static_cast<const RingElement *>(f->get_terms(nvars, lo, hi));
  });
}

extern "C" const RingElement *IXq_RingElement_get_coeff(const Ring *K, const RingElement *f,
                                                        const EngineMonomial *m)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    boundary::need(K, "a ring");
    boundary::need(f, "a ring element");
    boundary::need(m, "a monomial");
    const PolyRingFlat *P = f->get_ring()->cast_to_PolyRingFlat();
    if (P != nullptr)
      {
        if (!monomial_fits(m, P->n_vars())) return nullptr;
        // A coefficient is handed out as an element of K only when K is one
        // of the rings it lives in, or it lifts there.
        if (!is_coefficient_ring_of(K, P))
          {
            // The coefficient is first read in P's own coefficient ring and then lifted to K, for
            // example from a ring over QQ down to ZZ. A null coefficient is passed on as it is,
            // without a second message.
            const RingElement *c = f->get_coeff(P->getCoefficients(), m);
            return c == nullptr ? nullptr : coefficient_into(K, c);
          }
      }
    return f->get_coeff(K, m);
  });
}

extern "C" const RingElement *IXq_RingElement_lead_coeff(const Ring *K, const RingElement *f)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    boundary::need(K, "a ring");
    boundary::need(f, "a ring element");
    const PolyRingFlat *P = f->get_ring()->cast_to_PolyRingFlat();
    // Takes the same two routes as the function for a given monomial: directly when K is one of
    // the rings below P, and otherwise through P's own coefficient ring followed by a lift into K.
    if (P != nullptr && !is_coefficient_ring_of(K, P))
      {
        const RingElement *c = f->lead_coeff(P->getCoefficients());
        return c == nullptr ? nullptr : coefficient_into(K, c);
      }
    return f->lead_coeff(K);
  });
}

extern "C" const EngineMonomial *IXq_RingElement_lead_monomial(int nvars, const RingElement *f)
{
  return guarded(static_cast<const EngineMonomial *>(nullptr), [&] {
    boundary::need(f, "a ring element");
    return static_cast<const EngineMonomial *>(f->lead_monom(nvars));
  });
}

extern "C" int IXq_RingElement_n_terms(int nvars, const RingElement *f)
{
  // A count of terms cannot be negative, so -1 is free to mark a failure.
  return guarded(-1, [&] {
    boundary::need(f, "a ring element");
    return f->n_terms(nvars);
  });
}

extern "C" engine_RawArrayPairOrNull IXq_RingElement_list_form(const Ring *K,
                                                               const RingElement *f)
{
  return guarded(static_cast<engine_RawArrayPairOrNull>(nullptr),
                 [&]() -> engine_RawArrayPairOrNull {
    boundary::need(K, "a ring");
    boundary::need(f, "a ring element");
                   const PolyRingFlat *P = f->get_ring()->cast_to_PolyRingFlat();
                   // The kinds of ring are tried one after the other, and the first cast that
                   // succeeds does the listing. Each branch must read the value by its own ring's
                   // rules, so the cast decides, not the form of the value.
                   if (P != nullptr) return P->list_form(K, f->get_value());
                   const SchurRing2 *S = f->get_ring()->cast_to_SchurRing2();
                   if (S != nullptr) return S->list_form(K, f->get_value());
                   const Ring *R = f->get_ring();
                   if (const XqFreeAlgebra *A = R->cast_to_XqFreeAlgebra())
                     return A->list_form(K, f->get_value());
                   // A value of the quotient is read as a value of the ambient algebra, so the
                   // listing can be left to that algebra.
                   if (const XqFreeAlgebraQuotient *Q = R->cast_to_XqFreeAlgebraQuotient())
                     return Q->ambientAlgebra().list_form(K, f->get_value());
                   ERROR("expected a polynomial");
                   return nullptr;
                 });
}

extern "C" engine_RawRingElementArrayOrNull rawConvolve(engine_RawRingElementArray elements,
                                                        int convolve_type)
{
  return guarded(static_cast<engine_RawRingElementArrayOrNull>(nullptr),
                 [&]() -> engine_RawRingElementArrayOrNull {
    // Both the array and its entries are dereferenced below without further tests, so this check
    // has to come first.
    boundary::need_entries(elements, "an array of ring elements");
                   int len = elements->len;
                   if (len < 2)
                     {
                       ERROR("expected ring element array of length at least 2");
                       return nullptr;
                     }
                   // The ring is taken from entry 1, which exists because the length is at least
                   // 2. The loop below then holds every entry, entry 0 included, to that same ring
                   // object.
                   const Ring *R = elements->array[1]->get_ring();
                   const PolyRing *P = R->cast_to_PolyRing();
                   if (P == nullptr)
                     {
                       ERROR("expected a polynomial ring");
                       return nullptr;
                     }
                   for (int i = 0; i < len; i++)
                     if (elements->array[i]->get_ring() != R)
                       {
                         ERROR("expected elements in the same ring");
                         return nullptr;
                       }
                   return convolve(P, elements->array, len, convolve_type);
                 });
}

extern "C" int IXq_RingElement_index_if_var(const RingElement *f)
{
  return guarded(-1, [&] {
    boundary::need(f, "a ring element");
    return f->get_ring()->index_of_var(f->get_value());
  });
}

extern "C" Xq_arrayint rawRingElementIndices(const RingElement *f)
{
  return guarded(static_cast<Xq_arrayint>(nullptr), [&] {
    boundary::need(f, "a ring element");
    return f->get_ring()->support(f->get_value());
  });
}

extern "C" const RingElement *rawAssociateDivisor(const RingElement *f)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    boundary::need(f, "a ring element");
    const PolyRingFlat *P = f->get_ring()->cast_to_PolyRingFlat();
    if (P == nullptr)
      {
        ERROR("expected an element of a polynomial ring");
        return nullptr;
      }
    const Ring *K = P->getCoefficients();
    // Asked before the divisor is computed, since not every coefficient ring has a rule for
    // choosing associates.
    if (!K->has_associate_divisors())
      {
        ERROR("cannot find preferred associates for this ring");
        return nullptr;
      }
    // The divisor is a coefficient, so it is wrapped with K and not with the ring of f.
    return wrap(K, P->preferred_associate_divisor(f->get_value()));
  });
}

// ---- content and fractions ------------------------------------------------------------

extern "C" const RingElement *rawRingElementContent(const RingElement *f)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&] {
    boundary::need(f, "a ring element");
    return static_cast<const RingElement *>(f->content());
  });
}

extern "C" const RingElement *rawRingElementRemoveContent(const RingElement *f)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&] {
    boundary::need(f, "a ring element");
    return static_cast<const RingElement *>(f->remove_content());
  });
}

extern "C" const RingElement *rawRingElementSplitContent(const RingElement *f,
                                                         const RingElement **result)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&] {
    boundary::need(f, "a ring element");
    boundary::need(result, "a result location");
    // The content is the return value, and what is left of f comes back through rest. *result is
    // written only after the call has returned, so an exception leaves the caller's location
    // untouched.
    RingElement *rest = nullptr;
    const RingElement *c = f->split_off_content(rest);
    *result = rest;
    return c;
  });
}

extern "C" const RingElement *IXq_RingElement_numerator(const RingElement *f)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&] {
    boundary::need(f, "a ring element");
    return static_cast<const RingElement *>(f->numerator());
  });
}

extern "C" const RingElement *IXq_RingElement_denominator(const RingElement *f)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&] {
    boundary::need(f, "a ring element");
    return static_cast<const RingElement *>(f->denominator());
  });
}

extern "C" const RingElement *IXq_RingElement_fraction(const Ring *R, const RingElement *a,
                                                       const RingElement *b)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    boundary::need(R, "a ring");
    boundary::need(a, "a ring element");
    boundary::need(b, "a ring element");
    if (a->get_ring() != b->get_ring())
      {
        ERROR("expected elements in the same ring");
        return nullptr;
      }
    // The rationals read both values as integers of globalZZ.
    if (R == globalQQ && a->get_ring() != globalZZ)
      {
        ERROR("fraction field required");
        return nullptr;
      }
    // fraction may leave a message, so an old one is cleared first. A result that comes back
    // together with a message is dropped and null is returned.
    clear_error();
    const RingElement *result = a->fraction(R, b);
    if (error()) return nullptr;
    return result;
  });
}

// ---- Schur rings and towers -------------------------------------------------------------

extern "C" const RingElement *rawSchurDimension(const RingElement *f)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    boundary::need(f, "a ring element");
    const SchurRing *S = f->get_ring()->cast_to_SchurRing();
    if (S == nullptr)
      {
        ERROR("expected a polynomial over a Schur ring");
        return nullptr;
      }
    // The dimension is a value of the coefficient ring. Wrapping it with S would make later calls
    // read it as a Schur ring element.
    return wrap(S->getCoefficients(), S->dimension(f->get_value()));
  });
}

extern "C" const RingElement *rawSchurSnTensorMult(const RingElement *a, const RingElement *b)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    boundary::need(a, "a ring element");
    boundary::need(b, "a ring element");
    const SchurSnRing *S = a->get_ring()->cast_to_SchurSnRing();
    if (S == nullptr)
      {
        ERROR("expected a SchurSn ring element");
        return nullptr;
      }
    // Once a is known to lie in a SchurSn ring, comparing the ring objects settles the same
    // question for b, so b needs no cast.
    if (b->get_ring() != a->get_ring())
      {
        ERROR("expected SchurSn ring elements");
        return nullptr;
      }
    return wrap(S, S->tensor_mult(a->get_value(), b->get_value()));
  });
}

extern "C" const RingElement *rawSchurFromPartition(const Ring *R, Xq_arrayint part)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    boundary::need(R, "a ring");
    boundary::need_array(part, "an integer array");
    const SchurRing2 *S = R->cast_to_SchurRing2();
    if (S == nullptr)
      {
        ERROR("expected a Schur ring");
        return nullptr;
      }
    // from_partition is reached only with a partition that passed this test. On a refusal the
    // function returns null and adds no message of its own.
    if (!S->is_valid_partition(part, true)) return nullptr;
    return wrap(S, S->from_partition(part));
  });
}

extern "C" int rawDegree(int v, const RingElement *f)
{
  return guarded(-1, [&] {
    boundary::need(f, "a ring element");
    const Tower *T = f->get_ring()->cast_to_Tower();
    if (T == nullptr)
      {
        ERROR("not implemented for this ring");
        return -1;
      }
    return T->degreeInVariable(v, f->get_value());
  });
}

extern "C" int rawExtensionDegree(int v, const Ring *R)
{
  return guarded(-1, [&] {
    boundary::need(R, "a ring");
    const Tower *T = R->cast_to_Tower();
    // A ring that is not a tower is no error here: the answer is 0 without a message. As this
    // comes before the test of v, a negative v also gives 0 for such a ring.
    if (T == nullptr) return 0;
    if (v < 0)
      {
        ERROR("use rawCharacteristic to find the characteristic");
        return -1;
      }
    return T->extension_degree(v);
  });
}

extern "C" const RingElement *rawDiff(int v, const RingElement *f)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    boundary::need(f, "a ring element");
    const Tower *T = f->get_ring()->cast_to_Tower();
    if (T == nullptr)
      {
        ERROR("not implemented for this ring");
        return nullptr;
      }
    // The derivative stays in the tower, so T, the ring of f itself, is the right ring for wrap.
    return wrap(T, T->differentiate(v, f->get_value()));
  });
}

extern "C" const RingElement *rawLowerP(const RingElement *f)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    boundary::need(f, "a ring element");
    const Tower *T = f->get_ring()->cast_to_Tower();
    if (T == nullptr)
      {
        ERROR("not implemented for this ring");
        return nullptr;
      }
    return wrap(T, T->lowerP(f->get_value()));
  });
}

extern "C" const RingElement *rawPowerMod(const RingElement *f, mpz_srcptr n, const RingElement *g)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    boundary::need(f, "a ring element");
    boundary::need(n, "an integer");
    boundary::need(g, "a ring element");
    const Tower *T = f->get_ring()->cast_to_Tower();
    if (T == nullptr)
      {
        ERROR("not implemented for this ring");
        return nullptr;
      }
    // T reads the values of both f and g, so they must belong to the same ring object. The
    // exponent comes as a GMP integer and is not limited to the range of a long.
    if (g->get_ring() != f->get_ring())
      {
        ERROR("expected elements in the same ring");
        return nullptr;
      }
    return wrap(T, T->power_mod(f->get_value(), n, g->get_value()));
  });
}

// ---- parts by weight and homogenization ------------------------------------------------

extern "C" engine_RawRingElementArrayOrNull rawGetParts(Xq_arrayint wts, const RingElement *f)
{
  return guarded(static_cast<engine_RawRingElementArrayOrNull>(nullptr),
                 [&]() -> engine_RawRingElementArrayOrNull {
    boundary::need_array(wts, "an integer array");
    boundary::need(f, "a ring element");
                   const Ring *R = f->get_ring();
                   const PolyRingFlat *P = R->cast_to_PolyRingFlat();
                   if (P == nullptr)
                     {
                       ERROR("expected a polynomial");
                       return nullptr;
                     }
                   // get_parts returns the parts and stores their number in n, which then sizes
                   // the array. The parts are values of the same ring as f and are wrapped with R.
                   long n = 0;
                   ring_elem *parts = P->get_parts(wts, f->get_value(), n);
                   engine_RawRingElementArray result = new_element_array(static_cast<int>(n));
                   for (long i = 0; i < n; i++) result->array[i] = wrap(R, parts[i]);
                   return result;
                 });
}

extern "C" const RingElement *rawGetPart(Xq_arrayint wts, const RingElement *f,
                                         bool lobound_given, bool hibound_given, long lobound,
                                         long hibound)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&]() -> const RingElement * {
    boundary::need_array(wts, "an integer array");
    boundary::need(f, "a ring element");
    const Ring *R = f->get_ring();
    const PolyRingFlat *P = R->cast_to_PolyRingFlat();
    if (P == nullptr)
      {
        ERROR("expected a polynomial");
        return nullptr;
      }
    // Both bounds are passed on even when their flags are false; the flags travel with them, so
    // that get_part can tell a real bound from a filler.
    return wrap(R, P->get_part(wts, f->get_value(), lobound_given, hibound_given, lobound,
                               hibound));
  });
}

extern "C" const RingElement *IXq_RingElement_homogenize(const RingElement *f, int v,
                                                         Xq_arrayint wts)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&] {
    boundary::need(f, "a ring element");
    // The weights go through length_ok here, where the functions for parts use need_array.
    // to_vector would read a null array as an empty list of weights.
    boundary::length_ok(wts, "an integer array");
    std::vector<int> w = to_vector(wts);
    return static_cast<const RingElement *>(f->homogenize(v, w));
  });
}

extern "C" const RingElement *IXq_RingElement_homogenize_to_degree(const RingElement *f, int v,
                                                                   int deg, Xq_arrayint wts)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&] {
    boundary::need(f, "a ring element");
    boundary::length_ok(wts, "an integer array");
    std::vector<int> w = to_vector(wts);
    return static_cast<const RingElement *>(f->homogenize(v, deg, w));
  });
}

extern "C" gmp_ZZpairOrNull rawWeightRange(Xq_arrayint wts, const RingElement *f)
{
  return guarded(static_cast<gmp_ZZpairOrNull>(nullptr), [&]() -> gmp_ZZpairOrNull {
    boundary::length_ok(wts, "an integer array");
    if (f == nullptr)
      {
        ERROR("expected a ring element");
        return nullptr;
      }
    std::vector<int> w = to_vector(wts);
    // The branch for other rings reads error() after its call, so a message from earlier must not
    // be left pending.
    clear_error();
    const Ring *R = f->get_ring();
    const PolyRing *P = R->cast_to_PolyRing();
    if (P == nullptr && R->cast_to_PolyRingFlat() != nullptr)
      P = R->cast_to_PolyRingFlat()->getNumeratorRing();
    auto *result = static_cast<gmp_ZZpairOrNull>(getmem(sizeof(gmp_ZZpair_struct)));
    if (P == nullptr)
      {
        int lo = 0, hi = 0;
        // Both signals of failure count, the false return and a pending message. In this branch
        // the bounds are plain ints, which always fit into the long that the helper takes.
        if (!f->degree_weights(w, lo, hi) || error()) return nullptr;
        result->a = collected_integer_of_long(lo);
        result->b = collected_integer_of_long(hi);
        return result;
      }
    // Weighted degrees of polynomials as big integers: no sum can wrap.
    const Nterm *t = f->get_value().get_poly();
    // The zero polynomial has no terms, so there is no first degree to start the range from.
    if (t == nullptr)
      {
        ERROR("zero element has no degree");
        return nullptr;
      }
    const Monoid *M = P->getMonoid();
    // Only variables that have a weight are summed: surplus weights are ignored and variables
    // without one count as 0. With no weights at all, each term has degree 0.
    size_t n = std::min(static_cast<size_t>(M->n_vars()), w.size());
    std::vector<int> e(static_cast<size_t>(M->n_vars()) + 1);
    // lo, hi and d are reused for all terms and cleared once after the loop, when the collected
    // copies exist.
    mpz_t lo, hi, d;
    mpz_init(lo);
    mpz_init(hi);
    mpz_init(d);
    // The first term sets both bounds regardless of their initial 0. Without this, terms of
    // degrees 4 and 5 would give 0 as the lowest.
    for (bool first = true; t != nullptr; t = t->next, first = false)
      {
        // Spreads the term's packed monomial into one exponent per variable. With weights (1, 2),
        // the term x^3*y has exponents (3, 1) and degree 3*1 + 1*2 = 5, and y^2 has degree 4, so
        // their sum yields the range 4 to 5.
        M->to_expvector(t->monom, e.data());
        mpz_set_ui(d, 0);
        for (size_t v = 0; v < n; v++)
          if (e[v] != 0)
            {
              mpz_t p;
              // The exponent becomes a GMP integer before it is multiplied, because the product
              // can leave the range of an int: 100000 times 100000 is 10000000000.
              mpz_init_set_si(p, e[v]);
              mpz_mul_si(p, p, w[v]);
              mpz_add(d, d, p);
              mpz_clear(p);
            }
        // Two separate tests and no else, because the first term has to set both lo and hi.
        if (first || mpz_cmp(d, lo) < 0) mpz_set(lo, d);
        if (first || mpz_cmp(d, hi) > 0) mpz_set(hi, d);
      }
    // The collected copies are taken before the clears below, since clearing releases the digits
    // of lo and hi.
    result->a = Xq::collected_mpz(lo);
    result->b = Xq::collected_mpz(hi);
    mpz_clear(lo);
    mpz_clear(hi);
    mpz_clear(d);
    return result;
  });
}
