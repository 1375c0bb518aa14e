// A module monomial record: word 0 is the record's total length L, words 1
// to 3 carry module data (component and the like), words 4 to L-1 the
// weight values and letters of a free-monoid word.
#pragma once

class ModuleMonom
{
  const int *mValue;

 public:
  explicit ModuleMonom(const int *value) : mValue(value) {}
  int size() const { return mValue[0]; }
  int operator[](int i) const { return mValue[i]; }
  const int *begin() const { return mValue; }
  const int *end() const { return mValue + mValue[0]; }
};
