// The compiled monomial order: the monomial encoding of the whole engine.
//
// monomialOrderMake turns a MonomialOrdering into a MonomialOrder_rec, which
// encodes an exponent vector of variable_count entries into a row of
// slot_count 32-bit slot words and decodes it back.  The encoding
//   - is additive: the slots of a product are the word-wise sums of the
//     factors' slots, those of a quotient the word-wise differences (packed
//     forms as long as no packed piece leaves its range);
//   - orders monomials: comparing two rows word by word as signed integers,
//     the first differing word deciding, larger word = larger monomial,
//     gives the monomial order (compare below);
//   - encodes the monomial 1 as all zeros;
//   - allocates nothing (encode and decode use one stack temporary).
// The platform Monoid stores a monomial as exactly this slot row.
//
// Blocks, in the order of the ordering's non-Position parts (n variables
// e_0..e_{n-1} each, E the whole exponent vector):
//   Lex, GroupLex               n slots: e_0 .. e_{n-1}
//   LexSmall / LexTiny          the same, 2 / 4 exponents per word
//   GRevLex                     n slots: slot n-1-k = d_0 e_0 + ... + d_k e_k
//                               (degrees d, all 1 unless given)
//   GRevLexSmall / ...Tiny      those sums packed 2 / 4 per word
//   RevLex, GroupRevLex         n slots: -e_0 .. -e_{n-1}
//   Weights                     1 slot: sum over j of w_j E_j
// Small packs the first value in bits 16..30 and the second in bits 0..14
// (each 0..32767); Tiny packs four values in bits 24..30, 16..22, 8..14,
// 0..6 (each 0..127).  A short last word keeps its values in the high part.
// Overflow (of a sum, a product, a negation or a packed range) is reported
// through safe::ov and the computation goes on with the wrapped value.
//
// The module component sits between the first slots_before_component slots
// and the rest (compare_with_component): with component_ascending 1
// (Position Up) a larger component compares larger, with 0 (Position Down,
// or no Position part) smaller.
//
// Term orders: GroupLex/GroupRevLex variables are invertible (laurent_flags,
// laurentVariables); monomialOrderNonTermOrderVariables lists the variables
// that the order makes smaller than 1 (RevLex blocks, negative weights).
#pragma once

#include <cstdint>
#include <vector>

#include "monomials/monordering.hpp"

struct mo_block
{
  int32_t kind;  // the MonomialOrdering_type of the part; 0 for a spare record
  int32_t variable_count;
  int32_t slot_count;
  int32_t first_variable;
  int32_t first_slot;
  int32_t weight_count;
  int32_t *weight_values;  // degrees (GRevLex with degrees) or weights (Weights)

  // False for blocks that make some variable smaller than 1 or hold
  // invertible variables: RevLex, GroupLex, GroupRevLex, and Weights with a
  // negative weight.  The order is a term order when every block keeps it
  // and each variable is first decided with a positive sign (see
  // monomialOrderIsTermOrder).
  bool keeps_term_order() const
  {
    switch (kind)
      {
        case MO_REVLEX:
        case MO_GROUP_LEX:
        case MO_GROUP_REVLEX: return false;
        case MO_WEIGHTS:
          for (int i = 0; i < weight_count; i++)
            if (weight_values[i] < 0) return false;
          return true;
        default: return true;
      }
  }
};

struct MonomialOrder_rec
{
  int32_t variable_count;
  int32_t slot_count;
  int32_t block_count;
  int32_t blocks_before_component;
  int32_t slots_before_component;
  int32_t component_ascending;
  int32_t *variable_degrees;  // variable_count values (1 unless GRevLex degrees)
  mo_block *block_records;    // block_count records
  int32_t *laurent_flags;     // variable_count values: 1 for invertible variables

  int n_vars() const { return variable_count; }
  int n_slots() const { return slot_count; }
  const mo_block &block(int i) const { return block_records[i]; }
  bool is_laurent(int v) const { return laurent_flags[v] != 0; }

  inline void encode(const int32_t *exponents, int32_t *slots) const;
  inline void decode(const int32_t *slots, int32_t *exponents) const;

  // -1, 0, 1: signed word-lexicographic comparison of two slot rows.
  static int compare_slots(int nslots, const int32_t *a, const int32_t *b)
  {
    for (int i = 0; i < nslots; i++)
      {
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
      }
    return 0;
  }
  int compare(const int32_t *a, const int32_t *b) const { return compare_slots(slot_count, a, b); }
  // The comparison of module terms (monomial a in component ca, b in cb).
  int compare_with_component(const int32_t *a, int ca, const int32_t *b, int cb) const
  {
    int c = compare_slots(slots_before_component, a, b);
    if (c != 0) return c;
    if (ca != cb)
      {
        bool larger = ca > cb;
        if (!component_ascending) larger = !larger;
        return larger ? 1 : -1;
      }
    return compare_slots(slot_count - slots_before_component, a + slots_before_component,
                         b + slots_before_component);
  }
  // Sum of variable_degrees[i] * exponents[i] (64-bit).
  int64_t weighted_degree(const int32_t *exponents) const
  {
    int64_t d = 0;
    for (int i = 0; i < variable_count; i++)
      d += static_cast<int64_t>(variable_degrees[i]) * exponents[i];
    return d;
  }
};

typedef MonomialOrder_rec MonomialOrder;

// The compiled record of an ordering (collected memory).
MonomialOrder *monomialOrderMake(const MonomialOrdering *mo);
// Does nothing: the record is collected.
void monomialOrderFree(MonomialOrder *mo);
// slot_count words from variable_count exponents; a null order writes nothing.
void monomialOrderEncodeFromActualExponents(const MonomialOrder *mo, const int32_t *exponents,
                                            int32_t *slots);
// The inverse; a null order writes nothing.
void monomialOrderDecodeToActualExponents(const MonomialOrder *mo, const int32_t *slots,
                                          int32_t *exponents);
// variable_count flags: true for the variables of GroupLex/GroupRevLex blocks.
std::vector<bool> laurentVariables(const MonomialOrder *mo);

// Ascending indices of the variables that the order makes smaller than 1;
// computed from the blocks as MonomialOrderings::nonTermOrderVariables does.
std::vector<int> monomialOrderNonTermOrderVariables(const MonomialOrder *mo);
// True when 1 is the smallest monomial: no invertible variable and no
// variable smaller than 1.
bool monomialOrderIsTermOrder(const MonomialOrder *mo);

inline void MonomialOrder_rec::encode(const int32_t *exponents, int32_t *slots) const
{
  monomialOrderEncodeFromActualExponents(this, exponents, slots);
}
inline void MonomialOrder_rec::decode(const int32_t *slots, int32_t *exponents) const
{
  monomialOrderDecodeToActualExponents(this, slots, exponents);
}
