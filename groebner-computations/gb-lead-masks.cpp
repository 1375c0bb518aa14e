/*
 * Answers which stored lead monomials divide a given one by running cheap bit tests ahead of the
 * exponent comparison. The constructor tabulates, per variable, the bits for each number of
 * thresholds reached; mask_and_signature looks that number up for each exponent and ORs the table
 * entries together. insert and remove keep four arrays per component aligned by position, so
 * find_divisors can go from a passing signature to the mask, exponents and index of the same
 * entry. Bits are only gained as exponents grow, so the filters never lose a divisor.
 */
#include "groebner-computations/gb-lead-masks.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>

namespace {
// reached[v]: how many of the thresholds 1, 2, 3, 4, 6, 8, 12, ... are at most v (v = 0 .. 256)
const std::array<uint8_t, 257> &reached_thresholds()
{
  static const std::array<uint8_t, 257> reached = [] {
    static const int thresholds[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256};
    std::array<uint8_t, 257> r{};
    // For v = 5 the thresholds 1, 2, 3 and 4 are met, which gives 4; v = 256 meets all sixteen.
    // The count therefore runs from 0 to 16, hence the 17 table entries per variable.
    for (int v = 0; v <= 256; v++)
      for (int t : thresholds) r[static_cast<size_t>(v)] += (v >= t ? 1 : 0);
    return r;
  }();
  return reached;
}
}  // namespace

LeadMaskTable::LeadMaskTable(int nvars) : nvars_(nvars < 0 ? 0 : nvars)
{
  per_ = nvars_ > 0 ? 64 / nvars_ : 0;
  // With sixteen thresholds, further bits could never be set: 3 variables get 16 bits each, not
  // 21. Ten variables get 6, and more than 64 get 0, which selects the shared bits below.
  if (per_ > 16) per_ = 16;
  // signature bits: v (mod 16) for "e[v] > 0"; with n < 16 variables the
  // bits n + v left over for "e[v] > 1"
  const int twice = nvars_ >= 16 ? 0 : std::min(nvars_, 16 - nvars_);
  bits_.assign(static_cast<size_t>(nvars_) * 17, 0);
  sig_bits_.assign(static_cast<size_t>(nvars_) * 17, 0);
  for (int v = 0; v < nvars_; v++)
    for (int k = 0; k <= 16; k++)
      {
        // (k thresholds reached: k >= 1 when e[v] > 0, k >= 2 when e[v] > 1)
        const size_t at = static_cast<size_t>(v) * 17 + static_cast<size_t>(k);
        if (per_ > 0)
          {
            // the bits of variable v are v * per .. v * per + per - 1, the
            // first k of them set
            const int kk = std::min(k, per_);
            // With 10 variables and e[v] = 5, four thresholds are reached, so variable v
            // contributes 0b1111 shifted up by 6 * v.
            bits_[at] = ((uint64_t{1} << kk) - 1) << (v * per_);
          }
        else if (k > 0)
          bits_[at] = uint64_t{1} << (v & 63);
        unsigned sb = k > 0 ? 1u << (v & 15) : 0u;
        // With 10 variables, twice is 6: variables 0 to 5 also own bits 10 to 15, and the last
        // four have only their support bit.
        if (k > 1 && v < twice) sb |= 1u << (nvars_ + v);
        sig_bits_[at] = static_cast<uint16_t>(sb);
      }
}

uint64_t LeadMaskTable::mask_and_signature(const int *e, uint16_t &sig) const
{
  const uint8_t *reached = reached_thresholds().data();
  const uint64_t *bits = bits_.data();
  const uint16_t *sig_bits = sig_bits_.data();
  const int n = nvars_;
  uint64_t m = 0;
  unsigned s = 0;
  for (int i = 0; i < n; i++, bits += 17, sig_bits += 17)
    {
      const int a = e[i];
      // Clamping to 0 .. 256 keeps the table index in range and preserves order, so a divisor's
      // bits remain a subset.
      const unsigned v = a <= 0 ? 0u : (a >= 256 ? 256u : static_cast<unsigned>(a));
      const unsigned k = reached[v];
      m |= bits[k];
      s |= sig_bits[k];
    }
  sig = static_cast<uint16_t>(s);
  return m;
}

uint64_t LeadMaskTable::mask(const int *e) const
{
  uint16_t sig;
  return mask_and_signature(e, sig);
}

void LeadMaskTable::insert(int comp, const int *e, int idx)
{
  if (comp < 0) comp = 0;
  if (static_cast<size_t>(comp) >= comps_.size()) comps_.resize(static_cast<size_t>(comp) + 1);
  Component &C = comps_[static_cast<size_t>(comp)];
  // (indices normally come increasing: then this is an append)
  size_t at = C.idx.size();
  while (at > 0 && C.idx[at - 1] > idx) at--;
  const auto off = static_cast<std::ptrdiff_t>(at);
  uint16_t sig;
  const uint64_t m = mask_and_signature(e, sig);
  C.sigs.insert(C.sigs.begin() + off, sig);
  C.masks.insert(C.masks.begin() + off, m);
  C.idx.insert(C.idx.begin() + off, idx);
  C.exps.insert(C.exps.begin() + off * nvars_, e, e + nvars_);
  n_++;
}

bool LeadMaskTable::remove(int comp, int idx)
{
  if (comp < 0) comp = 0;
  if (static_cast<size_t>(comp) >= comps_.size()) return false;
  Component &C = comps_[static_cast<size_t>(comp)];
  // The binary search depends on insert keeping idx sorted.
  auto it = std::lower_bound(C.idx.begin(), C.idx.end(), idx);
  if (it == C.idx.end() || *it != idx) return false;
  const auto off = it - C.idx.begin();
  C.sigs.erase(C.sigs.begin() + off);
  C.masks.erase(C.masks.begin() + off);
  C.idx.erase(it);
  C.exps.erase(C.exps.begin() + off * nvars_, C.exps.begin() + (off + 1) * nvars_);
  n_--;
  return true;
}

void LeadMaskTable::find_divisors(int comp, const int *e, std::vector<int> &out) const
{
  if (comp < 0) comp = 0;
  if (static_cast<size_t>(comp) >= comps_.size()) return;
  const Component &C = comps_[static_cast<size_t>(comp)];
  const size_t n = C.sigs.size();
  if (n == 0) return;
  uint16_t esig;
  // This call also fills esig, which the signature scan below needs.
  const uint64_t outside = ~mask_and_signature(e, esig);
  const uint16_t *sg = C.sigs.data();
  auto consider = [&](size_t j) {
    if ((C.masks[j] & outside) != 0) return;
    const int *lead = C.exps.data() + j * static_cast<size_t>(nvars_);
    for (int i = 0; i < nvars_; i++)
      if (lead[i] > e[i]) return;
    out.push_back(C.idx[j]);
  };
  size_t j = 0;
#if defined(__SSE2__)
  // eight signatures at a time: a lane passes when (sig & ~esig) is zero
  const __m128i off = _mm_set1_epi16(static_cast<short>(~esig));
  const __m128i zero = _mm_setzero_si128();
  for (; j + 8 <= n; j += 8)
    {
      const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(sg + j)), off);
      // (two bits per passing lane: keep the low one)
      unsigned z = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, zero))) & 0x5555u;
      while (z != 0)
        {
          // If lanes 0 and 3 pass, z is 0x41: the lowest set bits are 0 and then 6, and halving
          // them gives the lanes in increasing order.
          consider(j + static_cast<size_t>(__builtin_ctz(z) >> 1));
          z &= z - 1;
        }
    }
#endif
  for (; j < n; j++)
    if ((sg[j] & ~esig) == 0) consider(j);
}
