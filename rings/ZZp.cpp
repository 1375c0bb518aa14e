/*
 * Multiplies, divides and takes powers in ZZ/p by adding, subtracting and scaling exponents modulo
 * p - 1, and adds by going through two tables to residues and back. Set-up finds a generator and
 * fills both tables, which must happen before integers are converted or sums formed. Zero is not a
 * power of the generator, so the arithmetic tests for its code before using a code as an exponent.
 * Conversions back to integers give the symmetric residue.
 */
#include "rings/ZZp.hpp"

#include <new>

#include "basic-rings/aring-ZZp.hpp"
#include "coeffrings.hpp"
#include "exceptions.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/services/random.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

int Z_mod::findPrimitiveRoot(int p)
{
  if (p < 3) return 1;
  for (int i = 2;; i++)
    {
      long a = i;
      int j = 1;
      // j counts the power held in a, so the walk ends at the order of i. For p = 7, i = 2 reaches
      // 1 at j = 3 and is passed over; i = 3 reaches it at j = 6 and is returned.
      while (a != 1 && j < p)
        {
          a = (a * i) % p;
          j++;
        }
      if (j >= p - 1 || i + 1 == p) return i;
    }
}

Z_mod *Z_mod::create(int p)
{
  if (p < 2 || p > 32749)
    {
      ERROR("ZZ/p: expected a prime number p in range 2 <= p <= 32749");
      return nullptr;
    }
  Z_mod *R = new Z_mod;
  R->initialize_Z_mod(p);
  return R;
}

void Z_mod::initialize_Z_mod(int p)
{
  initialize_ring(p);
  P = p;
  declare_field();

  _MINUS1 = (p == 2) ? 0 : (p - 1) / 2;
  _prim_root = findPrimitiveRoot(p);

  _exp_table = static_cast<int *>(getmem_atomic_clear(static_cast<size_t>(p) * sizeof(int)));
  _log_table = static_cast<int *>(getmem_atomic_clear(static_cast<size_t>(p) * sizeof(int)));
  // e runs through the powers of the generator. For p = 7 and generator 3 the residues for codes 0
  // to 5 are 1, 3, 2, 6, 4, 5.
  long e = 1;
  for (int i = 0; i < p - 1; i++)
    {
      _log_table[e] = i;
      _exp_table[i] = static_cast<int>(e);
      e = (e * _prim_root) % p;
    }
  // Code p - 1 is left over by the loop and goes to zero. With both table entries set, a sum that
  // comes to residue 0 needs no test of its own.
  _ZERO = p - 1;
  _exp_table[p - 1] = 0;
  _log_table[0] = p - 1;
  P1 = p - 1;

  // from_long reads _log_table, so these constants can only be made once the tables are full.
  zeroV = from_long(0);
  oneV = from_long(1);
  minus_oneV = from_long(-1);

  void *c = getmem(sizeof(CoefficientRingZZp));
  coeffR = new (c) CoefficientRingZZp(p, _log_table, _exp_table);
}

const Xq::ARingZZp *Z_mod::get_ARing() const
{
  std::call_once(aring_once_, [this] { aringZZp = new Xq::ARingZZp(static_cast<size_t>(P)); });
  return aringZZp;
}

Z_mod::~Z_mod()
{
  delete aringZZp;
  aringZZp = nullptr;
}

ring_elem Z_mod::internal_negate(ring_elem a) const
{
  int c = code(a);
  if (c == _ZERO) return a;
  // Multiplying by -1 adds its exponent. For p = 7, code 5 becomes 5 + 3 - 6 = 2, which takes
  // residue 5 to residue 2.
  c += _MINUS1;
  if (c >= P1) c -= P1;
  return word(c);
}

ring_elem Z_mod::internal_add(ring_elem a, ring_elem b) const
{
  int ca = code(a), cb = code(b);
  if (ca == _ZERO) return b;
  if (cb == _ZERO) return a;
  // Both residues are below P, so one subtraction reduces the sum. For p = 7, codes 1 and 4 give 3
  // + 4 = 7, then 0, whose code is 6.
  int s = _exp_table[ca] + _exp_table[cb];
  if (s >= P) s -= P;
  return word(_log_table[s]);
}

ring_elem Z_mod::internal_subtract(ring_elem a, ring_elem b) const
{
  int ca = code(a), cb = code(b);
  if (cb == _ZERO) return a;
  if (ca == _ZERO) return internal_negate(b);
  int s = _exp_table[ca] - _exp_table[cb];
  if (s < 0) s += P;
  return word(_log_table[s]);
}

long Z_mod::discreteLog(const ring_elem &a) const
{
  int c = code(a);
  if (c == _ZERO) return -1;
  return c;
}

void Z_mod::text_out(buffer &o) const { o << "ZZ/" << P; }

unsigned int Z_mod::computeHashValue(const ring_elem a) const
{
  return static_cast<unsigned int>(code(a));
}

std::pair<bool, long> Z_mod::coerceToLongInteger(ring_elem a) const
{
  return std::pair<bool, long>(true, to_int(a));
}

ring_elem Z_mod::from_long(long n) const
{
  // The remainder takes the sign of n, so -1 for p = 7 gives -1 and must be raised to 6 before it
  // can index the table.
  long r = n % P;
  if (r < 0) r += P;
  return word(_log_table[r]);
}

ring_elem Z_mod::from_int(mpz_srcptr n) const
{
  return word(_log_table[RingZZ::mod_ui(n, static_cast<unsigned long>(P))]);
}

bool Z_mod::from_rational(mpq_srcptr q, ring_elem &result) const
{
  ring_elem num = from_int(mpq_numref(q));
  ring_elem den = from_int(mpq_denref(q));
  // A denominator divisible by P has no inverse here; result is then left untouched.
  if (is_zero(den)) return false;
  result = divide(num, den);
  return true;
}

bool Z_mod::promote(const Ring *S, const ring_elem f, ring_elem &result) const
{
  if (S == nullptr || S->cast_to_RingZZ() == nullptr) return false;
  result = from_int(RingZZ::get_mpz(f));
  return true;
}

bool Z_mod::lift(const Ring *S, const ring_elem f, ring_elem &result) const
{
  if (S == nullptr || S->cast_to_RingZZ() == nullptr) return false;
  result = S->from_long(to_int(f));
  return true;
}

bool Z_mod::is_unit(const ring_elem f) const { return code(f) != _ZERO; }
bool Z_mod::is_zero(const ring_elem f) const { return code(f) == _ZERO; }
bool Z_mod::is_equal(const ring_elem f, const ring_elem g) const { return code(f) == code(g); }

// The order is that of the codes, not the residues: for p = 7, residue 3 (code 1) comes before
// residue 2 (code 2), and zero comes last.
int Z_mod::compare_elems(const ring_elem f, const ring_elem g) const
{
  int a = code(f), b = code(g);
  return a < b ? -1 : (a > b ? 1 : 0);
}

ring_elem Z_mod::negate(const ring_elem f) const { return internal_negate(f); }
ring_elem Z_mod::add(const ring_elem f, const ring_elem g) const { return internal_add(f, g); }
ring_elem Z_mod::subtract(const ring_elem f, const ring_elem g) const
{
  return internal_subtract(f, g);
}

ring_elem Z_mod::mult(const ring_elem f, const ring_elem g) const
{
  int a = code(f), b = code(g);
  if (a == _ZERO || b == _ZERO) return word(_ZERO);
  int c = a + b;
  if (c >= P1) c -= P1;
  return word(c);
}

ring_elem Z_mod::power(const ring_elem f, int n) const
{
  int a = code(f);
  if (a == _ZERO)
    {
      if (n < 0) throw exc::division_by_zero_error();
      return word(n == 0 ? 0 : _ZERO);
    }
  // Exponents count modulo p - 1, and a negative n leaves a remainder to be raised. For p = 7,
  // code 1 to the power -1 gives -1, then 5, and 3 * 5 is 1 modulo 7.
  long c = (static_cast<long>(a) * n) % P1;
  if (c < 0) c += P1;
  return word(static_cast<int>(c));
}

ring_elem Z_mod::power(const ring_elem f, mpz_srcptr n) const
{
  int a = code(f);
  if (a == _ZERO)
    {
      int s = mpz_sgn(n);
      if (s < 0) throw exc::division_by_zero_error();
      return word(s == 0 ? 0 : _ZERO);
    }
  long m = static_cast<long>(RingZZ::mod_ui(n, static_cast<unsigned long>(P1)));
  long c = (static_cast<long>(a) * m) % P1;
  if (c < 0) c += P1;
  return word(static_cast<int>(c));
}

ring_elem Z_mod::invert(const ring_elem f) const
{
  int a = code(f);
  if (a == _ZERO) throw exc::division_by_zero_error();
  // One is its own inverse and needs this case: P1 - 0 would be the code of zero.
  if (a == 0) return f;
  return word(P1 - a);
}

ring_elem Z_mod::divide(const ring_elem f, const ring_elem g) const
{
  int a = code(f), b = code(g);
  if (b == _ZERO) throw exc::division_by_zero_error();
  if (a == _ZERO) return f;
  int c = a - b;
  if (c < 0) c += P1;
  return word(c);
}

// a x + b y = 0 with x = 1.  The divisor is tested before any output is
// written, so a zero b leaves x and y as they were.
void Z_mod::syzygy(const ring_elem a, const ring_elem b, ring_elem &x, ring_elem &y) const
{
  if (code(b) == _ZERO) throw exc::division_by_zero_error();
  ring_elem yy = is_zero(a) ? word(_ZERO) : negate(divide(a, b));
  x = word(_log_table[1 % P]);
  y = yy;
}

// The random number serves directly as a code, not as a residue.
ring_elem Z_mod::random() const { return word(rawRandomInt(P)); }

void Z_mod::elem_text_out(buffer &o, const ring_elem f, bool p_one, bool p_plus, bool) const
{
  int v = to_int(f);
  if (v < 0)
    {
      o << '-';
      v = -v;
    }
  else if (p_plus)
    o << '+';
  if (v != 1 || p_one) o << v;
}

ring_elem Z_mod::eval(const RingMap *map, const ring_elem f, int) const
{
  return map->get_ring()->from_long(to_int(f));
}
