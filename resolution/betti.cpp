/*
 * Stores counts row by row in one array and turns them into a packed array or text. The count for
 * (d, l) sits at (d - lo) * (len + 1) + l, and the constructor, resize, entry and betti_make must
 * agree on that layout. Display goes through getBetti, so the printed table is the trimmed one,
 * not the full storage.
 */
#include "resolution/betti.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/text/buffer.hpp"

namespace {

// Ends the process, so callers may use the index after their check without handling a return.
[[noreturn]] void out_of_range(int degree, int level)
{
  std::printf("Internal error: (%d,%d) out of range\n", degree, level);
  std::fflush(stdout);
  std::exit(1);
}

}  // namespace

BettiDisplay::BettiDisplay()
    : mLoDegree(0), mHiDegree(0), mLength(0), mNLevels(0), mValues(nullptr)
{
}

BettiDisplay::BettiDisplay(int lo, int hi, int len)
    : mLoDegree(lo), mHiDegree(hi), mLength(len), mNLevels(len + 1)
{
  // Degrees 0..3 with len 2 need 4 * 3 = 12 counts; the empty parentheses below set them to 0.
  int32_t n = (hi - lo + 1) * (len + 1);
  mValues = new int32_t[n]();
}

BettiDisplay::BettiDisplay(const BettiDisplay &B)
    : mLoDegree(B.mLoDegree),
      mHiDegree(B.mHiDegree),
      mLength(B.mLength),
      mNLevels(B.mNLevels),
      mValues(nullptr)
{
  if (B.mValues == nullptr) return;
  int32_t n = (mHiDegree - mLoDegree + 1) * mNLevels;
  mValues = new int32_t[n];
  for (int32_t i = 0; i < n; i++) mValues[i] = B.mValues[i];
}

BettiDisplay &BettiDisplay::operator=(const BettiDisplay &B)
{
  if (this == &B) return *this;
  // Copying before the swap leaves this table unchanged if allocation throws; tmp then frees the
  // old array.
  BettiDisplay tmp(B);
  swap(tmp);
  return *this;
}

BettiDisplay::~BettiDisplay() { delete[] mValues; }

void BettiDisplay::swap(BettiDisplay &B)
{
  std::swap(mLoDegree, B.mLoDegree);
  std::swap(mHiDegree, B.mHiDegree);
  std::swap(mLength, B.mLength);
  std::swap(mNLevels, B.mNLevels);
  std::swap(mValues, B.mValues);
}

void BettiDisplay::resize(int new_lo, int new_hi, int new_len)
{
  if (new_lo == mLoDegree && new_hi == mHiDegree && new_len == mLength) return;
  int32_t n = (new_hi - new_lo + 1) * (new_len + 1);
  int32_t *values = new int32_t[n]();
  // Old degrees 0..3 and new degrees 2..6 share 2..3; with no shared degree dlo exceeds dhi and
  // nothing is copied.
  int dlo = mLoDegree > new_lo ? mLoDegree : new_lo;
  int dhi = mHiDegree < new_hi ? mHiDegree : new_hi;
  int lhi = mLength < new_len ? mLength : new_len;
  for (int d = dlo; d <= dhi; d++)
    for (int l = 0; l <= lhi; l++)
      {
        if (d < new_lo || d > new_hi || l > new_len) out_of_range(d, l);
        values[(d - new_lo) * (new_len + 1) + l] = entry(d, l);
      }
  // The shape changes only now, because entry in the loop above reads with the old bounds and
  // stride.
  mLoDegree = new_lo;
  mHiDegree = new_hi;
  mLength = new_len;
  mNLevels = new_len + 1;
  delete[] mValues;
  mValues = values;
}

int &BettiDisplay::entry(int degree, int level)
{
  if (degree < mLoDegree || degree > mHiDegree || level < 0 || level > mLength)
    out_of_range(degree, level);
  // With lo = -1 and stride 3, entry (1, 2) is at index 2 * 3 + 2 = 8.
  return mValues[(degree - mLoDegree) * mNLevels + level];
}

Xq_arrayint BettiDisplay::getBetti() const
{
  return betti_make(mLoDegree, mHiDegree, mLength, mValues);
}

void BettiDisplay::displayBetti(buffer &o) const { betti_display(o, getBetti()); }

void BettiDisplay::output() const
{
  buffer o;
  displayBetti(o);
  std::fputs(o.str(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

Xq_arrayint BettiDisplay::betti_make(int lo, int hi, int len, const int *values)
{
  // Reads use the stride of the full table even after len1 shrinks; only the result is packed by
  // len1 + 1.
  const int stride = len + 1;
  // The highest degree with a positive count.
  int hi1 = hi;
  // If no count is positive, hi1 and len1 keep their full values, so an all-zero table is not
  // trimmed. Negative counts do not stop the trimming.
  for (int d = hi; d >= lo; d--)
    {
      bool found = false;
      for (int l = 0; l <= len; l++)
        if (values[(d - lo) * stride + l] > 0)
          {
            found = true;
            break;
          }
      if (found)
        {
          hi1 = d;
          break;
        }
    }
  // The highest level with a positive count in degrees lo..hi1.
  int len1 = len;
  for (int l = len; l >= 0; l--)
    {
      bool found = false;
      for (int d = lo; d <= hi1; d++)
        if (values[(d - lo) * stride + l] > 0)
          {
            found = true;
            break;
          }
      if (found)
        {
          len1 = l;
          break;
        }
    }
  // Degrees 0..1 and levels 0..2 give 6 counts and an array of 9 values; an empty degree range
  // leaves just the three leading values.
  int n = (hi1 - lo + 1) * (len1 + 1);
  if (n < 0) n = 0;
  Xq_arrayint result = Xq_makearrayint(3 + n);
  result->array[0] = lo;
  result->array[1] = hi1;
  result->array[2] = len1;
  int next = 3;
  for (int d = lo; d <= hi1; d++)
    for (int l = 0; l <= len1; l++) result->array[next++] = values[(d - lo) * stride + l];
  return result;
}

void BettiDisplay::betti_display(buffer &o, Xq_arrayint_const betti)
{
  const int32_t *a = betti->array;
  int lo = a[0];
  int hi = a[1];
  int len = a[2];
  int n = len + 1;
  const int32_t *counts = a + 3;
  o << "total  ";
  long sum = 0;
  for (int l = 0; l < n; l++)
    {
      long col = 0;
      for (int d = lo; d <= hi; d++) col += counts[(d - lo) * n + l];
      sum += col;
      o.put(static_cast<int>(col), 6);
      o << ' ';
    }
  o << " [" << sum << "]" << newline;
  for (int d = lo; d <= hi; d++)
    {
      // Degree and colon fill 7 characters, like the "total" label, and each count takes 6 and a
      // space, so columns line up until a number outgrows its field.
      o.put(d, 5);
      o << ": ";
      for (int l = 0; l < n; l++)
        {
          int c = counts[(d - lo) * n + l];
          if (c != 0)
            o.put(c, 6);
          else
            o << "     -";
          o << ' ';
        }
      o << newline;
    }
}
