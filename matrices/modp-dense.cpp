#include "matrices/modp-dense.hpp"

#include <algorithm>
#include <cstring>

#include "exceptions.hpp"

namespace modp {

namespace {

// Two lanes of doubles; plain SSE2 on every x86-64.
typedef double v2d __attribute__((vector_size(16)));

inline v2d load(const double *p)
{
  v2d v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store(double *p, v2d v) { std::memcpy(p, &v, sizeof v); }

// sum of a[i] * b[i], i < len, exact when len <= chunk.
double dot_exact(const double *a, const double *b, size_t len)
{
  v2d s0 = {0.0, 0.0}, s1 = s0, s2 = s0, s3 = s0;
  size_t i = 0;
  for (; i + 8 <= len; i += 8)
    {
      s0 += load(a + i) * load(b + i);
      s1 += load(a + i + 2) * load(b + i + 2);
      s2 += load(a + i + 4) * load(b + i + 4);
      s3 += load(a + i + 6) * load(b + i + 6);
    }
  v2d s = (s0 + s1) + (s2 + s3);
  double r = s[0] + s[1];
  for (; i < len; i++) r += a[i] * b[i];
  return r;
}

// sum of a[i] * b[i] mod p for any length.
double dot(const Field &F, const double *a, const double *b, size_t len)
{
  size_t ch = F.chunk();
  double r = 0.0;
  while (len > 0)
    {
      size_t l = std::min(len, ch - 1);
      r = F.reduce(r + dot_exact(a, b, l));
      a += l;
      b += l;
      len -= l;
    }
  return r;
}

// acc[i] += alpha * b[i], i < len
void axpy(double *acc, double alpha, const double *b, size_t len)
{
  v2d al = {alpha, alpha};
  size_t i = 0;
  for (; i + 8 <= len; i += 8)
    {
      store(acc + i, load(acc + i) + al * load(b + i));
      store(acc + i + 2, load(acc + i + 2) + al * load(b + i + 2));
      store(acc + i + 4, load(acc + i + 4) + al * load(b + i + 4));
      store(acc + i + 6, load(acc + i + 6) + al * load(b + i + 6));
    }
  for (; i < len; i++) acc[i] += alpha * b[i];
}

void reduce_all(const Field &F, double *v, size_t len)
{
  for (size_t i = 0; i < len; i++) v[i] = F.reduce(v[i]);
}

// Sums sum_j coeff(j) * row(j) over a sequence of rows into acc (len
// entries, zero on entry), reducing whenever a run is full.
class Accumulator
{
 public:
  Accumulator(const Field &F, double *acc, size_t len) : mF(F), mAcc(acc), mLen(len), mCount(0)
  {
    std::fill(acc, acc + len, 0.0);
  }
  void add(double alpha, const double *row)
  {
    if (alpha == 0.0) return;
    axpy(mAcc, alpha, row, mLen);
    if (++mCount == mF.chunk() - 1)
      {
        reduce_all(mF, mAcc, mLen);
        mCount = 0;
      }
  }
  // acc reduced
  void finish() { reduce_all(mF, mAcc, mLen); }

 private:
  const Field &mF;
  double *mAcc;
  size_t mLen;
  size_t mCount;
};

}  // namespace

Field::Field(unsigned long p) : mPrime(static_cast<double>(p)), mInverse(1.0 / static_cast<double>(p))
{
  if (p < 2 || p >= (1UL << 26)) throw exc::engine_error("modulus out of range for dense elimination");
  double q = static_cast<double>(p - 1);
  double limit = 9007199254740992.0 - static_cast<double>(p);  // 2^53 - p
  double c = (q == 0.0) ? 1e15 : limit / (q * q);
  mChunk = c > 1e15 ? static_cast<size_t>(1e15) : static_cast<size_t>(c);
  if (mChunk < 2) mChunk = 2;
}

double Field::inverse(double a) const
{
  long r0 = static_cast<long>(mPrime), r1 = static_cast<long>(a);
  long t0 = 0, t1 = 1;
  while (r1 != 0)
    {
      long q = r0 / r1;
      long r2 = r0 - q * r1;
      long t2 = t0 - q * t1;
      r0 = r1;
      r1 = r2;
      t0 = t1;
      t1 = t2;
    }
  if (t0 < 0) t0 += static_cast<long>(mPrime);
  return static_cast<double>(t0);
}

namespace {

// The reduced lanes of v.
inline v2d reduce2(const Field &F, v2d v)
{
  v2d r = {F.reduce(v[0]), F.reduce(v[1])};
  return r;
}

// t (rows x cols, at most 4 x 4) := sum over l < k of a[i][l] b[l][j], reduced;
// at most lim products are summed before a reduction.
void tile_product(const Field &F,
                  const double *a,
                  size_t lda,
                  const double *b,
                  size_t ldb,
                  size_t k,
                  size_t rows,
                  size_t cols,
                  size_t lim,
                  double t[4][4])
{
  if (rows == 4 && cols == 4)
    {
      v2d z = {0.0, 0.0};
      v2d s00 = z, s01 = z, s10 = z, s11 = z, s20 = z, s21 = z, s30 = z, s31 = z;
      const double *a0 = a, *a1 = a + lda, *a2 = a + 2 * lda, *a3 = a + 3 * lda;
      size_t count = 0;
      for (size_t l = 0; l < k; l++)
        {
          v2d b0 = load(b + l * ldb), b1 = load(b + l * ldb + 2);
          v2d x0 = {a0[l], a0[l]}, x1 = {a1[l], a1[l]}, x2 = {a2[l], a2[l]}, x3 = {a3[l], a3[l]};
          s00 += x0 * b0;
          s01 += x0 * b1;
          s10 += x1 * b0;
          s11 += x1 * b1;
          s20 += x2 * b0;
          s21 += x2 * b1;
          s30 += x3 * b0;
          s31 += x3 * b1;
          if (++count == lim)
            {
              s00 = reduce2(F, s00), s01 = reduce2(F, s01), s10 = reduce2(F, s10), s11 = reduce2(F, s11);
              s20 = reduce2(F, s20), s21 = reduce2(F, s21), s30 = reduce2(F, s30), s31 = reduce2(F, s31);
              count = 0;
            }
        }
      v2d s[4][2] = {{s00, s01}, {s10, s11}, {s20, s21}, {s30, s31}};
      for (size_t r = 0; r < 4; r++)
        for (size_t c = 0; c < 4; c++) t[r][c] = F.reduce(s[r][c / 2][c % 2]);
      return;
    }
  for (size_t r = 0; r < rows; r++)
    for (size_t c = 0; c < cols; c++)
      {
        double v = 0.0;
        size_t count = 0;
        for (size_t l = 0; l < k; l++)
          {
            v += a[r * lda + l] * b[l * ldb + c];
            if (++count == lim)
              {
                v = F.reduce(v);
                count = 0;
              }
          }
        t[r][c] = F.reduce(v);
      }
}

// c := c +- a b with leading dimensions (a m x k, b k x n, c m x n), in
// 4 x 4 tiles held in registers over slices of k, the slice of b in cache.
void mult_add_strided(const Field &F,
                      const double *a,
                      size_t lda,
                      const double *b,
                      size_t ldb,
                      double *c,
                      size_t ldc,
                      size_t m,
                      size_t k,
                      size_t n,
                      bool subtract)
{
  if (m == 0 || n == 0 || k == 0) return;
  const size_t kb = 256, jb = 128;
  size_t lim = F.chunk() - 1;
  double t[4][4];
  for (size_t k0 = 0; k0 < k; k0 += kb)
    {
      size_t kl = std::min(kb, k - k0);
      for (size_t j0 = 0; j0 < n; j0 += jb)
        {
          size_t jl = std::min(jb, n - j0);
          for (size_t i = 0; i < m; i += 4)
            {
              size_t rows = std::min<size_t>(4, m - i);
              for (size_t j = 0; j < jl; j += 4)
                {
                  size_t cols = std::min<size_t>(4, jl - j);
                  tile_product(F, a + i * lda + k0, lda, b + k0 * ldb + j0 + j, ldb, kl, rows, cols, lim, t);
                  for (size_t r = 0; r < rows; r++)
                    {
                      double *crow = c + (i + r) * ldc + j0 + j;
                      for (size_t q = 0; q < cols; q++)
                        crow[q] = subtract ? F.sub(crow[q], t[r][q]) : F.add(crow[q], t[r][q]);
                    }
                }
            }
        }
    }
}

}  // namespace

// Blocked by panels of columns.  Inside a panel each column is eliminated
// with the panel's pivots so far (left-looking, one reduction per entry);
// the columns right of the panel are then brought up to date at once: the
// panel's pivot rows by forward substitution, the rows below by a product.
// The multipliers are kept apart (row i, pivot k) until the end, when they
// move to their places (i, k) of the packed layout.
void lu_in_place(const Field &F,
                 double *a,
                 size_t m,
                 size_t n,
                 std::vector<size_t> &perm,
                 bool &even,
                 std::vector<size_t> &pivots)
{
  pivots.clear();
  if (m == 0 || n == 0) return;
  const size_t panel = 48;
  size_t lw = std::min(m, n);
  std::vector<double> L(m * lw, 0.0);  // L[i * lw + k]: multiplier of row i for pivot k
  std::vector<double> u(panel), acc(std::max(n, panel));
  size_t np = 0;  // pivots so far, the row of the next pivot
  for (size_t c0 = 0; c0 < n && np < m; c0 += panel)
    {
      size_t c1 = std::min(n, c0 + panel);
      size_t p0 = np;
      for (size_t c = c0; c < c1 && np < m; c++)
        {
          // column c of the rows without pivot, against this panel's pivots
          size_t q = np - p0;
          if (q > 0)
            {
              for (size_t k = 0; k < q; k++) u[k] = a[(p0 + k) * n + c];
              for (size_t j = np; j < m; j++)
                {
                  double s = dot(F, &L[j * lw + p0], u.data(), q);
                  a[j * n + c] = F.sub(a[j * n + c], s);
                }
            }
          size_t j = np;
          while (j < m && a[j * n + c] == 0.0) j++;
          if (j == m) continue;
          if (j != np)
            {
              std::swap_ranges(a + np * n, a + np * n + n, a + j * n);
              std::swap_ranges(&L[np * lw], &L[np * lw] + np, &L[j * lw]);
              std::swap(perm[np], perm[j]);
              even = !even;
            }
          pivots.push_back(c);
          // the rest of the pivot row inside the panel
          if (q > 0 && c + 1 < c1)
            {
              size_t len = c1 - c - 1;
              Accumulator s(F, acc.data(), len);
              for (size_t k = 0; k < q; k++) s.add(L[np * lw + p0 + k], a + (p0 + k) * n + c + 1);
              s.finish();
              double *row = a + np * n + c + 1;
              for (size_t t = 0; t < len; t++) row[t] = F.sub(row[t], acc[t]);
            }
          double inv = F.inverse(a[np * n + c]);
          for (size_t i = np + 1; i < m; i++)
            {
              double v = a[i * n + c];
              L[i * lw + np] = (v == 0.0) ? 0.0 : F.mul(v, inv);
              a[i * n + c] = 0.0;
            }
          np++;
        }
      if (np == p0 || c1 == n) continue;
      // the columns right of the panel: first the panel's pivot rows
      size_t len = n - c1;
      for (size_t k = p0 + 1; k < np; k++)
        {
          Accumulator s(F, acc.data(), len);
          for (size_t t = p0; t < k; t++) s.add(L[k * lw + t], a + t * n + c1);
          s.finish();
          double *row = a + k * n + c1;
          for (size_t t = 0; t < len; t++) row[t] = F.sub(row[t], acc[t]);
        }
      // then the rows below them
      if (np < m)
        mult_add_strided(F, &L[np * lw + p0], lw, a + p0 * n + c1, n, a + np * n + c1, n, m - np, np - p0,
                         len, true);
    }
  size_t r = np;
  for (size_t i = 1; i < m; i++)
    for (size_t k = 0; k < std::min(i, r); k++) a[i * n + k] = L[i * lw + k];
}

bool lu_solve(const Field &F,
              const double *lu,
              size_t m,
              size_t n,
              const std::vector<size_t> &perm,
              const std::vector<size_t> &pivots,
              const double *b,
              size_t k,
              double *x)
{
  std::fill(x, x + n * k, 0.0);
  size_t r = pivots.size();
  std::vector<double> inv(r);
  for (size_t o = 0; o < r; o++) inv[o] = F.inverse(lu[o * n + pivots[o]]);
  // right-hand sides in blocks of columns, so that a block stays in cache
  const size_t block = 64;
  std::vector<double> y(m * block), acc(block), ucoef(r);
  for (size_t c0 = 0; c0 < k; c0 += block)
    {
      size_t w = std::min(block, k - c0);
      for (size_t i = 0; i < m; i++)
        for (size_t t = 0; t < w; t++) y[i * w + t] = b[perm[i] * k + c0 + t];
      // forward substitution with the unit lower triangle
      for (size_t i = 1; i < r; i++)
        {
          Accumulator s(F, acc.data(), w);
          for (size_t j = 0; j < i; j++) s.add(lu[i * n + j], &y[j * w]);
          s.finish();
          for (size_t t = 0; t < w; t++) y[i * w + t] = F.sub(y[i * w + t], acc[t]);
        }
      // the rows without pivot must vanish
      for (size_t i = r; i < m; i++)
        {
          Accumulator s(F, acc.data(), w);
          for (size_t j = 0; j < r; j++) s.add(lu[i * n + j], &y[j * w]);
          s.finish();
          for (size_t t = 0; t < w; t++)
            if (y[i * w + t] != acc[t]) return false;
        }
      // back substitution over the pivot columns
      for (size_t o = r; o-- > 0;)
        {
          Accumulator s(F, acc.data(), w);
          for (size_t q = o + 1; q < r; q++) s.add(lu[o * n + pivots[q]], &y[q * w]);
          s.finish();
          for (size_t t = 0; t < w; t++)
            {
              double v = F.mul(F.sub(y[o * w + t], acc[t]), inv[o]);
              y[o * w + t] = v;
              x[pivots[o] * k + c0 + t] = v;
            }
        }
    }
  return true;
}

void lu_null_space(const Field &F,
                   const double *lu,
                   size_t m,
                   size_t n,
                   const std::vector<size_t> &pivots,
                   double *ns)
{
  (void)m;
  size_t r = pivots.size();
  size_t f = n - r;
  if (f == 0) return;
  std::vector<size_t> freecols;
  freecols.reserve(f);
  for (size_t j = 0, i = 0; j < n; j++)
    {
      if (i < r && pivots[i] == j)
        i++;
      else
        freecols.push_back(j);
    }
  std::vector<double> z(r * f), acc(f);
  for (size_t o = r; o-- > 0;)
    {
      Accumulator s(F, acc.data(), f);
      for (size_t q = o + 1; q < r; q++) s.add(lu[o * n + pivots[q]], &z[q * f]);
      s.finish();
      double inv = F.inverse(lu[o * n + pivots[o]]);
      for (size_t c = 0; c < f; c++)
        {
          double rhs = (pivots[o] < freecols[c]) ? lu[o * n + freecols[c]] : 0.0;
          z[o * f + c] = F.mul(F.sub(rhs, acc[c]), inv);
        }
    }
  double minus_one = F.prime() - 1.0;
  for (size_t c = 0; c < f; c++) ns[freecols[c] * f + c] = minus_one;
  for (size_t o = 0; o < r; o++)
    for (size_t c = 0; c < f; c++) ns[pivots[o] * f + c] = z[o * f + c];
}

void mult_add(const Field &F,
              const double *a,
              const double *b,
              double *c,
              size_t m,
              size_t k,
              size_t n,
              bool subtract)
{
  mult_add_strided(F, a, k, b, n, c, n, m, k, n, subtract);
}

}  // namespace modp
