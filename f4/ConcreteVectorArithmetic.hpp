// The row arithmetic over one coefficient-ring class RT: the per-ring bodies
// behind VectorArithmetic.  Each body loops on RT's native element type; the
// dispatch happens once per call, in VectorArithmetic.
//
// An ElementArray made here points to a Vector (below).  For the engine-ring
// alternative (CoefficientRingR) the entries are ring_elem handles into the
// collected heap: the vector's storage comes from the collector, and the
// vector object itself is an uncollectable (scanned) block, so entries stay
// reachable wherever the ElementArray handle is kept.
#pragma once

#include <gc/gc.h>
#include <gc/gc_allocator.h>

#include <flint/nmod.h>
#include <flint/ulong_extras.h>

#include <cstdint>
#include <new>
#include <ostream>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "coeffrings.hpp"
#include "exceptions.hpp"
#include "f4/DummyRing.hpp"
#include "f4/ElementArray.hpp"
#include "f4/memblock.hpp"
#include "interface/aring.hpp"
#include "platform/rings/ring.hpp"
#include "platform/text/buffer.hpp"

template <typename RT>
class ConcreteVectorArithmetic
{
 public:
  using RingType = RT;
  using ElementType = typename RT::ElementType;
  static constexpr bool isEngineRing = std::is_same_v<RT, CoefficientRingR>;
  static constexpr bool isPlaceholder = std::is_same_v<RT, Xq::DummyRing>;
  // Elements that own library limbs: initialised before use, cleared after.
  static constexpr bool ownsLimbs =
      std::is_same_v<RT, Xq::ARingQQGMP> || std::is_same_v<RT, Xq::ARingGFFlintBig>;
  using Vector = std::conditional_t<isEngineRing,
                                    std::vector<ElementType, gc_allocator<ElementType>>,
                                    std::vector<ElementType>>;

  ConcreteVectorArithmetic(const Ring *origR, const RT *R) : mOriginalRing(origR), mRing(R) {}

  const Ring *ring() const { return mOriginalRing; }
  const RT *coefficientRing() const { return mRing; }

  // ---- element arrays -----------------------------------------------------------
  static Vector &vec(ElementArray &a) { return *static_cast<Vector *>(a.getValue()); }
  static const Vector &vec(const ElementArray &a)
  {
    return *static_cast<const Vector *>(a.getValue());
  }

  ElementArray allocateElementArray(int n) const
  {
    if (n < 0) throw std::length_error("element array of negative size");
    Vector *v = newVector();
    try
      {
        v->resize(static_cast<size_t>(n));
      }
    catch (...)
      {
        deleteVector(v);
        throw;
      }
    for (auto &e : *v) initZero(e);
    return ElementArray(v);
  }

  ElementArray allocateElementArray() const { return ElementArray(newVector()); }

  void deallocateElementArray(ElementArray &a) const
  {
    if (a.isNull()) return;
    Vector *v = static_cast<Vector *>(a.getValue());
    for (auto &e : *v) mRing->clear(e);
    deleteVector(v);
    a.setValue(nullptr);
  }

  size_t size(const ElementArray &a) const { return vec(a).size(); }

  // ---- appending ------------------------------------------------------------------
  void pushBackOne(ElementArray &a) const { pushBackFromLong(a, 1); }
  void pushBackMinusOne(ElementArray &a) const { pushBackFromLong(a, -1); }

  void pushBackElement(ElementArray &a, const ElementArray &b, size_t i) const
  {
    ElementType e;
    mRing->init(e);
    copyElem(e, vec(b)[i]);
    vec(a).push_back(e);
  }

  void pushBackNegatedElement(ElementArray &a, const ElementArray &b, size_t i) const
  {
    ElementType e;
    mRing->init(e);
    mRing->negate(e, vec(b)[i]);
    vec(a).push_back(e);
  }

  void from_ring_elem(ElementArray &a, ring_elem c, ring_elem /*d*/) const
  {
    ElementType e;
    mRing->init(e);
    mRing->from_ring_elem(e, c);
    vec(a).push_back(e);
  }

  // ---- conversions ----------------------------------------------------------------
  ring_elem ringElemFromElementArray(const ElementArray &a, int i) const
  {
    ring_elem result;
    mRing->to_ring_elem(result, vec(a)[static_cast<size_t>(i)]);
    return result;
  }

  template <typename Container>
  ElementArray elementArrayFromContainer(const Container &c) const
  {
    ElementArray a = allocateElementArray();
    Vector &v = vec(a);
    v.reserve(c.size());
    for (const auto &r : c)
      {
        ElementType e;
        mRing->init(e);
        mRing->from_ring_elem(e, r);
        v.push_back(e);
      }
    return a;
  }

  template <typename Container>
  void appendToContainer(const ElementArray &a, Container &c) const
  {
    for (const auto &e : vec(a))
      {
        ring_elem r;
        mRing->to_ring_elem(r, e);
        c.push_back(r);
      }
  }

  int64_t integerFromElementArray(const ElementArray &a, int i) const
  {
    if constexpr (std::is_same_v<RT, Xq::ARingZZpFlint> || std::is_same_v<RT, Xq::ARingZZp> ||
                  std::is_same_v<RT, Xq::ARingZZpFFPACK>)
      return mRing->symmetric_residue(vec(a)[static_cast<size_t>(i)]);
    else
      {
        (void)a;
        (void)i;
        return 0;
      }
  }

  void displayCoefficient(std::ostream &o, const ElementArray &a, int i) const
  {
    if constexpr (isPlaceholder)
      {
        (void)o;
        (void)a;
        (void)i;
      }
    else
      {
        buffer b;
        mRing->elem_text_out(b, vec(a)[static_cast<size_t>(i)], true, true, true);
        o << b.str();
      }
  }

  // ---- dense and sparse rows --------------------------------------------------------
  void fillDenseArray(ElementArray &dense, const ElementArray &sparse,
                      const Range<int const> &columns) const
  {
    Vector &d = vec(dense);
    const Vector &s = vec(sparse);
    const int32_t n = columns.size();
    for (int32_t i = 0; i < n; ++i) copyElem(d[columns[i]], s[i]);
  }

  int denseNextNonzero(ElementArray &dense, int first, int last) const
  {
    const Vector &d = vec(dense);
    for (int c = first; c <= last; ++c)
      if (!mRing->is_zero(d[c])) return c;
    return last + 1;
  }

  // dense -= dense[c0] * sparse, for a monic pivot row starting at c0.
  void denseCancelFromSparse(ElementArray &dense, const ElementArray &sparse,
                             const Range<int const> &columns) const
  {
    if (columns.empty()) return;
    Vector &d = vec(dense);
    const int c0 = columns[0];
    ElementType a;
    mRing->init(a);
    copyElem(a, d[c0]);
    cancelLoop(d, vec(sparse), columns, a);
    mRing->set_zero(d[c0]);
    mRing->clear(a);
  }

  // The same for a pivot row starting with 1 or -1; appends to multipliers
  // the negative of the multiplier used.
  void denseCancelFromSparse(ElementArray &dense, const ElementArray &sparse,
                             const Range<int const> &columns, ElementArray &multipliers) const
  {
    Vector &d = vec(dense);
    const Vector &s = vec(sparse);
    const int c0 = columns[0];
    ElementType a;
    mRing->init(a);
    copyElem(a, d[c0]);
    ElementType one;
    mRing->init(one);
    mRing->set_from_long(one, 1);
    if (!mRing->is_equal(s[0], one)) mRing->negate(a, a);
    mRing->clear(one);
    cancelLoop(d, s, columns, a);
    mRing->set_zero(d[c0]);
    mRing->negate(a, a);
    vec(multipliers).push_back(a);  // the limbs move into the array
  }

  // sparse, columns := the nonzero entries of dense in [first, last] and their
  // columns; those entries of dense become zero.  The lock is held only while
  // the block hands out the column array.
  template <typename Mutex>
  void safeDenseToSparse(ElementArray &dense, ElementArray &sparse, Range<int> &columns,
                         int first, int last, MemoryBlock &block, Mutex &lock) const
  {
    Vector &d = vec(dense);
    int n = 0;
    for (int c = first; c <= last; ++c)
      if (!mRing->is_zero(d[c])) ++n;
    columns = Range<int>(block.safeAllocateArray<int, Mutex>(static_cast<size_t>(n), lock));
    deallocateElementArray(sparse);
    sparse = allocateElementArray(n);
    Vector &s = vec(sparse);
    int j = 0;
    for (int c = first; c <= last; ++c)
      {
        if (mRing->is_zero(d[c])) continue;
        if constexpr (ownsLimbs)
          mRing->swap(s[j], d[c]);  // s[j] was zero
        else
          {
            copyElem(s[j], d[c]);
            mRing->set_zero(d[c]);
          }
        columns[j] = c;
        ++j;
      }
  }

  // Scales the row so that its first entry is one.  A zero first entry throws
  // exc::division_by_zero_error and leaves the row; so does a non-unit (an
  // engine error from the ring) before anything changed.  An empty row stays.
  void makeMonic(ElementArray &sparse) const
  {
    Vector &s = vec(sparse);
    if (s.empty()) return;
    if constexpr (isPlaceholder)
      return;
    else
      {
        if (mRing->is_zero(s[0])) throw exc::division_by_zero_error();
        ElementType b;
        mRing->init(b);
        try
          {
            mRing->invert(b, s[0]);
          }
        catch (...)
          {
            mRing->clear(b);
            throw;
          }
        for (auto &e : s) mRing->mult(e, e, b);
        mRing->clear(b);
      }
  }

 private:
  Vector *newVector() const
  {
    if constexpr (isEngineRing)
      {
        void *p = GC_MALLOC_UNCOLLECTABLE(sizeof(Vector));
        if (p == nullptr) throw std::bad_alloc();
        return new (p) Vector();
      }
    else
      return new Vector();
  }
  void deleteVector(Vector *v) const
  {
    if constexpr (isEngineRing)
      {
        v->~Vector();
        GC_FREE(v);
      }
    else
      delete v;
  }

  void initZero(ElementType &e) const
  {
    mRing->init(e);
    mRing->set_zero(e);
  }

  void copyElem(ElementType &r, const ElementType &a) const
  {
    if constexpr (std::is_same_v<RT, CoefficientRingZZp> || isEngineRing)
      mRing->set(r, a);
    else
      mRing->copy(r, a);
  }

  void pushBackFromLong(ElementArray &a, long n) const
  {
    ElementType e;
    mRing->init(e);
    mRing->set_from_long(e, n);
    vec(a).push_back(e);
  }

  // d[columns[i]] -= a * s[i] for i >= 1.
  void cancelLoop(Vector &d, const Vector &s, const Range<int const> &columns,
                  const ElementType &a) const
  {
    const int32_t n = columns.size();
    const int *col = columns.begin();
    if constexpr (std::is_same_v<RT, Xq::ARingZZpFlint>)
      {
        const nmod_t mod = mRing->nmod_info();
        const mp_limb_t na = (a == 0) ? 0 : mod.n - a;
        if (mod.n < (UWORD(1) << 32))
          {
            // x + na * s fits one word: a single Barrett reduction, with
            // m = floor((2^64 - 1) / p) the quotient is q or q - 1.
            const unsigned __int128 m = UWORD_MAX / mod.n;
            const mp_limb_t p = mod.n;
            for (int32_t i = 1; i < n; ++i)
              {
                mp_limb_t &x = d[col[i]];
                const mp_limb_t t = x + na * s[i];
                mp_limb_t r = t - static_cast<mp_limb_t>((t * m) >> 64) * p;
                if (r >= p) r -= p;
                x = r;
              }
          }
        else if (mod.norm > 0)
          {
            // Shoup's multiplication by the fixed factor -a: one high product
            // and no division per entry.
            const mp_limb_t pre = n_mulmod_precomp_shoup(na, mod.n);
            for (int32_t i = 1; i < n; ++i)
              {
                mp_limb_t &x = d[col[i]];
                x = nmod_add(x, n_mulmod_shoup(na, s[i], pre, mod.n), mod);
              }
          }
        else
          for (int32_t i = 1; i < n; ++i)
            {
              mp_limb_t &x = d[col[i]];
              x = nmod_add(x, nmod_mul(na, s[i], mod), mod);
            }
      }
    else if constexpr (std::is_same_v<RT, Xq::ARingZZpFFPACK>)
      {
        // p <= 32767: x + s * (p - a) and q * p are exact in a double, so
        // plain products (no fma, which is a library call without hardware
        // support) do; the quotient by truncation (the value is not
        // negative) is off by at most one.
        const double p = static_cast<double>(mRing->characteristic());
        const double inv = 1.0 / p;
        const double na = (a == 0.0) ? 0.0 : p - a;
        for (int32_t i = 1; i < n; ++i)
          {
            double &x = d[col[i]];
            const double t = x + s[i] * na;
            double r = t - static_cast<double>(static_cast<int64_t>(t * inv)) * p;
            if (r < 0.0)
              r += p;
            else if (r >= p)
              r -= p;
            x = r;
          }
      }
    else
      for (int32_t i = 1; i < n; ++i) mRing->subtract_multiple(d[col[i]], a, s[i]);
  }

  const Ring *mOriginalRing;
  const RT *mRing;
};
