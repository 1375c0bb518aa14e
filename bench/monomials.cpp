// Innermost monomial loops: encoding into slots, slot comparison (beside a
// direct graded reverse lex comparison of exponent vectors), decoding, and
// MonomialTable divisor lookups.  10^5 monomials in 10 and 50 variables.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "imonorder.hpp"
#include "interface/xq-mem.hpp"
#include "monomials/monordering.hpp"
#include "monomials/montable.hpp"

namespace {

// Times the basic operations on monomials over large flat arrays, where one monomial follows
// another at a fixed stride. Exponent vectors come from seeded generators, so the inputs repeat
// from run to run. The encoding, decoding and slot comparison benchmarks obtain a monomial order
// from order_for and size their slot arrays by its n_slots; the direct comparison works on the
// same exponents without encoding. The table benchmarks fill a MonomialTable and query it, or time
// the filling itself. The loops feed their results to the benchmark library so that the compiler
// cannot drop the work.
const int kMonomials = 100000;

// density is a percentage: pick yields 0..99, so 40 makes an exponent nonzero with probability
// 0.4. Nonzero exponents lie in 1..max_exp. With density 40 and maximum 3 the expected degree is
// 0.8 per variable, about 8 in 10 variables and 40 in 50.
std::vector<int> random_exponents(int nvars, int count, int max_exp, int density, unsigned seed)
{
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> pick(0, 99), expo(1, max_exp);
  std::vector<int> e(static_cast<size_t>(nvars) * count);
  for (int &x : e) x = pick(gen) < density ? expo(gen) : 0;
  return e;
}

// Lead monomials with exactly `support` variables, exponents 1..max_exp.
std::vector<int> sparse_leads(int nvars, int count, int support, int max_exp, unsigned seed)
{
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> var(0, nvars - 1), expo(1, max_exp);
  std::vector<int> e(static_cast<size_t>(nvars) * count, 0);
  // A variable drawn again overwrites its earlier exponent, so draws 3, 7, 3 leave two variables;
  // with positive support no monomial is 1.
  for (int i = 0; i < count; i++)
    for (int k = 0; k < support; k++) e[static_cast<size_t>(i) * nvars + var(gen)] = expo(gen);
  return e;
}

// Starts the engine's memory management before building the order. Only packing 4 selects
// GRevLex4; any other value gives the plain GRevLex. The position block comes after the variables.
const MonomialOrder *order_for(int nvars, int packing)
{
  engine_gc_init();
  return monomialOrderMake(MonomialOrderings::join(
      {packing == 4 ? MonomialOrderings::GRevLex4(nvars) : MonomialOrderings::GRevLex(nvars),
       MonomialOrderings::PositionUp()}));
}

void BM_Encode(benchmark::State &state)
{
  int nvars = static_cast<int>(state.range(0));
  const MonomialOrder *mo = order_for(nvars, static_cast<int>(state.range(1)));
  std::vector<int> e = random_exponents(nvars, kMonomials, 3, 40, 1);
  // Room for n_slots ints per monomial; the count depends on the order, so both strides below have
  // to be taken from the matching source.
  std::vector<int> slots(static_cast<size_t>(mo->n_slots()) * kMonomials);
  for (auto _ : state)
    {
      for (int i = 0; i < kMonomials; i++)
        mo->encode(e.data() + static_cast<size_t>(i) * nvars,
                   slots.data() + static_cast<size_t>(i) * mo->n_slots());
      benchmark::DoNotOptimize(slots.data());
      // Makes the compiler treat the stored slots as read, so the writes of one iteration cannot
      // be skipped as overwritten by the next.
      benchmark::ClobberMemory();
    }
  state.SetItemsProcessed(state.iterations() * kMonomials);
}

void BM_Decode(benchmark::State &state)
{
  int nvars = static_cast<int>(state.range(0));
  const MonomialOrder *mo = order_for(nvars, static_cast<int>(state.range(1)));
  // Same parameters and seed as in BM_Encode, so both directions are timed on the same monomials.
  std::vector<int> e = random_exponents(nvars, kMonomials, 3, 40, 1);
  std::vector<int> slots(static_cast<size_t>(mo->n_slots()) * kMonomials);
  // Encoding is done once before the clock starts; the timed loop only reads the slots and writes
  // back into e.
  for (int i = 0; i < kMonomials; i++)
    mo->encode(e.data() + static_cast<size_t>(i) * nvars,
               slots.data() + static_cast<size_t>(i) * mo->n_slots());
  for (auto _ : state)
    {
      for (int i = 0; i < kMonomials; i++)
        mo->decode(slots.data() + static_cast<size_t>(i) * mo->n_slots(),
                   e.data() + static_cast<size_t>(i) * nvars);
      benchmark::DoNotOptimize(e.data());
      benchmark::ClobberMemory();
    }
  state.SetItemsProcessed(state.iterations() * kMonomials);
}

// Neighbouring monomials of equal degree half of the time (one unit moved
// between two variables), so that comparisons reach past the first slot.
std::vector<int> comparison_inputs(int nvars)
{
  std::vector<int> e = random_exponents(nvars, kMonomials, 3, 40, 2);
  std::mt19937 gen(6);
  std::uniform_int_distribution<int> var(0, nvars - 1);
  // Each odd-numbered monomial is replaced by a variation of the one before it, so pairs (0, 1),
  // (2, 3) are close while (1, 2), (3, 4) are unrelated.
  for (int i = 1; i < kMonomials; i += 2)
    {
      const int *a = e.data() + static_cast<size_t>(i - 1) * nvars;
      int *b = e.data() + static_cast<size_t>(i) * nvars;
      for (int k = 0; k < nvars; k++) b[k] = a[k];
      int from = var(gen), to = var(gen);
      // Moving a unit keeps the degree: (2, 0, 1) with from 0 and to 1 becomes (1, 1, 1). If
      // b[from] is 0, or from equals to, the monomial stays a duplicate and the comparison has to
      // run to the end. An exponent of 3 can grow to 4.
      if (b[from] > 0)
        {
          b[from]--;
          b[to]++;
        }
    }
  return e;
}

void BM_CompareSlots(benchmark::State &state)
{
  int nvars = static_cast<int>(state.range(0));
  const MonomialOrder *mo = order_for(nvars, static_cast<int>(state.range(1)));
  std::vector<int> e = comparison_inputs(nvars);
  int ns = mo->n_slots();
  std::vector<int> slots(static_cast<size_t>(ns) * kMonomials);
  for (int i = 0; i < kMonomials; i++)
    mo->encode(e.data() + static_cast<size_t>(i) * nvars,
               slots.data() + static_cast<size_t>(i) * ns);
  for (auto _ : state)
    {
      // Adding up the results makes each comparison count; the sum itself has no use. There is one
      // comparison fewer than there are monomials, which the item count reflects.
      int sum = 0;
      for (int i = 1; i < kMonomials; i++)
        sum += mo->compare(slots.data() + static_cast<size_t>(i - 1) * ns,
                           slots.data() + static_cast<size_t>(i) * ns);
      benchmark::DoNotOptimize(sum);
    }
  state.SetItemsProcessed(state.iterations() * (kMonomials - 1));
}

// The same comparisons made directly on exponent vectors: degree, then the
// last differing exponent.
void BM_CompareExponentsDirect(benchmark::State &state)
{
  int nvars = static_cast<int>(state.range(0));
  std::vector<int> e = comparison_inputs(nvars);
  // Returns 1 if a is larger, -1 if b is, 0 if they are equal. For a = (1, 1, 1) and b = (2, 0, 1)
  // both degrees are 3, the last exponents agree, and at index 1 a has more, so the result is -1.
  auto grevlex = [nvars](const int *a, const int *b) {
    long da = 0, db = 0;
    for (int k = 0; k < nvars; k++)
      {
        da += a[k];
        db += b[k];
      }
    if (da != db) return da > db ? 1 : -1;
    // Scans from the last variable, where the smaller exponent makes the larger monomial.
    for (int k = nvars - 1; k >= 0; k--)
      if (a[k] != b[k]) return a[k] < b[k] ? 1 : -1;
    return 0;
  };
  for (auto _ : state)
    {
      int sum = 0;
      for (int i = 1; i < kMonomials; i++)
        sum += grevlex(e.data() + static_cast<size_t>(i - 1) * nvars,
                       e.data() + static_cast<size_t>(i) * nvars);
      benchmark::DoNotOptimize(sum);
    }
  state.SetItemsProcessed(state.iterations() * (kMonomials - 1));
}

// A table of `stored` sparse lead monomials (about 3 variables each); 10^5
// divisor queries.
void BM_TableFindDivisor(benchmark::State &state)
{
  engine_gc_init();
  int nvars = static_cast<int>(state.range(0));
  int stored = static_cast<int>(state.range(1));
  // Leads have exponents 1 or 2 in few variables, while the queries reach 3 in about 30 percent of
  // theirs, so some lookups succeed and others fail.
  std::vector<int> leads = sparse_leads(nvars, stored, 3, 2, 3);
  std::vector<int> queries = random_exponents(nvars, kMonomials, 3, 30, 4);
  MonomialTable *T = MonomialTable::make(nvars);
  // The table is filled before timing. Each lead is stored with its index i, and the 1 matches the
  // one passed with the queries.
  for (int i = 0; i < stored; i++) T->insert(leads.data() + static_cast<size_t>(i) * nvars, 1, i);
  // Counts over all iterations, which is why hit_rate divides by iterations times queries. A
  // nonnegative result from find_divisor counts as a hit.
  long found = 0;
  for (auto _ : state)
    {
      for (int i = 0; i < kMonomials; i++)
        found += T->find_divisor(queries.data() + static_cast<size_t>(i) * nvars, 1) >= 0;
      benchmark::DoNotOptimize(found);
    }
  state.counters["hit_rate"] =
      static_cast<double>(found) / (static_cast<double>(state.iterations()) * kMonomials);
  state.SetItemsProcessed(state.iterations() * kMonomials);
}

// Uses the same leads and queries as BM_TableFindDivisor, so the cost of collecting divisors can
// be set against that of finding one.
void BM_TableFindAllDivisors(benchmark::State &state)
{
  engine_gc_init();
  int nvars = static_cast<int>(state.range(0));
  int stored = static_cast<int>(state.range(1));
  std::vector<int> leads = sparse_leads(nvars, stored, 3, 2, 3);
  std::vector<int> queries = random_exponents(nvars, kMonomials, 3, 30, 4);
  MonomialTable *T = MonomialTable::make(nvars);
  for (int i = 0; i < stored; i++) T->insert(leads.data() + static_cast<size_t>(i) * nvars, 1, i);
  for (auto _ : state)
    {
      // Starts at zero in each iteration, since no rate is derived from it.
      long found = 0;
      for (int i = 0; i < kMonomials; i++)
        found += T->find_divisors(-1, queries.data() + static_cast<size_t>(i) * nvars, 1);
      benchmark::DoNotOptimize(found);
    }
  state.SetItemsProcessed(state.iterations() * kMonomials);
}

void BM_TableInsert(benchmark::State &state)
{
  engine_gc_init();
  int nvars = static_cast<int>(state.range(0));
  // These leads are denser than in the lookup benchmarks, with about 40 percent of the variables
  // present.
  std::vector<int> leads = random_exponents(nvars, kMonomials, 3, 40, 5);
  for (auto _ : state)
    {
      // A new table per iteration, so insertion runs from empty to 100000 entries each time;
      // making the table is timed too. The value 1 + i % 4 spreads the monomials evenly over 1 to
      // 4, 25000 each.
      MonomialTable *T = MonomialTable::make(nvars);
      for (int i = 0; i < kMonomials; i++)
        T->insert(leads.data() + static_cast<size_t>(i) * nvars, 1 + i % 4, i);
      benchmark::DoNotOptimize(T);
    }
  state.SetItemsProcessed(state.iterations() * kMonomials);
}

}  // namespace

// Arguments: variables, packing (1 plain GRevLex, 4 Tiny).
BENCHMARK(BM_Encode)->Args({10, 1})->Args({50, 1})->Args({10, 4})->Args({50, 4});
BENCHMARK(BM_Decode)->Args({10, 1})->Args({50, 1})->Args({10, 4})->Args({50, 4});
BENCHMARK(BM_CompareSlots)->Args({10, 1})->Args({50, 1})->Args({10, 4})->Args({50, 4});
// Takes no packing argument, because exponents are compared unencoded.
BENCHMARK(BM_CompareExponentsDirect)->Arg(10)->Arg(50);
// Arguments: variables, stored monomials.
BENCHMARK(BM_TableFindDivisor)
    ->Args({10, 100})
    ->Args({10, 1000})
    ->Args({50, 100})
    ->Args({50, 1000});
BENCHMARK(BM_TableFindAllDivisors)->Args({10, 1000})->Args({50, 1000});
BENCHMARK(BM_TableInsert)->Arg(10)->Arg(50);

BENCHMARK_MAIN();
