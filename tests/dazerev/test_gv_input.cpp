/*
 * Feeds bracketed integer text through string streams to ReadVector, ReadVectors and
 * readArguments, and checks both the parsed values and the exact text of the refusals. The tests
 * build up from one vector to a matrix of vectors, then to the seven lists that readArguments
 * takes in turn from one stream. Tests that call readArguments capture standard error around the
 * call, because its progress announcements go there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "dazerev/gv-input.hpp"

using gv::ReadVector;
using gv::ReadVectors;
using Matrix = std::vector<std::vector<int>>;

namespace {

// Turns the outcome of f into text that can be compared. A call that returns gives "(accepted)",
// which no expected message equals, so a missing refusal shows up in the failure output.
// Exceptions of other types pass through and fail the test.
std::string refusal(const std::function<void()> &f)
{
  try {
    f();
  } catch (const std::invalid_argument &e) {
    return e.what();
  }
  return "(accepted)";
}

}  // namespace

// The closing bracket need not match the opening one, as in "(1 -2\n 3]", and a run of commas and
// blanks counts as one separator, so "{1 ,, 2}" has two entries, not three.
TEST(GVInput, VectorsWithAnyBracketsAndSeparators)
{
  struct Case {
    const char *text;
    std::vector<int> expected;
  } cases[] = {
      {"[1,2,3]", {1, 2, 3}},
      {"  {1 ,, 2}", {1, 2}},
      {"(1 -2\n 3]", {1, -2, 3}},
      {"[]", {}},
      {"[4, 5", {4, 5}},  // input ending inside the vector ends it there
  };
  for (const Case &c : cases) {
    // A fresh stream for each case keeps the end-of-input state left by "[4, 5" from reaching the
    // next one.
    std::istringstream in(c.text);
    EXPECT_EQ(ReadVector(in), c.expected) << c.text;
  }
}

// A minus sign needs digits after it and a plus sign is refused. 99999999999 is well formed but
// above the int maximum 2147483647, and gets the same message as a letter.
TEST(GVInput, VectorRefusals)
{
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"1,2]", "Missing vector opening bracket."},
      {"", "Missing vector opening bracket."},
      {"[1,+2]", "Failed to parse input as integer."},
      {"[1,a]", "Failed to parse input as integer."},
      {"[1,-]", "Failed to parse input as integer."},
      {"[99999999999]", "Failed to parse input as integer."},
  };
  for (const Case &c : cases) {
    std::istringstream in(c.text);
    EXPECT_EQ(refusal([&] { ReadVector(in); }), c.message) << c.text;
  }
}

// The second argument of ReadVectors says whether rows may differ in length.
TEST(GVInput, MatricesEqualAndRagged)
{
  std::istringstream a("[[1,0],[0,1]]"), b("( {1 0} [0 1] )");
  EXPECT_EQ(ReadVectors(a, false), (Matrix{{1, 0}, {0, 1}}));
  EXPECT_EQ(ReadVectors(b, false), (Matrix{{1, 0}, {0, 1}}));
  std::istringstream ragged("[[1,0],[1]]"), empty("[]"), open("[[1,2],[3,4]");
  EXPECT_EQ(ReadVectors(ragged, true), (Matrix{{1, 0}, {1}}));
  // A matrix without rows is accepted even when equal sizes are required; a row without entries is
  // refused in the cases below.
  EXPECT_EQ(ReadVectors(empty, false), Matrix{});
  EXPECT_EQ(ReadVectors(open, false), (Matrix{{1, 2}, {3, 4}}));

  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"[[1,0],[1]]", "All vectors must be the same size."},
      {"[[1,0],[]]", "Read vector with zero size."},
      {"[1,0]", "Missing vector opening bracket."},
      {"1", "Missing matrix opening bracket."},
  };
  // "[1,0]" gets past the matrix bracket and fails at the 1, where the bracket of a row is due.
  for (const Case &c : cases) {
    std::istringstream in(c.text);
    EXPECT_EQ(refusal([&] { ReadVectors(in, false); }), c.message) << c.text;
  }
}

TEST(GVInput, ReadArgumentsReadsTheSevenListsFromTheGivenStream)
{
  Matrix curves, lightCone, glsm, nef, inter;
  std::vector<int> grading, settings;
  std::istringstream in(
      "[[1,0],[0,1]] [] [1,1]\n[[0,0,1,1,1,1],[1,1,0,0,0,-2]] [[0,1],[2]]\n"
      "[[0,0,0,8],[0,0,1,4]] [10, 30, 0, 1000000000]");
  testing::internal::CaptureStderr();
  readArguments(0, nullptr, curves, lightCone, grading, glsm, nef, inter, settings, in);
  const std::string announced = testing::internal::GetCapturedStderr();
  EXPECT_EQ(curves, (Matrix{{1, 0}, {0, 1}}));
  EXPECT_TRUE(lightCone.empty());
  EXPECT_EQ(grading, (std::vector<int>{1, 1}));
  EXPECT_EQ(glsm, (Matrix{{0, 0, 1, 1, 1, 1}, {1, 1, 0, 0, 0, -2}}));
  EXPECT_EQ(nef, (Matrix{{0, 1}, {2}}));
  EXPECT_EQ(inter, (Matrix{{0, 0, 0, 8}, {0, 0, 1, 4}}));
  EXPECT_EQ(settings, (std::vector<int>{10, 30, 0, 1000000000}));
  EXPECT_EQ(announced,
            "Reading input curves...\n"
            "Reading curves whose past light cone will be computed...\n"
            "Reading grading vector...\n"
            "Reading GLSM charge matrix...\n"
            "Reading nef-partition...\n"
            "Reading intersection numbers...\n"
            "Reading computation settings...\n");
}

// The first text ends after the grading vector and still gives "Empty curve list.", so that check
// comes before the charge matrix is read. The last text shows that a comma between two lists is
// not skipped as it is inside them.
TEST(GVInput, ReadArgumentsRefusals)
{
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"[] [] [1]", "Empty curve list."},
      {"[[1]] [] [1] [] [] [[0,0,0,5]] [4,30,0,0]", "Empty GLSM charge matrix."},
      {"[[1]] [] [1] [[1,1,1,1,1]] [] [] [4,30,0,0]", "Empty intersection numbers array."},
      {"[[1]], [] [1]", "Missing matrix opening bracket."},
  };
  for (const Case &c : cases) {
    Matrix curves, lightCone, glsm, nef, inter;
    std::vector<int> grading, settings;
    std::istringstream in(c.text);
    // Only one capture of standard error can be open at a time, so each pass has to close its own
    // before the next begins.
    testing::internal::CaptureStderr();
    EXPECT_EQ(refusal([&] {
                readArguments(0, nullptr, curves, lightCone, grading, glsm, nef, inter, settings,
                              in);
              }),
              c.message)
        << c.text;
    testing::internal::GetCapturedStderr();
  }

  // Settings must have exactly four entries; what was read before stays.
  Matrix curves, lightCone, glsm, nef, inter;
  std::vector<int> grading, settings;
  std::istringstream in("[[1]] [] [1] [[1,1,1,1,1]] [] [[0,0,0,5]] [10, 30, 0]");
  testing::internal::CaptureStderr();
  EXPECT_THROW(
      readArguments(0, nullptr, curves, lightCone, grading, glsm, nef, inter, settings, in),
      std::invalid_argument);
  testing::internal::GetCapturedStderr();
  // The lists are filled through references as they are read, so they keep their values although
  // the call threw.
  EXPECT_EQ(curves, Matrix{{1}});
  EXPECT_EQ(inter, (Matrix{{0, 0, 0, 5}}));
}
