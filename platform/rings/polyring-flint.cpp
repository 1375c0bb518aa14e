// Products and exact quotients of polynomials over ZZ/p, QQ and ZZ through
// FLINT's multivariate polynomials, converting at the edges.
//
// FLINT picks a dense (Kronecker/array) or heap algorithm by shape on packed
// exponent words, which is what the engine's own heap product cannot match
// on large operands.  The path is taken only when it gives exactly the
// engine's result:
// - no variable is invertible (every exponent is nonnegative), no slot of
//   the monomial order is packed, the slot rows have an integral left
//   inverse (so exponents are a linear function of the slots), and the
//   extremes of every slot of the product (the encoding is additive; for
//   graded orders bounded through the lead terms' degrees) stay within 32
//   bits, so no monomial of the result can overflow (a quotient's slot
//   ranges lie within the dividend's);
// - the monoid's order equals one of FLINT's (degrevlex, lex, deglex) on all
//   exponent vectors, decided once from the encoding, so FLINT's results
//   come back in the monoid's order.
//
// The edges never decode a monomial through the order: the packed FLINT
// word of a term is a linear function of its slot row, and the slot row of
// a result term a linear function of the exponents read from FLINT's fields.
// Long results are laid out term after term in collected chunks (short ones
// come from the collector in batches), which the collector marks through
// their terms' next and coefficient words only (polyring-arith-terms.hpp);
// their rational and integer coefficients are written into atomic chunks,
// each number with its limbs beside it; word-sized ones are written in
// place.  In graded orders whose
// exponents FLINT packs into one word, the slot row of a term comes from
// one multiplication of that word.  Operands in graded orders are walked
// for their length and then converted once.  FLINT's arrays of long
// operands and results come from blocks each thread keeps, so their pages
// are not faulted in anew, and a long result's integer coefficients stay in
// its array for the thread's next product.
//
// Products that fill little of their exponent box (over QQ and ZZ those of
// word-sized coefficients), and exact quotients over ZZ/p that are not
// dense, are built by slices instead (polyring-arith-sparse.cpp).
//
// Exact quotients of operands that fill most of their exponent box are
// found by division on a dense array of residues indexed in lex order,
// which does the work of the heap division with plain array updates: over
// ZZ/p with the field's residues, over QQ and ZZ modulo four word-sized
// primes at once, recombined and proven exact by a coefficient bound.
#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mpoly.h>
#include <flint/fmpz_vec.h>
#include <flint/nmod_mpoly.h>
#include <flint/ulong_extras.h>
#include <gc.h>
#include <gmp.h>
#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numeric>
#include <vector>

#include "interface/xq-mem.hpp"
#include "platform/rings/polyring-arith-dense.hpp"
#include "platform/rings/polyring-arith-terms.hpp"
#include "platform/rings/polyring.hpp"

namespace {

// Products with fewer term pairs stay on the engine's heap.
constexpr double kMinPairs = 400;
// Products whose exponent box has more cells than this per pair of terms
// are sparse.
constexpr double kSparseBoxPerPair = 4;

// ---- the encoding as a linear map ----------------------------------------------------

// Slot s of the monomial x^e is sum_v enc[s][v] e_v; dec gives e back from
// a slot row: e_v = sum of weight * row[slot] over dec[v].
struct Encoding
{
  int n = 0;
  int nslots = 0;
  std::vector<long> enc;  // nslots x n
  struct Entry
  {
    int slot;
    long weight;
  };
  std::vector<std::vector<Entry>> dec;
  std::vector<std::vector<Entry>> slot_terms;  // the nonzero enc[s][v], as (v, weight)
  ordering_t ord = ORD_DEGREVLEX;

  bool make(const Monoid *M)
  {
    n = M->n_vars();
    nslots = M->monomial_size();
    if (n == 0 || nslots < n || M->has_packed_slots() || M->n_invertible_vars() != 0)
      return false;
    enc.assign(static_cast<size_t>(nslots) * n, 0);
    std::vector<int> unit(static_cast<size_t>(n), 0);
    std::vector<int> row(static_cast<size_t>(nslots));
    for (int v = 0; v < n; v++)
      {
        unit[v] = 1;
        M->from_expvector(unit.data(), row.data());
        unit[v] = 0;
        for (int s = 0; s < nslots; s++) enc[s * n + v] = row[s];
      }
    slot_terms.assign(static_cast<size_t>(nslots), {});
    for (int s = 0; s < nslots; s++)
      for (int v = 0; v < n; v++)
        if (enc[s * n + v] != 0) slot_terms[s].push_back({v, enc[s * n + v]});
    return left_inverse() && find_order();
  }

  // n independent slots whose matrix has an integral inverse, found by
  // elimination in floating point and checked exactly.
  bool left_inverse()
  {
    std::vector<int> chosen;
    std::vector<std::vector<double>> basis;  // reduced rows of the chosen slots
    std::vector<int> pivots;
    for (int s = 0; s < nslots && static_cast<int>(chosen.size()) < n; s++)
      {
        std::vector<double> r(static_cast<size_t>(n));
        for (int v = 0; v < n; v++) r[v] = static_cast<double>(enc[s * n + v]);
        for (size_t b = 0; b < basis.size(); b++)
          {
            double c = r[pivots[b]] / basis[b][pivots[b]];
            if (c != 0)
              for (int v = 0; v < n; v++) r[v] -= c * basis[b][v];
          }
        int piv = -1;
        for (int v = 0; v < n; v++)
          if (std::fabs(r[v]) > 1e-9 && (piv < 0 || std::fabs(r[v]) > std::fabs(r[piv]))) piv = v;
        if (piv < 0) continue;
        chosen.push_back(s);
        basis.push_back(r);
        pivots.push_back(piv);
      }
    if (static_cast<int>(chosen.size()) != n) return false;
    // Invert S (row k: slot chosen[k]) by Gauss-Jordan.
    std::vector<double> a(static_cast<size_t>(n) * 2 * n, 0);
    for (int k = 0; k < n; k++)
      {
        for (int v = 0; v < n; v++) a[k * 2 * n + v] = static_cast<double>(enc[chosen[k] * n + v]);
        a[k * 2 * n + n + k] = 1;
      }
    for (int c = 0; c < n; c++)
      {
        int best = c;
        for (int k = c + 1; k < n; k++)
          if (std::fabs(a[k * 2 * n + c]) > std::fabs(a[best * 2 * n + c])) best = k;
        if (std::fabs(a[best * 2 * n + c]) < 1e-9) return false;
        for (int j = 0; j < 2 * n; j++) std::swap(a[c * 2 * n + j], a[best * 2 * n + j]);
        double p = a[c * 2 * n + c];
        for (int j = 0; j < 2 * n; j++) a[c * 2 * n + j] /= p;
        for (int k = 0; k < n; k++)
          if (k != c && a[k * 2 * n + c] != 0)
            {
              double f = a[k * 2 * n + c];
              for (int j = 0; j < 2 * n; j++) a[k * 2 * n + j] -= f * a[c * 2 * n + j];
            }
      }
    // e = S^-1 (rows of the chosen slots): S^-1[v][k] weighs slot chosen[k].
    std::vector<long> inv(static_cast<size_t>(n) * n);
    for (int v = 0; v < n; v++)
      for (int k = 0; k < n; k++)
        {
          double x = a[v * 2 * n + n + k];
          if (std::fabs(x) > 1e9 || std::fabs(x - std::round(x)) > 1e-6) return false;
          inv[v * n + k] = std::lround(x);
        }
    for (int v = 0; v < n; v++)
      for (int w = 0; w < n; w++)
        {
          long sum = 0;
          for (int k = 0; k < n; k++) sum += inv[v * n + k] * enc[chosen[k] * n + w];
          if (sum != (v == w ? 1 : 0)) return false;
        }
    dec.assign(static_cast<size_t>(n), {});
    for (int v = 0; v < n; v++)
      for (int k = 0; k < n; k++)
        if (inv[v * n + k] != 0) dec[v].push_back({chosen[k], inv[v * n + k]});
    return true;
  }

  // The monoid compares slot rows word by word; FLINT's order o compares
  // F e for its matrix F (degrevlex: the degree, then minus the exponents
  // from the last variable; deglex: the degree, then the exponents; lex:
  // the exponents).  The orders agree on every pair when each slot row,
  // written in the rows of F, adds at most the next row of F, with a
  // positive coefficient.
  bool find_order()
  {
    for (ordering_t o : {ORD_DEGREVLEX, ORD_LEX, ORD_DEGLEX})
      if (agrees(o))
        {
          ord = o;
          return true;
        }
    return false;
  }

  bool agrees(ordering_t o) const
  {
    int rank = 0;
    std::vector<long> t(static_cast<size_t>(n));
    for (int s = 0; s < nslots && rank < n; s++)
      {
        const long *e = &enc[s * n];
        if (o == ORD_LEX)
          for (int v = 0; v < n; v++) t[v] = e[v];
        else if (o == ORD_DEGLEX)
          {
            t[0] = e[n - 1];
            for (int k = 0; k + 1 < n; k++) t[k + 1] = e[k] - e[n - 1];
          }
        else
          {
            t[0] = e[0];
            for (int j = 1; j < n; j++) t[j] = e[0] - e[n - j];
          }
        for (int k = rank + 1; k < n; k++)
          if (t[k] != 0) return false;
        if (t[rank] > 0)
          rank++;
        else if (t[rank] < 0)
          return false;
      }
    return rank == n;
  }

  void exponents(const int *row, long *e) const
  {
    for (int v = 0; v < n; v++)
      {
        long x = 0;
        for (const Entry &d : dec[v]) x += d.weight * row[d.slot];
        e[v] = x;
      }
  }
};

// Exponent maxima of a list and its length.
struct Extent
{
  size_t length = 0;
  std::vector<long> maxe;
  long maxdeg = 0;
  std::vector<long> slot_lo, slot_hi;
  bool nonnegative = true;

  void read(const Encoding &E, const Nterm *f)
  {
    int n = E.n;
    maxe.assign(static_cast<size_t>(n), 0);
    slot_lo.assign(static_cast<size_t>(E.nslots), LONG_MAX);
    slot_hi.assign(static_cast<size_t>(E.nslots), LONG_MIN);
    std::vector<long> e(static_cast<size_t>(n));
    for (const Nterm *t = f; t != nullptr; t = t->next)
      {
        length++;
        E.exponents(t->monom, e.data());
        long d = 0;
        for (int v = 0; v < n; v++)
          {
            if (e[v] < 0) nonnegative = false;
            if (e[v] > maxe[v]) maxe[v] = e[v];
            d += e[v];
          }
        if (d > maxdeg) maxdeg = d;
        for (int s = 0; s < E.nslots; s++)
          {
            long x = t->monom[s];
            if (x < slot_lo[s]) slot_lo[s] = x;
            if (x > slot_hi[s]) slot_hi[s] = x;
          }
      }
  }

  // The same for an order that compares degrees first, read from the lead
  // term (of the largest degree) without walking the list: every exponent
  // and the degree are at most that degree, and the slot extremes are
  // bounded through it; the length is left 0.
  void read_graded(const Encoding &E, const Nterm *f)
  {
    int n = E.n;
    std::vector<long> e(static_cast<size_t>(n));
    E.exponents(f->monom, e.data());
    maxdeg = 0;
    for (int v = 0; v < n; v++) maxdeg += e[v];
    maxe.assign(static_cast<size_t>(n), maxdeg);
    slot_lo.assign(static_cast<size_t>(E.nslots), 0);
    slot_hi.assign(static_cast<size_t>(E.nslots), 0);
    for (int s = 0; s < E.nslots; s++)
      for (int v = 0; v < n; v++)
        {
          long c = E.enc[s * n + v];
          (c < 0 ? slot_lo[s] : slot_hi[s]) += c * maxdeg;
        }
  }

  long max_field() const
  {
    long m = maxdeg;
    for (long x : maxe) m = std::max(m, x);
    return m;
  }
};

// FLINT's packed words of exponent vectors in a context: word w of x^e is
// sum_s row[s] * q[s][w] (modulo 2^64, exact as the packed value fits).
struct Packing
{
  flint_bitcnt_t bits = 0;
  slong N = 0;
  std::vector<ulong> q;  // nslots x N

  bool make(const Encoding &E, long max_field, const mpoly_ctx_t mctx)
  {
    flint_bitcnt_t b = FLINT_BIT_COUNT(static_cast<ulong>(max_field)) + 1;
    if (b < MPOLY_MIN_BITS) b = MPOLY_MIN_BITS;
    if (b > FLINT_BITS) return false;
    bits = mpoly_fix_bits(b, mctx);
    N = mpoly_words_per_exp(bits, mctx);
    int n = E.n;
    std::vector<ulong> unit(static_cast<size_t>(n), 0);
    std::vector<ulong> pv(static_cast<size_t>(n) * N);
    for (int v = 0; v < n; v++)
      {
        unit[v] = 1;
        mpoly_set_monomial_ui(&pv[v * N], unit.data(), bits, mctx);
        unit[v] = 0;
      }
    q.assign(static_cast<size_t>(E.nslots) * N, 0);
    for (int v = 0; v < n; v++)
      for (const Encoding::Entry &d : E.dec[v])
        for (slong w = 0; w < N; w++)
          q[d.slot * N + w] += static_cast<ulong>(d.weight) * pv[v * N + w];
    return true;
  }

  void pack(int nslots, const int *row, ulong *out) const
  {
    for (slong w = 0; w < N; w++) out[w] = 0;
    for (int s = 0; s < nslots; s++)
      {
        ulong x = static_cast<ulong>(static_cast<long>(row[s]));
        if (x == 0) continue;
        for (slong w = 0; w < N; w++) out[w] += x * q[s * N + w];
      }
  }
};

using Unpacking = polyring_terms::FlintFields;

// Slot rows from exponent vectors: row = enc * e.
inline void encode(const Encoding &E, const long *e, int *row)
{
  for (int s = 0; s < E.nslots; s++)
    {
      long x = 0;
      for (const Encoding::Entry &c : E.slot_terms[s]) x += c.weight * e[c.slot];
      row[s] = static_cast<int>(x);
    }
}

// ---- FLINT's arrays of long operands and results ------------------------------------

// The word arrays of long FLINT polynomials come from a few blocks each
// thread keeps between products, so that the pages of a long product are
// mapped once rather than faulted in again by every call; a waiting block's
// pages are handed back to the system lazily (MADV_FREE), so memory that is
// needed elsewhere is not held.  Blocks come from flint_malloc: FLINT may
// grow or free an array it was given.
class ScratchBlocks
{
 public:
  ScratchBlocks() = default;
  ScratchBlocks(const ScratchBlocks &) = delete;
  ScratchBlocks &operator=(const ScratchBlocks &) = delete;
  ~ScratchBlocks()
  {
    for (int i = 0; i < mCount; i++) flint_free(mBlocks[i].p);
  }

  // A block of at least bytes; bytes becomes its size.
  void *take(size_t &bytes)
  {
    if (bytes < kMinBytes) return flint_malloc(bytes > 0 ? bytes : sizeof(ulong));
    int best = -1, largest = -1;
    for (int i = 0; i < mCount; i++)
      {
        if (mBlocks[i].bytes >= bytes && (best < 0 || mBlocks[i].bytes < mBlocks[best].bytes))
          best = i;
        if (largest < 0 || mBlocks[i].bytes > mBlocks[largest].bytes) largest = i;
      }
    if (best >= 0)
      {
        bytes = mBlocks[best].bytes;
        return remove(best);
      }
    if (largest >= 0)  // grown in place where the allocator can
      return flint_realloc(remove(largest), bytes);
    return flint_malloc(bytes);
  }

  // The largest block kept, or null; bytes becomes its size.
  void *take_largest(size_t &bytes)
  {
    int largest = -1;
    for (int i = 0; i < mCount; i++)
      if (largest < 0 || mBlocks[i].bytes > mBlocks[largest].bytes) largest = i;
    if (largest < 0) return nullptr;
    bytes = mBlocks[largest].bytes;
    return remove(largest);
  }

  void give(void *p, size_t bytes)
  {
    if (p == nullptr) return;
    if (bytes < kMinBytes)
      {
        flint_free(p);
        return;
      }
    const uintptr_t page = 4096;
    uintptr_t lo = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    uintptr_t hi = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
    if (hi > lo) madvise(reinterpret_cast<void *>(lo), hi - lo, MADV_FREE);
    if (mCount == kKeep)
      {
        int smallest = 0;
        for (int i = 1; i < mCount; i++)
          if (mBlocks[i].bytes < mBlocks[smallest].bytes) smallest = i;
        if (mBlocks[smallest].bytes >= bytes)
          {
            flint_free(p);
            return;
          }
        flint_free(remove(smallest));
      }
    mBlocks[mCount++] = {p, bytes};
  }

 private:
  static constexpr int kKeep = 4;
  static constexpr size_t kMinBytes = size_t{1} << 20;
  struct Block
  {
    void *p;
    size_t bytes;
  };

  void *remove(int i)
  {
    void *p = mBlocks[i].p;
    mBlocks[i] = mBlocks[--mCount];
    return p;
  }

  Block mBlocks[kKeep] = {};
  int mCount = 0;
};

thread_local ScratchBlocks scratch;

// The arrays of an empty nmod_mpoly for len terms of N words from the
// thread's blocks, and back.
void attach(nmod_mpoly_t X, slong len, slong N, flint_bitcnt_t bits)
{
  size_t cb = static_cast<size_t>(len) * sizeof(mp_limb_t);
  size_t eb = static_cast<size_t>(len * N) * sizeof(ulong);
  X->coeffs = static_cast<mp_limb_t *>(scratch.take(cb));
  X->coeffs_alloc = static_cast<slong>(cb / sizeof(mp_limb_t));
  X->exps = static_cast<ulong *>(scratch.take(eb));
  X->exps_alloc = static_cast<slong>(eb / sizeof(ulong));
  X->bits = bits;
  X->length = 0;
}

// The largest kept blocks as the arrays of the empty result X, which FLINT
// grows when they are short.
void attach_result(nmod_mpoly_t X)
{
  size_t cb = 0, eb = 0;
  void *c = scratch.take_largest(cb);
  if (c == nullptr) return;
  void *e = scratch.take_largest(eb);
  if (e == nullptr)
    {
      scratch.give(c, cb);
      return;
    }
  flint_free(X->coeffs);
  flint_free(X->exps);
  X->coeffs = static_cast<mp_limb_t *>(c);
  X->coeffs_alloc = static_cast<slong>(cb / sizeof(mp_limb_t));
  X->exps = static_cast<ulong *>(e);
  X->exps_alloc = static_cast<slong>(eb / sizeof(ulong));
  X->length = 0;
}

void detach(nmod_mpoly_t X)
{
  scratch.give(X->coeffs, static_cast<size_t>(X->coeffs_alloc) * sizeof(mp_limb_t));
  scratch.give(X->exps, static_cast<size_t>(X->exps_alloc) * sizeof(ulong));
  X->coeffs = nullptr;
  X->exps = nullptr;
  X->coeffs_alloc = 0;
  X->exps_alloc = 0;
  X->length = 0;
}

// The same for fmpz_mpoly, whose coefficients (zero fmpz, all bits clear)
// and exponents share one capacity; the coefficients are cleared before
// their array goes back.

// The blocks c (cb bytes) and e (eb bytes) as the arrays of the empty X,
// whose exponents take N words each; its own arrays are freed.
void install_blocks(fmpz_mpoly_t X, void *c, size_t cb, void *e, size_t eb, slong N)
{
  slong alloc = std::min<slong>(static_cast<slong>(cb / sizeof(fmpz)),
                                static_cast<slong>(eb / (sizeof(ulong) * N)));
  std::memset(c, 0, static_cast<size_t>(alloc) * sizeof(fmpz));
  for (slong i = 0; i < X->alloc; i++) _fmpz_demote(X->coeffs + i);
  flint_free(X->coeffs);
  flint_free(X->exps);
  X->coeffs = static_cast<fmpz *>(c);
  X->exps = static_cast<ulong *>(e);
  X->alloc = alloc;
  X->length = 0;
}

void attach(fmpz_mpoly_t X, slong len, slong N, flint_bitcnt_t bits)
{
  size_t cb = static_cast<size_t>(len) * sizeof(fmpz);
  size_t eb = static_cast<size_t>(len * N) * sizeof(ulong);
  void *c = scratch.take(cb);
  void *e = scratch.take(eb);
  install_blocks(X, c, cb, e, eb, N);
  X->bits = bits;
}

// The coefficient array of the thread's last long result, with FLINT's
// integers left in place: the next result writes over them instead of
// having each cleared and made again (FLINT's pool of its thread keeps the
// integers it clears anyway).  Arrays of more than kMaxEntries are not kept.
class KeptCoefficients
{
 public:
  static constexpr slong kMinEntries = slong{1} << 17;
  static constexpr slong kMaxEntries = slong{1} << 23;

  KeptCoefficients() = default;
  KeptCoefficients(const KeptCoefficients &) = delete;
  KeptCoefficients &operator=(const KeptCoefficients &) = delete;
  ~KeptCoefficients() { release(); }

  // The kept array and its entries (all valid), or null.
  fmpz *take(slong &entries)
  {
    fmpz *c = mCoeffs;
    entries = mEntries;
    mCoeffs = nullptr;
    mEntries = 0;
    return c;
  }

  void keep(fmpz *c, slong entries)
  {
    release();
    mCoeffs = c;
    mEntries = entries;
  }

 private:
  void release()
  {
    if (mCoeffs == nullptr) return;
    for (slong i = 0; i < mEntries; i++) _fmpz_demote(mCoeffs + i);
    flint_free(mCoeffs);
    mCoeffs = nullptr;
    mEntries = 0;
  }

  fmpz *mCoeffs = nullptr;
  slong mEntries = 0;
};

thread_local KeptCoefficients kept_coefficients;

// The largest kept blocks as the arrays of the empty result X; its
// coefficients in the kept array when there is one.
void attach_result(fmpz_mpoly_t X, const mpoly_ctx_t mctx)
{
  size_t eb = 0, cb = 0;
  void *e = scratch.take_largest(eb);
  if (e == nullptr) return;
  slong entries = 0;
  if (fmpz *kc = kept_coefficients.take(entries))
    {
      const slong N = mpoly_words_per_exp(X->bits, mctx);
      const slong alloc = std::min<slong>(entries, static_cast<slong>(eb / (sizeof(ulong) * N)));
      for (slong i = alloc; i < entries; i++) _fmpz_demote(kc + i);
      for (slong i = 0; i < X->alloc; i++) _fmpz_demote(X->coeffs + i);
      flint_free(X->coeffs);
      flint_free(X->exps);
      X->coeffs = kc;
      X->exps = static_cast<ulong *>(e);
      X->alloc = alloc;
      X->length = 0;
      return;
    }
  void *c = scratch.take_largest(cb);
  if (c == nullptr)
    {
      scratch.give(e, eb);
      return;
    }
  install_blocks(X, c, cb, e, eb, mpoly_words_per_exp(X->bits, mctx));
}

// A long result's coefficients are kept with their integers (see
// KeptCoefficients) when keep_coefficients is set.
void detach(fmpz_mpoly_t X, const mpoly_ctx_t mctx, bool keep_coefficients = false)
{
  const slong N = mpoly_words_per_exp(X->bits, mctx);
  if (keep_coefficients && X->alloc >= KeptCoefficients::kMinEntries &&
      X->alloc <= KeptCoefficients::kMaxEntries)
    kept_coefficients.keep(X->coeffs, X->alloc);
  else
    {
      for (slong i = 0; i < X->alloc; i++) _fmpz_demote(X->coeffs + i);
      scratch.give(X->coeffs, static_cast<size_t>(X->alloc) * sizeof(fmpz));
    }
  scratch.give(X->exps, static_cast<size_t>(X->alloc * N) * sizeof(ulong));
  X->coeffs = nullptr;
  X->exps = nullptr;
  X->alloc = 0;
  X->length = 0;
}

// ---- collected storage of result terms ------------------------------------------------

using polyring_terms::CollectionPause;
using polyring_terms::kPauseCollectionFrom;
using polyring_terms::Limbs;
using polyring_terms::NumberChunks;
using polyring_terms::RationalScale;
using polyring_terms::TermSource;

// A GMP integer of FLINT's lies apart from its array, and its limbs apart
// from its record: the record is fetched some terms ahead of its
// conversion, and the limbs, read through the record fetched before,
// half as many.
constexpr slong kNumberLookahead = 16;

inline void prefetch_number(const fmpz *c, slong k, slong length)
{
  if (k + kNumberLookahead < length && COEFF_IS_MPZ(c[k + kNumberLookahead]))
    __builtin_prefetch(COEFF_TO_PTR(c[k + kNumberLookahead]));
  if (k + kNumberLookahead / 2 < length && COEFF_IS_MPZ(c[k + kNumberLookahead / 2]))
    __builtin_prefetch(COEFF_TO_PTR(c[k + kNumberLookahead / 2])->_mp_d);
}

// The least collected bytes of a rational and of an integer of one limb.
constexpr size_t kRationalBytes = sizeof(__mpq_struct) + sizeof(mp_limb_t);
constexpr size_t kIntegerBytes = sizeof(__mpz_struct) + sizeof(mp_limb_t);

// ---- operands in FLINT's form -------------------------------------------------------------

// c = a, where c holds no GMP integer: a value of one limb below FLINT's
// bound for small values is stored inline, without a call.
inline void set_integer(fmpz *c, mpz_srcptr a)
{
  const int size = a->_mp_size;
  if (size == 0)
    *c = 0;
  else if ((size == 1 || size == -1) && a->_mp_d[0] <= static_cast<mp_limb_t>(COEFF_MAX))
    {
      const auto v = static_cast<slong>(a->_mp_d[0]);
      *c = size > 0 ? v : -v;
    }
  else
    fmpz_set_mpz(c, a);
}

// The same by word arithmetic, when every numerator and denominator is a
// word and the common denominator and the scaled numerators stay within
// FLINT's small values; false otherwise (the general way then writes
// over what was set).
bool word_rational_coefficients(const Nterm *f, fmpz *coeffs, fmpz_t den)
{
  const auto small = static_cast<mp_limb_t>(COEFF_MAX);
  mp_limb_t l = 1;
  for (const Nterm *t = f; t != nullptr; t = t->next)
    {
      mpz_srcptr d = mpq_denref(t->coeff.get_ptr<const __mpq_struct>());
      if (d->_mp_size != 1) return false;
      const mp_limb_t x = d->_mp_d[0];
      if (l % x != 0 && (__builtin_mul_overflow(l / std::gcd(l, x), x, &l) || l > small))
        return false;
    }
  slong i = 0;
  for (const Nterm *t = f; t != nullptr; t = t->next, i++)
    {
      mpq_srcptr q = t->coeff.get_ptr<const __mpq_struct>();
      mpz_srcptr n = mpq_numref(q);
      if (n->_mp_size > 1 || n->_mp_size < -1) return false;
      const mp_limb_t a = n->_mp_size == 0 ? 0 : n->_mp_d[0];
      mp_limb_t v;
      if (__builtin_mul_overflow(a, l / mpq_denref(q)->_mp_d[0], &v) || v > small) return false;
      fmpz_set_si(coeffs + i, n->_mp_size < 0 ? -static_cast<slong>(v) : static_cast<slong>(v));
    }
  fmpz_set_ui(den, l);
  return true;
}

// The rational coefficients of f over their least common denominator, into
// coeffs; the denominator into den.
void rational_coefficients(const Nterm *f, fmpz *coeffs, fmpz_t den)
{
  if (word_rational_coefficients(f, coeffs, den)) return;
  slong i = 0;
  mpz_t d, s;
  mpz_init_set_ui(d, 1);
  mpz_init(s);
  for (const Nterm *t = f; t != nullptr; t = t->next)
    mpz_lcm(d, d, mpq_denref(t->coeff.get_ptr<const __mpq_struct>()));
  for (const Nterm *t = f; t != nullptr; t = t->next, i++)
    {
      mpq_srcptr q = t->coeff.get_ptr<const __mpq_struct>();
      mpz_divexact(s, d, mpq_denref(q));
      mpz_mul(s, s, mpq_numref(q));
      fmpz_set_mpz(coeffs + i, s);
    }
  fmpz_set_mpz(den, d);
  mpz_clear(d);
  mpz_clear(s);
}

// Slot rows read from one packed word at once, where every slot is the sum
// of the exponents in the lowest fields of the word (graded reverse orders:
// the degree, then the sums leaving out one more variable each).  The
// variables' fields times a word with a one in each of them hold in field j
// the sum of fields 0..j; no field carries into the next, as every such sum
// is at most the degree, which FLINT's graded packings keep in a field of
// the same width.
struct PrefixSums
{
  bool ok = false;
  ulong fields = 0, ones = 0;  // the variables' fields; a one in each
  std::vector<int> shift;      // slot s is field shift[s] of the sums

  PrefixSums(const Encoding &E, const Unpacking &U)
  {
    const int n = E.n;
    const int bits = __builtin_popcountl(U.mask);
    if (U.N != 1 || E.ord == ORD_LEX || bits * n >= FLINT_BITS) return;
    // The variable held in each of the fields 0..n-1.
    std::vector<int> var_of(static_cast<size_t>(n), -1);
    for (int v = 0; v < n; v++)
      {
        const int field = U.shift[v] / bits;
        if (U.shift[v] % bits != 0 || field >= n || var_of[field] >= 0) return;
        var_of[field] = v;
        fields |= U.mask << U.shift[v];
        ones |= 1UL << U.shift[v];
      }
    shift.assign(static_cast<size_t>(E.nslots), 0);
    for (int s = 0; s < E.nslots; s++)
      {
        const auto &sum = E.slot_terms[s];
        const int k = static_cast<int>(sum.size());
        if (k == 0) return;
        // The slot's variables are those of fields 0..k-1, each once.
        for (const Encoding::Entry &c : sum)
          if (c.weight != 1 || U.shift[c.slot] / bits >= k) return;
        shift[s] = (k - 1) * bits;
      }
    ok = true;
  }
};

// Builds the engine's list from n_terms FLINT terms (packed exponents exps
// of the unpacking U); coeff(i) gives the coefficient of term i, which
// takes at least coeff_bytes of collected memory besides its term.  The
// exponents of a term are read from the packed words once; each slot is
// then the sum of its terms, or a slot found before it plus the terms of
// their difference where that is shorter.  The slots are found in the
// order that keeps those differences shortest (each time the slot that
// costs least from those already found): in a graded reverse order the
// last slot is one variable and every other one the next plus a variable.
template <typename Coeff>
Nterm *to_list(const PolyRing *R, const Encoding &E, const Unpacking &U, const ulong *exps,
               slong n_terms, size_t coeff_bytes, Coeff coeff)
{
  struct Term
  {
    int var;
    long weight;
  };
  const int n = E.n;
  const int nslots = E.nslots;
  // order[i]: the i-th slot found; from[s]: the slot it starts from, or
  // -1; its terms are terms_of[first[i] .. first[i + 1]).
  std::vector<int> order, from(static_cast<size_t>(nslots), -1);
  std::vector<int> first(static_cast<size_t>(nslots) + 1);
  std::vector<Term> terms_of;
  std::vector<char> found(static_cast<size_t>(nslots), 0);
  auto cost_from = [&](int s, int r) {
    size_t cost = 0;
    for (int v = 0; v < n; v++) cost += E.enc[s * n + v] != E.enc[r * n + v];
    return cost;
  };
  for (int i = 0; i < nslots; i++)
    {
      int pick = -1, pick_from = -1;
      size_t pick_cost = 0;
      for (int s = 0; s < nslots; s++)
        {
          if (found[s]) continue;
          int best = -1;
          size_t best_cost = E.slot_terms[s].size();
          for (int r : order)
            {
              size_t cost = cost_from(s, r);
              if (cost < best_cost)
                {
                  best = r;
                  best_cost = cost;
                }
            }
          if (pick < 0 || best_cost < pick_cost)
            {
              pick = s;
              pick_from = best;
              pick_cost = best_cost;
            }
        }
      found[pick] = 1;
      order.push_back(pick);
      from[pick] = pick_from;
      first[i] = static_cast<int>(terms_of.size());
      for (int v = 0; v < n; v++)
        {
          long w = E.enc[pick * n + v] - (pick_from < 0 ? 0 : E.enc[pick_from * n + v]);
          if (w != 0) terms_of.push_back({v, w});
        }
    }
  first[nslots] = static_cast<int>(terms_of.size());
  // Where every slot adds at most one exponent (graded reverse orders), a
  // slot is vals[from] + weight * e[var] with no branch: vals[nslots] and
  // e[n] are 0 and stand for "no slot" and "no exponent".
  bool single = true;
  for (int i = 0; i < nslots; i++) single = single && first[i + 1] - first[i] <= 1;
  std::vector<int> sfrom(static_cast<size_t>(nslots)), svar(static_cast<size_t>(nslots));
  std::vector<long> sweight(static_cast<size_t>(nslots));
  for (int i = 0; i < nslots; i++)
    {
      const int s = order[i];
      sfrom[i] = from[s] < 0 ? nslots : from[s];
      bool has = first[i + 1] > first[i];
      svar[i] = has ? terms_of[first[i]].var : n;
      sweight[i] = has ? terms_of[first[i]].weight : 0;
    }
  const PrefixSums prefix(E, U);
  std::vector<long> e(static_cast<size_t>(n) + 1, 0), vals(static_cast<size_t>(nslots) + 1, 0);
  const Term *tm = terms_of.data();
  const int *od = order.data();
  const int *fs = first.data();
  const int *fr = from.data();
  const int *sf = sfrom.data();
  const int *sv = svar.data();
  const long *sw = sweight.data();
  long *vl = vals.data();
  const slong *word = U.word.data();
  const int *shift = U.shift.data();
  const ulong mask = U.mask;
  TermSource terms(R->term_size(), n_terms);
  CollectionPause pause(n_terms >= kPauseCollectionFrom,
                        static_cast<double>(n_terms) * static_cast<double>(R->term_size() + coeff_bytes));
  long *ev = e.data();
  Nterm head;
  Nterm *tail = &head;
  // One loop for each shape: exponents in one word or several, slots of
  // one exponent each or sums.
  auto lay_out = [&](auto one_word, auto one_exponent) {
    for (slong i = 0; i < n_terms; i++)
      {
        Nterm *t = terms.next();
        t->coeff = coeff(i);
        if constexpr (decltype(one_word)::value)
          {
            const ulong x = exps[i];
            for (int v = 0; v < n; v++) ev[v] = static_cast<long>((x >> shift[v]) & mask);
          }
        else
          {
            const ulong *x = exps + i * U.N;
            for (int v = 0; v < n; v++) ev[v] = static_cast<long>((x[word[v]] >> shift[v]) & mask);
          }
        int *row = t->monom;
        if constexpr (decltype(one_exponent)::value)
          for (int k = 0; k < nslots; k++)
            {
              const int s = od[k];
              vl[s] = vl[sf[k]] + sw[k] * ev[sv[k]];
              row[s] = static_cast<int>(vl[s]);
            }
        else
          for (int k = 0; k < nslots; k++)
            {
              const int s = od[k];
              long val = fr[s] < 0 ? 0 : row[fr[s]];
              for (int j = fs[k]; j < fs[k + 1]; j++) val += tm[j].weight * ev[tm[j].var];
              row[s] = static_cast<int>(val);
            }
        tail->next = t;
        tail = t;
      }
  };
  using yes = std::true_type;
  using no = std::false_type;
  // The same from prefix sums, for a count of slots known here (0: any).
  auto lay_out_sums = [&](auto count) {
    constexpr int K = decltype(count)::value;
    const int k = K > 0 ? K : nslots;
    const ulong fields = prefix.fields, ones = prefix.ones;
    int at[K > 0 ? K : 1];
    if constexpr (K > 0)
      for (int s = 0; s < K; s++) at[s] = prefix.shift[s];
    const int *shifts = K > 0 ? at : prefix.shift.data();
    for (slong i = 0; i < n_terms; i++)
      {
        Nterm *t = terms.next();
        t->coeff = coeff(i);
        const ulong sums = (exps[i] & fields) * ones;
        int *row = t->monom;
#pragma GCC unroll 8
        for (int s = 0; s < k; s++) row[s] = static_cast<int>((sums >> shifts[s]) & mask);
        tail->next = t;
        tail = t;
      }
  };
  if (prefix.ok)
    switch (nslots)
      {
        case 2: lay_out_sums(std::integral_constant<int, 2>{}); break;
        case 3: lay_out_sums(std::integral_constant<int, 3>{}); break;
        case 4: lay_out_sums(std::integral_constant<int, 4>{}); break;
        case 5: lay_out_sums(std::integral_constant<int, 5>{}); break;
        case 6: lay_out_sums(std::integral_constant<int, 6>{}); break;
        default: lay_out_sums(std::integral_constant<int, 0>{}); break;
      }
  else if (U.N == 1)
    single ? lay_out(yes{}, yes{}) : lay_out(yes{}, no{});
  else
    single ? lay_out(no{}, yes{}) : lay_out(no{}, no{});
  tail->next = nullptr;
  return head.next;
}

// ---- dense exact division over ZZ/p ---------------------------------------------------

// Exponent boxes larger than this, or much emptier than the dividend, go to
// FLINT's division.
constexpr long kMaxDenseCells = 1L << 22;
constexpr long kMaxDenseEmptiness = 64;

}  // namespace

const PolyRing::ResidueTables *PolyRing::residue_tables() const
{
  std::call_once(mResidueOnce, [this] {
    if (mFastCoefficients != 1 || mPrime > (1L << 20)) return;
    size_t p = static_cast<size_t>(mPrime);
    auto *words = newarray_atomic<uint32_t>(p);
    auto *residues = newarray_atomic<uint32_t>(p);
    std::fill(residues, residues + p, UINT32_MAX);
    bool words_small = true;
    for (size_t r = 0; r < p; r++)
      {
        uint64_t w = K_->from_long(static_cast<long>(r)).get_word();
        if (w > UINT32_MAX) return;
        words[r] = static_cast<uint32_t>(w);
        if (w >= p || residues[w] != UINT32_MAX)
          words_small = false;
        else
          residues[w] = static_cast<uint32_t>(r);
      }
    auto *T = static_cast<ResidueTables *>(getmem(sizeof(ResidueTables)));
    T->word_of_residue = words;
    T->residue_of_word = words_small ? residues : nullptr;
    mResidueTables = T;
  });
  return mResidueTables;
}

namespace {

// The exponent box of a dividend h, cells indexed in lex order, when it
// suits a dense division by f (whose exponents must lie within it).
struct DenseBox
{
  int n = 0;
  long cells = 1;
  std::vector<long> stride, side;

  bool make(const Encoding &E, const Extent &Xh, const Extent &Xf)
  {
    n = E.n;
    stride.assign(static_cast<size_t>(n), 0);
    side.assign(static_cast<size_t>(n), 0);
    cells = 1;
    for (int v = n - 1; v >= 0; v--)
      {
        if (Xf.maxe[v] > Xh.maxe[v]) return false;
        stride[v] = cells;
        side[v] = Xh.maxe[v] + 1;
        if (cells > kMaxDenseCells / side[v]) return false;
        cells *= side[v];
      }
    return cells <= kMaxDenseEmptiness * static_cast<long>(Xh.length + Xf.length);
  }

  long index(const Encoding &E, const Nterm *t, long *e) const
  {
    E.exponents(t->monom, e);
    long x = 0;
    for (int v = 0; v < n; v++) x += e[v] * stride[v];
    return x;
  }

  long exponent(long x, int v) const { return (x / stride[v]) % side[v]; }
};

// b[off[k] L + l] += c[l] src[k L + l] for every divisor term k and lane
// l < L; residues below 2^32, so the products are single widening
// multiplications.
template <int L>
void add_multiples(uint64_t *__restrict b, const long *__restrict off,
                   const uint32_t *__restrict src, size_t nterms, const uint32_t *c)
{
  for (size_t k = 0; k < nterms; k++)
    {
      uint64_t *__restrict dst = b + off[k] * L;
#pragma GCC unroll 4
      for (int l = 0; l < L; l++) dst[l] += static_cast<uint64_t>(c[l]) * src[k * L + l];
    }
}

// Exact division on a dense array, L residues (one for each prime of
// primes) in every cell: h is given by its cells and residues (L per
// term), f likewise.  Cells from the top: each nonzero cell is the next
// quotient term times the lex-leading coefficient of f, and its multiple
// of the other terms of f lands in lower cells only.  Every cell takes at
// most len(f) products below p^2 on top of its residue, which the primes
// leave room for.  On success the quotient's cells come in qcell (from
// the top) and its residues in qres (L per term), and q f = h modulo every
// prime; false when f does not divide h modulo some prime or a quotient
// term leaves the box.
template <int L>
bool dense_divide_lanes(const DenseBox &B, const long *hcell, const uint64_t *hres, size_t nh,
                        const long *fcell, const uint64_t *fres, size_t nf,
                        const uint64_t *primes, std::vector<long> &qcell,
                        std::vector<uint64_t> &qres)
{
  const int n = B.n;
  size_t lead = 0;
  for (size_t k = 1; k < nf; k++)
    if (fcell[k] > fcell[lead]) lead = k;
  const long lead_x = fcell[lead];
  uint64_t lead_inv[L];
  for (int l = 0; l < L; l++)
    {
      uint64_t c = fres[lead * L + l] % primes[l];
      // The tables of a composite modulus may stand for no field.
      if (n_gcd(c, primes[l]) != 1) return false;
      lead_inv[l] = n_invmod(c, primes[l]);
    }
  std::vector<long> lead_e(static_cast<size_t>(n)), maxf(static_cast<size_t>(n), 0);
  for (int v = 0; v < n; v++) lead_e[v] = B.exponent(lead_x, v);
  for (size_t k = 0; k < nf; k++)
    for (int v = 0; v < n; v++) maxf[v] = std::max(maxf[v], B.exponent(fcell[k], v));
  // The divisor's other terms: offsets and residues.
  std::vector<long> off;
  std::vector<uint32_t> fc;
  off.reserve(nf);
  fc.reserve(nf * L);
  for (size_t k = 0; k < nf; k++)
    if (k != lead)
      {
        off.push_back(fcell[k]);
        for (int l = 0; l < L; l++) fc.push_back(static_cast<uint32_t>(fres[k * L + l] % primes[l]));
      }
  size_t bytes = static_cast<size_t>(B.cells) * L * sizeof(uint64_t);
  auto *a = static_cast<uint64_t *>(scratch.take(bytes));
  std::memset(a, 0, static_cast<size_t>(B.cells) * L * sizeof(uint64_t));
  for (size_t k = 0; k < nh; k++)
    for (int l = 0; l < L; l++) a[hcell[k] * L + l] = hres[k * L + l];

  bool ok = true;
  const size_t nrest = off.size();
  const long *o = off.data();
  const uint32_t *fcoef = fc.data();
  for (long x = B.cells - 1; x >= 0 && ok; x--)
    {
      uint64_t *cell = a + x * L;
      uint64_t r[L];
      bool zero = true;
      for (int l = 0; l < L; l++)
        {
          r[l] = cell[l] % primes[l];
          zero = zero && r[l] == 0;
        }
      if (zero) continue;
      long base = x - lead_x;
      if (base < 0)
        {
          ok = false;
          break;
        }
      for (int v = 0; v < n; v++)
        {
          long d = B.exponent(x, v) - lead_e[v];
          if (d < 0 || d + maxf[v] > B.side[v] - 1) ok = false;
        }
      if (!ok) break;
      uint32_t negc[L];
      qcell.push_back(base);
      for (int l = 0; l < L; l++)
        {
          uint64_t c = (r[l] * lead_inv[l]) % primes[l];
          qres.push_back(c);
          negc[l] = static_cast<uint32_t>(c == 0 ? 0 : primes[l] - c);
        }
      add_multiples<L>(a + base * L, o, fcoef, nrest, negc);
    }
  scratch.give(a, bytes);
  return ok;
}

// The exact quotient h / f over ZZ/p on a dense array of the exponent box
// of h; false when the box does not suit or f does not divide h.
bool dense_divide_zzp(const PolyRing *R, long prime, const Nterm *h, const Nterm *f,
                      const Encoding &E, const Extent &Xh, const Extent &Xf, Nterm *&q)
{
  const Ring *K_ = R->getCoefficients();
  const long mPrime = prime;
  const int n = E.n;
  const uint64_t p = static_cast<uint64_t>(prime);
  if (static_cast<long double>(p - 1) * (p - 1) * static_cast<long double>(Xf.length) + p >=
      18446744073709551615.0L)
    return false;
  DenseBox B;
  if (!B.make(E, Xh, Xf)) return false;
  const PolyRing::ResidueTables *T = R->residue_tables();
  auto residue = [&](ring_elem a) -> uint64_t {
    if (T != nullptr && T->residue_of_word != nullptr)
      {
        uint32_t w = static_cast<uint32_t>(a.get_word());
        if (w < static_cast<uint32_t>(mPrime)) return T->residue_of_word[w];
      }
    long r = K_->coerceToLongInteger(a).second % mPrime;
    return static_cast<uint64_t>(r < 0 ? r + mPrime : r);
  };
  std::vector<long> e(static_cast<size_t>(n));
  auto cells_of = [&](const Nterm *p, std::vector<long> &cell, std::vector<uint64_t> &res) {
    for (const Nterm *t = p; t != nullptr; t = t->next)
      {
        cell.push_back(B.index(E, t, e.data()));
        res.push_back(residue(t->coeff));
      }
  };
  std::vector<long> hcell, fcell, qcell;
  std::vector<uint64_t> hres, fres, qres;
  cells_of(h, hcell, hres);
  cells_of(f, fcell, fres);
  if (!dense_divide_lanes<1>(B, hcell.data(), hres.data(), hcell.size(), fcell.data(),
                             fres.data(), fcell.size(), &p, qcell, qres))
    return false;

  // The quotient, in lex order, into the engine's list and order.
  TermSource terms(R->term_size(), static_cast<slong>(qcell.size()));
  Nterm head;
  Nterm *tail = &head;
  for (size_t i = 0; i < qcell.size(); i++)
    {
      for (int v = 0; v < n; v++) e[v] = B.exponent(qcell[i], v);
      Nterm *t = terms.next();
      t->coeff = T != nullptr ? ring_elem::from_word(T->word_of_residue[qres[i]])
                              : K_->from_long(static_cast<long>(qres[i]));
      encode(E, e.data(), t->monom);
      tail->next = t;
      tail = t;
    }
  tail->next = nullptr;
  q = head.next;
  if (E.ord != ORD_LEX) R->sort(q);
  return true;
}

// The exact quotient h / f of integer polynomials (coefficients hc and fc,
// in list order) on a dense array, modulo four primes at once and
// recombined, into C (in ctx, exponents of P); false when the box does not
// suit, f does not divide h, or the quotient's coefficients are too long for
// the primes tried.  The quotient q is proven: q f = h modulo the product M
// of the primes, and M > 2 (|q|_max |f|_1 + |h|_max) bounds every
// coefficient of q f - h, so q f - h = 0.
bool dense_divide_zz(const Nterm *h, const Nterm *f, const fmpz *hc, const fmpz *fc,
                     const Encoding &E, const Extent &Xh, const Extent &Xf, const Packing &P,
                     fmpz_mpoly_t C, const fmpz_mpoly_ctx_t ctx)
{
  constexpr int L = 4;
  constexpr int kMaxRounds = 4;
  const int n = E.n;
  DenseBox B;
  if (!B.make(E, Xh, Xf)) return false;
  const size_t nh = Xh.length, nf = Xf.length;
  // Primes below sqrt(2^64 / (nf + 1)), so that a cell never wraps.
  long double room = 18446744073709551615.0L / static_cast<long double>(nf + 1);
  uint64_t top = static_cast<uint64_t>(0.999 * std::sqrt(static_cast<double>(room)));
  top = std::min<uint64_t>(top, uint64_t{1} << 31);
  if (top < (uint64_t{1} << 16)) return false;
  fmpz_t hmax, f1, t;
  fmpz_init(hmax);
  fmpz_init(f1);
  fmpz_init(t);
  for (size_t k = 0; k < nh; k++)
    if (fmpz_cmpabs(hc + k, hmax) > 0) fmpz_abs(hmax, hc + k);
  for (size_t k = 0; k < nf; k++)
    {
      fmpz_abs(t, fc + k);
      fmpz_add(f1, f1, t);
    }
  const flint_bitcnt_t need_base = std::max<flint_bitcnt_t>(fmpz_bits(hmax), fmpz_bits(f1));
  std::vector<long> hcell(nh), fcell(nf), qcell;
  std::vector<long> e(static_cast<size_t>(n));
  {
    size_t k = 0;
    for (const Nterm *x = h; x != nullptr; x = x->next) hcell[k++] = B.index(E, x, e.data());
    k = 0;
    for (const Nterm *x = f; x != nullptr; x = x->next) fcell[k++] = B.index(E, x, e.data());
  }
  std::vector<uint64_t> hres(nh * L), fres(nf * L), qres;
  std::vector<fmpz> q;  // the quotient modulo M, symmetric
  fmpz_t M, r;
  fmpz_init_set_ui(M, 1);
  fmpz_init(r);
  bool ok = false;
  uint64_t p = top;
  for (int round = 0; round < kMaxRounds; round++)
    {
      uint64_t primes[L];
      for (int l = 0; l < L; l++)
        {
          do
            p--;
          while (n_is_prime(p) == 0);
          primes[l] = p;
        }
      for (size_t k = 0; k < nh; k++)
        for (int l = 0; l < L; l++) hres[k * L + l] = fmpz_fdiv_ui(hc + k, primes[l]);
      for (size_t k = 0; k < nf; k++)
        for (int l = 0; l < L; l++) fres[k * L + l] = fmpz_fdiv_ui(fc + k, primes[l]);
      std::vector<long> cell;
      qres.clear();
      if (!dense_divide_lanes<L>(B, hcell.data(), hres.data(), nh, fcell.data(), fres.data(), nf,
                                 primes, cell, qres))
        break;
      // The quotient's support is that of q modulo every prime; a term that
      // vanishes modulo all of them is found by none.
      if (round == 0)
        {
          qcell = cell;
          q.assign(qcell.size(), fmpz());
          for (fmpz &c : q) fmpz_init(&c);
        }
      else if (cell != qcell)
        break;
      for (int l = 0; l < L; l++)
        {
          const uint64_t pl = primes[l];
          if (fmpz_is_one(M))
            for (size_t i = 0; i < qcell.size(); i++)
              {
                uint64_t c = qres[i * L + l];
                if (c > pl / 2)
                  fmpz_set_si(&q[i], -static_cast<slong>(pl - c));
                else
                  fmpz_set_ui(&q[i], c);
              }
          else
            for (size_t i = 0; i < qcell.size(); i++)
              fmpz_CRT_ui(&q[i], &q[i], M, qres[i * L + l], pl, 1);
          fmpz_mul_ui(M, M, pl);
        }
      fmpz_zero(r);
      for (const fmpz &c : q)
        if (fmpz_cmpabs(&c, r) > 0) fmpz_abs(r, &c);
      flint_bitcnt_t need = std::max<flint_bitcnt_t>(fmpz_bits(r) + fmpz_bits(f1), need_base) + 3;
      if (fmpz_bits(M) > need)
        {
          ok = true;
          break;
        }
    }
  if (ok)
    {
      const slong len = static_cast<slong>(qcell.size());
      fmpz_mpoly_fit_length_reset_bits(C, len, P.bits, ctx);
      std::vector<int> row(static_cast<size_t>(E.nslots));
      for (slong i = 0; i < len; i++)
        {
          for (int v = 0; v < n; v++) e[v] = B.exponent(qcell[i], v);
          encode(E, e.data(), row.data());
          P.pack(E.nslots, row.data(), C->exps + i * P.N);
          fmpz_swap(C->coeffs + i, &q[i]);
        }
      _fmpz_mpoly_set_length(C, len, ctx);
      fmpz_mpoly_sort_terms(C, ctx);
    }
  for (fmpz &c : q) fmpz_clear(&c);
  fmpz_clear(M);
  fmpz_clear(r);
  fmpz_clear(hmax);
  fmpz_clear(f1);
  fmpz_clear(t);
  return ok;
}

// Whether the product's exponent box has many more cells than the
// operands have pairs of terms.
bool sparse_box(const Extent &Xf, const Extent &Xg, int n, slong nf, slong ng)
{
  double box = 1;
  for (int v = 0; v < n; v++) box *= static_cast<double>(Xf.maxe[v] + Xg.maxe[v] + 1);
  return box > kSparseBoxPerPair * static_cast<double>(nf) * static_cast<double>(ng);
}

}  // namespace

bool PolyRing::flint_product(const Nterm *f, const Nterm *g, Nterm *&result, bool divide) const
{
  if (mFastCoefficients == 0) return false;
  Encoding E;
  if (!E.make(M_)) return false;
  Extent Xf, Xg;
  const bool graded = E.ord != ORD_LEX;
  if (graded)
    {
      Xf.read_graded(E, f);
      Xg.read_graded(E, g);
    }
  else
    {
      Xf.read(E, f);
      Xg.read(E, g);
    }
  if (!Xf.nonnegative || !Xg.nonnegative) return false;
  if (graded)
    {
      // Lengths up to the bound decide.
      auto count = [](const Nterm *p) {
        long k = 0;
        for (; p != nullptr && k < static_cast<long>(kMinPairs); p = p->next) k++;
        return k;
      };
      if (static_cast<double>(count(f)) * static_cast<double>(count(g)) < kMinPairs) return false;
    }
  else if (static_cast<double>(Xf.length) * static_cast<double>(Xg.length) < kMinPairs)
    return false;
  // Slot s of a product lies within the sums of the operands' extremes; a
  // quotient's slots lie within the dividend's.
  for (int s = 0; s < E.nslots; s++)
    {
      long lo = divide ? Xf.slot_lo[s] : Xf.slot_lo[s] + Xg.slot_lo[s];
      long hi = divide ? Xf.slot_hi[s] : Xf.slot_hi[s] + Xg.slot_hi[s];
      if (lo < INT_MIN || hi > INT_MAX) return false;
    }
  const int n = E.n;
  const long max_field = std::max(Xf.max_field(), Xg.max_field());
  // The FLINT arrays are sized once (graded extents have no length; a walk
  // of the list costs much less than growing the arrays term by term).
  auto length = [](const Nterm *p) {
    slong k = 0;
    for (; p != nullptr; p = p->next) k++;
    return k;
  };
  slong nf = graded ? 0 : static_cast<slong>(Xf.length);
  slong ng = graded ? 0 : static_cast<slong>(Xg.length);
  auto lengths = [&] {
    if (graded)
      {
        nf = length(f);
        ng = length(g);
      }
  };

  if (mFastCoefficients == 1)
    {
      if (divide)
        {
          // The exponent box of the dividend, first bounded through its
          // degree, decides whether the dense division may suit.
          double box = std::pow(static_cast<double>(Xf.max_field() + 1), n);
          if (graded && box <= static_cast<double>(kMaxDenseCells))
            {
              Extent Yf, Yg;
              Yf.read(E, f);
              Yg.read(E, g);
              if (dense_divide_zzp(this, mPrime, f, g, E, Yf, Yg, result)) return true;
            }
          else if (!graded && dense_divide_zzp(this, mPrime, f, g, E, Xf, Xg, result))
            return true;
          if (sparse_quotient_zzp(f, g, result)) return true;
          lengths();
        }
      else
        {
          lengths();
          // Operands that fill little of their product's exponent box are
          // multiplied by slices; FLINT's arrays serve the others.
          if (sparse_box(Xf, Xg, n, nf, ng) && sparse_product_zzp(f, g, result))
            return true;
        }
      const PolyRing::ResidueTables *T = residue_tables();
      auto residue = [&](ring_elem a) -> ulong {
        if (T != nullptr && T->residue_of_word != nullptr)
          {
            uint32_t w = static_cast<uint32_t>(a.get_word());
            if (w < static_cast<uint32_t>(mPrime)) return T->residue_of_word[w];
          }
        long r = K_->coerceToLongInteger(a).second % mPrime;
        return static_cast<ulong>(r < 0 ? r + mPrime : r);
      };
      nmod_mpoly_ctx_t ctx;
      nmod_mpoly_ctx_init(ctx, n, E.ord, static_cast<ulong>(mPrime));
      Packing P;
      if (!P.make(E, max_field, ctx->minfo))
        {
          nmod_mpoly_ctx_clear(ctx);
          return false;
        }
      nmod_mpoly_t A, B, C;
      nmod_mpoly_init(A, ctx);
      nmod_mpoly_init(B, ctx);
      nmod_mpoly_init(C, ctx);
      auto load = [&](nmod_mpoly_t X, const Nterm *p, slong len) {
        attach(X, len, P.N, P.bits);
        slong i = 0;
        for (const Nterm *t = p; t != nullptr; t = t->next, i++)
          {
            __builtin_prefetch(reinterpret_cast<const char *>(t) + 1024);
            P.pack(E.nslots, t->monom, X->exps + i * P.N);
            X->coeffs[i] = residue(t->coeff);
          }
        _nmod_mpoly_set_length(X, i, ctx);
      };
      load(A, f, nf);
      load(B, g, ng);
      if (!divide) attach_result(C);
      bool ok = true;
      if (divide)
        // FLINT inverts the divisor's lead coefficient, which a composite
        // modulus may not allow.
        ok = n_gcd(B->coeffs[0], static_cast<ulong>(mPrime)) == 1 &&
             nmod_mpoly_divides(C, A, B, ctx) != 0;
      else if (!polyring_dense::mul_nmod(C, A, B, ctx))  // dense operands
        nmod_mpoly_mul(C, A, B, ctx);
      Unpacking U;
      if (ok && !U.make(E.n, C->bits, ctx->minfo)) ok = false;
      if (ok)
        result = to_list(this, E, U, C->exps, C->length, 0, [&](slong k) {
          ulong c = C->coeffs[k];
          return T != nullptr ? ring_elem::from_word(T->word_of_residue[c])
                              : K_->from_long(static_cast<long>(c));
        });
      detach(A);
      detach(B);
      detach(C);
      nmod_mpoly_clear(A, ctx);
      nmod_mpoly_clear(B, ctx);
      nmod_mpoly_clear(C, ctx);
      nmod_mpoly_ctx_clear(ctx);
      return ok;
    }

  lengths();
  // Products that fill little of their exponent box, of word-sized
  // coefficients, are built by slices.
  if (!divide && sparse_box(Xf, Xg, n, nf, ng) && sparse_product_zz(f, g, result)) return true;
  // QQ and ZZ: integer polynomials; over QQ f = zf / df and g = zg / dg.
  fmpz_mpoly_ctx_t ctx;
  fmpz_mpoly_ctx_init(ctx, n, E.ord);
  Packing P;
  if (!P.make(E, max_field, ctx->minfo))
    {
      fmpz_mpoly_ctx_clear(ctx);
      return false;
    }
  const bool rational = mFastCoefficients == 2;
  fmpz_mpoly_t A, B, C;
  fmpz_mpoly_init(A, ctx);
  fmpz_mpoly_init(B, ctx);
  fmpz_mpoly_init(C, ctx);
  fmpz_t df, dg, sn, sd, content;
  fmpz_init(df);
  fmpz_init(dg);
  fmpz_init(sn);
  fmpz_init(sd);
  fmpz_init(content);
  auto load = [&](fmpz_mpoly_t X, const Nterm *p, slong len, fmpz_t den) {
    attach(X, len, P.N, P.bits);
    // Integer coefficients (and integral rationals) are read on the way;
    // rationals with denominators are read again over their common one.
    bool integral = true;
    slong i = 0;
    for (const Nterm *t = p; t != nullptr; t = t->next, i++)
      {
        P.pack(E.nslots, t->monom, X->exps + i * P.N);
        if (!rational)
          set_integer(X->coeffs + i, t->coeff.get_ptr<const __mpz_struct>());
        else if (integral)
          {
            mpq_srcptr q = t->coeff.get_ptr<const __mpq_struct>();
            mpz_srcptr d = mpq_denref(q);
            if (d->_mp_size == 1 && d->_mp_d[0] == 1)
              set_integer(X->coeffs + i, mpq_numref(q));
            else
              integral = false;
          }
      }
    if (integral)
      fmpz_one(den);
    else
      rational_coefficients(p, X->coeffs, den);
    _fmpz_mpoly_set_length(X, i, ctx);
  };
  load(A, f, nf, df);
  load(B, g, ng, dg);
  bool ok = true;
  if (divide)
    {
      // Over QQ the quotient is (zf / zg') * dg / (df * content(zg)), zg'
      // the primitive part of zg, and zg' divides zf over ZZ exactly when g
      // divides f over QQ.
      if (rational)
        {
          _fmpz_vec_content(content, B->coeffs, B->length);
          if (!fmpz_is_one(content))
            _fmpz_vec_scalar_divexact_fmpz(B->coeffs, B->coeffs, B->length, content);
          fmpz_mul(sd, df, content);
          fmpz_set(sn, dg);
        }
      // Operands that fill most of the dividend's exponent box divide
      // modulo primes on a dense array.
      bool dense = false;
      double box = std::pow(static_cast<double>(Xf.max_field() + 1), n);
      if (box <= static_cast<double>(kMaxDenseCells))
        {
          Extent Yf, Yg;
          Yf.read(E, f);
          Yg.read(E, g);
          dense = dense_divide_zz(f, g, A->coeffs, B->coeffs, E, Yf, Yg, P, C, ctx);
        }
      ok = dense || fmpz_mpoly_divides(C, A, B, ctx) != 0;
    }
  else
    {
      attach_result(C, ctx->minfo);
      // Operands that fill little of their product's exponent box go to
      // FLINT without the dense product's preparation.
      if (sparse_box(Xf, Xg, n, nf, ng) || !polyring_dense::mul_fmpz(C, A, B, ctx))
        fmpz_mpoly_mul(C, A, B, ctx);
      fmpz_one(sn);
      fmpz_mul(sd, df, dg);
    }
  Unpacking U;
  if (ok && !U.make(E.n, C->bits, ctx->minfo)) ok = false;
  if (ok)
    {
      NumberChunks chunks(C->length);
      if (rational)
        {
          fmpz_t gcd;
          fmpz_init(gcd);
          fmpz_gcd(gcd, sn, sd);
          fmpz_divexact(sn, sn, gcd);
          fmpz_divexact(sd, sd, gcd);
          fmpz_clear(gcd);
          RationalScale scale(sn, sd);
          scale.tabulate(C->length);
          result = to_list(this, E, U, C->exps, C->length, kRationalBytes,
                           [&](slong k) __attribute__((always_inline)) {
            prefetch_number(C->coeffs, k, C->length);
            return scale.make(chunks, C->coeffs + k);
          });
        }
      else
        result = to_list(this, E, U, C->exps, C->length, kIntegerBytes, [&](slong k) {
          prefetch_number(C->coeffs, k, C->length);
          Limbs a(C->coeffs + k);
          return ring_elem::from_ptr(chunks.integer(a.d, a.size, a.negative));
        });
    }
  fmpz_clear(df);
  fmpz_clear(dg);
  fmpz_clear(sn);
  fmpz_clear(sd);
  fmpz_clear(content);
  detach(A, ctx->minfo);
  detach(B, ctx->minfo);
  detach(C, ctx->minfo, true);
  fmpz_mpoly_clear(A, ctx);
  fmpz_mpoly_clear(B, ctx);
  fmpz_mpoly_clear(C, ctx);
  fmpz_mpoly_ctx_clear(ctx);
  return ok;
}
