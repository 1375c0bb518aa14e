// Betti tables: counts by degree and level, their packed boundary form and
// their text.
//
// BettiDisplay is a table of 32-bit counts, one row per degree lo..hi and
// one column per level 0..len; every access is bounds-checked.  Its storage
// comes from the standard allocator and holds no pointers.
//
// The packed Betti array is a boundary array of 3 + (hi-lo+1)*(len+1)
// values: lo, hi, len, then the counts row by row.  Packing trims trailing
// degrees and trailing levels that hold no positive count; the lowest degree
// never moves.
#pragma once

#include <cstdint>

#include "interface/xq-types.hpp"

class buffer;

class BettiDisplay
{
  int32_t mLoDegree;
  int32_t mHiDegree;
  int32_t mLength;
  int32_t mNLevels;  // mLength + 1 when there is storage, the row stride
  int32_t *mValues;

 public:
  BettiDisplay();
  BettiDisplay(int lo, int hi, int len);
  BettiDisplay(const BettiDisplay &B);
  BettiDisplay &operator=(const BettiDisplay &B);
  ~BettiDisplay();

  void swap(BettiDisplay &B);
  // New shape; counts of the overlap are kept, the rest are 0.
  void resize(int new_lo, int new_hi, int new_len);

  int lo() const { return mLoDegree; }
  int hi() const { return mHiDegree; }
  int length() const { return mLength; }

  // Out of bounds: "Internal error: (d,l) out of range" on standard output
  // and exit status 1.
  int &entry(int degree, int level);

  Xq_arrayint getBetti() const;
  void displayBetti(buffer &o) const;
  // The text on standard output, then a newline.
  void output() const;

  // values: a working table laid out as above, row stride len + 1.
  static Xq_arrayint betti_make(int lo, int hi, int len, const int *values);
  static void betti_display(buffer &o, Xq_arrayint_const betti);
};
