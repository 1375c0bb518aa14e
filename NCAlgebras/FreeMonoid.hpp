// The free monoid of a free algebra: its variables, their degrees, the
// weight vectors of the order and the heft vector, and the operations that
// compare, multiply, convert and print words.
//
// Order: the k weight values first (in their given order), then the length
// (longer is larger), then the letters from the left, where a SMALLER
// variable index counts as larger.  The order is compatible with
// multiplication on both sides.
//
// A free monoid is built once with its free algebra and never changed, so
// several threads may read it at once.  It lives on the collected heap: it
// holds the variables' degree monomials, which are collected.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "NCAlgebras/Word.hpp"
#include "newdelete.hpp"

class PolynomialRing;
class Monoid;
class MemoryBlock;
class buffer;

// Monomial records are appended to int vectors on the collected heap.
typedef gc_vector<int> MonomialVector;

class FreeMonoidLogger
{
 public:
  static uint64_t mCompares;
};

std::ostream &operator<<(std::ostream &o, const FreeMonoidLogger &);

class FreeMonoid : public our_gc_cleanup
{
  std::vector<std::string> mVariableNames;
  const PolynomialRing *mDegreeRing;
  std::vector<int> mDegrees;        // D entries per variable
  std::vector<int> mWeightVectors;  // entry i*n + v: weight vector i at variable v
  std::vector<int> mHeftVector;
  std::vector<int> mHeftDegrees;  // heft of each variable's degree
  int mNumWeights;
  gc_vector<int *> mDegreeOfVar;  // degree monomials, one per variable
  int mKeyBits = 1;     // bits of one letter in a sort key
  int mKeyLetters = 0;  // letters a sort key holds (0: keys are not used)

 public:
  // The sizes must fit: degrees holds n*D ints (D the number of variables of
  // the degree ring's monoid, n the number of names) and weights a multiple
  // of n; sizeMismatch checks that first.
  FreeMonoid(const std::vector<std::string> &variableNames, const PolynomialRing *degreeRing,
             const std::vector<int> &degrees, const std::vector<int> &weights,
             const std::vector<int> &heftVector);
  ~FreeMonoid() override {}

  // Empty when the arguments fit together, else what does not fit:
  // "free algebra: expected 2 degrees, got 3".
  static std::string sizeMismatch(const std::vector<std::string> &variableNames,
                                  const PolynomialRing *degreeRing,
                                  const std::vector<int> &degrees,
                                  const std::vector<int> &weights);

  int numVars() const { return static_cast<int>(mVariableNames.size()); }
  const std::vector<std::string> &variableNames() const { return mVariableNames; }
  const PolynomialRing *degreeRing() const { return mDegreeRing; }
  const Monoid *degreeMonoid() const;
  int numWeights() const { return mNumWeights; }
  const std::vector<int> &heftDegrees() const { return mHeftDegrees; }
  const std::vector<int> &heftVector() const { return mHeftVector; }
  const std::vector<int> &weightVectors() const { return mWeightVectors; }
  const std::vector<int> &flatDegrees() const { return mDegrees; }

  // ---- queries ----------------------------------------------------------------
  bool is_one(const Monom &m) const { return m[0] == mNumWeights + 1; }
  int index_of_variable(const Monom &m) const
  {
    return m[0] == mNumWeights + 2 ? m[mNumWeights + 1] : -1;
  }
  int compare(const Monom &a, const Monom &b) const
  {
    for (int i = 1; i <= mNumWeights; i++)
      {
        if (a[i] > b[i]) return 1;
        if (a[i] < b[i]) return -1;
      }
    if (a[0] > b[0]) return 1;
    if (a[0] < b[0]) return -1;
    const int *p = a.begin() + mNumWeights + 1;
    const int *q = b.begin() + mNumWeights + 1;
    for (const int *e = a.end(); p != e; ++p, ++q)
      if (*p != *q) return *p < *q ? 1 : -1;
    return 0;
  }
  int compare(const Word &a, const Word &b) const;
  // A 64-bit key of m that orders as compare does as far as it goes: a
  // greater key means a greater monomial.  Equal keys decide nothing unless
  // keyIsWhole(key): then the key holds all of m, and equal keys mean equal
  // monomials.  (Under weight vectors every key is 0.)
  uint64_t sortKey(const Monom &m) const
  {
    if (mKeyLetters == 0) return 0;
    int len = m[0] - 1;
    uint64_t key = static_cast<uint64_t>(len < 0xffff ? len : 0xffff) << 48;
    int n = len < mKeyLetters ? len : mKeyLetters;
    int shift = 48;
    for (int i = 0; i < n; i++)
      {
        shift -= mKeyBits;
        key |= static_cast<uint64_t>(numVars() - 1 - m[1 + i]) << shift;
      }
    return key;
  }
  bool keyIsWhole(uint64_t key) const
  {
    return mKeyLetters > 0 && (key >> 48) <= static_cast<uint64_t>(mKeyLetters);
  }
  bool isEqual(const Monom &a, const Monom &b) const;
  // d (a monomial of the degree ring's monoid) = the multidegree of m.
  void multi_degree(const Monom &m, int *d) const;

  // ---- words of records -------------------------------------------------------
  void wordFromMonom(Word &result, const Monom &m) const
  {
    result.init(m.begin() + mNumWeights + 1, m.end());
  }
  void wordPrefixFromMonom(Word &result, const Monom &m, int p) const
  {
    const int *b = m.begin() + mNumWeights + 1;
    result.init(b, b + p);
  }
  void wordSuffixFromMonom(Word &result, const Monom &m, int p) const
  {
    result.init(m.begin() + mNumWeights + 1 + p, m.end());
  }
  // Recomputes the weight words of a record from its letters.
  void setWeights(int *m) const;
  // Sum of weights[v] over the letters at positions start..size-1.
  int wordWeight(const Word &w, const std::vector<int> &weights, int start) const;

  void elem_text_out(buffer &o, const Monom &m) const;

  // ---- products in a memory block ---------------------------------------------
  int *wordProductAsMonom(const Word &u, const Word &v, MemoryBlock &block) const;
  int *wordProductAsMonom(const Word &u, const Word &v, const Word &w, MemoryBlock &block) const;
  int *wordProductAsMonom(const Word &left, const Monom &middle, const Word &right,
                          MemoryBlock &block) const;
  Word wordProductAsWord(const Word &u, const Word &v, MemoryBlock &block) const;
  Word wordProductAsWord(const Word &u, const Word &v, const Word &w, MemoryBlock &block) const;

  // ---- varpower forms ---------------------------------------------------------
  // Runs of equal letters as (letter, run length) pairs after a length word:
  // in word order, or from the last letter back to the first.
  void getMonomial(const Monom &m, std::vector<int> &result) const;
  void getMonomialReversed(const Monom &m, std::vector<int> &result) const;
  // The distinct letters of m, ascending (replaces result's contents).
  void support(const Monom &m, std::vector<int> &result) const;
  // Appends the record of the word of a varpower read from its last pair
  // back to its first: the inverse of getMonomialReversed.
  void fromMonomial(const int *varpower, MonomialVector &result) const;

  // ---- appending records ------------------------------------------------------
  void copy(const Monom &m, MonomialVector &result) const;
  void one(MonomialVector &result) const;
  void var(int v, MonomialVector &result) const;
  void monomInsertFromWord(MonomialVector &result, const Word &w) const;
  void mult(const Monom &a, const Monom &b, MonomialVector &result) const;
  void mult3(const Monom &a, const Monom &b, const Monom &c, MonomialVector &result) const;
  // The record of a*b*c written at dest, which holds mult3Size(a, b, c) ints.
  int mult3Size(const Monom &a, const Monom &b, const Monom &c) const
  {
    return a[0] + b[0] + c[0] - 2 * mNumWeights - 2;
  }
  void mult3(const Monom &a, const Monom &b, const Monom &c, int *dest) const;

 private:
  int *writeProduct(int *dest, const Word *words, int nwords) const;
};
