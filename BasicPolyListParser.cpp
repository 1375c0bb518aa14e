/*
 * Turns text into polynomial records in one forward pass per line, and reads whole files for the
 * msolve entry point. The list parsers cut the text with LineReader, drop comment and empty lines,
 * and hand each remaining line to parseBasicPoly, which looks names up in an IdentifierHash and
 * appends words to the record. The small readers take a position by reference and move it past
 * what they read, so each one starts where the last stopped. parseLine catches a syntax error and
 * throws it again with the line number added. File access checks type and size before any content
 * is read.
 */
#include "BasicPolyListParser.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "exceptions.hpp"

namespace {

// Character classes of the "C" locale, on the unsigned byte.
inline unsigned char byteAt(std::string_view text, size_t pos)
{
  return static_cast<unsigned char>(text[pos]);
}
inline bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool isIdentifierByte(unsigned char c) { return isLetter(c) || isDigit(c) || c == '_'; }
inline bool isSpace(unsigned char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

[[noreturn]] void fail(const std::string &message, size_t position)
{
  throw parsing_error(message, position);
}

// The length of the identifier starting at pos (0 when no letter is there).
inline size_t identifierLength(std::string_view text, size_t pos, size_t end)
{
  // Digits and underscores do not start a name, so 2x splits into coefficient 2 and name x, while
  // x2 is one name.
  if (pos >= end || !isLetter(byteAt(text, pos))) return 0;
  size_t i = pos + 1;
  while (i < end && isIdentifierByte(byteAt(text, i))) ++i;
  return i - pos;
}

// The digits from pos as a non-negative number, with the 64-bit check of
// readInteger_long; limitPassedAt is the position of the first digit that
// took the value past limit (npos when it never did).
int64_t readDigits(std::string_view text, size_t &pos, size_t end, int64_t limit,
                   size_t &limitPassedAt)
{
  constexpr int64_t maxValue = std::numeric_limits<int64_t>::max();
  limitPassedAt = std::string_view::npos;
  int64_t v = 0;
  while (pos < end && isDigit(byteAt(text, pos)))
    {
      int64_t d = byteAt(text, pos) - '0';
      // Tests before multiplying, so v never overflows: 10 * v + d fits exactly when v <=
      // (maxValue - d) / 10 in integer division.
      if (v > (maxValue - d) / 10) fail("integer overflow at position " + std::to_string(pos), pos);
      v = 10 * v + d;
      // Only the first digit past the limit is recorded, and reading goes on: a number that also
      // passes 64 bits fails above at that later digit.
      if (v > limit && limitPassedAt == std::string_view::npos) limitPassedAt = pos;
      ++pos;
    }
  return v;
}

void appendCoefficient(std::string_view text, size_t &pos, size_t end, bool negate,
                       mpz_class &c)
{
  size_t start = pos;
  while (pos < end && isDigit(byteAt(text, pos))) ++pos;
  // A term without digits has coefficient 1, so x gives 1 and -x gives -1 after the negation
  // below.
  size_t ndigits = pos - start;
  if (ndigits == 0)
    c = 1;
  else if (ndigits <= 18)
    {
      // At most 18 digits stay below 10^18, which a 64-bit unsigned long holds, so short
      // coefficients need no string.
      unsigned long v = 0;
      for (size_t i = start; i < pos; ++i) v = 10 * v + (byteAt(text, i) - '0');
      c = v;
    }
  else
    {
      // mpz_set_str needs a terminated string, and the view may go on with further text, so the
      // digits are copied.
      std::string digits(text.substr(start, ndigits));
      mpz_set_str(c.get_mpz_t(), digits.c_str(), 10);
    }
  if (negate) mpz_neg(c.get_mpz_t(), c.get_mpz_t());
}

// Splits text into lines like next_line, with line numbers: a "\r\n" pair
// is one line break.
class LineReader
{
  std::string_view mText;
  size_t mLineNumber = 0;

 public:
  explicit LineReader(std::string_view text) : mText(text) {}
  bool next(std::string_view &line)
  {
    if (mText.empty()) return false;
    const char *before = mText.data();
    line = next_line(mText);
    size_t consumed = static_cast<size_t>(mText.data() - before);
    if (consumed > line.size() && before[line.size()] == '\r' && !mText.empty() &&
        mText[0] == '\n')
      mText.remove_prefix(1);
    // Counts empty and comment lines too, so the number matches the text.
    ++mLineNumber;
    return true;
  }
  size_t lineNumber() const { return mLineNumber; }
};

// parseBasicPoly on one line of a list; errors get the line number.
void parseLine(std::string_view line, size_t lineNumber, const IdentifierHash &names,
               BasicPolyList &result)
{
  // The record is added first and filled in place; after an error the exception drops the callers'
  // whole list, so no half-filled record is returned.
  result.emplace_back();
  try
    {
      parseBasicPoly(line, names, result.back());
    }
  catch (const parsing_error &e)
    {
      throw parsing_error(e.what(), e.position(), lineNumber);
    }
}

inline bool skippedLine(std::string_view line) { return line.empty() || line[0] == '#'; }

}  // namespace

// ---- IdentifierHash ------------------------------------------------------

IdentifierHash::IdentifierHash() { rebuild(); }

IdentifierHash::IdentifierHash(const std::vector<std::string> &names) : mNames(names)
{
  rebuild();
}

IdentifierHash::IdentifierHash(const IdentifierHash &other) : mNames(other.mNames) { rebuild(); }

IdentifierHash &IdentifierHash::operator=(const IdentifierHash &other)
{
  if (this != &other)
    {
      mNames = other.mNames;
      rebuild();
    }
  return *this;
}

uint64_t IdentifierHash::hash(std::string_view name)
{
  uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ULL;
  return h;
}

// Buckets hold positions in mNames, so this must run after every change of the names. The table
// has a power of two buckets, at least 16 and at least four per name, so hash & mMask picks a
// bucket and an empty one always ends a probe, here and in find. Five names give 32 buckets, as 16
// is below 20.
void IdentifierHash::rebuild()
{
  size_t nbuckets = 16;
  while (nbuckets < 4 * mNames.size()) nbuckets *= 2;
  mBuckets.assign(nbuckets, -1);
  mMask = nbuckets - 1;
  for (size_t i = 0; i < mNames.size(); ++i)
    {
      std::string_view name(mNames[i]);
      size_t b = hash(name) & mMask;
      // a repeated name takes over its bucket: the last position wins
      while (mBuckets[b] >= 0 && std::string_view(mNames[static_cast<size_t>(mBuckets[b])]) != name)
        b = (b + 1) & mMask;
      mBuckets[b] = static_cast<int32_t>(i);
    }
}

// ---- readers ------------------------------------------------------------

std::string_view next_line(std::string_view &text)
{
  size_t n = 0;
  size_t size = text.size();
  while (n < size && text[n] != '\n' && text[n] != '\r') ++n;
  if (n == size)
    {
      std::string_view line = text;
      text = std::string_view();
      return line;
    }
  std::string_view line = text.substr(0, n);
  // Only one byte of the break is removed; LineReader drops the second one of a \r\n pair, which
  // otherwise would count as an empty line.
  text.remove_prefix(n + 1);
  return line;
}

bool lineContainsVars(std::string_view &line)
{
  static constexpr std::string_view prefix = "#variable order:";
  if (line.substr(0, prefix.size()) != prefix) return false;
  line.remove_prefix(prefix.size());
  return true;
}

std::vector<std::string> readIdentifierList(std::string_view text)
{
  std::vector<std::string> result;
  size_t pos = 0;
  size_t end = text.size();
  while (pos < end)
    {
      size_t len = identifierLength(text, pos, end);
      if (len == 0)
        {
          ++pos;
          continue;
        }
      result.emplace_back(text.substr(pos, len));
      pos += len;
    }
  return result;
}

int32_t readIdentifier(std::string_view text, const IdentifierHash &names, size_t &pos,
                       size_t end)
{
  size_t len = identifierLength(text, pos, end);
  // -1 also stands for no letter at pos, and then pos stays; an unknown name returns -1 with pos
  // already past it.
  if (len == 0) return -1;
  std::string_view name = text.substr(pos, len);
  pos += len;
  return names.find(name);
}

mpz_class readInteger_mpz_class(std::string_view text, size_t &pos, size_t end)
{
  mpz_class c;
  appendCoefficient(text, pos, end, false, c);
  return c;
}

int64_t readInteger_long(std::string_view text, size_t &pos, size_t end)
{
  if (pos >= end || !isDigit(byteAt(text, pos))) return 1;
  size_t unused;
  return readDigits(text, pos, end, std::numeric_limits<int64_t>::max(), unused);
}

void skipWhitespace(std::string_view text, size_t &pos, size_t end)
{
  while (pos < end && isSpace(byteAt(text, pos))) ++pos;
}

// ---- one polynomial ---------------------------------------------------------

void parseBasicPoly(std::string_view text, const IdentifierHash &names, BasicPoly &result)
{
  // An empty text or bare brackets leave the record cleared, that is, the zero polynomial.
  result.clear();
  if (text.empty()) return;

  // the region between an optional "[" and a trailing ",", "]" or "]:"
  size_t start = (text[0] == '[') ? 1 : 0;
  size_t end = text.size();
  while (end > start && text[end - 1] == ' ') --end;
  if (end <= start) return;
  // Strips at most one comma, then one ]: or ], in that order: [x+1]: leaves x+1, and so does x+1
  // with a trailing comma.
  if (text[end - 1] == ',')
    {
      if (end - 1 == start) return;
      --end;
    }
  if (text[end - 1] == ':')
    {
      --end;
      if (end > start && text[end - 1] == ']') --end;
    }
  else if (text[end - 1] == ']')
    --end;
  if (end <= start) return;

  size_t pos = start;
  for (;;)
    {
      skipWhitespace(text, pos, end);
      // Reached after the last term and for text of blanks only, so no empty term is added.
      if (pos >= end) break;

      // sign
      bool negate = false;
      unsigned char c = byteAt(text, pos);
      if (c == '+')
        {
          if (pos + 1 < end && text[pos + 1] == '-')
            fail("encountered illegal term starting with '+-' at " + std::to_string(pos), pos);
          ++pos;
        }
      else if (c == '-')
        {
          negate = true;
          ++pos;
        }

      // coefficient
      skipWhitespace(text, pos, end);
      result.mCoefficients.emplace_back();
      appendCoefficient(text, pos, end, negate, result.mCoefficients.back());
      // The length word starts at 1, the monomial 1, and grows by 2 per stored factor. Its index
      // is kept rather than a pointer, because push_back may move the words.
      size_t lengthWord = result.mMonomials.size();
      result.mMonomials.push_back(1);

      // factors
      while (pos < end)
        {
          skipWhitespace(text, pos, end);
          if (pos >= end) break;
          c = byteAt(text, pos);
          // A sign ends the term and is left for the next round of the outer loop.
          if (c == '+' || c == '-') break;
          if (c == '*')
            {
              if (pos + 1 >= end) fail("line ends after a *", pos);
              ++pos;
              // After a star the name must follow at once, as no blanks are skipped here: 2*x
              // passes, while 2* x fails at the blank.
              c = byteAt(text, pos);
            }
          if (!isLetter(c))
            fail("expected an identifier at position " + std::to_string(pos), pos);
          // Kept for the message, as readIdentifier moves pos past an unknown name.
          size_t nameStart = pos;
          int32_t var = readIdentifier(text, names, pos, end);
          if (var < 0)
            fail("expected a variable name at position " + std::to_string(nameStart), nameStart);

          int64_t e = 1;
          if (pos < end && text[pos] == '^')
            {
              if (pos + 1 >= end)
                fail("expected a digit at position " + std::to_string(pos + 1) +
                         " but found nothing",
                     pos + 1);
              ++pos;
              if (text[pos] == '-') fail("negative exponents are not supported", pos);
              if (!isDigit(byteAt(text, pos)))
                fail("expected a digit at position " + std::to_string(pos), pos);
              // monomial words are 32-bit: a larger exponent is an overflow
              // at the digit that passes 2^31 - 1
              size_t passedAt;
              // x^2147483647 is kept, while x^2147483648 fails at its last digit.
              e = readDigits(text, pos, end, std::numeric_limits<int32_t>::max(), passedAt);
              if (passedAt != std::string_view::npos)
                fail("integer overflow at position " + std::to_string(passedAt), passedAt);
            }
          // x^0 leaves no words, so 3*x^0 is stored as the constant 3 with monomial [1].
          if (e != 0)
            {
              result.mMonomials.push_back(var);
              result.mMonomials.push_back(static_cast<int32_t>(e));
              result.mMonomials[lengthWord] += 2;
            }
        }
    }
}

BasicPoly parseBasicPoly(const std::string &text, const std::vector<std::string> &names)
{
  IdentifierHash table(names);
  BasicPoly result;
  parseBasicPoly(text, table, result);
  return result;
}

// ---- lists ------------------------------------------------------------------

BasicPolyList parseBasicPolyListFromString(const std::string &text, const IdentifierHash &names)
{
  BasicPolyList result;
  LineReader lines(text);
  std::string_view line;
  while (lines.next(line))
    {
      if (skippedLine(line)) continue;
      parseLine(line, lines.lineNumber(), names, result);
    }
  return result;
}

BasicPolyList parseBasicPolyListFromString(const std::string &text,
                                           const std::vector<std::string> &names)
{
  return parseBasicPolyListFromString(text, IdentifierHash(names));
}

BasicPolyList parseMsolveFromString(const std::string &text)
{
  BasicPolyList result;
  IdentifierHash names;
  LineReader lines(text);
  std::string_view line;
  while (lines.next(line))
    {
      // Tested before skippedLine, since the order line itself starts with #. The table is
      // replaced as a whole, so a second such line changes the names for the lines after it.
      if (lineContainsVars(line))
        {
          names = IdentifierHash(readIdentifierList(line));
          continue;
        }
      if (skippedLine(line) || line[0] == ']') continue;
      parseLine(line, lines.lineNumber(), names, result);
    }
  return result;
}

BasicPolyList parseMsolveFile(const std::string &path)
{
  return parseMsolveFromString(readEntireFile(path));
}

// ---- files ------------------------------------------------------------------

namespace {

[[noreturn]] void fileError(const std::string &path, const std::string &why)
{
  throw exc::engine_error("cannot read file '" + path + "': " + why);
}

// Regular files only (a FIFO or device could block or never end), at most
// maxFileSize bytes.
size_t checkedSize(const std::string &path, const struct stat &st)
{
  if (S_ISDIR(st.st_mode)) fileError(path, "is a directory");
  if (!S_ISREG(st.st_mode)) fileError(path, "not a regular file");
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxFileSize)
    fileError(path, "larger than " + std::to_string(maxFileSize) + " bytes");
  return static_cast<size_t>(st.st_size);
}

// Closes the descriptor on each way out of readEntireFile, the fileError throws included; copying
// is off so that it is closed once.
class FileDescriptor
{
  int mFd;

 public:
  explicit FileDescriptor(int fd) : mFd(fd) {}
  ~FileDescriptor()
  {
    if (mFd >= 0) ::close(mFd);
  }
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  int get() const { return mFd; }
};

}  // namespace

std::string readEntireFile(const std::string &path)
{
  struct stat st;
  // The check by path comes first, so that a FIFO or device is normally refused without being
  // opened.
  if (::stat(path.c_str(), &st) != 0) fileError(path, std::strerror(errno));
  checkedSize(path, st);

  // O_NONBLOCK: should the path have become a FIFO since, open returns at once
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) fileError(path, std::strerror(errno));
  // Measures again through the descriptor, because the path may name another file by now; only
  // this size is used for the buffer.
  if (::fstat(fd.get(), &st) != 0) fileError(path, std::strerror(errno));
  size_t size = checkedSize(path, st);

  std::string content(size, '\0');
  size_t done = 0;
  while (done < size)
    {
      // read may give fewer bytes than asked, so the loop goes on from done until size is reached.
      // Bytes added to the file after fstat are not read.
      ssize_t n = ::read(fd.get(), &content[done], size - done);
      if (n < 0)
        {
          if (errno == EINTR) continue;
          fileError(path, std::strerror(errno));
        }
      if (n == 0) fileError(path, "file ended after " + std::to_string(done) + " of " +
                                      std::to_string(size) + " bytes");
      done += static_cast<size_t>(n);
    }
  return content;
}
