// An exponent vector of n ints for the length of one call: on the stack for
// up to 64 variables, on the heap beyond.
#pragma once

#include <cstddef>
#include <vector>

class ExpScratch
{
  int mSmall[64];
  std::vector<int> mBig;
  int *mData;

 public:
  explicit ExpScratch(int n)
  {
    if (n <= 64)
      mData = mSmall;
    else
      {
        mBig.resize(static_cast<size_t>(n));
        mData = mBig.data();
      }
  }
  ExpScratch(const ExpScratch &) = delete;
  ExpScratch &operator=(const ExpScratch &) = delete;
  int *data() { return mData; }
  int &operator[](int i) { return mData[i]; }
};
