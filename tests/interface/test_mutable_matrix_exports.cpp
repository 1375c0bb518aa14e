// Every boundary function of mutable matrices is in the engine library's
// dynamic symbol table under its plain name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/exports.hpp"

// Symbols are compared as exact strings, so a function exported only under a C++ mangled name
// counts as absent. Nothing is called here; the test proves that a name is exported, not its
// signature or behaviour.
TEST(MutableMatrixExports, PlainNames)
{
  std::set<std::string> syms = dynamic_symbols(XQ_ENGINE_LIBRARY);
  // An empty set means the listing itself failed. Stopping here gives one clear failure in place
  // of one for each name below.
  ASSERT_FALSE(syms.empty());
  // A new boundary function needs its name in this array and the count below raised with it.
  const char *names[] = {
      // construction, conversion and queries
      "IXq_MutableMatrix_identity", "IXq_MutableMatrix_make", "IXq_MutableMatrix_from_matrix",
      "IXq_MutableMatrix_to_matrix", "IXq_MutableMatrix_to_string", "rawMutableMatrixHash",
      "IXq_MutableMatrix_n_rows", "IXq_MutableMatrix_n_cols", "rawMutableMatrixIsDense",
      "IXq_MutableMatrix_is_zero", "IXq_MutableMatrix_is_equal", "IXq_MutableMatrix_copy",
      "rawMutableMatrixTranspose", "IXq_MutableMatrix_submatrix", "IXq_MutableMatrix_submatrix1",
      "rawMutableMatrixPromote", "rawMutableMatrixLift",
      // entries
      "IXq_MutableMatrix_get_entry", "IXq_MutableMatrix_get_entries", "IXq_MutableMatrix_set_entry",
      "IXq_MutableMatrix_set_values", "IXq_Matrix_dot_product",
      // elementary operations
      "IXq_MutableMatrix_row_swap", "IXq_MutableMatrix_column_swap",
      "IXq_MutableMatrix_row_operation", "IXq_MutableMatrix_column_operation",
      "IXq_MutableMatrix_row_scale", "IXq_MutableMatrix_column_scale",
      "IXq_MutableMatrix_column_2by2", "IXq_MutableMatrix_row_2by2",
      "IXq_MutableMatrix_row_permute", "IXq_MutableMatrix_column_permute",
      "IXq_MutableMatrix_insert_columns", "IXq_MutableMatrix_insert_rows",
      "IXq_MutableMatrix_delete_columns", "IXq_MutableMatrix_delete_rows",
      "IXq_MutableMatrix_reduce_by_pivots", "IXq_MutableMatrix_sort_columns",
      // linear algebra
      "rawLU", "rawLUincremental", "rawTriangularSolve", "rawEigenvalues", "rawEigenvectors",
      "rawSVD", "rawLeastSquares", "rawQR", "rawLinAlgRank", "rawLinAlgDeterminant",
      "rawLinAlgInverse", "rawLinAlgRREF", "rawLinAlgRankProfile", "rawLinAlgNullSpace",
      "rawLinAlgSolve", "rawLinAlgSolveInvertible", "rawLinAlgAddMult", "rawLinAlgSubMult",
      "rawLinAlgMult", "rawLinAlgCharPoly", "rawLinAlgMinPoly",
      // cleaning and norms
      "rawMatrixClean", "rawRingElementClean", "rawMutableMatrixClean", "rawMatrixNorm",
      "rawRingElementNorm", "rawMutableMatrixNorm",
      // random fills
      "rawMutableMatrixFillRandom", "rawMutableMatrixFillRandomDensity"};
  // The groups hold 17, 5, 16, 21, 6 and 2 names, which makes 67. The count also catches a lost
  // comma: C++ joins adjacent string literals, so two names would silently merge into one.
  EXPECT_EQ(sizeof(names) / sizeof(names[0]), 67u);
  // EXPECT lets the loop go on after a failure, so one run reports each missing name.
  for (const char *name : names) EXPECT_TRUE(syms.count(name)) << name;
}
