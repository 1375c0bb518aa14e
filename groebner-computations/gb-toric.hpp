// Toric Groebner bases: Buchberger's algorithm on binomials x^a - x^b held
// as two exponent vectors, never touching coefficients.
//
// binomial_ring     the monomial layout (exponents, then minus the degree,
//                   then minus the weight when weights are given), the order
//                   and the conversions from and to engine vectors;
// binomial_s_pair_set  waiting pairs by degree, then by lcm (descending,
//                   in a search tree), pairs with equal lcms sharing one lcm;
// binomialGB        the current basis, sorted by graded_compare, with a bit
//                   mask of each lead monomial for quick divisibility tests;
// binomialGB_comp   the computation the chooser builds (algorithm 3).
//
// Behaviours kept on purpose:
//   - coefficients are never read: 2x^2 - 5y is the binomial x^2 - y;
//   - through create the order is degree, then reverse lexicographic from
//     the last variable, whatever the ring's own order;
//   - only stop_at_once and the degree bound are read;
//   - a column that is not a binomial leaves the computation with the
//     earlier columns, failed with "expected binomials".
// Exponent arithmetic that overflows 32 bits and pair degrees above
// binomial_s_pair_set::max_degree_held raise exc::engine_error;
// add_generators and start_computation turn it into an ERROR and status 2,
// which stays.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "newdelete.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/ring.hpp"

class buffer;
class FreeModule;
class Matrix;
class PolynomialRing;
class stash;

struct binomial
{
  monomial lead;
  monomial tail;
  binomial() : lead(nullptr), tail(nullptr) {}
  binomial(monomial lead0, monomial tail0) : lead(lead0), tail(tail0) {}
};

struct binomial_gb_elem : public our_new_delete
{
  binomial_gb_elem *next;
  binomial_gb_elem *superseded_by;  // null while the lead is a minimal lead
  binomial f;
  explicit binomial_gb_elem(binomial f0) : next(nullptr), superseded_by(nullptr), f(f0) {}
};

struct binomial_s_pair
{
  binomial_gb_elem *first;
  binomial_gb_elem *second;  // null for an input generator
  monomial lcm;
  binomial_s_pair() : first(nullptr), second(nullptr), lcm(nullptr) {}
  binomial_s_pair(binomial_gb_elem *a, binomial_gb_elem *b, monomial m)
      : first(a), second(b), lcm(m)
  {
  }
};

class binomial_ring : public our_new_delete
{
  const PolynomialRing *ring;
  const FreeModule *free_module;
  int n_vars;
  bool have_weights;
  int n_slots;
  int *degrees;        // minus each variable's primary degree
  int *weight_vector;  // minus the weights; null without weights
  uint32_t *mask_bits;  // the bit of each variable in a mask
  bool revlex;
  stash *monomials;

 public:
  // weights: one per variable (extra entries ignored, missing ones 0), or
  // null.
  binomial_ring(const PolynomialRing *R, const int *weights, bool revlex);
  // Without the weights argument the ring is not usable: it only reports
  // "Tov: not implemented yet".
  explicit binomial_ring(const PolynomialRing *R);
  ~binomial_ring();

  const PolynomialRing *get_ring() const { return ring; }
  const FreeModule *get_free_module() const { return free_module; }
  int n_variables() const { return n_vars; }
  int monomial_slots() const { return n_slots; }
  bool weighted() const { return have_weights; }
  bool is_revlex() const { return revlex; }

  monomial new_monomial() const;
  monomial copy_monomial(const_monomial m) const;
  monomial make_monomial(const int *exponents) const;
  void remove_monomial(monomial &m) const;
  binomial make_binomial() const;
  binomial copy_binomial(const binomial &f) const;
  void remove_binomial(binomial &f) const;

  void set_weights(monomial m) const;
  int degree(const_monomial m) const { return -m[n_vars]; }
  int variable_degree(int i) const { return -degrees[i]; }
  int weight(const_monomial m) const { return have_weights ? -m[n_vars + 1] : 0; }
  uint32_t mask(const_monomial m) const;

  bool divides(const_monomial m, const_monomial n) const;
  monomial quotient(const_monomial m, const_monomial n) const;
  monomial monomial_lcm(const_monomial m, const_monomial n) const;
  monomial divide(const_monomial m, const_monomial n) const;
  monomial mult(const_monomial m, const_monomial n) const;
  monomial spair(const_monomial a, const_monomial b, const_monomial c) const;
  void spair_to(monomial a, const_monomial b, const_monomial c) const;

  // True when lcm(m, n) has the exponents of l.
  bool lcm_equals(const_monomial m, const_monomial n, const_monomial l) const;
  bool gcd_is_one(const_monomial m, const_monomial n) const;
  bool gcd_is_one(const binomial &f) const { return gcd_is_one(f.lead, f.tail); }
  bool remove_content(binomial &f) const;

  int compare(const_monomial m, const_monomial n) const;
  int graded_compare(const_monomial m, const_monomial n) const;
  bool is_equal(const_monomial m, const_monomial n) const;

  // 0 when lead equals tail; else lead > tail afterwards and 1.
  int normalize(binomial &f) const;
  // f.lead += g.tail - g.lead, then normalize.
  int one_reduction_step(binomial &f, const binomial &g) const;
  // The S-binomial of a pair of elements into f (whose monomials the
  // caller supplies); false when it is zero.
  bool calc_s_pair(const binomial_s_pair &s, binomial &f) const;

  // Monomials of old_ring (at most as many variables) re-expressed here;
  // the old monomial is released.
  void translate_monomial(const binomial_ring *old_ring, monomial &m) const;
  void translate_binomial(const binomial_ring *old_ring, binomial &f) const;

  // The first entry of v, which must have exactly two terms; the
  // coefficients are not read.  f's monomials are supplied by the caller.
  bool vector_to_binomial(vec v, binomial &f) const;
  vec monomial_to_vector(const_monomial m) const;
  vec binomial_to_vector(const binomial &f) const;
  // n: 0 lead - tail; 1 the same when both have the same degree, else the
  // lead; 2 also requiring equal weights; otherwise the lead alone.
  vec binomial_to_vector(const binomial &f, int n) const;

  void monomial_out(buffer &o, const_monomial m) const;
  void elem_text_out(buffer &o, const binomial &f) const;
};

class binomial_s_pair_set : public our_new_delete
{
  struct pair_node : public our_new_delete
  {
    pair_node *next;
    binomial_gb_elem *first;
    binomial_gb_elem *second;
  };
  struct s_pair_lcm_list : public our_new_delete
  {
    monomial lcm;
    pair_node *pairs;
  };
  // Descending in compare: the first entry is the largest lcm.
  struct lcm_order
  {
    const binomial_ring *R;
    bool operator()(const_monomial a, const_monomial b) const { return R->compare(a, b) > 0; }
  };
  typedef std::map<const_monomial, s_pair_lcm_list *, lcm_order,
                   gc_allocator<std::pair<const const_monomial, s_pair_lcm_list *>>>
      lcm_map;
  // Collected (our_new_delete), so the tree held by value is scanned.
  struct s_pair_degree_list : public our_new_delete
  {
    s_pair_degree_list *next;
    int degree;
    lcm_map lcms;
    int count;
    s_pair_degree_list(int d, const binomial_ring *R)
        : next(nullptr), degree(d), lcms(lcm_order{R}), count(0)
    {
    }
  };

  const binomial_ring *ring;
  monomial last_lcm;
  s_pair_degree_list *degrees;  // empty head node
  int n_pairs;
  int max_degree;
  // Entry 2d: pairs ever inserted in degree d; 2d + 1: still waiting.
  std::vector<int, gc_allocator<int>> counts;

  void insert_pair(s_pair_degree_list *p, binomial_s_pair &s);
  void remove_pair_list(pair_node *&p);
  void remove_lcm_lists(lcm_map &lcms);

 public:
  explicit binomial_s_pair_set(const binomial_ring *R);
  ~binomial_s_pair_set();

  // The largest pair degree: counts holds two entries per degree.
  static constexpr int max_degree_held = 1 << 20;
  // Raises exc::engine_error for a degree the set cannot hold.
  static void check_degree(int d);

  void insert(binomial_s_pair s);
  // The generator pair of an element: lcm a copy of its lead.
  void insert(binomial_gb_elem *p);
  // False when nothing waits or the lowest degree exceeds *degree_bound.
  bool next(const int *degree_bound, binomial_s_pair &result, int &result_degree);
  int n_elems() const { return n_pairs; }
  int n_elems(int d) const;
  int lowest_degree() const;
  const std::vector<int, gc_allocator<int>> &get_counts() const { return counts; }

  // Fails (exc::engine_error) when new_ring has fewer variables.
  void enlarge(const binomial_ring *new_ring);
  void stats() const;
};

class binomialGB : public our_new_delete
{
 public:
  struct basis_node : public our_new_delete
  {
    basis_node *next;
    binomial_gb_elem *element;
    uint32_t mask;
  };
  struct monomial_list : public our_new_delete
  {
    monomial_list *next;
    monomial monom;
    uint32_t mask;
    basis_node *elements;  // the basis elements that produce this monomial
  };

 private:
  const binomial_ring *ring;
  basis_node *first;  // ascending in graded_compare of the leads
  int max_degree;
  bool tail_criterion;

  // The basis again as one array in basis order, for the divisor scans;
  // rebuilt after the basis changes.
  struct lookup_entry
  {
    uint32_t mask;
    int degree;
    const int *lead;
    binomial_gb_elem *element;
    uint32_t tail_mask;
    uint64_t wide_mask;  // the lead's, variable i setting bit i mod 64
  };
  mutable std::vector<lookup_entry, gc_allocator<lookup_entry>> lookup;
  mutable bool lookup_valid = false;
  void refresh_lookup() const;

  // The quotients lead : m of the basis elements (index k: the k-th in
  // basis order) and which of them are minimal; kept from call to call so
  // that a new element costs no allocation.  Collected (a basis that is
  // never deleted leaves nothing behind) and pointer-free, so not scanned.
  struct quotient_scratch
  {
    gc_vector<int> support;     // the variables of m
    gc_vector<uint64_t> masks;  // wide masks of the quotients
    gc_vector<int> degrees;
    gc_vector<int> order;  // by ascending degree, later elements first
    gc_vector<int> sorted;
    gc_vector<int> bucket_start;
    // The minimal quotients (their indices) in the order of the result;
    // every element producing one of them, in the order found, with
    // owner[k] the index of the quotient k produces; and per minimal
    // quotient the producer found last (it stands first in the result).
    gc_vector<int> kept;
    gc_vector<int> found;
    gc_vector<int> owner;
    gc_vector<int> last_found;
  };
  mutable quotient_scratch scratch;
  // Fills scratch for m (the lookup refreshed); answers the number of
  // minimal quotients.  Without coprime_leads the leads sharing no
  // variable with m (whose pairs are never made) are left out.
  size_t minimal_quotients(const_monomial m, bool coprime_leads) const;

 public:
  binomialGB(const binomial_ring *R, bool bigcell, bool tail_criterion);
  ~binomialGB();

  // Fails (exc::engine_error) when new_ring has fewer variables.
  void enlarge(const binomial_ring *new_ring);
  // Recomputes the lead masks once the elements are in the new ring.
  void reset_masks();

  binomial_gb_elem *find_divisor(const_monomial m) const;
  monomial_list *find_divisor(monomial_list *I, const_monomial m) const;

  void reduce_monomial(monomial m) const;
  // False when f reduced to zero.
  bool reduce(binomial &f) const;

  // Minimal generators of (leads of the basis) : m, ascending in degree,
  // each with the elements producing it; null for an empty basis.
  monomial_list *ideal_quotient(const_monomial m) const;
  void remove_monomial_list(monomial_list *&I) const;

  void make_new_pairs(binomial_s_pair_set *Pairs, binomial_gb_elem *f) const;
  void minimalize_and_insert(binomial_gb_elem *f);

  // Emits " mask" per element; answers the number of distinct masks.
  int n_masks() const;
  void debug_display() const;

  // The elements in basis order (tests, results).
  class iterator
  {
    basis_node *p;

   public:
    explicit iterator(basis_node *p0) : p(p0) {}
    binomial_gb_elem *operator*() const { return p->element; }
    iterator &operator++()
    {
      p = p->next;
      return *this;
    }
    bool operator!=(const iterator &o) const { return p != o.p; }
  };
  iterator begin() const { return iterator(first); }
  iterator end() const { return iterator(nullptr); }
  int size() const;
};

class binomialGB_comp : public GBComputation
{
  binomial_ring *bin_ring;
  binomial_s_pair_set *pairs;
  binomialGB *min_basis;
  gc_vector<binomial_gb_elem *> generators;
  gc_vector<binomial_gb_elem *> elements;
  int last_degree;
  bool homogeneous;
  bool nondegenerate;
  bool bigcell;
  gc_vector<binomial_gb_elem *> mingens;
  gc_vector<binomial_gb_elem *> subring_elements;
  const PolynomialRing *input_ring;
  // Why the computation cannot go on (a refused column, a degree beyond the
  // pair set's, an overflow); empty while it can.  Every later
  // start_computation reports it again: the basis is not complete.
  char failure[160];

  void fail(const char *why);

  void pair_text_out(const binomial_s_pair &s) const;
  bool pair_is_needed(const binomial_s_pair &p) const;
  const Matrix *elements_matrix(const gc_vector<binomial_gb_elem *> &elems) const;

 public:
  // Null after an ERROR: "Groebner basis Algorithm=>Toric cannot keep
  // syzygies", "expected polynomial ring", "expected positive variable
  // degrees".  weights and the degree-limit arguments are not used.
  static binomialGB_comp *create(const Matrix *m, bool collect_syzygies, int rows_to_keep,
                                 Xq_arrayint weights, int strategy, bool degree_limit_flag,
                                 int degree_limit);

  // options: bit 0 homogeneous, bit 1 nondegenerate, bit 2 bigcell.
  binomialGB_comp(const PolynomialRing *R, const int *weights, bool revlex, unsigned int options);
  ~binomialGB_comp() override;

  // Appends the columns of m; stops at the first that is not a binomial
  // (ERROR "expected binomials"), the earlier columns kept but the
  // computation failed (status 2, the same ERROR from start_computation).
  void add_generators(const Matrix *m);

  bool stop_conditions_ok() override { return true; }
  int complete_thru_degree() const override { return last_degree; }
  void start_computation() override;

  // Writes nothing.
  void text_out(buffer &o) const override;

  void remove_gb() override;
  const Ring *get_ring() const override;

  const Matrix *get_gb() override;
  const Matrix *get_mingens() override;
  const Matrix *get_change() override;
  const Matrix *get_syzygies() override;
  const Matrix *get_initial(int nparts) override;

  const Matrix *matrix_remainder(const Matrix *m) override;
  bool matrix_lift(const Matrix *m, const Matrix **result_remainder,
                   const Matrix **result_quotient) override;
  // Not available: ERROR "Tov: not implemented yet" and -2.
  int contains(const Matrix *m) override;

  void process_pair(binomial_s_pair p);
  // The basis elements of weight 0 found since the last call.
  const Matrix *subring();
  // The elements of the basis whose lead has weight 0.
  const Matrix *subringGB();
  // A new binomial ring over R (at least as many variables) with the
  // given weights; false after an ERROR.
  bool enlarge(const PolynomialRing *R, const int *weights);
  // Not available: ERROR "Tov: not implemented yet" and -2.
  int reduce(const Matrix *m, const Matrix *&result);
  int gb_done() const { return StatusComputing; }
  void stats() const;

  // ---- inspection (tests) ----------------------------------------------------
  const binomial_ring *get_binomial_ring() const { return bin_ring; }
  const binomialGB *get_basis() const { return min_basis; }
  const binomial_s_pair_set *get_pairs() const { return pairs; }
  int n_generators() const { return static_cast<int>(generators.size()); }
};
