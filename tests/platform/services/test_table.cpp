// The platform hash table: defaults, replacement, growth, arrays.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>

#include "platform/services/table.hpp"

namespace {
// Turns a small integer into a pointer used only as an opaque key or value.
void *ptr(intptr_t k) { return reinterpret_cast<void *>(k); }
int str_cmp(const void *x, const void *y)
{
  return strcmp(static_cast<const char *>(x), static_cast<const char *>(y));
}
// Hashes the characters, so strings that str_cmp calls equal hash alike; "k1" gives 107 * 31 + 49
// = 3366.
unsigned str_hash(const void *key)
{
  unsigned h = 0;
  for (const char *s = static_cast<const char *>(key); *s; s++)
    h = h * 31 + static_cast<unsigned char>(*s);
  return h;
}
}  // namespace

TEST(Table, PointerKeysByDefault)
{
  Table_T t = Table_new(0, nullptr, nullptr);
  EXPECT_EQ(Table_put(t, ptr(8), ptr(1)), nullptr);
  EXPECT_EQ(Table_put(t, ptr(16), ptr(2)), nullptr);
  // Table_put returns the value it replaces, or null for a new key, so the length stays 2.
  EXPECT_EQ(Table_put(t, ptr(8), ptr(3)), ptr(1));
  EXPECT_EQ(Table_get(t, ptr(8)), ptr(3));
  EXPECT_EQ(Table_get(t, ptr(24)), nullptr);
  EXPECT_EQ(Table_length(t), 2);
  Table_free(&t);
  EXPECT_EQ(t, nullptr);
}

TEST(Table, GrowsAndKeepsEveryEntry)
{
  Table_T t = Table_new(1, str_cmp, str_hash);
  // One buffer per key, because the table's key pointers are read back through the array below.
  static char keys[5000][16];
  for (int i = 0; i < 5000; i++)
    {
      snprintf(keys[i], sizeof keys[i], "k%d", i);
      Table_put(t, keys[i], ptr(i + 1));
    }
  EXPECT_EQ(Table_length(t), 5000);
  // The probe has its own address, so a hit shows that keys are matched by content.
  char probe[16];
  for (int i = 0; i < 5000; i += 7)
    {
      snprintf(probe, sizeof probe, "k%d", i);
      EXPECT_EQ(Table_get(t, probe), ptr(i + 1));
    }
  // Keys and values alternate up to the marker ptr(-1), which no stored value 1 to 5000 equals.
  void **arr = Table_toArray(t, ptr(-1));
  std::map<std::string, intptr_t> seen;
  int k = 0;
  for (; arr[k] != ptr(-1); k += 2)
    seen[static_cast<const char *>(arr[k])] = reinterpret_cast<intptr_t>(arr[k + 1]);
  EXPECT_EQ(k, 10000);
  EXPECT_EQ(seen.size(), 5000u);
  EXPECT_EQ(seen["k4999"], 5000);
}
