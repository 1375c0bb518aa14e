// The monomial hash table of the newer F4 code: indices, statistics,
// growth, reset and the text dumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gb-f4/MonomialHashTable.hpp"

using newf4::MonomialHashTable;
using newf4::MonomialView;

TEST(MonomialHashTable, FindGivesStableIndices)
{
  // The argument is the base-2 logarithm of the bucket count: 10 gives 1024 buckets, which makes
  // 1023 the last one used further down.
  MonomialHashTable T(10);
  std::vector<int32_t> a = {3, 0, 2}, a2 = {3, 0, 2}, b = {5, 0, 1, 2, 1}, one = {1};
  // Indices start at 1, since 0 stands for an empty bucket in the bucket dump.
  EXPECT_EQ(T.find(MonomialView(a.data()), 17), 1);
  EXPECT_EQ(T.statistics().monequal_calls, 0u);
  EXPECT_EQ(T.find(MonomialView(a2.data()), 17), 1);
  // A full comparison happens when the stored hash equals the one looked up, so the first
  // insertion needed none and this repeat needs one.
  EXPECT_EQ(T.statistics().monequal_calls, 1u);
  EXPECT_EQ(T.statistics().monequal_false, 0u);
  EXPECT_EQ(T.find(MonomialView(one.data()), 99), 2);
  // the table keeps its own copy
  a[2] = 5;
  // The caller's exponent is now 5, while the stored monomial still has 2.
  EXPECT_EQ(T.monomialAt(1).exp(0), 2);

  // same hash, different monomial: stored, after one false comparison and a clash
  EXPECT_EQ(T.find(MonomialView(b.data()), 17), 3);
  EXPECT_EQ(T.statistics().monequal_false, 1u);
  EXPECT_EQ(T.statistics().clashes, 1u);
  EXPECT_EQ(T.statistics().max_run_length, 1u);
  EXPECT_EQ(T.find(MonomialView(b.data()), 17), 3);
  EXPECT_EQ(T.statistics().calls, 5u);
  EXPECT_EQ(T.size(), 3u);

  // hashes wrap from the last bucket to the first
  std::vector<int32_t> c = {3, 1, 1}, d = {3, 2, 1};
  EXPECT_EQ(T.find(MonomialView(c.data()), 1023), 4);
  EXPECT_EQ(T.find(MonomialView(d.data()), 1023), 5);
  EXPECT_EQ(T.find(MonomialView(d.data()), 1023), 5);

  // Reset clears statistics as well as monomials, and numbering restarts: b had index 3 and now
  // gets 1.
  T.reset();
  EXPECT_EQ(T.size(), 0u);
  EXPECT_EQ(T.statistics().calls, 0u);
  EXPECT_EQ(T.find(MonomialView(b.data()), 17), 1);
}

TEST(MonomialHashTable, GrowsAndKeepsIndices)
{
  MonomialHashTable T(2);  // 4 buckets, threshold 1: the placeholder fills it
  EXPECT_EQ(T.bucketCount(), 4u);
  std::vector<std::vector<int32_t>> monomials;
  for (int v = 0; v < 40; ++v) monomials.push_back({3, v, v + 1});

  testing::internal::CaptureStdout();
  EXPECT_EQ(T.find(MonomialView(monomials[0].data()), 0), 1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("Growing hash table...", 0), 0u) << out;
  // The table reports itself before it grows: the call is already counted, but the new monomial is
  // not yet stored.
  EXPECT_NE(out.find("--hash table info--\n  size of hashtable = 4\n  threshold         = 1\n"
                     "  number of monoms  = 0\n  number of calls   = 1\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("...Done\n"), std::string::npos);
  EXPECT_EQ(T.bucketCount(), 8u);

  testing::internal::CaptureStdout();
  // For v = 0 the hash is again 0, so the monomial stored above is found at index 1 and not added
  // twice. The second loop repeats the lookups after growth has ended, to show that rehashing left
  // the indices alone.
  for (int v = 0; v < 40; ++v)
    EXPECT_EQ(T.find(MonomialView(monomials[v].data()), uint64_t(v) * 7919), v + 1);
  for (int v = 0; v < 40; ++v)
    EXPECT_EQ(T.find(MonomialView(monomials[v].data()), uint64_t(v) * 7919), v + 1);
  testing::internal::GetCapturedStdout();
  // The 1 counts the placeholder, so 40 monomials need at least 4 * 41 = 164 buckets.
  EXPECT_GE(T.bucketCount(), 4 * (T.size() + 1));
}

TEST(MonomialHashTable, Dumps)
{
  MonomialHashTable T(3);
  std::vector<int32_t> a = {3, 0, 1};
  // Hash 5 in a table of 8 buckets puts index 1 in the sixth place of the bucket dump.
  T.find(MonomialView(a.data()), 5);
  testing::internal::CaptureStdout();
  T.dump();
  T.dumpBuckets();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "--hash table info--\n"
            "  size of hashtable = 8\n"
            "  threshold         = 2\n"
            "  number of monoms  = 1\n"
            "  number of calls   = 1\n"
            "  number of clashes = 0\n"
            "  max run length    = 0\n"
            "  monequal calls    = 0\n"
            "  monequal false    = 0\n"
            "\n0 0 0 0 0 1 0 0 \n");
  EXPECT_EQ(T.hashConstants().size(), 64u);
  // Fixed expected values mean the constants must come out the same in each run.
  EXPECT_EQ(T.hashConstants()[0], 0xae2e0fb0d52024fcULL);
  EXPECT_EQ(T.hashConstants()[3], 0xe075fe693afa6aa0ULL);
}
