// The example program gb on bad and unusual input: every refusal is a
// message on standard error and exit status 1, never a crash; large and
// deeply nested input is read.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct GbRun
{
  bool exited = false;  // false: ended by a signal
  int status = -1;
  std::string out, err;
};

std::string read_file(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

GbRun run_gb(const std::string &input)
{
  char dir[] = "/tmp/xq-gb-XXXXXX";
  if (mkdtemp(dir) == nullptr) return {};
  std::string d = dir;
  {
    std::ofstream f(d + "/in.txt", std::ios::binary);
    f << input;
  }
  std::string cmd = std::string(XQ_GB_EXAMPLE) + " " + d + "/in.txt >" + d + "/out.txt 2>" + d +
                    "/err.txt";
  int w = std::system(cmd.c_str());
  GbRun r;
  r.exited = WIFEXITED(w);
  r.status = r.exited ? WEXITSTATUS(w) : -1;
  r.out = read_file(d + "/out.txt");
  r.err = read_file(d + "/err.txt");
  std::remove((d + "/in.txt").c_str());
  std::remove((d + "/out.txt").c_str());
  std::remove((d + "/err.txt").c_str());
  rmdir(dir);
  return r;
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
      {"zero denominator", head + "x/0", "unexpected character '/'"},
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
      GbRun r = run_gb(c.input);
      ASSERT_TRUE(r.exited) << c.name << ": ended by a signal";
      EXPECT_EQ(r.status, 1) << c.name;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
      EXPECT_EQ(r.out, "") << c.name;
    }
}

TEST(GbInput, LargeCharacteristicsDeepNestingAndLongLines)
{
  // The largest prime below 2^64; the FLINT prime field takes it.
  GbRun big = run_gb("18446744073709551557\nx,y\nlex\nx - y\n2*y^2 - 1\n");
  ASSERT_TRUE(big.exited);
  EXPECT_EQ(big.status, 0) << big.err;
  EXPECT_EQ(big.out, "y^2 + 9223372036854775778\nx + 18446744073709551556*y\n");

  std::string deep(200000, '(');
  deep += "x + 1" + std::string(200000, ')');
  GbRun nested = run_gb("7\nx\nlex\n" + deep + "\n");
  ASSERT_TRUE(nested.exited);
  EXPECT_EQ(nested.status, 0) << nested.err;
  EXPECT_EQ(nested.out, "x + 1\n");

  // 40,000 terms of one line, all of one monomial but one: they combine
  // (40000 = -9 and 1/9 = 8891 modulo 40009).
  std::string line;
  for (int i = 0; i < 40000; i++) line += (i == 0 ? "" : " + ") + std::string("x^2*y");
  GbRun wide = run_gb("40009\nx,y\ngrevlex\n" + line + " - y\n");
  ASSERT_TRUE(wide.exited);
  EXPECT_EQ(wide.status, 0) << wide.err;
  EXPECT_EQ(wide.out, "x^2*y + 8891*y\n");
}
