// The example program toric: refusals of bad input (a message naming the
// line, exit status 1, never a crash), and its basis against the reduced
// basis that the example gb prints (algorithm 0) for the same binomials,
// run beside it or kept under tests/data/toric.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace {

// PROGRAM ARGS... with INPUT in a fresh directory; an argument "@" stands
// for the file that holds it.
CommandRun run(const std::string &program, const std::vector<std::string> &args, const std::string &input)
{
  std::string command = program;
  for (const std::string &a : args) command += " '" + (a == "@" ? std::string("in.txt") : a) + "'";
  return run_command(command, input);
}

CommandRun toric(const std::string &mar, const std::vector<std::string> &options = {})
{
  std::vector<std::string> args = options;
  args.push_back("@");
  return run(XQ_TORIC_EXAMPLE, args, mar);
}

using Rows = std::vector<std::vector<int>>;

std::string mar_text(const Rows &rows, int n)
{
  std::string s = std::to_string(rows.size()) + " " + std::to_string(n) + "\n";
  for (const auto &u : rows)
    {
      for (int x : u) s += " " + std::to_string(x);
      s += "\n";
    }
  return s;
}

// The same binomials as input of the example gb, over QQ in grevlex.
std::string gb_text(const Rows &rows, int n)
{
  std::string s = "0\n";
  for (int i = 0; i < n; i++) s += (i ? "," : "") + std::string("x") + std::to_string(i);
  s += "\ngrevlex\n";
  auto part = [](const std::vector<int> &u, int sign) {
    std::string m;
    for (size_t i = 0; i < u.size(); i++)
      if (u[i] * sign > 0)
        m += (m.empty() ? "" : "*") + std::string("x") + std::to_string(i) + "^" +
             std::to_string(u[i] * sign);
    return m.empty() ? std::string("1") : m;
  };
  for (const auto &u : rows) s += part(u, 1) + " - " + part(u, -1) + "\n";
  return s;
}

}  // namespace

TEST(ToricExample, BadInputIsRefusedWithAMessage)
{
  struct Case
  {
    const char *name;
    std::vector<std::string> options;
    std::string input;
    const char *message;
  };
  const Case cases[] = {
      {"empty file", {}, "", "line 1: expected the header \"ROWS COLUMNS\""},
      {"header of one number", {}, "2\n", "line 1: expected the header \"ROWS COLUMNS\", found 1"},
      {"too many variables", {}, "1000000000 1000000000\n",
       "line 1: the number of columns 1000000000 is out of range 1..4096"},
      {"negative rows", {}, "-1 2\n", "line 1: the number of rows -1 is out of range"},
      {"extra numbers", {}, "2 2\n1 -1\n1 -1 5 5\n", "line 3: 4 entries, expected 2"},
      {"short row", {}, "2 3\n1 -1 0\n1 -1\n", "line 3: 2 entries, expected 3"},
      {"entry beyond 32 bits", {}, "1 2\n99999999999999999999 1\n",
       "line 2: entry 1 99999999999999999999 is out of range -2147483647..2147483647"},
      {"not a number", {}, "1 2\n1 x\n", "line 2: expected an integer for entry 2, found \"x\""},
      {"missing rows", {}, "3 2\n1 -1\n\n", "line 4: the file ends after 1 of 3 rows"},
      {"more rows", {}, "1 2\n1 -1\n2 -2\n", "line 3: more rows than the 1 of the header"},
      {"term degree beyond 32 bits", {}, "1 3\n2147483647 1 -1\n",
       "line 2: a term of degree above 2147483647"},
      {"degree beyond the pair set", {}, "1 2\n2147483647 -2147483647\n",
       "degree 2147483647 is above 1048576"},
      {"strategy not a number", {"--strategy", "foo"}, "1 2\n1 -1\n",
       "--strategy expects a number 0..7, found \"foo\""},
      {"strategy too large", {"--strategy", "8"}, "1 2\n1 -1\n", "--strategy expects a number 0..7"},
      {"unknown option", {"--fast"}, "1 2\n1 -1\n", "usage: toric"},
  };
  for (const Case &c : cases)
    {
      CommandRun r = toric(c.input, c.options);
      ASSERT_TRUE(r.exited) << c.name << ": ended by a signal";
      EXPECT_EQ(r.status, 1) << c.name;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
      EXPECT_EQ(r.out, "") << c.name;
    }
}

TEST(ToricExample, PrintsTheBasisAndStatisticsOnRequest)
{
  // The twisted cubic: x0 x2 - x1^2, x0 x3 - x1 x2, x1 x3 - x2^2.
  const std::string mar = "3 4\n1 -2 1 0\n1 -1 -1 1\n0 1 -2 1\n";
  CommandRun r = toric(mar);
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "x2^2 - x1*x3\nx1*x2 - x0*x3\nx1^2 - x0*x2\n");
  CommandRun s = toric(mar, {"--stats", "--strategy", "3"});
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.out.rfind(r.out + "# basis size: 3\n# time: ", 0), 0u) << s.out;
  // Blank lines are skipped; a constant term prints as 1.
  CommandRun c = toric("\n2 2\n\n 3 0\n0 -2\n");
  EXPECT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(c.out, "x1^2 - 1\nx0^3 - 1\n");
}

TEST(ToricExample, SameBasisAsTheExampleGb)
{
  // Seeded lattice generators (3-6 variables, 1-4 rows, entries -4..4);
  // the reduced basis does not depend on the field.
  std::mt19937 rng(20261227);
  for (int c = 0; c < 12; c++)
    {
      int n = 3 + static_cast<int>(rng() % 4);
      int k = 1 + static_cast<int>(rng() % 4);
      Rows rows;
      while (static_cast<int>(rows.size()) < k)
        {
          std::vector<int> u(static_cast<size_t>(n));
          bool zero = true;
          for (int &x : u)
            {
              x = static_cast<int>(rng() % 9) - 4;
              zero = zero && x == 0;
            }
          if (!zero) rows.push_back(u);
        }
      CommandRun t = toric(mar_text(rows, n));
      CommandRun g = run(XQ_GB_EXAMPLE, {"@"}, gb_text(rows, n));
      ASSERT_EQ(t.status, 0) << t.err;
      ASSERT_EQ(g.status, 0) << g.err;
      EXPECT_EQ(t.out, g.out) << mar_text(rows, n);
    }
}

TEST(ToricExample, MarkovBasesGiveTheKeptBases)
{
  // The .expected files are what the example gb (algorithm 0, ZZ/32003)
  // printed for the same binomials, " + 32002*" written " - ".
  for (const char *name : {"birkhoff6", "n3w-3x3x4"})
    {
      std::string dir = std::string(XQ_TEST_DATA_DIR) + "/toric/";
      std::string want = read_file(dir + name + ".expected");
      ASSERT_FALSE(want.empty()) << name;
      for (const char *strategy : {"0", "3"})
        {
          CommandRun r = toric(read_file(dir + name + ".mar"), {"--strategy", strategy});
          EXPECT_EQ(r.status, 0) << name << ": " << r.err;
          EXPECT_TRUE(r.out == want) << name << ", strategy " << strategy;
        }
    }
}

TEST(ToricExample, GbRefusesColumnsThatAreNotBinomials)
{
  CommandRun r = run(XQ_GB_EXAMPLE, {"--algorithm", "3", "@"},
              "32003\nx,y,z\ngrevlex\nx^2-y^2\nx+y+z\nx*y-z^2\n");
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("expected binomials"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}
