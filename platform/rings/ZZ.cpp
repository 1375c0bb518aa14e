/*
 * Does exact integer arithmetic by running GMP on temporaries and freezing each answer into a
 * collected block. The usual path reads the operands with get_mpz, computes into a Z, and lets
 * Z::take copy the value out while the destructor frees the temporary. Since finished elements are
 * not modified, a function may return an operand itself instead of a copy. globalZZ starts out
 * null, so initializeIntegerRing has to run before it is used. Division, contents and syzygies
 * each fix a sign convention that shows in their results.
 */
#include "platform/rings/ZZ.hpp"

#include <cstring>

#include "exceptions.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/services/random.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

RingZZ *globalZZ = nullptr;

RingZZ *initializeIntegerRing()
{
  // Repeated calls must give the same object, since promote and lift recognise the ring by its
  // address.
  if (globalZZ == nullptr) globalZZ = RingZZ::create();
  return globalZZ;
}

RingZZ *RingZZ::create()
{
  RingZZ *R = new RingZZ;
  R->initialize_ring(0);
  R->zeroV = R->from_long(0);
  R->oneV = R->from_long(1);
  R->minus_oneV = R->from_long(-1);
  return R;
}

// ---- GMP services ----------------------------------------------------------

std::pair<bool, int> RingZZ::get_si(mpz_srcptr n)
{
  // The test comes first because the cast below would silently drop high bits.
  if (!mpz_fits_sint_p(n)) return std::pair<bool, int>(false, 0);
  return std::pair<bool, int>(true, static_cast<int>(mpz_get_si(n)));
}

unsigned long RingZZ::mod_ui(mpz_srcptr n, unsigned long p)
{
  // Floor division keeps the result nonnegative for negative n: -1 modulo 5 gives 4.
  return mpz_fdiv_ui(n, p);
}

mpz_ptr RingZZ::new_collected(mpz_srcptr n)
{
  // The record and its limbs in one pointer-free block: the limb pointer
  // points into the block itself, which the element's pointer keeps alive.
  // One allocation instead of two, and nothing in it for the collector to
  // scan.
  int size = n->_mp_size;
  // GMP stores the sign in the size field, so -3 means a negative number of three limbs.
  size_t nlimbs = static_cast<size_t>(size < 0 ? -size : size);
  // Zero has no limbs but still gets one, so that the limb pointer stays inside the block.
  size_t alloc = nlimbs == 0 ? 1 : nlimbs;
  char *block =
      static_cast<char *>(getmem_atomic(sizeof(__mpz_struct) + alloc * sizeof(mp_limb_t)));
  auto *result = reinterpret_cast<mpz_ptr>(block);
  auto *limbs = reinterpret_cast<mp_limb_t *>(block + sizeof(__mpz_struct));
  if (nlimbs > 0)
    std::memcpy(limbs, n->_mp_d, nlimbs * sizeof(mp_limb_t));
  else
    limbs[0] = 0;
  // The limbs are not a separate allocation, so GMP must never grow or clear this number; use it
  // only as an input operand.
  result->_mp_alloc = static_cast<int>(alloc);
  result->_mp_size = size;
  result->_mp_d = limbs;
  return result;
}

// Consumes n: the caller must not clear or use it afterwards without a new init.
ring_elem RingZZ::take(mpz_ptr n)
{
  mpz_ptr result = new_collected(n);
  mpz_clear(n);
  return ring_elem::from_ptr(result);
}

namespace {
// A GMP integer that is released on every exit.
struct Z
{
  mpz_t v;
  Z() { mpz_init(v); }
  ~Z() { mpz_clear(v); }
  Z(const Z &) = delete;
  Z &operator=(const Z &) = delete;
  // Copies the value out and leaves v to the destructor, so unlike RingZZ::take it does not clear
  // anything itself.
  ring_elem take() { return ring_elem::from_ptr(RingZZ::new_collected(v)); }
};
}  // namespace

ring_elem RingZZ::gcd(const ring_elem f, const ring_elem g) const
{
  Z r;
  mpz_gcd(r.v, get_mpz(f), get_mpz(g));
  return r.take();
}

ring_elem RingZZ::gcd_extended(const ring_elem f, const ring_elem g, ring_elem &u,
                               ring_elem &v) const
{
  Z r, a, b;
  mpz_gcdext(r.v, a.v, b.v, get_mpz(f), get_mpz(g));
  // GMP fixes the sign of the gcd as nonnegative, and the cofactors are chosen to match it.
  u = a.take();
  v = b.take();
  return r.take();
}

// ---- ring interface ----------------------------------------------------------

void RingZZ::text_out(buffer &o) const { o << "ZZ"; }

unsigned int RingZZ::computeHashValue(const ring_elem a) const
{
  mpz_srcptr n = get_mpz(a);
  // Uses the low bits of the magnitude only, so 5 and -5 hash alike and equal hashes do not prove
  // equality.
  return n->_mp_size == 0 ? 0u : static_cast<unsigned int>(n->_mp_d[0]);
}

std::pair<bool, long> RingZZ::coerceToLongInteger(ring_elem a) const
{
  mpz_srcptr n = get_mpz(a);
  if (!mpz_fits_slong_p(n)) return std::pair<bool, long>(false, 0);
  return std::pair<bool, long>(true, mpz_get_si(n));
}

ring_elem RingZZ::from_long(long n) const
{
  Z r;
  mpz_set_si(r.v, n);
  return r.take();
}

ring_elem RingZZ::from_int(mpz_srcptr n) const
{
  return ring_elem::from_ptr(new_collected(n));
}

bool RingZZ::from_rational(mpq_srcptr q, ring_elem &result) const
{
  // Relies on q being in lowest terms: an unreduced 4/2 would be refused. On false, result is left
  // untouched.
  if (mpz_cmp_ui(mpq_denref(q), 1) != 0) return false;
  result = from_int(mpq_numref(q));
  return true;
}

ring_elem RingZZ::var(int) const { return from_long(1); }

ring_elem RingZZ::preferred_associate(ring_elem f) const
{
  // Zero counts as positive here, so the answer is always a unit: 0 gives 1 and -7 gives -1.
  return from_long(mpz_sgn(get_mpz(f)) >= 0 ? 1 : -1);
}

void RingZZ::lower_associate_divisor(ring_elem &f, ring_elem g) const
{
  mpz_srcptr a = get_mpz(f);
  mpz_srcptr b = get_mpz(g);
  // The sign follows f, or g while f is still zero: f = -6, g = 4 gives -2, and f = 0, g = -4
  // gives -4.
  int sign = mpz_sgn(a) != 0 ? mpz_sgn(a) : mpz_sgn(b);
  Z r;
  mpz_gcd(r.v, a, b);
  if (sign < 0) mpz_neg(r.v, r.v);
  f = r.take();
}

bool RingZZ::promote(const Ring *S, const ring_elem f, ring_elem &result) const
{
  if (S != this) return false;
  result = f;
  return true;
}

bool RingZZ::lift(const Ring *S, const ring_elem f, ring_elem &result) const
{
  if (S != this) return false;
  result = f;
  return true;
}

bool RingZZ::is_unit(const ring_elem f) const
{
  return mpz_cmpabs_ui(get_mpz(f), 1) == 0;
}

bool RingZZ::is_zero(const ring_elem f) const { return mpz_sgn(get_mpz(f)) == 0; }

bool RingZZ::is_equal(const ring_elem f, const ring_elem g) const
{
  return mpz_cmp(get_mpz(f), get_mpz(g)) == 0;
}

int RingZZ::compare_elems(const ring_elem f, const ring_elem g) const
{
  int c = mpz_cmp(get_mpz(f), get_mpz(g));
  // mpz_cmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
  return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

ring_elem RingZZ::negate(const ring_elem f) const
{
  Z r;
  mpz_neg(r.v, get_mpz(f));
  return r.take();
}

ring_elem RingZZ::add(const ring_elem f, const ring_elem g) const
{
  Z r;
  mpz_add(r.v, get_mpz(f), get_mpz(g));
  return r.take();
}

ring_elem RingZZ::subtract(const ring_elem f, const ring_elem g) const
{
  Z r;
  mpz_sub(r.v, get_mpz(f), get_mpz(g));
  return r.take();
}

ring_elem RingZZ::mult(const ring_elem f, const ring_elem g) const
{
  Z r;
  mpz_mul(r.v, get_mpz(f), get_mpz(g));
  return r.take();
}

ring_elem RingZZ::power(const ring_elem f, int n) const
{
  // Must precede the cast to unsigned long, which would turn -1 into an enormous exponent.
  if (n < 0) throw exc::engine_error("can only raise to a nonnegative power");
  Z r;
  mpz_pow_ui(r.v, get_mpz(f), static_cast<unsigned long>(n));
  return r.take();
}

ring_elem RingZZ::power(const ring_elem f, mpz_srcptr n) const
{
  if (mpz_sgn(n) < 0) throw exc::engine_error("can only raise to a nonnegative power");
  // Exponents beyond int are refused even for bases 0, 1 and -1, whose powers would stay small.
  std::pair<bool, int> e = get_si(n);
  if (!e.first) throw exc::engine_error("exponent too large");
  return power(f, e.second);
}

ring_elem RingZZ::invert(const ring_elem f) const
{
  // 1 and -1 are their own inverses; a non-unit gives 0 rather than an error.
  if (is_unit(f)) return f;
  return from_long(0);
}

ring_elem RingZZ::remainder(const ring_elem f, const ring_elem g) const
{
  mpz_srcptr b = get_mpz(g);
  if (mpz_sgn(b) == 0) return f;
  Z r;
  mpz_mod(r.v, get_mpz(f), b);  // 0 <= r < |b|
  return r.take();
}

ring_elem RingZZ::quotient(const ring_elem f, const ring_elem g) const
{
  ring_elem q;
  remainderAndQuotient(f, g, q);
  return q;
}

ring_elem RingZZ::remainderAndQuotient(const ring_elem f, const ring_elem g,
                                       ring_elem &quot) const
{
  mpz_srcptr a = get_mpz(f);
  mpz_srcptr b = get_mpz(g);
  if (mpz_sgn(b) == 0)
    {
      // With quotient 0 and remainder f, the identity f = q g + r still holds for g = 0.
      quot = from_long(0);
      return f;
    }
  Z r, q;
  // Taking the remainder off first makes the division exact, as mpz_divexact requires. For a = -7,
  // b = 2: r = 1, then q = -8 / 2 = -4.
  mpz_mod(r.v, a, b);
  mpz_sub(q.v, a, r.v);
  mpz_divexact(q.v, q.v, b);
  quot = q.take();
  return r.take();
}

ring_elem RingZZ::divide(const ring_elem f, const ring_elem g) const
{
  return quotient(f, g);
}

// a x + b y = 0 with x >= 0.
void RingZZ::syzygy(const ring_elem a, const ring_elem b, ring_elem &x, ring_elem &y) const
{
  mpz_srcptr aa = get_mpz(a);
  mpz_srcptr bb = get_mpz(b);
  // Also covers a = b = 0, where the gcd would be 0 and could not be divided by.
  if (mpz_sgn(aa) == 0)
    {
      x = from_long(1);
      y = from_long(0);
      return;
    }
  if (mpz_cmp_ui(bb, 1) == 0)
    {
      x = from_long(1);
      y = negate(a);
      return;
    }
  if (mpz_cmp_si(bb, -1) == 0)
    {
      x = from_long(1);
      y = a;
      return;
    }
  Z g, xx, yy;
  mpz_gcd(g.v, aa, bb);
  mpz_divexact(xx.v, bb, g.v);
  mpz_divexact(yy.v, aa, g.v);
  // Exactly one cofactor is negated, chosen so that x ends up nonnegative. For a = 4, b = 6 the
  // pair (3, 2) becomes (3, -2); for b = -6 the pair (-3, 2) becomes (3, 2).
  if (mpz_sgn(xx.v) > 0)
    mpz_neg(yy.v, yy.v);
  else
    mpz_neg(xx.v, xx.v);
  ring_elem rx = xx.take();
  ring_elem ry = yy.take();
  x = rx;
  y = ry;
}

ring_elem RingZZ::random() const { return from_long(rawRandomInt(100)); }

void RingZZ::elem_text_out(buffer &o, const ring_elem f, bool p_one, bool p_plus,
                           bool) const
{
  mpz_srcptr a = get_mpz(f);
  bool is_one = mpz_cmp_ui(a, 1) == 0;
  bool is_minus_one = mpz_cmp_si(a, -1) == 0;
  // 1 and -1 are split off because their digit can be left out: with p_one false, -1 prints just
  // "-", ready for a monomial to follow.
  if (!is_one && !is_minus_one)
    {
      if (p_plus && mpz_sgn(a) >= 0) o << '+';
      char *s = mpz_get_str(nullptr, 10, a);
      o << s;
      void (*freefunc)(void *, size_t);
      // GMP allocated the string, so it must go back through GMP's current free function, which
      // expects the size including the final zero byte.
      mp_get_memory_functions(nullptr, nullptr, &freefunc);
      freefunc(s, std::strlen(s) + 1);
      return;
    }
  if (is_one)
    {
      if (p_plus) o << '+';
    }
  else
    o << '-';
  if (p_one) o << '1';
}

ring_elem RingZZ::eval(const RingMap *map, const ring_elem f, int) const
{
  return map->get_ring()->from_int(get_mpz(f));
}

// Content over the integers: the gcd, with the sign of the first nonzero
// element.
void RingZZ::lower_content(ring_elem &c, ring_elem g) const
{
  // A zero c acts as the empty start value, so g is taken over with its sign.
  if (is_zero(c))
    {
      c = g;
      return;
    }
  // The gcd is nonnegative, so the sign of c is saved and put back: c = -6, g = 4 gives -2, and
  // dividing -6 by that content gives 3.
  int sign = mpz_sgn(get_mpz(c));
  Z r;
  mpz_gcd(r.v, get_mpz(c), get_mpz(g));
  if (sign < 0) mpz_neg(r.v, r.v);
  c = r.take();
}

ring_elem RingZZ::content(ring_elem f) const { return f; }

ring_elem RingZZ::content(ring_elem f, ring_elem g) const
{
  ring_elem c = f;
  lower_content(c, g);
  return c;
}

ring_elem RingZZ::divide_by_given_content(ring_elem f, ring_elem c) const
{
  // Zero content leaves f as it is, since GMP cannot divide by zero.
  if (is_zero(c)) return f;
  Z r;
  mpz_tdiv_q(r.v, get_mpz(f), get_mpz(c));  // exact when c is a content of f
  return r.take();
}
