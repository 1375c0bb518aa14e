// The divisor table of the newer F4 code.
#include <gtest/gtest.h>

#include <vector>

#include "gb-f4/MonomialLookupTable.hpp"

using newf4::MonomialLookupTable;
using newf4::MonomialView;

namespace {

// Owns the words behind a view. A temporary Mono lives to the end of the full expression, long
// enough for the call it is passed to.
struct Mono
{
  std::vector<int32_t> w;
  Mono(std::vector<int32_t> words) : w(std::move(words)) {}
  operator MonomialView() { return MonomialView(w.data()); }
};

}  // namespace

TEST(MonomialLookupTable, DivisorsAndDivisees)
{
  MonomialLookupTable T;
  EXPECT_EQ(T.findDivisor(Mono({3, 0, 1})), -1);

  T.insertMonomial(Mono({5, 0, 2, 1, 1}), 10);   // 0: x0^2 x1
  T.insertMonomial(Mono({3, 1, 2}), 11);         // 1: x1^2
  T.insertMonomial(Mono({3, 33, 1}), 12);        // 2: x33 (mask bit 1, like x1)
  T.insertMonomial(Mono({3, 0, 1}), 13);         // 3: x0
  T.insertMonomial(Mono({1}), 14);               // 4: 1
  // The degree is 2 + 1, and x0 and x1 set mask bits 0 and 1, giving 3. Entries are numbered from
  // 0 by insertion, apart from the caller's value.
  EXPECT_EQ(T.entry(0).degree, 3);
  EXPECT_EQ(T.entry(0).mask, 3u);
  EXPECT_EQ(T.entry(2).value, 12);
  Mono bit31({3, 31, 1});
  MonomialLookupTable S;
  S.insertMonomial(bit31, 0);
  EXPECT_EQ(S.entry(0).mask, 0xffffffff80000000ULL);  // sign-extended

  EXPECT_EQ(T.findAllDivisors(Mono({7, 0, 3, 1, 2, 33, 1})), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(T.findAllDivisors(Mono({5, 0, 1, 1, 5})), (std::vector<int32_t>{1, 3, 4}));
  // x33 shares mask bit 1 with x1, so the mask alone cannot reject it; the exponents must be
  // compared as well.
  EXPECT_EQ(T.findAllDivisors(Mono({3, 1, 1})), (std::vector<int32_t>{4}));
  // Entries 0, 3 and 4 all divide x0^3 x1, and the first is returned. Once 0 and 3 are retired,
  // the same query gives 4.
  EXPECT_EQ(T.findDivisor(Mono({5, 0, 3, 1, 1})), 0);
  EXPECT_EQ(T.findAllDivisees(Mono({3, 0, 1})), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(T.findAllDivisees(Mono({3, 1, 1})), (std::vector<int32_t>{0, 1}));

  // retired entries are never found again
  EXPECT_EQ(T.retireAllDivisees(Mono({3, 0, 1})), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(T.findDivisor(Mono({5, 0, 3, 1, 1})), 4);
  EXPECT_EQ(T.findAllDivisees(Mono({1})), (std::vector<int32_t>{1, 2, 4}));
  EXPECT_TRUE(T.retireAllDivisees(Mono({3, 0, 1})).empty());
  EXPECT_EQ(T.memoryUsed(), 0u);
}
