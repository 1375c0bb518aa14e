// The example program gb on bad and unusual input: every refusal is a
// message on standard error and exit status 1, never a crash; large and
// deeply nested input is read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace {

// gb with the options on INPUT, in a fresh directory.
CommandRun run_gb(const std::string &input, const std::string &options = "")
{
  return run_command(std::string(XQ_GB_EXAMPLE) + " " + options + " in.txt", input);
}

}  // namespace

TEST(GbInput, BadInputIsRefusedWithAMessage)
{
  struct Case
  {
    const char *name;
    std::string input;
    const char *message;
  };
  const std::string head = "101\nx,y\ngrevlex\n";
  const Case cases[] = {
      {"empty file", "", "expected the characteristic, the variables and the order first"},
      {"truncated after the variables", "101\nx,y\n", "expected the characteristic"},
      {"no polynomials", head, "no polynomials"},
      {"truncated polynomial", head + "x^2 + 3*", "line 4: unexpected end of line at column 9"},
      {"truncated power", head + "x^", "expected a number at column 3"},
      {"unclosed parenthesis", head + "(x + y", "expected ')' at column 7"},
      {"unopened parenthesis", head + "x + y)", "unexpected ')' at column 6"},
      {"binary bytes", head + std::string("x\x01\xff", 3), "unexpected character 0x01 at column 2"},
      {"a NUL byte", head + std::string("x+\0y", 4), "unexpected character 0x00 at column 3"},
      {"unknown variable", head + "x*z", "unknown variable \"z\" at column 3"},
      {"repeated variable", "101\nx,y,x\ngrevlex\nx\n", "line 2: repeated variable name \"x\""},
      {"composite characteristic", "100\nx\nlex\nx\n", "the characteristic must be 0 or a prime"},
      {"characteristic above 2^64", "18446744073709551629\nx\nlex\nx\n",
       "the characteristic must be 0 or a prime"},
      {"zero denominator", head + "x/0",
       "unexpected character '/' after \"x\": only a number divides, by a nonzero number"},
      {"a variable as denominator", head + "1/x", "expected a number after '/': only a number"},
      {"a number before a variable", head + "2x + y",
       "expected an operator such as '*' between \"2\" and \"x\" at column 2"},
      {"a group before a variable", head + "(x + y)y",
       "expected an operator such as '*' between \"(x + y)\" and \"y\" at column 8"},
      {"division by zero", head + "1/0*x", "division by zero at column 1"},
      {"denominator zero mod p", head + "1/202*x", "the denominator is zero in this characteristic"},
      {"exponent beyond 32 bits", head + "x^99999999999", "exponent too large"},
      {"exponent sum beyond 32 bits", head + "x^2147483647*x", "exponent too large"},
      {"weight overflow", "101\nx,y\nweights 999999999,1\nx^3-y\nx*y-1\n",
       "monomial exponent overflow"},
      {"degree overflow", head + "x^2147483647*y", "monomial exponent overflow"},
      {"bad order", "101\nx,y\nweights 1\nx\n", "the order must be grevlex, lex, or weights"},
  };
  for (const Case &c : cases)
    {
      CommandRun r = run_gb(c.input);
      ASSERT_TRUE(r.exited) << c.name << ": ended by a signal";
      EXPECT_EQ(r.status, 1) << c.name;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
      EXPECT_EQ(r.out, "") << c.name;
    }
}

TEST(GbInput, LargeCharacteristicsDeepNestingAndLongLines)
{
  // The largest prime below 2^64; the FLINT prime field takes it.
  CommandRun big = run_gb("18446744073709551557\nx,y\nlex\nx - y\n2*y^2 - 1\n");
  ASSERT_TRUE(big.exited);
  EXPECT_EQ(big.status, 0) << big.err;
  EXPECT_EQ(big.out, "y^2 + 9223372036854775778\nx + 18446744073709551556*y\n");

  std::string deep(200000, '(');
  deep += "x + 1" + std::string(200000, ')');
  CommandRun nested = run_gb("7\nx\nlex\n" + deep + "\n");
  ASSERT_TRUE(nested.exited);
  EXPECT_EQ(nested.status, 0) << nested.err;
  EXPECT_EQ(nested.out, "x + 1\n");

  // 40,000 terms of one line, all of one monomial but one: they combine
  // (40000 = -9 and 1/9 = 8891 modulo 40009).
  std::string line;
  for (int i = 0; i < 40000; i++) line += (i == 0 ? "" : " + ") + std::string("x^2*y");
  CommandRun wide = run_gb("40009\nx,y\ngrevlex\n" + line + " - y\n");
  ASSERT_TRUE(wide.exited);
  EXPECT_EQ(wide.status, 0) << wide.err;
  EXPECT_EQ(wide.out, "x^2*y + 8891*y\n");
}

namespace {

const char *lex3 =
    "32003\nx y z\nlex\nx^2 + y*z - 1\nx*y - z^2\n3*x^2*y - 1/2*z + (x+y)^2\n";
const char *lex3_basis =
    "z^11 + 32002*z^10 + 21335*z^9 + 11261*z^8 + 3556*z^7 + 29632*z^6 + 29188*z^5 + "
    "21928*z^4 + 13631*z^3 + 5630*z^2 + 11853*z + 20150\n"
    "y + 12082*z^10 + 17128*z^9 + 25104*z^8 + 26468*z^7 + 12550*z^6 + 19709*z^5 + 765*z^4 + "
    "12238*z^3 + 2524*z^2 + 17846*z + 31395\n"
    "x + 14832*z^10 + 9689*z^9 + 4585*z^8 + 19600*z^7 + 25854*z^6 + 16906*z^5 + 4354*z^4 + "
    "24696*z^3 + 31342*z^2 + 31773*z + 8600\n";

// The lines of text that start with prefix.
std::string lines_with(const std::string &text, const std::string &prefix)
{
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line))
    if (line.compare(0, prefix.size(), prefix) == 0) out += line + "\n";
  return out;
}

}  // namespace

// Every algorithm that computes a basis prints the reduced one, monic and
// sorted (algorithm 1 used to print its 60 elements as they came).
TEST(GbProgram, EveryAlgorithmPrintsTheReducedBasis)
{
  for (const char *algorithm : {"0", "1", "2"})
    {
      CommandRun r = run_gb(lex3, std::string("--algorithm ") + algorithm);
      ASSERT_TRUE(r.exited);
      EXPECT_EQ(r.status, 0) << algorithm << ": " << r.err;
      EXPECT_EQ(r.out, lex3_basis) << algorithm;
    }
  // A binomial ideal by the toric computation, reduced as well.
  const char *binomials = "101\nx y z\ngrevlex\nx^2 - y*z\nx*y - z^2\nx*z - y^2\n";
  CommandRun toric = run_gb(binomials, "--algorithm 3");
  CommandRun plain = run_gb(binomials);
  EXPECT_EQ(toric.status, 0) << toric.err;
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(toric.out, plain.out);
}

TEST(GbProgram, FailuresAreReportedWithTheirMessage)
{
  struct Case
  {
    const char *options;
    std::string input;
    const char *message;
  };
  const std::string qq = "0\nx y\ngrevlex\nx^2 - y^2\nx*y\n";
  const Case cases[] = {
      // a computation that fails after it is made
      {"--algorithm 3", lex3, "gb: expected binomials: polynomial 1, "},
      // a binomial whose coefficients do not cancel: its ideal is not the toric one
      {"--algorithm 3", "101\nx y\ngrevlex\nx^2 - y\nx^2 + y^2\n",
       "gb: expected binomials: polynomial 2, x^2 + y^2, is not of the form c*(x^a - x^b)"},
      {"--algorithm 3", "101\nx y\ngrevlex\n3*x - 3*y\nx*y\n",
       "gb: expected binomials: polynomial 2, x*y, is not"},
      {"--algorithm 6", qq,
       "expected coefficient ring to be a finite field for `Algorithm => LinearAlgebra` groebner "
       "basis (F4 needs a prime field ZZ/p here"},
      {"--algorithm 6", lex3,
       "gb: expected homogeneous input for `Algorithm => LinearAlgebra` groebner basis (algorithm "
       "6 takes homogeneous input only"},
      {"--algorithm 7", lex3, "the newer F4 computation does not compute Groebner bases yet"},
      {"--algorithm 5", lex3, "unknown or unavailable Groebner basis algorithm 5"},
  };
  for (const Case &c : cases)
    {
      CommandRun r = run_gb(c.input, c.options);
      ASSERT_TRUE(r.exited) << c.options;
      EXPECT_EQ(r.status, 1) << c.options;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.options << ": " << r.err;
      // standard output carries results only (algorithm 7 printed its hash table there)
      EXPECT_EQ(r.out, "") << c.options;
    }
}

// --trace sets the engine's trace level: the progress letters go to
// standard error and standard output stays byte for byte the same.
TEST(GbProgram, TraceGoesToStandardError)
{
  for (const char *algorithm : {"0", "1", "2", "6"})
    {
      std::string input = std::string(algorithm) == "6"
                              ? "101\nx y z\ngrevlex\nx^2 - y*z\nx*y - z^2\ny^3 - x*z^2\n"
                              : lex3;
      CommandRun quiet = run_gb(input, std::string("--algorithm ") + algorithm);
      CommandRun traced = run_gb(input, std::string("--trace 4 --algorithm ") + algorithm);
      EXPECT_EQ(quiet.status, 0) << algorithm << ": " << quiet.err;
      EXPECT_EQ(traced.status, 0) << algorithm << ": " << traced.err;
      EXPECT_EQ(traced.out, quiet.out) << algorithm;
      EXPECT_EQ(quiet.err, "") << algorithm;
      EXPECT_NE(traced.err, "") << algorithm;
    }
  CommandRun one = run_gb(lex3, "--trace 3 --algorithm 2");
  EXPECT_NE(one.err.find("m"), std::string::npos) << one.err;
  CommandRun stats = run_gb(lex3, "--trace 4 --algorithm 1");
  EXPECT_NE(stats.err.find("Number of gb elements       = "), std::string::npos) << stats.err;
}

// --stats: the basis size, the counts of the computation, the time.
TEST(GbProgram, StatisticsNameTheCounts)
{
  struct Case
  {
    const char *algorithm;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"0", {"# basis size", "# pairs reduced", "# reduction steps", "# largest degree"}},
      {"1",
       {"# basis size", "# pairs considered", "# pairs reduced", "# reductions to zero",
        "# largest degree"}},
      {"2",
       {"# basis size", "# pairs considered", "# pairs reduced", "# reductions to zero",
        "# largest degree"}},
      {"6", {"# basis size", "# pairs reduced", "# reductions to zero", "# matrices",
             "# last matrix rows", "# last matrix columns"}},
  };
  const std::string homogeneous = "101\nx y z\ngrevlex\nx^2 - y*z\nx*y - z^2\ny^3 - x*z^2\n";
  for (const Case &c : cases)
    {
      std::string input = std::string(c.algorithm) == "6" ? homogeneous : lex3;
      CommandRun plain = run_gb(input, std::string("--algorithm ") + c.algorithm);
      CommandRun r = run_gb(input, std::string("--stats --algorithm ") + c.algorithm);
      ASSERT_EQ(r.status, 0) << c.algorithm << ": " << r.err;
      // the basis first, unchanged; then comment lines only
      ASSERT_EQ(r.out.compare(0, plain.out.size(), plain.out), 0) << r.out;
      std::string comments = r.out.substr(plain.out.size());
      EXPECT_EQ(lines_with(comments, "# "), comments) << c.algorithm;
      for (const std::string &name : c.names)
        EXPECT_NE(comments.find(name + ": "), std::string::npos) << c.algorithm << ": " << comments;
      EXPECT_NE(comments.find("# time: "), std::string::npos);
    }
  CommandRun r = run_gb(lex3, "--stats");
  EXPECT_NE(r.out.find("# basis size: 3\n"), std::string::npos) << r.out;
}

// Output that standard output refuses is a failure, not a success.
TEST(GbProgram, AnOutputThatCannotBeWrittenFails)
{
  CommandRun r = run_command(std::string(XQ_GB_EXAMPLE) + " --stats in.txt > /dev/full", lex3);
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("gb: cannot write the output"), std::string::npos) << r.err;
}

// --expect compares the whole basis, beyond the blocks the output is
// written in: a polynomial of 110,592 terms (about 2.5 MB of text) against
// its own text, then against that text changed near its end, cut short and
// lengthened.
TEST(GbProgram, ExpectComparesALongBasisToItsEnd)
{
  std::string poly;
  for (int i = 0; i < 48; i++)
    for (int j = 0; j < 48; j++)
      for (int k = 0; k < 48; k++)
        poly += (poly.empty() ? "" : " + ") + std::to_string(1 + (i * 2304 + j * 48 + k) % 32002) +
                "*x^" + std::to_string(i) + "*y^" + std::to_string(j) + "*z^" + std::to_string(k);
  const std::string input = "32003\nx y z\ngrevlex\n" + poly + "\n";
  CommandRun plain = run_gb(input);
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_GT(plain.out.size(), size_t(2) << 20);
  EXPECT_EQ(plain.out.compare(0, 2, "x^"), 0);

  std::string changed = plain.out;
  size_t digit = changed.find_last_of("123456789", changed.size() - 8);
  changed[digit] = changed[digit] == '1' ? '2' : '1';
  struct Case
  {
    const char *name;
    std::string want;
    int status;
  };
  const Case cases[] = {
      {"the same text", plain.out, 0},
      {"a digit changed near the end", changed, 1},
      {"cut short by its newline", plain.out.substr(0, plain.out.size() - 1), 1},
      {"a line more", plain.out + "x\n", 1},
  };
  for (const Case &c : cases)
    {
      std::string path = testing::TempDir() + "/gb-expect-long-" + std::to_string(getpid()) + ".txt";
      std::ofstream(path, std::ios::binary) << c.want;
      CommandRun r = run_gb(input, "--expect " + path);
      EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
      EXPECT_EQ(r.out, plain.out) << c.name;
      if (c.status != 0)
        {
          EXPECT_NE(r.err.find("gb: the basis differs from"), std::string::npos) << c.name;
        }
      std::remove(path.c_str());
    }
}

// The packed orders on line 3: the basis printed as in the plain order;
// an input exponent beyond the packing is refused at its line, and a
// computation that needs one fails with the engine's message.
TEST(GbInput, PackedOrders)
{
  const std::string polys = "x^2 - y*z\ny^2 - x*z + 1\nz^2 - x + y\n";
  struct Case
  {
    const char *plain, *packed;
  };
  for (const Case &c : {Case{"grevlex", "grevlex2"}, Case{"grevlex", "grevlex4"}, Case{"lex", "lex2"},
                        Case{"lex", "lex4"}})
    {
      CommandRun plain = run_gb("32003\nx,y,z\n" + std::string(c.plain) + "\n" + polys);
      CommandRun packed = run_gb("32003\nx,y,z\n" + std::string(c.packed) + "\n" + polys);
      ASSERT_TRUE(plain.exited && packed.exited) << c.packed;
      EXPECT_EQ(plain.status, 0) << c.plain << ": " << plain.err;
      EXPECT_EQ(packed.status, 0) << c.packed << ": " << packed.err;
      EXPECT_NE(plain.out, "") << c.plain;
      EXPECT_EQ(packed.out, plain.out) << c.packed;
    }
  CommandRun input = run_gb("101\nx,y\ngrevlex4\nx^100*y^28 - 1\n");
  EXPECT_EQ(input.status, 1);
  EXPECT_NE(input.err.find("line 4: monomial exponent overflow: fits_7"), std::string::npos) << input.err;
  CommandRun lex = run_gb("101\nx,y\nlex2\nx^32768 - y\n");
  EXPECT_EQ(lex.status, 1);
  EXPECT_NE(lex.err.find("line 4: monomial exponent overflow: fits_15"), std::string::npos) << lex.err;
  CommandRun run = run_gb("101\nx,y\ngrevlex4\nx^100*y - 1\nx*y^100 - 1\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("status 2: monomial exponent overflow: int32_t + int32_t"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
}
