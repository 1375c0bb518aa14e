// The collector's kind of term chunks and its mark procedure; the numbers
// of result terms.
#include "platform/rings/polyring-arith-terms.hpp"

#include <gc.h>
#include <gc/gc_mark.h>

namespace polyring_terms {

namespace {

static_assert(sizeof(ring_elem) == sizeof(void *), "a coefficient is one word");

inline bool plausible(const char *p)
{
  return p >= static_cast<const char *>(GC_least_plausible_heap_addr) &&
         p <= static_cast<const char *>(GC_greatest_plausible_heap_addr);
}

// Marks what the terms of the chunk at addr point to.  Pointers are looked
// for in a subset of the words the conservative marker scans, so skipping
// one can only be wrong if its object were not marked: a next inside the
// chunk points into the chunk being marked, and a coefficient inside the
// object that the last coefficient pushed lies in was marked by that push.
// A chunk whose header is not (yet) one of terms, such as one just taken
// from the collector, is scanned word by word as the collector would.
GC_ms_entry *mark_term_chunk(GC_word *addr, GC_ms_entry *msp, GC_ms_entry *lim, GC_word)
{
  char *const lo = reinterpret_cast<char *>(addr);
  char *const hi = lo + kTermChunkBytes;
  const auto *h = reinterpret_cast<const TermChunkHeader *>(addr);
  const size_t size = h->term_bytes, end = h->end;
  if (size < sizeof(Nterm) || size % sizeof(void *) != 0 || size > kTermChunkBytes ||
      end > kTermChunkBytes || end < sizeof(TermChunkHeader))
    {
      for (auto **p = reinterpret_cast<void **>(lo); p < reinterpret_cast<void **>(hi); p++)
        msp = GC_MARK_AND_PUSH(*p, msp, lim, p);
      return msp;
    }
  const char *clo = nullptr, *chi = nullptr;  // the object of the last coefficient pushed
  for (size_t off = sizeof(TermChunkHeader); off + size <= end; off += size)
    {
      auto *t = reinterpret_cast<Nterm *>(lo + off);
      char *next = reinterpret_cast<char *>(t->next);
      if ((next < lo || next >= hi) && plausible(next))
        msp = GC_mark_and_push(next, msp, lim, reinterpret_cast<void **>(&t->next));
      void **cw = reinterpret_cast<void **>(&t->coeff);
      char *c = static_cast<char *>(*cw);
      if ((c < clo || c >= chi) && plausible(c))
        {
          msp = GC_mark_and_push(c, msp, lim, cw);
          if (void *base = GC_base(c))
            {
              clo = static_cast<const char *>(base);
              chi = clo + GC_size(base);
            }
        }
    }
  return msp;
}

}  // namespace

unsigned term_chunk_kind()
{
  static const unsigned kind =
      GC_new_kind(GC_new_free_list(), GC_MAKE_PROC(GC_new_proc(mark_term_chunk), 0), 0, 0);
  return kind;
}

mpq_srcptr NumberChunks::rational(const mp_limb_t *num, mp_size_t nsize,
                                              bool negative, const mp_limb_t *den,
                                              mp_size_t dsize)
{
  mp_size_t nn = nsize > 0 ? nsize : 1;
  size_t bytes = sizeof(__mpq_struct) + static_cast<size_t>(nn) * sizeof(mp_limb_t);
  const bool shared = dsize == 1 && den[0] == 1 && in_chunk(bytes);
  char *p = take(shared ? bytes : bytes + static_cast<size_t>(dsize) * sizeof(mp_limb_t));
  auto *q = reinterpret_cast<__mpq_struct *>(p);
  auto *limbs = reinterpret_cast<mp_limb_t *>(p + sizeof(__mpq_struct));
  fill(mpq_numref(q), limbs, num, nsize, negative);
  if (shared)
    {
      __mpz_struct *d = mpq_denref(q);
      d->_mp_alloc = 1;
      d->_mp_size = 1;
      d->_mp_d = reinterpret_cast<mp_limb_t *>(mChunk);
    }
  else
    fill(mpq_denref(q), limbs + nn, den, dsize, false);
  return q;
}

RationalScale::RationalScale(const fmpz_t sn, const fmpz_t sd)
{
  fmpz_init_set(mNum, sn);
  fmpz_init_set(mDen, sd);
  fmpz_init(mG);
  fmpz_init(mA);
  fmpz_init(mB);
  mUnit = fmpz_is_one(mNum) && fmpz_is_one(mDen);
  mWords = !COEFF_IS_MPZ(*mNum) && !COEFF_IS_MPZ(*mDen);
  if (mWords)
    {
      mNumNegative = *mNum < 0;
      mNumWord = static_cast<mp_limb_t>(mNumNegative ? -*mNum : *mNum);
      mDenWord = static_cast<mp_limb_t>(*mDen);
    }
}
RationalScale::~RationalScale()
{
  fmpz_clear(mNum);
  fmpz_clear(mDen);
  fmpz_clear(mG);
  fmpz_clear(mA);
  fmpz_clear(mB);
}

void RationalScale::tabulate(slong n_terms)
{
  if (!mWords || mUnit || mDenWord > kMaxTabulated ||
      static_cast<double>(mDenWord) * 4 > static_cast<double>(n_terms))
    return;
  mDivisors.resize(mDenWord);
  for (mp_limb_t r = 0; r < mDenWord; r++)
    {
      const mp_limb_t g = r == 0 ? mDenWord : std::gcd(mDenWord, r);
      const int shift = __builtin_ctzl(g);
      const mp_limb_t odd = g >> shift;
      mp_limb_t inverse = odd;  // right modulo 2^3, then doubling
      for (int i = 0; i < 5; i++) inverse *= 2 - odd * inverse;
      mDivisors[r] = {inverse, mDenWord / g, shift};
    }
  mDenInverse = ~mp_limb_t{0} / mDenWord;
}

ring_elem RationalScale::scaled(NumberChunks &chunks, const fmpz_t c)
{
  fmpz_gcd(mG, c, mDen);
  fmpz_divexact(mA, c, mG);
  fmpz_mul(mA, mA, mNum);
  fmpz_divexact(mB, mDen, mG);
  Limbs a(mA), b(mB);
  return ring_elem::from_ptr(chunks.rational(a.d, a.size, a.negative, b.d, b.size));
}

}  // namespace polyring_terms
