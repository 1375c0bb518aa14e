// The F4 engine's driver: generators, the degree loop, stop conditions and
// the insertion of new basis elements.
#include "platform/computations/f4gb.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "f4/f4-monlookup.hpp"
#include "f4/f4-spairs.hpp"
#include "f4/hilb-fcn.hpp"
#include "free-modules/freemod.hpp"
#include "interface/xq-mem.hpp"
#include "interrupted.hpp"
#include "platform/computations/f4gb-internal.hpp"
#include "platform/rings/ring.hpp"
#include "platform/text/error.hpp"

// Drives a degree-by-degree Gröbner basis computation in the F4 style. Generators go into the pair
// set through new_generators, and start_computation then takes one degree at a time, collects its
// pairs in mPending and has do_degree build a matrix, reduce it and insert the resulting rows as
// basis elements. Each insertion updates the lookup table, the optional Hilbert controller and the
// pair set, which is how later degrees get their work. Over suitable prime fields, residue copies
// of the coefficients run parallel to gens and gb, and packed exponent keys do the same for small
// rings. mDegreeOpen and mPending carry an interrupted degree over to the next call.
F4GB::F4GB(const VectorArithmetic *va, const MonomialInfo *M, const FreeModule *F,
           char collect_syzygies, int rows_to_keep, Xq_arrayint weights, int strategy,
           char use_max_degree, int max_degree, int numThreads)
    : mVA(va),
      mM(M),
      mF(F),
      mK(va->ring()),
      mUseMaxDegree(use_max_degree != 0),
      mMaxDegree(max_degree),
      mNumThreads(numThreads),
      mRowLanes((strategy & kStrategySingleRows) != 0 ? 1 : (strategy & kStrategyFourRowBlocks) != 0 ? 4 : 0),
      mPrime(false),
      mP(0),
      mArena(nullptr),
      mObserver(nullptr),
      mSPairs(nullptr),
      mLookup(nullptr),
      mHilbert(nullptr),
      mDegreeOpen(false),
      mThisDegree(0),
      mPending(new std::vector<spair>),
      mCompleteThru(-1),
      mPairsDone(0),
      mBuilder(nullptr),
      mDense(new tbb::enumerable_thread_specific<f4_vector<uint64_t>>)
{
  (void)collect_syzygies;
  (void)rows_to_keep;
  (void)weights;
  // The residue path needs a prime field whose elements fit in 32 bits; other rings keep mPrime
  // false and go through GenericReducer with ring coefficients.
  if (mK != nullptr && mK->isFinitePrimeField() && mK->characteristic() > 1 &&
      static_cast<unsigned long>(mK->characteristic()) < (1UL << 32))
    {
      mPrime = true;
      mP = static_cast<uint32_t>(mK->characteristic());
    }
  // The largest residue is p - 1, so p = 65536 would still be within range: 65535 is the top value
  // of a uint16_t. Since mNarrow implies mPrime, the narrow tables can be filled from the 32-bit
  // ones.
  mNarrow = mPrime && mP <= (1U << 16);
  // A key has two exponent words of eight bytes each, hence at most 16 variables. It has no room
  // for a component, hence rank at most 1.
  mKeyed = M->n_vars() <= 16 && F->rank() <= 1;
  int nthreads = numThreads > 0 ? numThreads : tbb::task_arena::automatic;
  mArena = new tbb::task_arena(nthreads);
  mArena->initialize();
  mObserver = new ArenaGCObserver(*mArena);
  engine_start_arena_workers(*mArena);
  mSPairs = new F4SPairSet(M, gb, *mArena);
  mLookup = new F4MonomialLookupTableT<int>(M->n_vars());
  mMatrix.reset(new coefficient_matrix);
}

static void release_elements(const VectorArithmetic *va, gb_array &elems)
{
  for (gbelem *g : elems)
    {
      va->deallocateElementArray(g->poly.coeffs);
      std::free(g->poly.monoms);
      delete g;
    }
  elems.clear();
}

// The observer was constructed on the arena, so it goes first. Both element lists need mVA to
// release their coefficients.
F4GB::~F4GB()
{
  delete mBuilder;
  delete mDense;
  delete mSPairs;
  delete mLookup;
  delete mObserver;
  if (mArena != nullptr) mArena->terminate();
  delete mArena;
  delete mPending;
  release_elements(mVA, gens);
  release_elements(mVA, gb);
  if (mHilbert != nullptr) delete mHilbert;
}

// Asks the arena rather than returning mNumThreads, which may be zero or negative when the
// automatic setting was chosen.
int F4GB::n_threads() const { return mArena->max_concurrency(); }

// Maps the first len coefficients to representatives in 0..p-1. Meant for mPrime only, since mP is
// 0 otherwise and the remainder would divide by zero.
f4_vector<uint32_t> F4GB::residues_of(const ElementArray &a, int len) const
{
  f4_vector<uint32_t> res(static_cast<size_t>(len));
  for (int i = 0; i < len; i++)
    {
      std::pair<bool, long> v = mK->coerceToLongInteger(mVA->ringElemFromElementArray(a, i));
      long r = v.second % static_cast<long>(mP);
      // The C++ remainder takes the sign of the dividend: with p = 7, a lift of -3 gives -3, and
      // adding 7 gives 4.
      if (r < 0) r += static_cast<long>(mP);
      res[static_cast<size_t>(i)] = static_cast<uint32_t>(r);
    }
  return res;
}

f4_vector<uint16_t> F4GB::narrowed(const f4_vector<uint32_t> &res)
{
  return f4_vector<uint16_t>(res.begin(), res.end());
}

// Packs each term into three words: the monomial's word 0, then the exponents of variables 0 to 7
// and of 8 to 15, one byte each. Callers must check mKeyed first, because a 17th variable would
// index past key.
F4GB::TermKeys F4GB::term_keys(const GBF4Polynomial &f) const
{
  TermKeys k;
  size_t ns = static_cast<size_t>(mM->n_slots());
  int first = mM->firstvar, nvars = mM->n_vars();
  k.words.resize(3 * static_cast<size_t>(f.len));
  for (int t = 0; t < f.len; t++)
    {
      const_packed_monomial m = f.monoms + static_cast<size_t>(t) * ns;
      uint64_t key[2] = {0, 0};
      for (int v = 0; v < nvars; v++)
        {
          monomial_word e = m[first + v];
          // Only the low byte of an exponent enters the key, so max_exponent records whether bytes
          // were enough. It saturates at 256, which is already beyond a byte: exponent 300 packs
          // as 44 and reports 256.
          if (e > k.max_exponent) k.max_exponent = static_cast<int>(e < 256 ? e : 256);
          // Variable 10 lands in key[1], shifted left by 16 bits.
          key[v / 8] |= static_cast<uint64_t>(e & 0xff) << (8 * (v % 8));
        }
      uint64_t *w = k.words.data() + 3 * static_cast<size_t>(t);
      w[0] = static_cast<uint64_t>(m[0]);
      w[1] = key[0];
      w[2] = key[1];
    }
  return k;
}

// Registers generators lo to hi, both inclusive, which must already be in gens. The side tables
// are indexed like gens, so they grow to its full size first.
void F4GB::new_generators(int lo, int hi)
{
  if (mPrime && mGensResidues.size() < gens.size()) mGensResidues.resize(gens.size());
  if (mNarrow && mGensResidues16.size() < gens.size()) mGensResidues16.resize(gens.size());
  if (mKeyed && mGensKeys.size() < gens.size()) mGensKeys.resize(gens.size());
  for (int i = lo; i <= hi; i++)
    {
      gbelem *g = gens[static_cast<size_t>(i)];
      // A zero generator has no lead monomial to read a degree from. It makes no pair, and its
      // side-table slots stay empty.
      if (g->poly.len == 0) continue;
      g->deg = mM->monomial_heft(g->poly.monoms);
      g->kind = ELEM_IN_RING;
      if (mKeyed) mGensKeys[static_cast<size_t>(i)] = term_keys(g->poly);
      if (mPrime) mGensResidues[static_cast<size_t>(i)] = residues_of(g->poly.coeffs, g->poly.len);
      if (mNarrow) mGensResidues16[static_cast<size_t>(i)] = narrowed(mGensResidues[static_cast<size_t>(i)]);
      mSPairs->insert_generator(g->deg, g->poly.monoms, i);
    }
}

// Replaces any earlier controller; a null hf turns Hilbert-driven skipping off.
void F4GB::set_hilbert_function(const RingElement *hf)
{
  if (mHilbert != nullptr) delete mHilbert;
  mHilbert = hf == nullptr ? nullptr : new HilbertController(mF, hf);
}

// Turns a reduced row into a basis element, with r.cols giving the terms in order, lead first. The
// row is consumed: its coefficients or residues move into the element and the side tables.
void F4GB::insert_gb_element(NewRow &r, const MatrixBuilder &b)
{
  const f4_vector<packed_monomial> &colmonoms = b.colmonoms;
  int nslots = mM->n_slots();
  int len = static_cast<int>(r.cols.size());
  gbelem *g = new gbelem;
  g->poly.len = len;
  // Asking for at least one monomial avoids a zero-size malloc, which may return null and would
  // look like an allocation failure here.
  g->poly.monoms = static_cast<monomial_word *>(
      std::malloc(sizeof(monomial_word) * static_cast<size_t>(len > 0 ? len : 1) * static_cast<size_t>(nslots)));
  if (g->poly.monoms == nullptr) throw std::bad_alloc();
  for (int t = 0; t < len; t++)
    std::memcpy(g->poly.monoms + static_cast<size_t>(t) * static_cast<size_t>(nslots),
                colmonoms[static_cast<size_t>(r.cols[static_cast<size_t>(t)])],
                sizeof(monomial_word) * static_cast<size_t>(nslots));
  if (mPrime)
    {
      g->poly.coeffs = mVA->allocateElementArray();
      for (uint32_t x : r.res)
        {
          ring_elem c = mK->from_long(static_cast<long>(x));
          mVA->from_ring_elem(g->poly.coeffs, c, c);
        }
    }
  else
    {
      // Ownership passes to the element. Clearing has_coeffs marks the row as no longer holding
      // the array.
      g->poly.coeffs = r.coeffs;
      r.has_coeffs = false;
    }
  const_packed_monomial lead = g->poly.monoms;
  g->deg = mM->monomial_heft(lead);
  g->kind = ELEM_MIN_GB;
  gb.push_back(g);
  // Must come before r.res is moved into mGBResidues below. These tables are parallel to gb, so
  // each insertion appends exactly one entry to every table in use.
  if (mNarrow) mGBResidues16.push_back(narrowed(r.res));
  // Copies keys the builder already has for its columns instead of packing the exponents again.
  // The maximum is taken over this row's columns only, matching what term_keys would report per
  // polynomial.
  if (mKeyed && !b.colkeys.empty())
    {
      // The keys of the matrix's columns.
      TermKeys k;
      k.words.resize(3 * static_cast<size_t>(len));
      for (int t = 0; t < len; t++)
        {
          size_t c = static_cast<size_t>(r.cols[static_cast<size_t>(t)]);
          std::memcpy(k.words.data() + 3 * static_cast<size_t>(t), b.colkeys.data() + 3 * c, 3 * sizeof(uint64_t));
          k.max_exponent = std::max(k.max_exponent, static_cast<int>(b.colmax[c]));
        }
      mGBKeys.push_back(std::move(k));
    }
  else if (mKeyed)
    mGBKeys.push_back(term_keys(g->poly));
  if (mPrime) mGBResidues.push_back(std::move(r.res));
  int key = static_cast<int>(gb.size()) - 1;

  // The lead as a varpower (variables in decreasing order) for the lookup.
  std::vector<monomial_word> vp(1);
  int nvars = mM->n_vars();
  // The layout is a pair count followed by variable and exponent pairs, with zero exponents left
  // out. For three variables and lead exponents (2, 0, 1), vp becomes 2, 2, 1, 0, 2.
  for (int v = nvars - 1; v >= 0; v--)
    {
      monomial_word e = lead[mM->firstvar + v];
      if (e == 0) continue;
      vp.push_back(v);
      vp.push_back(e);
    }
  vp[0] = static_cast<monomial_word>((vp.size() - 1) / 2);
  mLookup->insert_minimal_vp(static_cast<long>(lead[1]), vp.data(), key);

  if (mHilbert != nullptr)
    {
      std::vector<int> exp(static_cast<size_t>(nvars > 0 ? nvars : 1));
      for (int v = 0; v < nvars; v++) exp[static_cast<size_t>(v)] = static_cast<int>(lead[mM->firstvar + v]);
      // The controller receives the component shifted up by one from the value in lead[1].
      mHilbert->addMonomial(exp.data(), static_cast<int>(lead[1]) + 1);
    }
  // Comes last, once gb, its side tables and the lookup all include the new element.
  mSPairs->find_new_pairs(mF->rank() <= 1);
}

// Drops the per-element data that can be recomputed from gb, swapping with empty vectors because
// clear would keep their capacity. The generators' tables stay.
void F4GB::release_row_data()
{
  mDense->clear();
  std::vector<TermKeys>().swap(mGBKeys);
  std::vector<f4_vector<uint32_t>>().swap(mGBResidues);
  std::vector<f4_vector<uint16_t>>().swap(mGBResidues16);
  mRowDataReleased = true;
}

// Rebuilds the tables in gb order so that index i again describes gb[i]. It does nothing unless
// they were released, which prevents duplicate entries.
void F4GB::restore_row_data()
{
  if (!mRowDataReleased) return;
  mRowDataReleased = false;
  for (const gbelem *g : gb)
    {
      if (mKeyed) mGBKeys.push_back(term_keys(g->poly));
      if (mPrime) mGBResidues.push_back(residues_of(g->poly.coeffs, g->poly.len));
      if (mNarrow) mGBResidues16.push_back(narrowed(mGBResidues.back()));
    }
}

// Reduces the pairs in mPending and adds the new elements. False means the work stopped early; no
// element has been inserted by then, so the same pairs can be run again from the start.
bool F4GB::do_degree()
{
  // A computation that finished earlier has released the tables; they must be back before the
  // matrix is built and before insertions append to them.
  restore_row_data();
  if (mBuilder == nullptr) mBuilder = new MatrixBuilder(*this);
  MatrixBuilder &builder = *mBuilder;
  builder.build(*mPending, mMatrix.get());
  mStats.n_matrices++;
  mStats.last_matrix_rows = static_cast<long>(mMatrix->rows.size());
  mStats.last_matrix_columns = static_cast<long>(mMatrix->columns.size());
  mStats.degrees_reduced.push_back(mThisDegree);
  if (system_interrupted()) return false;

  f4_vector<NewRow> pivots;
  bool ok;
  if (mPrime)
    {
      PrimeReducer R(*this, *mMatrix, builder.pivot_of, builder.narrow_of);
      ok = R.reduce(builder.todo, pivots, mStats);
    }
  else
    {
      GenericReducer R(*this, *mMatrix, builder.pivot_of);
      ok = R.reduce(builder.todo, pivots, mStats);
    }
  if (!ok)
    {
      // Rows that still own a coefficient array were never handed to an element, so they are freed
      // here.
      for (NewRow &r : pivots)
        if (r.has_coeffs) mVA->deallocateElementArray(r.coeffs);
      return false;
    }
  if (Xq_gbTrace >= 1)
    {
      printf("-- degree %d: %zu pairs, matrix %ld x %ld, %zu new, basis %zu\n", mThisDegree,
             mPending->size(), mStats.last_matrix_rows, mStats.last_matrix_columns, pivots.size(),
             gb.size() + pivots.size());
      fflush(stdout);
    }
  // Insertion waits until the whole reduction has succeeded, which keeps the basis unchanged when
  // a degree is interrupted.
  for (NewRow &r : pivots) insert_gb_element(r, builder);
  return true;
}

// Runs until no pairs remain, a bound is met or an interrupt arrives. Bounds are tested only
// between degrees: with a pair bound of 100 and 90 done, a degree of 30 pairs still runs in full,
// and the next check stops at 120.
ComputationStatusCode F4GB::start_computation(const StopConditions &stop)
{
  for (;;)
    {
      if (system_interrupted()) return StatusInterrupted;
      // A degree left open by an interrupt skips selection and the bound checks, and goes straight
      // to do_degree with the pairs still in mPending.
      if (!mDegreeOpen)
        {
          std::pair<bool, int> d = mSPairs->setThisDegree();
          if (!d.first)
            {
              mCompleteThru = INT32_MAX;
              release_row_data();
              return StatusDone;
            }
          // The lowest remaining degree is d.second, so everything below it is finished, including
          // degrees that had no pairs. It is set before the bound checks so that it is current on
          // those returns too.
          mCompleteThru = d.second - 1;
          if (mUseMaxDegree && d.second > mMaxDegree) return StatusDegreeBound;
          if (stop.use_degree_bound && stop.degree_bounds != nullptr &&
              stop.degree_bounds->len > 0 && d.second > stop.degree_bounds->array[0])
            return StatusDegreeBound;
          if (stop.basis_size_bound > 0 && static_cast<long>(gb.size()) >= stop.basis_size_bound)
            return StatusBasisBound;
          if (stop.pair_count_bound > 0 && mPairsDone >= stop.pair_count_bound)
            return StatusPairBound;
          mThisDegree = d.second;
          if (mHilbert != nullptr)
            {
              if (!mHilbert->setDegree(mThisDegree))
                {
                  if (system_interrupted()) return StatusInterrupted;
                  if (!error()) ERROR("the Hilbert function could not be computed");
                  return StatusFailed;
                }
              // No further lead monomials are expected in this degree, so its pairs are dropped
              // without building a matrix. mDegreeOpen stays false and the loop selects the next
              // degree.
              if (mHilbert->nRemainingExpected() <= 0)
                {
                  mSPairs->discardSPairsInCurrentDegree();
                  continue;
                }
            }
          mPending->clear();
          for (;;)
            {
              std::pair<bool, spair> p = mSPairs->get_next_pair();
              if (!p.first) break;
              // Pairs marked as not needed are taken off the queue but never reach the matrix or
              // count towards the pair bound.
              if (p.second.type == F4_SPAIR_NOT_NEEDED) continue;
              mPending->push_back(p.second);
            }
          mDegreeOpen = true;
        }
      if (!do_degree()) return StatusInterrupted;
      // The counts must be taken before mPending is cleared. The degree is closed only after
      // success, so a failed attempt leaves both the pairs and the open flag in place.
      mStats.n_pairs_reduced += static_cast<long>(mPending->size());
      mPairsDone += static_cast<long>(mPending->size());
      mPending->clear();
      mDegreeOpen = false;
      mCompleteThru = mThisDegree;
    }
}
