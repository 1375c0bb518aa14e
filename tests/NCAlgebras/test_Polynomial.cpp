// The storage of noncommutative polynomials: coefficients beside monomial
// records of different lengths, walked together.
#include <gtest/gtest.h>

#include <vector>

#include "NCAlgebras/Polynomial.hpp"

TEST(Polynomial, ZeroFilledIsZero)
{
  Poly *f = new Poly;
  EXPECT_TRUE(f->isZero());
  EXPECT_EQ(f->numTerms(), 0);
  EXPECT_TRUE(f->cbegin() == f->cend());
}

TEST(Polynomial, WalkingRecordsOfDifferentLengths)
{
  Poly f;
  // no weights: records [length, letters...]
  const std::vector<std::vector<int>> records = {{4, 0, 1, 0}, {2, 1}, {1}};
  // Stores the coefficients 7, 8, 9 beside the records. The lengths count themselves, so {4, 0, 1,
  // 0} has three letters and {1} is the empty word.
  for (size_t i = 0; i < records.size(); i++)
    {
      f.getCoeffInserter().push_back(ring_elem::from_int(static_cast<int64_t>(i + 7)));
      f.getMonomInserter().insert(f.getMonomInserter().end(), records[i].begin(),
                                  records[i].end());
    }
  size_t n = 0;
  auto i = f.cbegin();
  for (; i != f.cend(); ++i, ++n)
    {
      EXPECT_EQ(i.coeff().get_int(), static_cast<int64_t>(n + 7));
      // Each step moves on by the length in entry 0: the records start at offsets 0, 4 and 6, and
      // the end is at 4 + 2 + 1 = 7.
      EXPECT_EQ(i.monom()[0], records[n][0]);
    }
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(i.monomPointer(), f.monomials().data() + f.monomials().size());
  Poly g;
  g.swap(f);
  // g was empty before the swap, so f is now zero.
  EXPECT_TRUE(f.isZero());
  EXPECT_EQ(g.numTerms(), 3);
}
