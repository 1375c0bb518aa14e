// Ranks of the degree-zero parts of the frame's maps.  Over ZZ/p (p below
// 2^31) a map is read once as residues, and the sparse ones (nearly all:
// their density is a few in a thousand) are eliminated on those; the
// others go to a dense rank over ZZ/p (fflas-ffpack for p <= 32767, FLINT
// beyond).  Over larger primes the very sparse maps go to sparse Gaussian
// elimination over the coefficient field itself.  Over Galois fields every
// rank is taken over the field.
#include "schreyer-resolutions/res-degree-zero-map.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>

#include <flint/nmod_mat.h>

#include "free-modules/freemod.hpp"
#include "interface/xq-types.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/computations/ffpack-interface.hpp"
#include "platform/computations/gauss-elim.hpp"
#include "platform/rings/matrix.hpp"
#include "rings/ZZp.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"

namespace {

// The coefficient types whose values are read as balanced residues: ZZ/p
// on FLINT (0), on fflas-ffpack (4), by tables (5), and the classic ZZ/p
// (8).
bool isPrimeFieldKind(size_t kind) { return kind == 0 || kind == 4 || kind == 5 || kind == 8; }

}  // namespace

DegreeZeroMapGenerator::DegreeZeroMapGenerator(const SchreyerFrame &frame, int slantedDegree, int level)
    : mFrame(frame),
      mDegree(slantedDegree + level),
      mLevel(level),
      mIntegerValues(isPrimeFieldKind(frame.ring().vectorArithmetic().kind()))
{
  if (level < 1) return;
  const auto &prev = frame.elements(level - 1);
  mRowIndex.assign(prev.size(), -1);
  for (size_t i = 0; i < prev.size(); i++)
    if (prev[i].mDegree == mDegree) mRowIndex[i] = mNumRows++;
  for (const auto &e : frame.elements(level))
    if (e.mDegree == mDegree) mNumColumns++;
}

long DegreeZeroMapGenerator::numEntries() const
{
  if (mNumColumns == 0 || mNumRows == 0) return 0;
  const ResMonoidDense &M = mFrame.monoid();
  const int slots = M.max_monomial_size();
  long n = 0;
  for (const auto &e : mFrame.elements(mLevel))
    {
      if (e.mDegree != mDegree) continue;
      for (int i = 0; i < e.mSyzygy.len; i++)
        if (mRowIndex[static_cast<size_t>(M.get_component(e.mSyzygy.monoms.data() + i * slots))] >= 0) n++;
    }
  return n;
}

DegreeZeroMapGenerator::iterator::iterator(const DegreeZeroMapGenerator &G, bool atEnd)
    : mGen(G), mColumn(atEnd ? G.mNumColumns : -1), mEnd(G.mNumColumns), mElement(0)
{
}

void DegreeZeroMapGenerator::iterator::increment()
{
  mRows.clear();
  mValues.clear();
  mElements.clear();
  if (++mColumn >= mEnd) return;
  const auto &elems = mGen.mFrame.elements(mGen.mLevel);
  while (elems[mElement].mDegree != mGen.mDegree) mElement++;
  const ResPolynomial &f = elems[mElement].mSyzygy;
  const ResMonoidDense &M = mGen.mFrame.monoid();
  const VectorArithmetic &V = mGen.mFrame.ring().vectorArithmetic();
  const Ring *K = mGen.mFrame.ring().coefficientRing();
  const int slots = M.max_monomial_size();
  for (int i = 0; i < f.len; i++)
    {
      int r = mGen.mRowIndex[static_cast<size_t>(M.get_component(f.monoms.data() + i * slots))];
      if (r < 0) continue;
      mRows.push_back(r);
      if (!mGen.mIntegerValues)
        mElements.push_back(V.ringElemFromElementArray(f.coeffs, i));
      else if (V.kind() == 8)
        // The classic ZZ/p: its elements' balanced residues.
        mValues.push_back(K->cast_to_Z_mod()->to_int(V.ringElemFromElementArray(f.coeffs, i)));
      else
        mValues.push_back(V.integerFromElementArray(f.coeffs, i));
    }
  mElement++;
}

void DegreeZeroMapGenerator::residues(uint32_t p, DegreeZeroResidues &M) const
{
  M.numRows = mNumRows;
  M.rows.clear();
  M.residues.clear();
  M.start.assign(1, 0);
  if (mNumColumns == 0) return;
  M.start.reserve(static_cast<size_t>(mNumColumns) + 1);
  const VectorArithmetic &V = mFrame.ring().vectorArithmetic();
  const Z_mod *classic = V.kind() == 8 ? mFrame.ring().coefficientRing()->cast_to_Z_mod() : nullptr;
  const ResMonoidDense &Mon = mFrame.monoid();
  const int slots = Mon.max_monomial_size();
  const int *rowIndex = mRowIndex.data();
  const int64_t q = static_cast<int64_t>(p);
  for (const auto &e : mFrame.elements(mLevel))
    {
      if (e.mDegree != mDegree) continue;
      const ResPolynomial &f = e.mSyzygy;
      // Only the terms on a row (whose monomial is 1) are read further.
      const int *m = f.monoms.data();
      for (int i = 0; i < f.len; i++, m += slots)
        {
          const int r = rowIndex[Mon.get_component(m)];
          if (r < 0) continue;
          int64_t w = classic != nullptr ? classic->to_int(V.ringElemFromElementArray(f.coeffs, i))
                                         : V.integerFromElementArray(f.coeffs, i);
          w %= q;
          if (w == 0) continue;
          if (w < 0) w += q;
          M.rows.push_back(r);
          M.residues.push_back(static_cast<uint32_t>(w));
        }
      M.start.push_back(M.rows.size());
    }
}

DegreeZeroMapGenerator::iterator DegreeZeroMapGenerator::begin() const
{
  iterator it(*this, false);
  it.increment();
  return it;
}

DegreeZeroMapGenerator::iterator DegreeZeroMapGenerator::end() const { return iterator(*this, true); }

Matrix *matrixFromSparseMatrixGenerator(const DegreeZeroMapGenerator &G)
{
  const Ring *K = G.frame().ring().coefficientRing();
  MatrixConstructor result(K->make_FreeModule(G.numRows()), K->make_FreeModule(G.numColumns()));
  gc_vector<std::pair<int, ring_elem>> terms;
  for (auto it = G.begin(); it != G.end(); it.increment())
    {
      terms.clear();
      for (size_t k = 0; k < it.rows().size(); k++)
        {
          ring_elem a = G.integerValues() ? K->from_long(static_cast<long>(it.values()[k])) : it.elements()[k];
          if (!K->is_zero(a)) terms.emplace_back(it.rows()[k], a);
        }
      // A vector's components decrease; rows within a column are distinct.
      std::sort(terms.begin(), terms.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
      vec v = nullptr;
      for (const auto &t : terms)
        {
          vec w = K->make_vec(t.first, t.second);
          w->next = v;
          v = w;
        }
      result.set_column(it.column(), v);
    }
  return result.to_matrix();
}

void residuesFromSparseMatrixGenerator(const DegreeZeroMapGenerator &G, uint32_t p, DegreeZeroResidues &M)
{
  G.residues(p, M);
}

int rankOfResidues(const DegreeZeroResidues &M, uint32_t p)
{
  ResidueElimination E(p, M.numRows);
  for (size_t j = 0; j + 1 < M.start.size(); j++)
    E.addColumn(M.rows.data() + M.start[j], M.residues.data() + M.start[j], M.start[j + 1] - M.start[j],
                static_cast<int>(j));
  return E.rank();
}

void setDMatFromSparseMatrixGenerator(const DegreeZeroMapGenerator &G, DMat<Xq::ARingZZpFFPACK> &M)
{
  const auto &F = M.ring();
  M.resize(static_cast<size_t>(G.numRows()), static_cast<size_t>(G.numColumns()));
  for (auto it = G.begin(); it != G.end(); it.increment())
    for (size_t k = 0; k < it.rows().size(); k++)
      F.set_from_long(M.entry(static_cast<size_t>(it.rows()[k]), static_cast<size_t>(it.column())),
                      static_cast<long>(it.values()[k]));
}

void setDMatFromSparseMatrixGeneratorTransposed(const DegreeZeroMapGenerator &G,
                                                DMat<Xq::ARingZZpFFPACK> &M)
{
  const auto &F = M.ring();
  M.resize(static_cast<size_t>(G.numColumns()), static_cast<size_t>(G.numRows()));
  for (auto it = G.begin(); it != G.end(); it.increment())
    for (size_t k = 0; k < it.rows().size(); k++)
      F.set_from_long(M.entry(static_cast<size_t>(it.column()), static_cast<size_t>(it.rows()[k])),
                      static_cast<long>(it.values()[k]));
}

// The dense rank over ZZ/p, the level-L elements in the rows: fflas-ffpack
// for the larger maps with p <= 32767 (its floating-point field refuses
// larger primes), FLINT's nmod_mat otherwise.  The maps of a frame are
// mostly small, and there the BLAS under fflas-ffpack would cost more to
// load (the first time, some ten milliseconds with its threads) than the
// whole elimination.
std::atomic<long> SchreyerFrame::denseRankSmallEntries{1L << 18};

namespace {
// Above this fraction of nonzero entries a map over ZZ/p goes to the dense
// rank: fill-in makes the sparse elimination a dense one without blocks.
constexpr double residueRankDensity = 0.05;
}  // namespace

int SchreyerFrame::rankUsingDenseMatrix(int s, int L)
{
  return rankUsingDenseMatrix(DegreeZeroMapGenerator(*this, s, L));
}

int SchreyerFrame::rankUsingDenseMatrix(const DegreeZeroMapGenerator &G)
{
  if (G.numRows() == 0 || G.numColumns() == 0) return 0;
  auto t0 = std::chrono::steady_clock::now();
  const long p = mRing.coefficientRing()->characteristic();
  const long entries = static_cast<long>(G.numRows()) * static_cast<long>(G.numColumns());
  size_t result;
  if (p <= 32767 && entries > denseRankSmallEntries.load())
    {
      Xq::ARingZZpFFPACK F(static_cast<size_t>(p));
      ffpackInterface::FieldMatrix A(F, 0, 0);
      setDMatFromSparseMatrixGeneratorTransposed(G, A);
      result = ffpackInterface::rank(A);
    }
  else
    {
      nmod_mat_t A;
      nmod_mat_init(A, G.numColumns(), G.numRows(), static_cast<mp_limb_t>(p));
      for (auto it = G.begin(); it != G.end(); it.increment())
        for (size_t k = 0; k < it.rows().size(); k++)
          {
            int64_t w = it.values()[k] % p;
            if (w < 0) w += p;
            nmod_mat_entry(A, it.column(), it.rows()[k]) = static_cast<mp_limb_t>(w);
          }
      result = static_cast<size_t>(nmod_mat_rank(A));
      nmod_mat_clear(A);
    }
  double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  mTimeComputeRanks.add(t);
  if (Xq_gbTrace > 1) std::cout << "   dense rank = " << result << " time = " << t << " sec" << std::endl;
  return static_cast<int>(result);
}

// Sparse elimination of the map as an engine matrix over the coefficient
// field: its rank is the number of lead terms of the column space.
int SchreyerFrame::rankUsingSparseMatrix(int s, int L)
{
  return rankUsingSparseMatrix(DegreeZeroMapGenerator(*this, s, L));
}

int SchreyerFrame::rankUsingSparseMatrix(const DegreeZeroMapGenerator &G)
{
  auto t0 = std::chrono::steady_clock::now();
  const Matrix *M = matrixFromSparseMatrixGenerator(G);
  auto *E = new GaussElimComputation(M, 0, 0);
  E->set_interruptible(false);  // a rank is recorded once, whole
  E->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  E->start_computation();
  // As many pivots as get_initial(-1) has columns, without making them.
  int result = E->rank();
  KeepReachable keep(E);
  double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  mTimeComputeSparseRanks.add(t);
  if (Xq_gbTrace > 1 && M->n_rows() > 0 && M->n_cols() > 0)
    std::cout << "  sparse rank = " << result << " time = " << t << " sec" << std::endl;
  return result;
}

int SchreyerFrame::rank(int s, int L)
{
  DegreeZeroMapGenerator G(*this, s, L);
  double size = static_cast<double>(G.numRows()) * static_cast<double>(G.numColumns());
  const long p = mRing.coefficientRing()->characteristic();
  if (size > 0 && G.integerValues() && p < (1L << 31))
    {
      // Over ZZ/p the map is read once, as residues; the very sparse maps
      // (nearly all of them) are eliminated on those.
      auto t0 = std::chrono::steady_clock::now();
      DegreeZeroResidues M;
      residuesFromSparseMatrixGenerator(G, static_cast<uint32_t>(p), M);
      const double density = static_cast<double>(M.numEntries()) / size;
      if (Xq_gbTrace > 1)
        std::cout << "  rank(" << L << "," << s << ") size = " << G.numRows() << " x " << G.numColumns()
                  << " frac non-zero= " << density << std::endl;
      if (density > residueRankDensity) return rankUsingDenseMatrix(G);
      const int result = rankOfResidues(M, static_cast<uint32_t>(p));
      double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      mTimeComputeSparseRanks.add(t);
      if (Xq_gbTrace > 1) std::cout << "  sparse rank = " << result << " time = " << t << " sec" << std::endl;
      return result;
    }
  long n = G.numEntries();
  double density = size > 0 ? static_cast<double>(n) / size : 1.0;
  if (Xq_gbTrace > 1)
    std::cout << "  rank(" << L << "," << s << ") size = " << G.numRows() << " x " << G.numColumns()
              << " frac non-zero= " << density << std::endl;
  if (size == 0) return 0;
  // Dense ranks are over ZZ/p only; Galois fields are eliminated over
  // themselves whatever the density.
  // The map is made once: the rank reads the generator that measured it.
  if (density > 0.007 && G.integerValues()) return rankUsingDenseMatrix(G);
  return rankUsingSparseMatrix(G);
}
