/*
 * Compiles a monomial ordering into a table of blocks and uses that table to translate exponent
 * vectors to slot rows and back. monomialOrderMake gathers sizes, fills one record per block, then
 * assigns each block its slot and variable offsets, which the encoder and decoder later follow
 * block by block. Both directions share the packing helpers and the running-sum helpers, each of
 * which has an exact inverse as long as no overflow was reported. The remaining functions read the
 * finished record to tell which variables are invertible or smaller than 1, so monomialOrderMake
 * must have run first.
 */
#include "imonorder.hpp"

#include <alloca.h>

#include <cstring>

#include "interface/xq-mem.hpp"
#include "platform/text/error.hpp"

namespace {

// The builtin stores the wrapped sum in s even when it reports overflow, so the return value is
// defined in both cases.
inline int32_t add_ov(int32_t a, int32_t b)
{
  int32_t s;
  if (__builtin_add_overflow(a, b, &s)) safe::ov("monomial exponent overflow: int32_t + int32_t");
  return s;
}

inline int32_t sub_ov(int32_t a, int32_t b)
{
  int32_t s;
  if (__builtin_sub_overflow(a, b, &s)) safe::ov("monomial exponent overflow: int32_t - int32_t");
  return s;
}

// The 64-bit product of two 32-bit values cannot overflow, so narrowing it and comparing with the
// full product detects every result that does not fit. 65536 * 65536 narrows to 0, which differs
// from 4294967296 and is reported.
inline int32_t mult_ov(int32_t a, int32_t b)
{
  int64_t p = static_cast<int64_t>(a) * b;
  int32_t w = static_cast<int32_t>(static_cast<uint32_t>(p));
  if (w != p) safe::ov("monomial exponent overflow: int32_t * int32_t (mult)");
  return w;
}

inline int32_t neg_ov(int32_t a)
{
  // INT32_MIN has no positive counterpart in 32 bits, and negating it would be undefined
  // behaviour, so it is returned unchanged, which is also its wrapped negation.
  if (a == INT32_MIN)
    {
      safe::ov("monomial exponent overflow: - int32_t");
      return a;
    }
  return -a;
}

// The limit of 15 bits keeps bits 15 and 31 of a packed word clear. The clear top bit makes the
// word nonnegative, so signed word comparison agrees with comparing the first value, then the
// second.
inline uint32_t fits_15(int32_t a)
{
  if (a < 0 || a > 32767) safe::ov("monomial exponent overflow: fits_15");
  return static_cast<uint32_t>(a);
}

// As fits_15, but with 7 bits per value, so the top bit of each byte stays clear.
inline uint32_t fits_7(int32_t a)
{
  if (a < 0 || a > 127) safe::ov("monomial exponent overflow: fits_7");
  return static_cast<uint32_t>(a);
}

// Two values per word: first in bits 16..30, second in bits 0..14.
void pack2(int n, const int32_t *values, int32_t *slots)
{
  int i = 0;
  // The values 3, 5, 7 give the words 3 * 65536 + 5 = 196613 and 7 * 65536 = 458752. The odd last
  // value goes to the high half, where unpack2 looks for it.
  for (; i + 1 < n; i += 2)
    *slots++ = static_cast<int32_t>((fits_15(values[i]) << 16) + fits_15(values[i + 1]));
  if (i < n) *slots = static_cast<int32_t>(fits_15(values[i]) << 16);
}

// Four values per word, from the top byte down.
void pack4(int n, const int32_t *values, int32_t *slots)
{
  for (int i = 0; i < n; i += 4)
    {
      uint32_t w = 0;
      // The shift runs four times even when the values run out, so a short last word is filled
      // from the top with zeros below. Five values 1 to 5 give 0x01020304 and 0x05000000.
      for (int k = 0; k < 4; k++)
        {
          w <<= 8;
          if (i + k < n) w += fits_7(values[i + k]);
        }
      *slots++ = static_cast<int32_t>(w);
    }
}

void unpack2(int n, const int32_t *slots, int32_t *values)
{
  int i = 0;
  for (; i + 1 < n; i += 2, slots++)
    {
      // The high value needs no mask because bit 31 is clear in a word that pack2 made from values
      // in range; the low one is masked to drop the high half.
      values[i] = *slots >> 16;
      values[i + 1] = *slots & 32767;
    }
  if (i < n) values[i] = *slots >> 16;
}

void unpack4(int n, const int32_t *slots, int32_t *values)
{
  // The tests against n keep the last, partly filled word from writing past the end of values.
  for (int i = 0; i < n; i += 4, slots++)
    {
      int32_t w = *slots;
      values[i] = w >> 24;
      if (i + 1 < n) values[i + 1] = (w >> 16) & 127;
      if (i + 2 < n) values[i + 2] = (w >> 8) & 127;
      if (i + 3 < n) values[i + 3] = w & 127;
    }
}

// The GRevLex running sums: sums[n-1-k] = d_0 e_0 + ... + d_k e_k.
inline void grevlex_sums(int n, const int32_t *e, const int32_t *degs, int32_t *sums)
{
  int32_t s = 0;
  if (degs == nullptr)
    for (int k = 0; k < n; k++)
      {
        s = add_ov(s, e[k]);
        sums[n - 1 - k] = s;
      }
  else
    for (int k = 0; k < n; k++)
      {
        s = add_ov(s, mult_ov(degs[k], e[k]));
        sums[n - 1 - k] = s;
      }
}

inline void grevlex_unsums(int n, const int32_t *sums, const int32_t *degs, int32_t *e)
{
  // An empty block has no sums[n - 1] to read.
  if (n == 0) return;
  e[0] = sums[n - 1];
  // Neighbouring sums differ by one term: (6, 3, 1) gives 1, 3 - 1 = 2 and 6 - 3 = 3. With degrees
  // the differences are still d_k e_k, so the division below restores e_k; sums (11, 8) with
  // degrees (2, 3) give 8 and 3, then 4 and 1.
  for (int k = 1; k < n; k++) e[k] = sub_ov(sums[n - 1 - k], sums[n - k]);
  if (degs != nullptr)
    for (int k = 0; k < n; k++) e[k] /= degs[k];
}

// Rounds the address up to a multiple of 32, for example 100 to 128. This moves it by at most 31
// bytes, so the caller must allocate 32 bytes more than it needs.
inline int32_t *aligned_temp(void *raw)
{
  uintptr_t p = reinterpret_cast<uintptr_t>(raw);
  return reinterpret_cast<int32_t *>((p + 31) & ~static_cast<uintptr_t>(31));
}

// The divisions round up, so a partly filled word counts as a whole one: 5 variables take 3 Small
// words or 2 Tiny words. These counts must match what pack2 and pack4 write, or later blocks would
// start at the wrong slot.
int slots_of(int kind, int n)
{
  switch (kind)
    {
      case MO_LEX_SMALL:
      case MO_GREVLEX_SMALL:
      case MO_GREVLEX_SMALL_WTS: return (n + 1) / 2;
      case MO_LEX_TINY:
      case MO_GREVLEX_TINY:
      case MO_GREVLEX_TINY_WTS: return (n + 3) / 4;
      case MO_WEIGHTS: return 1;
      default: return n;
    }
}

inline int nonnegative(int n) { return n > 0 ? n : 0; }

}  // namespace

MonomialOrder *monomialOrderMake(const MonomialOrdering *mo)
{
  // The first pass only counts, because the arrays below are sized from the totals and a Weights
  // part is clipped to the number of variables, including those of parts that follow it.
  int npositions = 0;
  int nvars = 0;
  for (int i = 0; i < mo->len; i++)
    {
      const MonomialOrderingPart *p = mo->array[i];
      if (isPositionPart(p))
        npositions++;
      else if (!isWeightsPart(p))
        nvars += nonnegative(p->variable_count);
    }

  auto result = static_cast<MonomialOrder *>(getmem(sizeof(MonomialOrder)));
  result->variable_count = nvars;
  result->block_count = mo->len - npositions;
  result->component_ascending = 0;
  result->blocks_before_component = result->block_count;
  result->slots_before_component = 0;
  // The extra entry keeps the request from being empty when the ordering has no variables.
  result->variable_degrees = newarray_atomic_clear<int32_t>(static_cast<size_t>(nvars) + 1);
  result->block_records = static_cast<mo_block *>(
      getmem(sizeof(mo_block) * (static_cast<size_t>(result->block_count) + 1)));

  int nblocks = 0;
  int var = 0;
  int positions_left = npositions;
  for (int i = 0; i < mo->len; i++)
    {
      const MonomialOrderingPart *p = mo->array[i];
      int n = nonnegative(p->variable_count);
      int32_t *weights = nullptr;
      int weight_count = 0;
      if (p->type == MO_WEIGHTS)
        {
          // Weights beyond the last variable are dropped, since the encoder indexes the exponent
          // vector with them: 5 weights over 3 variables keep the first 3. A shorter list counts
          // as zero for the remaining variables.
          weight_count = n < nvars ? n : nvars;
          if (weight_count > 0)
            {
              weights = newarray_atomic<int32_t>(static_cast<size_t>(weight_count));
              for (int j = 0; j < weight_count; j++)
                weights[j] = p->weights != nullptr ? p->weights[j] : 0;
            }
          else
            weight_count = 0;
        }
      else if (!isPositionPart(p))
        {
          bool has_degrees = p->type == MO_GREVLEX_WTS || p->type == MO_GREVLEX_SMALL_WTS ||
                             p->type == MO_GREVLEX_TINY_WTS;
          for (int j = 0; j < n; j++)
            result->variable_degrees[var + j] =
                (has_degrees && p->weights != nullptr) ? p->weights[j] : 1;
          var += n;
        }

      // This range test depends on the order of the enumerators: every type that gets a record
      // must lie between MO_LEX and MO_GROUP_REVLEX.
      if (p->type >= MO_LEX && p->type <= MO_GROUP_REVLEX)
        {
          mo_block &b = result->block_records[nblocks++];
          b.kind = p->type;
          // A Weights block owns no variables; it only reads them. A count of 0 keeps the variable
          // offsets of the following blocks unchanged.
          b.variable_count = p->type == MO_WEIGHTS ? 0 : n;
          b.slot_count = slots_of(p->type, b.variable_count);
          b.first_variable = 0;
          b.first_slot = 0;
          b.weight_count = 0;
          b.weight_values = nullptr;
          if (p->type == MO_WEIGHTS)
            {
              b.weight_count = weight_count;
              b.weight_values = weights;
            }
          else if (p->type >= MO_GREVLEX_WTS && p->type <= MO_GREVLEX_TINY_WTS)
            b.weight_count = n;
        }
      else if (isPositionPart(p))
        {
          // Only the last Position part brings the counter to 0, so it alone fixes the place and
          // direction of the component; earlier ones have no effect.
          if (--positions_left == 0)
            {
              result->component_ascending = p->type == MO_POSITION_UP ? 1 : 0;
              result->blocks_before_component = nblocks;
            }
        }
      // A NCLex part appends no record: the last record stays a spare.
    }

  // The second pass lays the blocks out. Weights, then GRevLexSmall on 3 variables, then Lex on 2
  // have 1, 2 and 2 slots, so they start at slots 0, 1 and 3, the row has 5 slots, and the Lex
  // block starts at variable 3.
  int nslots = 0;
  var = 0;
  for (int i = 0; i < result->block_count; i++)
    {
      mo_block &b = result->block_records[i];
      b.first_slot = nslots;
      b.first_variable = b.kind == MO_WEIGHTS ? 0 : var;
      nslots += b.slot_count;
      var += b.variable_count;
      // The degrees are not copied: the block points into variable_degrees, so a change to that
      // array would also change the encoding.
      if (b.kind >= MO_GREVLEX_WTS && b.kind <= MO_GREVLEX_TINY_WTS)
        b.weight_values = result->variable_degrees + b.first_variable;
      // With the component ahead of all blocks no index matches and the count stays 0. With no
      // Position part it becomes the whole row, so the component only breaks ties.
      if (i + 1 == result->blocks_before_component) result->slots_before_component = nslots;
    }
  result->slot_count = nslots;

  result->laurent_flags = newarray_atomic_clear<int32_t>(static_cast<size_t>(nvars) + 1);
  for (int i = 0; i < result->block_count; i++)
    {
      const mo_block &b = result->block_records[i];
      if (b.kind == MO_GROUP_LEX || b.kind == MO_GROUP_REVLEX)
        for (int j = 0; j < b.variable_count; j++) result->laurent_flags[b.first_variable + j] = 1;
    }
  return result;
}

void monomialOrderFree(MonomialOrder *) {}

void monomialOrderEncodeFromActualExponents(const MonomialOrder *mo, const int32_t *exponents,
                                            int32_t *slots)
{
  if (mo == nullptr) return;
  int32_t *temp = nullptr;
  const int32_t *e = exponents;
  int32_t *out = slots;
  // The cursors e and out advance together with the blocks, so the blocks must be visited in
  // record order.
  for (int i = 0; i < mo->block_count; i++)
    {
      const mo_block &b = mo->block_records[i];
      int n = b.variable_count;
      switch (b.kind)
        {
          case MO_LEX:
          case MO_GROUP_LEX:
            for (int k = 0; k < n; k++) out[k] = e[k];
            break;
          case MO_LEX_SMALL: pack2(n, e, out); break;
          case MO_LEX_TINY: pack4(n, e, out); break;
          case MO_GREVLEX: grevlex_sums(n, e, nullptr, out); break;
          case MO_GREVLEX_WTS: grevlex_sums(n, e, b.weight_values, out); break;
          case MO_GREVLEX_SMALL:
          case MO_GREVLEX_TINY:
          case MO_GREVLEX_SMALL_WTS:
            case MO_GREVLEX_TINY_WTS: {
              // The temporary is allocated at the first packed block and sized for all variables,
              // so later blocks can reuse it. Stack memory from alloca lasts until the function
              // returns, and one allocation per block would pile up.
              if (temp == nullptr)
                temp = aligned_temp(
                    alloca(sizeof(int32_t) * (static_cast<size_t>(mo->variable_count) + 1) + 32));
              bool weighted = b.kind == MO_GREVLEX_SMALL_WTS || b.kind == MO_GREVLEX_TINY_WTS;
              // The range limit applies to the sums, not to the single exponents: (100, 50) in a
              // Tiny block has the sum 150, which exceeds 127 and is reported.
              grevlex_sums(n, e, weighted ? b.weight_values : nullptr, temp);
              if (b.kind == MO_GREVLEX_SMALL || b.kind == MO_GREVLEX_SMALL_WTS)
                pack2(n, temp, out);
              else
                pack4(n, temp, out);
              break;
            }
          case MO_REVLEX:
          case MO_GROUP_REVLEX:
            // Negation turns the larger exponent into the smaller word, which gives the reversed
            // order under the common signed comparison.
            for (int k = 0; k < n; k++) out[k] = neg_ov(e[k]);
            break;
            case MO_WEIGHTS: {
              int32_t s = 0;
              // The weights index the whole exponent vector from its start, not from the cursor e,
              // because a Weights block may cover variables of any block.
              for (int j = 0; j < b.weight_count; j++)
                s = add_ov(s, mult_ov(b.weight_values[j], exponents[j]));
              out[0] = s;
              break;
            }
          default: break;  // a spare record writes nothing
        }
      e += n;
      out += b.slot_count;
    }
}

void monomialOrderDecodeToActualExponents(const MonomialOrder *mo, const int32_t *slots,
                                          int32_t *exponents)
{
  if (mo == nullptr) return;
  int32_t *temp = nullptr;
  for (int i = 0; i < mo->block_count; i++)
    {
      const mo_block &b = mo->block_records[i];
      int n = b.variable_count;
      // Each block is located by its stored offsets, so a Weights slot is skipped without any
      // cursor to keep in step.
      const int32_t *in = slots + b.first_slot;
      int32_t *e = exponents + b.first_variable;
      switch (b.kind)
        {
          case MO_LEX:
          case MO_GROUP_LEX:
            for (int k = 0; k < n; k++) e[k] = in[k];
            break;
          case MO_LEX_SMALL: unpack2(n, in, e); break;
          case MO_LEX_TINY: unpack4(n, in, e); break;
          case MO_GREVLEX: grevlex_unsums(n, in, nullptr, e); break;
          case MO_GREVLEX_WTS: grevlex_unsums(n, in, b.weight_values, e); break;
          case MO_GREVLEX_SMALL:
          case MO_GREVLEX_TINY:
          case MO_GREVLEX_SMALL_WTS:
            case MO_GREVLEX_TINY_WTS: {
              if (temp == nullptr)
                temp = aligned_temp(
                    alloca(sizeof(int32_t) * (static_cast<size_t>(mo->variable_count) + 1) + 32));
              if (b.kind == MO_GREVLEX_SMALL || b.kind == MO_GREVLEX_SMALL_WTS)
                unpack2(n, in, temp);
              else
                unpack4(n, in, temp);
              bool weighted = b.kind == MO_GREVLEX_SMALL_WTS || b.kind == MO_GREVLEX_TINY_WTS;
              grevlex_unsums(n, temp, weighted ? b.weight_values : nullptr, e);
              break;
            }
          case MO_REVLEX:
          case MO_GROUP_REVLEX:
            for (int k = 0; k < n; k++) e[k] = neg_ov(in[k]);
            break;
          default: break;  // Weights: the exponents come from the other blocks
        }
    }
}

std::vector<bool> laurentVariables(const MonomialOrder *mo)
{
  std::vector<bool> result(static_cast<size_t>(mo->variable_count));
  for (int i = 0; i < mo->variable_count; i++) result[i] = mo->laurent_flags[i] != 0;
  return result;
}

// The first block that gives a variable a nonzero sign decides it, and later blocks cannot change
// that. Weights (-1, 0) followed by Lex on two variables give the signs -1 and 1, so the result is
// {0}.
std::vector<int> monomialOrderNonTermOrderVariables(const MonomialOrder *mo)
{
  int n = mo->variable_count;
  std::vector<int> relation(static_cast<size_t>(n), 0);
  int offset = 0;
  for (int i = 0; i < mo->block_count; i++)
    {
      const mo_block &b = mo->block_records[i];
      if (b.kind == MO_WEIGHTS)
        {
          // Variables below offset belong to blocks already passed and are decided. A zero weight
          // decides nothing and leaves the variable to a later block.
          for (int j = offset; j < b.weight_count; j++)
            if (relation[j] == 0)
              relation[j] = b.weight_values[j] > 0 ? 1 : b.weight_values[j] < 0 ? -1 : 0;
          continue;
        }
      int value = (b.kind == MO_REVLEX || b.kind == MO_GROUP_REVLEX) ? -1 : 1;
      for (int j = b.first_variable; j < b.first_variable + b.variable_count; j++)
        if (relation[j] == 0) relation[j] = value;
      offset = b.first_variable + b.variable_count;
    }
  std::vector<int> result;
  for (int j = 0; j < n; j++)
    if (relation[j] < 0) result.push_back(j);
  return result;
}

bool monomialOrderIsTermOrder(const MonomialOrder *mo)
{
  // This test is needed besides the list of small variables: a GroupLex variable gets the sign 1
  // there, yet its inverse is smaller than 1.
  for (int i = 0; i < mo->variable_count; i++)
    if (mo->laurent_flags[i] != 0) return false;
  return monomialOrderNonTermOrderVariables(mo).empty();
}
