// gbA: the default Groebner-basis computation.
//
// A Buchberger algorithm with sugar degrees for submodules of free modules
// over polynomial rings whose coefficients are a field or the integers,
// over quotient rings and over Weyl algebras and skew-commutative rings
// (the GBRing supplies their arithmetic).  Pairs are thinned by the
// criteria of Gebauer and Moeller (over the integers by weak generators,
// with gcd pairs added); S-polynomials are reduced in geobuckets (over the
// classic prime fields by a summing engine on packed copies) by reducers
// chosen so that the sugar degree is not raised.  It runs degree by
// degree as a resumable state machine: every call of start_computation
// continues where the last one stopped (stop condition, degree bound or the
// host's interrupt flag).  A Hilbert function, when given, removes the
// pairs of a degree once its expected number of new elements is found.
//
// Over the classic prime fields an inserted element keeps its vectors once,
// in packed copies that the reduction and the auto-reduction read; its term
// lists hold the lead terms only (settled), and whole lists are made where
// they are read (results, texts).
//
// Results are handed out through a ReducedGB made from the minimal basis.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "groebner-computations/gb-failure.hpp"
#include "groebner-computations/gb-lead-masks.hpp"
#include "groebner-computations/gbvector.hpp"
#include "groebner-computations/gbvectorHeap.hpp"
#include "groebner-computations/reducedgb.hpp"
#include "monomials/montable.hpp"
#include "monomials/montableZZ.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/text/stash.hpp"

class FreeModule;
class GBRing;
class GBWeight;
class Matrix;
class PolynomialRing;
class PolyRingFlat;
class RingElement;
class buffer;

class gbA : public GBComputation
{
 public:
  // Roles of a basis element (bits).
  enum
  {
    ELEM_IN_RING = 1,      // a quotient-ring element
    ELEM_MIN_GB = 2,       // a minimal generator
    ELEM_POSSIBLE_MINGEN = 2,
    ELEM_MINGB = 4         // a member of the minimal basis
  };

  // Kinds of pairs.
  enum spair_type
  {
    SPAIR_SPAIR = 0,
    SPAIR_GCD_ZZ = 1,
    SPAIR_RING = 2,
    SPAIR_SKEW = 3,
    SPAIR_GEN = 4,
    SPAIR_ELEM = 5
  };

  struct PackedPoly;  // a packed element copy (gb-default-zzp.cpp)

  struct gbelem
  {
    POLY g;
    int32_t deg;   // sugar degree
    int32_t gap;   // deg minus the weight of the lead term (0 for one term)
    int32_t size;  // number of terms of f when the record was made
    exponents_t lead;
    int32_t minlevel;  // the role bits
    // Over a classic prime field an element whose degree is finished keeps
    // only the lead terms of f and fsyz here: the whole vectors are its
    // packed copies, which the reduction reads (see settle_elements).
    bool lead_only;
  };

  struct spair
  {
    spair *next;
    int32_t type;
    int32_t deg;
    exponents_t lcm;
    union
    {
      struct
      {
        int32_t i, j;
      } pair;
      POLY poly;
    } x;
    gbvector *lead_of_spoly;  // one term, or null when the S-polynomial is zero
    // The prime-field reduction keeps a deferred pair's polynomial packed
    // here instead of in f (f is then null).
    PackedPoly *fast_f;
    PackedPoly *fast_fsyz;

    int i() const { return x.pair.i; }
    int j() const { return x.pair.j; }
    gbvector *&f() { return x.poly.f; }
    gbvector *&fsyz() { return x.poly.fsyz; }
  };

  struct SPairSet
  {
    int32_t nelems;     // pairs held
    int32_t n_in_degree;  // pairs of the current degree not yet handed out
    spair *heap;        // later degrees, unsorted, newest first
    int32_t n_computed;  // pairs handed out
    spair *spair_list;  // S-pairs of the current degree, in processing order
    spair *spair_deferred_list;
    spair **spair_last_deferred;
    spair *gen_list;  // generators of the current degree
    spair *gen_deferred_list;
    spair **gen_last_deferred;
  };

 private:
  enum gbA_state
  {
    STATE_NEWDEGREE = 0,
    STATE_NEWPAIRS = 1,
    STATE_HILB = 2,
    STATE_SPAIRS = 3,
    STATE_GENS = 4,
    STATE_AUTOREDUCE = 5,
    STATE_DONE = 6
  };

  stash *spair_stash;
  stash *gbelem_stash;
  size_t exp_size;  // 4 * nvars + 8
  stash *lcm_stash;

  const PolynomialRing *originalR;
  const PolyRingFlat *flatR;
  GBRing *R;
  GBWeight *weightInfo_;
  const int *gb_weights;

  const FreeModule *F;
  const FreeModule *Fsyz;

  int nvars;
  int coeff_type_;  // 0: the integers; otherwise a field
  bool over_ZZ_;
  bool is_local_gb;

  gc_vector<gbelem *> gb;        // quotient elements first, then every basis element
  std::vector<int> replaced_by;  // -1, or the index that replaced the entry

  ReducedGB *minimal_gb;
  bool minimal_gb_valid;

  MonomialTable *ringtable;      // the quotient ring's, or null
  MonomialTableZZ *ringtableZZ;  // the quotient ring's over the integers, or null
  MonomialTable *lookup;         // lead terms of the basis (over a field)
  MonomialTableZZ *lookupZZ;     // over the integers

  SPairSet *S;

  gc_vector<gbvector *> syz;

  int strategy_flags;
  int n_rows_per_syz;
  bool collect_syz;
  bool is_ideal;
  int first_gb_element;  // the number of quotient elements

  // driver state
  int complete_thru_this_degree;
  int this_degree;
  int npairs;  // pairs left in this degree
  int state;
  int np_i;  // next element whose pairs are to be formed
  int ar_i, ar_j;
  int n_gb;

  int stats_nreductions;
  int stats_ngb;
  int stats_nsyz;
  int stats_npairs;
  int n_pairs_computed;
  int n_gens_left;
  int n_subring;

  // Hilbert function control
  bool hilbert_stale;
  bool use_hilb;
  int hilb_new_elems;  // expected number of new elements in this degree
  const RingElement *hilb_target;
  const RingElement *hilb_difference;

  int64_t max_reduction_count;

  int divisor_previous;
  int divisor_previous_comp;

  // The lead terms of lookup again, with divisibility masks in flat arrays
  // for fast scans (over fields; set up with the ring's variables).
  std::unique_ptr<LeadMaskTable> lead_masks_;

  // scratch of find_good_divisor
  gc_vector<MonomialTable::mon_term *> divisors_;
  std::vector<int> cand_;
  gc_vector<MonomialTableZZ::mon_term *> divisorsZZ_;

  // Reduction over a prime field (Z_mod or a prime-field adapter) in a commutative ring
  // without Schreyer order: element copies in packed arrays of residues and
  // monomials, reduced by heap division without allocating terms.  The
  // reducers chosen, the counts and the results are those of the list
  // reduction; only the arithmetic is done differently (gb-default-zzp.cpp).
  class ZZpEngine;
  // The lazy form of the same sum: streams over shared packed copies, a
  // term formed only when it comes to the top; a paused pair keeps its
  // streams (see lazy_zzp_sums).
  class ZZpStreams;
  bool fast_zzp_;
  bool lazy_zzp_;  // lazy_zzp_sums when the computation was made
  bool run_zzp_;   // run_zzp_sums when the computation was made
  std::vector<PackedPoly *> packed_;  // per element, built on first use
  std::vector<PackedPoly *> packed_syz_;  // the same for the change parts
  std::vector<PackedPoly *> retired_;  // replaced copies, kept while a reduction runs
  std::unordered_set<PackedPoly *> pair_packed_;  // the fast_f of pairs
  size_t paused_terms_;  // terms held in them
  size_t paused_peak_;   // the most held at once
  size_t pause_bound_;   // pause_bound_terms when the computation was made
  int hash_bits_;  // engine_hash_bits when the computation was made
  mutable std::vector<PackedPoly *> spare_packed_;  // buffers for reuse
  PackedPoly *new_packed() const;
  void recycle_packed(PackedPoly *P) const;
  std::vector<ZZpEngine *> engines_;  // a stack: insertion may nest in a reduction
  ZZpEngine *hasher_;                 // the monomial hash every engine shares
  std::vector<ZZpStreams *> sums_;    // the same stack for the lazy sums
  // Copies that streams still read but no element owns (replaced copies,
  // the polynomials of generators and resumed pairs); freed with their last stream.
  std::unordered_set<PackedPoly *> orphans_;
  PackedPoly *one_ = nullptr;  // the one term 1 (a pending term as a stream)
  const PackedPoly *one_packed();
  void drop_ref(const PackedPoly *P) const;
  void give_up(PackedPoly *P);  // an owner lets go of a copy
  int engines_in_use_;
  bool tail_done_;  // the pair's polynomial is already tail reduced
  StepFailure failure_;
  const Ring *zzp_ring_;  // the prime field
  const int *zzp_exp_;    // Z_mod: code -> residue, else null
  const int *zzp_log_;    // Z_mod: residue -> code, else null
  uint32_t zzp_p_;
  uint64_t zzp_pinv_ = 0;  // floor((2^64 - 1) / p)
  bool plain_slots_ = false;  // no packed slots: a quotient of monomials is a difference of words
  // The rows of the copies: a word per exponent field of the slot row
  // (gb-default-zzp.cpp); made with the first engine.
  struct RowLayout;
  RowLayout *rows_ = nullptr;
  gbvector *row_term(ring_elem c, const int32_t *row) const;  // a term of a row and its component word
  void row_exponents(const int32_t *row, exponents_t e) const;
  uint32_t residue_of(ring_elem c) const;
  ring_elem elem_of(uint32_t r) const;
  uint64_t inverse(uint32_t a) const;
  // (p - c) / lc mod p: the multiplier by which a term c cancels against lead coefficient lc
  uint64_t cancel_factor(uint32_t c, uint32_t lc) const;

  void setup_zzp();  // chooses this reduction (fast_zzp_) and makes the hasher
  void release_zzp();  // frees every copy and engine
  // A finished computation's: the engines, the copies of elements held as
  // lists (made again if it is resumed) and the hashes of the copies it
  // keeps (only a reduction reads them; packed() makes them again).
  void drop_zzp_buffers();
  bool hashes_dropped_ = false;  // kept copies may lack their hashes
  // Bytes of malloc memory freed since it was last given back to the system
  // (return_freed) by a finished computation: the copies and hashes it
  // drops, and those of the basis it hands out.
  size_t freed_unreturned_ = 0;
  static constexpr size_t kReturnFreedBytes = size_t(1) << 16;
  void return_freed();
  void rehash(PackedPoly *P) const;  // gives P its hashes back when it lacks them
  long packed_terms(int i) const;  // the terms of the copies of settled element i
  void forget_packed(spair *p);     // frees the packed polynomials of a pair
  void acquire(ZZpEngine *&E);
  void acquire(ZZpStreams *&E);
  void release_engine();
  const PackedPoly *packed(int i);
  const PackedPoly *packed_syz(int i);
  template <class Sum>
  void syz_add(Sum *Es, int w, uint64_t v, const int32_t *m, int start);
  void engine_load(ZZpEngine *E, gbvector *&f, PackedPoly *&fast);
  void engine_load(ZZpStreams *E, gbvector *&f, PackedPoly *&fast);
  void invalidate_packed(int i);
  PackedPoly *pack(const gbvector *f) const;
  gbvector *unpack_terms(const std::vector<int32_t> &mons, const std::vector<uint32_t> &coefs,
                         size_t first) const;
  gbvector *terms_value(std::vector<int32_t> &mons, std::vector<uint32_t> &coefs, const int32_t *t,
                        uint32_t c) const;
  template <class Sum>
  gbvector *engine_value(Sum *E, const int32_t *t, uint32_t c) const;
  template <class Sum>
  gbvector *engine_drain(Sum *E, const int32_t *t, uint32_t c) const;
  gbvector *fast_f_value(const spair *p) const;
  template <class Sum>
  void engine_reduce_by(Sum *E, Sum *Es, const int32_t *t, uint32_t c, int w);
  template <class Sum>
  bool start_s_pair_fast(spair *p, Sum *E, Sum *Es);
  void lead_spoly_fast(spair *p);
  void pair_multipliers(const spair *p, const PackedPoly *a, const PackedPoly *b, int32_t *xa,
                        int32_t *xb) const;
  bool reduce_kk_fast(spair *p);
  template <class Sum>
  bool reduce_kk_fast_by(spair *p);
  void remainder_fast(POLY &f, int degf);
  template <class Sum>
  void tail_reduce_fast(Sum *E, Sum *Es, const int32_t *first, uint32_t c0, int degf,
                        POLY &result);

  // ---- the rational reduction (gb-default-qq.*): null unless it serves this computation
 public:
  class QQReduction;
 private:
  QQReduction *qq_ = nullptr;
  // ----

  // trace texts shared by the list and the packed reductions
  static void check_degree(const GBWeight *W, const gbvector *f, int this_degree);
  static void trace_tail_count(int count);

  gbA() {}
  void initialize(const Matrix *m, bool csyz, int nsyz, Xq_arrayint gb_weights, int strat,
                  int max_reduction_count);

 public:
  // Null after an ERROR ("ring is not a polynomial ring", Laurent rings,
  // local orders over ZZ).  Local orders over fields answer through
  // ReducedGB_Field_Local.  The degree arguments are not used: a degree bound comes
  // from the stop conditions.  max_reduction_count: the reduction steps a
  // pair may take before it is deferred (-2 or below: no bound).
  static gbA *create(const Matrix *m, bool collect_syz, int n_rows_to_keep,
                     Xq_arrayint gb_weights, int strategy, bool use_max_degree,
                     int max_degree, int max_reduction_count);

  ~gbA() override;

  bool stop_conditions_ok() override { return true; }
  int complete_thru_degree() const override { return complete_thru_this_degree; }
  void start_computation() override;
  GBComputation *cast_to_GBComputation() override { return this; }

  void text_out(buffer &o) const override;
  void show() const override;

  void remove_gb() override;
  const Ring *get_ring() const override;
  Computation *set_hilbert_function(const RingElement *h) override;

  const Matrix *get_gb() override;
  const Matrix *get_mingens() override;
  const Matrix *get_change() override;
  const Matrix *get_syzygies() override;
  const Matrix *get_initial(int nparts) override;
  const Matrix *get_parallel_lead_terms(Xq_arrayint w) override;

  const Matrix *matrix_remainder(const Matrix *m) override;
  bool matrix_lift(const Matrix *m, const Matrix **result_remainder,
                   const Matrix **result_quotient) override;
  int contains(const Matrix *m) override;

  virtual int kind() { return 231; }

  // ---- inspection (tests, trace) ------------------------------------------
  int n_elements() const { return n_gb; }
  // (over a classic prime field a settled element holds its lead terms only:
  // gbelem_text_out shows the whole vectors)
  const gbelem *element(int i) const { return gb[static_cast<size_t>(i)]; }
  int replacement_of(int i) const { return replaced_by[static_cast<size_t>(i)]; }
  int n_quotient_elements() const { return first_gb_element; }
  int n_pairs_computed_so_far() const { return n_pairs_computed; }
  int n_syzygies() const { return stats_nsyz; }
  int n_reductions() const { return stats_nreductions; }
  int n_pairs_held() const { return S->nelems; }
  // The most terms held at once in paused sums (prime-field table sums).
  size_t paused_terms_peak() const { return paused_peak_; }
  int current_degree() const { return this_degree; }
  const SPairSet *pair_set() const { return S; }
  int driver_state() const { return state; }
  // The minimal basis the results come from (null before the first result).
  const ReducedGB *minimal_basis() const { return minimal_gb; }
  // Settled elements read from the basis handed out (their packed copies freed).
  int n_handed_out() const;

  // Suspended sums (pairs stopped at the reduction limit) are kept in the
  // tightest form (two monomial words a byte, 16-bit residues) once at
  // least this many terms are held in them (the default 0: always; they
  // hold most of the memory of a computation, and resuming one costs no
  // more time than the wider forms); below that, one byte a word with the
  // accumulators and hashes as they were.
  static size_t tight_suspend_terms;
  // Tight suspended sums of rows up to 8 bytes are written in a delta code
  // (each row against the one before, whose bytes a sorted sum's rows
  // mostly share: about half the room of the rows) once at least this many
  // terms are held in them; 0: always, SIZE_MAX: never.  A resumed coded
  // sum keeps its code, so that a pause copies the code of the rows still
  // in order; the rows are decoded at every resume, so by default
  // (2 * 2^20, some 16 MB of paused sums, beyond the default bound of
  // pause_bound_terms) only computations with a larger bound pay it.
  static size_t delta_suspend_terms;
  // A pair at the reduction limit is paused (deferred, its sum kept until
  // the degree's other pairs are done) only while fewer than this many
  // terms are held in paused sums; past it the pair is reduced on to its
  // end.  Nearly every pair of a large degree is paused, many dozens of
  // times, so the paused sums of a large computation hold most of its
  // memory and their resumes take half its time; the basis is the same,
  // only the counts of pairs and steps (and the trace's deferral marks)
  // differ.  Read when a computation is made (prime-field table sums; the
  // default 2^18, a few megabytes of paused sums, is beyond what the usual
  // systems up to katsura-8 and cyclic-7 pause; SIZE_MAX: no bound).
  static size_t pause_bound_terms;
  // The portable code even where the processor has BMI2's bit gathers
  // (tests: both give the same bytes).
  static bool delta_portable_code;
  // Digits of the prime-field reduction's monomial hashes (0: 64 / words
  // per monomial, the most that fit); fewer make equal hashes of different
  // monomials common (tests).  Read when a computation is made.
  static int engine_hash_bits;
  // True: computations made from now on sum over prime fields lazily
  // (ZZpStreams: streams over shared copies, a paused pair keeping its
  // streams); false (the default, faster on the usual systems, whose sums
  // are dense): in the hash table of every distinct monomial (ZZpEngine),
  // a paused pair's sum written out.
  static bool lazy_zzp_sums;
  // True (the default): in the table sum (ZZpEngine) of computations made
  // from now on, a paused pair's sum is written decreasing and, resumed, is
  // hashed into the table but kept out of its heap: terms come from the
  // larger of that sorted run's head and the heap's top, and the next pause
  // merges the few heap terms into the run.  False: the resumed sum goes
  // into the heap again (tests compare the two).
  static bool run_zzp_sums;

  // Process-wide statistics of the pair criteria (reset by start_computation).
  static int64_t stats_ncalls();
  static int64_t stats_nloops();
  static int64_t stats_nsaved_unneeded();

  // ---- records --------------------------------------------------------------
  exponents_t exponents_make();
  gbelem *gbelem_make(gbvector *f, gbvector *fsyz, int minlevel, int deg);
  gbelem *gbelem_ring_make(gbvector *f);
  void gbelem_text_out(buffer &o, int i, int nterms = 3) const;

  spair *new_gen(int i, gbvector *f, ring_elem denom);
  void collect_syzygy(gbvector *f);
  const Matrix *make_lead_term_matrix();
  void minimalize_gb();
  void show_mem_usage() const;

  spair *spair_node();
  spair *spair_make(int i, int j);
  spair *spair_make_gcd_ZZ(int i, int j);
  spair *spair_make_ring(int i, int j);
  spair *spair_make_skew(int i, int v);
  spair *spair_make_gen(POLY f);
  void spair_delete(spair *&p);
  void spair_text_out(buffer &o, spair *p) const;
  void debug_spair(spair *p) const;
  void debug_spairs(spair *spairlist) const;
  void debug_spair_array(gc_vector<spair *> &spairs) const;

  // ---- the pair set --------------------------------------------------------
  void spair_set_insert(spair *p);
  spair *spair_set_next();
  void spair_set_defer(spair *&p);
  int spair_set_determine_next_degree(int &nextdegree);
  int spair_set_prepare_next_degree(int &nextdegree);
  void spairs_sort(int len, spair *&list);
  void spairs_reverse(spair *&ps);
  void spair_set_lead_spoly(spair *p);
  void flush_pairs();
  bool spair_is_retired(spair *p) const;

  // ---- new pairs -------------------------------------------------------------
  bool pair_not_needed(spair *p, gbelem *m);
  void remove_unneeded_pairs(int id);
  bool is_gcd_one_pair(spair *p) const;
  void minimalize_pairs(gc_vector<spair *> &new_set);
  void minimalize_pairs_non_ZZ(gc_vector<spair *> &new_set);
  void minimalize_pairs_ZZ(gc_vector<spair *> &new_set);
  void update_pairs(int id);

  // ---- reduction and insertion -------------------------------------------------
  void compute_s_pair(spair *p);
  int get_resolved_gb_index(int i) const;
  int find_good_divisor(const_exponents e, int x, int degf, int &result_gap);
  int find_good_monomial_divisor_ZZ(mpz_srcptr c, const_exponents e, int x, int degf,
                                    int &result_gap);
  int find_good_term_divisor_ZZ(mpz_srcptr c, const_exponents e, int x, int degf,
                                int &result_gap);
  bool reduceit(spair *p);
  bool reduce_kk(spair *p);
  bool reduce_ZZ(spair *p);
  void remainder(POLY &f, int degf, bool use_denom, ring_elem &denom);
  void remainder_non_ZZ(POLY &f, int degf, bool use_denom, ring_elem &denom);
  void remainder_ZZ(POLY &f, int degf, bool use_denom, ring_elem &denom);
  void tail_remainder_ZZ(POLY &f, int degf);
  void reduce_terms_ZZ(POLY &f, int degf, bool keep_lead);
  void insert_gb(POLY f, int minlevel);
  void replace_gb_element_ZZ(MonomialTableZZ::mon_term *t);
  void auto_reduce_by(int id);
  bool process_spair(spair *p);

  // ---- element storage -------------------------------------------------------------
  // Elements that the rest of the computation only reads as reducers keep
  // their vectors once, packed; restore_element gives an element its whole
  // vectors back before anything reads or changes them as lists.
  void settle_elements();
  void settle_element(int i);
  void restore_element(int i);
  // Auto-reduces settled element i by element id in the packed copies
  // (the lists of i stay lead terms).  False when it cannot (the lead term
  // of i would cancel, or the trace shows the lists): then nothing changed.
  bool auto_reduce_settled(int i, int id);
  // (hashes: those of the monomials, or empty to compute them)
  PackedPoly *pack_words(const std::vector<int32_t> &mons, const std::vector<uint32_t> &coefs,
                         const std::vector<uint64_t> &hashes) const;
  PackedPoly *new_byte_copy() const;
  void finish_byte_copy(PackedPoly *P) const;
  // Terms first.. of a packed element copy, as a new vector.
  gbvector *unpack_copy(const PackedPoly *P, int first) const;
  // Terms first.. of the whole f of settled element i, as a new vector:
  // from its packed copy, or from the column it was handed out as.
  gbvector *whole_terms(int i, int first) const;
  // A finished computation handed out the whole f of settled element i as
  // v, a column of its basis: f is read from v from now on, and the packed
  // copy (the same terms again) is freed.
  void hand_out(int i, vec v);
  gc_vector<vec> handed_out_;  // per element: that column, or null
  // The whole f of element i: g.f itself, or a copy made in tmp (for text).
  const gbvector *whole_f(int i, gbvector *&tmp) const;
  // Lends settled elements to the minimal basis.
  class ElementLender;

  // ---- driver --------------------------------------------------------------------
  ComputationStatusCode computation_is_complete();
  void do_computation();
};
