// The polynomial text of the example programs: what the writer prints reads
// back as the same polynomial (random polynomials over QQ and over ZZ/p for
// a table prime, a word-sized one and one above 2^63), and known forms print
// as the programs have always printed them.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "engine.hpp"
#include "examples/problem-input.hpp"

namespace {

using namespace example_input;

Problem read_text(const std::string &text)
{
  std::istringstream in(text);
  return read_problem(in);
}

std::string random_digits(std::mt19937_64 &g, int count)
{
  std::string s(1, static_cast<char>('1' + g() % 9));
  for (int i = 1; i < count; i++) s += static_cast<char>('0' + g() % 10);
  return s;
}

// A sum of up to 12 terms c*x^a*y^b*zz_1^c: coefficients 1, small or of up
// to 45 digits (over QQ with denominators too), exponents 0..12, so that
// constants, units and multi-limb numbers all occur.
std::string random_poly(std::mt19937_64 &g, bool fractions)
{
  int terms = static_cast<int>(g() % 13);
  if (terms == 0) return "0";
  std::string s;
  const char *vars[] = {"x", "y", "zz_1"};
  for (int t = 0; t < terms; t++)
    {
      s += g() % 2 ? " - " : " + ";
      int kind = static_cast<int>(g() % 3);
      s += kind == 0 ? "1" : random_digits(g, kind == 1 ? 1 + static_cast<int>(g() % 3) : 45);
      if (fractions && g() % 2) s += "/" + random_digits(g, 1 + static_cast<int>(g() % 30));
      for (const char *v : vars)
        if (int e = static_cast<int>(g() % 13) - 4; e > 0)
          s += std::string("*") + v + (e > 1 ? "^" + std::to_string(e) : "");
    }
  return s;
}

}  // namespace

TEST(ExamplePolyText, ReadsBackAsTheSamePolynomial)
{
  IXq_initialize();
  struct Field
  {
    const char *characteristic;
    bool fractions;
  };
  const Field fields[] = {
      {"0", true}, {"101", false}, {"32003", false}, {"2305843009213693951", false},
      {"18446744073709551557", false}};
  std::mt19937_64 g(20261227);
  for (const Field &K : fields)
    for (int k = 0; k < 40; k++)
      {
        std::string head = std::string(K.characteristic) + "\nx,y,zz_1\ngrevlex\n";
        std::string poly = random_poly(g, K.fractions);
        Problem P = read_text(head + poly + "\n");
        std::string text = poly_text(P, P.polys[0]);
        // read in the same ring, the text is the polynomial, and prints as itself
        Problem Q = read_text(head + poly + "\n" + text + "\n");
        EXPECT_TRUE(Q.R->is_equal(Q.polys[0], Q.polys[1])) << poly << "\n  printed " << text;
        EXPECT_EQ(poly_text(Q, Q.polys[1]), text);
      }
}

TEST(ExamplePolyText, KnownForms)
{
  IXq_initialize();
  struct Case
  {
    const char *characteristic;
    const char *input;
    const char *text;
  };
  const Case cases[] = {
      {"0", "x - x", "0"},
      {"0", "1", "1"},
      {"0", "-1", "-1"},
      {"0", "-x", "-x"},
      {"0", "-2*x*y^10 + 3/6*x^2*y - 5", "-2*x*y^10 + 1/2*x^2*y - 5"},
      {"0", "2^100*x - 1/2^70", "1267650600228229401496703205376*x - 1/1180591620717411303424"},
      {"0", "-18446744073709551617/18446744073709551615*zz_1^3",
       "-18446744073709551617/18446744073709551615*zz_1^3"},
      {"0", "y^2147483647", "y^2147483647"},
      {"101", "-1", "100"},
      {"101", "x - 1", "x + 100"},
      {"101", "1/2*x - x^10", "100*x^10 + 51*x"},
      {"18446744073709551557", "-x - 2", "18446744073709551556*x + 18446744073709551555"},
  };
  for (const Case &c : cases)
    {
      Problem P = read_text(std::string(c.characteristic) + "\nx,y,zz_1\ngrevlex\n" + c.input + "\n");
      EXPECT_EQ(poly_text(P, P.polys[0]), c.text) << c.characteristic << ": " << c.input;
    }
}

TEST(ExampleTextBuffer, GrowsKeepingItsText)
{
  TextBuffer b;
  std::string want;
  for (int i = 0; i < 2000; i++)
    {
      std::string piece = std::to_string(i * 7919) + (i % 3 ? "," : "\n");
      b.append(piece);
      want += piece;
      char *p = b.reserve(64);  // room reserved but left unused adds nothing
      b.commit(p);
    }
  EXPECT_EQ(b.view(), want);
  b.clear();
  EXPECT_EQ(b.size(), 0u);
  b.append('x');
  EXPECT_EQ(b.view(), "x");
}
