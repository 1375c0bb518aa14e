// The example programs gb_variants and gb on refused cases and failed
// computations: a message on standard error, exit status 1, never a signal
// and never a C++ type name; and the basis gb_variants prints, checked
// against the one examples/gb computes by the default algorithm.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace {

// The lines of text that are not comments.
std::string basis_lines(const std::string &text)
{
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') out += line + "\n";
  return out;
}

}  // namespace

TEST(GbVariantsProgram, PrintsTheBasisAsGbWritesIt)
{
  struct Case
  {
    const char *args;
    const char *expected;  // examples/gb's basis of the same system (algorithm 0)
  };
  const std::vector<Case> cases = {
      {"--algorithm 2 katsura-5", "gb-katsura5-zp.expected"},
      {"--algorithm 0 katsura-5", "gb-katsura5-zp.expected"},
      {"--algorithm 1 katsura-7-h", "gb-katsura7-h.expected"},
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE(c.args);
      CommandRun r = run_command(std::string(XQ_GB_VARIANTS_EXAMPLE) + " " + c.args);
      ASSERT_TRUE(r.exited);
      ASSERT_EQ(r.status, 0) << r.err;
      std::string want = read_file(std::string(XQ_TEST_DATA_DIR) + "/" + c.expected);
      EXPECT_EQ(basis_lines(r.out), want);
      int lines = 0;
      for (char ch : want) lines += ch == '\n';
      EXPECT_NE(r.out.find("# basis size: " + std::to_string(lines) + "\n"), std::string::npos);
    }
}

TEST(GbVariantsProgram, AnUnknownCaseListsTheCases)
{
  for (const char *name : {"cyclic-13", "katsura-0", "cyclic-x", "milnor-2-3", "milnor-99999999999-2-2",
                           "mixed-1-2-3", "katsura-5-hh", "koszul-4", "cyclic-5:zz"})
    {
      SCOPED_TRACE(name);
      CommandRun r = run_command(std::string(XQ_GB_VARIANTS_EXAMPLE) + " " + name);
      ASSERT_TRUE(r.exited);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err.rfind("gb_variants: unknown case \"" + std::string(name) + "\"; the cases are ", 0),
                0u)
          << r.err;
      EXPECT_NE(r.err.find("katsura-N-h"), std::string::npos);
      EXPECT_NE(r.err.find("milnor-P-Q-R"), std::string::npos);
    }
}

// Memory that runs out inside a computation is a message naming it.  The
// F4 computation's order matrix for 30,000 variables (3.6 GB) does not fit
// the 1 GB of address space the shell gives the run.
TEST(GbProgram, OutOfMemoryIsAMessage)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#else
  std::string vars;
  for (int i = 0; i < 30000; i++) vars += (i ? "," : "") + ("x" + std::to_string(i));
  std::string input = "101\n" + vars + "\ngrevlex\nx0^2+x1*x2\nx1^2-x0*x2\n";
  CommandRun r = run_command("ulimit -v 1000000; " + std::string(XQ_GB_EXAMPLE) + " --algorithm 6 in.txt", input);
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "gb: out of memory in the F4 computation\n");
#endif
}
