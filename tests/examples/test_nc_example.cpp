// The example program nc: two-sided bases from a file against Singular's
// (lead words of twostd, normal-word counts of lpMonomialBasis), the two
// algorithms and thread counts against one another, trace output kept off
// standard output, and refused input.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace {

// Puts the kept-data directory, fixed when the tests are compiled, in front of a bare file name.
// The result goes straight onto nc's command line or into read_file, so a new data file only has
// to be placed in that directory.
std::string data(const std::string &name) { return std::string(XQ_TEST_DATA_DIR) + "/" + name; }

// Runs nc with the options on the input file, in a fresh directory; when
// text is given, that text is the input.
CommandRun run_nc(const std::string &options, const std::string &inputFile, const std::string *text = nullptr)
{
  // The options are one string that may hold several blank-separated words, such as "--algorithm
  // f4 --threads 4", or be empty. The input file comes last.
  std::string command = std::string(XQ_NC_EXAMPLE) + " " + options + " ";
  // With a text given, inputFile is ignored, which is why callers pass "" for it. The name in.txt
  // has to be the one under which run_command stores its second argument.
  if (text != nullptr) return run_command(command + "in.txt", *text);
  return run_command(command + inputFile);
}

// Splits at newlines. A final newline adds no element, but blank lines inside the text stay as
// empty strings: "a\n\nb\n" gives "a", "", "b". Comparisons of these vectors therefore notice a
// stray blank line.
std::vector<std::string> lines(const std::string &text)
{
  std::vector<std::string> r;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) r.push_back(line);
  return r;
}

// The basis lines of nc's output (up to the first comment line).
std::vector<std::string> basisLines(const std::string &out)
{
  std::vector<std::string> r;
  for (const std::string &l : lines(out))
    {
      // Statistics and normal words come after a '#' line, so stopping here keeps them out of the
      // basis.
      if (!l.empty() && l[0] == '#') break;
      r.push_back(l);
    }
  return r;
}

// "x^2*y*x" -> "x*x*y*x", Singular's way of writing words.
std::string spelled(const std::string &word)
{
  std::string r;
  std::istringstream in(word);
  std::string factor;
  while (std::getline(in, factor, '*'))
    {
      // Without '^' the exponent is 1 and substr(0, npos) below takes the whole factor. For
      // "x^2*y" the first factor has hat = 1 and n = 2, which appends "x" and "*x"; then "*y"
      // follows.
      size_t hat = factor.find('^');
      int n = hat == std::string::npos ? 1 : std::stoi(factor.substr(hat + 1));
      for (int i = 0; i < n; i++) r += (r.empty() ? "" : "*") + factor.substr(0, hat);
    }
  return r;
}

// The degree of a word "x^2*y" (every letter of degree one), 0 for "1".
int letters(const std::string &word)
{
  // The word "1" has no letters, but the count below would give it one.
  if (word == "1") return 0;
  // Powers have to be written out first: "x^2*y" becomes "x*x*y", whose two stars mean three
  // letters.
  std::string s = spelled(word);
  return static_cast<int>(std::count(s.begin(), s.end(), '*')) + 1;
}

// Normal words per degree from the lines after "# normal words".
std::map<int, int> wordCounts(const std::string &out)
{
  // A degree without words gets no entry at all, rather than a zero, and the expected maps have to
  // follow the same rule.
  std::map<int, int> counts;
  bool in = false;
  for (const std::string &l : lines(out))
    {
      // The flag opens at the heading and closes at the next '#' line, so neither basis lines nor
      // later statistics are counted as words.
      if (l == "# normal words")
        in = true;
      else if (!l.empty() && l[0] == '#')
        in = false;
      else if (in)
        counts[letters(l)]++;
    }
  return counts;
}

}  // namespace

TEST(NcExample, BraidRelationsGiveSingularsBasisByBothAlgorithms)
{
  CommandRun overlaps = run_nc("--stats", data("nc-braid16.txt"));
  ASSERT_TRUE(overlaps.exited);
  ASSERT_EQ(overlaps.status, 0) << overlaps.err;
  std::vector<std::string> basis = basisLines(overlaps.out);
  // Fatal, because basis.front() below needs a nonempty basis.
  ASSERT_EQ(basis.size(), 635u);
  // The newlines on both sides make the match a whole line, so 635 cannot match as part of a
  // longer number.
  EXPECT_NE(overlaps.out.find("\n# basis size: 635\n"), std::string::npos) << overlaps.out;
  EXPECT_NE(overlaps.out.find("\n# largest degree: 16\n"), std::string::npos);
  // lead words: the first term of each (monic) line
  std::vector<std::string> lead;
  // Cutting at the first blank turns "x*z + 32002*z*x" into "x*z"; a line of one term has no blank
  // and is kept whole. This relies on the leading coefficient 1 not being printed.
  for (const std::string &l : basis) lead.push_back(spelled(l.substr(0, l.find(' '))));
  std::vector<std::string> singular = lines(read_file(data("nc-braid16-leadwords.txt")));
  // Both lists are sorted because only the set of lead words is compared, not the order in which
  // the two programs list them.
  std::sort(lead.begin(), lead.end());
  std::sort(singular.begin(), singular.end());
  EXPECT_EQ(lead, singular);
  EXPECT_EQ(basis.front(), "x*z + 32002*z*x");
  for (const char *threads : {"1", "4"})
    {
      // Run without --stats, so the entire output must be the basis, in the same order as from the
      // first run.
      CommandRun f4 = run_nc(std::string("--algorithm f4 --threads ") + threads, data("nc-braid16.txt"));
      ASSERT_EQ(f4.status, 0) << f4.err;
      EXPECT_EQ(lines(f4.out), basis) << "threads " << threads;
    }
}

TEST(NcExample, NormalWordsPerDegreeAreSingulars)
{
  // Singular's lpMonomialBasis counts, "A3 d n" and "B3 d n"
  std::map<std::string, std::map<int, int>> singular;
  for (const std::string &l : lines(read_file(data("nc-nilcoxeter-words.txt"))))
    {
      std::istringstream in(l);
      std::string type;
      int d, n;
      // Zero counts are dropped to match wordCounts, which has no entry for an empty degree. Lines
      // that do not parse as a name and two integers are skipped.
      if (in >> type >> d >> n && n > 0) singular[type][d] = n;
    }
  // A type missing from the file would otherwise appear below as an empty map, created by
  // singular[type].
  ASSERT_EQ(singular.size(), 2u);
  for (const char *type : {"A3", "B3"})
    {
      std::string file = data(std::string("nc-nilcoxeter-") + (type[0] == 'A' ? "a3" : "b3") + ".txt");
      std::string first;
      for (const char *algorithm : {"overlaps", "f4"})
        {
          // The maps are compared whole, so the kept counts must stop at the same degree as the 10
          // given here.
          CommandRun r = run_nc(std::string("--basis 10 --algorithm ") + algorithm, file);
          ASSERT_EQ(r.status, 0) << r.err;
          EXPECT_EQ(wordCounts(r.out), singular[type]) << type << " " << algorithm;
          if (first.empty())
            first = r.out;
          else
            EXPECT_EQ(r.out, first) << type;
        }
    }
}

TEST(NcExample, InhomogeneousInputAndDegreesGiveTheSameBasisByBothAlgorithms)
{
  // the reduced basis (ac + b^2 - 3ca by b^2 - 2ca is ac - ca), sorted by
  // leading word: length, then letters from the left, a > b > c
  std::string abc = "0\na b c\n6\na*b - b*a - c^2\nb*c - c*b - a^2 + 2*c\na*c - 3*c*a + b^2\n";
  CommandRun overlaps = run_nc("", "", &abc);
  ASSERT_EQ(overlaps.status, 0) << overlaps.err;
  EXPECT_EQ(overlaps.out,
            "b^2 - 2*c*a\na*c - c*a\na*b - b*a - c^2\na^2 - b*c + c*b - 2*c\nc^3\nc^2*b\n"
            "c^2*a + b*c - c*b\nc*b*c\nb*c^2\nb*c*b + 2*b*c - 2*c*b\nb*c*a - c*b*a\n");
  for (const char *threads : {"1", "3"})
    EXPECT_EQ(run_nc(std::string("--algorithm f4 --threads ") + threads, "", &abc).out, overlaps.out);
  // x of degree 2, y of degree 1, commuting: the words y^a x^b of degree
  // a + 2b, as many as there are such pairs
  std::string commuting = "101\nx y\n8\nx*y - y*x\n";
  for (const char *algorithm : {"overlaps", "f4"})
    {
      CommandRun r = run_nc(std::string("--degrees 2,1 --basis 6 --algorithm ") + algorithm, "", &commuting);
      ASSERT_EQ(r.status, 0) << r.err;
      // Over characteristic 101 the coefficient -1 prints as 100. Words are listed by weighted
      // degree, then by length: degree 4 gives x^2, y^2*x, y^4.
      EXPECT_EQ(r.out, "x*y + 100*y*x\n# normal words\n1\ny\nx\ny^2\ny*x\ny^3\nx^2\ny^2*x\ny^4\ny*x^2\ny^3*x\ny^5\n"
                       "x^3\ny^2*x^2\ny^4*x\ny^6\n")
          << algorithm;
    }
}

TEST(NcExample, TraceGoesToStandardErrorOnly)
{
  std::string input = data("nc-nilcoxeter-a3.txt");
  for (const char *algorithm : {"overlaps", "f4"})
    {
      std::string options = std::string("--basis 6 --algorithm ") + algorithm;
      CommandRun plain = run_nc(options, input);
      ASSERT_EQ(plain.status, 0) << plain.err;
      // The untraced run must leave standard error empty, so the tag found below can only come
      // from --trace.
      EXPECT_EQ(plain.err, "");
      for (const char *level : {"1", "3"})
        {
          CommandRun traced = run_nc(options + " --trace " + level, input);
          ASSERT_EQ(traced.status, 0) << traced.err;
          EXPECT_EQ(traced.out, plain.out) << algorithm << " " << level;
          // The closing bracket matters: "[NCGB]" does not occur inside "[NCGB F4]", so each
          // algorithm must show its own tag.
          EXPECT_NE(traced.err.find(algorithm[0] == 'f' ? "[NCGB F4]" : "[NCGB]"), std::string::npos)
              << traced.err;
        }
    }
}

TEST(NcExample, BadInputIsRefusedWithAMessage)
{
  struct Case
  {
    const char *name;
    std::string options;
    std::string input;
    // A fragment searched for in standard error, so it may leave out the end of a long message.
    const char *message;
  };
  const std::string head = "101\nx,y\n5\n";
  // Line numbers count blank and comment lines, and columns start at 1: in "x*y - y*z" the z is at
  // column 9. The denominator 202 is 2*101, hence zero mod 101, and (x+y)^30 would expand to 2^30
  // distinct words, since x and y do not commute.
  const Case cases[] = {
      {"empty file", "", "", "expected the characteristic on the first line"},
      {"missing variables", "", "101\n", "expected the variable names after the characteristic"},
      {"missing bound", "", "101\nx,y\n", "expected the degree bound after the variable names"},
      {"missing bound, comments", "", "# a\n101\n\nx,y\n# b\n",
       "expected the degree bound after the variable names"},
      {"a relation for the bound", "", "101\nx,y\nx*y - y*x\n",
       "line 3: the degree bound must be a nonnegative integer (below 10^9), not \"x*y - y*x\""},
      {"negative bound", "", "101\nx,y\n-2\nx*y\n", "line 3: the degree bound must be"},
      {"huge bound", "", "101\nx,y\n12345678901\nx*y\n", "line 3: the degree bound must be"},
      {"unknown variable", "", head + "x*y - y*z", "line 4: unknown variable \"z\" at column 9"},
      {"unknown variable after comments", "", "101\n# c\nx,y\n5\n\n# d\nx*w", "line 7: unknown variable \"w\" at column 3"},
      {"repeated variable", "", "101\nx,y,x\n5\nx\n", "line 2: repeated variable name \"x\""},
      {"bad variable name", "", "101\nx,2y\n5\nx\n", "line 2: bad variable name \"2y\""},
      {"composite characteristic", "", "100\nx\n5\nx\n", "line 1: the characteristic must be 0 or a prime"},
      {"truncated relation", "", head + "x*y - ", "line 4: unexpected end of line at column 6"},
      {"no operator", "", head + "2x", "line 4: expected an operator such as '*' between \"2\" and \"x\" at column 2"},
      {"no operator after a sum", "", head + "(x + y)y",
       "line 4: expected an operator such as '*' between \"(x + y)\" and \"y\" at column 8"},
      {"division of a word", "", head + "x/2",
       "line 4: unexpected character '/' after \"x\": only a number divides, by a nonzero number (write 1/2*x, not "
       "x/2) at column 2"},
      {"a variable as denominator", "", head + "1/x",
       "line 4: expected a number after '/': only a number divides, by a nonzero number at column 3"},
      {"unclosed parenthesis", "", head + "(x + y", "line 4: expected ')' at column 7"},
      {"denominator zero mod p", "", head + "1/202*x", "the denominator is zero in this characteristic"},
      {"exponent too large", "", head + "x^99999999", "exponent too large"},
      {"word too long", "", head + "x^999999*y^999999", "word too long"},
      {"too many terms", "", head + "(x+y)^30", "too many terms"},
      {"degrees for too few variables", "--degrees 1", head + "x*y", "--degrees: expected 2 degrees"},
      {"degree zero", "--degrees 1,0", head + "x*y", "--degrees: expected positive integers, not \"0\""},
      {"unknown algorithm", "--algorithm buchberger", head + "x*y", "--algorithm: expected overlaps or f4"},
      {"word basis above the bound", "--basis 6", head + "x*y",
       "--basis 6: the normal words are known up to the degree bound 5 only"},
      {"unknown option", "--fast", head + "x*y", "unknown option \"--fast\""},
      {"threads without a number", "--threads many", head + "x*y",
       "--threads: expected a nonnegative integer, not \"many\""},
  };
  for (const Case &c : cases)
    {
      CommandRun r = run_nc(c.options, "", &c.input);
      // Checked before the status, so that a crash is reported as such and not as a wrong exit
      // code.
      ASSERT_TRUE(r.exited) << c.name << ": ended by a signal";
      EXPECT_EQ(r.status, 1) << c.name;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
      EXPECT_EQ(r.out, "") << c.name;
    }
  // No text is passed here, so the path itself reaches nc and opening it fails.
  CommandRun missing = run_nc("", "/nonexistent/nc-input.txt");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot open /nonexistent/nc-input.txt"), std::string::npos) << missing.err;
}
