// Reading polynomials written as text into BasicPoly records: one
// polynomial from a string, a list of polynomials one per line, and the
// output of the msolve solver, whose variable names come from its
// "#variable order:" comment line.
//
// No rings are involved: coefficients are arbitrary integers, variables are
// indices into a name table.  The text is bytes in the "C" locale: letters
// A-Z a-z, digits 0-9; any other byte (NUL, 0x80 and above included) is
// refused where a name or number is expected.  Parsing is iterative and
// linear in the text.  Syntax errors throw parsing_error with the 0-based
// position in the line and, for lists and msolve text, the 1-based line.
//
// One polynomial: an optional leading "[" and a trailing ",", "]" or "]:"
// are ignored; terms are [sign] [coefficient] factors, factors are names
// with an optional "^exponent" joined by "*" or by whitespace (2x, x y; xy
// is one name).  Factors are stored as written (no merging, exponent 0
// dropped), components stay empty.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BasicPolyList.hpp"

// The variable-name table: the name at position i has index i (a name given
// twice: its last position).  Holds its own copy of the names and an open
// addressing table of their positions; copies rebuild the table.
class IdentifierHash
{
  std::vector<std::string> mNames;
  std::vector<int32_t> mBuckets;  // -1 or a position in mNames; at most 1/4 full
  size_t mMask = 0;

  static uint64_t hash(std::string_view name);
  void rebuild();

 public:
  IdentifierHash();
  explicit IdentifierHash(const std::vector<std::string> &names);
  IdentifierHash(const IdentifierHash &other);
  IdentifierHash &operator=(const IdentifierHash &other);

  // The index of name, or -1.
  int32_t find(std::string_view name) const
  {
    size_t b = hash(name) & mMask;
    for (;;)
      {
        int32_t i = mBuckets[b];
        if (i < 0) return -1;
        const std::string &s = mNames[static_cast<size_t>(i)];
        if (s.size() == name.size())
          {
            size_t k = 0;
            while (k < s.size() && s[k] == name[k]) ++k;
            if (k == s.size()) return i;
          }
        b = (b + 1) & mMask;
      }
  }
  const std::vector<std::string> &names() const { return mNames; }
};

// result is cleared, then filled with the polynomial of text.
void parseBasicPoly(std::string_view text, const IdentifierHash &names, BasicPoly &result);
BasicPoly parseBasicPoly(const std::string &text, const std::vector<std::string> &names);

// One record per line; empty lines and lines starting with "#" are skipped.
BasicPolyList parseBasicPolyListFromString(const std::string &text, const IdentifierHash &names);
BasicPolyList parseBasicPolyListFromString(const std::string &text,
                                           const std::vector<std::string> &names);

// msolve output: "#variable order: a, b, ..." sets the names (lines before
// it know none); empty lines and lines starting with "#" or "]" are skipped.
BasicPolyList parseMsolveFromString(const std::string &text);
// The whole file through parseMsolveFromString.
BasicPolyList parseMsolveFile(const std::string &path);

// The content of a regular file of at most maxFileSize bytes, opened as
// given (no shell, no expansion).  Anything else (missing, a directory, a
// FIFO or device, too large, a read failure or a short read) throws
// exc::engine_error naming the path, before any large allocation.
constexpr size_t maxFileSize = size_t(1) << 30;
std::string readEntireFile(const std::string &path);

// ---- the readers the parsers are made of --------------------------------

// The text up to the first "\r" or "\n" (not included); text then starts
// after that character.  Without a line break: all of text, which becomes
// empty.
std::string_view next_line(std::string_view &text);
// True when line starts with "#variable order:"; that prefix is then removed.
bool lineContainsVars(std::string_view &line);
// The identifiers (a letter, then letters, digits, "_") of text in order;
// every other byte separates.
std::vector<std::string> readIdentifierList(std::string_view text);
// The index of the identifier at pos (pos moves past it; the caller has
// checked that a letter stands there), or -1 when it is not a name.
int32_t readIdentifier(std::string_view text, const IdentifierHash &names, size_t &pos,
                       size_t end);
// The decimal number at pos (any length); 1, pos unchanged, when no digit.
mpz_class readInteger_mpz_class(std::string_view text, size_t &pos, size_t end);
// The same as a signed 64-bit number; past 2^63 - 1: parsing_error
// "integer overflow at position " + the position of the digit passing it.
int64_t readInteger_long(std::string_view text, size_t &pos, size_t end);
void skipWhitespace(std::string_view text, size_t &pos, size_t end);
