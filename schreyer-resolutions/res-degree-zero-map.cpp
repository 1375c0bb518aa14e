// Ranks of the degree-zero parts of the frame's maps, taken over the
// coefficient field itself by sparse row reduction in its own arithmetic.
#include <chrono>
#include <iostream>

#include <flint/nmod_mat.h>
#include <tbb/null_mutex.h>

#include "f4/memblock.hpp"
#include "platform/ffpack-interface.hpp"
#include "rings/ZZp.hpp"
#include "interface/xq-types.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"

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

// The balanced integer of coefficient i of a prime field's array; false for
// other fields (their ranks are taken in their own arithmetic).
bool primeFieldValue(const VectorArithmetic &V, const Ring *K, const ElementArray &a, int i,
                     int64_t &value)
{
  switch (V.kind())
    {
      case 0:  // ZZ/p on FLINT
      case 4:  // ZZ/p on fflas-ffpack
      case 5:  // ZZ/p by tables
        value = V.integerFromElementArray(a, i);
        return true;
      case 8:  // the classic ZZ/p
        value = K->cast_to_Z_mod()->to_int(V.ringElemFromElementArray(a, i));
        return true;
      default:
        return false;
    }
}

bool isPrimeField(const VectorArithmetic &V)
{
  size_t k = V.kind();
  return k == 0 || k == 4 || k == 5 || k == 8;
}

}  // namespace

// The dense rank over ZZ/p, the level-L elements in the rows: fflas-ffpack
// for word-sized p <= 32767, FLINT beyond.
int SchreyerFrame::rankUsingDenseMatrix(int s, int L)
{
  int d = s + L;
  DegreeZeroMapGenerator G(*this, d, L);
  if (G.mNumRows == 0 || G.mNumColumns == 0) return 0;
  auto t0 = std::chrono::steady_clock::now();
  const VectorArithmetic &V = mRing.vectorArithmetic();
  const Ring *K = mRing.coefficientRing();
  const ResMonoidDense &M = monoid();
  const int slots = M.max_monomial_size();
  const long p = K->characteristic();
  size_t result;
  auto fill = [&](auto &&set) {
    for (size_t c = 0; c < G.mColumnElements.size(); c++)
      {
        const ResPolynomial &f = elements(L)[G.mColumnElements[c]].mSyzygy;
        for (int i = 0; i < f.len; i++)
          {
            int r = G.mRowIndex[static_cast<size_t>(M.get_component(f.monoms.data() + i * slots))];
            int64_t v = 0;
            if (r >= 0 && primeFieldValue(V, K, f.coeffs, i, v)) set(c, static_cast<size_t>(r), v);
          }
      }
  };
  if (p <= 32767)
    {
      Xq::ARingZZpFFPACK F(static_cast<size_t>(p));
      ffpackInterface::FieldMatrix A(F, static_cast<size_t>(G.mNumColumns), static_cast<size_t>(G.mNumRows));
      fill([&](size_t c, size_t r, int64_t v) { F.set_from_long(A.entry(c, r), static_cast<long>(v)); });
      result = ffpackInterface::rank(A);
    }
  else
    {
      nmod_mat_t A;
      nmod_mat_init(A, G.mNumColumns, G.mNumRows, static_cast<mp_limb_t>(p));
      fill([&](size_t c, size_t r, int64_t v) {
        int64_t w = v % p;
        if (w < 0) w += p;
        nmod_mat_entry(A, static_cast<slong>(c), static_cast<slong>(r)) = static_cast<mp_limb_t>(w);
      });
      result = static_cast<size_t>(nmod_mat_rank(A));
      nmod_mat_clear(A);
    }
  double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  mTimeComputeRanks.add(t);
  if (Xq_gbTrace > 1) std::cout << "   dense rank = " << result << " time = " << t << " sec" << std::endl;
  return static_cast<int>(result);
}

int SchreyerFrame::rank(int s, int L)
{
  int d = s + L;
  DegreeZeroMapGenerator G(*this, d, L);
  if (G.mNumRows == 0 || G.mNumColumns == 0) return 0;
  {
    const int slots = monoid().max_monomial_size();
    long n = 0;
    for (size_t col : G.mColumnElements)
      {
        const ResPolynomial &f = elements(L)[col].mSyzygy;
        for (int i = 0; i < f.len; i++)
          if (G.mRowIndex[static_cast<size_t>(monoid().get_component(f.monoms.data() + i * slots))] >= 0) n++;
      }
    double density = static_cast<double>(n) / (static_cast<double>(G.mNumRows) * G.mNumColumns);
    if (Xq_gbTrace > 1)
      std::cout << "  rank(" << L << "," << s << ") size = " << G.mNumRows << " x " << G.mNumColumns
                << " frac non-zero= " << density << std::endl;
    if (density > 0.007 && isPrimeField(mRing.vectorArithmetic())) return rankUsingDenseMatrix(s, L);
  }
  return rankUsingSparseMatrix(s, L);
}

// Sparse elimination in the coefficient field's own arithmetic (every
// finite field, Galois fields over themselves).
int SchreyerFrame::rankUsingSparseMatrix(int s, int L)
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
  if (Xq_gbTrace > 1) std::cout << "  sparse rank = " << rk << " time = " << t << " sec" << std::endl;
  return rk;
}
