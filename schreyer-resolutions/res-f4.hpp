// The F4 matrix that fills the syzygies of one (level, degree) of a frame.
#pragma once

#include <cstdint>
#include <vector>

#include "schreyer-resolutions/res-malloc-allocator.hpp"
#include "schreyer-resolutions/res-memory-block.hpp"
#include "schreyer-resolutions/res-monoid-dense.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"

class F4Res
{
 public:
  struct Row
  {
    const int *mLeadMonomial = nullptr;  // multiplier form, component at level L-1
    res_vector<int> mColumnIndices;
    ElementArray mCoefficients;
  };

  explicit F4Res(SchreyerFrame &frame);
  ~F4Res();
  F4Res(const F4Res &) = delete;
  F4Res &operator=(const F4Res &) = delete;

  void construct(int level, int degree);
  void resetMatrix(int level, int degree);
  size_t numColumns() const { return mColumnMonomials.size(); }

 private:
  void makeMatrix();
  void loadRow(Row &r);
  int processMonomialProduct(const int *m, const int *t, int &sign);
  int processCurrentMonomial(int *p);
  bool findDivisor(const int *m, int *q);
  void reorderColumns();
  void gaussReduce();
  void gaussReduceRow(size_t i, ElementArray &dense);
  void clearMatrix();

  SchreyerFrame &mFrame;
  const ResPolyRing &mRing;
  int mLevel = -1;
  int mDegree = -1;
  uint64_t mReducersLoaded = 0;
  ResMonomialsWithComponent mHashTableConfig;
  ResMonomialHashTable mColumnTable;
  std::vector<Row> mReducerRows;
  std::vector<Row> mSyzygyRows;
  res_vector<int64_t> mSyzygyRowElements;
  res_vector<int *> mColumnMonomials;
  ResIntPool mMonomialArena;

 public:
  // ---- debugging displays, on standard output (not used by the computation)
  // Builds the matrix of (level, degree) without reducing it, for the
  // displays below; the next construct or the destructor releases it.
  void debugMakeMatrix(int level, int degree);
  void debugOutputReducers() const;
  void debugOutputColumns() const;
  void debugOutputMatrixSparse(const std::vector<Row> &rows) const;
  void debugOutputMatrix(const std::vector<Row> &rows) const;
  void debugOutputReducerMatrix() const;
  void debugOutputSPairMatrix() const;
};
