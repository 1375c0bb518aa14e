// Out-of-line part of the ring interface: construction, the cached
// constants, in-place helpers, and the defaults of the slots that concrete
// rings may leave alone.  The defaults here suit coefficient rings that are
// fields; polynomial rings override what they need.
#include "platform/rings/ring.hpp"

#include "free-modules/freemod.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/sum-collector.hpp"

#include "exceptions.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

Ring::Ring()
    : mCharacteristic(0),
      mDegreeRing(nullptr),
      mHeftVector(nullptr),
      mIsField(false),
      mNonUnit(),
      mHaveNonUnit(false),
      zeroV(),
      oneV(),
      minus_oneV()
{
}

Ring::~Ring() {}

void Ring::initialize_ring(long characteristic, const PolynomialRing *degree_ring,
                           Xq_arrayint heft)
{
  mCharacteristic = characteristic;
  mDegreeRing = degree_ring;
  mHeftVector = heft;
  mIsField = false;
  mHaveNonUnit = false;
}

// The degree monoid belongs to the degree ring, a polynomial ring; rings
// built without one (the coefficient rings) have none.
const Monoid *Ring::degree_monoid() const
{
  if (mDegreeRing == nullptr) return nullptr;
  return mDegreeRing->getMonoid();
}

void Ring::set_non_unit(ring_elem a) const
{
  Ring *me = const_cast<Ring *>(this);
  me->mNonUnit = a;
  me->mHaveNonUnit = true;
}

void Ring::add_to(ring_elem &f, ring_elem &g) const
{
  ring_elem h = add(f, g);
  remove(g);
  f = h;
}

void Ring::subtract_to(ring_elem &f, ring_elem &g) const
{
  ring_elem h = subtract(f, g);
  remove(g);
  f = h;
}

void Ring::mult_to(ring_elem &f, const ring_elem g) const { f = mult(f, g); }

void Ring::negate_to(ring_elem &f) const { f = negate(f); }

ring_elem Ring::divide_by_content(ring_elem f) const
{
  return divide_by_given_content(f, content(f));
}

// ---- field structure and matrices ----------------------------------------

const RingElement *Ring::getGenerator() const
{
  ERROR("not implemented for this ring");
  return nullptr;
}

long Ring::discreteLog(const ring_elem &) const
{
  throw exc::engine_error("cannot compute discrete logarithm in this ring");
}

// Free modules of every ring; a Schreyer free module starts empty.  Sums are
// collected by adding one element at a time (polynomial rings collect in a
// geobucket).
FreeModule *Ring::make_FreeModule() const { return new FreeModule(this, 0, false); }

FreeModule *Ring::make_Schreyer_FreeModule() const { return new FreeModule(this, 0, true); }

FreeModule *Ring::make_FreeModule(int n) const { return new FreeModule(this, n < 0 ? 0 : n, false); }

SumCollector *Ring::make_SumCollector() const { return make_sum_collector_for(this); }

// ---- conversions -----------------------------------------------------------

std::pair<bool, long> Ring::coerceToLongInteger(ring_elem) const
{
  return std::pair<bool, long>(false, 0);
}

bool Ring::from_BigReal(mpfr_srcptr, ring_elem &) const { return false; }
bool Ring::from_Interval(mpfi_srcptr, ring_elem &) const { return false; }
bool Ring::from_BigComplex(gmp_CC, ring_elem &) const { return false; }
bool Ring::from_ComplexInterval(gmp_CCi, ring_elem &) const { return false; }
bool Ring::from_double(double, ring_elem &) const { return false; }
bool Ring::from_complex_double(double, double, ring_elem &) const { return false; }

ring_elem Ring::var(int) const { return from_long(0); }

// In a field every nonzero element is associate to 1.
ring_elem Ring::preferred_associate(ring_elem f) const
{
  if (is_zero(f)) return from_long(1);
  return invert(f);
}

void Ring::lower_associate_divisor(ring_elem &f, ring_elem g) const
{
  if (is_zero(f)) f = g;
}

// ---- arithmetic --------------------------------------------------------------

ring_elem Ring::power(const ring_elem f, int n) const
{
  ring_elem base;
  unsigned long e;
  if (n < 0)
    {
      base = invert(f);
      e = static_cast<unsigned long>(-static_cast<long>(n));
    }
  else
    {
      base = f;
      e = static_cast<unsigned long>(n);
    }
  ring_elem result = from_long(1);
  while (e != 0)
    {
      if (e & 1) result = mult(result, base);
      e >>= 1;
      if (e != 0) base = mult(base, base);
    }
  return result;
}

ring_elem Ring::power(const ring_elem f, mpz_srcptr n) const
{
  if (!mpz_fits_sint_p(n)) throw exc::engine_error("exponent too large");
  return power(f, static_cast<int>(mpz_get_si(n)));
}

// Division with remainder in a field: the quotient is exact.
ring_elem Ring::remainder(const ring_elem f, const ring_elem g) const
{
  if (is_zero(g)) return copy(f);
  return from_long(0);
}

ring_elem Ring::quotient(const ring_elem f, const ring_elem g) const
{
  if (is_zero(g)) return from_long(0);
  return divide(f, g);
}

ring_elem Ring::remainderAndQuotient(const ring_elem f, const ring_elem g,
                                     ring_elem &quot) const
{
  if (is_zero(g))
    {
      quot = from_long(0);
      return copy(f);
    }
  quot = divide(f, g);
  return from_long(0);
}

ring_elem Ring::random() const
{
  ERROR("random scalar elements for this ring are not implemented");
  return from_long(0);
}

// ---- polynomial structure: a ring without variables ---------------------------

int Ring::index_of_var(const ring_elem) const { return -1; }

Xq_arrayint Ring::support(const ring_elem) const { return Xq_makearrayint(0); }

void Ring::monomial_divisor(const ring_elem, int *) const {}

ring_elem Ring::diff(ring_elem a, ring_elem b, int) const { return mult(a, b); }

bool Ring::in_subring(int, const ring_elem) const { return true; }

void Ring::degree_of_var(int, const ring_elem, int &lo, int &hi) const
{
  lo = 0;
  hi = 0;
}

ring_elem Ring::divide_by_var(int, int, const ring_elem a) const { return a; }

ring_elem Ring::divide_by_expvector(const int *, const ring_elem a) const { return a; }

ring_elem Ring::homogenize(const ring_elem f, int, int deg, const std::vector<int> &) const
{
  if (deg != 0) ERROR("homogenize: no homogenization exists");
  return f;
}

ring_elem Ring::homogenize(const ring_elem f, int, const std::vector<int> &) const
{
  return f;
}

bool Ring::is_homogeneous(const ring_elem) const { return true; }

// Scalars have degree zero; d is left as the degree monoid's one, which the
// caller set up (all zeros), when there is no degree monoid.
bool Ring::multi_degree(const ring_elem, int *) const { return true; }

void Ring::degree_weights(const ring_elem, const std::vector<int> &, int &lo, int &hi) const
{
  lo = 0;
  hi = 0;
}

// ---- last group ----------------------------------------------------------------

unsigned long Ring::get_precision() const { return 0; }

ring_elem Ring::zeroize_tiny(mpfr_srcptr, const ring_elem f) const { return f; }

void Ring::increase_maxnorm(mpfr_ptr, const ring_elem) const {}

vec Ring::vec_lead_term(int, const FreeModule *, vec v) const
{
  if (v == nullptr) return nullptr;
  vec t = static_cast<vec>(getmem(sizeof(vecterm)));
  t->next = nullptr;
  t->comp = v->comp;
  t->coeff = copy(v->coeff);
  return t;
}

// Content in a field: an element is its own content.
void Ring::lower_content(ring_elem &c, ring_elem g) const
{
  if (is_zero(c)) c = g;
}

ring_elem Ring::content(ring_elem f) const { return f; }

ring_elem Ring::content(ring_elem f, ring_elem g) const
{
  ring_elem c = f;
  lower_content(c, g);
  return c;
}

ring_elem Ring::divide_by_given_content(ring_elem f, ring_elem c) const
{
  if (is_zero(c)) return f;
  return divide(f, c);
}
