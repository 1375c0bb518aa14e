#include "interface/xq-types.hpp"
#include "schreyer-resolutions/res-f4.hpp"

#include <chrono>
#include <cstdio>
#include <iostream>

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>

#include "platform/skew.hpp"
#include "schreyer-resolutions/res-monomial-sorter.hpp"

namespace {
double secondsSince(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

F4Res::F4Res(SchreyerFrame &frame)
    : mFrame(frame), mRing(frame.ring()), mHashTableConfig(frame.monoid()), mColumnTable(mHashTableConfig, 10)
{
}

F4Res::~F4Res() { clearMatrix(); }

void F4Res::resetMatrix(int level, int degree)
{
  mLevel = level;
  mDegree = degree;
  mReducersLoaded = 0;
}

void F4Res::construct(int level, int degree)
{
  resetMatrix(level, degree);
  if (Xq_gbTrace > 1) std::cout << "construct (" << level << "," << degree - level << ")" << std::endl;
  auto t0 = std::chrono::steady_clock::now();
  makeMatrix();
  double t = secondsSince(t0);
  mFrame.mTimeMakeMatrix.add(t);
  if (Xq_gbTrace > 1)
    std::cout << "  make (" << level << "," << degree - level << "): " << t << " sec" << std::endl;
  t0 = std::chrono::steady_clock::now();
  gaussReduce();
  t = secondsSince(t0);
  mFrame.mTimeGaussMatrix.add(t);
  if (Xq_gbTrace > 1)
    std::cout << "  gauss (" << level << "," << degree - level << "): " << t << " sec" << std::endl;
  t0 = std::chrono::steady_clock::now();
  clearMatrix();
  mFrame.mTimeClearMatrix.add(secondsSince(t0));
}

void F4Res::makeMatrix()
{
  auto &elems = mFrame.elements(mLevel);
  for (size_t i = 0; i < elems.size(); i++)
    {
      if (elems[i].mDegree != mDegree) continue;
      mSyzygyRows.emplace_back();
      mSyzygyRowElements.push_back(static_cast<int64_t>(i));
      Row &r = mSyzygyRows.back();
      r.mLeadMonomial = elems[i].mMonom;
      loadRow(r);
    }
  while (mReducersLoaded < mReducerRows.size())
    {
      Row r = std::move(mReducerRows[mReducersLoaded]);
      loadRow(r);
      mReducerRows[mReducersLoaded] = std::move(r);
      mReducersLoaded++;
    }
  reorderColumns();
}

void F4Res::loadRow(Row &r)
{
  const VectorArithmetic &V = mRing.vectorArithmetic();
  r.mCoefficients = V.allocateElementArray();
  int j = mRing.monoid().get_component(r.mLeadMonomial);
  const auto &E = mFrame.elements(mLevel - 1)[static_cast<size_t>(j)];
  int sign;
  if (E.mDegree == mDegree)
    {
      int c = processMonomialProduct(r.mLeadMonomial, E.mMonom, sign);
      if (c < 0)
        {
          std::fprintf(stderr, "ERROR: expected monomial to live\n");
          return;
        }
      r.mColumnIndices.push_back(c);
      if (sign > 0)
        V.pushBackOne(r.mCoefficients);
      else
        V.pushBackMinusOne(r.mCoefficients);
      return;
    }
  const int slots = mRing.monoid().max_monomial_size();
  const ResPolynomial &f = E.mSyzygy;
  for (int i = 0; i < f.len; i++)
    {
      int c = processMonomialProduct(r.mLeadMonomial, f.monoms.data() + i * slots, sign);
      if (c < 0) continue;
      r.mColumnIndices.push_back(c);
      if (sign > 0)
        V.pushBackElement(r.mCoefficients, f.coeffs, static_cast<size_t>(i));
      else
        V.pushBackNegatedElement(r.mCoefficients, f.coeffs, static_cast<size_t>(i));
    }
}

int F4Res::processMonomialProduct(const int *m, const int *t, int &sign)
{
  sign = 1;
  const ResMonoidDense &M = mRing.monoid();
  int k = M.get_component(t);
  const auto &K = mFrame.elements(mLevel - 2)[static_cast<size_t>(k)];
  if (K.mBegin == K.mEnd) return -1;
  const int slots = M.max_monomial_size();
  int *p = mMonomialArena.reserve(slots + 1) + 1;
  M.mult(m, t, p);
  p[1] = k;
  if (const SkewMultiplication *skew = mRing.skewInfo())
    {
      std::vector<int> a(static_cast<size_t>(M.n_vars())), b(static_cast<size_t>(M.n_vars()));
      M.to_expvector(m, a.data());
      M.to_expvector(t, b.data());
      sign = skew->mult_sign(a.data(), b.data());
      if (sign == 0) return -1;
    }
  return processCurrentMonomial(p);
}

int F4Res::processCurrentMonomial(int *p)
{
  const int *found;
  if (mColumnTable.find_or_insert(p, found)) return found[-1];
  const int slots = mRing.monoid().max_monomial_size();
  mMonomialArena.intern(slots + 1);
  int *q = mMonomialArena.reserve(slots + 1) + 1;
  if (!findDivisor(p, q))
    {
      p[-1] = -1;
      return -1;
    }
  mMonomialArena.intern(slots + 1);
  int n = static_cast<int>(mColumnMonomials.size());
  p[-1] = n;
  mColumnMonomials.push_back(p);
  mReducerRows.emplace_back();
  mReducerRows.back().mLeadMonomial = q;
  return n;
}

bool F4Res::findDivisor(const int *m, int *q)
{
  const ResMonoidDense &M = mRing.monoid();
  int k = M.get_component(m);
  const auto &K = mFrame.elements(mLevel - 2)[static_cast<size_t>(k)];
  const auto &elems = mFrame.elements(mLevel - 1);
  for (int i = K.mBegin; i < K.mEnd; i++)
    if (M.divide(m, elems[static_cast<size_t>(i)].mMonom, q))
      {
        q[1] = i;
        return true;
      }
  return false;
}

void F4Res::reorderColumns()
{
  const size_t n = mColumnMonomials.size();
  auto t0 = std::chrono::steady_clock::now();
  std::vector<const int *> monoms(mColumnMonomials.begin(), mColumnMonomials.end());
  ResMonomialSorter sorter(mRing.originalMonoid(), mRing.monoid(), mFrame.schreyerOrder(mLevel - 2), monoms);
  std::vector<int> order = sorter.sort();
  double tsort = secondsSince(t0);
  mFrame.mTimeSortMatrix.add(tsort);
  if (Xq_gbTrace > 1)
    std::cout << "  #comparisons sorting " << n << " columns = " << sorter.numComparisons() << " ";
  if (Xq_gbTrace > 0) std::cout << " sort time: " << tsort << std::endl;
  t0 = std::chrono::steady_clock::now();
  res_vector<int> inverse(n);
  for (size_t i = 0; i < n; i++) inverse[static_cast<size_t>(order[i])] = static_cast<int>(i);
  res_vector<int *> cols(n);
  std::vector<Row> reducers(n);
  for (size_t i = 0; i < n; i++)
    {
      cols[i] = mColumnMonomials[static_cast<size_t>(order[i])];
      cols[i][-1] = static_cast<int>(i);
      reducers[i] = std::move(mReducerRows[static_cast<size_t>(order[i])]);
    }
  mColumnMonomials.swap(cols);
  mReducerRows.swap(reducers);
  auto renumber = [&](Row &r) {
    for (int &c : r.mColumnIndices) c = inverse[static_cast<size_t>(c)];
    for (size_t j = 1; j < r.mColumnIndices.size(); j++)
      if (r.mColumnIndices[j - 1] >= r.mColumnIndices[j])
        {
          std::fprintf(stderr, "Internal error: array out of order\n");
          break;
        }
  };
  for (Row &r : mReducerRows) renumber(r);
  for (Row &r : mSyzygyRows) renumber(r);
  mFrame.mTimeReorderMatrix.add(secondsSince(t0));
}

void F4Res::gaussReduce()
{
  const VectorArithmetic &V = mRing.vectorArithmetic();
  const int ncols = static_cast<int>(mColumnMonomials.size());
  tbb::enumerable_thread_specific<ElementArray> dense([&] { return V.allocateElementArray(ncols); });
  const int nrows = static_cast<int>(mSyzygyRows.size());
  auto body = [&](const tbb::blocked_range<int> &r) {
    ElementArray &d = dense.local();
    for (int i = r.begin(); i != r.end(); ++i) gaussReduceRow(static_cast<size_t>(i), d);
  };
  if (mFrame.numThreads() > 1 && nrows > 1)
    mFrame.scheduler().execute([&] { tbb::parallel_for(tbb::blocked_range<int>(0, nrows, 1), body); });
  else
    body(tbb::blocked_range<int>(0, nrows, 1));
  for (ElementArray &d : dense) V.deallocateElementArray(d);
}

void F4Res::gaussReduceRow(size_t i, ElementArray &dense)
{
  const VectorArithmetic &V = mRing.vectorArithmetic();
  ResPolynomialConstructor result(mRing);
  auto &e = mFrame.elements(mLevel)[static_cast<size_t>(mSyzygyRowElements[i])];
  V.pushBackOne(result.coefficientInserter());
  result.pushBackTerm(e.mMonom);
  Row &row = mSyzygyRows[i];
  if (!row.mColumnIndices.empty())
    {
      const int last = static_cast<int>(mColumnMonomials.size()) - 1;
      Range<int const> cols(row.mColumnIndices.data(), row.mColumnIndices.data() + row.mColumnIndices.size());
      V.fillDenseArray(dense, row.mCoefficients, cols);
      int c = row.mColumnIndices[0];
      while (c <= last)
        {
          Row &red = mReducerRows[static_cast<size_t>(c)];
          Range<int const> rc(red.mColumnIndices.data(), red.mColumnIndices.data() + red.mColumnIndices.size());
          V.denseCancelFromSparse(dense, red.mCoefficients, rc, result.coefficientInserter());
          result.pushBackTerm(red.mLeadMonomial);
          c = V.denseNextNonzero(dense, c + 1, last);
        }
    }
  result.setPoly(e.mSyzygy);
}

void F4Res::clearMatrix()
{
  const VectorArithmetic &V = mRing.vectorArithmetic();
  for (Row &r : mReducerRows)
    if (!r.mCoefficients.isNull()) V.deallocateElementArray(r.mCoefficients);
  for (Row &r : mSyzygyRows)
    if (!r.mCoefficients.isNull()) V.deallocateElementArray(r.mCoefficients);
  mReducerRows.clear();
  mSyzygyRows.clear();
  mSyzygyRowElements.clear();
  mColumnMonomials.clear();
  mColumnTable.reset();
  mLevel = -1;
  mDegree = -1;
}

// ---- debugging displays -------------------------------------------------------

void F4Res::debugMakeMatrix(int level, int degree)
{
  clearMatrix();
  resetMatrix(level, degree);
  makeMatrix();
}

void F4Res::debugOutputReducers() const
{
  std::cout << "-- reducers(rows) -- " << std::endl;
  for (const Row &r : mReducerRows)
    {
      mRing.monoid().showAlpha(r.mLeadMonomial);
      std::fflush(stdout);
      std::cout << std::endl;
    }
}

void F4Res::debugOutputColumns() const
{
  std::cout << "-- columns --" << std::endl;
  for (const int *m : mColumnMonomials)
    {
      mRing.monoid().showAlpha(m);
      std::fflush(stdout);
      std::cout << std::endl;
    }
}

void F4Res::debugOutputMatrixSparse(const std::vector<Row> &rows) const
{
  const VectorArithmetic &V = mRing.vectorArithmetic();
  for (size_t i = 0; i < rows.size(); i++)
    {
      const Row &r = rows[i];
      size_t n = r.mCoefficients.isNull() ? 0 : V.size(r.mCoefficients);
      std::cout << "coeffs[" << i << "] = [(" << n << ")";
      for (size_t k = 0; k < n; k++)
        {
          std::cout << " ";
          V.displayCoefficient(std::cout, r.mCoefficients, static_cast<int>(k));
        }
      std::cout << "] comps = ";
      for (int c : r.mColumnIndices) std::cout << c << " ";
      std::cout << std::endl;
    }
}

void F4Res::debugOutputMatrix(const std::vector<Row> &rows) const
{
  const VectorArithmetic &V = mRing.vectorArithmetic();
  const size_t ncols = mColumnMonomials.size();
  for (const Row &r : rows)
    {
      std::cout << "[(" << ncols << ") ";
      size_t k = 0;  // next entry of the row; its indices increase
      for (size_t c = 0; c < ncols; c++)
        {
          if (k < r.mColumnIndices.size() && static_cast<size_t>(r.mColumnIndices[k]) == c)
            {
              V.displayCoefficient(std::cout, r.mCoefficients, static_cast<int>(k++));
              std::cout << " ";
            }
          else
            std::cout << ". ";
        }
      std::cout << "]" << std::endl;
    }
}

void F4Res::debugOutputReducerMatrix() const { debugOutputMatrix(mReducerRows); }

void F4Res::debugOutputSPairMatrix() const { debugOutputMatrix(mSyzygyRows); }
