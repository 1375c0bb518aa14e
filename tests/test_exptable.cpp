// Exponent tables over the platform hash table.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "exptable.hpp"
#include "interface/xq-mem.hpp"

namespace {
// Copies the exponents into engine memory, because the table takes bare int pointers without a
// length. The extra int keeps the request above zero bytes for an empty vector; it is left unset.
int *vec(const std::vector<int> &e)
{
  auto p = static_cast<int *>(getmem_atomic(sizeof(int) * (e.size() + 1)));
  for (size_t i = 0; i < e.size(); i++) p[i] = e[i];
  return p;
}
// Makes distinct pointer values that are only compared, not dereferenced. The 0x1000 offset keeps
// tag(0) apart from the nullptr that a missing key returns.
const void *tag(int k) { return reinterpret_cast<const void *>(static_cast<intptr_t>(0x1000 + k)); }
}  // namespace

TEST(ExponentTable, EqualVectorsShareOneEntry)
{
  exponent_table *E = exponent_table_new(10, 3);
  EXPECT_EQ(exponent_table_put(E, vec({1, 2, 3}), tag(1)), nullptr);
  // The key is a second allocation with equal contents, so it matches by value; put hands back the
  // old tag and stores the new one.
  EXPECT_EQ(exponent_table_put(E, vec({1, 2, 3}), tag(2)), tag(1));
  EXPECT_EQ(exponent_table_length(E), 1);
  EXPECT_EQ(exponent_table_get(E, vec({1, 2, 3})), tag(2));
  EXPECT_EQ(exponent_table_get(E, vec({1, 2, 4})), nullptr);
}

TEST(ExponentTable, HashAndComparison)
{
  exponent_table *E = exponent_table_new(0, 2);
  int *a = vec({1, 0}), *b = vec({0, 1});
  exponent_table_put(E, a, tag(1));
  exponent_table_put(E, b, tag(2));
  // Both keys hash to 8, so only the comparison can keep them as two entries.
  EXPECT_EQ(exp_hash(a), 8u);
  EXPECT_EQ(exp_hash(b), 8u);
  EXPECT_NE(exp_cmp(a, b), 0);
  EXPECT_EQ(exp_cmp(a, vec({1, 0})), 0);
  EXPECT_EQ(exponent_table_length(E), 2);
  EXPECT_EQ(exponent_table_get(E, vec({0, 1})), tag(2));
}

TEST(ExponentTable, NoVariablesMakesAllKeysEqual)
{
  // With zero variables no exponent takes part in the comparison, so {5} and {6} are one key.
  exponent_table *E = exponent_table_new(4, 0);
  exponent_table_put(E, vec({5}), tag(1));
  EXPECT_EQ(exponent_table_put(E, vec({6}), tag(2)), tag(1));
  EXPECT_EQ(exponent_table_length(E), 1);
}

TEST(ExponentTable, ToArrayAndFree)
{
  exponent_table *E = exponent_table_new(2, 2);
  std::set<std::pair<int, int>> expected;
  for (int i = 0; i < 50; i++)
    {
      exponent_table_put(E, vec({i, 2 * i}), tag(i));
      expected.insert({i, 0x1000 + i});
    }
  EXPECT_EQ(exponent_table_length(E), 50);
  const void **arr = exponent_table_to_array(E);
  std::set<std::pair<int, int>> seen;
  int k = 0;
  // Keys and values alternate and a null key ends the array, so 50 entries stop at k = 100.
  for (; arr[k] != nullptr; k += 2)
    seen.insert({static_cast<const int *>(arr[k])[0],
                 static_cast<int>(reinterpret_cast<intptr_t>(arr[k + 1]))});
  EXPECT_EQ(k, 100);
  EXPECT_EQ(seen, expected);
  exponent_table_free(&E);
  EXPECT_EQ(E, nullptr);
  exponent_table_free(&E);  // a second free is harmless
}
