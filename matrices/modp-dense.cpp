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

// acc_t[i] += alpha[t] * b[i] for four rows acc_0 .. acc_3 (stride ld).
void axpy4(double *acc, size_t ld, const double *alpha, const double *b, size_t len)
{
  v2d a0 = {alpha[0], alpha[0]}, a1 = {alpha[1], alpha[1]};
  v2d a2 = {alpha[2], alpha[2]}, a3 = {alpha[3], alpha[3]};
  double *c0 = acc, *c1 = acc + ld, *c2 = acc + 2 * ld, *c3 = acc + 3 * ld;
  size_t i = 0;
  for (; i + 2 <= len; i += 2)
    {
      v2d x = load(b + i);
      store(c0 + i, load(c0 + i) + a0 * x);
      store(c1 + i, load(c1 + i) + a1 * x);
      store(c2 + i, load(c2 + i) + a2 * x);
      store(c3 + i, load(c3 + i) + a3 * x);
    }
  for (; i < len; i++)
    {
      c0[i] += alpha[0] * b[i];
      c1[i] += alpha[1] * b[i];
      c2[i] += alpha[2] * b[i];
      c3[i] += alpha[3] * b[i];
    }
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
  std::vector<double> u(m);
  std::vector<double> acc(n);
  size_t np = 0;  // pivots so far, the row of the next pivot
  for (size_t c = 0; c < n && np < m; c++)
    {
      // column c of the rows without pivot, against the pivots so far
      if (np > 0)
        {
          for (size_t k = 0; k < np; k++) u[k] = a[k * n + c];
          for (size_t j = np; j < m; j++)
            {
              double s = dot(F, a + j * n, u.data(), np);
              a[j * n + c] = F.sub(a[j * n + c], s);
            }
        }
      size_t j = np;
      while (j < m && a[j * n + c] == 0.0) j++;
      if (j == m) continue;
      if (j != np)
        {
          std::swap_ranges(a + np * n, a + np * n + n, a + j * n);
          std::swap(perm[np], perm[j]);
          even = !even;
        }
      pivots.push_back(c);
      // the rest of the pivot row
      if (np > 0 && c + 1 < n)
        {
          size_t len = n - c - 1;
          Accumulator s(F, acc.data(), len);
          for (size_t k = 0; k < np; k++) s.add(a[np * n + k], a + k * n + c + 1);
          s.finish();
          double *row = a + np * n + c + 1;
          for (size_t t = 0; t < len; t++) row[t] = F.sub(row[t], acc[t]);
        }
      if (np + 1 >= m)
        {
          np++;
          break;
        }
      double inv = F.inverse(a[np * n + c]);
      for (size_t i = np + 1; i < m; i++)
        {
          double v = a[i * n + c];
          a[i * n + np] = (v == 0.0) ? 0.0 : F.mul(v, inv);
          if (np < c) a[i * n + c] = 0.0;
        }
      np++;
    }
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
  if (m == 0 || n == 0 || k == 0) return;
  const size_t block = 256;
  std::vector<double> acc(4 * block);
  for (size_t j0 = 0; j0 < n; j0 += block)
    {
      size_t w = std::min(block, n - j0);
      for (size_t i0 = 0; i0 < m; i0 += 4)
        {
          size_t rows = std::min<size_t>(4, m - i0);
          std::fill(acc.begin(), acc.end(), 0.0);
          size_t count = 0;
          for (size_t kk = 0; kk < k; kk++)
            {
              double alpha[4] = {0.0, 0.0, 0.0, 0.0};
              for (size_t t = 0; t < rows; t++) alpha[t] = a[(i0 + t) * k + kk];
              axpy4(acc.data(), block, alpha, b + kk * n + j0, w);
              if (++count == F.chunk() - 1)
                {
                  reduce_all(F, acc.data(), acc.size());
                  count = 0;
                }
            }
          for (size_t t = 0; t < rows; t++)
            {
              double *crow = c + (i0 + t) * n + j0;
              for (size_t jj = 0; jj < w; jj++)
                {
                  double v = F.reduce(acc[t * block + jj]);
                  crow[jj] = subtract ? F.sub(crow[jj], v) : F.add(crow[jj], v);
                }
            }
        }
    }
}

}  // namespace modp
