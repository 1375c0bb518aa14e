// The compiled monomial order: slot layouts, encode/decode, additivity, and
// the slot comparison against a reference written from each block's rule.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "exceptions.hpp"
#include "imonorder.hpp"
#include "monomials/monordering.hpp"
#include "newdelete.hpp"
#include "platform/text/error.hpp"

using MO = MonomialOrderings;

namespace {

// Encodes into a buffer with one slot more than the order asks for. The last slot holds 12345 as a
// guard: it must survive the call and is then removed, so callers see exactly n_slots() values.
std::vector<int> encode(const MonomialOrder *mo, const std::vector<int> &e)
{
  std::vector<int> slots(static_cast<size_t>(mo->n_slots()) + 1, 12345);
  monomialOrderEncodeFromActualExponents(mo, e.data(), slots.data());
  EXPECT_EQ(slots.back(), 12345) << "encode wrote past slot_count";
  slots.pop_back();
  return slots;
}

// The result starts out as -777 everywhere, so a variable that decoding fails to write shows up as
// a mismatch in the caller's comparison.
std::vector<int> decode(const MonomialOrder *mo, const std::vector<int> &slots)
{
  std::vector<int> e(static_cast<size_t>(mo->n_vars()), -777);
  monomialOrderDecodeToActualExponents(mo, slots.data(), e.data());
  return e;
}

// Reduces a difference to -1, 0 or 1. The random test compares these values with the engine's
// result by equality, so compare must return exactly these three numbers.
int sign(long long x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

// A block as the tests describe it; Weights carry the weights of the
// variables from `first` on.
struct Block
{
  int kind;
  // Number of variables the block takes up; it is 0 for the Weights and Position blocks of the
  // random test.
  int n;
  // The GRevLex kinds without degrees need n ones here as well, since both ordering_of and
  // reference_compare read w for them.
  std::vector<int> w;  // degrees (GRevLex with degrees) or weights
};

// Turns the test description into an engine ordering, one piece per block in the same order, so
// that reference_compare and the compiled order start from the same list.
const MonomialOrdering *ordering_of(const std::vector<Block> &blocks)
{
  gc_vector<const MonomialOrdering *> pieces;
  for (const Block &b : blocks) switch (b.kind)
      {
        case MO_LEX: pieces.push_back(MO::Lex(b.n)); break;
        case MO_LEX_SMALL: pieces.push_back(MO::Lex2(b.n)); break;
        case MO_LEX_TINY: pieces.push_back(MO::Lex4(b.n)); break;
        case MO_GREVLEX:
        // Plain and weighted kinds make the same call and differ only in the contents of w. The
        // second argument is the number of packed values per slot: 1, 2 or 4.
        case MO_GREVLEX_WTS: pieces.push_back(MO::GRevLex(b.w, 1)); break;
        case MO_GREVLEX_SMALL:
        case MO_GREVLEX_SMALL_WTS: pieces.push_back(MO::GRevLex(b.w, 2)); break;
        case MO_GREVLEX_TINY:
        case MO_GREVLEX_TINY_WTS: pieces.push_back(MO::GRevLex(b.w, 4)); break;
        case MO_REVLEX: pieces.push_back(MO::RevLex(b.n)); break;
        case MO_WEIGHTS: pieces.push_back(MO::Weights(b.w)); break;
        case MO_GROUP_LEX: pieces.push_back(MO::GroupLex(b.n)); break;
        case MO_GROUP_REVLEX: pieces.push_back(MO::GroupRevLex(b.n)); break;
        case MO_POSITION_UP: pieces.push_back(MO::PositionUp()); break;
        case MO_POSITION_DOWN: pieces.push_back(MO::PositionDown()); break;
      }
  return MO::join(pieces);
}

// The order from its definition, block by block; the component (when asked
// for) is compared where the last Position part stands.
int reference_compare(const std::vector<Block> &blocks, const std::vector<int> &a, int ca,
                      const std::vector<int> &b, int cb, bool with_component)
{
  // Index of the first variable of the current block; it advances only past blocks that own
  // variables.
  int first = 0;
  int position_index = -1;
  bool up = false;
  // Each Position block overwrites the previous one, so the last decides both place and direction.
  // For Up, Lex(3), Down the component is compared after the Lex block, descending.
  for (size_t i = 0; i < blocks.size(); i++)
    if (blocks[i].kind == MO_POSITION_UP || blocks[i].kind == MO_POSITION_DOWN)
      {
        position_index = static_cast<int>(i);
        up = blocks[i].kind == MO_POSITION_UP;
      }
  // With components 2 and 1 the result is 1 when up is set and -1 otherwise.
  auto component = [&]() { return ca == cb ? 0 : ((ca > cb) == up ? 1 : -1); };
  for (size_t i = 0; i < blocks.size(); i++)
    {
      const Block &bl = blocks[i];
      if (static_cast<int>(i) == position_index)
        {
          if (with_component && component() != 0) return component();
          continue;
        }
      // A Position block that is not the last one has no influence on the order.
      if (bl.kind == MO_POSITION_UP || bl.kind == MO_POSITION_DOWN) continue;
      int c = 0;
      switch (bl.kind)
        {
          case MO_LEX:
          case MO_LEX_SMALL:
          case MO_LEX_TINY:
          case MO_GROUP_LEX:
            // The first differing variable decides, and the larger exponent wins.
            for (int k = 0; k < bl.n && c == 0; k++) c = sign(a[first + k] - b[first + k]);
            break;
          case MO_REVLEX:
          case MO_GROUP_REVLEX:
            // The operands are swapped against Lex: at the first difference, exponents 1 and 2
            // give sign(2 - 1) = 1, so the smaller exponent wins.
            for (int k = 0; k < bl.n && c == 0; k++) c = sign(b[first + k] - a[first + k]);
            break;
            case MO_WEIGHTS: {
              long long da = 0, db = 0;
              // Weights act on the variables from first onwards. The second bound drops weights
              // that reach past the last variable, which random weight vectors can do.
              for (size_t k = 0; k < bl.w.size() && first + k < a.size(); k++)
                {
                  da += static_cast<long long>(bl.w[k]) * a[first + k];
                  db += static_cast<long long>(bl.w[k]) * b[first + k];
                }
              c = sign(da - db);
              break;
            }
            default:  // the GRevLex family
            {
              // Weighted degree comes first; a tie is broken from the last variable backwards in
              // favour of the smaller exponent. With unit degrees, (1,1,0) and (1,0,1) tie at 2,
              // and the last variable gives sign(1 - 0) = 1, so the first is greater.
              long long da = 0, db = 0;
              for (int k = 0; k < bl.n; k++)
                {
                  da += static_cast<long long>(bl.w[k]) * a[first + k];
                  db += static_cast<long long>(bl.w[k]) * b[first + k];
                }
              c = sign(da - db);
              for (int k = bl.n - 1; k >= 0 && c == 0; k--) c = sign(b[first + k] - a[first + k]);
            }
        }
      if (c != 0) return c;
      // A Weights block only looks at variables; the block after it starts at the same one.
      if (bl.kind != MO_WEIGHTS) first += bl.n;
    }
  // Without a Position block the component is the final tie-break, descending: components 1 and 2
  // give 1.
  if (with_component && position_index < 0) return ca == cb ? 0 : (ca > cb ? -1 : 1);
  return 0;
}

}  // namespace

TEST(CompiledOrder, SlotLayouts)
{
  const int overflows = safe::ov_count();  // none of these encodings overflows
  struct Case
  {
    const MonomialOrdering *mo;
    std::vector<int> exponents;
    std::vector<int> slots;
  };
  // GRevLex slots hold the degree and then partial sums with the last variable dropped each time:
  // 1+2+3 = 6, 1+2 = 3, 1. Packed kinds fill a slot from its high end and leave the rest zero, so
  // three values in pairs give 6*65536+3 and 1*65536. Degrees 1,2,1 on 1,1,2 give 5, 3, 1, padded
  // to 0x05030100. In the joined case the weights skip the two Lex variables: 5*2 + 7*3 = 31.
  const Case cases[] = {
      {MO::GRevLex(3), {1, 2, 3}, {6, 3, 1}},
      {MO::RevLex(3), {1, 2, 3}, {-1, -2, -3}},
      {MO::GRevLex(std::vector<int>{1, 2}), {3, 1}, {5, 3}},
      {MO::Lex2(3), {1, 2, 3}, {1 * 65536 + 2, 3 * 65536}},
      {MO::Lex4(5), {1, 2, 3, 4, 5}, {0x01020304, 0x05000000}},
      {MO::GRevLex2(3), {1, 2, 3}, {6 * 65536 + 3, 1 * 65536}},
      {MO::GRevLex4(std::vector<int>{1, 2, 1}), {1, 1, 2}, {0x05030100}},
      {MO::Lex(3), {4, 0, -2}, {4, 0, -2}},
      {MO::GroupRevLex(2), {3, -4}, {-3, 4}},
      {MO::join({MO::Lex(2), MO::Weights({5, 7}), MO::GRevLex(2)}), {1, 1, 2, 3}, {1, 1, 31, 5, 2}},
  };
  for (const Case &c : cases)
    {
      const MonomialOrder *mo = monomialOrderMake(c.mo);
      EXPECT_EQ(encode(mo, c.exponents), c.slots) << MO::toString(c.mo);
      // Decodes the expected slots rather than the output of encode, so matching mistakes in the
      // two directions cannot cancel out.
      EXPECT_EQ(decode(mo, c.slots), c.exponents) << MO::toString(c.mo);
    }
  EXPECT_EQ(safe::ov_count(), overflows);
}

TEST(CompiledOrder, RecordFields)
{
  // Lex(2), Weights(0,0,5,7), GRevLex(2): three blocks of 2, 1 and 2 slots.
  const MonomialOrdering *mo = MO::product({MO::Lex(2), MO::Weights({5, 7}), MO::GRevLex(2)});
  const MonomialOrder *r = monomialOrderMake(mo);
  EXPECT_EQ(r->variable_count, 4);
  EXPECT_EQ(r->slot_count, 5);
  ASSERT_EQ(r->block_count, 3);
  EXPECT_EQ(r->blocks_before_component, 3);
  EXPECT_EQ(r->component_ascending, 0);
  // Columns follow the field order of the vector built below. The Weights block takes no variables
  // but one slot, which is why GRevLex starts at variable 2 but slot 3. Its own first_variable is
  // 0, because its weights are padded to cover the variables before it.
  const int expected[3][6] = {
      {MO_LEX, 2, 2, 0, 0, 0}, {MO_WEIGHTS, 0, 1, 0, 2, 4}, {MO_GREVLEX, 2, 2, 2, 3, 0}};
  for (int i = 0; i < 3; i++)
    {
      const mo_block &b = r->block(i);
      EXPECT_EQ((std::vector<int>{b.kind, b.variable_count, b.slot_count, b.first_variable,
                                  b.first_slot, b.weight_count}),
                std::vector<int>(expected[i], expected[i] + 6));
    }
  EXPECT_EQ(std::vector<int>(r->block(1).weight_values, r->block(1).weight_values + 4),
            (std::vector<int>{0, 0, 5, 7}));

  // Degrees of a weighted GRevLex block point into variable_degrees.
  const MonomialOrder *g =
      monomialOrderMake(MO::join({MO::Lex(1), MO::GRevLex2(std::vector<int>{2, 3, 4})}));
  // The Lex variable counts with degree 1, followed by the degrees given to the GRevLex block.
  EXPECT_EQ(std::vector<int>(g->variable_degrees, g->variable_degrees + 4),
            (std::vector<int>{1, 2, 3, 4}));
  // Compares addresses, not contents: the block's weights must be the stretch of variable_degrees
  // that starts at its first variable, not a copy.
  EXPECT_EQ(g->block(1).weight_values, g->variable_degrees + 1);
  EXPECT_EQ(g->block(1).weight_count, 3);
  // Three variables packed two to a slot need two slots.
  EXPECT_EQ(g->block(1).slot_count, 2);
  EXPECT_EQ(g->weighted_degree(std::vector<int>{1, 1, 1, 1}.data()), 10);
}

TEST(CompiledOrder, ComponentPlacement)
{
  struct Case
  {
    const MonomialOrdering *mo;
    int blocks_before, slots_before, ascending;
  };
  // Position parts are not counted as blocks. Lex2(3) fills only 2 slots where Lex(3) fills 3.
  // Without a Position part the component follows all blocks, here 2 blocks and 5 slots, and is
  // descending. With two Position parts the last one counts.
  const Case cases[] = {
      {MO::join({MO::Lex(3), MO::PositionUp(), MO::GRevLex(2)}), 1, 3, 1},
      {MO::join({MO::Lex2(3), MO::PositionDown(), MO::GRevLex(2)}), 1, 2, 0},
      {MO::join({MO::PositionUp(), MO::Lex(3), MO::GRevLex(2)}), 0, 0, 1},
      {MO::join({MO::Lex(3), MO::GRevLex(2)}), 2, 5, 0},
      {MO::join({MO::PositionUp(), MO::Lex(3), MO::PositionDown()}), 1, 3, 0},
  };
  for (const Case &c : cases)
    {
      const MonomialOrder *mo = monomialOrderMake(c.mo);
      EXPECT_EQ(mo->blocks_before_component, c.blocks_before) << MO::toString(c.mo);
      EXPECT_EQ(mo->slots_before_component, c.slots_before) << MO::toString(c.mo);
      EXPECT_EQ(mo->component_ascending, c.ascending) << MO::toString(c.mo);
    }
}

TEST(CompiledOrder, OverflowReports)
{
  struct Case
  {
    const MonomialOrdering *mo;
    std::vector<int> exponents;
    const char *message;
  };
  // Each case steps just over a limit or far past it. 128 exceeds the 7-bit maximum 127, also as
  // the degree 100 + 28 whose terms fit singly; 32768 exceeds 32767; 65536 * 65536 is 2^32; and
  // the negative of -2^31 has no int32 value.
  const Case cases[] = {
      {MO::Lex4(2), {128, 0}, "monomial exponent overflow: fits_7"},
      {MO::GRevLex4(2), {100, 28}, "monomial exponent overflow: fits_7"},
      {MO::Lex2(1), {32768}, "monomial exponent overflow: fits_15"},
      {MO::Lex2(1), {-1}, "monomial exponent overflow: fits_15"},
      {MO::GRevLex(2), {2147483647, 1}, "monomial exponent overflow: int32_t + int32_t"},
      {MO::GRevLex(std::vector<int>{65536, 1}),
       {65536, 0},
       "monomial exponent overflow: int32_t * int32_t (mult)"},
      {MO::RevLex(1), {-2147483647 - 1}, "monomial exponent overflow: - int32_t"},
  };
  for (const Case &c : cases)
    {
      int before = safe::ov_count();
      EXPECT_THROW(encode(monomialOrderMake(c.mo), c.exponents), exc::overflow_error)
          << c.message;
      // The counter must rise by exactly one, so encoding stops at the first overflow, and the
      // stored message belongs to that one.
      EXPECT_EQ(safe::ov_count(), before + 1) << c.message;
      EXPECT_EQ(safe::last_ov(), c.message);
    }
  // Decoding differences that leave the range.
  int before = safe::ov_count();
  // GRevLex(2) slots are the total and the first exponent, so the second exponent is their
  // difference: -2^31 - 1 is below the int32 range.
  EXPECT_THROW(decode(monomialOrderMake(MO::GRevLex(2)), {-2147483647 - 1, 1}),
               exc::overflow_error);
  EXPECT_EQ(safe::ov_count(), before + 1);
  EXPECT_EQ(safe::last_ov(), "monomial exponent overflow: int32_t - int32_t");
}

TEST(CompiledOrder, NullOrderWritesNothing)
{
  // The starting values act as markers: slots must still hold 7 and the exponents must be
  // unchanged after both calls.
  int slots[2] = {7, 7}, e[2] = {1, 2};
  monomialOrderEncodeFromActualExponents(nullptr, e, slots);
  monomialOrderDecodeToActualExponents(nullptr, slots, e);
  EXPECT_EQ(slots[0], 7);
  EXPECT_EQ(e[0], 1);
}

TEST(CompiledOrder, LaurentAndTermOrder)
{
  const MonomialOrder *mo =
      monomialOrderMake(MO::join({MO::GroupLex(2), MO::Lex(1), MO::GroupRevLex(1)}));
  // One flag per variable, not per block: GroupLex(2) supplies the first two and GroupRevLex(1)
  // the last.
  EXPECT_EQ(laurentVariables(mo), (std::vector<bool>{true, true, false, true}));
  EXPECT_FALSE(monomialOrderIsTermOrder(mo));
  EXPECT_TRUE(monomialOrderIsTermOrder(monomialOrderMake(MO::GRevLex(3))));
  const MonomialOrder *w = monomialOrderMake(
      MO::join({MO::Weights({1, -1}), MO::Lex(1), MO::Weights({0, 2}), MO::RevLex(1)}));
  std::vector<bool> keeps;
  for (int i = 0; i < w->block_count; i++) keeps.push_back(w->block(i).keeps_term_order());
  // Each block is judged alone: the negative weight and RevLex fail, while Lex and the nonnegative
  // weights pass.
  EXPECT_EQ(keeps, (std::vector<bool>{false, true, true, false}));
  // A RevLex block does not rule out a term order by itself: positive weights on all three
  // variables decide before it is reached.
  EXPECT_TRUE(monomialOrderIsTermOrder(
      monomialOrderMake(MO::join({MO::Weights({1, 1, 1}), MO::RevLex(3)}))));
  for (const MonomialOrdering *o : {MO::RevLex(2), MO::join({MO::Weights({-1, 1}), MO::GRevLex(2)}),
                                    MO::join({MO::Lex(1), MO::Weights({1, 0, -2}), MO::RevLex(2)}),
                                    MO::join({MO::GRevLex(2), MO::GroupRevLex(2)})})
    EXPECT_EQ(monomialOrderNonTermOrderVariables(monomialOrderMake(o)),
              MO::nonTermOrderVariables(o))
        << MO::toString(o);
}

// One block of every kind, with exponents in its range: decode(encode(e))
// is e, encoding is additive and 1 encodes as zeros.
TEST(CompiledOrder, RoundTripAndAdditivityForEveryKind)
{
  const int overflows = safe::ov_count();  // none of these encodings overflows
  struct Case
  {
    const char *name;
    const MonomialOrdering *mo;
    int lo, hi;  // exponent range of the random vectors
  };
  // The ranges must leave room for a + b, which is encoded too. LexTiny reaches 2*60 = 120 and
  // GRevLexTiny 2*6*10 = 120, both within 127; LexSmall reaches 32000, within 32767. Raising a
  // bound or adding variables can turn a case into an overflow.
  const Case cases[] = {
      {"Lex", MO::Lex(5), 0, 1000},
      {"LexSmall", MO::Lex2(5), 0, 16000},
      {"LexSmall odd", MO::Lex2(4), 0, 16000},
      {"LexTiny", MO::Lex4(6), 0, 60},
      {"GRevLex", MO::GRevLex(5), 0, 1000},
      {"GRevLexSmall", MO::GRevLex2(5), 0, 3000},
      {"GRevLexTiny", MO::GRevLex4(6), 0, 10},
      {"GRevLex degrees", MO::GRevLex(std::vector<int>{1, 2, 3, 4, 5}), 0, 1000},
      {"GRevLexSmall degrees", MO::GRevLex2(std::vector<int>{3, 1, 2}), 0, 800},
      {"GRevLexTiny degrees", MO::GRevLex4(std::vector<int>{1, 2, 1, 2, 1}), 0, 6},
      {"RevLex", MO::RevLex(4), 0, 1000},
      {"Weights", MO::join({MO::Weights({3, -1, 4}), MO::Lex(4)}), 0, 1000},
      {"GroupLex", MO::GroupLex(4), -1000, 1000},
      {"GroupRevLex", MO::GroupRevLex(4), -1000, 1000},
      {"mixed",
       MO::join({MO::Lex2(3), MO::Weights({1, 2}), MO::GRevLex4(2), MO::PositionUp(), MO::RevLex(2),
                 MO::GroupLex(1)}),
       0, 15},
  };
  // The fixed seed repeats the same vectors on each run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 gen(2024);
  for (const Case &c : cases)
    {
      const MonomialOrder *mo = monomialOrderMake(c.mo);
      int n = mo->n_vars();
      std::vector<int> zero(static_cast<size_t>(n), 0);
      EXPECT_EQ(encode(mo, zero), std::vector<int>(static_cast<size_t>(mo->n_slots()), 0))
          << c.name;
      std::uniform_int_distribution<int> dist(c.lo, c.hi);
      for (int trial = 0; trial < 200; trial++)
        {
          std::vector<int> a(n), b(n), ab(n);
          for (int i = 0; i < n; i++)
            {
              a[i] = dist(gen);
              b[i] = dist(gen);
              ab[i] = a[i] + b[i];
            }
          std::vector<int> sa = encode(mo, a);
          EXPECT_EQ(decode(mo, sa), a) << c.name;
          std::vector<int> sb = encode(mo, b), sab = encode(mo, ab);
          // Whole slots are added, packed ones included: no field may carry into its neighbour. In
          // Lex2, (1,2) plus (3,4) gives 4*65536 + 6, the encoding of (4,6).
          for (size_t k = 0; k < sab.size(); k++) EXPECT_EQ(sab[k], sa[k] + sb[k]) << c.name;
        }
    }
  EXPECT_EQ(safe::ov_count(), overflows);
}

// Random orderings of random blocks: the slot comparison (and the module
// comparison) agree with the order's definition.
TEST(CompiledOrder, ComparisonAgreesWithDefinition)
{
  const int overflows = safe::ov_count();  // none of these encodings overflows
  std::mt19937 gen(77);
  // All draws share one generator, so adding or removing a draw changes every ordering and vector
  // after it.
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  const int kinds[] = {
      MO_LEX,          MO_LEX_SMALL,   MO_LEX_TINY,          MO_GREVLEX,          MO_GREVLEX_SMALL,
      MO_GREVLEX_TINY, MO_GREVLEX_WTS, MO_GREVLEX_SMALL_WTS, MO_GREVLEX_TINY_WTS, MO_REVLEX,
      MO_WEIGHTS,      MO_GROUP_LEX,   MO_GROUP_REVLEX};
  for (int round = 0; round < 300; round++)
    {
      std::vector<Block> blocks;
      int nblocks = uniform(1, 4);
      int nvars = 0;
      bool packed = false, group = false;
      for (int i = 0; i < nblocks; i++)
        {
          Block b;
          // The bound 12 is the last index of kinds and has to grow with that list.
          b.kind = kinds[uniform(0, 12)];
          b.n = uniform(1, 4);
          if (b.kind == MO_WEIGHTS)
            {
              for (int k = 0; k < uniform(1, 5); k++) b.w.push_back(uniform(-3, 3));
              b.n = 0;
            }
          else if (b.kind >= MO_GREVLEX && b.kind <= MO_GREVLEX_TINY_WTS)
            {
              // Relies on the numeric order of the constants, with the weighted GRevLex kinds
              // placed after the plain ones.
              bool with_degrees = b.kind >= MO_GREVLEX_WTS;
              for (int k = 0; k < b.n; k++) b.w.push_back(with_degrees ? uniform(1, 3) : 1);
              // With all degrees 1, ordering_of would make the same call as for the plain kind.
              if (with_degrees) b.w[0] = 2;  // at least one degree above 1
            }
          // GREVLEX and GREVLEX_WTS are left out because they use a full slot per value.
          packed |= b.kind == MO_LEX_SMALL || b.kind == MO_LEX_TINY ||
                    (b.kind >= MO_GREVLEX_SMALL && b.kind <= MO_GREVLEX_TINY_WTS &&
                     b.kind != MO_GREVLEX_WTS);
          group |= b.kind == MO_GROUP_LEX || b.kind == MO_GROUP_REVLEX;
          nvars += b.n;
          blocks.push_back(b);
        }
      // About two rounds in three get a Position part, at any place from the front to the end; the
      // others test the default component rule.
      if (uniform(0, 2) > 0)
        blocks.insert(blocks.begin() + uniform(0, static_cast<int>(blocks.size())),
                      Block{uniform(0, 1) ? MO_POSITION_UP : MO_POSITION_DOWN, 0, {}});
      // Weights of the reference act from the variables placed before them;
      // join pads them the same way.
      const MonomialOrdering *ordering = ordering_of(blocks);
      const MonomialOrder *mo = monomialOrderMake(ordering);
      ASSERT_EQ(mo->n_vars(), nvars);
      // Small exponents keep packed degrees in range. At worst, four variables with degrees 2, 3,
      // 3, 3 and exponents up to 4 (the near copy may add 1) give 11 * 4 = 44, below 127.
      int hi = packed ? 3 : 6;
      int lo = group ? -hi : 0;
      for (int trial = 0; trial < 60; trial++)
        {
          std::vector<int> a(nvars), b(nvars);
          for (int i = 0; i < nvars; i++)
            {
              a[i] = uniform(lo, hi);
              // Every third trial makes b a near copy of a, changing few exponents by at most 1.
              // Independent vectors would mostly differ in the first block and seldom reach later
              // blocks or the component.
              b[i] = trial % 3 == 0 ? a[i] + (uniform(0, 3) == 0 ? uniform(-1, 1) : 0)
                                    : uniform(lo, hi);
            }
          // Packed blocks take no negative exponents.
          int pos = 0;
          for (const Block &bl : blocks)
            {
              // Applies to all kinds except the group ones. Negative values arise because one
              // group block lowers lo for every variable, and because the near copy can step from
              // 0 to -1.
              bool nonneg = bl.kind != MO_GROUP_LEX && bl.kind != MO_GROUP_REVLEX;
              for (int k = 0; k < bl.n; k++, pos++)
                if (nonneg)
                  {
                    a[pos] = std::abs(a[pos]);
                    b[pos] = std::abs(b[pos]);
                  }
            }
          std::vector<int> sa = encode(mo, a), sb = encode(mo, b);
          ASSERT_EQ(mo->compare(sa.data(), sb.data()), reference_compare(blocks, a, 0, b, 0, false))
              << MO::toString(ordering);
          // Only three component values are used, so equal components come up often as well.
          int ca = uniform(1, 3), cb = uniform(1, 3);
          ASSERT_EQ(mo->compare_with_component(sa.data(), ca, sb.data(), cb),
                    reference_compare(blocks, a, ca, b, cb, true))
              << MO::toString(ordering) << " components " << ca << " " << cb;
        }
    }
  EXPECT_EQ(safe::ov_count(), overflows);
}
