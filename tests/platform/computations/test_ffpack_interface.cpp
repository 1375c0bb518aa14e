// The fflas-ffpack wrapper over ZZ/p in floating point.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "exceptions.hpp"
#include "platform/computations/ffpack-interface.hpp"

namespace {

using Mat = ffpackInterface::FieldMatrix;

Mat from_rows(const Xq::ARingZZpFFPACK &R, size_t m, size_t n, const std::vector<long> &v)
{
  Mat A(R, m, n);
  for (size_t i = 0; i < m; i++)
    for (size_t j = 0; j < n; j++) R.set_from_long(A.entry(i, j), v[i * n + j]);
  return A;
}

// A B computed exactly in integers, reduced mod p.
std::vector<long> exact_product(const Mat &A, const Mat &B, long p)
{
  size_t m = A.numRows(), k = A.numColumns(), n = B.numColumns();
  std::vector<long> c(m * n);
  for (size_t i = 0; i < m; i++)
    for (size_t j = 0; j < n; j++)
      {
        unsigned __int128 s = 0;
        for (size_t l = 0; l < k; l++)
          s += static_cast<unsigned __int128>(static_cast<uint64_t>(A.entry(i, l))) *
               static_cast<uint64_t>(B.entry(l, j));
        c[i * n + j] = static_cast<long>(s % static_cast<unsigned __int128>(p));
      }
  return c;
}

}  // namespace

TEST(FfpackInterface, RankDeterminantInverse)
{
  Xq::ARingZZpFFPACK R(101);
  Mat A = from_rows(R, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(ffpackInterface::rank(A), 2u);
  EXPECT_EQ(A.entry(2, 2), 9.0);  // unchanged
  double d = 0;
  ffpackInterface::determinant(A, d);
  EXPECT_EQ(d, 0.0);
  Mat B = from_rows(R, 2, 2, {0, 1, 1, 0});
  ffpackInterface::determinant(B, d);
  EXPECT_EQ(d, 100.0);
  Mat X(R, 2, 2);
  ASSERT_TRUE(ffpackInterface::inverse(B, X));
  EXPECT_EQ(X.entry(0, 1), 1.0);
  EXPECT_EQ(X.entry(0, 0), 0.0);
  EXPECT_FALSE(ffpackInterface::inverse(A, X));
  Mat W(R, 2, 3);
  EXPECT_FALSE(ffpackInterface::inverse(W, X));
  EXPECT_THROW(ffpackInterface::determinant(W, d), exc::engine_error);
  Mat E(R, 0, 0);
  ffpackInterface::determinant(E, d);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(ffpackInterface::rank(Mat(R, 0, 4)), 0u);

  // random invertible matrices: A X = I
  std::mt19937 gen(3);
  for (size_t n : {5u, 33u, 80u})
    {
      std::vector<long> v(n * n);
      for (auto &x : v) x = static_cast<long>(gen() % 101);
      Mat M = from_rows(R, n, n, v), Y(R, n, n);
      if (!ffpackInterface::inverse(M, Y)) continue;
      std::vector<long> P = exact_product(M, Y, 101);
      for (size_t i = 0; i < n; i++)
        for (size_t j = 0; j < n; j++) EXPECT_EQ(P[i * n + j], i == j ? 1 : 0);
    }
}

TEST(FfpackInterface, KernelsSolutionsProfiles)
{
  Xq::ARingZZpFFPACK R(101);
  Mat A = from_rows(R, 2, 4, {1, 2, 3, 4, 2, 4, 6, 9});
  Mat N(R, 0, 0);
  EXPECT_EQ(ffpackInterface::nullSpace(A, N), 2u);
  EXPECT_EQ(N.numRows(), 4u);
  EXPECT_EQ(N.numColumns(), 2u);
  for (long v : exact_product(A, N, 101)) EXPECT_EQ(v, 0);
  EXPECT_EQ(ffpackInterface::nullSpace(Mat(R, 0, 3), N), 3u);
  EXPECT_EQ(N.numColumns(), 3u);

  Mat B = from_rows(R, 2, 1, {3, 7});
  Mat X(R, 0, 0);
  ASSERT_TRUE(ffpackInterface::solveLinear(A, B, X));
  EXPECT_EQ(X.numRows(), 4u);
  std::vector<long> AX = exact_product(A, X, 101);
  EXPECT_EQ(AX, (std::vector<long>{3, 7}));
  Mat C = from_rows(R, 2, 1, {3, 5});  // row 2 of T is twice row 1, but 5 is not twice 3
  Mat T = from_rows(R, 2, 2, {1, 2, 2, 4});
  EXPECT_FALSE(ffpackInterface::solveLinear(T, C, X));
  EXPECT_TRUE(ffpackInterface::solveLinear(Mat(R, 2, 0), Mat(R, 2, 1), X));
  EXPECT_FALSE(ffpackInterface::solveLinear(Mat(R, 2, 0), B, X));

  std::vector<size_t> prof;
  Mat P = from_rows(R, 3, 2, {1, 2, 2, 4, 0, 1});
  EXPECT_EQ(ffpackInterface::rankProfile(P, false, prof), 2u);
  EXPECT_EQ(prof, (std::vector<size_t>{0, 1}));
  ffpackInterface::rankProfile(P, true, prof);
  EXPECT_EQ(prof, (std::vector<size_t>{0, 2}));
  ffpackInterface::rankProfile(Mat(R, 0, 2), false, prof);
  EXPECT_TRUE(prof.empty());
}

// The field admits only moduli whose products stay exact in a double; at
// the largest prime it admits, products of the largest residues are exact.
TEST(FfpackInterface, ModulusBoundKeepsProductsExact)
{
  EXPECT_THROW(Xq::ARingZZpFFPACK(32771), exc::engine_error);
  EXPECT_THROW(Xq::ARingZZpFFPACK(65521), exc::engine_error);
  Xq::ARingZZpFFPACK R(32749);
  size_t n = 70;
  std::vector<long> v(n * n, 32748);
  std::mt19937 gen(8);
  for (size_t i = 0; i < n * n; i += 3) v[i] = static_cast<long>(gen() % 32749);
  Mat A = from_rows(R, n, n, v), B = from_rows(R, n, n, v);
  Mat C(R, n, n);
  MatrixOps::mult(A, B, C);
  std::vector<long> P = exact_product(A, B, 32749);
  for (size_t i = 0; i < n * n; i++) ASSERT_EQ(static_cast<long>(C.rowMajorArray()[i]), P[i]);
  MatrixOps::subtractMultipleTo(C, A, B);
  for (size_t i = 0; i < n * n; i++) ASSERT_EQ(C.rowMajorArray()[i], 0.0);
  MatrixOps::addMultipleTo(C, A, B);
  for (size_t i = 0; i < n * n; i++) ASSERT_EQ(static_cast<long>(C.rowMajorArray()[i]), P[i]);
}

// The rank of residues in floats and in doubles: a tall matrix (copied the
// wide way round) and its transpose agree with the rank built in, and a
// prime beyond a precision is refused, not computed wrongly.
TEST(FfpackInterface, RankOfResiduesInBothPrecisions)
{
  EXPECT_TRUE(ffpackInterface::singlePrecision(797));
  EXPECT_FALSE(ffpackInterface::singlePrecision(809));
  std::mt19937 gen(3);
  for (unsigned long p : {2ul, 797ul, 809ul, 67108859ul})
    {
      SCOPED_TRACE(p);
      // a 150 x 40 matrix with rows 2k and 2k+1 equal and columns 30..39
      // copies of columns 0..9: rank at most 30, and 30 with near
      // certainty for every prime but 2
      const size_t m = 150, n = 40;
      std::vector<unsigned long> v(m * n);
      for (size_t i = 0; i < m; i += 2)
        for (size_t j = 0; j < n; j++)
          v[i * n + j] = v[(i + 1) * n + j] = std::uniform_int_distribution<unsigned long>(0, p - 1)(gen);
      for (size_t i = 0; i < m; i++)
        for (size_t j = 30; j < n; j++) v[i * n + j] = v[i * n + j - 30];
      size_t tall = ffpackInterface::rankOfResidues(p, m, n, [&](size_t i, size_t j) { return v[i * n + j]; });
      size_t wide = ffpackInterface::rankOfResidues(p, n, m, [&](size_t i, size_t j) { return v[j * n + i]; });
      EXPECT_EQ(tall, wide);
      EXPECT_LE(tall, 30u);
      if (p > 2)
        {
          EXPECT_EQ(tall, 30u);
        }
    }
  std::vector<float> f(4, 1.0f);
  EXPECT_THROW(ffpackInterface::rankInPlace(809, 2, 2, f.data()), exc::engine_error);
  std::vector<double> d(4, 1.0);
  EXPECT_THROW(ffpackInterface::rankInPlace(94906267, 2, 2, d.data()), exc::engine_error);
  EXPECT_EQ(ffpackInterface::rankInPlace(67108859, 2, 2, d.data()), 1u);
}
