// The dynamic symbol table of the engine library: boundary functions under
// plain names, the few C++ entry points under their mangled names.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "support/exports.hpp"

// Loads the engine library's dynamic symbols into a set of strings and looks names up by exact
// spelling, so a function that gains or loses C linkage fails here. Both tests read the set
// afresh, check names that must be present, and then plain spellings that must be absent.
TEST(Exports, SpineSymbols)
{
  std::set<std::string> syms = dynamic_symbols(XQ_ENGINE_LIBRARY);
  // An empty set would satisfy the absence checks below, so the test stops here instead of going
  // on.
  ASSERT_FALSE(syms.empty());
  for (const char *name :
       {"IXq_initialize", "getmem", "getmem_clear", "getmem_atomic", "getmem_atomic_clear",
        "freemem", "freememlen", "outofmem2", "Xq_makearrayint", "Xq_tostring", "Xq_tostringn",
        "Xq_tocharstar", "Xq_join", "Xq_gbTrace", "Xq_numericalAlgebraicGeometryTrace",
        "Xq_numTBBThreads", "newline", "trapcount", "rawRandomInitialize", "rawRandomInt",
        "rawRandomULong", "rawSetRandomQQ", "ERROR", "INTERNAL_ERROR"})
    EXPECT_TRUE(syms.count(name)) << name;
  // Mangled names carry the parameter types: trapchk ends in Pv for void*, trapchk_size in m for
  // unsigned long. Changing a signature therefore changes the expected string. heap_size is looked
  // up unmangled.
  for (const char *name : {"_Z22IXq_last_error_messagev", "_Z18system_interruptedv",
                           "_Z8outofmemv", "_Z4trapv", "_Z7trapchkPv", "_Z12trapchk_sizem",
                           "_Z11memorystat1v", "_Z11memorystat2v", "_Z11memorystat3v",
                           "_ZN19MutableEngineObject21mNextMutableHashValueE", "heap_size"})
    EXPECT_TRUE(syms.count(name)) << name;
  EXPECT_FALSE(syms.count("IXq_last_error_message"));
  EXPECT_FALSE(syms.count("system_interrupted"));
}

TEST(Exports, CoefficientRingConstructors)
{
  std::set<std::string> syms = dynamic_symbols(XQ_ENGINE_LIBRARY);
  ASSERT_FALSE(syms.empty());
  for (const char *name : {"rawARingZZp", "rawARingZZpFlint", "rawARingGaloisField",
                           "rawARingZZFlint", "rawARingQQFlint"})
    EXPECT_TRUE(syms.count(name)) << name;
  // rawARingQQ is exported under its C++ name.
  EXPECT_TRUE(syms.count("_Z10rawARingQQv"));
  EXPECT_FALSE(syms.count("rawARingQQ"));
}
