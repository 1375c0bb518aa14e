/*
 * Arithmetic for noncommutative polynomials over a coefficient ring, each stored as two parallel
 * arrays: the coefficients, and variable-length monomial records laid end to end in decreasing
 * order. Sums and products merge ordered streams of terms and drop zero coefficients on the way,
 * so their results can feed the next operation without sorting. Sums, products and powers are
 * built in a local Poly and swapped into the result at the end, which lets the result be one of
 * the arguments.
 */
#include "platform/computations/FreeAlgebra.hpp"

#include <algorithm>
#include <limits>

#include "exceptions.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/rings/sum-collector.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

FreeAlgebra::FreeAlgebra(const Ring *K, const FreeMonoid *M) : mCoefficientRing(K), mMonoid(M)
{
}

FreeAlgebra *FreeAlgebra::create(const Ring *K, const std::vector<std::string> &names,
                                 const PolynomialRing *degreeRing,
                                 const std::vector<int> &degrees,
                                 const std::vector<int> &weights,
                                 const std::vector<int> &heftVector)
{
  // The sizes are checked before anything is allocated. A mismatch is reported through ERROR, and
  // the caller has to test the returned pointer for null.
  std::string mismatch = FreeMonoid::sizeMismatch(names, degreeRing, degrees, weights);
  if (!mismatch.empty())
    {
      ERROR("%s", mismatch.c_str());
      return nullptr;
    }
  const FreeMonoid *M = new FreeMonoid(names, degreeRing, degrees, weights, heftVector);
  return new FreeAlgebra(K, M);
}

bool FreeAlgebra::is_zero_coeff(ring_elem c) const { return mCoefficientRing->is_zero(c); }

// ---- construction --------------------------------------------------------------

void FreeAlgebra::from_coefficient(Poly &result, const ring_elem c) const
{
  result.clear();
  // Zero is the polynomial without terms, so a zero coefficient must leave result empty; a stored
  // zero term would break the term count and is_equal.
  if (is_zero_coeff(c)) return;
  result.getCoeffInserter().push_back(c);
  mMonoid->one(result.getMonomInserter());
}

void FreeAlgebra::from_long(Poly &result, long n) const
{
  from_coefficient(result, mCoefficientRing->from_long(n));
}

void FreeAlgebra::from_int(Poly &result, mpz_srcptr n) const
{
  from_coefficient(result, mCoefficientRing->from_int(n));
}

bool FreeAlgebra::from_rational(Poly &result, mpq_srcptr q) const
{
  ring_elem c;
  // When the ring cannot take q, result keeps its old value.
  if (!mCoefficientRing->from_rational(q, c)) return false;
  from_coefficient(result, c);
  return true;
}

void FreeAlgebra::var(Poly &result, int v) const
{
  result.clear();
  result.getCoeffInserter().push_back(mCoefficientRing->from_long(1));
  mMonoid->var(v, result.getMonomInserter());
}

void FreeAlgebra::from_word(Poly &result, ring_elem c, const std::vector<int> &letters) const
{
  result.clear();
  if (is_zero_coeff(c)) return;
  result.getCoeffInserter().push_back(c);
  mMonoid->monomInsertFromWord(result.getMonomInserter(),
                               Word(letters.data(), letters.data() + letters.size()));
}

void FreeAlgebra::from_word(Poly &result, const std::vector<int> &letters) const
{
  from_word(result, mCoefficientRing->from_long(1), letters);
}

void FreeAlgebra::from_word(Poly &result, const Word &w) const
{
  result.clear();
  result.getCoeffInserter().push_back(mCoefficientRing->from_long(1));
  mMonoid->monomInsertFromWord(result.getMonomInserter(), w);
}

void FreeAlgebra::copy(Poly &result, const Poly &f) const
{
  if (&result == &f) return;
  result.getCoeffInserter() = f.coefficients();
  result.getMonomInserter() = f.monomials();
}

void FreeAlgebra::copy(Poly &result, const_iterator first, const_iterator last) const
{
  Poly terms;  // the range may lie in result
  for (auto i = first; i != last; ++i)
    {
      terms.getCoeffInserter().push_back(i.coeff());
      mMonoid->copy(i.monom(), terms.getMonomInserter());
    }
  result.swap(terms);
}

// ---- sums ----------------------------------------------------------------------

void FreeAlgebra::negate(Poly &result, const Poly &f) const
{
  Poly minus;  // result may be f
  for (auto i = f.cbegin(); i != f.cend(); ++i)
    minus.getCoeffInserter().push_back(mCoefficientRing->negate(i.coeff()));
  // Negation changes no monomial and turns no nonzero coefficient into zero, so the records are
  // copied as one block.
  minus.getMonomInserter() = f.monomials();
  result.swap(minus);
}

void FreeAlgebra::add(Poly &result, const_iterator f1, const_iterator f2, const_iterator g1,
                      const_iterator g2) const
{
  // Both ranges must be strictly decreasing; the merge then yields a decreasing sum. With u > v >
  // w, adding 3u + 2v and -3u + w cancels u and leaves 2v + w. The ranges may point into result,
  // which is not touched before the final swap.
  Poly sum;
  const Ring *K = mCoefficientRing;
  auto &coeffs = sum.getCoeffInserter();
  auto &monoms = sum.getMonomInserter();
  while (f1 != f2 && g1 != g2)
    {
      int cmp = mMonoid->compare(f1.monom(), g1.monom());
      if (cmp > 0)
        {
          coeffs.push_back(f1.coeff());
          mMonoid->copy(f1.monom(), monoms);
          ++f1;
        }
      else if (cmp < 0)
        {
          coeffs.push_back(g1.coeff());
          mMonoid->copy(g1.monom(), monoms);
          ++g1;
        }
      else
        {
          ring_elem c = K->add(f1.coeff(), g1.coeff());
          // Equal monomials can cancel, and then neither array gets an entry.
          if (!K->is_zero(c))
            {
              coeffs.push_back(c);
              mMonoid->copy(f1.monom(), monoms);
            }
          ++f1;
          ++g1;
        }
    }
  for (; f1 != f2; ++f1)
    {
      coeffs.push_back(f1.coeff());
      mMonoid->copy(f1.monom(), monoms);
    }
  for (; g1 != g2; ++g1)
    {
      coeffs.push_back(g1.coeff());
      mMonoid->copy(g1.monom(), monoms);
    }
  result.swap(sum);
}

void FreeAlgebra::add(Poly &result, const Poly &f, const Poly &g) const
{
  add(result, f.cbegin(), f.cend(), g.cbegin(), g.cend());
}

void FreeAlgebra::subtract(Poly &result, const Poly &f, const Poly &g) const
{
  Poly minus_g;
  // Negating g first lets the merge in add do the rest, at the price of one temporary copy of g.
  negate(minus_g, g);
  add(result, f.cbegin(), f.cend(), minus_g.cbegin(), minus_g.cend());
}

void FreeAlgebra::add_to_end(Poly &f, ring_elem c, const Monom &m) const
{
  // Nothing is compared or tested here: c must be nonzero and m must lie below the last term of f,
  // or later merges will give wrong results.
  f.getCoeffInserter().push_back(c);
  mMonoid->copy(m, f.getMonomInserter());
}

void FreeAlgebra::add_to_end(Poly &f, const Poly &g) const
{
  auto &coeffs = f.getCoeffInserter();
  // The last monomial of f has to be above the first of g for the joined list to stay in order. g
  // must be another object than f, since a vector may not insert a range of itself.
  coeffs.insert(coeffs.end(), g.coefficients().begin(), g.coefficients().end());
  auto &monoms = f.getMonomInserter();
  monoms.insert(monoms.end(), g.monomials().begin(), g.monomials().end());
}

// ---- products by terms -----------------------------------------------------------

void FreeAlgebra::mult_by_term(Poly &result, const Poly &f, ring_elem c, const Word &left,
                               const Word &right) const
{
  const Ring *K = mCoefficientRing;
  Poly product;
  if (!K->is_zero(c))
    {
      // The two words are converted to records once, in a shared buffer, and reused for each term
      // of f. The right record begins at rightAt.
      MonomialVector ends;
      mMonoid->monomInsertFromWord(ends, left);
      size_t rightAt = ends.size();
      mMonoid->monomInsertFromWord(ends, right);
      // The pointers are taken after both inserts, because the second one may move the buffer.
      Monom l(ends.data()), r(ends.data() + rightAt);
      product.getCoeffInserter().reserve(static_cast<size_t>(f.numTerms()));
      // A product record is at most the record of f plus the letters of both words, so this
      // reservation covers the whole result.
      product.getMonomInserter().reserve(
          f.monomials().size() +
          static_cast<size_t>(f.numTerms()) * static_cast<size_t>(left.size() + right.size()));
      // Multiplying by fixed words on both sides keeps the order of the terms, so the products can
      // be appended as they come.
      for (auto i = f.cbegin(); i != f.cend(); ++i)
        {
          ring_elem d = K->mult(c, i.coeff());
          // Two nonzero coefficients can multiply to zero when the ring has zero divisors, as 2 *
          // 3 does modulo 6.
          if (K->is_zero(d)) continue;
          product.getCoeffInserter().push_back(d);
          mMonoid->mult3(l, i.monom(), r, product.getMonomInserter());
        }
    }
  result.swap(product);
}

void FreeAlgebra::mult_by_term_left(Poly &result, const Poly &f, ring_elem c,
                                    const Word &w) const
{
  mult_by_term(result, f, c, w, Word());
}

void FreeAlgebra::mult_by_term_right(Poly &result, const Poly &f, ring_elem c,
                                     const Word &w) const
{
  mult_by_term(result, f, c, Word(), w);
}

void FreeAlgebra::mult_by_term_left_and_right(Poly &result, const Poly &f, ring_elem c,
                                              const Word &left, const Word &right) const
{
  mult_by_term(result, f, c, left, right);
}

void FreeAlgebra::mult_by_coeff(Poly &result, const Poly &f, ring_elem c) const
{
  const Ring *K = mCoefficientRing;
  Poly product;
  if (!K->is_zero(c))
    for (auto i = f.cbegin(); i != f.cend(); ++i)
      {
        ring_elem d = K->mult(c, i.coeff());
        // As in mult_by_term, a zero divisor can remove a term, so the monomial is copied only
        // after this test.
        if (K->is_zero(d)) continue;
        product.getCoeffInserter().push_back(d);
        mMonoid->copy(i.monom(), product.getMonomInserter());
      }
  result.swap(product);
}

void FreeAlgebra::subtractScalarMultipleOf(Poly &result, const Poly &f, const Poly &g,
                                           ring_elem c) const
{
  Poly cg;
  // Computes f - c*g as f + (-c)*g, so one negation of c replaces a negation per term.
  mult_by_coeff(cg, g, mCoefficientRing->negate(c));
  add(result, f.cbegin(), f.cend(), cg.cbegin(), cg.cend());
}

void FreeAlgebra::makeMonicInPlace(Poly &f) const
{
  if (f.isZero()) return;
  const Ring *K = mCoefficientRing;
  // The leading coefficient has to be invertible. Its inverse is taken before that entry is
  // overwritten; with rational coefficients 2u + 4v gives a = 1/2 and becomes u + 2v.
  ring_elem a = K->invert(f.coefficients()[0]);
  auto &coeffs = f.getCoeffInserter();
  coeffs[0] = K->from_long(1);
  for (size_t i = 1; i < coeffs.size(); i++) coeffs[i] = K->mult(a, coeffs[i]);
}

// ---- products of polynomials --------------------------------------------------------

namespace {

// Starts of the monomial records of f, as offsets into its storage.
std::vector<size_t> record_offsets(const Poly &f)
{
  // Records differ in length, so the position of the i-th one cannot be computed. This table gives
  // mult_rows random access to them.
  std::vector<size_t> at;
  at.reserve(static_cast<size_t>(f.numTerms()));
  const int *base = f.monomials().data();
  for (auto i = f.cbegin(); i != f.cend(); ++i)
    at.push_back(static_cast<size_t>(i.monomPointer() - base));
  return at;
}

// The longest record of f in ints, read from entry 0 of a record, which holds the record's total
// length. It is 0 for the zero polynomial.
int max_record(const Poly &f)
{
  int m = 0;
  for (auto i = f.cbegin(); i != f.cend(); ++i) m = std::max(m, i.monom()[0]);
  return m;
}

}  // namespace

// The product is the merge of rows, one per term of the shorter factor; a
// row walks the longer factor, so its products decrease.  A heap of row
// heads (each head's record written out once) gives the terms in order.
void FreeAlgebra::mult_rows(Poly &result, const Poly &f, const Poly &g) const
{
  const Ring *K = mCoefficientRing;
  const FreeMonoid &M = *mMonoid;
  // A record is its length, then k weights, then the letters, so k + 1 ints come before the first
  // letter.
  const int k = M.numWeights();
  // rows over f (fixed left factor) or over g (fixed right factor)
  const bool rowsLeft = f.numTerms() <= g.numTerms();
  // Taking rows from the shorter factor keeps the heap small: 3 terms times 1000 terms needs 3
  // heads, not 1000.
  const Poly &fixed = rowsLeft ? f : g;
  const Poly &moving = rowsLeft ? g : f;
  const std::vector<size_t> fixedAt = record_offsets(fixed);
  const std::vector<size_t> movingAt = record_offsets(moving);
  const int *fixedBase = fixed.monomials().data();
  const int *movingBase = moving.monomials().data();
  const int nrows = fixed.numTerms();
  const int nmoving = moving.numTerms();
  // A product has one header instead of two, hence the subtraction. With k = 1, records of 4 and 5
  // ints hold 2 and 3 letters, and their product takes 4 + 5 - 2 = 7 ints: a header of 2 and 5
  // letters.
  const size_t stride = static_cast<size_t>(max_record(f) + max_record(g) - k - 1);

  // Each row owns a fixed slot that is wide enough for its longest product, so heads are rewritten
  // in place and this buffer never moves.
  std::vector<int> heads(stride * static_cast<size_t>(nrows));
  std::vector<int> pos(static_cast<size_t>(nrows), 0);  // position in moving
  auto head = [&](int row) { return Monom(heads.data() + stride * static_cast<size_t>(row)); };
  auto writeHead = [&](int row) {
    int *dest = heads.data() + stride * static_cast<size_t>(row);
    const int *a = fixedBase + fixedAt[static_cast<size_t>(row)];
    const int *b = movingBase + movingAt[static_cast<size_t>(pos[static_cast<size_t>(row)])];
    // From here on a is the record from f and b the one from g, whichever of them is fixed; the
    // order matters because words do not commute.
    if (!rowsLeft) std::swap(a, b);
    dest[0] = a[0] + b[0] - k - 1;
    // Weights add under multiplication. A sum outside the range of int throws, and result is still
    // unchanged at that point.
    for (int i = 1; i <= k; i++)
      if (__builtin_add_overflow(a[i], b[i], &dest[i]))
        throw exc::engine_error("free monoid: weight overflow");
    // The product of two words is the letters of a followed by those of b.
    int *p = std::copy(a + k + 1, a + a[0], dest + k + 1);
    std::copy(b + k + 1, b + b[0], p);
  };
  auto coeffOf = [&](int row) {
    ring_elem a = fixed.coefficients()[static_cast<size_t>(row)];
    ring_elem b = moving.coefficients()[static_cast<size_t>(pos[static_cast<size_t>(row)])];
    // The coefficient from f stays on the left for both kinds of row.
    return rowsLeft ? K->mult(a, b) : K->mult(b, a);
  };

  // a max-heap of rows by their heads
  std::vector<int> heap;
  heap.reserve(static_cast<size_t>(nrows));
  auto larger = [&](int a, int b) { return M.compare(head(a), head(b)) > 0; };
  auto siftDown = [&](size_t i) {
    size_t n = heap.size();
    // The row is held aside while larger children move up, and is written once where it comes to
    // rest.
    int row = heap[i];
    for (;;)
      {
        size_t c = 2 * i + 1;
        if (c >= n) break;
        if (c + 1 < n && larger(heap[c + 1], heap[c])) c++;
        if (!larger(heap[c], row)) break;
        heap[i] = heap[c];
        i = c;
      }
    heap[i] = row;
  };
  // Row i's first head is below row i-1's (same moving term, smaller fixed
  // term), so the rows in order already form a heap.
  for (int row = 0; row < nrows; row++)
    {
      writeHead(row);
      heap.push_back(row);
    }

  Poly product;
  auto &coeffs = product.getCoeffInserter();
  auto &monoms = product.getMonomInserter();
  // Only a first guess, since a product can have up to nrows * nmoving terms; the vector grows
  // when needed.
  coeffs.reserve(static_cast<size_t>(nrows) + static_cast<size_t>(nmoving));
  bool open = false;  // the last record of product is still being summed
  ring_elem sum;
  size_t lastAt = 0;
  // The monomial is appended when a sum opens, the coefficient when it closes. If the sum is zero
  // the record has to be cut off again, or the two arrays would no longer match.
  auto close = [&]() {
    if (K->is_zero(sum))
      monoms.resize(lastAt);
    else
      coeffs.push_back(sum);
    open = false;
  };
  while (!heap.empty())
    {
      int row = heap[0];
      Monom m = head(row);
      ring_elem c = coeffOf(row);
      // Equal products leave the heap one after another, so comparing with the open record is
      // enough. For (x + 1)(x - 1) the heap yields xx, then x and -x, which cancel, then -1. The
      // address is computed anew each time because monoms may have moved.
      if (open && M.isEqual(m, Monom(monoms.data() + lastAt)))
        sum = K->add(sum, c);
      else
        {
          if (open) close();
          lastAt = monoms.size();
          // The record is copied out now, since m points into the row's slot and writeHead will
          // overwrite it.
          monoms.insert(monoms.end(), m.begin(), m.end());
          sum = c;
          open = true;
        }
      // The coefficient was read before this step because coeffOf depends on pos.
      if (++pos[static_cast<size_t>(row)] < nmoving)
        writeHead(row);
      else
        {
          // A finished row gives its place at the root to the last heap entry.
          heap[0] = heap.back();
          heap.pop_back();
        }
      // In both cases only the root has changed, so one pass downwards restores the heap.
      if (!heap.empty()) siftDown(0);
    }
  if (open) close();
  result.swap(product);
}

void FreeAlgebra::mult(Poly &result, const Poly &f, const Poly &g) const
{
  // mult_rows needs a term in each factor: an empty one has a longest record of 0, and the stride
  // formula would not hold.
  if (f.isZero() || g.isZero())
    {
      result.clear();
      return;
    }
  mult_rows(result, f, g);
}

void FreeAlgebra::power(Poly &result, const Poly &f, int n) const
{
  const Ring *K = mCoefficientRing;
  if (n < 0)
    {
      // Only an invertible constant passes, so the inverse power reduces to a power of one
      // coefficient.
      if (!is_unit(f)) throw exc::engine_error("attempting to divide by a non-unit");
      ring_elem c = K->invert(f.coefficients()[0]);
      // The smallest int has no positive counterpart, so -n would overflow.
      if (n == std::numeric_limits<int>::min()) throw exc::engine_error("exponent too large");
      from_coefficient(result, K->power(c, -n));
      return;
    }
  if (n == 0)
    {
      from_long(result, 1);
      return;
    }
  // Repeated squaring, with base running through f, f^2, f^4 and so on. For n = 13, binary 1101,
  // acc collects f, f^4 and f^8. Powers of the same f commute, so the order of the factors is
  // free.
  Poly base, acc;
  copy(base, f);
  bool accIsOne = true;
  unsigned int e = static_cast<unsigned int>(n);
  for (;;)
    {
      if (e & 1)
        {
          // The first factor is copied, which saves a multiplication by one.
          if (accIsOne)
            copy(acc, base);
          else
            {
              Poly t;
              mult(t, acc, base);
              acc.swap(t);
            }
          accIsOne = false;
        }
      e >>= 1;
      // Leaving before the squaring avoids computing a largest power that nobody uses.
      if (e == 0) break;
      Poly sq;
      mult(sq, base, base);
      base.swap(sq);
    }
  result.swap(acc);
}

void FreeAlgebra::power(Poly &result, const Poly &f, mpz_srcptr n) const
{
  if (mpz_fits_sint_p(n))
    {
      power(result, f, static_cast<int>(mpz_get_si(n)));
      return;
    }
  // The exponent does not fit an int from here on. Zero and constants still have a power that can
  // be stored; anything else throws.
  if (f.isZero())
    {
      if (mpz_sgn(n) < 0) throw exc::engine_error("attempting to divide by a non-unit");
      result.clear();
      return;
    }
  if (f.numTerms() == 1 && mMonoid->is_one(f.cbegin().monom()))
    {
      from_coefficient(result, mCoefficientRing->power(f.coefficients()[0], n));
      return;
    }
  throw exc::engine_error("exponent too large");
}

// ---- leading terms -------------------------------------------------------------------

Word FreeAlgebra::lead_word(const Poly &f) const
{
  // f must be nonzero, as its first term is read without a test. The same holds for the prefix and
  // suffix variants.
  Word w;
  mMonoid->wordFromMonom(w, f.cbegin().monom());
  return w;
}

Word FreeAlgebra::lead_word_prefix(const Poly &f, int p) const
{
  Word w;
  mMonoid->wordPrefixFromMonom(w, f.cbegin().monom(), p);
  return w;
}

Word FreeAlgebra::lead_word_suffix(const Poly &f, int p) const
{
  Word w;
  mMonoid->wordSuffixFromMonom(w, f.cbegin().monom(), p);
  return w;
}

void FreeAlgebra::lead_term_as_poly(Poly &result, const Poly &f) const
{
  Poly lead;  // result may be f
  if (!f.isZero())
    {
      auto i = f.cbegin();
      lead.getCoeffInserter().push_back(i.coeff());
      mMonoid->copy(i.monom(), lead.getMonomInserter());
    }
  result.swap(lead);
}

// ---- queries ---------------------------------------------------------------------------

bool FreeAlgebra::is_unit(const Poly &f) const
{
  // The term count is tested first, which keeps the later tests from reading a first term that the
  // zero polynomial lacks.
  return f.numTerms() == 1 && mMonoid->is_one(f.cbegin().monom()) &&
         mCoefficientRing->is_unit(f.coefficients()[0]);
}

bool FreeAlgebra::is_equal(const Poly &f, const Poly &g) const
{
  if (f.numTerms() != g.numTerms()) return false;
  // Terms are ordered and carry no zeros, so equal polynomials have identical record arrays and a
  // flat comparison is enough before the coefficients are looked at.
  if (f.monomials() != g.monomials()) return false;
  for (size_t i = 0; i < f.coefficients().size(); i++)
    if (!mCoefficientRing->is_equal(f.coefficients()[i], g.coefficients()[i])) return false;
  return true;
}

int FreeAlgebra::compare_elems(const Poly &f, const Poly &g) const
{
  // Terms are compared from the leading one down, monomial before coefficient, and the first
  // difference decides. If one polynomial is the beginning of the other, the longer is greater: 2u
  // + v compares above 2u.
  auto i = f.cbegin(), j = g.cbegin();
  for (; i != f.cend() && j != g.cend(); ++i, ++j)
    {
      int cmp = mMonoid->compare(i.monom(), j.monom());
      if (cmp != 0) return cmp;
      cmp = mCoefficientRing->compare_elems(i.coeff(), j.coeff());
      if (cmp != 0) return cmp;
    }
  if (i != f.cend()) return 1;
  if (j != g.cend()) return -1;
  return 0;
}

bool FreeAlgebra::is_homogeneous(const Poly &f) const
{
  if (f.isZero()) return true;
  const Monoid *D = mMonoid->degreeMonoid();
  int *d = D->make_one();
  int *e = D->make_one();
  auto i = f.cbegin();
  // d keeps the degree of the leading term while e is overwritten for each later term.
  mMonoid->multi_degree(i.monom(), d);
  for (++i; i != f.cend(); ++i)
    {
      mMonoid->multi_degree(i.monom(), e);
      if (!D->is_equal(d, e)) return false;
    }
  return true;
}

std::pair<int, bool> FreeAlgebra::heft_degree(const Poly &f) const
{
  if (f.isZero()) return {0, true};
  const std::vector<int> &heft = mMonoid->heftDegrees();
  Word w;
  auto i = f.cbegin();
  mMonoid->wordFromMonom(w, i.monom());
  int lead = mMonoid->wordWeight(w, heft, 0);
  bool same = true;
  // The loop ends at the first term of another degree. The number returned is the leading term's
  // degree, not the largest: degrees 3 and 5 give 3 and false.
  for (++i; i != f.cend() && same; ++i)
    {
      mMonoid->wordFromMonom(w, i.monom());
      same = mMonoid->wordWeight(w, heft, 0) == lead;
    }
  return {lead, same};
}

bool FreeAlgebra::multi_degree(const Poly &f, int *d) const
{
  const Monoid *D = mMonoid->degreeMonoid();
  if (f.isZero())
    {
      D->one(d);
      return true;
    }
  int *e = D->make_one();
  auto i = f.cbegin();
  mMonoid->multi_degree(i.monom(), d);
  bool result = true;
  for (++i; i != f.cend(); ++i)
    {
      mMonoid->multi_degree(i.monom(), e);
      if (!D->is_equal(d, e))
        {
          result = false;
          // From the first mismatch on, d holds the lcm of the degrees so far and later terms are
          // compared with that. The result stays false even if they agree with it.
          D->lcm(d, e, d);
        }
    }
  return result;
}

Xq_arrayint FreeAlgebra::support(const Poly &f) const
{
  int n = numVars();
  // One flag per variable removes duplicates, and reading the flags by index lists the variables
  // in increasing order.
  std::vector<int> seen(static_cast<size_t>(n), 0), vars;
  for (auto i = f.cbegin(); i != f.cend(); ++i)
    {
      mMonoid->support(i.monom(), vars);
      for (int v : vars) seen[static_cast<size_t>(v)] = 1;
    }
  int count = 0;
  // The flags are 0 or 1, so their sum is the length the array must be created with.
  for (int s : seen) count += s;
  Xq_arrayint result = Xq_makearrayint(count);
  int at = 0;
  for (int v = 0; v < n; v++)
    if (seen[static_cast<size_t>(v)] != 0) result->array[at++] = v;
  return result;
}

ring_elem FreeAlgebra::eval(const RingMap *map, const Poly &f, int first_var) const
{
  const Ring *T = map->get_ring();
  const Ring *K = mCoefficientRing;
  ring_elem result = T->from_long(0);
  Word w;
  for (auto i = f.cbegin(); i != f.cend(); ++i)
    {
      // The map lists this algebra's variables first and those of the coefficient ring after them.
      // With first_var = 0 and 3 variables, the coefficients use images from index 3 on.
      ring_elem t = K->eval(map, i.coeff(), first_var + numVars());
      mMonoid->wordFromMonom(w, i.monom());
      // Images are multiplied from left to right in word order, which matters when the target ring
      // is not commutative.
      for (int v : w)
        {
          if (T->is_zero(t)) break;
          t = T->mult(t, map->elem(first_var + v));
        }
      result = T->add(result, t);
    }
  return result;
}

void FreeAlgebra::elem_text_out(buffer &o, const Poly &f, bool p_one, bool p_plus,
                                bool p_parens) const
{
  if (f.isZero())
    {
      if (p_plus) o << '+';
      o << '0';
      return;
    }
  bool two_terms = f.numTerms() > 1;
  bool needs_parens = p_parens && two_terms;
  if (needs_parens)
    {
      if (p_plus) o << '+';
      o << '(';
      // The sign already stands before the parenthesis, so the first term inside must not ask for
      // another.
      p_plus = false;
    }
  for (auto i = f.cbegin(); i != f.cend(); ++i)
    {
      bool isone = mMonoid->is_one(i.monom());
      // A constant term asks for a written 1 if it stands among other terms or the caller wants
      // it. Before a word the 1 is not requested.
      bool p_one_this = isone && (two_terms || p_one);
      mCoefficientRing->elem_text_out(o, i.coeff(), p_one_this, p_plus, !isone);
      if (!isone) mMonoid->elem_text_out(o, i.monom());
      p_plus = true;
    }
  if (needs_parens) o << ')';
}

// ---- sums of many ------------------------------------------------------------------------

void FreeAlgebra::addMany(Poly &result, const ConstPolyList &summands) const
{
  const Ring *K = mCoefficientRing;
  gc_vector<const_iterator> at, end;
  // Null and zero summands are left out, so each iterator in at starts on a real term.
  for (const Poly *f : summands)
    if (f != nullptr && !f->isZero())
      {
        at.push_back(f->cbegin());
        end.push_back(f->cend());
      }
  // a max-heap of the summands by their current terms
  std::vector<size_t> heap;
  auto larger = [&](size_t a, size_t b) {
    return mMonoid->compare(at[a].monom(), at[b].monom()) > 0;
  };
  // The standard heap functions keep the greatest element in front under a less-than test, hence
  // the swapped arguments.
  auto less = [&](size_t a, size_t b) { return larger(b, a); };
  for (size_t i = 0; i < at.size(); i++) heap.push_back(i);
  std::make_heap(heap.begin(), heap.end(), less);
  Poly sum;
  bool open = false;
  ring_elem c;
  size_t lastAt = 0;
  auto close = [&]() {
    if (K->is_zero(c))
      sum.getMonomInserter().resize(lastAt);
    else
      sum.getCoeffInserter().push_back(c);
    open = false;
  };
  while (!heap.empty())
    {
      // This moves the summand with the largest term to the back but leaves it in the vector. Its
      // iterator can then advance without disturbing the heap, after which it is either pushed
      // back in or removed.
      std::pop_heap(heap.begin(), heap.end(), less);
      size_t s = heap.back();
      auto &monoms = sum.getMonomInserter();
      if (open && mMonoid->isEqual(at[s].monom(), Monom(monoms.data() + lastAt)))
        c = K->add(c, at[s].coeff());
      else
        {
          // A new monomial means the previous sum is complete, since later terms can only be
          // smaller.
          if (open) close();
          lastAt = monoms.size();
          mMonoid->copy(at[s].monom(), monoms);
          c = at[s].coeff();
          open = true;
        }
      ++at[s];
      if (at[s] != end[s])
        std::push_heap(heap.begin(), heap.end(), less);
      else
        heap.pop_back();
    }
  if (open) close();
  result.swap(sum);
}

namespace {

// Gathers summands and adds them in one merge when the value is asked for, which avoids copying a
// growing partial sum on each add.
class FreeAlgebraSumCollector : public SumCollector
{
  const FreeAlgebra &mAlgebra;
  // Only pointers are kept, so the polynomials must stay alive and unchanged until getValue.
  ConstPolyList mSummands;

 public:
  explicit FreeAlgebraSumCollector(const FreeAlgebra &A) : mAlgebra(A) {}
  void add(ring_elem f) override { mSummands.push_back(f.get_ptr<const Poly>()); }
  ring_elem getValue() override
  {
    Poly *result = new Poly;
    mAlgebra.addMany(*result, mSummands);
    // Emptying the list lets the collector start a new sum. With nothing added, getValue returns
    // the zero polynomial.
    mSummands.clear();
    return ring_elem::from_ptr(result);
  }
};

}  // namespace

// The collector keeps a reference to this algebra, which therefore has to outlive it.
SumCollector *FreeAlgebra::make_SumCollector() const { return new FreeAlgebraSumCollector(*this); }
