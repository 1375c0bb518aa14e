// Rows of coefficients for the F4-type reductions.
//
// An ElementArray owns a heap vector of one coefficient ring's element type
// but does not know the ring: every operation on it goes through the
// VectorArithmetic that allocated it, and only deallocateElementArray (or
// safeDenseToSparse, which replaces it) releases it.  Copies are shallow.
//
// Range<T> is a view [first, last) of contiguous T: Range<int const> passes
// the column indices of a sparse row, Range<int> receives new ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

class ElementArray
{
 public:
  ElementArray() = default;
  explicit ElementArray(void *value) : mValue(value) {}

  void *getValue() const { return mValue; }
  void setValue(void *value) { mValue = value; }
  bool isNull() const { return mValue == nullptr; }

 private:
  void *mValue = nullptr;
};

template <typename T>
class Range
{
 public:
  Range() = default;
  Range(T *first, T *last) : mFirst(first), mLast(last) {}
  Range(std::pair<T *, T *> p) : mFirst(p.first), mLast(p.second) {}
  // A Range<int> is read as a Range<int const>.
  template <typename U,
            typename = std::enable_if_t<std::is_same_v<T, const U> && !std::is_same_v<T, U>>>
  Range(const Range<U> &r) : mFirst(r.begin()), mLast(r.end())
  {
  }

  T *begin() const { return mFirst; }
  T *end() const { return mLast; }
  int32_t size() const { return static_cast<int32_t>(mLast - mFirst); }
  bool empty() const { return mFirst == mLast; }
  T &operator[](size_t i) const { return mFirst[i]; }

 private:
  T *mFirst = nullptr;
  T *mLast = nullptr;
};
