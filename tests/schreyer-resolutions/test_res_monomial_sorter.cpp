// The column order: ResMonomialSorter::sort against a stable sort by the
// Schreyer order's comparison object, on lists that the packed key decides
// alone and on lists where it does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "exceptions.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "schreyer-resolutions/res-monoid-dense.hpp"
#include "schreyer-resolutions/res-monomial-sorter.hpp"
#include "schreyer-resolutions/res-poly-ring.hpp"
#include "support/polys.hpp"

namespace {

struct Case
{
  const char *ordering;
  int nvars;
  int maxExponent;  // of the monomials and the total monomials
  int components;   // elements of the level below
  int tieBreakers;  // their tie-breakers are drawn from [0, tieBreakers)
};

// The order of the comparison object over records [tie-breaker, T(k)'s
// component, encoding of m T(k)], equal records in list order.
std::vector<int> reference(const Monoid &M, const ResMonoidDense &RM, const ResSchreyerOrder &order,
                           const std::vector<const int *> &monoms)
{
  const int nvars = RM.n_vars();
  std::vector<std::vector<int>> storage;
  std::vector<const int *> records;
  for (const int *m : monoms)
    {
      int k = m[1];
      const int *T = order.mTotalMonom[static_cast<size_t>(k)];
      std::vector<int> e(static_cast<size_t>(nvars)), f(static_cast<size_t>(nvars));
      RM.to_expvector(m, e.data());
      RM.to_expvector(T, f.data());
      for (int v = 0; v < nvars; v++) e[static_cast<size_t>(v)] += f[static_cast<size_t>(v)];
      std::vector<int> r(static_cast<size_t>(M.monomial_size()) + 2);
      r[0] = order.mTieBreaker[static_cast<size_t>(k)];
      r[1] = T[1];
      M.from_expvector(e.data(), r.data() + 2);
      storage.push_back(std::move(r));
    }
  for (const auto &r : storage) records.push_back(r.data());
  std::vector<int> result(monoms.size());
  std::iota(result.begin(), result.end(), 0);
  int64_t count = 0;
  std::stable_sort(result.begin(), result.end(), MonomialSorterObject(M, records, &count));
  return result;
}

}  // namespace

TEST(FrameColumnSort, AgreesWithTheComparisonObject)
{
  const Case cases[] = {
      {"grevlex", 6, 3, 5, 5},                  // a short key: the radix sort decides
      {"grevlex,positiondown", 6, 3, 5, 5},
      {"lex", 4, 2, 3, 3},
      {"grevlex", 20, 40, 200, 1000000},        // the key does not hold every word
      {"lex,positionup", 20, 1000, 50, 1 << 30},
      {"weights{1,2,3,4,5,6,7,8},grevlex", 8, 9, 30, 30},
      // Grevlex keys packed without storing them, the component first or
      // last; then keys wider than a word, with and without room for the
      // position beside them.
      {"positionup,grevlex", 7, 5, 40, 40},
      {"grevlex,positionup", 9, 2, 4, 3000},
      {"grevlex", 12, 7, 60, 1 << 20},
      {"grevlex", 16, 15, 300, 1 << 12},
      // Exponents four at a time: the last four overlap the ones before,
      // and more fours than the ring sizes written out.
      {"grevlex", 5, 3, 10, 10},
      {"grevlex,positiondown", 22, 1, 10, 10},
      {"positionup,grevlex", 30, 1, 12, 12},
      // A key that leaves too little room for the position beside it.
      {"grevlex", 20, 1, 300, 1 << 12},
      {"grevlex,positiondown", 24, 1, 200, 1 << 14},
      // Orders whose slots are written without the encoder: weighted
      // grevlex, several blocks, negated exponents.
      {"grevlex{1,2,3,1,2,3}", 6, 4, 10, 10},
      {"lex(2),grevlex,positiondown", 7, 3, 20, 20},
      {"revlex", 5, 3, 8, 8},
      // Packed slots: the encoder writes them.
      {"grevlex2", 6, 3, 10, 10},
      {"lex4", 5, 3, 10, 10},
  };
  std::mt19937 gen(7);
  for (const Case &c : cases)
    {
      SCOPED_TRACE(c.ordering);
      std::vector<std::string> names;
      for (int i = 0; i < c.nvars; i++) names.push_back("x" + std::to_string(i));
      const PolyRing *R = xqtest::make_poly_ring("ZZ/101", names, c.ordering);
      const Monoid &M = *R->getMonoid();
      ResMonoidDense RM(c.nvars, std::vector<int>(static_cast<size_t>(c.nvars), 1), {}, GRevLex);
      const int slots = RM.max_monomial_size();
      std::uniform_int_distribution<int> exponent(0, c.maxExponent);
      auto randomMonomial = [&](int component, std::vector<int> &out) {
        std::vector<int> e(static_cast<size_t>(c.nvars));
        // Mostly few variables, as in the frame's multipliers.
        for (int &x : e) x = gen() % 3 == 0 ? exponent(gen) : 0;
        out.resize(static_cast<size_t>(slots));
        RM.from_expvector(e.data(), component, out.data());
      };
      std::vector<std::vector<int>> totals(static_cast<size_t>(c.components));
      ResSchreyerOrder order;
      for (int k = 0; k < c.components; k++)
        {
          randomMonomial(static_cast<int>(gen() % 4), totals[static_cast<size_t>(k)]);
          order.mTotalMonom.push_back(totals[static_cast<size_t>(k)].data());
          order.mTieBreaker.push_back(static_cast<int>(gen() % static_cast<unsigned>(c.tieBreakers)));
        }
      std::vector<std::vector<int>> cols(3000);
      std::vector<const int *> monoms;
      for (size_t i = 0; i < cols.size(); i++)
        {
          // Some repeats: equal records keep their list order.
          if (i > 0 && gen() % 10 == 0)
            cols[i] = cols[gen() % i];
          else
            randomMonomial(static_cast<int>(gen() % static_cast<unsigned>(c.components)), cols[i]);
          monoms.push_back(cols[i].data());
        }
      std::vector<int> expected = reference(M, RM, order, monoms);
      ResMonomialSorter serial(M, RM, order, monoms);
      EXPECT_EQ(serial.sort(), expected);
      ResMonomialSorter parallel(M, RM, order, monoms);
      EXPECT_EQ(parallel.sort(true), expected);
      // A single column.
      std::vector<const int *> one{monoms[0]};
      ResMonomialSorter single(M, RM, order, one);
      EXPECT_EQ(single.sort(), std::vector<int>{0});
    }
}

// A total monomial whose exponents overflow when multiplied in is reported,
// on the grevlex road and on the encoder's.
TEST(FrameColumnSort, ExponentOverflowIsReported)
{
  // The exponent of b in T(0) and in the second column: their sum leaves
  // 32 bits, or the 15 bits of a packed slot.
  const struct
  {
    const char *ordering;
    int total, column;
  } cases[] = {{"grevlex", 2000000000, 1000000000}, {"lex", 2000000000, 1000000000}, {"grevlex2", 30000, 5000}};
  for (const auto &c : cases)
    {
      const char *ordering = c.ordering;
      SCOPED_TRACE(ordering);
      const PolyRing *R = xqtest::make_poly_ring("ZZ/101", {"a", "b", "c"}, ordering);
      const Monoid &M = *R->getMonoid();
      ResMonoidDense RM(3, {1, 1, 1}, {}, GRevLex);
      std::vector<int> T(5), m1(5), m2(5);
      const int big[3] = {0, c.total, 1}, small[3] = {1, 0, 0}, large[3] = {0, c.column, 0};
      RM.from_expvector(big, 0, T.data());
      RM.from_expvector(small, 0, m1.data());
      RM.from_expvector(large, 0, m2.data());
      ResSchreyerOrder order;
      order.mTotalMonom.push_back(T.data());
      order.mTieBreaker.push_back(0);
      std::vector<const int *> fine{m1.data()}, overflowing{m1.data(), m2.data()};
      ResMonomialSorter ok(M, RM, order, fine);
      EXPECT_EQ(ok.sort(), std::vector<int>{0});
      ResMonomialSorter bad(M, RM, order, overflowing);
      EXPECT_THROW(bad.sort(), exc::engine_error);
    }
}
