// The monomial hash table: growth, the three int64 instances, reset.
#include <gtest/gtest.h>

#include <vector>

#include "f4/monhashtable.hpp"

namespace {

// Monomials over 2 variables without weight rows: [hash, comp, e0, e1].
struct Monomials
{
  MonomialInfo M{2, nullptr, {1, 1}, {0, 0}};
  std::vector<std::vector<monomial_word>> store;
  // The returned pointer refers to words owned by store, and the tables keep such pointers. The
  // Monomials object must therefore outlive the tables, which declaring it first ensures.
  const monomial_word *make(int64_t e0, int64_t e1, int comp = 0)
  {
    store.emplace_back(static_cast<size_t>(M.nslots));
    int64_t e[] = {e0, e1};
    M.from_exponent_vector(e, comp, store.back().data());
    return store.back().data();
  }
  // Takes the words as they are, so a test can choose the hash in word 0 and force a collision.
  const monomial_word *raw(std::vector<monomial_word> words)
  {
    store.push_back(std::move(words));
    return store.back().data();
  }
};

TEST(MonomialHashTable, GrowsPastOneSixteenth)
{
  Monomials X;
  X.store.reserve(100);
  MonomialHashTable<MonomialInfo> H(&X.M, 4);
  const monomial_word *found;
  EXPECT_FALSE(H.find_or_insert(X.make(1, 0), found));
  // A table of 16 slots allows 16 / 16 = 1 monomial without growing; the second insertion exceeds
  // that and doubles it to 32.
  EXPECT_EQ(H.get_size(), 16);
  EXPECT_FALSE(H.find_or_insert(X.make(0, 1), found));
  EXPECT_EQ(H.get_size(), 32);
  EXPECT_TRUE(H.find_or_insert(X.make(1, 0), found));
  // On a hit, found is the pointer stored first, not the equal monomial just passed in.
  EXPECT_EQ(found, X.store[0].data());
  H.reset();
  // reset forgets the monomials but keeps the grown size.
  EXPECT_EQ(H.get_size(), 32);
  EXPECT_EQ(H.n_monomials(), 0);
  EXPECT_FALSE(H.find_or_insert(X.make(1, 0), found));

  // Below log size 4 the threshold is 0: the first insertion grows the
  // table up to 16 slots.
  MonomialHashTable<MonomialInfo> small(&X.M, 1);
  EXPECT_FALSE(small.find_or_insert(X.make(2, 2), found));
  EXPECT_EQ(small.get_size(), 16);
  EXPECT_EQ(small.n_monomials(), 1);
}

TEST(MonomialHashTable, ComponentsByInstance)
{
  Monomials X;
  X.store.reserve(10);
  const monomial_word *a = X.make(1, 2, 0);
  const monomial_word *b = X.make(1, 2, 1);
  const monomial_word *found;
  MonomialHashTable<MonomialInfo> H1(&X.M, 6);
  H1.find_or_insert(a, found);
  // Both monomials have the same exponents, and MonomialInfo leaves the component out of the hash,
  // so the equality test has to tell them apart.
  EXPECT_FALSE(H1.find_or_insert(b, found));
  EXPECT_EQ(H1.n_monomials(), 2);

  MonomialsWithComponent with(&X.M);
  MonomialHashTable<MonomialsWithComponent> H2(&with, 6);
  H2.find_or_insert(a, found);
  EXPECT_FALSE(H2.find_or_insert(b, found));
  EXPECT_EQ(H2.n_monomials(), 2);

  MonomialsIgnoringComponent ignoring(&X.M);
  MonomialHashTable<MonomialsIgnoringComponent> H3(&ignoring, 6);
  H3.find_or_insert(a, found);
  EXPECT_TRUE(H3.find_or_insert(b, found));
  // With components ignored, b matches a, and the caller gets back a monomial whose component
  // differs from the one it asked for.
  EXPECT_EQ(found, a);
  EXPECT_EQ(H3.n_monomials(), 1);
}

TEST(MonomialHashTable, ProbeWrapsFromTheLastSlot)
{
  Monomials X;
  X.store.reserve(10);
  MonomialHashTable<MonomialInfo> H(&X.M, 4);
  // Hash 15 lands in the last slot of 16; the second one wraps to slot 0.
  const monomial_word *a = X.raw({15, 0, 1, 0});
  const monomial_word *b = X.raw({15, 0, 0, 1});
  const monomial_word *c = X.raw({0, 0, 5, 5});
  H.insert(a);
  const monomial_word *found;
  testing::internal::CaptureStderr();
  H.show();
  std::string before = testing::internal::GetCapturedStderr();
  // One run of 15 empty slots means that the monomial sits at an end of the table; elsewhere it
  // would split the run.
  EXPECT_NE(before.find("-- 15 zero elements --"), std::string::npos);
  // Two equal-hash monomials: the second steps over the first.
  MonomialHashTable<MonomialInfo> G(&X.M, 5);
  // With 32 slots two monomials fit without growth, so the clash count comes from these two
  // insertions alone.
  G.insert(a);
  G.insert(b);
  EXPECT_EQ(G.n_clashes(), 1);
  EXPECT_TRUE(G.find_or_insert(a, found));
  EXPECT_TRUE(G.find_or_insert(b, found));
  EXPECT_EQ(found, b);
  EXPECT_FALSE(G.find_or_insert(c, found));
}

}  // namespace
