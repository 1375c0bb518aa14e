// Dense elimination over ZZ/p on residues held as doubles, for the small
// primes of the table and floating-point prime fields (p < 2^26).
//
// Entries are residues 0..p-1 in row-major arrays.  Products of two
// residues are exact in a double and are summed without reduction in runs
// of at most Modp::chunk() terms, so every intermediate value is an exact
// integer below 2^53; one reduction ends each run.  The results are those
// of the plain element-by-element elimination: only the order of the
// additions differs.
#pragma once

#include <cstddef>
#include <vector>

namespace modp {

class Field
{
 public:
  // 2 <= p < 2^26
  explicit Field(unsigned long p);

  double prime() const { return mPrime; }
  // How many products of two residues (plus one residue) a double holds
  // exactly.
  size_t chunk() const { return mChunk; }

  // x mod p for an integer 0 <= x < 2^53.
  double reduce(double x) const
  {
    double q = static_cast<double>(static_cast<long long>(x * mInverse));
    double r = x - q * mPrime;
    if (r < 0.0)
      r += mPrime;
    else if (r >= mPrime)
      r -= mPrime;
    return r;
  }
  double sub(double a, double b) const { return a >= b ? a - b : a + (mPrime - b); }
  double add(double a, double b) const
  {
    double s = a + b;
    return s >= mPrime ? s - mPrime : s;
  }
  double mul(double a, double b) const { return reduce(a * b); }
  double neg(double a) const { return a == 0.0 ? 0.0 : mPrime - a; }
  // a != 0
  double inverse(double a) const;

 private:
  double mPrime;
  double mInverse;
  size_t mChunk;
};

// The packed LU of the m x n matrix a in place, with the first nonzero entry
// of each column (after elimination) as its pivot: row k < r holds row k of
// U from its pivot column on, entry (j, k) for j > k the multiplier of row j
// for pivot k, every other entry zero.  perm (identity on entry, m entries)
// receives the row order, even whether it is an even permutation, pivots the
// pivot columns.
void lu_in_place(const Field &F,
                 double *a,
                 size_t m,
                 size_t n,
                 std::vector<size_t> &perm,
                 bool &even,
                 std::vector<size_t> &pivots);

// Solves A X = B against the packed LU of A (m x n) for the k columns of B
// (m x k): x (n x k) receives the solution that is zero at the non-pivot
// columns.  False when some column of B is not in the column space of A.
bool lu_solve(const Field &F,
              const double *lu,
              size_t m,
              size_t n,
              const std::vector<size_t> &perm,
              const std::vector<size_t> &pivots,
              const double *b,
              size_t k,
              double *x);

// The kernel basis from the packed LU of A (m x n): ns (n x (n - r), zero on
// entry) receives in column c the vector x with x(j) = -1 at the c-th free
// column j, x = 0 at the other free columns, and A x = 0.
void lu_null_space(const Field &F,
                   const double *lu,
                   size_t m,
                   size_t n,
                   const std::vector<size_t> &pivots,
                   double *ns);

// c := c + a b (subtract: c := c - a b); a is m x k, b k x n, c m x n.
void mult_add(const Field &F,
              const double *a,
              const double *b,
              double *c,
              size_t m,
              size_t k,
              size_t n,
              bool subtract);

}  // namespace modp
