// F4SPairSet: the S-pairs and generator rows that the F4 engine still has
// to reduce, handed out one degree at a time.
//
// After each element appended to the basis list, find_new_pairs first marks
// the stored pairs that the new element makes superfluous (Gebauer-Moeller,
// a parallel loop in the engine's task arena), then builds the pairs of the
// new element with the older ones, keeps those whose quotient is minimal in
// its degree, optionally drops pairs of coprime lead terms, and queues the
// rest by degree.
#pragma once

#include <memtailor.h>
#include <tbb/task_arena.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "f4/f4-types.hpp"
#include "f4/moninfo.hpp"

enum spair_type { F4_SPAIR_SPAIR = 0, F4_SPAIR_GEN = 1, F4_SPAIR_NOT_NEEDED = 2 };

struct spair
{
  int type;  // spair_type
  int deg;
  int i;  // S-pair: the newer element; generator: its column
  int j;  // S-pair: the older element; generator: -1
  packed_monomial lcm;
};

struct pre_spair
{
  int type;
  int deg;
  varpower_monomial quot;  // lcm(A, B) / B
  int j;
  bool disjoint;
};

// True when pair a comes after pair b: larger degree, or the same degree
// and a larger i.  The queue's top is the smallest degree, smallest i.
class SPairCompare
{
  const std::vector<spair> &pairs;

 public:
  explicit SPairCompare(const std::vector<spair> &p) : pairs(p) {}
  bool operator()(int a, int b) const
  {
    const spair &A = pairs[static_cast<size_t>(a)];
    const spair &B = pairs[static_cast<size_t>(b)];
    if (A.deg != B.deg) return A.deg > B.deg;
    return A.i > B.i;
  }
};

// Orders pre-pairs by their quotients' words after the count.
struct PreSPairSorter
{
  static long ncmps;
  bool operator()(const pre_spair *a, const pre_spair *b) const;
};

class F4SPairSet
{
  static constexpr int kSlabRecords = 4092;
  struct prepair_block
  {
    prepair_block *next;
    pre_spair records[kSlabRecords];
  };
  struct quotient_block
  {
    quotient_block *next;
    monomial_word words[1];  // quotient_words of them
  };

  prepair_block *pp_first;
  prepair_block *pp_current;
  prepair_block *pp_last;
  int pp_next;
  quotient_block *q_first;
  quotient_block *q_current;
  quotient_block *q_last;
  int q_next;
  int quotient_words;

  memt::Arena arena;
  int max_varpower_size;
  const MonomialInfo *M;
  const gb_array &gb;
  std::vector<spair> spairs;
  SPairCompare spair_compare;
  // The queued pairs: a binary heap of indices into spairs under
  // spair_compare (its front is the next pair), so that the filter walks
  // only the pairs still waiting.
  std::vector<int> queue;
  int64_t this_degree;
  double pre_pair_seconds;
  double minimalize_seconds;
  tbb::task_arena &task_arena;
  // Scratch of construct_pairs, kept for the next element.
  std::vector<pre_spair *> made;
  std::vector<std::vector<pre_spair *>> bins;

  quotient_block *new_quotient_block();
  // The pre-pair of element j and the last one (the caller counts its
  // component read and quotient).
  pre_spair *create_pre_spair(int j);
  void insert_spair(pre_spair *p, int i);
  // Whether the element m makes the queued pair p superfluous; n_components
  // and n_unneeded count the component reads and the full tests made.
  bool pair_not_needed(const spair &p, const gbelem *m, uint64_t &n_components,
                       uint64_t &n_unneeded) const;
  void push(int index);
  void pop();
  void remove_unneeded_pairs();
  int construct_pairs(bool remove_disjoints);

 public:
  F4SPairSet(const MonomialInfo *M, const gb_array &gb, tbb::task_arena &arena);
  ~F4SPairSet();
  F4SPairSet(const F4SPairSet &) = delete;
  F4SPairSet &operator=(const F4SPairSet &) = delete;

  void insert_generator(int deg, const_packed_monomial lcm, int column);
  // Call once right after each element appended to the basis list.
  int find_new_pairs(bool remove_disjoints);

  std::pair<bool, int> setThisDegree();
  std::pair<bool, spair> get_next_pair();
  void discardSPairsInCurrentDegree();

  int64_t n_pairs_stored() const { return static_cast<int64_t>(spairs.size()); }
  size_t n_pairs_queued() const { return queue.size(); }
  const std::vector<spair> &all_pairs() const { return spairs; }
  double seconds_building_pre_pairs() const { return pre_pair_seconds; }
  double seconds_minimalizing() const { return minimalize_seconds; }

  void display_spair(const spair *p) const;
  void display() const {}
  static void delete_spair(spair *p) { delete p; }
};

// Appends p to the bin of its degree (offset by the degree of bin 0).
void insert_pre_spair(std::vector<std::vector<pre_spair *>> &bins, pre_spair *p, int offset);
