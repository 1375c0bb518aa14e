// The ring-element, ring-map and real-ring boundary functions appear in the
// engine library's dynamic symbol table under their plain names.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/exports.hpp"

// Reads the dynamic symbol table of the built engine library and checks that it holds each listed
// function under its unmangled name. A function that lost its C linkage or its export would be
// missing from the set, even though code inside the library could still call it. The names are
// plain strings, so nothing but this lookup ties them to the declarations.
TEST(ElementExports, PlainNames)
{
  std::set<std::string> syms = dynamic_symbols(XQ_ENGINE_LIBRARY);
  // Stops here if no symbols were read at all; otherwise every name would be reported as missing
  // and hide the real cause.
  ASSERT_FALSE(syms.empty());
  const char *const names[] = {
      // ring elements (57)
      "rawRingElementHash", "IXq_RingElement_ring", "IXq_RingElement_to_string",
      "IXq_RingElement_from_Integer", "IXq_RingElement_from_rational",
      "IXq_RingElement_from_BigReal", "IXq_RingElement_from_Interval",
      "IXq_RingElement_from_BigComplex", "IXq_RingElement_from_ComplexInterval",
      "IXq_RingElement_to_Integer", "IXq_RingElement_to_rational", "IXq_RingElement_to_BigReal",
      "IXq_RingElement_to_Interval", "IXq_RingElement_to_BigComplex",
      "IXq_RingElement_to_ComplexInterval", "rawDiscreteLog", "rawMultiplicativeGenerator",
      "IXq_RingElement_make_var", "IXq_RingElement_is_zero", "IXq_RingElement_is_equal",
      "IXq_RingElement_divmod", "rawRingElementCompare", "IXq_RingElement_promote",
      "IXq_RingElement_lift", "IXq_RingElement_is_graded", "IXq_RingElement_multidegree",
      "rawRingElementAntipode", "IXq_RingElement_term", "IXq_RingElement_get_terms",
      "IXq_RingElement_get_coeff", "IXq_RingElement_lead_coeff",
      "IXq_RingElement_lead_monomial", "IXq_RingElement_n_terms", "IXq_RingElement_list_form",
      "rawConvolve", "IXq_RingElement_index_if_var", "rawRingElementIndices",
      "rawAssociateDivisor", "rawRingElementContent", "rawRingElementRemoveContent",
      "rawRingElementSplitContent", "IXq_RingElement_numerator", "IXq_RingElement_denominator",
      "IXq_RingElement_fraction", "rawSchurDimension", "rawSchurSnTensorMult",
      "rawSchurFromPartition", "rawDegree", "rawExtensionDegree", "rawDiff", "rawLowerP",
      "rawPowerMod", "rawGetParts", "rawGetPart", "IXq_RingElement_homogenize",
      "IXq_RingElement_homogenize_to_degree", "rawWeightRange",
      // ring maps (8)
      "IXq_RingMap_target", "IXq_RingMap_to_string", "rawRingMapHash", "IXq_RingMap_is_equal",
      "IXq_RingMap_make1", "IXq_RingMap_eval_ringelem", "IXq_RingMap_eval_matrix",
      "rawRingMapEvalMutableMatrix",
      // the real, complex and interval rings
      "IXq_Ring_RR", "IXq_Ring_CC", "IXq_Ring_RRR", "IXq_Ring_CCC", "IXq_Ring_RRi",
      "IXq_Ring_CCi"};
  // Guards the list itself: 57 + 8 + 6 = 71. Adding or removing a name means changing the matching
  // number here and in the group's comment.
  EXPECT_EQ(sizeof(names) / sizeof(names[0]), 57u + 8u + 6u);
  // EXPECT lets the loop go on, so one run names every missing symbol.
  for (const char *name : names) EXPECT_TRUE(syms.count(name)) << name;
}
