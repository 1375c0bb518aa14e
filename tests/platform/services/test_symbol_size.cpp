// Sizes of the symbols of loaded libraries through their hash tables, against
// the loader's own search over every symbol (dladdr1).
#include <dlfcn.h>
#include <link.h>

#include <gtest/gtest.h>


#include "platform/services/symbol-size.hpp"

namespace {

size_t dladdr_size(void *address)
{
  Dl_info info;
  ElfW(Sym) *sym = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void **>(&sym), RTLD_DL_SYMENT) == 0 ||
      sym == nullptr)
    return 0;
  return sym->st_size;
}

}  // namespace

TEST(SymbolSize, AgreesWithTheLoadersSearch)
{
  // Data and functions of the C library, GMP, FLINT and the engine.
  int found = 0;
  for (const char *name : {"stdout", "environ", "__gmpz_add", "flint_conway_polynomials",
                           "IXq_initialize", "fmpz_add"})
    {
      SCOPED_TRACE(name);
      void *address = dlsym(RTLD_DEFAULT, name);
      if (address == nullptr) continue;
      found++;
      const size_t size = loaded_symbol_size(address, name);
      EXPECT_GT(size, 0u);
      EXPECT_EQ(size, dladdr_size(address));
    }
  EXPECT_GE(found, 4);
}

TEST(SymbolSize, OnlyTheSymbolAtItsAddress)
{
  void *address = dlsym(RTLD_DEFAULT, "__gmpz_add");
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(loaded_symbol_size(static_cast<char *>(address) + 1, "__gmpz_add"), 0u);
  EXPECT_EQ(loaded_symbol_size(address, "__gmpz_sub"), 0u);
  EXPECT_EQ(loaded_symbol_size(address, "no_such_symbol_anywhere"), 0u);
  int local = 0;
  EXPECT_EQ(loaded_symbol_size(&local, "stdout"), 0u);
}
