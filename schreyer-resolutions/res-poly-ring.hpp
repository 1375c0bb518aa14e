// The frame's own polynomials: a term count, a coefficient array of the
// coefficient ring's vector arithmetic and the packed monomials back to back.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <iosfwd>
#include <memory>
#include <vector>

#include "f4/VectorArithmetic.hpp"
#include "schreyer-resolutions/res-malloc-allocator.hpp"
#include "schreyer-resolutions/res-memory-block.hpp"
#include "schreyer-resolutions/res-monoid-dense.hpp"

class Monoid;
class Ring;
class SkewMultiplication;

// A polynomial's monomials back to back: an array of its own (malloc
// memory), or a piece of its frame's syzygy arena, which outlives it.
class ResMonomialArray
{
 public:
  ResMonomialArray() = default;
  ~ResMonomialArray()
  {
    if (mOwned) std::free(mData);
  }
  ResMonomialArray(const ResMonomialArray &) = delete;
  ResMonomialArray &operator=(const ResMonomialArray &) = delete;
  ResMonomialArray(ResMonomialArray &&o) noexcept : mData(o.mData), mSize(o.mSize), mOwned(o.mOwned)
  {
    o.mData = nullptr;
    o.mSize = 0;
    o.mOwned = false;
  }
  ResMonomialArray &operator=(ResMonomialArray &&o) noexcept
  {
    swap(o);
    return *this;
  }
  void swap(ResMonomialArray &o) noexcept
  {
    std::swap(mData, o.mData);
    std::swap(mSize, o.mSize);
    std::swap(mOwned, o.mOwned);
  }
  int *data() { return mData; }
  const int *data() const { return mData; }
  size_t size() const { return mSize; }
  // What it holds (a piece of an arena counts as exactly its size).
  size_t capacity() const { return mSize; }
  bool owned() const { return mOwned; }
  // An array of its own of n ints, the first ones kept.
  void resize(size_t n);
  // Its own copy of n ints.
  void assign(const int *src, size_t n);
  // The piece p[0..n-1] of an arena, not freed here.
  void borrow(int *p, size_t n)
  {
    if (mOwned) std::free(mData);
    mData = p;
    mSize = n;
    mOwned = false;
  }

 private:
  int *mData = nullptr;
  size_t mSize = 0;
  bool mOwned = false;
};

class ResPolynomial
{
 public:
  int len = 0;
  ElementArray coeffs;
  ResMonomialArray monoms;

  static std::atomic<int64_t> npoly_destructor;

  ResPolynomial() = default;
  ResPolynomial(const ResPolynomial &) = delete;
  ResPolynomial &operator=(const ResPolynomial &) = delete;
  ResPolynomial(ResPolynomial &&o) noexcept : len(o.len), coeffs(o.coeffs), monoms(std::move(o.monoms))
  {
    o.len = 0;
    o.coeffs = ElementArray();
  }
  ResPolynomial &operator=(ResPolynomial &&o) noexcept
  {
    std::swap(len, o.len);
    std::swap(coeffs, o.coeffs);
    monoms.swap(o.monoms);
    return *this;
  }
  ~ResPolynomial()
  {
    if (!coeffs.isNull()) ++npoly_destructor;
  }
};

class ResPolyRing
{
 public:
  ResPolyRing(const Ring *K, std::unique_ptr<ResMonoidDense> M, const Monoid *origM,
              const SkewMultiplication *skew)
      : mVectorArithmetic(K), mMonoid(std::move(M)), mOriginalMonoid(origM), mSkew(skew)
  {
  }
  const VectorArithmetic &vectorArithmetic() const { return mVectorArithmetic; }
  const ResMonoidDense &monoid() const { return *mMonoid; }
  const Monoid &originalMonoid() const { return *mOriginalMonoid; }
  const SkewMultiplication *skewInfo() const { return mSkew; }
  const Ring *coefficientRing() const { return mVectorArithmetic.ring(); }
  void memUsage(const ResPolynomial &f, long &nterms, long &bytes_used, long &bytes_alloc) const;

 private:
  VectorArithmetic mVectorArithmetic;
  std::unique_ptr<ResMonoidDense> mMonoid;
  const Monoid *mOriginalMonoid;
  const SkewMultiplication *mSkew;
};

class ResPolynomialConstructor
{
 public:
  static std::atomic<int64_t> ncalls;
  static std::atomic<int64_t> ncalls_fromarray;

  explicit ResPolynomialConstructor(const ResPolyRing &R)
      : mRing(R), mCoefficients(R.vectorArithmetic().allocateElementArray())
  {
  }
  ~ResPolynomialConstructor()
  {
    if (!mCoefficients.isNull()) mRing.vectorArithmetic().deallocateElementArray(mCoefficients);
  }
  ElementArray &coefficientInserter() { return mCoefficients; }
  void pushBackTerm(const int *m) { mMonomials.push_back(m); }
  // result takes the collected terms over.
  void setPoly(ResPolynomial &result);
  static void setPolyFromArray(ResPolynomial &result, int len, ElementArray &coeffs,
                               res_vector<int> &monoms);

 private:
  const ResPolyRing &mRing;
  ElementArray mCoefficients;
  res_vector<const int *> mMonomials;
};

struct ResSchreyerOrder
{
  std::vector<int *> mTotalMonom;
  std::vector<int32_t> mTieBreaker;
};

// Whether f's terms strictly decrease in the Schreyer order of the level below.
bool check_poly(const ResPolyRing &R, const ResPolynomial &f, const ResSchreyerOrder &order);
void display_poly(std::ostream &o, const ResPolyRing &R, const ResPolynomial &f);
