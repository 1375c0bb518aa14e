// Ranks of the degree-zero parts of the frame's maps, taken over the
// coefficient field itself by sparse row reduction in its own arithmetic.
#include <chrono>
#include <iostream>

#include <tbb/null_mutex.h>

#include "f4/memblock.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"

extern int Xq_gbTrace;

namespace {

// The columns of the map at (s, L): level-L elements of degree d, with the
// terms that land on level L-1 elements of degree d.
struct DegreeZeroMapGenerator
{
  int mNumRows = 0;
  int mNumColumns = 0;
  std::vector<int> mRowIndex;
  std::vector<size_t> mColumnElements;
  DegreeZeroMapGenerator(const SchreyerFrame &F, int d, int L)
  {
    if (L < 1) return;
    const auto &prev = F.elements(L - 1);
    mRowIndex.assign(prev.size(), -1);
    for (size_t i = 0; i < prev.size(); i++)
      if (prev[i].mDegree == d) mRowIndex[i] = mNumRows++;
    const auto &elems = F.elements(L);
    for (size_t i = 0; i < elems.size(); i++)
      if (elems[i].mDegree == d) mColumnElements.push_back(i);
    mNumColumns = static_cast<int>(mColumnElements.size());
  }
};

}  // namespace

int SchreyerFrame::rank(int s, int L)
{
  int d = s + L;
  DegreeZeroMapGenerator G(*this, d, L);
  if (G.mNumRows == 0 || G.mNumColumns == 0) return 0;
  auto t0 = std::chrono::steady_clock::now();
  const VectorArithmetic &V = mRing.vectorArithmetic();
  const ResMonoidDense &M = monoid();
  const int slots = M.max_monomial_size();
  const int last = G.mNumRows - 1;
  std::vector<ElementArray> pivots(static_cast<size_t>(G.mNumRows));
  std::vector<Range<int>> pivotColumns(static_cast<size_t>(G.mNumRows));
  MemoryBlock block;
  tbb::null_mutex lock;
  ElementArray dense = V.allocateElementArray(G.mNumRows);
  long entries = 0;
  int rk = 0;
  for (size_t col : G.mColumnElements)
    {
      const ResPolynomial &f = elements(L)[col].mSyzygy;
      // Terms of one polynomial strictly decrease, so the rows met are
      // distinct; collect them by row order for the dense scatter.
      std::vector<std::pair<int, int>> terms;
      for (int i = 0; i < f.len; i++)
        {
          int r = G.mRowIndex[static_cast<size_t>(M.get_component(f.monoms.data() + i * slots))];
          if (r >= 0) terms.emplace_back(r, i);
        }
      if (terms.empty()) continue;
      entries += static_cast<long>(terms.size());
      std::sort(terms.begin(), terms.end());
      ElementArray sparse = V.allocateElementArray();
      std::vector<int> cols;
      for (auto &t : terms)
        {
          V.pushBackElement(sparse, f.coeffs, static_cast<size_t>(t.second));
          cols.push_back(t.first);
        }
      V.fillDenseArray(dense, sparse, Range<int const>(cols.data(), cols.data() + cols.size()));
      V.deallocateElementArray(sparse);
      int c = V.denseNextNonzero(dense, 0, last);
      while (c <= last)
        {
          ElementArray &p = pivots[static_cast<size_t>(c)];
          if (p.isNull())
            {
              ElementArray row = V.allocateElementArray();
              Range<int> rc;
              V.safeDenseToSparse(dense, row, rc, c, last, block, lock);
              V.makeMonic(row);
              pivots[static_cast<size_t>(c)] = row;
              pivotColumns[static_cast<size_t>(c)] = rc;
              rk++;
              break;
            }
          V.denseCancelFromSparse(dense, p, pivotColumns[static_cast<size_t>(c)]);
          c = V.denseNextNonzero(dense, c + 1, last);
        }
    }
  V.deallocateElementArray(dense);
  for (ElementArray &p : pivots)
    if (!p.isNull()) V.deallocateElementArray(p);
  double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  mTimeComputeSparseRanks.add(t);
  if (Xq_gbTrace > 1)
    std::cout << "  rank(" << L << "," << s << ") size = " << G.mNumRows << " x " << G.mNumColumns
              << " frac non-zero= "
              << static_cast<double>(entries) / (static_cast<double>(G.mNumRows) * G.mNumColumns)
              << std::endl
              << "  sparse rank = " << rk << " time = " << t << " sec" << std::endl;
  return rk;
}
