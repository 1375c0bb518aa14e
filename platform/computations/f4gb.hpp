// F4GB: the linear-algebra (F4) Groebner-basis engine.
//
// The driver runs degree by degree over an F4SPairSet: all pairs and
// generators of the lowest degree become one sparse matrix (symbolic
// preprocessing adds a reducer row m*g for every column monomial that has a
// divisor among the basis leads), the matrix is reduced, and every new pivot
// row becomes a monic basis element.  For homogeneous input the basis stays
// reduced: new rows are reduced against every old lead, and the new pivots
// of a degree against each other.
//
// Coefficients: over ZZ/p the reduction works on residues with delayed
// reduction in 64 bits; below 2^16, and with at most 2^16 columns, the
// reducer rows are read with 16-bit columns and coefficients, which halves
// the memory the reduction streams through; with AVX2 the rows are reduced
// against the reducer rows in interleaved blocks of four or eight, and new
// pivots that fill most of their span are added densely.  Other finite
// fields go through the vector arithmetic's row operations.  With
// numThreads workers in the engine's task arena, the rows of a matrix look
// their columns up in parallel (new columns are made under a lock, divisors
// found on the calling thread), and on the residue path every phase of the
// reduction hands its rows out to the workers; the basis never depends on
// the number of threads.
#pragma once

#include <tbb/enumerable_thread_specific.h>
#include <tbb/task_arena.h>
#include <tbb/task_scheduler_observer.h>

#include "platform/services/arena-workers.hpp"

#include <cstdint>
#include <memory>
#include <vector>

#include "f4/f4-mem.hpp"
#include "f4/f4-types.hpp"
#include "f4/moninfo.hpp"
#include "interface/xq-types.hpp"
#include "newdelete.hpp"
#include "platform/computations/comp.hpp"

class FreeModule;
class HilbertController;
class RingElement;
class Ring;
class F4SPairSet;
template <typename Key>
class F4MonomialLookupTableT;
struct spair;

class F4GB : public our_new_delete
{
 public:
  struct Stats
  {
    long n_matrices = 0;
    long n_pairs_reduced = 0;     // S-pairs and generators put into matrices
    long n_rows_reduced = 0;      // rows reduced against the pivots
    long n_reductions_to_zero = 0;
    long last_matrix_rows = 0;
    long last_matrix_columns = 0;
    std::vector<int> degrees_reduced;  // the degree of each matrix
  };

  // Bits of `strategy`: on the residue path the rows are reduced against
  // the reducer rows one at a time, or in blocks of four, instead of in
  // blocks chosen by the matrix's width.  The basis is the same.
  static constexpr int kStrategySingleRows = 1 << 16;
  static constexpr int kStrategyFourRowBlocks = 1 << 17;

  gb_array gens;
  gb_array gb;

  F4GB(const VectorArithmetic *va, const MonomialInfo *M, const FreeModule *F,
       char collect_syzygies, int rows_to_keep, Xq_arrayint weights, int strategy,
       char use_max_degree, int max_degree, int numThreads);
  ~F4GB();
  F4GB(const F4GB &) = delete;
  F4GB &operator=(const F4GB &) = delete;

  void new_generators(int lo, int hi);
  void set_hilbert_function(const RingElement *hf);

  // Runs until done or a stop condition or interrupt; answers the status:
  // 6 complete, 7 degree bound, 11 basis size, 10 pair count, 3 interrupted
  // (the degree is redone on the next call), 2 after an ERROR.  An error in
  // the middle of a degree (memory, an overflow) is thrown: the degree's
  // elements are then half inserted, and the engine must not go on.
  ComputationStatusCode start_computation(const StopConditions &stop);

  const Stats &stats() const { return mStats; }
  int n_threads() const;
  // Degrees below this one are complete.
  int complete_thru_degree() const { return mCompleteThru; }

  // The last matrix built (rows and columns; coefficients from the elements).
  const coefficient_matrix *last_matrix() const { return mMatrix.get(); }

 private:
  struct NewRow;
  class ColumnTable;
  class MatrixBuilder;
  class PrimeReducer;
  class GenericReducer;

  const VectorArithmetic *mVA;
  const MonomialInfo *mM;
  const FreeModule *mF;
  const Ring *mK;
  bool mUseMaxDegree;
  int mMaxDegree;
  int mNumThreads;
  int mRowLanes;   // rows a block of the reduction: 0 by the matrix's width
  bool mPrime;     // ZZ/p: the residue path
  uint32_t mP;     // the characteristic on the residue path

  tbb::task_arena *mArena;
  ArenaGCObserver *mObserver;
  F4SPairSet *mSPairs;
  F4MonomialLookupTableT<int> *mLookup;
  HilbertController *mHilbert;

  // Residues of the coefficients (residue path), by element; below 2^16
  // also in 16 bits (mNarrow), the form reducer rows are read in.
  bool mNarrow;
  std::vector<f4_vector<uint32_t>> mGensResidues;
  std::vector<f4_vector<uint32_t>> mGBResidues;
  std::vector<f4_vector<uint16_t>> mGensResidues16;
  std::vector<f4_vector<uint16_t>> mGBResidues16;

  // By element, with at most 16 variables and one component (mKeyed): each
  // term's hash word and compact key (three words), and the largest
  // exponent, so that the matrix builder looks columns up by key.
  struct TermKeys
  {
    f4_vector<uint64_t> words;
    int max_exponent = 0;
  };
  bool mKeyed;
  std::vector<TermKeys> mGensKeys;
  std::vector<TermKeys> mGBKeys;

  bool mDegreeOpen;
  int mThisDegree;
  std::vector<spair> *mPending;  // the pairs of the open degree
  int mCompleteThru;
  long mPairsDone;
  Stats mStats;
  std::unique_ptr<coefficient_matrix> mMatrix;
  MatrixBuilder *mBuilder;  // kept across degrees: its tables keep their size
  // Dense rows of the residue path, one per thread, all zero between rows;
  // kept across degrees so that big matrices do not map fresh pages.
  tbb::enumerable_thread_specific<f4_vector<uint64_t>> *mDense;

  f4_vector<uint32_t> residues_of(const ElementArray &a, int len) const;
  // The residues in 16 bits (each below 2^16).
  static f4_vector<uint16_t> narrowed(const f4_vector<uint32_t> &res);
  TermKeys term_keys(const GBF4Polynomial &f) const;
  // Builds and reduces the matrix of the pending pairs; false when
  // interrupted (nothing changed then).
  bool do_degree();
  // A finished computation frees what only its matrices read: the basis
  // elements' keys and residues and the threads' dense rows; a later
  // degree makes the keys and residues again.
  void release_row_data();
  void restore_row_data();
  bool mRowDataReleased = false;
  void insert_gb_element(NewRow &r, const MatrixBuilder &b);
};
