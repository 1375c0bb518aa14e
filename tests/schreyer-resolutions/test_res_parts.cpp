// The frame's monomials, pool and divisor table.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "schreyer-resolutions/res-f4-monlookup.hpp"
#include "schreyer-resolutions/res-memory-block.hpp"
#include "schreyer-resolutions/res-monoid-dense.hpp"
#include "schreyer-resolutions/res-poly-ring.hpp"

TEST(FrameMonomials, ProductsQuotientsAndHashes)
{
  ResMonoidDense M(3, {1, 2, 1}, {}, GRevLex);
  int a[5], b[5], p[5], q[5];
  int ea[3] = {2, 1, 0}, eb[3] = {1, 0, 3};
  M.from_expvector(ea, 4, a);
  M.from_expvector(eb, 4, b);
  M.mult(a, b, p);
  int ep[3];
  M.to_expvector(p, ep);
  EXPECT_EQ(std::vector<int>(ep, ep + 3), (std::vector<int>{3, 1, 3}));
  // The hash stays linear: the quotient's hash is that of its exponents.
  p[1] = 4;
  ASSERT_TRUE(M.divide(p, b, q));
  int r[5];
  M.from_expvector(ea, 0, r);
  EXPECT_TRUE(M.is_equal(q, r));
  EXPECT_FALSE(M.divide(a, b, q));  // z^3 does not divide a
  b[1] = 5;
  EXPECT_FALSE(M.divide(p, b, q));  // another component

  int vp[7], deg;
  M.quotient_as_vp(p, a, vp, deg);
  EXPECT_EQ(std::vector<int>(vp, vp + 1 + 2 * vp[0]), (std::vector<int>{2, 2, 3, 0, 1}));
  EXPECT_EQ(deg, 4);
  M.quotient_as_vp(a, a, vp, deg);
  EXPECT_EQ(vp[0], 0);
  EXPECT_EQ(deg, 0);

  ResMonoidDense E(0, {}, {}, Lex);
  int m[2] = {7, 1}, n[2] = {3, 1}, o[2];
  ASSERT_TRUE(E.divide(m, n, o));
  EXPECT_EQ(o[0], 4);
  n[1] = 2;
  EXPECT_FALSE(E.divide(m, n, o));
}

TEST(FrameMonomials, PoolBlocks)
{
  ResMemoryBlock<int, 10> pool;
  int *a = pool.allocate(6);
  int *b = pool.reserve(4);  // fits exactly
  EXPECT_EQ(b, a + 6);
  pool.intern(4);
  EXPECT_EQ(pool.numBlocks(), 1);
  int *c = pool.allocate(1);  // the next block
  EXPECT_EQ(pool.numBlocks(), 2);
  int *d = pool.allocate(2);
  EXPECT_EQ(d, c + 1);
}

TEST(FrameMonomials, DivisorTable)
{
  ResF4MonomialLookupTableT<int> T(3);
  int x2[] = {1, 0, 2}, x2y[] = {2, 1, 1, 0, 2}, xy[] = {2, 1, 1, 0, 1}, one[] = {0};
  int found = -1;
  EXPECT_FALSE(T.find_one_divisor_vp(0, x2, found));
  T.insert_minimal_vp(0, x2, 7);
  EXPECT_TRUE(T.find_one_divisor_vp(0, x2y, found));
  EXPECT_EQ(found, 7);
  EXPECT_FALSE(T.find_one_divisor_vp(0, xy, found));
  EXPECT_FALSE(T.find_one_divisor_vp(3, x2y, found));  // no tree there
  int val = 9;
  EXPECT_FALSE(T.insert_vp(0, x2, val));
  EXPECT_EQ(val, 7);
  T.insert_minimal_vp(1, one, 3);
  EXPECT_TRUE(T.find_one_divisor_vp(1, xy, found));
  EXPECT_EQ(found, 3);

  int x[] = {1, 0, 1};
  std::vector<int *> elems{x2, x, xy};
  std::vector<int> result;
  minimalize_res_varpower_monomials(elems, result);
  EXPECT_EQ(result, (std::vector<int>{1}));
}

// The column table through a run of matrices: grown while filled, emptied,
// sized again smaller and larger, released; every stored monomial is found
// and nothing else is.
TEST(FrameMonomials, ColumnTableReuse)
{
  ResMonoidDense M(2, {1, 1}, {}, GRevLex);
  ResMonomialsWithComponent conf(M);
  ResMonomialHashTable H(conf, 2);
  std::vector<std::vector<int>> monoms;
  for (int a = 0; a < 40; a++)
    for (int b = 0; b < 40; b++)
      {
        int e[2] = {a, b};
        std::vector<int> m(4);
        M.from_expvector(e, (a + b) % 3, m.data());
        monoms.push_back(m);
      }
  auto fill = [&](size_t n) {
    for (size_t i = 0; i < n; i++)
      {
        const int *found = nullptr;
        EXPECT_FALSE(H.find_or_insert(monoms[i].data(), found)) << i;
      }
    for (size_t i = 0; i < monoms.size(); i++)
      {
        const int *m = monoms[i].data();
        const uint32_t h = static_cast<uint32_t>(conf.hash_value(m));
        const int *found = H.find(h, [&](const int *q) { return M.is_equal(q, m); });
        EXPECT_EQ(found, i < n ? m : nullptr) << i;
      }
    EXPECT_EQ(H.size(), n);
    EXPECT_LE(2 * H.size(), H.capacity());
  };
  fill(1000);  // grows from 4 slots
  const size_t grown = H.capacity();
  H.reserve(1200);  // grows, keeping what it holds
  EXPECT_EQ(H.size(), 1000u);
  EXPECT_GT(H.capacity(), grown);
  H.reset();
  H.reserve(10);  // an empty table at a smaller size
  EXPECT_EQ(H.size(), 0u);
  EXPECT_LT(H.capacity(), grown);
  fill(0);
  fill(200);
  H.reset();
  H.reserve(1600);  // larger than ever
  fill(1600);
  H.release();
  EXPECT_EQ(H.capacity(), 4u);
  fill(3);
  H.reset();
  fill(0);
  // Whole addresses in the slots (the form for addresses above 48 bits):
  // the same answers, while it holds monomials and as it grows.
  fill(300);
  H.useWholeAddresses();
  for (size_t i = 0; i < 300; i++)
    {
      const int *m = monoms[i].data();
      const uint32_t h = static_cast<uint32_t>(conf.hash_value(m));
      EXPECT_EQ(H.find(h, [&](const int *q) { return M.is_equal(q, m); }), m) << i;
    }
  H.reset();
  fill(1600);
}

// The frame's syzygy space: pieces back to back in standard blocks, a piece
// larger than a block in one of its own, and standard blocks kept for the
// next space (at most kKeptBlocks, process-wide, until released).
TEST(FrameMonomials, SyzygySpace)
{
  constexpr size_t B = ResSyzygyArena::kBlockInts;
  ResSyzygyArena::releaseKeptBlocks();
  EXPECT_EQ(ResSyzygyArena::keptBlocks(), 0u);
  const size_t before = ResSyzygyArena::keptBlocks();
  std::vector<int *> standard;
  {
    ResSyzygyArena A;
    EXPECT_EQ(A.memoryUsage(), 0);
    int *a = A.allocate(10);
    int *b = A.allocate(B - 10);  // fills the block exactly
    EXPECT_EQ(b, a + 10);
    int *c = A.allocate(3 * B);  // a block of its own
    int *d = A.allocate(1);      // a new standard block
    EXPECT_EQ(A.numBlocks(), 3u);
    EXPECT_EQ(A.memoryUsage(), static_cast<long>(5 * B * sizeof(int)));
    for (size_t i = 0; i < 3 * B; i++) c[i] = static_cast<int>(i);
    a[0] = b[B - 11] = d[0] = 7;
    EXPECT_EQ(c[3 * B - 1], static_cast<int>(3 * B - 1));
    standard = {a, d};
  }
  // Both standard blocks were kept (the store was not full: the space
  // took its blocks from it first); the next space takes the last kept.
  const size_t kept = ResSyzygyArena::keptBlocks();
  EXPECT_EQ(kept, std::min(before + 2, ResSyzygyArena::kKeptBlocks));
  ResSyzygyArena A;
  int *e = A.allocate(5);
  EXPECT_EQ(ResSyzygyArena::keptBlocks(), kept - 1);
  EXPECT_EQ(e, standard[1]);
  // Many spaces given back never keep more than the bound.
  {
    std::vector<std::unique_ptr<ResSyzygyArena>> many;
    for (size_t i = 0; i < ResSyzygyArena::kKeptBlocks + 3; i++)
      {
        many.push_back(std::make_unique<ResSyzygyArena>());
        many.back()->allocate(B);
      }
  }
  EXPECT_EQ(ResSyzygyArena::keptBlocks(), ResSyzygyArena::kKeptBlocks);
}

// A polynomial's monomials: its own array (resized keeping its first
// entries, copied, moved) or a piece of a space, which it never frees.
TEST(FrameMonomials, MonomialArrays)
{
  ResMonomialArray a;
  EXPECT_EQ(a.data(), nullptr);
  a.resize(3);
  for (int i = 0; i < 3; i++) a.data()[i] = i + 1;
  a.resize(5);
  EXPECT_TRUE(a.owned());
  EXPECT_EQ(std::vector<int>(a.data(), a.data() + 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a.size(), 5u);
  ResSyzygyArena space;
  int *piece = space.allocate(4);
  for (int i = 0; i < 4; i++) piece[i] = 10 * i;
  ResMonomialArray b;
  b.borrow(piece, 4);
  EXPECT_FALSE(b.owned());
  EXPECT_EQ(b.data(), piece);
  ResMonomialArray c(std::move(b));  // the piece moves, still not owned
  EXPECT_EQ(b.data(), nullptr);
  EXPECT_EQ(c.data(), piece);
  EXPECT_FALSE(c.owned());
  c = std::move(a);  // swapped: a now holds the piece
  EXPECT_TRUE(c.owned());
  EXPECT_EQ(c.data()[2], 3);
  EXPECT_EQ(a.data(), piece);
  a.assign(piece, 4);  // its own copy
  EXPECT_TRUE(a.owned());
  EXPECT_NE(a.data(), piece);
  EXPECT_EQ(std::vector<int>(a.data(), a.data() + 4), (std::vector<int>{0, 10, 20, 30}));
  a.borrow(piece + 1, 2);  // the copy is freed, the piece not
  EXPECT_EQ(a.data()[1], 20);
}
