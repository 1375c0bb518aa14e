// Polynomial lists: the text parser's throughput beside a plain read of the
// lines, the newer F4 computation loading a list (stream, collector,
// hashing), and its monomial hash table beside the F4 engine's
// MonomialHashTable<MonomialInfo> and std::unordered_map on the same
// monomials.
//
// Data: 200 polynomials of 1000 terms in x0..x9 (3 to 5 variables per term,
// exponents 1..5, coefficients below 2^31), seeded; about 5.8 MB of text.
// bench/peers.d/parser.sh sets the same shape beside Singular.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "BasicPolyListParser.hpp"
#include "engine.hpp"
#include "f4/monhashtable.hpp"
#include "f4/moninfo.hpp"
#include "gb-f4/GBF4Interface.hpp"
#include "gb-f4/MonomialHashTable.hpp"
#include "interface/aring.hpp"
#include "interface/xq-mem.hpp"
#include "monomials/monordering.hpp"
#include "platform/computations/PolynomialListStreamCollector.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"

namespace {

constexpr int kVars = 10;

// The position in this list is the variable's index, in the parser's tables as well as in the
// ring, so the order must stay x0, x1, ...
std::vector<std::string> names()
{
  std::vector<std::string> v;
  for (int i = 0; i < kVars; ++i) v.push_back("x" + std::to_string(i));
  return v;
}

// One polynomial per line.
const std::string &listText()
{
  // Built once, on the first call, from a fixed seed. Each draw moves the generator on, so adding,
  // removing or reordering a gen() call changes all the data after it.
  static const std::string text = [] {
    std::mt19937_64 gen(20261226);
    std::string out;
    for (int p = 0; p < 200; ++p)
      {
        for (int t = 0; t < 1000; ++t)
          {
            // The remainder is at most 2^31 - 2, so c lies in 1..2^31 - 1: no zero coefficient,
            // and each fits a signed 32-bit integer.
            unsigned long c = 1 + gen() % ((1UL << 31) - 1);
            // A plus sign is written only between terms, so a line starts with a digit or a minus.
            if (gen() % 2) out += '-';
            else if (t > 0) out += '+';
            out += std::to_string(c);
            int nfactors = 3 + static_cast<int>(gen() % 3);
            std::vector<int> vars(kVars);
            for (int v = 0; v < kVars; ++v) vars[v] = v;
            // A partial shuffle: after step k the first k + 1 places hold distinct variables, so
            // none appears twice in a term. Sorting them then writes the factors by rising index,
            // for example -17*x2*x4^3*x7.
            for (int k = 0; k < nfactors; ++k) std::swap(vars[k], vars[k + gen() % (kVars - k)]);
            std::sort(vars.begin(), vars.begin() + nfactors);
            for (int k = 0; k < nfactors; ++k)
              {
                int e = 1 + static_cast<int>(gen() % 5);
                out += "*x" + std::to_string(vars[k]);
                if (e > 1) out += "^" + std::to_string(e);
              }
          }
        out += '\n';
      }
    return out;
  }();
  return text;
}

// The same polynomials as msolve output, in a file.
const std::string &msolvePath()
{
  static const std::string path = [] {
    // The process id keeps two runs at the same time from writing to one file.
    std::string p = "/tmp/xq-bench-polylists-" + std::to_string(::getpid()) + ".ms";
    std::ofstream out(p, std::ios::binary);
    out << "#variable order: ";
    for (int i = 0; i < kVars; ++i) out << (i ? ", x" : "x") << i;
    out << "\n[";
    std::string_view text = listText();
    bool first = true;
    while (!text.empty())
      {
        std::string_view line = next_line(text);
        // An empty line would leave two commas with nothing between them in the bracketed list.
        if (line.empty()) continue;
        if (!first) out << ",\n";
        out << line;
        first = false;
      }
    out << "]:\n";
    std::atexit([] { std::remove(msolvePath().c_str()); });
    // The stream is closed as the lambda returns, so the file is complete before a caller sees its
    // path.
    return p;
  }();
  return path;
}

const BasicPolyList &parsedList()
{
  static const BasicPolyList L = parseBasicPolyListFromString(listText(), names());
  return L;
}

void BM_ParseList(benchmark::State &state)
{
  // The name table is made once, ahead of the loop, so building it is not part of the parsing
  // time.
  IdentifierHash table(names());
  for (auto _ : state)
    {
      BasicPolyList L = parseBasicPolyListFromString(listText(), table);
      benchmark::DoNotOptimize(L.data());
    }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * listText().size()));
}
BENCHMARK(BM_ParseList)->Unit(benchmark::kMillisecond);

void BM_ParseMsolveFile(benchmark::State &state)
{
  const std::string &path = msolvePath();
  // The size is needed only for the byte rate, so it is read ahead of the timed loop.
  size_t bytes = readEntireFile(path).size();
  for (auto _ : state)
    {
      BasicPolyList L = parseMsolveFile(path);
      benchmark::DoNotOptimize(L.data());
    }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ParseMsolveFile)->Unit(benchmark::kMillisecond);

// The floor under both: read the file and split it into lines.
void BM_ReadAndSplitLines(benchmark::State &state)
{
  const std::string &path = msolvePath();
  size_t bytes = 0;
  for (auto _ : state)
    {
      std::string text = readEntireFile(path);
      bytes = text.size();
      // The view points into text, so text must stay alive and unchanged until the loop over the
      // lines ends. Summing the lengths gives the splitting a result that cannot be dropped.
      std::string_view rest = text;
      size_t n = 0;
      while (!rest.empty()) n += next_line(rest).size();
      benchmark::DoNotOptimize(n);
    }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReadAndSplitLines)->Unit(benchmark::kMillisecond);

const PolyRing *ringZZp()
{
  // IXq_initialize must run before the ring is made. The static keeps one ring, so the list loader
  // and the monomial tables share the same monoid.
  static const PolyRing *R = [] {
    IXq_initialize();
    const Monoid *M = Monoid::create(MonomialOrderings::GRevLex(kVars), names(),
                                     PolyRing::get_degree_ring(1), std::vector<int>(kVars, 1),
                                     {1});
    return PolyRing::create(rawARingZZp(32003), M);
  }();
  return R;
}

// The newer F4 computation made from the records: three 2^19-bucket tables,
// the stream into the collector, hashing and coefficient conversion.
void BM_NewF4LoadList(benchmark::State &state)
{
  const PolyRing *R = ringZZp();
  const BasicPolyList &L = parsedList();
  std::vector<int> weights(kVars, 1);
  for (auto _ : state)
    {
      // No computation is started on G: the time is that of the constructor and of the delete
      // below.
      auto *G = new newf4::GBF4Interface(R, R->make_FreeModule(1), L, weights,
                                         newf4::Strategy::Normal, 1);
      benchmark::DoNotOptimize(G);
      delete G;
    }
  // 200 polynomials of 1000 terms each; this number must follow the loops in listText.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 200000));
}
BENCHMARK(BM_NewF4LoadList)->Unit(benchmark::kMillisecond);

// The 200000 term monomials of the list, in three forms.
struct Monomials
{
  // The vectors run in parallel: index i is the same term in each of them, and hashes[i] belongs
  // to sparse[i].
  std::vector<std::vector<int32_t>> sparse;  // newf4 words
  std::vector<uint64_t> hashes;              // the collector's hash
  std::vector<std::vector<monomial_word>> packed;
  std::vector<std::string> bytes;            // keys of std::unordered_map
  MonomialInfo *info;

  Monomials()
  {
    // This table serves only to supply the hash constants, and it stays alive while they are in
    // use. BM_HashNewF4 hands the hashes to other tables, so it relies on those having the same
    // constants.
    newf4::MonomialHashTable constantsSource(2);
    const std::vector<uint64_t> &constants = constantsSource.hashConstants();
    info = new MonomialInfo(kVars, ringZZp()->getMonoid()->getMonomialOrdering(),
                            std::vector<int>(kVars, 1), {});
    for (const BasicPoly &f : parsedList())
      for (size_t p = 0; p < f.mMonomials.size(); p = f.monomialEnd(p))
        {
          std::vector<int32_t> m(f.mMonomials.begin() + p, f.mMonomials.begin() + f.monomialEnd(p));
          hashes.push_back(newf4::PolynomialListStreamCollector::hash(newf4::MonomialView(m.data()), constants));
          std::vector<int> exp(kVars, 0);
          // After word 0 the words come in pairs of variable and exponent: 2 1 4 3 sets exp[2] = 1
          // and exp[4] = 3. Variables that do not appear keep exponent 0.
          for (size_t k = 1; k < m.size(); k += 2) exp[m[k]] = m[k + 1];
          std::vector<monomial_word> w(info->n_slots());
          info->from_exponent_vector(exp.data(), 0, w.data());
          packed.push_back(w);
          // The key is the raw bytes of the sparse words, so equal words give equal keys. It must
          // be copied before m is moved away on the next line.
          bytes.emplace_back(reinterpret_cast<const char *>(m.data()), m.size() * sizeof(int32_t));
          sparse.push_back(std::move(m));
        }
  }
};

const Monomials &monomials()
{
  static const Monomials M;
  return M;
}

// Each iteration: a fresh table, every monomial looked up twice (the
// first pass inserts the new ones, the second finds them all).
void BM_HashNewF4(benchmark::State &state)
{
  const Monomials &M = monomials();
  for (auto _ : state)
    {
      // Making and destroying the table is part of each iteration's time, here and in the two
      // benchmarks below.
      newf4::MonomialHashTable T(19);
      int64_t sum = 0;
      // The view takes a non-const pointer, hence the cast. M is shared by all iterations, so a
      // lookup must not write through it.
      for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < M.sparse.size(); ++i)
          sum += T.find(newf4::MonomialView(const_cast<int32_t *>(M.sparse[i].data())), M.hashes[i]);
      benchmark::DoNotOptimize(sum);
      state.counters["distinct"] = static_cast<double>(T.size());
    }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 2 * M.sparse.size()));
}
BENCHMARK(BM_HashNewF4)->Unit(benchmark::kMillisecond);

void BM_HashF4Engine(benchmark::State &state)
{
  const Monomials &M = monomials();
  for (auto _ : state)
    {
      MonomialHashTable<MonomialInfo> T(M.info, 19);
      int64_t sum = 0;
      for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < M.packed.size(); ++i)
          {
            // find_or_insert also reports a monomial through this pointer; only the returned value
            // is used here.
            const monomial_word *found;
            sum += T.find_or_insert(M.packed[i].data(), found);
          }
      benchmark::DoNotOptimize(sum);
    }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 2 * M.packed.size()));
}
BENCHMARK(BM_HashF4Engine)->Unit(benchmark::kMillisecond);

void BM_HashUnorderedMap(benchmark::State &state)
{
  const Monomials &M = monomials();
  for (auto _ : state)
    {
      std::unordered_map<std::string, int32_t> T;
      // Room for 131072 keys is set aside at once, so the table does not rehash until it holds
      // more than that.
      T.reserve(1 << 17);
      int64_t sum = 0;
      // A new key gets the next number, starting at 1, and a known key gives back the number it
      // already has. The second pass therefore leaves the map as it was.
      for (int pass = 0; pass < 2; ++pass)
        for (const std::string &key : M.bytes)
          sum += T.emplace(key, static_cast<int32_t>(T.size() + 1)).first->second;
      benchmark::DoNotOptimize(sum);
    }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 2 * M.bytes.size()));
}
BENCHMARK(BM_HashUnorderedMap)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that engine_gc_init comes first. The rings and lists
// above are statics inside functions, so none of them is built before this call.
int main(int argc, char **argv)
{
  engine_gc_init();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
