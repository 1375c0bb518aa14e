/*
 * Implements the words of a free algebra as int records: the record's total length, then one entry
 * per weight vector, then the letters. Products concatenate letters and either add the stored
 * weights or recompute them with setWeights, so the header has to match the letters before compare
 * can use it. The constructor caches each variable's degree monomial and heft, from which
 * multi_degree and wordWeight work. Appending methods add one record at the end of a vector, while
 * the wordProduct methods write into a memory block supplied by the caller.
 */
#include "NCAlgebras/FreeMonoid.hpp"

#include <algorithm>

#include "exceptions.hpp"
#include "f4/memblock.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"


uint64_t FreeMonoidLogger::mCompares = 0;

// Weight values are sums; a sum that leaves the int range is an error.
static int add_weights(int a, int b)
{
  int c;
  if (__builtin_add_overflow(a, b, &c)) throw exc::engine_error("free monoid: weight overflow");
  return c;
}

std::ostream &operator<<(std::ostream &o, const FreeMonoidLogger &)
{
  return o << "# compares: " << FreeMonoidLogger::mCompares;
}

std::ostream &operator<<(std::ostream &o, const Word &w)
{
  o << "[";
  for (int i = 0; i < w.size(); i++) o << (i == 0 ? "" : ",") << w[i];
  return o << "]";
}

static int degree_count(const PolynomialRing *degreeRing)
{
  return degreeRing == nullptr ? 0 : degreeRing->getMonoid()->n_vars();
}

// Tests the ring before its monoid is asked for a size. With 2 variables and a degree monoid of 3
// variables it expects 6 degrees; 4 weights then pass as two vectors, while 3 are reported.
std::string FreeMonoid::sizeMismatch(const std::vector<std::string> &variableNames,
                                     const PolynomialRing *degreeRing,
                                     const std::vector<int> &degrees,
                                     const std::vector<int> &weights)
{
  size_t n = variableNames.size();
  if (degreeRing == nullptr || degreeRing->getMonoid() == nullptr)
    return "free algebra: expected a degree ring";
  size_t expected = n * static_cast<size_t>(degree_count(degreeRing));
  if (degrees.size() != expected)
    return "free algebra: expected " + std::to_string(expected) + " degrees, got " +
           std::to_string(degrees.size());
  // With no variables the remainder would divide by zero, so that case accepts just an empty
  // weight list.
  if ((n == 0 && !weights.empty()) || (n != 0 && weights.size() % n != 0))
    return "free algebra: expected a multiple of " + std::to_string(n) + " weights, got " +
           std::to_string(weights.size());
  return "";
}

FreeMonoid::FreeMonoid(const std::vector<std::string> &variableNames,
                       const PolynomialRing *degreeRing, const std::vector<int> &degrees,
                       const std::vector<int> &weights, const std::vector<int> &heftVector)
    : mVariableNames(variableNames),
      mDegreeRing(degreeRing),
      mDegrees(degrees),
      mWeightVectors(weights),
      mHeftVector(heftVector),
      mNumWeights(variableNames.empty() ? 0
                                        : static_cast<int>(weights.size() / variableNames.size()))
{
  const Monoid *D = degreeMonoid();
  int ndegrees = degree_count(degreeRing);
  // One spare entry keeps the buffer non-empty when the degree monoid has no variables.
  std::vector<int> exp(static_cast<size_t>(ndegrees) + 1, 0);
  for (int v = 0; v < numVars(); v++)
    {
      // one chunk of ndegrees ints per variable (ndegrees may be 0)
      for (int j = 0; j < ndegrees; j++)
        {
          size_t at = static_cast<size_t>(v) * static_cast<size_t>(ndegrees) + j;
          exp[j] = at < mDegrees.size() ? mDegrees[at] : 0;
        }
      int *m = D->make_one();
      D->from_expvector(exp.data(), m);
      mDegreeOfVar.push_back(m);
      mHeftDegrees.push_back(D->degree_weights(m, mHeftVector));
    }
  // Sort keys hold no weights, so they are set up only for a pure length order. The length takes
  // 16 of the 64 bits and the letters share 48: 5 variables need 3 bits each, which leaves room
  // for 16 letters.
  if (mNumWeights == 0 && numVars() > 0)
    {
      while ((numVars() - 1) >> mKeyBits) mKeyBits++;
      mKeyLetters = 48 / mKeyBits;
    }
}

// Needs a non-null degree ring, which sizeMismatch tests for beforehand.
const Monoid *FreeMonoid::degreeMonoid() const { return mDegreeRing->getMonoid(); }

// ---- order ---------------------------------------------------------------------

int FreeMonoid::compare(const Word &a, const Word &b) const
{
  int n = numVars();
  for (int i = 0; i < mNumWeights; i++)
    {
      const int *wt = mWeightVectors.data() + static_cast<size_t>(i) * n;
      // A bare word carries no stored weights, so they are summed here from row i of the weight
      // table, in long rather than int.
      long wa = 0, wb = 0;
      for (int v : a) wa += wt[v];
      for (int v : b) wb += wt[v];
      if (wa > wb) return 1;
      if (wa < wb) return -1;
    }
  if (a.size() > b.size()) return 1;
  if (a.size() < b.size()) return -1;
  // Lengths are equal here, so j is valid in both words. The word [0, 1] is larger than [1, 0],
  // since its first letter has the smaller index.
  for (int j = 0; j < a.size(); j++)
    if (a[j] != b[j]) return a[j] < b[j] ? 1 : -1;
  return 0;
}

bool FreeMonoid::isEqual(const Monom &a, const Monom &b) const
{
  // Equal lengths must be established first, because std::equal takes the end of the second record
  // on trust. The weights are compared along with the letters.
  if (a[0] != b[0]) return false;
  return std::equal(a.begin(), a.end(), b.begin());
}

void FreeMonoid::multi_degree(const Monom &m, int *d) const
{
  const Monoid *D = degreeMonoid();
  // Starts from the identity, so the empty word gets the degree of 1; d serves as both operand and
  // target below.
  D->one(d);
  Word w;
  wordFromMonom(w, m);
  for (int v : w) D->mult(d, mDegreeOfVar[v], d);
}

// ---- weights and text ------------------------------------------------------------

void FreeMonoid::setWeights(int *m) const
{
  // Reads m[0] to find the end of the letters, so the length must be stored first. With weights 1
  // and 2 for variables 0 and 1, the word [0, 1, 1] gets 1 + 2 + 2 = 5.
  int n = numVars();
  for (int i = 1; i <= mNumWeights; i++) m[i] = 0;
  if (mNumWeights == 0) return;
  for (const int *p = m + mNumWeights + 1, *e = m + m[0]; p != e; ++p)
    for (int i = 0; i < mNumWeights; i++)
      m[i + 1] = add_weights(m[i + 1], mWeightVectors[static_cast<size_t>(i) * n + *p]);
}

int FreeMonoid::wordWeight(const Word &w, const std::vector<int> &weights, int start) const
{
  // A start at or past the end gives 0. NCF4 uses start to leave out letters shared by two
  // overlapping words.
  int sum = 0;
  for (int j = start; j < w.size(); j++) sum += weights[w[j]];
  return sum;
}

void FreeMonoid::elem_text_out(buffer &o, const Monom &m) const
{
  // Runs of one letter are printed as a power: with names x and y, [0, 0, 1] gives x^2y. The empty
  // word prints nothing.
  Word w;
  wordFromMonom(w, m);
  for (int j = 0; j < w.size();)
    {
      int run = 1;
      while (j + run < w.size() && w[j + run] == w[j]) run++;
      o << mVariableNames[w[j]];
      if (run > 1) o << "^" << run;
      j += run;
    }
}

// ---- products in a memory block ------------------------------------------------

// Writes the record of the concatenation of the words at dest (room for
// k + 1 + total letters) and returns dest.
int *FreeMonoid::writeProduct(int *dest, const Word *words, int nwords) const
{
  // Letters go in first, since their end yields the length, and setWeights in turn depends on that
  // length.
  int *p = dest + mNumWeights + 1;
  for (int i = 0; i < nwords; i++) p = std::copy(words[i].begin(), words[i].end(), p);
  dest[0] = static_cast<int>(p - dest);
  setWeights(dest);
  return dest;
}

int *FreeMonoid::wordProductAsMonom(const Word &u, const Word &v, MemoryBlock &block) const
{
  Word ws[2] = {u, v};
  auto range = block.allocateArray<int>(mNumWeights + 1 + u.size() + v.size());
  return writeProduct(range.first, ws, 2);
}

int *FreeMonoid::wordProductAsMonom(const Word &u, const Word &v, const Word &w,
                                    MemoryBlock &block) const
{
  Word ws[3] = {u, v, w};
  auto range = block.allocateArray<int>(mNumWeights + 1 + u.size() + v.size() + w.size());
  return writeProduct(range.first, ws, 3);
}

int *FreeMonoid::wordProductAsMonom(const Word &left, const Monom &middle, const Word &right,
                                    MemoryBlock &block) const
{
  Word ws[3] = {left, Word(), right};
  wordFromMonom(ws[1], middle);
  // No header room is added here: middle.size() already counts the length entry and the weights of
  // its record.
  auto range = block.allocateArray<int>(left.size() + middle.size() + right.size());
  return writeProduct(range.first, ws, 3);
}

Word FreeMonoid::wordProductAsWord(const Word &u, const Word &v, MemoryBlock &block) const
{
  // A bare product has no header, so just the letters need room.
  auto range = block.allocateArray<int>(u.size() + v.size());
  int *p = std::copy(u.begin(), u.end(), range.first);
  p = std::copy(v.begin(), v.end(), p);
  return Word(range.first, p);
}

Word FreeMonoid::wordProductAsWord(const Word &u, const Word &v, const Word &w,
                                   MemoryBlock &block) const
{
  auto range = block.allocateArray<int>(u.size() + v.size() + w.size());
  int *p = std::copy(u.begin(), u.end(), range.first);
  p = std::copy(v.begin(), v.end(), p);
  p = std::copy(w.begin(), w.end(), p);
  return Word(range.first, p);
}

// ---- varpower forms ----------------------------------------------------------------

void FreeMonoid::getMonomial(const Monom &m, std::vector<int> &result) const
{
  // Appends after what result already holds, with a placeholder for the length, which counts
  // itself. The word [0, 0, 1] gives 5, 0, 2, 1, 1, and the empty word gives 1.
  size_t start = result.size();
  result.push_back(0);
  Word w;
  wordFromMonom(w, m);
  for (int j = 0; j < w.size();)
    {
      int run = 1;
      while (j + run < w.size() && w[j + run] == w[j]) run++;
      result.push_back(w[j]);
      result.push_back(run);
      j += run;
    }
  result[start] = static_cast<int>(result.size() - start);
}

void FreeMonoid::getMonomialReversed(const Monom &m, std::vector<int> &result) const
{
  // Same layout as getMonomial with the runs taken from the end: [0, 0, 1] gives 5, 1, 1, 0, 2.
  size_t start = result.size();
  result.push_back(0);
  Word w;
  wordFromMonom(w, m);
  for (int j = w.size() - 1; j >= 0;)
    {
      int run = 1;
      while (j - run >= 0 && w[j - run] == w[j]) run++;
      result.push_back(w[j]);
      result.push_back(run);
      j -= run;
    }
  result[start] = static_cast<int>(result.size() - start);
}

void FreeMonoid::support(const Monom &m, std::vector<int> &result) const
{
  result.clear();
  int n = numVars();
  // Marking letters first and collecting afterwards gives ascending order without sorting; the
  // scan stops early once all n variables have been seen.
  std::vector<int> seen(static_cast<size_t>(n), 0);
  int nseen = 0;
  Word w;
  wordFromMonom(w, m);
  for (int v : w)
    {
      if (seen[v] == 0)
        {
          seen[v] = 1;
          if (++nseen == n) break;
        }
    }
  for (int v = 0; v < n; v++)
    if (seen[v] != 0) result.push_back(v);
}

void FreeMonoid::fromMonomial(const int *varpower, MonomialVector &result) const
{
  size_t start = result.size();
  result.push_back(0);
  for (int i = 0; i < mNumWeights; i++) result.push_back(0);
  // Pairs start at index 1, so the last one is at len - 2. For 5, 1, 1, 0, 2 the loop reads letter
  // 0 twice, then letter 1 once, giving [0, 0, 1].
  int len = varpower[0];
  for (int j = len - 2; j >= 1; j -= 2)
    for (int e = 0; e < varpower[j + 1]; e++) result.push_back(varpower[j]);
  result[start] = static_cast<int>(result.size() - start);
  // The pointer into result is taken after the last push_back, because growth may move the
  // storage.
  setWeights(result.data() + start);
}

// ---- appending records ---------------------------------------------------------------

void FreeMonoid::copy(const Monom &m, MonomialVector &result) const
{
  // m must not lie inside result: inserting a vector's own elements into itself is not allowed.
  result.insert(result.end(), m.begin(), m.end());
}

void FreeMonoid::one(MonomialVector &result) const
{
  // The empty word is a header alone: with two weight vectors the record is 3, 0, 0.
  result.push_back(mNumWeights + 1);
  for (int i = 0; i < mNumWeights; i++) result.push_back(0);
}

void FreeMonoid::var(int v, MonomialVector &result) const
{
  int n = numVars();
  // The length covers the length entry, the weights and one letter; the weights are read straight
  // from column v of the table.
  result.push_back(mNumWeights + 2);
  for (int i = 0; i < mNumWeights; i++)
    result.push_back(mWeightVectors[static_cast<size_t>(i) * n + v]);
  result.push_back(v);
}

void FreeMonoid::monomInsertFromWord(MonomialVector &result, const Word &w) const
{
  size_t start = result.size();
  result.push_back(mNumWeights + 1 + w.size());
  for (int i = 0; i < mNumWeights; i++) result.push_back(0);
  result.insert(result.end(), w.begin(), w.end());
  setWeights(result.data() + start);
}

void FreeMonoid::mult(const Monom &a, const Monom &b, MonomialVector &result) const
{
  // Both lengths count a header of mNumWeights + 1 entries, so one is taken off. With one weight,
  // lengths 4 and 3 (two letters and one) give 5. As a and b are read after this push_back, they
  // must not lie inside result.
  result.push_back(a[0] + b[0] - mNumWeights - 1);
  // Weights are additive over concatenation, so the letters need not be scanned again.
  for (int i = 1; i <= mNumWeights; i++) result.push_back(add_weights(a[i], b[i]));
  result.insert(result.end(), a.begin() + mNumWeights + 1, a.end());
  result.insert(result.end(), b.begin() + mNumWeights + 1, b.end());
}

void FreeMonoid::mult3(const Monom &a, const Monom &b, const Monom &c,
                       MonomialVector &result) const
{
  // Three headers are counted and one is kept, so two are taken off.
  result.push_back(a[0] + b[0] + c[0] - 2 * mNumWeights - 2);
  for (int i = 1; i <= mNumWeights; i++) result.push_back(add_weights(add_weights(a[i], b[i]), c[i]));
  result.insert(result.end(), a.begin() + mNumWeights + 1, a.end());
  result.insert(result.end(), b.begin() + mNumWeights + 1, b.end());
  result.insert(result.end(), c.begin() + mNumWeights + 1, c.end());
}

void FreeMonoid::mult3(const Monom &a, const Monom &b, const Monom &c, int *dest) const
{
  // Writes into storage the caller has sized with mult3Size; dest must not overlap a, b or c,
  // which are still read after the header is written.
  dest[0] = mult3Size(a, b, c);
  for (int i = 1; i <= mNumWeights; i++) dest[i] = add_weights(add_weights(a[i], b[i]), c[i]);
  int *p = dest + mNumWeights + 1;
  p = std::copy(a.begin() + mNumWeights + 1, a.end(), p);
  p = std::copy(b.begin() + mNumWeights + 1, b.end(), p);
  std::copy(c.begin() + mNumWeights + 1, c.end(), p);
}
