// Words of a free monoid, in the two forms the noncommutative code passes
// around.
//
// Word: a view of a run of letters (variable indices), owned elsewhere.
// Monom: a handle on a monomial record [length, k weight values, letters],
//   where length counts every int of the record, itself included.
#pragma once

#include <ostream>

class Word
{
  const int *mBegin;
  const int *mEnd;

 public:
  Word() : mBegin(nullptr), mEnd(nullptr) {}
  Word(const int *begin, const int *end) : mBegin(begin), mEnd(end) {}

  const int *begin() const { return mBegin; }
  const int *end() const { return mEnd; }
  int size() const { return static_cast<int>(mEnd - mBegin); }
  int operator[](int i) const { return mBegin[i]; }

  void init(const int *begin, const int *end)
  {
    mBegin = begin;
    mEnd = end;
  }
};

class Monom
{
  const int *mValue;

 public:
  Monom() : mValue(nullptr) {}
  explicit Monom(const int *value) : mValue(value) {}

  // The whole record, length word first.
  const int *begin() const { return mValue; }
  const int *end() const { return mValue + mValue[0]; }
  int size() const { return mValue[0]; }
  int operator[](int i) const { return mValue[i]; }
};

// Letters separated by blanks, in brackets: "[0 0 1]".
std::ostream &operator<<(std::ostream &o, const Word &w);
