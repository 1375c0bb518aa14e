// The polynomial-list and msolve text parser: one polynomial, lists, msolve
// output, files, the readers, and a seeded run of random inputs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BasicPolyListParser.hpp"
#include "exceptions.hpp"

namespace {

const std::vector<std::string> xyz = {"x", "y", "z"};

struct Expected
{
  std::vector<mpz_class> coefficients;
  std::vector<int32_t> monomials;
};

void expectPoly(const BasicPoly &f, const Expected &e, const std::string &text)
{
  EXPECT_EQ(f.mCoefficients, e.coefficients) << text;
  EXPECT_EQ(f.mMonomials, e.monomials) << text;
  EXPECT_TRUE(f.mComponents.empty()) << text;
}

// The parsing_error of parsing text, or "(no error)".
std::string parseError(const std::string &text, size_t *position = nullptr)
{
  try
    {
      parseBasicPoly(text, xyz);
    }
  catch (const parsing_error &e)
    {
      // Written only on a throw, so a caller's preset value survives a parse that succeeds.
      if (position) *position = e.position();
      EXPECT_EQ(e.line(), 0u);
      return e.what();
    }
  return "(no error)";
}

std::string tempPath(const std::string &name)
{
  return ::testing::TempDir() + "xq-parser-" + std::to_string(::getpid()) + "-" + name;
}

}  // namespace

TEST(BasicPolyParser, Polynomials)
{
  const Expected sample = {{3, -1, 5}, {5, 0, 2, 1, 1, 3, 1, 1, 1}};
  // Terms are stored as read: "x*x" keeps two pairs for x, and "0*x" keeps its zero coefficient,
  // though a zero exponent is dropped. A sign with nothing after it is a term too, so "x-" gives x
  // and the constant -1, and "+ - x" gives 1 and -x.
  struct Case
  {
    const char *text;
    Expected expected;
  } cases[] = {
      {"3*x^2*y-y+5", sample},
      {"[3*x^2*y - y + 5,", sample},
      {"3 x^2 y - y + 5", sample},
      {"\t3*x^2 *y-y+5  ", sample},
      {"x^0*y", {{1}, {3, 1, 1}}},
      {"x*x", {{1}, {5, 0, 1, 0, 1}}},
      {"- 7x", {{-7}, {3, 0, 1}}},
      {"+ - x", {{1, -1}, {1, 3, 0, 1}}},
      {"x-", {{1, -1}, {3, 0, 1, 1}}},
      {"[x-]", {{1, -1}, {3, 0, 1, 1}}},
      {"x+", {{1, 1}, {3, 0, 1, 1}}},
      {"x]:", {{1}, {3, 0, 1}}},
      {"[x,", {{1}, {3, 0, 1}}},
      {"x]", {{1}, {3, 0, 1}}},
      {"z^2147483647", {{1}, {3, 2, 2147483647}}},
      {"0*x + 123456789012345678901234567890",
       {{0, mpz_class("123456789012345678901234567890")}, {3, 0, 1, 1}}},
      {"", {}},
      {"[ ]", {}},
      {"[]", {}},
      {"     ", {}},
      {",", {}},
      {"[,", {}},
  };
  for (const Case &c : cases) expectPoly(parseBasicPoly(c.text, xyz), c.expected, c.text);

  // the table form clears the result first
  IdentifierHash names(xyz);
  BasicPoly f = parseBasicPoly("x+y+z", xyz);
  // Three old terms and three components, so anything left over would show against the single term
  // expected from "y".
  f.mComponents = {0, 1, 2};
  parseBasicPoly(std::string_view("y"), names, f);
  expectPoly(f, {{1}, {3, 1, 1}}, "y");
}

TEST(BasicPolyParser, Errors)
{
  // Positions are byte offsets from 0. An overflow is reported at the digit that leaves the range:
  // in "y^99999999999" nine 9s still fit in 32 bits, and the tenth, at offset 11, does not.
  // Identifiers are looked up whole, so "xy" is one unknown name and not x times y.
  struct Case
  {
    const char *text;
    const char *message;
    size_t position;
  } cases[] = {
      {"x^", "expected a digit at position 2 but found nothing", 2},
      {"x^-1", "negative exponents are not supported", 2},
      {"x ^2", "expected an identifier at position 2", 2},
      {"x^y", "expected a digit at position 2", 2},
      {"x*", "line ends after a *", 1},
      {"2*3", "expected an identifier at position 2", 2},
      {"x* y", "expected an identifier at position 2", 2},
      {"w", "expected a variable name at position 0", 0},
      {"x+xy", "expected a variable name at position 2", 2},
      {"+-x", "encountered illegal term starting with '+-' at 0", 0},
      {"x^9223372036854775808", "integer overflow at position 20", 20},
      // monomial words are 32-bit
      {"x^2147483648", "integer overflow at position 11", 11},
      {"y^99999999999", "integer overflow at position 11", 11},
      // bytes outside the C locale's classes
      {"x+\xe9", "expected an identifier at position 2", 2},
  };
  for (const Case &c : cases)
    {
      // A value that no row expects, so a parse that throws nothing fails the position check too.
      size_t position = 12345;
      EXPECT_EQ(parseError(c.text, &position), c.message) << c.text;
      EXPECT_EQ(position, c.position) << c.text;
    }
  // The explicit length keeps the zero byte and the y after it; a plain C string would end at the
  // plus sign.
  EXPECT_EQ(parseError(std::string("x+\0y", 4)), "expected an identifier at position 2");
  EXPECT_EQ(parseError("x\xc3\xa9"), "expected an identifier at position 1");
}

TEST(BasicPolyParser, Readers)
{
  std::string_view text = "a\r\nb\nc";
  EXPECT_EQ(next_line(text), "a");
  // The reader stops at the carriage return and consumes it alone, so the newline left behind
  // yields an empty line on the next call.
  EXPECT_EQ(text, "\nb\nc");
  EXPECT_EQ(next_line(text), "");
  EXPECT_EQ(next_line(text), "b");
  EXPECT_EQ(next_line(text), "c");
  EXPECT_TRUE(text.empty());

  std::string_view line = "#variable order: x1, y_2,z";
  // On success the view is moved past the colon, ready for readIdentifierList; on failure it is
  // left as it was.
  EXPECT_TRUE(lineContainsVars(line));
  EXPECT_EQ(line, " x1, y_2,z");
  EXPECT_EQ(readIdentifierList(line), (std::vector<std::string>{"x1", "y_2", "z"}));
  std::string_view other = "#variable order";
  EXPECT_FALSE(lineContainsVars(other));
  EXPECT_EQ(other, "#variable order");

  std::string_view digits = "0042x";
  size_t pos = 0;
  EXPECT_EQ(readInteger_long(digits, pos, digits.size()), 42);
  EXPECT_EQ(pos, 4u);
  EXPECT_EQ(readInteger_long(digits, pos, digits.size()), 1);  // no digit
  EXPECT_EQ(pos, 4u);
  pos = 0;
  EXPECT_EQ(readInteger_long("9223372036854775807", pos, 19), INT64_MAX);
  pos = 0;
  EXPECT_EQ(readInteger_mpz_class("99999999999999999999999", pos, 23),
            mpz_class("99999999999999999999999"));
  pos = 1;
  skipWhitespace(" \t\v\f\r\n x", pos, 9);
  EXPECT_EQ(pos, 7u);

  IdentifierHash names({"x", "y", "x"});  // a repeated name keeps its last place
  EXPECT_EQ(names.find("x"), 2);
  EXPECT_EQ(names.find("y"), 1);
  EXPECT_EQ(names.find("z"), -1);
  IdentifierHash copy(names);
  IdentifierHash assigned;
  assigned = copy;
  // Replacing the source table afterwards shows that the copies hold their own names.
  names = IdentifierHash({"q"});
  EXPECT_EQ(copy.find("y"), 1);
  EXPECT_EQ(assigned.find("x"), 2);
  pos = 0;
  // The whole of y_1 is consumed even though the table lacks it, so pos is 3 and the result is -1.
  EXPECT_EQ(readIdentifier("y_1 y", assigned, pos, 5), -1);
  EXPECT_EQ(pos, 3u);
}

TEST(BasicPolyParser, Lists)
{
  // Five lines give three records: the blank line and the comment add none, and the brackets and
  // the comma at the ends are ignored.
  BasicPolyList L = parseBasicPolyListFromString("x+1\n\n# a comment\r\n[y^2,\r\nz]", xyz);
  ASSERT_EQ(L.size(), 3u);
  expectPoly(L[0], {{1, 1}, {3, 0, 1, 1}}, "x+1");
  expectPoly(L[1], {{1}, {3, 1, 2}}, "y^2");
  expectPoly(L[2], {{1}, {3, 2, 1}}, "z");
  EXPECT_TRUE(parseBasicPolyListFromString("", xyz).empty());

  // Blank and comment lines count towards the line number, and the position restarts on each line:
  // in " 2*w" the w is at offset 3.
  struct Case
  {
    std::string text;
    size_t line, position;
  } cases[] = {
      {"x\n\n#c\nx^", 4, 2},
      {"x\r\n\r\ny\r\n 2*w", 4, 3},  // a "\r\n" is one line break
      {"w", 1, 0},
  };
  for (const Case &c : cases)
    {
      try
        {
          parseBasicPolyListFromString(c.text, IdentifierHash(xyz));
          ADD_FAILURE() << c.text;
        }
      catch (const parsing_error &e)
        {
          EXPECT_EQ(e.line(), c.line) << c.text;
          EXPECT_EQ(e.position(), c.position) << c.text;
        }
    }
}

TEST(BasicPolyParser, Msolve)
{
  std::string text =
      "#Reals: QQ\n"
      "#variable order: ab, b\n"
      "[ab*b-1,\n"
      "b^2]:\n"
      "]\n"
      "]:\n"
      "[\n";
  BasicPolyList L = parseMsolveFromString(text);
  ASSERT_EQ(L.size(), 3u);
  expectPoly(L[0], {{1, -1}, {5, 0, 1, 1, 1, 1}}, "ab*b-1");
  expectPoly(L[1], {{1}, {3, 1, 2}}, "b^2");
  EXPECT_EQ(L[2].numTerms(), 0u);  // a line "[" alone

  // names before the variable line are unknown
  try
    {
      parseMsolveFromString("x\n#variable order: x\n");
      ADD_FAILURE();
    }
  catch (const parsing_error &e)
    {
      EXPECT_STREQ(e.what(), "expected a variable name at position 0");
      EXPECT_EQ(e.line(), 1u);
    }

  std::string path = tempPath("msolve.ms");
  {
    // Binary mode keeps the bytes as they are for the readEntireFile comparison, and the block
    // closes the stream before the parser opens the file.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  BasicPolyList fromFile = parseMsolveFile(path);
  EXPECT_EQ(fromFile.size(), 3u);
  EXPECT_EQ(readEntireFile(path), text);
  std::remove(path.c_str());
}

TEST(BasicPolyParser, UnreadableFilesThrowAtOnce)
{
  std::string fifo = tempPath("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string dir = ::testing::TempDir();
  std::string missing = tempPath("missing");
  // Opening a FIFO with no writer for plain reading blocks, and /dev/zero has no end, so both
  // would hang a parser that simply opened and read.
  for (const std::string &path : {missing, dir, fifo, std::string("/dev/zero")})
    {
      try
        {
          parseMsolveFile(path);
          ADD_FAILURE() << path;
        }
      catch (const parsing_error &e)
        {
          // This handler has to come first: parsing_error is also an engine_error, and the next
          // handler would accept it.
          ADD_FAILURE() << path << ": " << e.what();
        }
      catch (const exc::engine_error &e)
        {
          EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
  ::unlink(fifo.c_str());

  // a path is a path: nothing of it is run or expanded
  std::string odd = tempPath("$(touch pwned);x");
  {
    std::ofstream out(odd, std::ios::binary);
    out << "#variable order: x\nx\n";
  }
  EXPECT_EQ(parseMsolveFile(odd).size(), 1u);
  std::remove(odd.c_str());
}

TEST(BasicPolyParser, RandomInputsGiveListOrParsingError)
{
  // Seeded random texts over the parser's alphabet and arbitrary bytes:
  // each gives a list whose records are well formed, or a parsing_error.
  std::mt19937_64 gen(20261226);
  // The fixed seed and plain remainders, in place of library distributions, repeat the same texts
  // on each run.
  const std::string alphabet = "xyzab_0123456789+-*^[]:,# \t\r\n";
  for (int round = 0; round < 20000; ++round)
    {
      size_t len = gen() % 40;
      std::string text;
      for (size_t i = 0; i < len; ++i)
        text.push_back(gen() % 8 == 0 ? static_cast<char>(gen() & 0xff)
                                      : alphabet[gen() % alphabet.size()]);
      for (bool msolve : {false, true})
        {
          std::string input = msolve ? "#variable order: x, y, z\n" + text : text;
          try
            {
              BasicPolyList L = msolve ? parseMsolveFromString(input)
                                       : parseBasicPolyListFromString(input, xyz);
              for (const BasicPoly &f : L)
                {
                  // monomialEnd steps from one count word to the next, so after numTerms steps p
                  // must land exactly on the end: for {3, 0, 1, 1} it goes 0, 3, 4.
                  size_t p = 0;
                  for (size_t i = 0; i < f.numTerms(); ++i) p = f.monomialEnd(p);
                  ASSERT_EQ(p, f.mMonomials.size()) << text;
                  for (size_t j = 0; j < f.mMonomials.size(); j = f.monomialEnd(j))
                    for (int32_t k = 1; k < f.mMonomials[j]; k += 2)
                      {
                        ASSERT_GE(f.mMonomials[j + k], 0);
                        ASSERT_LT(f.mMonomials[j + k], 3);
                        ASSERT_GT(f.mMonomials[j + k + 1], 0);
                      }
                }
            }
          catch (const parsing_error &e)
            {
              // The position of an error at the end of the text may equal its length, as for "x^"
              // at 2. Other exception types escape and fail the test.
              ASSERT_LE(e.position(), input.size()) << text;
            }
        }
    }
}
