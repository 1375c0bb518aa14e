// The generic dense layout's entry block: pointer-free collected memory for
// rings whose elements are plain numbers (the collector neither scans it
// nor keeps an object alive through an entry that looks like its address),
// scanned memory for rings whose elements point to their numbers.
#include <gc.h>
#include <gc/gc_inline.h>
#include <gc/gc_mark.h>
#include <gtest/gtest.h>

#include "basic-rings/aring-QQ-gmp.hpp"
#include "basic-rings/aring-xq-GF.hpp"
#include "basic-rings/aring-ZZp-ffpack.hpp"
#include "basic-rings/aring-ZZp.hpp"
#include "engine.hpp"
#include "matrices/dmat.hpp"

namespace {

template <typename RT>
int entry_block_kind(const RT &R)
{
  DMat<RT> M(R, 30, 40);
  return GC_get_kind_and_size(M.rowMajorArray(), nullptr);
}

}  // namespace

TEST(DMatGeneric, EntryBlocksOfPlainNumbersArePointerFree)
{
  IXq_initialize();
  Xq::ARingZZp zzp(32749);
  Xq::ARingZZpFFPACK ffpack(101);
  EXPECT_EQ(entry_block_kind(zzp), GC_I_PTRFREE);
  EXPECT_EQ(entry_block_kind(ffpack), GC_I_PTRFREE);
  Xq::ARingQQGMP qq;
  EXPECT_EQ(entry_block_kind(qq), GC_I_NORMAL);

  // Entries still read back after a collection, and a copy is independent.
  DMat<Xq::ARingZZp> A(zzp, 50, 50);
  for (size_t i = 0; i < 50; i++)
    for (size_t j = 0; j < 50; j++) zzp.set_from_long(A.entry(i, j), static_cast<long>(i * 50 + j));
  DMat<Xq::ARingZZp> B(A);
  GC_gcollect();
  for (size_t i = 0; i < 50; i++)
    for (size_t j = 0; j < 50; j++)
      {
        ASSERT_EQ(zzp.exp_table()[A.entry(i, j)], static_cast<int>(i * 50 + j)) << i << " " << j;
        ASSERT_EQ(A.entry(i, j), B.entry(i, j));
      }
}
