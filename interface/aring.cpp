// The coefficient-ring instances of Xq::ConcreteRing, the rational field and
// the boundary constructors of the prime fields, the integers and the
// rationals.  No exception leaves a boundary function: each reports through
// ERROR and returns null.
#include "interface/aring.hpp"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "interface/aring-impl.hpp"
#include "interface/boundary-checks.hpp"
#include "platform/rings/real-rings.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/qring.hpp"

namespace Xq {

// Each explicit instantiation makes the compiler emit the members of ConcreteRing for that ring in
// this translation unit. A further coefficient ring that relies on this needs a line of its own
// here, or uses of it elsewhere can fail to link.
template class ConcreteRing<ARingZZp>;
template class ConcreteRing<ARingZZpFlint>;
template class ConcreteRing<ARingZZpFFPACK>;
template class ConcreteRing<ARingZZ>;
template class ConcreteRing<ARingQQGMP>;
template class ConcreteRing<ARingQQFlint>;
template class ConcreteRing<ARingGFXq>;
template class ConcreteRing<ARingGFFlintBig>;
template class ConcreteRing<ARingGFFlint>;
template class ConcreteRing<ARingTower>;

// ---- promotion and lifting between coefficient rings ----------------------------

bool rational_of_double(mpq_ptr r, double x)
{
  // NaN, infinities and subnormals: a partial quotient would not be finite,
  // and a non-finite double must never reach GMP (it traps).
  if (!std::isfinite(x) || std::fpclassify(x) == FP_SUBNORMAL) return false;
  // Catches -0.0 as well, since the two zeros compare equal, and gives 0/1.
  if (x == 0.0)
    {
      mpq_set_ui(r, 0, 1);
      return true;
    }
  const double absx = std::fabs(x);
  mpz_t bound, a, h, h1, k, k1, t, hk;
  mpz_inits(bound, a, h, h1, k, k1, t, hk, static_cast<mpz_ptr>(nullptr));
  // Limit for |h k|: once the product passes 2^53 the search gives up and the exact binary value
  // is used instead.
  mpz_ui_pow_ui(bound, 2, 53);
  // latest convergent h/k = 1/0, the one before h1/k1 = 0/1
  mpz_set_ui(h, 1);
  // k starts at 0 but is 1 after the first round, so the division in the test below never sees
  // this zero.
  mpz_set_ui(k, 0);
  mpz_set_ui(h1, 0);
  mpz_set_ui(k1, 1);
  double y = absx;
  bool found = false;
  // Continued fraction with nearest-integer partial quotients, so y, a, h and k may turn negative.
  // For 0.75: a = 1 gives 1/1 and leaves y = -0.25; inverted, y = -4, so a = -4 gives h = -4*1 + 1
  // = -3 and k = -4*1 + 0 = -4, and -3/-4 equals 0.75.
  for (;;)
    {
      double ay = std::round(y);
      if (!std::isfinite(ay)) break;  // cannot happen for normal x; stop safely
      mpz_set_d(a, ay);
      // (h, h1) = (a h + h1, h), the same for k
      mpz_mul(t, a, h);
      mpz_add(t, t, h1);
      // The two swaps shift the pair without copying: h1 gets the old h, h gets the new value, and
      // t keeps the old h1 as scratch. The sum in t must be complete before them, as it reads both
      // old values.
      mpz_swap(h1, h);
      mpz_swap(h, t);
      mpz_mul(t, a, k);
      mpz_add(t, t, k1);
      mpz_swap(k1, k);
      mpz_swap(k, t);
      y = y - ay;
      // The test is made in double arithmetic, so the first convergent that rounds to x wins, not
      // the exact binary value: 0.1 yields 1/10. It comes before the size limit, so a large
      // integer such as 1e300 is accepted at once with k = 1.
      if (mpz_get_d(h) / mpz_get_d(k) == absx)
        {
          found = true;
          break;
        }
      mpz_mul(hk, h, k);
      // A zero remainder has to stop the loop before the inversion below, which would give
      // infinity.
      if (y == 0.0 || mpz_cmpabs(hk, bound) > 0) break;
      y = 1.0 / y;
    }
  // Without a match, mpq_set_d stores the exact value of the double, so either branch gives a
  // rational that converts back to x.
  if (found)
    {
      // h and k have the same sign here, since their quotient equals |x| > 0. Negating both moves
      // a negative sign out of the denominator, as a canonical mpq needs.
      if (mpz_sgn(k) < 0)
        {
          mpz_neg(h, h);
          mpz_neg(k, k);
        }
      // The loop worked on |x|; the sign goes back on the numerator only.
      if (x < 0) mpz_neg(h, h);
      mpq_set_num(r, h);
      mpq_set_den(r, k);
      mpq_canonicalize(r);
    }
  else
    mpq_set_d(r, x);
  // The loop leaves by break only, so all the temporaries are released here on every path past
  // mpz_inits. Both variadic calls need the typed null pointer as end marker.
  mpz_clears(bound, a, h, h1, k, k1, t, hk, static_cast<mpz_ptr>(nullptr));
  return true;
}

namespace {
// Packs two ring ids into one switch value, and is constexpr so that it can form case labels.
// Codes are distinct only while ids stay within 0..31: (1, 32) and (2, 0) would both give 64.
constexpr int pair_code(int source, int target) { return source * 32 + target; }
}  // namespace

// The ids of S and T select the template instance, so the ring classes named in a case must match
// the ids in its label; nothing else ties them together. A pair not listed returns false and
// leaves result untouched.
bool RingPromoter::promote(const Ring *S, const Ring *T, const ring_elem f, ring_elem &result)
{
  switch (pair_code(S->ringID(), T->ringID()))
    {
      case pair_code(ring_QQ, ring_RR):
        return promoter<ARingQQGMP, ARingRR>(S, T, f, result);
      case pair_code(ring_QQ, ring_CC):
        return promoter<ARingQQGMP, ARingCC>(S, T, f, result);
      case pair_code(ring_QQ, ring_RRR):
        return promoter<ARingQQGMP, ARingRRR>(S, T, f, result);
      case pair_code(ring_QQ, ring_CCC):
        return promoter<ARingQQGMP, ARingCCC>(S, T, f, result);
      case pair_code(ring_QQ, ring_RRi):
        return promoter<ARingQQGMP, ARingRRi>(S, T, f, result);
      case pair_code(ring_QQ, ring_CCi):
        return promoter<ARingQQGMP, ARingCCi>(S, T, f, result);
      case pair_code(ring_RR, ring_RR):
        return promoter<ARingRR, ARingRR>(S, T, f, result);
      case pair_code(ring_RR, ring_CC):
        return promoter<ARingRR, ARingCC>(S, T, f, result);
      case pair_code(ring_RR, ring_RRR):
        return promoter<ARingRR, ARingRRR>(S, T, f, result);
      case pair_code(ring_RR, ring_CCC):
        return promoter<ARingRR, ARingCCC>(S, T, f, result);
      case pair_code(ring_RR, ring_RRi):
        return promoter<ARingRR, ARingRRi>(S, T, f, result);
      case pair_code(ring_RR, ring_CCi):
        return promoter<ARingRR, ARingCCi>(S, T, f, result);
      case pair_code(ring_CC, ring_CC):
        return promoter<ARingCC, ARingCC>(S, T, f, result);
      case pair_code(ring_CC, ring_CCC):
        return promoter<ARingCC, ARingCCC>(S, T, f, result);
      case pair_code(ring_CC, ring_CCi):
        return promoter<ARingCC, ARingCCi>(S, T, f, result);
      // The table runs both ways between RR and RRR, and between CC and CCC, so a promotion does
      // not imply a gain in precision.
      case pair_code(ring_RRR, ring_RR):
        return promoter<ARingRRR, ARingRR>(S, T, f, result);
      case pair_code(ring_RRR, ring_CC):
        return promoter<ARingRRR, ARingCC>(S, T, f, result);
      case pair_code(ring_RRR, ring_RRR):
        return promoter<ARingRRR, ARingRRR>(S, T, f, result);
      case pair_code(ring_RRR, ring_CCC):
        return promoter<ARingRRR, ARingCCC>(S, T, f, result);
      case pair_code(ring_RRR, ring_RRi):
        return promoter<ARingRRR, ARingRRi>(S, T, f, result);
      case pair_code(ring_RRR, ring_CCi):
        return promoter<ARingRRR, ARingCCi>(S, T, f, result);
      case pair_code(ring_CCC, ring_CC):
        return promoter<ARingCCC, ARingCC>(S, T, f, result);
      case pair_code(ring_CCC, ring_CCC):
        return promoter<ARingCCC, ARingCCC>(S, T, f, result);
      case pair_code(ring_CCC, ring_CCi):
        return promoter<ARingCCC, ARingCCi>(S, T, f, result);
      case pair_code(ring_RRi, ring_RRi):
        return promoter<ARingRRi, ARingRRi>(S, T, f, result);
      case pair_code(ring_RRi, ring_CCi):
        return promoter<ARingRRi, ARingCCi>(S, T, f, result);
      case pair_code(ring_CCi, ring_CCi):
        return promoter<ARingCCi, ARingCCi>(S, T, f, result);
      default:
        return false;
    }
}

// The result comes before f here, the reverse of promote. S still forms the first half of the
// code: (QQ, RR) and (RR, CC) are listed, while (RR, QQ) and (CC, RR) fall to the default. The
// list is shorter than that of promote; for example (QQ, CC) and pairs starting with an interval
// ring are absent.
bool RingPromoter::lift(const Ring *S, const Ring *T, ring_elem &result, const ring_elem f)
{
  switch (pair_code(S->ringID(), T->ringID()))
    {
      case pair_code(ring_QQ, ring_RR):
        return lifter<ARingQQGMP, ARingRR>(S, T, result, f);
      case pair_code(ring_QQ, ring_RRR):
        return lifter<ARingQQGMP, ARingRRR>(S, T, result, f);
      case pair_code(ring_RR, ring_RR):
        return lifter<ARingRR, ARingRR>(S, T, result, f);
      case pair_code(ring_RR, ring_CC):
        return lifter<ARingRR, ARingCC>(S, T, result, f);
      case pair_code(ring_RR, ring_RRR):
        return lifter<ARingRR, ARingRRR>(S, T, result, f);
      case pair_code(ring_RR, ring_CCC):
        return lifter<ARingRR, ARingCCC>(S, T, result, f);
      case pair_code(ring_RR, ring_RRi):
        return lifter<ARingRR, ARingRRi>(S, T, result, f);
      case pair_code(ring_CC, ring_CC):
        return lifter<ARingCC, ARingCC>(S, T, result, f);
      case pair_code(ring_CC, ring_CCC):
        return lifter<ARingCC, ARingCCC>(S, T, result, f);
      case pair_code(ring_RRR, ring_RR):
        return lifter<ARingRRR, ARingRR>(S, T, result, f);
      case pair_code(ring_RRR, ring_CC):
        return lifter<ARingRRR, ARingCC>(S, T, result, f);
      case pair_code(ring_RRR, ring_RRR):
        return lifter<ARingRRR, ARingRRR>(S, T, result, f);
      case pair_code(ring_RRR, ring_CCC):
        return lifter<ARingRRR, ARingCCC>(S, T, result, f);
      case pair_code(ring_RRR, ring_RRi):
        return lifter<ARingRRR, ARingRRi>(S, T, result, f);
      case pair_code(ring_CCC, ring_CC):
        return lifter<ARingCCC, ARingCC>(S, T, result, f);
      case pair_code(ring_CCC, ring_CCC):
        return lifter<ARingCCC, ARingCCC>(S, T, result, f);
      default:
        return false;
    }
}

// ---- the rational field ------------------------------------------------------

namespace {

// Only a view of the GMP value inside the element; callers must neither change nor clear it.
mpq_srcptr mpq_of(ring_elem a) { return a.get_ptr<const __mpq_struct>(); }

// A rational made from a GMP value held in a temporary.
struct Q
{
  mpq_t v;
  Q() { mpq_init(v); }
  ~Q() { mpq_clear(v); }
  // Two copies would share the same limbs and clear them twice, so copying is ruled out.
  Q(const Q &) = delete;
  Q &operator=(const Q &) = delete;
  ring_elem take() const { return ring_elem::from_ptr(collected_mpq(v)); }
};

// r = sign * gcd(num a, num b) / lcm(den a, den b)
void gcd_over_lcm(Q &r, mpq_srcptr a, mpq_srcptr b, int sign)
{
  // For 4/3 and 6/5 this gives gcd(4, 6) / lcm(3, 5) = 2/15, and dividing by it leaves the coprime
  // integers 10 and 9. A zero operand 0/1 drops out: with 6/5 the result is 6/5. Two zeros give 0.
  mpz_gcd(mpq_numref(r.v), mpq_numref(a), mpq_numref(b));
  mpz_lcm(mpq_denref(r.v), mpq_denref(a), mpq_denref(b));
  // mpz_gcd never returns a negative number, so the wanted sign is applied afterwards. A sign of 0
  // counts as positive.
  if (sign < 0) mpz_neg(mpq_numref(r.v), mpq_numref(r.v));
  mpq_canonicalize(r.v);
}

}  // namespace

// Construction takes two steps: the new object is not ready until initialize_concrete_ring has
// run, so rings of this class should come from here and not from a bare constructor call.
RingQQ *RingQQ::create()
{
  std::unique_ptr<ARingQQGMP> K(new ARingQQGMP);
  RingQQ *result = new RingQQ(std::move(K));
  result->initialize_concrete_ring();
  return result;
}

ring_elem RingQQ::preferred_associate(ring_elem f) const
{
  // The answer is always a unit, 1 or -1, and zero counts as positive. For -3/4 it is -1, and the
  // product of the two is the positive 3/4.
  return from_long(mpz_sgn(mpq_numref(mpq_of(f))) >= 0 ? 1 : -1);
}

void RingQQ::lower_associate_divisor(ring_elem &f, ring_elem g) const
{
  mpq_srcptr a = mpq_of(f);
  mpq_srcptr b = mpq_of(g);
  // The sign of f wins, and g decides only while f is zero. When f is folded over a series of
  // coefficients, the first nonzero one therefore fixes the sign: -4/3 followed by 6/5 gives
  // -2/15.
  int sign = mpq_sgn(a) != 0 ? mpq_sgn(a) : mpq_sgn(b);
  Q r;
  gcd_over_lcm(r, a, b, sign);
  // f is replaced last because a still points into its old value during the computation.
  f = r.take();
}

void RingQQ::lower_content(ring_elem &c, ring_elem g) const
{
  mpq_srcptr a = mpq_of(c);
  // Zero means that no content has been gathered yet, so g is taken as it stands, sign included.
  // The general formula with a sign of 0 would lose the minus of -6/5.
  if (mpq_sgn(a) == 0)
    {
      c = g;
      return;
    }
  Q r;
  gcd_over_lcm(r, a, mpq_of(g), mpq_sgn(a));
  c = r.take();
}

}  // namespace Xq

// Null until initializeRationalRing has run; rawARingQQ hands out this pointer as it is.
Xq::RingQQ *globalQQ = nullptr;

Xq::RingQQ *initializeRationalRing()
{
  // A second call would build another ring and redirect the global, while elements made earlier
  // would still belong to the first one. Call it once, before any use of globalQQ.
  globalQQ = Xq::RingQQ::create();
  return globalQQ;
}


// The length is narrowed to int and each entry to int32_t without a test, so callers must keep
// both below 2^31.
Xq_arrayint stdvector_to_Xq_arrayint(const std::vector<size_t> &v)
{
  Xq_arrayint result = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) result->array[i] = static_cast<int32_t>(v[i]);
  return result;
}

// ---- boundary constructors ---------------------------------------------------------

namespace {

// Runs a ring construction; an exception becomes the pending error and a
// null result.
template <typename Make>
const Ring *guarded(Make make)
{
  return boundary::guarded(static_cast<const Ring *>(nullptr),
                           "a ring constructor", make);
}

template <typename RT>
const Ring *make_aring(size_t p)
{
  // The unique_ptr owns K until create takes it over, so an exception on the way does not leak it;
  // the guard then turns that exception into an error.
  return guarded([p]() -> const Ring * {
    std::unique_ptr<RT> K(new RT(p));
    return Xq::ConcreteRing<RT>::create(std::move(K));
  });
}

}  // namespace

extern "C" const Ring *rawARingZZp(unsigned long p)
{
  // One unsigned comparison covers both ends: for p = 0 or 1 the subtraction wraps to a huge value
  // and is refused, 2 gives 0, and 32749 gives exactly 32747. Only the range is tested here, not
  // primality.
  if (p - 2 > 32747)
    {
      ERROR("ZZP: expected a prime number p in range 2 <= p <= 32749");
      return nullptr;
    }
  return make_aring<Xq::ARingZZp>(static_cast<size_t>(p));
}

extern "C" const Ring *rawARingZZpFlint(unsigned long p)
{
  return make_aring<Xq::ARingZZpFlint>(static_cast<size_t>(p));
}

extern "C" const Ring *rawARingGaloisField(int p, int n)
{
  if (n < 0)
    {
      ERROR(" givaroGF/FFPACK: help, dimension is negative ! ");
      return nullptr;
    }
  if (p < 2)
    {
      ERROR("givaroGF/FFPACK: expected a prime number p ");
      return nullptr;
    }
  // Only the prime field itself is left, so n = 0 is refused here along with every n above 1.
  if (n != 1)
    {
      ERROR("calling rawARingGaloisField with no longer allowed values, givaro is no longer "
            "available");
      return nullptr;
    }
  if (p > 32767)
    {
      // The constant is written as a double because %f expects one.
      ERROR("maximum modulus = %f\n", 32767.0);
      return nullptr;
    }
  return make_aring<Xq::ARingZZpFFPACK>(static_cast<size_t>(p));
}

extern "C" const Ring *rawARingZZFlint()
{
  return guarded([]() -> const Ring * { return Xq::ConcreteRing<Xq::ARingZZ>::create<>(); });
}

extern "C" const Ring *rawARingQQFlint()
{
  return guarded(
      []() -> const Ring * { return Xq::ConcreteRing<Xq::ARingQQFlint>::create<>(); });
}

const Ring *rawARingQQ() { return globalQQ; }

// ---- Galois fields and towers -------------------------------------------------------------

namespace {

// The ring of prim when it has the form ZZ/p[x]/(f): a polynomial ring in
// one variable with one quotient element and a nonzero characteristic.
const PolynomialRing *checkGaloisFieldInput(const RingElement *prim)
{
  // A null prim and a ring that is not a polynomial ring both end as a null S, so they share the
  // error below.
  const PolynomialRing *S = prim == nullptr ? nullptr : prim->get_ring()->cast_to_PolynomialRing();
  // The order matters: each null test must come before the call that uses the pointer. A
  // characteristic of 0 rules out quotients such as QQ[x]/(f).
  if (S == nullptr || S->n_vars() != 1 || S->get_quotient_info() == nullptr ||
      S->get_quotient_info()->n_quotients() != 1 || S->characteristic() == 0)
    {
      ERROR("expected poly ring of the form ZZ/p[x]/(f)");
      return nullptr;
    }
  return S;
}

template <typename RT>
const Ring *make_galois_field(const RingElement *prim)
{
  // The check runs first and sets its own error, so the guarded part can rely on a non-null prim
  // whose value lies in S.
  const PolynomialRing *S = checkGaloisFieldInput(prim);
  if (S == nullptr) return nullptr;
  return guarded([S, prim]() -> const Ring * {
    std::unique_ptr<RT> K(new RT(S, prim->get_value()));
    return Xq::ConcreteRing<RT>::create(std::move(K));
  });
}

const Xq::ARingTower *tower_of(const Ring *R)
{
  // dynamic_cast maps a null R to null too, so callers need a single test for both a missing ring
  // and one of another kind. The returned pointer refers into R and is valid only as long as R
  // lives.
  auto *A = dynamic_cast<const Xq::ConcreteRing<Xq::ARingTower> *>(R);
  return A == nullptr ? nullptr : &A->ring();
}

}  // namespace

std::vector<std::string> Xq_ArrayString_to_stdvector(Xq_ArrayString names)
{
  std::vector<std::string> result;
  if (names == nullptr) return result;
  result.reserve(static_cast<size_t>(names->len));
  for (int i = 0; i < names->len; i++)
    {
      Xq_string s = names->array[i];
      // The stored length is used, so a name needs no terminating zero. Entries are dereferenced
      // untested; the tower constructors therefore call need_entries before they come here.
      result.emplace_back(s->array, static_cast<size_t>(s->len));
    }
  return result;
}

extern "C" const Ring *rawARingGaloisField1(const RingElement *prim)
{
  return make_galois_field<Xq::ARingGFXq>(prim);
}

extern "C" const Ring *rawARingGaloisFieldFlintBig(const RingElement *prim)
{
  return make_galois_field<Xq::ARingGFFlintBig>(prim);
}

extern "C" const Ring *rawARingGaloisFieldFlintZech(const RingElement *prim)
{
  return make_galois_field<Xq::ARingGFFlint>(prim);
}

extern "C" const Ring *rawARingTower1(const Ring *R, Xq_ArrayString names)
{
  // The test is on the class, not on the mathematical field: a ring from rawARingGaloisField
  // passes, while one from rawARingZZp is refused even for the same p.
  auto *A = dynamic_cast<const Xq::ConcreteRing<Xq::ARingZZpFFPACK> *>(R);
  if (A == nullptr)
    {
      ERROR("expected a base ring ZZ/p");
      return nullptr;
    }
  return guarded([A, names]() -> const Ring * {
    // Done inside the guard so that a throw for a bad array becomes an error and a null result.
    // Null names are allowed and mean an empty list.
    if (names != nullptr) boundary::need_entries(names, "an array of names");
    std::vector<std::string> v = Xq_ArrayString_to_stdvector(names);
    std::unique_ptr<Xq::ARingTower> T(Xq::ARingTower::create(A, A->ring(), v));
    return Xq::ConcreteRing<Xq::ARingTower>::create(std::move(T));
  });
}

extern "C" const Ring *rawARingTower2(const Ring *R, Xq_ArrayString new_names)
{
  const Xq::ARingTower *T0 = tower_of(R);
  if (T0 == nullptr)
    {
      ERROR("expected a tower ring");
      return nullptr;
    }
  return guarded([T0, new_names]() -> const Ring * {
    if (new_names != nullptr) boundary::need_entries(new_names, "an array of names");
    std::vector<std::string> v = Xq_ArrayString_to_stdvector(new_names);
    std::unique_ptr<Xq::ARingTower> T(Xq::ARingTower::create(*T0, v));
    return Xq::ConcreteRing<Xq::ARingTower>::create(std::move(T));
  });
}

extern "C" const Ring *rawARingTower3(const Ring *R, engine_RawRingElementArray_struct *extensions)
{
  const Xq::ARingTower *T0 = tower_of(R);
  if (T0 == nullptr)
    {
      ERROR("expected a tower ring");
      return nullptr;
    }
  // Without this test a negative length would skip the loop below and pass for an empty list of
  // extensions.
  if (extensions != nullptr && extensions->len < 0)
    {
      ERROR("negative length of an array of ring elements");
      return nullptr;
    }
  gc_vector<Xq::ARingPolynomial> polys;
  int n = extensions == nullptr ? 0 : extensions->len;
  for (int i = 0; i < n; i++)
    {
      const RingElement *f = extensions->array[i];
      // Rings are compared by address, so an element of a separately built but equal tower is
      // refused. The test must precede view_ring_elem, which reads the value as an element of T0.
      if (f == nullptr || f->get_ring() != R)
        {
          ERROR("extension element has incorrect base ring");
          return nullptr;
        }
      polys.push_back(T0->view_ring_elem(f->get_value()));
    }
  // Capturing polys by reference works because the lambda is run before guarded returns, while the
  // vector is still in scope.
  return guarded([T0, &polys]() -> const Ring * {
    std::unique_ptr<Xq::ARingTower> T(Xq::ARingTower::create(*T0, polys));
    return Xq::ConcreteRing<Xq::ARingTower>::create(std::move(T));
  });
}
