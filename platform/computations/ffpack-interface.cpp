/*
 * Computes rank, determinant, inverse, kernel, solutions, rank profiles and matrix products over
 * ZZ/p by handing row-major blocks of doubles to fflas-ffpack. The routines that eliminate first
 * take a working copy, let the library overwrite it, and write to the caller's matrix only once
 * the outcome is known. The rank takes another path: rankOfResidues copies the entries as floats
 * or doubles, and the copy comes back here to rankInPlace. The products need no copy and share one
 * gemm. Sizes of zero are answered before the library is called.
 */
#include "platform/computations/ffpack-interface.hpp"

#include <fflas-ffpack/fflas/fflas.h>
#include <fflas-ffpack/ffpack/ffpack.h>

#include <algorithm>
#include <string>

#include "exceptions.hpp"

namespace ffpackInterface {

namespace {

using Field = Xq::ARingZZpFFPACK::FieldType;

// A working copy of A in malloc'd memory (the library eliminates in place).
std::vector<double> working_copy(const FieldMatrix &A)
{
  // An empty matrix gives an empty vector, so its array pointer takes no part in any arithmetic.
  size_t n = A.numRows() * A.numColumns();
  const double *a = A.rowMajorArray();
  return n == 0 ? std::vector<double>() : std::vector<double>(a, a + n);
}

// X becomes the rows x cols matrix whose row-major entries are src.
void store(FieldMatrix &X, size_t rows, size_t cols, const double *src, size_t ld)
{
  // ld is the distance between row starts in src and may differ from cols: the kernel basis
  // arrives with a stride that the library chose.
  X.resize(rows, cols);
  for (size_t i = 0; i < rows; i++)
    for (size_t j = 0; j < cols; j++) X.entry(i, j) = src[i * ld + j];
}

// Frees a block the library allocated.
struct LibraryBlock
{
  // The library sets p through a reference. The destructor then releases the block on every way
  // out of the caller, an exception included.
  double *p = nullptr;
  ~LibraryBlock()
  {
    if (p != nullptr) FFLAS::fflas_delete(p);
  }
};
struct LibraryIndices
{
  size_t *p = nullptr;
  ~LibraryIndices()
  {
    if (p != nullptr) FFLAS::fflas_delete(p);
  }
};

// Comparing with 0.0 exactly is right because entries are whole residues 0..p-1, with no rounding
// involved.
bool is_zero_matrix(const FieldMatrix &B)
{
  size_t n = B.numRows() * B.numColumns();
  const double *b = B.rowMajorArray();
  for (size_t i = 0; i < n; i++)
    if (b[i] != 0.0) return false;
  return true;
}

}  // namespace

size_t rank(const FieldMatrix &A)
{
  const double *a = A.rowMajorArray();
  const size_t n = A.numColumns();
  // The lambda reads entry (i, j) in place: with n = 4 columns, entry (2, 1) is a[9]. A itself is
  // not changed, as the elimination runs on the copy made by rankOfResidues.
  return rankOfResidues(A.ring().characteristic(), A.numRows(), n,
                        [a, n](size_t i, size_t j) { return a[i * n + j]; });
}

// Below the library's crossover its double products convert each operand
// to floats and back, call by call; a float matrix from the start spares that.
bool singlePrecision(unsigned long p) { return p < DOUBLE_TO_FLOAT_CROSSOVER; }

namespace {

template <typename Element>
size_t rank_in_place(unsigned long p, size_t m, size_t n, Element *a)
{
  // The rows lie without gaps, so n serves both as the column count and as the row stride.
  if (m == 0 || n == 0) return 0;
  Givaro::Modular<Element> F(static_cast<Element>(p));
  return FFPACK::Rank(F, m, n, a, n);
}

void need_prime_at_most(unsigned long p, unsigned long largest)
{
  if (p < 2 || p > largest)
    throw exc::engine_error("prime " + std::to_string(p) + " out of range for this rank routine");
}

}  // namespace

size_t rankInPlace(unsigned long p, size_t m, size_t n, float *a)
{
  // The bound is the last prime for which singlePrecision holds, so the float routine and the
  // choice made in rankOfResidues agree.
  need_prime_at_most(p, DOUBLE_TO_FLOAT_CROSSOVER - 1);
  return rank_in_place(p, m, n, a);
}

size_t rankInPlace(unsigned long p, size_t m, size_t n, double *a)
{
  need_prime_at_most(p, kMaxDoublePrime);
  return rank_in_place(p, m, n, a);
}

void determinant(const FieldMatrix &A, FieldElement &result)
{
  size_t n = A.numRows();
  if (n != A.numColumns()) throw exc::engine_error("expected a square matrix");
  if (n == 0)
    {
      result = 1.0;
      return;
    }
  std::vector<double> a = working_copy(A);
  double d = 0.0;
  FFPACK::Det(A.ring().field(), d, n, a.data(), n);
  result = d;
}

bool inverse(const FieldMatrix &A, FieldMatrix &X)
{
  size_t n = A.numRows();
  if (n != A.numColumns()) return false;
  if (n == 0)
    {
      X.resize(0, 0);
      return true;
    }
  // Through the LU factorisation (Invert2): the library's in-place
  // Gauss-Jordan inversion (Invert) returns wrong inverses for some
  // matrices, the 2 x 2 exchange [[0, 1], [1, 0]] among them.
  std::vector<double> a = working_copy(A);
  std::vector<double> x(n * n);
  int nullity = 0;
  // The inverse goes to x, apart from X, so a positive nullity can still return false with the
  // caller's matrix untouched.
  FFPACK::Invert2(A.ring().field(), n, a.data(), n, x.data(), n, nullity);
  if (nullity != 0) return false;
  store(X, n, n, x.data(), n);
  return true;
}

size_t nullSpace(const FieldMatrix &A, FieldMatrix &N)
{
  size_t m = A.numRows(), n = A.numColumns();
  if (m == 0 || n == 0)
    {
      // every column is free
      N.resize(n, n);
      // The kernel is the whole space, with the identity as its basis. Only the diagonal is
      // written, so the other entries must be zero after resize.
      for (size_t i = 0; i < n; i++) N.entry(i, i) = 1.0;
      return n;
    }
  std::vector<double> a = working_copy(A);
  LibraryBlock ns;
  size_t ldn = 0, dim = 0;
  FFPACK::NullSpaceBasis(A.ring().field(), FFLAS::FflasRight, m, n, a.data(), n, ns.p, ldn, dim);
  if (dim == 0)
    N.resize(n, 0);
  else
    store(N, n, dim, ns.p, ldn);
  return dim;
}

bool solveLinear(const FieldMatrix &A, const FieldMatrix &B, FieldMatrix &X)
{
  size_t m = A.numRows(), n = A.numColumns(), k = B.numColumns();
  // Without equations or right-hand sides there is nothing to violate, so a solution always
  // exists.
  if (k == 0 || m == 0)
    {
      X.resize(n, k);
      return true;
    }
  if (n == 0)
    {
      // only B = 0 lies in the column space of a matrix without columns
      if (!is_zero_matrix(B)) return false;
      X.resize(0, k);
      return true;
    }
  std::vector<double> a = working_copy(A);
  std::vector<double> x(n * k, 0.0);
  int info = 0;
  // A may be rectangular and of any rank. A nonzero info means that the system is inconsistent,
  // and X is written only after that test.
  FFPACK::fgesv(A.ring().field(), FFLAS::FflasLeft, m, n, k, a.data(), n, x.data(), k,
                B.rowMajorArray(), k, &info);
  if (info != 0) return false;
  store(X, n, k, x.data(), k);
  return true;
}

size_t rankProfile(const FieldMatrix &A, bool row_profile, std::vector<size_t> &profile)
{
  profile.clear();
  size_t m = A.numRows(), n = A.numColumns();
  if (m == 0 || n == 0) return 0;
  std::vector<double> a = working_copy(A);
  LibraryIndices prof;
  size_t r;
  if (row_profile)
    r = FFPACK::RowRankProfile(A.ring().field(), m, n, a.data(), n, prof.p);
  else
    r = FFPACK::ColumnRankProfile(A.ring().field(), m, n, a.data(), n, prof.p);
  // Only the first r indices belong to the profile. They are sorted because elimination with
  // pivoting need not yield them in increasing order.
  profile.assign(prof.p, prof.p + r);
  std::sort(profile.begin(), profile.end());
  return r;
}

}  // namespace ffpackInterface

namespace MatrixOps {

namespace {

// C := C + alpha A B with the sizes already fitting.
void gemm(ffpackInterface::FieldMatrix &C,
          const ffpackInterface::FieldMatrix &A,
          const ffpackInterface::FieldMatrix &B,
          bool subtract,
          bool overwrite)
{
  // The field's minus one as the factor of A B turns the sum into a difference, and a zero factor
  // on C discards its old entries. C is written while A and B are read, so it must be a different
  // matrix from both.
  const Xq::ARingZZpFFPACK::FieldType &F = C.ring().field();
  size_t m = A.numRows(), k = A.numColumns(), n = B.numColumns();
  if (m == 0 || n == 0) return;
  if (k == 0)
    {
      // With an inner size of zero the product is the zero matrix: overwriting clears C, while
      // adding or subtracting leaves it alone.
      if (overwrite)
        for (size_t i = 0; i < m; i++)
          for (size_t j = 0; j < n; j++) C.entry(i, j) = 0.0;
      return;
    }
  FFLAS::fgemm(F, FFLAS::FflasNoTrans, FFLAS::FflasNoTrans, m, n, k, subtract ? F.mOne : F.one,
               A.rowMajorArray(), k, B.rowMajorArray(), n, overwrite ? F.zero : F.one,
               C.rowMajorArray(), n);
}

}  // namespace

void mult(const ffpackInterface::FieldMatrix &A,
          const ffpackInterface::FieldMatrix &B,
          ffpackInterface::FieldMatrix &C)
{
  gemm(C, A, B, false, true);
}

void addMultipleTo(ffpackInterface::FieldMatrix &C,
                   const ffpackInterface::FieldMatrix &A,
                   const ffpackInterface::FieldMatrix &B)
{
  gemm(C, A, B, false, false);
}

void subtractMultipleTo(ffpackInterface::FieldMatrix &C,
                        const ffpackInterface::FieldMatrix &A,
                        const ffpackInterface::FieldMatrix &B)
{
  gemm(C, A, B, true, false);
}

}  // namespace MatrixOps
