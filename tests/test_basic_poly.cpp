// Polynomial records: text and raw forms, sizes, the stream protocol and
// the list collector.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "BasicPoly.hpp"
#include "BasicPolyList.hpp"
#include "exceptions.hpp"

namespace {

// Names by variable index: a 0 in a monomial prints as x, a 1 as y.
const std::vector<std::string> xy = {"x", "y"};

// 3*x^2 - y + 1
BasicPoly sample()
{
  BasicPoly f;
  f.mCoefficients = {3, -1, 1};
  // Each monomial opens with a word count that includes itself, then holds variable and exponent
  // pairs. So {3, 0, 2} is x^2, {3, 1, 1} is y, and the lone {1} is the constant term.
  f.mMonomials = {3, 0, 2, 3, 1, 1, 1};
  return f;
}

BasicPoly constant(long c)
{
  BasicPoly f;
  f.mCoefficients = {c};
  f.mMonomials = {1};
  return f;
}

// Records every protocol call as text.
struct RecordingConsumer
{
  std::vector<std::string> calls;
  void idealBegin(size_t n) { calls.push_back("ideal " + std::to_string(n)); }
  void appendPolynomialBegin(size_t n) { calls.push_back("poly " + std::to_string(n)); }
  void appendTermBegin(int c) { calls.push_back("term " + std::to_string(c)); }
  void appendExponent(int v, int e)
  {
    calls.push_back("exp " + std::to_string(v) + "^" + std::to_string(e));
  }
  void appendTermDone(const mpz_class &c) { calls.push_back("coeff " + c.get_str()); }
  void appendPolynomialDone() { calls.push_back("polydone"); }
  void idealDone() { calls.push_back("done"); }
};

// Other exception types pass through and fail the calling test; "(no error)" lets a test tell a
// normal return from a refusal.
std::string message(const std::function<void()> &f)
{
  try
    {
      f();
    }
  catch (const exc::engine_error &e)
    {
      return e.what();
    }
  return "(no error)";
}

const char *termsMessage =
    "internal error: building PolyList from stream has incorrect number of terms in a "
    "polynomial";
const char *polysMessage =
    "internal error: building PolyList from stream has incorrect number of polynomials";

}  // namespace

TEST(BasicPoly, DisplayFlags)
{
  BasicPoly f = sample();
  // With one false, a trailing 1 loses its digit but keeps its sign, giving "3*x^2-y+". The plus
  // flag puts a sign before the whole text, outside the parentheses if there are any.
  struct Case
  {
    bool one, plus, parens;
    const char *text;
  } cases[] = {
      {true, false, false, "3*x^2-y+1"},  {false, false, false, "3*x^2-y+"},
      {false, true, true, "+(3*x^2-y+1)"}, {false, false, true, "(3*x^2-y+1)"},
      {true, true, false, "+3*x^2-y+1"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(f.toString(xy, c.one, c.plus, c.parens), c.text)
        << c.one << c.plus << c.parens;

  std::ostringstream o;
  f.display(o, xy, true, false, false);
  EXPECT_EQ(o.str(), "3*x^2-y+1");
}

TEST(BasicPoly, DisplayOfSmallRecords)
{
  EXPECT_EQ(BasicPoly().toString(xy, true, true, true), "0");
  // a single term never gets parentheses; 1 shows only with print_one
  EXPECT_EQ(constant(1).toString(xy, false, false, true), "");
  EXPECT_EQ(constant(1).toString(xy, true, false, true), "1");
  EXPECT_EQ(constant(-1).toString(xy, false, false, false), "-");
  EXPECT_EQ(constant(-1).toString(xy, true, true, false), "-1");
  EXPECT_EQ(constant(-7).toString(xy, false, true, false), "-7");
  EXPECT_EQ(constant(7).toString(xy, false, true, false), "+7");

  BasicPoly g;  // -x*y^3 + 12345678901234567890*y
  // The second coefficient is above the signed 64-bit limit of 9223372036854775807, so it is built
  // from a string.
  g.mCoefficients = {-1, mpz_class("12345678901234567890")};
  g.mMonomials = {5, 0, 1, 1, 3, 3, 1, 1};
  EXPECT_EQ(g.toString(xy, false, false, false), "-x*y^3+12345678901234567890*y");
}

TEST(BasicPoly, DisplayRefusesVariableOutsideNames)
{
  BasicPoly f;
  f.mCoefficients = {2};
  f.mMonomials = {3, 2, 1};
  EXPECT_EQ(message([&] { f.toString(xy, true, false, false); }), "variable out of range");
}

TEST(BasicPoly, DebugDisplay)
{
  std::ostringstream o;
  sample().debug_display(o);
  EXPECT_EQ(o.str(), "Poly([3, -1, 1]\n  monomials[ . 3 0 2 . 3 1 1 . 1])\n");
  std::ostringstream z;
  BasicPoly().debug_display(z);
  EXPECT_EQ(z.str(), "Poly([]\n  monomials[])\n");
}

TEST(BasicPoly, ClearAndBytesUsed)
{
  BasicPoly f = sample();
  f.mComponents = {0, 1, 0};
  // 4 * (3 + 3 + 7) is 52 bytes: four for each coefficient, each component and each monomial word.
  EXPECT_EQ(f.bytesUsed(), sizeof(BasicPoly) + 4 * (3 + 3 + 7));
  BasicPolyList L = {f, BasicPoly()};
  EXPECT_EQ(bytesUsed(L), sizeof(BasicPolyList) + f.bytesUsed() + sizeof(BasicPoly));
  f.clear();
  EXPECT_EQ(f.numTerms(), 0u);
  EXPECT_TRUE(f.mComponents.empty() && f.mMonomials.empty());
  EXPECT_EQ(f.bytesUsed(), sizeof(BasicPoly));
}

TEST(BasicPolyStream, CallSequence)
{
  BasicPoly f = sample();
  // Components reach the consumer as the argument of appendTermBegin: 1, 0, 2 here. The constant
  // below has none, and its term is announced with 0.
  f.mComponents = {1, 0, 2};
  BasicPolyList L = {f, BasicPoly(), constant(5)};
  RecordingConsumer c;
  toStream(L, c);
  // The empty record still gets its begin and done pair, and the monomial {1} gives a term with no
  // exponent calls.
  std::vector<std::string> expected = {
      "ideal 3", "poly 3",  "term 1",  "exp 0^2",  "coeff 3", "term 0",   "exp 1^1",
      "coeff -1", "term 2", "coeff 1", "polydone", "poly 0",  "polydone", "poly 1",
      "term 0",  "coeff 5", "polydone", "done"};
  EXPECT_EQ(c.calls, expected);

  RecordingConsumer empty;
  toStream(BasicPolyList(), empty);
  EXPECT_EQ(empty.calls, (std::vector<std::string>{"ideal 0", "done"}));
}

TEST(BasicPolyStream, MalformedRecordIsRefusedBeforeStreaming)
{
  // Three ways to break a record: a count of 0, which is below the minimum of 1 because the count
  // includes itself; a count of 5 with three words present; and one component for three terms.
  BasicPoly zeroLength;
  zeroLength.mCoefficients = {1};
  zeroLength.mMonomials = {0};
  BasicPoly pastEnd;
  pastEnd.mCoefficients = {1};
  pastEnd.mMonomials = {5, 0, 1};
  BasicPoly shortComponents = sample();
  shortComponents.mComponents = {0};
  for (const BasicPoly &f : {zeroLength, pastEnd, shortComponents})
    {
      RecordingConsumer c;
      BasicPolyList L = {f};
      EXPECT_NE(message([&] { toStream(L, c); }), "(no error)");
      // idealBegin has already run, but no "poly" call follows, so a record is checked before its
      // own first call goes out.
      EXPECT_EQ(c.calls, std::vector<std::string>{"ideal 1"});
    }
}

TEST(BasicPolyStreamCollector, RoundTripGivesEqualList)
{
  BasicPoly f = sample();
  BasicPoly g = constant(-4);
  g.mComponents = {3};
  BasicPoly h;  // repeated and zero exponents are kept as they are
  h.mCoefficients = {mpz_class("-98765432109876543210"), 0};
  // The first monomial is y^0*y^2, which must come back neither merged into y^2 nor stripped of
  // its zero exponent.
  h.mMonomials = {5, 1, 0, 1, 2, 1};
  h.mComponents = {1, 0};
  BasicPolyList L = {f, BasicPoly(), g, h};

  BasicPolyListStreamCollector c;
  toStream(L, c);
  BasicPolyList &back = c.value();
  ASSERT_EQ(back.size(), L.size());
  for (size_t i = 0; i < L.size(); ++i)
    {
      EXPECT_EQ(back[i].mCoefficients, L[i].mCoefficients) << i;
      EXPECT_EQ(back[i].mMonomials, L[i].mMonomials) << i;
      // The stream carries a component for each term, so f, which has none, comes back with {0, 0,
      // 0}.
      std::vector<int32_t> comps = L[i].mComponents;
      if (comps.empty()) comps.assign(L[i].numTerms(), 0);  // explicit zeros now
      EXPECT_EQ(back[i].mComponents, comps) << i;
    }
}

TEST(BasicPolyStreamCollector, WrongCountsThrow)
{
  auto onePoly = [](BasicPolyListStreamCollector &c, int terms) {
    // Three terms are announced whatever the argument says, so 2 and 4 both disagree with the
    // count.
    c.appendPolynomialBegin(3);
    for (int i = 0; i < terms; ++i)
      {
        c.appendTermBegin(0);
        c.appendExponent(0, i + 1);
        c.appendTermDone(mpz_class(i));
      }
    c.appendPolynomialDone();
  };
  // fewer terms: at appendPolynomialDone; one more: at its appendTermBegin
  for (int terms : {2, 4})
    {
      BasicPolyListStreamCollector c;
      c.idealBegin(1);
      EXPECT_EQ(message([&] { onePoly(c, terms); }), termsMessage) << terms;
      // Each finished term stores three words, {3, 0, i + 1}. Two terms leave 6 words; with four,
      // the last is refused before it stores anything, leaving 9.
      EXPECT_EQ(c.value()[0].mMonomials.size(), 3u * std::min(terms, 3));  // nothing past the end
    }
  // fewer polynomials: at idealDone; one more: at its appendPolynomialBegin
  for (int polys : {2, 4})
    {
      BasicPolyListStreamCollector c;
      EXPECT_EQ(message([&] {
                  c.idealBegin(3);
                  for (int i = 0; i < polys; ++i) onePoly(c, 3);
                  c.idealDone();
                }),
                polysMessage)
          << polys;
      // idealBegin(3) sizes the list at once, so it holds three records even when two were filled,
      // and the refused fourth adds none.
      EXPECT_EQ(c.value().size(), 3u);
    }
  // calls outside a term or polynomial are refused, never written anywhere
  BasicPolyListStreamCollector c;
  c.idealBegin(1);
  EXPECT_EQ(message([&] { c.appendTermBegin(0); }), polysMessage);
  c.appendPolynomialBegin(0);
  EXPECT_EQ(message([&] { c.appendExponent(0, 1); }), termsMessage);
  EXPECT_EQ(message([&] { c.appendTermDone(mpz_class(1)); }), termsMessage);
  // The refused calls leave the collector usable: the zero-term polynomial and the list still
  // close without an exception.
  c.appendPolynomialDone();
  c.idealDone();
  EXPECT_EQ(c.value()[0].numTerms(), 0u);
}
