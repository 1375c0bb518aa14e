/*
 * Arithmetic on monomials stored as flat integer arrays: word 0 is the total length, itself
 * included, followed by (variable, exponent) pairs with variables strictly descending and
 * exponents nonzero. Operations that combine two monomials size the result for the worst case,
 * then run one merge walk whose callbacks choose the pairs a PairWriter appends. The length word,
 * not the size of the vector, marks where a monomial ends. The walks rely on this form without
 * checking it.
 */
#include "monomials/ExponentList.hpp"

#include <climits>
#include <cstring>

#include "platform/text/error.hpp"

namespace {

template <bool Safe>
inline int add_exponents(int a, int b)
{
  // The builtin stores the wrapped sum even on overflow, so s is defined in both modes; only Safe
  // reports it.
  int s;
  if (__builtin_add_overflow(a, b, &s))
    {
      if (Safe) safe::ov("monomial exponent overflow: int32_t + int32_t");
    }
  return s;
}

template <bool Safe>
inline int mult_exponents(int a, int b)
{
  // The product of two 32-bit values fits in 64 bits, so comparing it with its truncation detects
  // overflow: 65536 * 65536 is 2^32, truncates to 0 and differs.
  int64_t p = static_cast<int64_t>(a) * static_cast<int64_t>(b);
  int32_t w = static_cast<int32_t>(static_cast<uint32_t>(p));
  if (Safe && static_cast<int64_t>(w) != p)
    safe::ov("monomial exponent overflow: int32_t * int32_t (mult)");
  return w;
}

// The variable of the current pair of a merge walk; an exhausted list holds
// variable -1 from then on.
inline int pair_var(const int *p, const int *end) { return p < end ? p[0] : -1; }

// One merge walk over the pairs of the lists a and b, variables descending:
// in_a(p) for a pair p of a whose variable is not in b, in_b(q) likewise for
// b, in_both(p, q) for the pairs of a shared variable.  The walk ends when
// both lists are exhausted, or with StopAtEndOfA as soon as a is.
template <bool StopAtEndOfA, typename E, typename InA, typename InB, typename InBoth>
inline void merge_pairs(const E *a, const E *b, InA in_a, InB in_b, InBoth in_both)
{
  const E *pa = a + 1, *ea = a + a[0];
  const E *pb = b + 1, *eb = b + b[0];
  while (pa < ea || (!StopAtEndOfA && pb < eb))
    {
      // Real variables are at least 0, so the -1 of an exhausted list loses every comparison and
      // the other list drains through its own callback.
      int va = pair_var(pa, ea), vb = pair_var(pb, eb);
      if (va > vb)
        {
          in_a(pa);
          pa += 2;
        }
      else if (va < vb)
        {
          in_b(pb);
          pb += 2;
        }
      else
        {
          in_both(pa, pb);
          pa += 2;
          pb += 2;
        }
    }
}

template <typename E>
inline void skip_pair(const E *)
{
}
template <typename E>
inline void skip_pairs(const E *, const E *)
{
}

// Appends (variable, exponent) pairs to a list sized large enough beforehand;
// finish() writes the length word and returns it.
template <typename E>
class PairWriter
{
 public:
  // Keeps raw pointers into r, so r must not be resized until finish() has run.
  template <typename Vector>
  explicit PairWriter(Vector &r) : mStart(r.data()), mOut(r.data() + 1)
  {
  }
  void put(E v, E e)
  {
    *mOut++ = v;
    *mOut++ = e;
  }
  auto copier()
  {
    return [this](const E *p) { put(p[0], p[1]); };
  }
  E finish()
  {
    E len = static_cast<E>(mOut - mStart);
    mStart[0] = len;
    return len;
  }

 private:
  E *mStart;
  E *mOut;
};

}  // namespace

// Comparing words suffices because the descending order and absence of zero exponents give each
// monomial one representation.
template <typename E, bool Safe>
bool ExponentList<E, Safe>::is_equal(const E *a, const E *b)
{
  if (a[0] != b[0]) return false;
  for (E i = 1; i < a[0]; i++)
    if (a[i] != b[i]) return false;
  return true;
}

template <typename E, bool Safe>
long ExponentList<E, Safe>::simple_degree(const E *a)
{
  long d = 0;
  for (E i = 2; i < a[0]; i += 2) d += a[i];
  return d;
}

template <typename E, bool Safe>
E ExponentList<E, Safe>::exponent_of(const E *a, int v)
{
  for (E i = 1; i < a[0]; i += 2)
    {
      if (a[i] == v) return a[i + 1];
      // Variables descend, so once a smaller one appears v cannot follow.
      if (a[i] < v) break;
    }
  return 0;
}

template <typename E, bool Safe>
void ExponentList<E, Safe>::one(Vector &r)
{
  r.resize(1);
  r[0] = 1;
}

template <typename E, bool Safe>
void ExponentList<E, Safe>::var(int v, E e, Vector &r)
{
  if (e == 0)
    {
      one(r);
      return;
    }
  r.resize(3);
  r[0] = 3;
  r[1] = v;
  r[2] = e;
}

template <typename E, bool Safe>
void ExponentList<E, Safe>::copy(const E *a, Vector &r)
{
  r.resize(static_cast<size_t>(a[0]));
  memcpy(r.data(), a, static_cast<size_t>(a[0]) * sizeof(E));
}

// The caller provides n slots in e, and every variable of a must be below n, since each is used
// directly as an index.
template <typename E, bool Safe>
void ExponentList<E, Safe>::to_expvector(int n, const E *a, E *e)
{
  for (int i = 0; i < n; i++) e[i] = 0;
  for (E i = 1; i < a[0]; i += 2) e[a[i]] = a[i + 1];
}

template <typename E, bool Safe>
void ExponentList<E, Safe>::from_expvector(int n, const E *e, Vector &r)
{
  int nonzero = 0;
  for (int i = 0; i < n; i++)
    if (e[i] != 0) nonzero++;
  r.resize(static_cast<size_t>(1 + 2 * nonzero));
  E *out = r.data() + 1;
  // Scanning from the top index down yields the descending order: e = {2, 0, 3} becomes 5, 2, 3,
  // 0, 2.
  for (int i = n - 1; i >= 0; i--)
    if (e[i] != 0)
      {
        *out++ = i;
        *out++ = e[i];
      }
  r[0] = static_cast<E>(out - r.data());
}

template <typename E, bool Safe>
Xq_arrayint ExponentList<E, Safe>::to_arrayint(const E *a)
{
  Xq_arrayint result = Xq_makearrayint(a[0]);
  for (E i = 0; i < a[0]; i++) result->array[i] = a[i];
  return result;
}

// Rejected pairs are reported and skipped while later ones are still read, and an odd trailing
// element is ignored. Pairs keep their input order, so the list must already have strictly
// descending variables.
template <typename E, bool Safe>
void ExponentList<E, Safe>::from_arrayint(Xq_arrayint_const list, Vector &r)
{
  r.resize(static_cast<size_t>(list->len) + 1);
  E *out = r.data() + 1;
  for (int i = 0; i + 1 < list->len; i += 2)
    {
      int v = list->array[i];
      int e = list->array[i + 1];
      if (v < 0)
        {
          ERROR("Monomial expects variable number in range 0..%d", INT_MAX);
          continue;
        }
      if (e == 0 || e == INT_MIN)
        {
          ERROR("Monomial expects non-zero exponents in range %d..%d", -INT_MAX, INT_MAX);
          continue;
        }
      *out++ = v;
      *out++ = e;
    }
  r[0] = static_cast<E>(out - r.data());
}

template <typename E, bool Safe>
bool ExponentList<E, Safe>::divides(const E *a, const E *b)
{
  // Every variable of a must occur in b with at least its exponent.
  const E *pa = a + 1, *ea = a + a[0];
  const E *pb = b + 1, *eb = b + b[0];
  for (; pa < ea; pa += 2)
    {
      while (pb < eb && pb[0] > pa[0]) pb += 2;
      // Leftover larger variables of b were skipped above, so a mismatch here means b lacks this
      // variable altogether.
      if (pb == eb || pb[0] != pa[0] || pb[1] < pa[1]) return false;
      pb += 2;
    }
  return true;
}

// Every exponent becomes 1, negative ones included; the length stays the same.
template <typename E, bool Safe>
void ExponentList<E, Safe>::radical(const E *a, Vector &r)
{
  r.resize(static_cast<size_t>(a[0]));
  E *out = r.data();
  out[0] = a[0];
  for (E i = 1; i < a[0]; i += 2)
    {
      out[i] = a[i];
      out[i + 1] = 1;
    }
}

// Keeps the pairs of a whose variable does not occur in b, whatever the exponents; the walk can
// stop once a is exhausted.
template <typename E, bool Safe>
void ExponentList<E, Safe>::erase(const E *a, const E *b, Vector &r)
{
  r.resize(static_cast<size_t>(a[0]));
  PairWriter<E> out(r);
  merge_pairs<true>(a, b, out.copier(), skip_pair<E>, skip_pairs<E>);
  out.finish();
}

template <typename E, bool Safe>
void ExponentList<E, Safe>::gcd(const E *a, const E *b, Vector &r)
{
  // A shared variable uses up a pair from each list, so the shorter length bounds the result.
  r.resize(static_cast<size_t>(a[0] < b[0] ? a[0] : b[0]));
  PairWriter<E> out(r);
  merge_pairs<true>(a, b, skip_pair<E>, skip_pair<E>, [&out](const E *p, const E *q) {
    out.put(p[0], p[1] < q[1] ? p[1] : q[1]);
  });
  out.finish();
}

template <typename E, bool Safe>
void ExponentList<E, Safe>::quotient(const E *a, const E *b, Vector &r)
{
  r.resize(static_cast<size_t>(a[0]));
  PairWriter<E> out(r);
  merge_pairs<true>(a, b, out.copier(), skip_pair<E>, [&out](const E *p, const E *q) {
    // Equal or smaller exponents leave no pair, so no zero is stored: 5 against 2 gives 3, 2
    // against 5 gives nothing.
    if (p[1] > q[1]) out.put(p[0], p[1] - q[1]);
  });
  out.finish();
}

template <typename E, bool Safe>
void ExponentList<E, Safe>::lcm(const E *a, const E *b, Vector &r)
{
  r.resize(static_cast<size_t>(a[0] + b[0]));
  PairWriter<E> out(r);
  merge_pairs<false>(a, b, out.copier(), out.copier(), [&out](const E *p, const E *q) {
    out.put(p[0], p[1] > q[1] ? p[1] : q[1]);
  });
  out.finish();
}

// Neither a nor b may lie in r's storage: a pair taken from one list is written at once and could
// overwrite unread pairs of the other.
template <typename E, bool Safe>
void ExponentList<E, Safe>::mult(const E *a, const E *b, Vector &r)
{
  r.resize(static_cast<size_t>(a[0] + b[0]));
  PairWriter<E> out(r);
  merge_pairs<false>(a, b, out.copier(), out.copier(), [&out](const E *p, const E *q) {
    E s = add_exponents<Safe>(p[1], q[1]);
    // Negative exponents can cancel, as in 3 + -3, and the pair must then be dropped to keep zeros
    // out.
    if (s != 0) out.put(p[0], s);
  });
  // finish() writes the length word before the resize trims the unused tail.
  r.resize(static_cast<size_t>(out.finish()));
}

// Divides the common part out of both: for a = x^3*y and b = x*y^2, r1 is x^2 and r2 is y, so a*r2
// and b*r1 are both x^3*y^2. Equal exponents go to neither result.
template <typename E, bool Safe>
void ExponentList<E, Safe>::monsyz(const E *a, const E *b, Vector &r1, Vector &r2)
{
  r1.resize(static_cast<size_t>(a[0]));
  r2.resize(static_cast<size_t>(b[0]));
  PairWriter<E> out1(r1), out2(r2);
  merge_pairs<false>(a, b, out1.copier(), out2.copier(), [&](const E *p, const E *q) {
    if (p[1] > q[1])
      out1.put(p[0], p[1] - q[1]);
    else if (p[1] < q[1])
      out2.put(q[0], q[1] - p[1]);
  });
  out1.finish();
  out2.finish();
}

template <typename E, bool Safe>
void ExponentList<E, Safe>::power(const E *a, int n, Vector &r)
{
  if (n == 0)
    {
      r.push_back(1);
      return;
    }
  r.resize(static_cast<size_t>(a[0]));
  E *out = r.data();
  out[0] = a[0];
  for (E i = 1; i < a[0]; i += 2)
    {
      out[i] = a[i];
      // With n and the exponent both nonzero, a product that fits is nonzero too, so the pair
      // count carries over unchanged.
      out[i + 1] = mult_exponents<Safe>(a[i + 1], n);
    }
}

// The member templates are defined in this source file, so any other combination of E and Safe
// needs its own instantiation here to link.
template class ExponentList<int, true>;
