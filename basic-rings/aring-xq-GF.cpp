/*
 * Walks the powers of a given element g of ZZ/p[a]/(f) once, in the table constructor, and
 * afterwards computes with exponents alone. The coefficient helpers turn a polynomial into digits
 * below p, which the constructor packs into an index so that adding 1 becomes a lookup. Elements
 * enter the field through their coefficients and leave it by raising g to the code. The ring class
 * only reads the tables, while eval bypasses them and works in the target ring.
 */
#include "basic-rings/aring-xq-GF.hpp"

#include <ostream>
#include <string>

#include "interface/xq-mem.hpp"
#include "interrupted.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/services/random.hpp"
#include "platform/text/buffer.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/qring.hpp"

namespace Xq {

// ---- coefficient vectors of ZZ/p[a]/(f) ---------------------------------------------

namespace {

[[noreturn]] void bad_defining_ring()
{
  throw exc::engine_error("expected poly ring of the form ZZ/p[x]/(f)");
}

}  // namespace

std::vector<long> element_coefficients(const PolynomialRing *S, ring_elem f)
{
  if (S == nullptr || S->n_vars() != 1) bad_defining_ring();
  const Ring *K = S->getCoefficients();
  const Monoid *M = S->getMonoid();
  const long p = S->characteristic();
  std::vector<long> c;
  int exp[2] = {0, 0};
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      M->to_expvector(t->monom, exp);
      if (exp[0] < 0) bad_defining_ring();
      std::pair<bool, long> v = K->coerceToLongInteger(t->coeff);
      if (!v.first) bad_defining_ring();
      // The remainder keeps the sign of the dividend, so a negative one is moved up: with p = 5,
      // -7 gives -2 and then 3.
      long r = v.second % p;
      if (r < 0) r += p;
      size_t e = static_cast<size_t>(exp[0]);
      if (c.size() <= e) c.resize(e + 1, 0);
      c[e] = r;
    }
  while (!c.empty() && c.back() == 0) c.pop_back();
  // With zero entries gone from the top, size() - 1 is the degree; the table constructor takes the
  // dimension from it.
  return c;
}

std::vector<long> defining_coefficients(const PolynomialRing *S)
{
  if (S == nullptr) bad_defining_ring();
  const QRingInfo *Q = S->get_quotient_info();
  if (Q == nullptr || Q->n_quotients() < 1) bad_defining_ring();
  return element_coefficients(S, ring_elem(const_cast<Nterm *>(Q->quotient_element(0))));
}

ring_elem evaluate_coefficients(const Ring *T, const std::vector<long> &c, ring_elem x)
{
  ring_elem result = T->from_long(0);
  for (size_t i = c.size(); i-- > 0;)
    {
      // Leading zeros cost no multiplication. For c = {2, 0, 1} the result runs 1, then x, then
      // x*x + 2.
      if (!T->is_zero(result)) result = T->mult(x, result);
      if (c[i] != 0) result = T->add(result, T->from_long(c[i]));
    }
  return result;
}

// ---- the tables ------------------------------------------------------------------------

namespace {

// Fields above this order would need tables too large to be useful.
constexpr long max_table_order = 1L << 24;

[[noreturn]] void not_primitive()
{
  throw exc::engine_error("GF: the given element is not primitive in ZZ/p[a]/(f)");
}

void check_interrupt(long i)
{
  if (((i - 1) & 4095) == 0 && system_interrupted())
    throw exc::engine_error("GF: interrupted while building the tables");
}

}  // namespace

GaloisFieldTable::GaloisFieldTable(const PolynomialRing *S, const ring_elem g)
    : mCharac(0),
      mDimension(0),
      mOrder(0),
      mOne(0),
      mMinusOne(0),
      mOrderMinusOne(0),
      mOneTable(nullptr),
      mFromIntTable(nullptr),
      mOriginalRing(S),
      mPrimitiveElementRE(nullptr),
      mPrimitiveElement(g),
      mGeneratorExponent(-1)
{
  std::vector<long> f = defining_coefficients(S);
  const long p = S->characteristic();
  if (p < 2 || f.size() < 2) bad_defining_ring();
  const int n = static_cast<int>(f.size()) - 1;
  long Q = 1;
  for (int i = 0; i < n; i++)
    {
      // The bound is tested after each factor, so Q is at most 2^24 before the next multiplication
      // and the order fits an int.
      Q *= p;
      if (Q > max_table_order)
        throw exc::engine_error("GF: the field is too large for Zech logarithm tables");
    }
  mCharac = static_cast<int>(p);
  mDimension = n;
  mOrder = static_cast<int>(Q);
  mOne = mOrder - 1;
  mOrderMinusOne = mOrder - 1;
  // In odd characteristic -1 is the square root of 1 other than 1, hence half the full exponent:
  // for Q = 9, one is 8 and -1 is 4. In characteristic 2 it is 1 itself.
  mMinusOne = (p == 2) ? mOrder - 1 : (mOrder - 1) / 2;
  mPrimitiveElement = S->copy(g);
  mPrimitiveElementRE = RingElement::make_raw(S, mPrimitiveElement);

  // An element of S as the number whose base-p digits are its coefficients.
  auto index_of = [&](ring_elem x) -> long {
    std::vector<long> c = element_coefficients(S, x);
    if (static_cast<int>(c.size()) > n) bad_defining_ring();
    long idx = 0;
    for (size_t i = c.size(); i-- > 0;) idx = idx * p + c[i];
    return idx;
  };

  // Powers g^1 .. g^(Q-1): every nonzero element exactly once, the last 1.
  std::vector<int> code_of_index(static_cast<size_t>(Q), -1);
  std::vector<long> index_of_code(static_cast<size_t>(Q), 0);
  // Zero takes index 0 and code 0 in advance; -1 marks an index not reached yet.
  code_of_index[0] = 0;
  const ring_elem one = S->from_long(1);
  const ring_elem v = S->var(0);
  ring_elem x = mPrimitiveElement;
  for (long e = 1; e <= Q - 1; e++)
    {
      check_interrupt(e);
      if (S->is_zero(x)) not_primitive();
      long idx = index_of(x);
      if (code_of_index[static_cast<size_t>(idx)] != -1) not_primitive();
      if (e < Q - 1 && S->is_equal(x, one)) not_primitive();
      code_of_index[static_cast<size_t>(idx)] = static_cast<int>(e);
      index_of_code[static_cast<size_t>(e)] = idx;
      if (mGeneratorExponent < 0 && S->is_equal(x, v)) mGeneratorExponent = static_cast<int>(e);
      // The last product is left out so that x still holds g^(Q-1) for the test after the loop.
      // Once that is 1, the Q-1 distinct powers are all invertible, so S is a field without f
      // having been tested for irreducibility.
      if (e < Q - 1) x = S->mult(x, mPrimitiveElement);
    }
  if (!S->is_equal(x, one)) not_primitive();

  // One-table: the code of g^e + 1; adding 1 changes the constant digit.
  mOneTable = newarray_atomic<int>(static_cast<size_t>(Q));
  mOneTable[0] = mOne;
  for (long e = 1; e <= Q - 1; e++)
    {
      check_interrupt(e);
      long idx = index_of_code[static_cast<size_t>(e)];
      long c0 = idx % p;
      // Only the lowest digit moves and nothing carries: for p = 3, index 5 (a + 2) goes to 3 (a).
      long idx1 = idx - c0 + (c0 + 1) % p;
      int code = code_of_index[static_cast<size_t>(idx1)];
      if (code < 0) throw exc::engine_error("GF: element missing from the Zech table");
      // The entry at the code of -1 is 0, as -1 + 1 vanishes. The add method tests for that
      // distance beforehand, because m + 0 would read as the nonzero g^m.
      mOneTable[e] = code;
    }

  mFromIntTable = newarray_atomic<int>(static_cast<size_t>(p));
  mFromIntTable[0] = 0;
  mFromIntTable[1] = mOne;
  // An integer is its predecessor plus one, looked up in the one-table, which must therefore be
  // filled first. For Q = 9 the entries are 0, 8, 4.
  for (long k = 1; k + 1 < p; k++) mFromIntTable[k + 1] = mOneTable[mFromIntTable[k]];
}

void GaloisFieldTable::display(std::ostream &o) const
{
  o << "GF(" << mCharac << "^" << mDimension << ")" << std::endl;
  o << " order = " << mOrder << std::endl;
  o << " 1     = " << mOne << std::endl;
  o << " -1    = " << mMinusOne << std::endl;
  o << " fromZZ: " << std::endl << "    ";
  for (int i = 0; i < mCharac; i++) o << mFromIntTable[i] << " ";
  o << std::endl << " oneTable: " << std::endl << "    ";
  for (int i = 0; i < mOrder; i++) o << mOneTable[i] << " ";
  o << std::endl;
}

// ---- the ring ---------------------------------------------------------------------------

ARingGFXq::ARingGFXq(const PolynomialRing *S, const ring_elem g)
    : mGF(S, g), mPrimitiveCoefficients(element_coefficients(S, g))
{
}

void ARingGFXq::text_out(buffer &o) const
{
  o << "GF(" << mGF.characteristic() << "^" << mGF.dimension() << ",Xq)";
}

// Fails, leaving r as it was, when p divides the denominator: 1/10 has no image for p = 5.
bool ARingGFXq::set_from_mpq(ElementType &r, mpq_srcptr q) const
{
  ElementType b, a;
  set_from_mpz(b, mpq_denref(q));
  if (b == 0) return false;
  set_from_mpz(a, mpq_numref(q));
  if (a == 0)
    {
      r = 0;
      return true;
    }
  int c = a - b;
  // Exponents subtract; equal codes give 0, which must become Q-1 because 0 is the code of zero.
  // For Q = 9, 2 - 5 = -3 becomes 5.
  r = (c <= 0) ? c + mGF.orderMinusOne() : c;
  return true;
}

void ARingGFXq::power(ElementType &r, const ElementType &a, int n) const
{
  if (a == 0)
    {
      if (n < 0) throw exc::division_by_zero_error();
      r = (n == 0) ? mGF.one() : 0;
      return;
    }
  long q1 = mGF.orderMinusOne();
  // The remainder can be negative and is then moved up by q1. For Q = 9, a = 3 and n = -2 it is
  // -6, giving the code 2.
  long c = (static_cast<long>(n) * static_cast<long>(a)) % q1;
  r = static_cast<int>(c > 0 ? c : c + q1);
}

void ARingGFXq::power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const
{
  if (a == 0)
    {
      int s = mpz_sgn(n);
      if (s < 0) throw exc::division_by_zero_error();
      r = (s == 0) ? mGF.one() : 0;
      return;
    }
  unsigned long q1 = static_cast<unsigned long>(mGF.orderMinusOne());
  // The floored remainder lies in 0..q1-1 for negative n too. With q1 = 8, a = 3 and n = -1, m is
  // 7 and 21 % 8 gives the code 5.
  unsigned long m = mpz_fdiv_ui(n, q1);
  unsigned long c = (static_cast<unsigned long>(a) * m) % q1;
  r = (c == 0) ? static_cast<int>(q1) : static_cast<int>(c);
}

void ARingGFXq::random(ElementType &r) const { r = rawRandomInt(mGF.order()); }

void ARingGFXq::fromSmallIntegerCoefficients(ElementType &r, const std::vector<long> &c) const
{
  const long p = mGF.characteristic();
  const long q1 = mGF.orderMinusOne();
  const long gexp = mGF.generatorExponent();
  ElementType result = 0;
  for (size_t i = 0; i < c.size(); i++)
    {
      if (c[i] == 0) continue;
      long m = c[i] % p;
      if (m < 0) m += p;
      int b = mGF.fromZZTable()[m];
      if (b == 0) continue;
      int term;
      if (i == 0)
        term = b;
      else
        {
          if (gexp < 0) continue;  // a is zero in S
          long e = (static_cast<long>(i) * gexp) % q1;
          // Exponent 0 means a^i is 1, whose code is q1: with gexp = 5 and q1 = 8, i = 3 gives 7
          // and i = 8 gives 8.
          if (e <= 0) e += q1;
          mult(term, b, static_cast<int>(e));
        }
      add(result, result, term);
    }
  r = result;
}

bool ARingGFXq::promote(const Ring *S, const ring_elem f, ElementType &r) const
{
  if (S != mGF.ring()) return false;
  fromSmallIntegerCoefficients(r, element_coefficients(mGF.ring(), f));
  return true;
}

void ARingGFXq::lift_to_original_ring(ring_elem &r, const ElementType &a) const
{
  const PolynomialRing *S = mGF.ring();
  if (a == 0)
    r = S->from_long(0);
  else if (a == mGF.one())
    r = S->from_long(1);
  else
    r = S->power(mGF.primitiveElement(), a);
}

bool ARingGFXq::lift(const Ring *S, const ElementType &a, ring_elem &r) const
{
  if (S != mGF.ring()) return false;
  lift_to_original_ring(r, a);
  return true;
}

void ARingGFXq::eval(const RingMap *map, const ElementType &a, int first_var,
                     ring_elem &result) const
{
  const Ring *T = map->get_ring();
  // Zero is no power of g, and using its code as an exponent below would give one.
  if (a == 0)
    {
      result = T->from_long(0);
      return;
    }
  ring_elem g = evaluate_coefficients(T, mPrimitiveCoefficients, map->elem(first_var));
  result = T->power(g, a);
}

void ARingGFXq::elem_text_out(buffer &o, const ElementType &a, bool print_one, bool print_plus,
                              bool print_parens) const
{
  if (a == 0)
    {
      o << "0";
      return;
    }
  ring_elem h;
  lift_to_original_ring(h, a);
  mGF.ring()->elem_text_out(o, h, print_one, print_plus, print_parens);
  mGF.ring()->remove(h);
}

}  // namespace Xq
