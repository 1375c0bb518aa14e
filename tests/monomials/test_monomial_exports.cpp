// Exported names of the ordering, compiled-order and exponent-table units.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/exports.hpp"

// Names are matched as exact strings, so a function with C linkage is found under its plain name
// and a C++ one under its encoded signature. In _Z17monomialOrderMakePK16MonomialOrdering, 17 is
// the length of the function name and PK marks a pointer to const. Changing a parameter type of
// such a function therefore changes the string to look for.
TEST(MonomialExports, PlainAndSignedNames)
{
  std::set<std::string> syms = dynamic_symbols(XQ_ENGINE_LIBRARY);
  // An empty set would also satisfy the negative check at the end, so the test stops here if
  // nothing was read.
  ASSERT_FALSE(syms.empty());
  for (const char *name : {"rawLexMonomialOrdering",
                           "rawGRevLexMonomialOrdering",
                           "rawRevLexMonomialOrdering",
                           "rawGroupLexMonomialOrdering",
                           "rawGroupRevLexMonomialOrdering",
                           "rawNClexMonomialOrdering",
                           "rawWeightsMonomialOrdering",
                           "rawPositionMonomialOrdering",
                           "rawProductMonomialOrdering",
                           "rawJoinMonomialOrdering",
                           "rawNumberOfVariables",
                           "rawNumberOfInvertibleVariables",
                           "rawMonomialOrderingHash",
                           "moIsLex",
                           "moIsGRevLex",
                           "IXq_MonomialOrdering_to_string",
                           "rawNonTermOrderVariables",
                           "moGetWeightValues",
                           "rawMonomialOrderingToMatrix",
                           "exponent_table_new",
                           "exponent_table_put",
                           "exponent_table_get",
                           "exponent_table_length",
                           "exponent_table_to_array",
                           "exponent_table_free",
                           "exp_hash",
                           "exp_cmp",
                           "Table_new",
                           "Table_put",
                           "Table_get",
                           "Table_length",
                           "Table_toArray",
                           "Table_free"})
    EXPECT_TRUE(syms.count(name)) << name;
  // The compiled order is reached under signed (mangled) names.
  for (const char *name :
       {"_Z17monomialOrderMakePK16MonomialOrdering", "_Z17monomialOrderFreeP17MonomialOrder_rec",
        "_Z16laurentVariablesPK17MonomialOrder_rec"})
    EXPECT_TRUE(syms.count(name)) << name;
  // A plain entry would mean the function had C linkage, and callers compiled against a C++
  // declaration would then look for a symbol that is not there.
  EXPECT_FALSE(syms.count("monomialOrderMake"));
}
