/*
 * Drives the whole Gopakumar-Vafa computation through gvcompute and compares the invariants with
 * known values for the quintic, a two-parameter octic and the sextic fourfold. Each test starts
 * from a valid input, changes a few fields and runs it; the results are appended to a list of
 * (class, invariant) pairs, and bad input or failed runs surface as exceptions. The verbose switch
 * and the thread limit are globals shared by the tests, so a test that sets one puts it back
 * before the next begins.
 */
#include <mpfr.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "dazerev/computeGV.hpp"

namespace {

using Matrix = std::vector<std::vector<int>>;
using Vector = std::vector<int>;
using Result = std::vector<std::pair<std::vector<int>, mpz_class>>;

// Gopakumar-Vafa input; the defaults describe the quintic threefold.
struct Input {
  Matrix curves{{1}};
  Matrix lightCone{};
  Vector grading{1};
  Matrix glsm{{1, 1, 1, 1, 1}};
  Matrix nef{};
  // Each row holds three parameter indices and then the intersection number, here 5 for the triple
  // index 0, 0, 0.
  Matrix intersections{{0, 0, 0, 5}};
  // In order: degree bound, decimal digits, mode, minimum memory. A negative first value asks for
  // that many curves instead, and 0 takes the bound from the given curves.
  Vector settings{4, 30, 0, 0};

  Result run() const
  {
    Result r;
    run_into(r);
    return r;
  }
  // Appends to the caller's list, so entries stored before an exception can still be inspected
  // afterwards; run() would lose them with its local list.
  void run_into(Result &r) const
  {
    EXPECT_EQ(gvcompute(curves, lightCone, grading, glsm, nef, intersections, settings, r), 0);
  }
};

// Six columns less two charge rows less one equation leave a threefold. The two curves each have
// degree 1 and there is one charge row per parameter.
Input octic()
{
  Input in;
  in.curves = {{1, 0}, {0, 1}};
  in.grading = {1, 1};
  in.glsm = {{0, 0, 1, 1, 1, 1}, {1, 1, 0, 0, 0, -2}};
  in.intersections = {{0, 0, 0, 8}, {0, 0, 1, 4}};
  in.settings = {3, 30, 0, 0};
  return in;
}

// Quintic invariants for degrees 1 to 4, kept as text to match the decimal form of the GMP
// integers.
const std::vector<std::string> kQuintic{"2875", "609250", "317206375", "242467530000"};

std::vector<std::string> invariants(const Result &r)
{
  std::vector<std::string> v;
  for (const auto &entry : r) v.push_back(entry.second.get_str());
  return v;
}

// Degree -> set of (class, invariant); the order within a degree is not fixed.
std::map<int, std::set<std::pair<Vector, std::string>>> by_degree(const Result &r)
{
  std::map<int, std::set<std::pair<Vector, std::string>>> m;
  for (const auto &entry : r) {
    // Summing the coordinates equals the degree only for a grading of all ones, as the octic has.
    int d = 0;
    for (int x : entry.first) d += x;
    m[d].emplace(entry.first, entry.second.get_str());
  }
  return m;
}

// Turns the outcome of a run into text: the message of an E, a marked message for another standard
// exception, or "(accepted)". A wrong exception type therefore cannot pass for the expected one,
// even with the same wording.
template <class E>
std::string refusal(const Input &in)
{
  try {
    in.run();
  } catch (const E &e) {
    return e.what();
  } catch (const std::exception &e) {
    return std::string("(other exception) ") + e.what();
  }
  return "(accepted)";
}

}  // namespace

TEST(GVCompute, QuinticThreefold)
{
  Result r = Input().run();
  EXPECT_EQ(invariants(r), kQuintic);
  // With one parameter each degree has a single class, so the order is fixed and entry i belongs
  // to class i + 1.
  for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].first, Vector{int(i) + 1});
}

TEST(GVCompute, QuinticByEveryRoute)
{
  struct Route {
    const char *name;
    Input input;
  };
  std::vector<Route> routes;
  {
    Input in;  // mode 2: the given curves as they are
    in.curves = {{1}, {2}, {3}, {4}};
    in.settings = {4, 30, 2, 0};
    routes.push_back({"mode 2", in});
  }
  {
    Input in;  // maximum degree 0: the bound is the largest given degree
    // Degree 3 is left out on purpose of the list; the completion has to supply it as 1 + 2 for
    // the four invariants to match.
    in.curves = {{1}, {2}, {4}};
    in.settings = {0, 30, 0, 0};
    routes.push_back({"largest degree", in});
  }
  {
    Input in;  // target count: the completion grows from the zero class
    in.settings = {-4, 30, 0, 0};
    routes.push_back({"target count", in});
  }
  {
    Input in;  // past light cone of the degree-8 class: degrees up to 8
    in.lightCone = {{8}};
    // More digits than the other routes use, since the degree-8 invariant alone has 24 digits.
    in.settings = {0, 40, 0, 0};
    routes.push_back({"light cone", in});
  }
  {
    Input in;  // a light-cone curve beyond the maximum degree is dropped
    in.lightCone = {{5}};
    routes.push_back({"light cone beyond the bound", in});
  }
  {
    Input in;  // one thread per stage
    in.settings = {4, 30, 0, 0};
    routes.push_back({"single thread", in});
  }
  for (std::size_t i = 0; i < routes.size(); ++i) {
    // The last route is the one that runs with a thread limit of 1, so a new route has to be added
    // before it. A limit of 0 applies to the others.
    computeGVthreadLimit = (i + 1 == routes.size()) ? 1 : 0;
    std::vector<std::string> got = invariants(routes[i].input.run());
    // Must stop the test here, as the lines below form iterators four entries into the list.
    ASSERT_GE(got.size(), 4u) << routes[i].name;
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 4), kQuintic) << routes[i].name;
    if (std::string(routes[i].name) == "light cone")
      EXPECT_EQ(std::vector<std::string>(got.begin() + 4, got.end()),
                (std::vector<std::string>{"229305888887625", "248249742118022000",
                                          "295091050570845659250",
                                          "375632160937476603550000"}));
    else
      EXPECT_EQ(got.size(), 4u) << routes[i].name;
  }
  computeGVthreadLimit = 0;

  // Mode 1 keeps the generators only.
  Input gens;
  // 2 = 1 + 1 and 3 = 1 + 1 + 1 can be decomposed, so class 1 alone is left and one invariant
  // comes back.
  gens.curves = {{1}, {2}, {3}};
  gens.settings = {4, 30, 1, 0};
  EXPECT_EQ(invariants(gens.run()), std::vector<std::string>{"2875"});
}

TEST(GVCompute, TwoParameterOctic)
{
  auto got = by_degree(octic().run());
  // Classes (0,2), (0,3) and (1,2) also lie within degree 3 but do not appear in the result.
  std::map<int, std::set<std::pair<Vector, std::string>>> expected{
      {1, {{{0, 1}, "4"}, {{1, 0}, "640"}}},
      {2, {{{1, 1}, "640"}, {{2, 0}, "10032"}}},
      {3, {{{2, 1}, "72224"}, {{3, 0}, "288384"}}},
  };
  EXPECT_EQ(got, expected);
}

TEST(GVCompute, SexticFourfold)
{
  // CY dimension 4: the invariants are read per instanton index, undivided.
  Input in;
  // Six columns, one charge row and one equation give dimension 6 - 1 - 1 = 4. The verbose lines
  // then carry an instanton index between the class and the value.
  in.glsm = {{1, 1, 1, 1, 1, 1}};
  in.intersections = {{0, 0, 0, 6}};
  in.settings = {3, 40, 0, 0};
  computeGVverboseMode = true;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Result r = in.run();
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  computeGVverboseMode = false;
  EXPECT_EQ(invariants(r), (std::vector<std::string>{"60480", "440884080", "6255156277440"}));
  EXPECT_EQ(out, "(1), 0, 60480\n(2), 0, 440884080\n(3), 0, 6255156277440\n");
}

TEST(GVCompute, ResultListKeepsEarlierEntries)
{
  Result r{{{7}, mpz_class(7)}};
  Input in;
  in.settings = {2, 30, 0, 0};
  in.run_into(r);
  // One earlier entry plus degrees 1 and 2: index 0 is untouched and index 2 holds the degree-2
  // invariant.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].second, 7);
  EXPECT_EQ(r[2].second, 609250);
}

TEST(GVCompute, InputRefusals)
{
  struct Case {
    const char *message;
    std::function<void(Input &)> edit;
  };
  // Each edit spoils one aspect of the valid quintic. The nef case has dimension 5 - 1 - 2 = 2.
  // Mode 7 is the skip flag 4 plus mode 3, so the flag does not hide a bad mode. Digits 16 and
  // 2001 lie just outside the accepted range of 17 to 2000.
  const std::vector<Case> cases{
      {"Empty curve list.", [](Input &in) { in.curves.clear(); }},
      {"Dimension mismatch.", [](Input &in) { in.lightCone = {{1, 0}}; }},
      {"Rank of lattice must match size of grading vector.",
       [](Input &in) { in.grading = {1, 1}; }},
      {"Empty GLSM charge matrix.", [](Input &in) { in.glsm.clear(); }},
      {"CY must have dimension at least 3.", [](Input &in) { in.nef = {{0, 1}, {2, 3, 4}}; }},
      {"Empty intersection numbers array.", [](Input &in) { in.intersections.clear(); }},
      {"Intersection numbers array must have exactly 4 columns.",
       [](Input &in) { in.intersections = {{0, 0, 0, 5}, {0, 0, 5}}; }},
      {"Indices must be non-negative.", [](Input &in) { in.intersections = {{0, -1, 0, 5}}; }},
      {"Indices cannot exceed h11-1.", [](Input &in) { in.intersections = {{0, 0, 1, 5}}; }},
      {"Mode must be between 0 and 2.", [](Input &in) { in.settings = {4, 30, 3, 0}; }},
      {"Mode must be between 0 and 2.", [](Input &in) { in.settings = {4, 30, 7, 0}; }},
      {"Number of digits (16) was likely wrong. ", [](Input &in) { in.settings = {4, 16, 0, 0}; }},
      {"Number of digits (2001) was likely wrong. ",
       [](Input &in) { in.settings = {4, 2001, 0, 0}; }},
      {"Non-zero curves with non-positive degrees were found.",
       [](Input &in) { in.curves = {{1}, {-1}}; }},
  };
  for (const Case &c : cases) {
    Input in;
    c.edit(in);
    EXPECT_EQ(refusal<std::invalid_argument>(in), c.message);
  }
  Input shortSettings;
  shortSettings.settings = {4, 30, 0};
  EXPECT_THROW(shortSettings.run(), std::invalid_argument);

  // A threefold from 2 rows and 6 columns; two parts leave a surface.
  Input surface = octic();
  // Each part takes away one dimension: 6 - 2 - 2 = 2, whereas the octic without parts counts as
  // one equation and gives 3.
  surface.nef = {{0, 1, 2}, {3, 4, 5}};
  EXPECT_EQ(refusal<std::invalid_argument>(surface), "CY must have dimension at least 3.");
  Input bothThreefold = octic();
  // Two parameters allow the indices 0 and 1, so 2 is the first one out of range.
  bothThreefold.intersections = {{0, 0, 0, 8}, {0, 0, 2, 4}};
  EXPECT_EQ(refusal<std::invalid_argument>(bothThreefold), "Indices cannot exceed h11-1.");
  Input flat = octic();
  flat.grading = {1, 0};  // (0,1) has degree 0
  EXPECT_EQ(refusal<std::invalid_argument>(flat),
            "Non-zero curves with non-positive degrees were found.");
}

TEST(GVCompute, ShapesTheDriverReadsAreChecked)
{
  struct Case {
    const char *message;
    std::function<void(Input &)> edit;
  };
  const std::vector<Case> cases{
      {"Dimension mismatch.", [](Input &in) { in.curves = {{1}, {2, 0}}; }},
      {"Dimension mismatch.", [](Input &in) { in.lightCone = {{2}, {}}; }},
      {"GLSM charge matrix must have one row per Kahler parameter.",
       [](Input &in) { in.glsm = {{1, 1, 1, 1, 1, 0}, {0, 0, 0, 0, 0, 1}}; }},
      {"GLSM charge matrix rows must have equal lengths.",
       [](Input &in) {
         // Curves and grading get two coordinates to match the two charge rows; otherwise a size
         // check would refuse the input before the unequal row lengths are seen.
         in.curves = {{1, 0}};
         in.grading = {1, 1};
         in.glsm = {{1, 1, 1, 1, 1, 0}, {0, 0, 0, 1}};
       }},
      {"Nef-partition entries must be toric divisor indices.",
       [](Input &in) {
         // The sixth column keeps the dimension at 4, so the refusal is due to index 7, where 5 is
         // the largest valid one.
         in.glsm = {{1, 1, 1, 1, 1, 1}};
         in.nef = {{0, 1, 2, 7}};
       }},
      {"Indices cannot exceed h11-1.", [](Input &in) { in.intersections = {{1, 0, 0, 5}}; }},
      {"Indices must be non-negative.", [](Input &in) { in.intersections = {{0, 0, -1, 5}}; }},
      {"Curve charges or degrees exceed the 32-bit integer range.",
       [](Input &in) {
         // The charge is 70000 * 70000 = 4900000000, above the 32-bit maximum of 2147483647. Mode
         // 2 takes the curve as given, so no classes below it are built.
         in.curves = {{70000}};
         in.glsm = {{70000, 1, 1, 1, 1}};
         in.settings = {70000, 30, 2, 0};
       }},
  };
  for (const Case &c : cases) {
    Input in;
    c.edit(in);
    EXPECT_EQ(refusal<std::invalid_argument>(in), c.message);
  }
}

TEST(GVCompute, TargetCountWithoutGeneratorsStops)
{
  Input in;
  in.curves = {{0}};  // only the zero class: nothing can generate new classes
  in.settings = {-3, 30, 0, 0};
  EXPECT_EQ(refusal<std::invalid_argument>(in),
            "No generators were found to reach the target count.");
}

TEST(GVCompute, NonIntegerInvariantKeepsLowerDegrees)
{
  Input in;
  // 17 digits, the lowest accepted precision, carry the quintic through degree 4 but not degree 5,
  // whose invariant already has 15 digits.
  in.settings = {5, 17, 0, 0};
  Result r;
  testing::internal::CaptureStderr();
  try {
    in.run_into(r);
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error &e) {
    EXPECT_STREQ(e.what(),
                 "Non-integer GV invariant was found. Input may be inconsistent, or the "
                 "precision needs to be increased.");
  }
  const std::string err = testing::internal::GetCapturedStderr();
  // Searching backwards from position 0 is a prefix test; the inexact value printed after the
  // class is not compared.
  EXPECT_EQ(err.rfind("Error: Non-integer GV invariant was found.\n(5), ", 0), 0u) << err;
  // The invariants of degrees 1 to 4 were stored before the error and stay in the list.
  EXPECT_EQ(invariants(r), kQuintic);

  // The same run with 2000 digits at the top of the accepted range.
  Input wide;
  wide.settings = {2, 2000, 0, 0};
  EXPECT_EQ(invariants(wide.run()), (std::vector<std::string>{"2875", "609250"}));
}

TEST(GVCompute, WorkerErrorReachesTheCallerAfterTheJoin)
{
  // A negative minimum-memory setting fails every memory check; the checks
  // run on the worker threads of the completion and of the series stages.
  for (int mode : {0, 2}) {
    Input in;
    in.curves = {{1}, {2}};
    // Mode 0 reaches the checks in the completion workers. Mode 2 uses the curves as they are, so
    // there the failure comes from the series stages.
    in.settings = {2, 30, mode, -1};
    Result r{{{9}, mpz_class(9)}};
    try {
      in.run_into(r);
      ADD_FAILURE() << "no error in mode " << mode;
    } catch (const std::runtime_error &e) {
      // An exception that leaves a thread function ends the program, so catching it here shows
      // that it was carried over to the calling thread.
      EXPECT_STREQ(e.what(), "Memory is running low. Exitting to prevent crash...");
    }
    // Just the entry from before the call remains; the failed run added nothing.
    EXPECT_EQ(r.size(), 1u);
  }
}

TEST(GVCompute, CallerPrecisionIsRestored)
{
  // 77 bits differs from MPFR's initial default of 53, so resetting to that default instead of the
  // caller's value would be noticed. The second run checks the path that leaves by an exception.
  mpfr_set_default_prec(77);
  Input().run();
  EXPECT_EQ(mpfr_get_default_prec(), 77);
  Input bad;
  bad.settings = {2, 30, 0, -1};
  EXPECT_THROW(bad.run(), std::runtime_error);
  EXPECT_EQ(mpfr_get_default_prec(), 77);
}

TEST(GVCompute, SkipFlagKeepsTheLowestDegree)
{
  Input in;
  in.settings = {3, 30, 4, 0};  // mode 0 with the skip flag
  Result r = in.run();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0].first, Vector{1});
  EXPECT_EQ(r[0].second, 2875);
}

TEST(GVCompute, VerboseProgressAndInvariants)
{
  computeGVverboseMode = true;
  Input in;
  in.settings = {3, 30, 0, 0};
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  in.run();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  computeGVverboseMode = false;
  EXPECT_EQ(out, "(1), 2875\n(2), 609250\n(3), 317206375\n");
  // The completion starts from class 1, finds 2 and then 3, and stops because 4 exceeds the bound.
  // With the zero class that makes 4 curves. Progress goes to stderr and invariants to stdout, and
  // both are compared word for word.
  EXPECT_EQ(err,
            "Checking consistency of input of curves...\n"
            "Finding Hilbert basis...\n"
            "Found 1 new vectors\n"
            "Found 1 new vectors\n"
            "Using 4 curves.\n"
            "Constructing monomial dictionary...\n"
            "Computing c...\n"
            "Computing alpha polynomials...\n"
            "Computing beta polynomials...\n"
            "Computing F polynomials...\n"
            "Computing instanton corrections...\n"
            "Computing exp(alpha)...\n"
            "Computing GV...\n");
}
