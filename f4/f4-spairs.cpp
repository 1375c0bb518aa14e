/*
 * Forms, filters and hands out the critical pairs of a Groebner basis. Once an element has been
 * appended to gb, find_new_pairs marks the queued pairs it makes superfluous, then forms its pairs
 * with earlier elements as light records in reusable blocks, sorts them by degree and turns the
 * minimal ones into full records. Those stay in spairs while the queue is a heap of their indices,
 * so a pair can be dropped by changing its type. setThisDegree has to run before get_next_pair,
 * which serves pairs of that one degree.
 */
#include "f4/f4-spairs.hpp"

#include <cstdint>
#include <cstdlib>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "exceptions.hpp"
#include "f4/f4-monlookup.hpp"
#include "interface/xq-mem.hpp"

namespace {
// The pair set's blocks hold plain data (records, quotient words and the
// links between blocks) and belong to it alone: outside the collected heap,
// so no collection can take a block that only another block points to.
void *block_alloc(size_t bytes)
{
  void *p = std::calloc(1, bytes);
  if (p == nullptr) outofmem2(bytes);
  return p;
}
}  // namespace

long PreSPairSorter::ncmps = 0;

// Compares the words after the count, a shorter varpower coming before its extensions. As
// variables are listed in decreasing order, a proper divisor precedes its multiples: x0 is [1,
// 0,1], x1 x0 is [2, 1,1, 0,1], and 0 < 1 decides. Equal quotients end up side by side, which
// construct_pairs relies on.
bool PreSPairSorter::operator()(const pre_spair *a, const pre_spair *b) const
{
  ncmps++;
  const monomial_word *qa = a->quot;
  const monomial_word *qb = b->quot;
  monomial_word la = 2 * qa[0];
  monomial_word lb = 2 * qb[0];
  monomial_word n = la < lb ? la : lb;
  for (monomial_word k = 1; k <= n; k++)
    if (qa[k] != qb[k]) return qa[k] < qb[k];
  return la < lb;
}

F4SPairSet::F4SPairSet(const MonomialInfo *M0, const gb_array &gb0, tbb::task_arena &arena0)
    : pp_first(nullptr),
      pp_current(nullptr),
      pp_last(nullptr),
      pp_next(0),
      q_first(nullptr),
      q_current(nullptr),
      q_last(nullptr),
      q_next(0),
      quotient_words(0),
      max_varpower_size(2 * M0->n_vars() + 1),
      M(M0),
      gb(gb0),
      spair_compare(spairs),
      this_degree(0),
      pre_pair_seconds(0),
      minimalize_seconds(0),
      task_arena(arena0)
{
  // A block must hold at least one varpower of the largest size, a count and two words per
  // variable (7 words for 3 variables). new_quotient_block reads this value, so it is set first.
  quotient_words = std::max(kSlabRecords, max_varpower_size);
  pp_first = pp_current = pp_last = static_cast<prepair_block *>(block_alloc(sizeof(prepair_block)));
  pp_first->next = nullptr;
  q_first = q_current = q_last = new_quotient_block();
}

F4SPairSet::~F4SPairSet()
{
  // Both lists own their blocks. The lcm words of the full records are in arena and are not freed
  // here.
  for (prepair_block *b = pp_first; b != nullptr;)
    {
      prepair_block *n = b->next;
      std::free(b);
      b = n;
    }
  for (quotient_block *b = q_first; b != nullptr;)
    {
      quotient_block *n = b->next;
      std::free(b);
      b = n;
    }
}

F4SPairSet::quotient_block *F4SPairSet::new_quotient_block()
{
  size_t bytes = sizeof(quotient_block) + sizeof(monomial_word) * static_cast<size_t>(quotient_words);
  quotient_block *b = static_cast<quotient_block *>(block_alloc(bytes));
  b->next = nullptr;
  return b;
}

void F4SPairSet::insert_generator(int deg, const_packed_monomial lcm, int column)
{
  int nslots = M->n_slots();
  // The words are copied into the arena, so the record does not depend on the caller's buffer. The
  // column is stored in place of a first element, and -1 says there is no second.
  packed_monomial copy = arena.allocArrayNoCon<monomial_word>(static_cast<size_t>(nslots)).first;
  std::memcpy(copy, lcm, sizeof(monomial_word) * static_cast<size_t>(nslots));
  spairs.push_back(spair{F4_SPAIR_GEN, deg, column, -1, copy});
  push(static_cast<int>(spairs.size() - 1));
}

void F4SPairSet::push(int index)
{
  queue.push_back(index);
  std::push_heap(queue.begin(), queue.end(), spair_compare);
}

void F4SPairSet::pop()
{
  // pop_heap moves the front index to the end, where pop_back drops it. The record stays in
  // spairs, so the other indices remain valid.
  std::pop_heap(queue.begin(), queue.end(), spair_compare);
  queue.pop_back();
}

// The chain criterion: the pair of A and B is superfluous when the new lead N divides their lcm L
// and neither lcm(A, N) nor lcm(B, N) equals L. For A = x0^2, B = x1^2, N = x0 x1 both differ from
// x0^2 x1^2 and the pair goes; for N = x0^2, lcm(B, N) is L and it stays.
bool F4SPairSet::pair_not_needed(const spair &p, const gbelem *m, uint64_t &n_components,
                                 uint64_t &n_unneeded) const
{
  if (p.type != F4_SPAIR_SPAIR) return false;
  const_packed_monomial L = p.lcm;
  const_packed_monomial N = m->poly.monoms;
  n_components += 2;
  if (L[1] != N[1]) return false;
  n_unneeded++;
  int nvars = M->n_vars();
  if (nvars == 0) return false;
  const_packed_monomial A = gb[static_cast<size_t>(p.i)]->poly.monoms;
  const_packed_monomial B = gb[static_cast<size_t>(p.j)]->poly.monoms;
  int first = M->firstvar;
  for (int v = first; v < first + nvars; v++)
    if (N[v] > L[v]) return false;
  bool a_differs = false, b_differs = false;
  for (int v = first; v < first + nvars; v++)
    {
      if (L[v] == 0) continue;
      // lcm(A, N) falls short of L in v just when both A and N do; likewise for B.
      if (N[v] < L[v])
        {
          if (A[v] < L[v]) a_differs = true;
          if (B[v] < L[v]) b_differs = true;
        }
    }
  return a_differs && b_differs;
}

void F4SPairSet::remove_unneeded_pairs()
{
  if (gb.empty()) return;
  const gbelem *m = gb.back();
  size_t n = queue.size();
  if (n == 0) return;
  // Marks the queued pairs in [lo, hi); the statistics counters are shared
  // by all threads, so each range adds its counts once.
  auto mark = [&](size_t lo, size_t hi) {
    uint64_t n_components = 0, n_unneeded = 0;
    for (size_t k = lo; k != hi; ++k)
      {
        // Each record is queued once, so ranges running in parallel write to different records.
        // The heap is left as it is; setThisDegree drops marked pairs that have come to the front.
        spair &p = spairs[static_cast<size_t>(queue[k])];
        if (pair_not_needed(p, m, n_components, n_unneeded)) p.type = F4_SPAIR_NOT_NEEDED;
      }
    M->count_get_component(n_components);
    M->count_unneeded(n_unneeded);
  };
  // Below this many pairs the loop is cheaper than waking the workers.
  constexpr size_t kPairsPerTask = 4096;
  // The workers are used from 8192 pairs on. Ranges are halved until they hold at most 4096, so
  // 10000 pairs become four ranges of 2500.
  if (n < 2 * kPairsPerTask || task_arena.max_concurrency() <= 1)
    {
      mark(0, n);
      return;
    }
  task_arena.execute([&] {
    tbb::parallel_for(tbb::blocked_range<size_t>(0, n, kPairsPerTask),
                      [&](const tbb::blocked_range<size_t> &r) { mark(r.begin(), r.end()); },
                      tbb::simple_partitioner());
  });
}

// Records the lcm of element j's lead A and the newest lead B, divided by B. For A = x2^3 x0 and B
// = x2 x1 the quotient is x2^2 x0, stored as [2, 2,2, 0,1], and disjoint becomes false because
// both contain x2.
pre_spair *F4SPairSet::create_pre_spair(int j)
{
  if (pp_next >= kSlabRecords)
    {
      // Blocks left from earlier calls are used again before a new one is appended.
      if (pp_current->next == nullptr)
        {
          prepair_block *b = static_cast<prepair_block *>(block_alloc(sizeof(prepair_block)));
          b->next = nullptr;
          pp_last->next = b;
          pp_last = b;
        }
      pp_current = pp_current->next;
      pp_next = 0;
    }
  pre_spair *result = &pp_current->records[pp_next++];
  // The quotient's length is known only after it is written, so there must be room for the largest
  // one. q_next then advances by the words really used, 5 in the example above.
  if (q_next + max_varpower_size > quotient_words)
    {
      if (q_current->next == nullptr)
        {
          quotient_block *b = new_quotient_block();
          q_last->next = b;
          q_last = b;
        }
      q_current = q_current->next;
      q_next = 0;
    }
  varpower_monomial quot = q_current->words + q_next;

  result->type = F4_SPAIR_SPAIR;
  result->j = j;
  result->disjoint = true;
  result->quot = quot;
  const_packed_monomial A = gb[static_cast<size_t>(j)]->poly.monoms;
  const_packed_monomial B = gb.back()->poly.monoms;
  int64_t deg = M->module_heft_vector[static_cast<size_t>(A[1])];
  int first = M->firstvar;
  int64_t npairs = 0;
  monomial_word *out = quot + 1;
  for (int v = M->n_vars() - 1; v >= 0; v--)
    {
      monomial_word a = A[first + v];
      monomial_word b = B[first + v];
      if (a != 0 && b != 0) result->disjoint = false;
      if (a > b)
        {
          monomial_word diff = a - b;
          *out++ = v;
          *out++ = diff;
          npairs++;
          if (static_cast<size_t>(v) < M->heft_vector.size())
            deg += diff * M->heft_vector[static_cast<size_t>(v)];
        }
    }
  quot[0] = npairs;
  q_next += static_cast<int>(2 * npairs + 1);
  // The sum is kept in 64 bits so that a degree too large for int is noticed before it is
  // narrowed.
  if (deg > INT32_MAX || deg < INT32_MIN) throw exc::engine_error("monomial degree overflow");
  result->deg = static_cast<int>(deg);
  return result;
}

void insert_pre_spair(std::vector<std::vector<pre_spair *>> &bins, pre_spair *p, int offset)
{
  // offset must not exceed the degree of any pair, or the index would wrap to a huge value.
  size_t d = static_cast<size_t>(p->deg - offset);
  if (bins.size() <= d) bins.resize(d + 1);
  bins[d].push_back(p);
}

void F4SPairSet::insert_spair(pre_spair *p, int i)
{
  const gbelem *g = gb[static_cast<size_t>(i)];
  const_packed_monomial lead = g->poly.monoms;
  // p->deg carries the module heft of the component once; the element's
  // degree carries it again, so it is taken off: the pair's degree is the
  // heft degree of the lcm.
  const int64_t deg64 = int64_t(p->deg) + g->deg - M->module_heft_vector[static_cast<size_t>(lead[1])];
  if (deg64 > INT32_MAX || deg64 < INT32_MIN) throw exc::engine_error("monomial degree overflow");
  const int deg = static_cast<int>(deg64);
  int nslots = M->n_slots();
  packed_monomial lcm = arena.allocArrayNoCon<monomial_word>(static_cast<size_t>(nslots)).first;
  // The quotient times the lead it was divided by gives back the lcm, written over the quotient in
  // the same buffer.
  M->from_varpower(p->quot, lcm);
  M->mult(lcm, lead, lcm);
  spairs.push_back(spair{F4_SPAIR_SPAIR, deg, i, p->j, lcm});
  push(static_cast<int>(spairs.size() - 1));
}

int F4SPairSet::construct_pairs(bool remove_disjoints)
{
  if (gb.empty()) return 0;
  // Rewinding overwrites the records and quotients of the previous call, so no pre_spair pointer
  // may be kept across calls; full records have their own lcm.
  pp_current = pp_first;
  pp_next = 0;
  q_current = q_first;
  q_next = 0;

  const gbelem *last = gb.back();
  M->count_get_component();
  monomial_word c = last->poly.monoms[1];
  auto t0 = std::chrono::steady_clock::now();

  made.clear();
  uint64_t reads = 0;
  int n = static_cast<int>(gb.size()) - 1;
  for (int i = 0; i < n; i++)
    {
      const gbelem *g = gb[static_cast<size_t>(i)];
      // Non-minimal elements get no new pairs, and leads in different components have no common
      // multiple.
      if (g->kind == ELEM_NON_MIN_GB) continue;
      reads++;
      if (g->poly.monoms[1] != c) continue;
      made.push_back(create_pre_spair(i));
    }
  M->count_get_component(reads + made.size());
  M->count_quotient_as_vp(made.size());
  // Degrees may be negative when module components are: bin 0 holds the
  // smallest degree met.
  int offset = 0, top = 0;
  for (const pre_spair *p : made)
    {
      offset = std::min(offset, p->deg);
      top = std::max(top, p->deg);
    }
  for (auto &bin : bins) bin.clear();
  // Both bounds start at 0, so degrees 5 and 9 leave bins 0 to 4 empty. Three pairs allow a spread
  // below 70; a degree of 1000000 among them would otherwise create a million bins.
  if (int64_t(top) - offset < 2 * int64_t(made.size()) + 64)
    for (pre_spair *p : made) insert_pre_spair(bins, p, offset);
  else
    {
      // Degrees far apart (large exponents): one bin per degree met, in
      // increasing order, not one per degree in between.
      std::stable_sort(made.begin(), made.end(),
                       [](const pre_spair *a, const pre_spair *b) { return a->deg < b->deg; });
      size_t nbins = 0;
      for (size_t k = 0; k < made.size(); k++)
        {
          // Degrees 1, 1 and 1000000 fill two bins, with two pairs and one.
          if (k == 0 || made[k]->deg != made[k - 1]->deg) nbins++;
          if (bins.size() < nbins) bins.resize(nbins);
          bins[nbins - 1].push_back(made[k]);
        }
    }

  auto t1 = std::chrono::steady_clock::now();
  pre_pair_seconds += std::chrono::duration<double>(t1 - t0).count();

  int count = 0;
  F4MonomialLookupTableT<int> montab(M->n_vars());
  PreSPairSorter sorter;
  for (auto &bin : bins)
    {
      // The sort is stable, so among equal quotients the pair with the lowest basis index comes
      // first.
      std::stable_sort(bin.begin(), bin.end(), sorter);
      size_t k = 0;
      while (k < bin.size())
        {
          pre_spair *p = bin[k];
          monomial_word len = 2 * p->quot[0] + 1;
          size_t next = k + 1;
          // The count is the first word compared, so quotients of different lengths differ at
          // once. The first pair stands for the whole run and the others are skipped.
          while (next < bin.size() &&
                 std::memcmp(bin[next]->quot, p->quot, sizeof(monomial_word) * static_cast<size_t>(len)) == 0)
            next++;
          k = next;
          int key;
          // All these lcms are the newest lead times the quotient, so a kept quotient dividing
          // this one means its lcm divides this lcm, and this pair is superfluous.
          if (montab.find_one_divisor_vp(0, p->quot, key)) continue;
          // Stored before the disjoint test on purpose: a disjoint pair is not queued itself, but
          // it still rules out the pairs whose quotients it divides.
          montab.insert_minimal_vp(0, p->quot, 0);
          if (remove_disjoints && p->disjoint) continue;
          insert_spair(p, static_cast<int>(gb.size()) - 1);
          count++;
        }
    }
  auto t2 = std::chrono::steady_clock::now();
  minimalize_seconds += std::chrono::duration<double>(t2 - t1).count();
  return count;
}

int F4SPairSet::find_new_pairs(bool remove_disjoints)
{
  // Works on gb.back(), so it has to run once after each new element. Marking first confines the
  // test to older pairs.
  remove_unneeded_pairs();
  return construct_pairs(remove_disjoints);
}

std::pair<bool, int> F4SPairSet::setThisDegree()
{
  // Marked pairs are dropped first, so that a superfluous pair does not set the degree. With an
  // empty queue this_degree keeps its old value.
  while (!queue.empty() && spairs[static_cast<size_t>(queue.front())].type == F4_SPAIR_NOT_NEEDED)
    pop();
  if (queue.empty()) return {false, 0};
  this_degree = spairs[static_cast<size_t>(queue.front())].deg;
  return {true, static_cast<int>(this_degree)};
}

std::pair<bool, spair> F4SPairSet::get_next_pair()
{
  if (!queue.empty())
    {
      const spair &top = spairs[static_cast<size_t>(queue.front())];
      if (top.deg == this_degree)
        {
          // Copied out because later insertions may move the records of spairs. The type is not
          // tested, so a pair marked since setThisDegree comes back as F4_SPAIR_NOT_NEEDED.
          spair result = top;
          pop();
          return {true, result};
        }
    }
  return {false, spair{F4_SPAIR_NOT_NEEDED, INT32_MIN, -1, -1, nullptr}};
}

void F4SPairSet::discardSPairsInCurrentDegree()
{
  while (!queue.empty())
    {
      spair &top = spairs[static_cast<size_t>(queue.front())];
      // The heap brings pairs of one degree out together, so the first other degree ends the loop.
      // The discarded records stay in spairs, marked.
      if (top.deg != this_degree) break;
      top.type = F4_SPAIR_NOT_NEEDED;
      pop();
    }
}

void F4SPairSet::display_spair(const spair *p) const
{
  // Generators and dropped pairs do not have two basis elements to show.
  if (p->type != F4_SPAIR_SPAIR)
    {
      fprintf(stderr, "unknown type\n");
      return;
    }
  fprintf(stderr, "[%d %d deg %d lcm ", p->i, p->j, p->deg);
  M->show(p->lcm);
  fprintf(stderr, "\n");
}
