/*
 * Builds the discrete logarithm tables that the inline arithmetic of the class reads, and writes
 * elements as text. The constructor picks a base with findPrimitiveRoot and fills both tables in
 * one pass over its powers; the destructor frees them.
 */
#include "basic-rings/aring-ZZp.hpp"

#include "interface/xq-mem.hpp"
#include "platform/services/random.hpp"
#include "platform/text/buffer.hpp"

namespace Xq {

int ARingZZp::findPrimitiveRoot(int p)
{
  if (p < 3) return 1;
  for (int i = 2;; i++)
    {
      // j counts the steps until i^j = 1 (or until j reaches p)
      int64_t a = i;
      int j = 1;
      while (a != 1 && j < p)
        {
          a = (a * i) % p;
          j++;
        }
      // For p = 7, i = 2 runs 2, 4, 1 and stops at j = 3, so it is rejected; i = 3 reaches j = 6
      // and is returned.
      if (i + 1 == p || j >= p - 1) return i;
    }
}

ARingZZp::ARingZZp(size_t p)
{
  if (p < 2 || p > 32749)
    throw exc::engine_error("ZZP: expected a prime number p in range 2 <= p <= 32749");
  mCharac = p;
  mP = static_cast<int>(p);
  mP1 = mP - 1;
  mMinusOne = (mP == 2) ? 1 : mP1 / 2;
  mPrimitiveRoot = findPrimitiveRoot(mP);
  mLogTable = newarray_atomic_clear<int>(static_cast<size_t>(mP));
  mExpTable = newarray_atomic_clear<int>(static_cast<size_t>(mP));
  int64_t c = 1;
  for (int j = 0; j < mP1; j++)
    {
      mLogTable[c] = j;
      mExpTable[j] = static_cast<int>(c);
      c = (c * mPrimitiveRoot) % mP;
    }
  // The loop left one at code 0; these writes move it to p-1 and free 0 for zero, so they must
  // come last.
  mExpTable[mP1] = 1;
  mExpTable[0] = 0;
  mLogTable[0] = 0;
  mLogTable[1] = mP1;
}

ARingZZp::~ARingZZp()
{
  freemem(mLogTable);
  freemem(mExpTable);
}

void ARingZZp::text_out(buffer &o) const { o << "AZZ/" << static_cast<unsigned long>(mCharac); }

void ARingZZp::random(ElementType &r) const { r = rawRandomInt(mP); }

void ARingZZp::elem_text_out(buffer &o, const ElementType &a, bool print_one, bool print_plus, bool) const
{
  long v = symmetric_residue(a);
  if (v < 0)
    {
      o << '-';
      v = -v;
    }
  else if (print_plus)
    o << '+';
  if (v != 1 || print_one) o << v;
}

}  // namespace Xq
