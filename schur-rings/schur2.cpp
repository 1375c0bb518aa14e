/*
 * Arithmetic on linear combinations of Schur functions, each term a coefficient and a partition.
 * Elements keep their terms in decreasing partition order without zero coefficients, and addition,
 * equality and hashing rest on that form. A product of two partitions becomes one skew shape; SM
 * places the boxes of that shape one at a time into a growing result shape, and each finished
 * placement adds a term with coefficient 1 to an accumulator of size-graded buckets. The placement
 * works in members of the ring (box, shape, placed, skew, accum), so one skew_schur call must
 * finish before another starts on the same ring.
 */
#include "schur-rings/schur2.hpp"

#include <gmp.h>

#include <cstdio>

#include "engine.hpp"
#include "exceptions.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

namespace {
// Part r (from 1) of a partition record; 0 beyond its length.
inline int part(const int *p, int r) { return r < p[0] ? p[r] : 0; }
// The first entry of a record counts itself: (3,1) is stored as [3, 3, 1], which gives 2 parts
// here.
inline int n_parts_of(const int *p) { return p[0] - 1; }
int size_of(const int *p)
{
  int s = 0;
  for (int r = 1; r < p[0]; r++) s += p[r];
  return s;
}
// The record with no parts, which is the monomial of the constants.
const int kEmptyPartition[1] = {1};
const int kInitialCapacity = 100;
}  // namespace

// ---- tableaux ---------------------------------------------------------------------

void tableau2::initialize(int, int)
{
  // Boxes are numbered from 1, so the arrays get one entry more than the capacity and entry 0
  // stays unused.
  capacity = kInitialCapacity;
  nboxes = 0;
  inner = nullptr;
  outer = nullptr;
  row_of.assign(kInitialCapacity + 1, 0);
  col_of.assign(kInitialCapacity + 1, 0);
}

// Makes room for n boxes and discards the old entries. Sizes up to the initial capacity return at
// once, as initialize already gave that much. skew_schur calls this before fill, so no box
// positions are lost.
void tableau2::resize(int n)
{
  if (n <= kInitialCapacity) return;
  row_of.assign(static_cast<size_t>(n) + 1, 0);
  col_of.assign(static_cast<size_t>(n) + 1, 0);
  capacity = n;
  nboxes = n;
}

// Numbers the boxes of outer/inner row by row from the top, each row from right to left. For outer
// (3,1) and inner (1), box 1 is (1,3), box 2 is (1,2) and box 3 is (2,1). SMbounds computes box
// numbers from this order, so the two must change together. The pointers are kept, not copied, and
// both records must live until the placement is over.
void tableau2::fill(const int *inner0, const int *outer0)
{
  inner = inner0;
  outer = outer0;
  int k = 0;
  for (int r = 1; r < outer[0]; r++)
    for (int c = outer[r]; c > part(inner, r); c--)
      {
        k++;
        row_of[k] = r;
        col_of[k] = c;
      }
  nboxes = k;
}

// Linear search for the number of the box at row x, column y; 0 means there is none, since
// numbering starts at 1.
int tableau2::elem(int x, int y) const
{
  for (int k = 1; k <= nboxes; k++)
    if (row_of[k] == x && col_of[k] == y) return k;
  fprintf(stderr, "tableau2: location (%d,%d) out of range\n", x, y);
  return 0;
}

void tableau2::display() const
{
  if (outer == nullptr) return;
  for (int r = 1; r < outer[0]; r++)
    {
      for (int c = 1; c <= part(inner, r); c++) printf("--  ");
      for (int c = part(inner, r) + 1; c <= outer[r]; c++) printf("%2d  ", elem(r, c));
      printf("\n");
    }
}

// ---- construction --------------------------------------------------------------------

SchurRing2::SchurRing2(const Ring *coeffs, int n)
    : coefficients(coeffs),
      nparts(n),
      maxrows(0),
      box(0),
      nboxes(0),
      accum_top(-1)
{
  for (int i = 0; i < 15; i++) accum[i] = nullptr;
}

SchurRing2::~SchurRing2() {}

// The ring is set up after its constructor has run; a null coefficient ring is reported and gives
// null.
SchurRing2 *SchurRing2::create(const Ring *coeffs, int n)
{
  if (coeffs == nullptr)
    {
      ERROR("Schur ring: expected a coefficient ring");
      return nullptr;
    }
  SchurRing2 *R = new SchurRing2(coeffs, n);
  R->initialize_SchurRing2();
  return R;
}

// A negative number of parts means no bound, which is why the bound is tested with nparts >= 0
// throughout.
SchurRing2 *SchurRing2::createInfinite(const Ring *coeffs) { return create(coeffs, -1); }

bool SchurRing2::initialize_SchurRing2()
{
  initialize_ring(coefficients->characteristic(), nullptr, nullptr);
  zeroV = from_long(0);
  oneV = from_long(1);
  minus_oneV = from_long(-1);
  SMinitialize(nparts, 0);
  return true;
}

// Prepares the working storage for n rows. An unbounded ring has n = -1 and gets just the length
// entry of shape; skew_schur sizes shape anew for its own number of rows in any case.
void SchurRing2::SMinitialize(int n, int)
{
  maxrows = n;
  placed.initialize(n, 0);
  skew.initialize(n, 0);
  box = 0;
  shape.assign(static_cast<size_t>(n < 0 ? 0 : n) + 1, 0);
  for (int i = 0; i < 15; i++) accum[i] = nullptr;
  accum_top = -1;
}

void SchurRing2::text_out(buffer &o) const
{
  o << "SchurRing2(";
  if (nparts >= 0)
    {
      o << nparts;
      o << ",";
    }
  coefficients->text_out(o);
  o << ")";
}

// Mixes coefficients and then the raw partition records in stored order. Equal elements agree in
// that order, so they hash alike provided equal coefficients do.
unsigned int SchurRing2::computeHashValue(const ring_elem f) const
{
  const schur_poly *a = P(f);
  uint64_t s = 95864398;
  for (ring_elem c : a->coeffs)
    {
      uint64_t h = static_cast<uint32_t>(coefficients->computeHashValue(c));
      s ^= h + 0x9e3779b9 + (s << 6) + (s >> 2);
    }
  for (int v : a->monoms)
    {
      uint64_t h = static_cast<uint64_t>(static_cast<int64_t>(v));
      s ^= h + 0x9e3779b9 + (s << 6) + (s >> 2);
    }
  return static_cast<unsigned int>(s & 0xffffffffu);
}

// ---- elements --------------------------------------------------------------------------

ring_elem SchurRing2::from_coeff(ring_elem c) const
{
  // A zero coefficient gives the element without terms, which keeps size() == 0 a valid test for
  // zero.
  schur_poly *f = new schur_poly;
  if (!coefficients->is_zero(c)) f->appendTerm(c, kEmptyPartition);
  return E(f);
}

ring_elem SchurRing2::from_long(long n) const { return from_coeff(coefficients->from_long(n)); }

ring_elem SchurRing2::from_int(mpz_srcptr n) const
{
  return from_coeff(coefficients->from_int(n));
}

bool SchurRing2::from_rational(mpq_srcptr q, ring_elem &result) const
{
  ring_elem c;
  bool ok = coefficients->from_rational(q, c);
  // On failure result is left untouched.
  if (ok) result = from_coeff(c);
  return ok;
}

// Builds the single term with coefficient 1. Trailing zeros are cut so that a partition has one
// record: (2,1,0) and (2,1) both become [3, 2, 1]. A null or all-zero array gives the empty
// partition, that is the constant 1. Order and signs are not checked here; is_valid_partition does
// that.
ring_elem SchurRing2::from_partition(Xq_arrayint_const part0) const
{
  int len = part0 == nullptr ? 0 : static_cast<int>(part0->len);
  while (len > 0 && part0->array[len - 1] == 0) len--;
  std::vector<int> rec(static_cast<size_t>(len) + 1);
  rec[0] = len + 1;
  for (int i = 0; i < len; i++) rec[static_cast<size_t>(i) + 1] = part0->array[i];
  schur_poly *f = new schur_poly;
  f->appendTerm(coefficients->from_long(1), rec.data());
  return E(f);
}

bool SchurRing2::is_valid_partition(Xq_arrayint_const part0, bool report) const
{
  // The length counted here includes trailing zeros, so (2,1,0) is refused when nparts is 2. A
  // null array counts as the empty partition.
  int len = part0 == nullptr ? 0 : static_cast<int>(part0->len);
  if (nparts >= 0 && len > nparts)
    {
      if (report) ERROR("expected a partition of size at most %d\n", nparts);
      return false;
    }
  for (int i = 1; i < len; i++)
    if (part0->array[i - 1] < part0->array[i])
      {
        if (report) ERROR("expected a non-increasing sequence of integers");
        return false;
      }
  // The entries are known to be non-increasing by now, so a negative one would show up at the end;
  // testing the last is enough.
  if (len > 0 && part0->array[len - 1] < 0)
    {
      if (report) ERROR("expected nonnegative integers only");
      return false;
    }
  return true;
}

// Zero has no terms and so is not a scalar by this test; callers such as lift handle it
// separately.
bool SchurRing2::is_scalar(const schur_poly *f) const
{
  return f->size() == 1 && is_empty_partition(f->monoms.data());
}

bool SchurRing2::get_scalar(const ring_elem f, ring_elem &c) const
{
  const schur_poly *a = P(f);
  if (!is_scalar(a)) return false;
  c = a->coeffs[0];
  return true;
}

bool SchurRing2::is_zero(const ring_elem f) const { return P(f)->size() == 0; }

bool SchurRing2::is_unit(const ring_elem f) const
{
  const schur_poly *a = P(f);
  return is_scalar(a) && coefficients->is_unit(a->coeffs[0]);
}

bool SchurRing2::is_equal(const ring_elem f, const ring_elem g) const
{
  const schur_poly *a = P(f);
  const schur_poly *b = P(g);
  if (a->size() != b->size()) return false;
  // Comparing the flat records is enough, because both sides hold their terms in the same order.
  if (a->monoms != b->monoms) return false;
  for (long i = 0; i < a->size(); i++)
    if (!coefficients->is_equal(a->coeffs[i], b->coeffs[i])) return false;
  return true;
}

// Lexicographic on the parts; if one partition is a beginning of the other, the shorter is
// smaller. So (2) < (2,1) < (3). add depends on this order for its merge.
int SchurRing2::compare_partitions(const int *a, const int *b)
{
  int la = a[0], lb = b[0];
  int l = la < lb ? la : lb;
  for (int i = 1; i < l; i++)
    {
      if (a[i] < b[i]) return -1;
      if (a[i] > b[i]) return 1;
    }
  if (la < lb) return -1;
  if (la > lb) return 1;
  return 0;
}

int SchurRing2::compare_elems(const ring_elem f, const ring_elem g) const
{
  const schur_poly *a = P(f);
  const schur_poly *b = P(g);
  schur_poly_iterator i(a), iend(a, true), j(b), jend(b, true);
  for (; i != iend && j != jend; ++i, ++j)
    {
      int c = compare_partitions(i.getMonomial(), j.getMonomial());
      if (c != 0) return c;
    }
  // All terms compared so far agree, so the element with terms left over is the larger.
  if (i != iend) return 1;
  if (j != jend) return -1;
  return 0;
}

ring_elem SchurRing2::copy(const ring_elem f) const
{
  const schur_poly *a = P(f);
  schur_poly *r = new schur_poly;
  r->coeffs = a->coeffs;
  r->monoms = a->monoms;
  return E(r);
}

void SchurRing2::remove(ring_elem &) const {}

ring_elem SchurRing2::negate(const ring_elem f) const
{
  const schur_poly *a = P(f);
  // The operand itself is returned, as in add; elements may therefore be shared and must not be
  // altered in place once handed out.
  if (a->size() == 0) return f;
  schur_poly *r = new schur_poly;
  r->monoms = a->monoms;
  r->coeffs.reserve(a->coeffs.size());
  for (ring_elem c : a->coeffs) r->coeffs.push_back(coefficients->negate(c));
  return E(r);
}

// Merges two term lists sorted from largest to smallest partition, taking the larger head each
// time, so the result is sorted too. If one operand is zero the other is returned itself, not a
// copy.
ring_elem SchurRing2::add(const ring_elem f, const ring_elem g) const
{
  const schur_poly *a = P(f);
  const schur_poly *b = P(g);
  if (a->size() == 0) return g;
  if (b->size() == 0) return f;
  schur_poly *r = new schur_poly;
  r->coeffs.reserve(a->coeffs.size() + b->coeffs.size());
  r->monoms.reserve(a->monoms.size() + b->monoms.size());
  schur_poly_iterator i(a), iend(a, true), j(b), jend(b, true);
  while (i != iend && j != jend)
    {
      int c = compare_partitions(i.getMonomial(), j.getMonomial());
      if (c > 0)
        {
          r->appendTerm(i.getCoefficient(), i.getMonomial());
          ++i;
        }
      else if (c < 0)
        {
          r->appendTerm(j.getCoefficient(), j.getMonomial());
          ++j;
        }
      else
        {
          ring_elem s = coefficients->add(i.getCoefficient(), j.getCoefficient());
          // Cancelled terms are dropped; a stored zero would break is_zero and is_equal.
          if (!coefficients->is_zero(s)) r->appendTerm(s, i.getMonomial());
          ++i;
          ++j;
        }
    }
  for (; i != iend; ++i) r->appendTerm(i.getCoefficient(), i.getMonomial());
  for (; j != jend; ++j) r->appendTerm(j.getCoefficient(), j.getMonomial());
  return E(r);
}

ring_elem SchurRing2::subtract(const ring_elem f, const ring_elem g) const
{
  return add(f, negate(g));
}

// Copies the partitions whole and does not test the products for zero, so c must not be zero; mult
// skips such coefficients before calling.
ring_elem SchurRing2::mult_by_coefficient(const ring_elem c, const ring_elem f) const
{
  const schur_poly *a = P(f);
  schur_poly *r = new schur_poly;
  r->monoms = a->monoms;
  r->coeffs.reserve(a->coeffs.size());
  for (ring_elem b : a->coeffs) r->coeffs.push_back(coefficients->mult(c, b));
  return E(r);
}

ring_elem SchurRing2::invert(const ring_elem) const { return from_long(0); }

ring_elem SchurRing2::divide(const ring_elem, const ring_elem) const { return from_long(0); }

void SchurRing2::syzygy(const ring_elem, const ring_elem, ring_elem &x, ring_elem &y) const
{
  x = from_long(0);
  y = from_long(0);
}

ring_elem SchurRing2::eval(const RingMap *map, const ring_elem, int) const
{
  return map->get_ring()->from_long(0);
}

// Drops the terms with more than nparts parts, whose Schur functions vanish in nparts variables.
// Removing terms leaves the others in order, so plain appending suffices.
ring_elem SchurRing2::truncate(const ring_elem f) const
{
  const schur_poly *a = P(f);
  if (a->size() == 0) return f;
  schur_poly *r = new schur_poly;
  for (schur_poly_iterator i(a), iend(a, true); i != iend; ++i)
    if (nparts < 0 || n_parts_of(i.getMonomial()) <= nparts)
      r->appendTerm(i.getCoefficient(), i.getMonomial());
  return E(r);
}

// ---- text ------------------------------------------------------------------------------

void SchurRing2::elem_text_out(buffer &o, const ring_elem f, bool, bool p_plus,
                               bool p_parens) const
{
  const schur_poly *a = P(f);
  bool parens = p_parens && a->size() > 1;
  if (parens)
    {
      if (p_plus) o << "+";
      o << "(";
      // The sign already stands before the parenthesis, so the first term inside must not print
      // another.
      p_plus = false;
    }
  for (schur_poly_iterator i(a), iend(a, true); i != iend; ++i)
    {
      const int *m = i.getMonomial();
      coefficients->elem_text_out(o, i.getCoefficient(), false, p_plus, !is_empty_partition(m));
      o << "{";
      for (int r = 1; r < m[0]; r++)
        {
          if (r > 1) o << ",";
          o << m[r];
        }
      o << "}";
      p_plus = true;
    }
  if (parens) o << ")";
}

// ---- promotion and lifting -----------------------------------------------------------------

bool SchurRing2::promote(const Ring *S, const ring_elem f, ring_elem &result) const
{
  if (S == globalZZ)
    {
      ring_elem c;
      if (!coefficients->promote(S, f, c)) return false;
      result = from_coeff(c);
      return true;
    }
  if (S == coefficients)
    {
      result = from_coeff(f);
      return true;
    }
  // f may be read as a Schur polynomial only once S is known to be a Schur ring.
  const SchurRing2 *S2 = S->cast_to_SchurRing2();
  if (S2 == nullptr) return false;
  if (S2->getCoefficientRing() == coefficients)
    {
      result = truncate(f);
      return true;
    }
  const schur_poly *a = P(f);
  schur_poly *r = new schur_poly;
  for (schur_poly_iterator i(a), iend(a, true); i != iend; ++i)
    {
      if (nparts >= 0 && n_parts_of(i.getMonomial()) > nparts) continue;
      ring_elem c;
      if (!coefficients->promote(S2->getCoefficientRing(), i.getCoefficient(), c))
        {
          result = from_long(0);
          return false;
        }
      // A nonzero coefficient can become zero on the way, as 3 does going from the integers to
      // characteristic 3; its term must go.
      if (!coefficients->is_zero(c)) r->appendTerm(c, i.getMonomial());
    }
  result = E(r);
  return true;
}

// Going to the coefficient ring or the integers succeeds just for zero and for constants. Going to
// another Schur ring works term by term, under the bound on parts of the target ring, not of this
// one.
bool SchurRing2::lift(const Ring *S, const ring_elem f, ring_elem &result) const
{
  if (S == coefficients || S == globalZZ)
    {
      const schur_poly *a = P(f);
      ring_elem c;
      if (a->size() == 0)
        c = coefficients->from_long(0);
      else if (is_scalar(a))
        c = a->coeffs[0];
      else
        return false;
      if (S == coefficients)
        {
          result = c;
          return true;
        }
      return coefficients->lift(S, c, result);
    }
  const SchurRing2 *S2 = S->cast_to_SchurRing2();
  if (S2 == nullptr) return false;
  if (S2->getCoefficientRing() == coefficients)
    {
      result = S2->truncate(f);
      return true;
    }
  const Ring *T = S2->getCoefficientRing();
  int bound = S2->n_parts();
  const schur_poly *a = P(f);
  schur_poly *r = new schur_poly;
  for (schur_poly_iterator i(a), iend(a, true); i != iend; ++i)
    {
      if (bound >= 0 && n_parts_of(i.getMonomial()) > bound) continue;
      ring_elem c;
      if (!coefficients->lift(T, i.getCoefficient(), c))
        {
          result = S2->from_long(0);
          return false;
        }
      if (!T->is_zero(c)) r->appendTerm(c, i.getMonomial());
    }
  result = E(r);
  return true;
}

// ---- list form and dimension ------------------------------------------------------------------

engine_RawArrayPairOrNull SchurRing2::list_form(const Ring *coeffs, const ring_elem f) const
{
  if (coeffs != coefficients)
    {
      ERROR("expected coefficient ring of Schur ring");
      return nullptr;
    }
  const schur_poly *a = P(f);
  int n = static_cast<int>(a->size());
  // Eight bytes for the length field with its padding, then one pointer per term; the same size
  // serves both arrays.
  size_t bytes = 8 + sizeof(void *) * static_cast<size_t>(n);
  engine_RawMonomialArray monoms = static_cast<engine_RawMonomialArray>(getmem(bytes));
  engine_RawRingElementArray cfs = static_cast<engine_RawRingElementArray>(getmem(bytes));
  monoms->len = n;
  cfs->len = n;
  int k = 0;
  std::vector<int> vp;
  for (schur_poly_iterator i(a), iend(a, true); i != iend; ++i, k++)
    {
      // Distinct parts, largest first, with their multiplicities.
      const int *m = i.getMonomial();
      vp.assign(1, 1);
      for (int r = 1; r < m[0];)
        {
          int v = m[r], e = 0;
          while (r < m[0] && m[r] == v)
            {
              e++;
              r++;
            }
          vp.push_back(v);
          vp.push_back(e);
        }
      // The first entry is the length of the whole record, itself included: {3,3,1} gives [5, 3,
      // 2, 1, 1], and the empty partition gives [1].
      vp[0] = static_cast<int>(vp.size());
      monoms->array[k] = EngineMonomial::make(vp.data());
      cfs->array[k] = RingElement::make_raw(coefficients, i.getCoefficient());
    }
  engine_RawArrayPair result =
      static_cast<engine_RawArrayPair>(getmem(sizeof(engine_RawArrayPair_struct)));
  result->monoms = monoms;
  result->coeffs = cfs;
  return result;
}

ring_elem SchurRing2::dimension(const ring_elem f) const
{
  if (nparts < 0) throw exc::engine_error("dimension: expected a Schur ring with a bound on the number of parts");
  return dimension(f, nparts);
}

// For {2,1} and n = 3 the contents give 3 * 4 * 2 = 24 and the hooks 3 * 1 * 1 = 3, so the
// dimension is 8. A partition with more than n parts meets the factor n + 1 - r = 0 in row n + 1
// and contributes 0.
ring_elem SchurRing2::dimension(const ring_elem f, int n) const
{
  // Hook-content formula: the product over the boxes (i, j) of
  // (n + j - i) / hook(i, j).
  const schur_poly *a = P(f);
  ring_elem result = coefficients->from_long(0);
  mpz_t num, den;
  mpz_init(num);
  mpz_init(den);
  for (schur_poly_iterator i(a), iend(a, true); i != iend; ++i)
    {
      const int *m = i.getMonomial();
      int l = n_parts_of(m);
      mpz_set_ui(num, 1);
      mpz_set_ui(den, 1);
      for (int r = 1; r <= l; r++)
        for (int c = 1; c <= m[r]; c++)
          {
            // Counts the boxes under (r, c) in its column; the parts are non-increasing, so the
            // count can stop at the first shorter row.
            int below = 0;
            while (r + below + 1 <= l && m[r + below + 1] >= c) below++;
            int hook = (m[r] - c) + below + 1;
            mpz_mul_si(num, num, n + c - r);
            mpz_mul_ui(den, den, static_cast<unsigned long>(hook));
          }
      // The division is exact for the full products only, so it has to wait until all boxes are
      // in.
      mpz_divexact(num, num, den);
      ring_elem d = coefficients->from_int(num);
      ring_elem t = coefficients->mult(i.getCoefficient(), d);
      result = coefficients->add(result, t);
    }
  mpz_clear(num);
  mpz_clear(den);
  return result;
}

// ---- products ----------------------------------------------------------------------------

void SchurRing2::bucket_add(schur_poly **slots, int &top, const schur_poly *t) const
{
  if (t->size() == 0) return;
  int k = 0;
  while (k < 14 && t->size() >= heap_size[k]) k++;
  ring_elem s = slots[k] == nullptr ? E(t) : add(E(slots[k]), E(t));
  slots[k] = const_cast<schur_poly *>(P(s));
  while (k < 14 && slots[k]->size() >= heap_size[k])
    {
      ring_elem u = slots[k + 1] == nullptr ? E(slots[k]) : add(E(slots[k + 1]), E(slots[k]));
      slots[k + 1] = const_cast<schur_poly *>(P(u));
      slots[k] = nullptr;
      k++;
    }
  if (k > top) top = k;
}

// Sums the buckets from the smallest up and empties them. Resetting top to -1 leaves accum ready
// for the next skew_schur.
ring_elem SchurRing2::bucket_value(schur_poly **slots, int &top) const
{
  ring_elem result = from_long(0);
  for (int k = 0; k <= top; k++)
    if (slots[k] != nullptr)
      {
        result = add(result, E(slots[k]));
        slots[k] = nullptr;
      }
  top = -1;
  return result;
}

ring_elem SchurRing2::mult(const ring_elem f, const ring_elem g) const
{
  const schur_poly *a = P(f);
  const schur_poly *b = P(g);
  if (a->size() == 0) return f;
  if (b->size() == 0) return g;
  if (is_scalar(a)) return mult_by_coefficient(a->coeffs[0], g);
  if (is_scalar(b)) return mult_by_coefficient(b->coeffs[0], f);
  // Local buckets, apart from accum: mult_terms fills and empties accum for each pair of terms
  // while this sum is still growing.
  schur_poly *slots[15] = {};
  int top = -1;
  for (schur_poly_iterator i(a), iend(a, true); i != iend; ++i)
    for (schur_poly_iterator j(b), jend(b, true); j != jend; ++j)
      {
        ring_elem c = coefficients->mult(i.getCoefficient(), j.getCoefficient());
        if (coefficients->is_zero(c)) continue;
        ring_elem t = mult_by_coefficient(c, mult_terms(i.getMonomial(), j.getMonomial()));
        bucket_add(slots, top, P(t));
      }
  return bucket_value(slots, top);
}

// Puts lambda to the upper right of mu, with no shared row or column, so that the skew Schur
// function of the whole is the product of the two. For lambda (2) and mu (1), outer is (3,1) and
// inner is (1); the three boxes can end as {3} or {2,1}, which is the product.
ring_elem SchurRing2::mult_terms(const int *lambda, const int *mu) const
{
  int l = n_parts_of(lambda);
  int m = part(mu, 1);
  std::vector<int> outer(1), inner(1);
  for (int r = 1; r <= l; r++) outer.push_back(lambda[r] + m);
  for (int r = 1; r < mu[0]; r++) outer.push_back(mu[r]);
  outer[0] = static_cast<int>(outer.size());
  for (int r = 1; r <= l; r++) inner.push_back(m);
  inner[0] = static_cast<int>(inner.size());
  return skew_schur(inner.data(), outer.data());
}

// Expands the skew Schur function of outer/inner into Schur functions. inner must lie within
// outer, since the box count is the difference of their sizes.
ring_elem SchurRing2::skew_schur(const int *inner, const int *outer) const
{
  box = 0;
  nboxes = size_of(outer) - size_of(inner);
  // A result shape has no more rows than outer. With a bound on the parts, longer shapes are cut
  // off during the search rather than removed later: with nparts = 1 the product of {2} and {1} is
  // just {3}.
  maxrows = n_parts_of(outer);
  if (nparts >= 0 && nparts < maxrows) maxrows = nparts;
  shape.assign(static_cast<size_t>(maxrows) + 1, 0);
  placed.nboxes = nboxes;
  if (nboxes > placed.capacity)
    {
      placed.resize(nboxes);
      skew.resize(nboxes);
    }
  skew.fill(inner, outer);
  SM();
  return bucket_value(accum, accum_top);
}

// Writes the length entry, which turns shape into a partition record ending before its first empty
// row. The other steps use rows from 1 on, so this entry does not disturb the search.
void SchurRing2::SMsetPartitionLength() const
{
  int l = 0;
  while (l < maxrows && shape[static_cast<size_t>(l) + 1] != 0) l++;
  shape[0] = l + 1;
}

// Several placements can end in the same shape; their terms of coefficient 1 add up in the buckets
// to the multiplicity of that shape.
void SchurRing2::SMappendTerm() const
{
  schur_poly *t = new schur_poly;
  t->appendTerm(coefficients->from_long(1), shape.data());
  bucket_add(accum, accum_top, t);
}

// Gives the rows lo..hi of the result shape where the current box may go, judged by its right and
// upper neighbours in the skew shape, both placed earlier. An empty range, lo > hi, ends this
// branch of the search.
void SchurRing2::SMbounds(int &lo, int &hi) const
{
  int n = box;
  int r = skew.row_of[n];
  int col = skew.col_of[n];
  const int *outer = skew.outer;
  const int *inner = skew.inner;
  if (col == part(outer, r))
    {
      // The rightmost box of a row has no right neighbour to limit it, so it may go as low as the
      // first empty row, or the last row allowed if none is empty.
      hi = maxrows;
      for (int i = 1; i <= maxrows; i++)
        if (shape[i] == 0)
          {
            hi = i;
            break;
          }
    }
  else
    hi = placed.row_of[n - 1];
  // No box of the skew shape lies directly above: this is the top row, or the place above belongs
  // to inner.
  if (r == 1 || part(inner, r - 1) >= col)
    {
      lo = 1;
      return;
    }
  // The number of the box directly above, from the numbering in fill. For outer (2,2) and empty
  // inner, box 3 at (2,2) gives k = 0 + 3 - 2 = 1, which is (1,2).
  int k = part(inner, r - 1) + n - part(outer, r);
  lo = hi + 1;
  // The box must go strictly below the one above it and no further right than its column. Row
  // lengths do not increase downward, so once a row qualifies the lower ones do too. If none does,
  // lo stays at hi + 1.
  for (int i = placed.row_of[k] + 1; i <= hi; i++)
    if (shape[i] < placed.col_of[k])
      {
        lo = i;
        break;
      }
}

// Depth-first search over the placements: tries each allowed row for the next box, recurses, and
// takes the box back. box, shape and the bucket state are shared by all depths, so each call must
// leave box and shape as it found them.
void SchurRing2::SM() const
{
  if (box == nboxes)
    {
      SMsetPartitionLength();
      SMappendTerm();
      return;
    }
  box++;
  int n = box;
  int lo, hi;
  SMbounds(lo, hi);
  // Row i may grow only while it is shorter than the row above. The first row tried needs no such
  // test: it is row 1, or SMbounds chose it because it is shorter than the row above it.
  int bound = 32000;
  for (int i = lo; i <= hi; i++)
    {
      if (shape[i] < bound)
        {
          shape[i]++;
          placed.row_of[n] = i;
          placed.col_of[n] = shape[i];
          SM();
          shape[i]--;
        }
      // Read after the box is taken back, so this is the true length of row i when row i + 1 is
      // tested.
      bound = shape[i];
    }
  box = n - 1;
}
