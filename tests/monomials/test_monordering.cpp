// Monomial orderings in descriptive form: factories, join and product,
// queries, text form and matrix form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exceptions.hpp"
#include "interface/monomial-ordering.hpp"
#include "interface/xq-mem.hpp"
#include "monomials/monordering.hpp"
#include "platform/text/error.hpp"
#include "support/fresh-process.hpp"

using MO = MonomialOrderings;

namespace {

// Holds one block of an ordering by value. The engine's block refers to its weights through a
// pointer, so comparing blocks directly would compare addresses; here the weights are copied and
// compared entry by entry.
struct PartView
{
  int type;
  int count;
  // Empty when the block has no weight array, which is how the tests tell an unweighted block from
  // one that carries its degrees.
  std::vector<int> weights;
  bool operator==(const PartView &o) const
  {
    return type == o.type && count == o.count && weights == o.weights;
  }
};

// Lets a failed comparison print the blocks. A weights block of four entries appears as its type
// number, then 4, then [0 0 5 7 ].
std::ostream &operator<<(std::ostream &os, const PartView &p)
{
  os << "{" << p.type << "," << p.count << ",[";
  for (int w : p.weights) os << w << " ";
  return os << "]}";
}

// Flattens an ordering into blocks that can be compared with a brace list. The ordering must not
// be null, which is why tests check the pointer first where a factory could fail.
std::vector<PartView> parts(const MonomialOrdering *mo)
{
  std::vector<PartView> v;
  for (int i = 0; i < mo->len; i++)
    {
      const MonomialOrderingPart *p = mo->array[i];
      PartView pv{p->type, p->variable_count, {}};
      // The weight array has variable_count entries, so for a weights block that count is the
      // length of the vector and not a number of new variables.
      if (p->weights != nullptr) pv.weights.assign(p->weights, p->weights + p->variable_count);
      v.push_back(pv);
    }
  return v;
}

// Needs a non-null array, since it reads the length straight away. Tests that expect a null result
// compare the pointer instead of calling this.
std::vector<int> ints(Xq_arrayint a) { return std::vector<int>(a->array, a->array + a->len); }

Xq_arrayint arrayint(const std::vector<int> &v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) a->array[i] = v[i];
  return a;
}

engine_RawMonomialOrderingArray ordering_list(std::initializer_list<const MonomialOrdering *> v)
{
  // Room for one pointer per entry is added behind the struct, because the entries sit in a
  // trailing array. Null entries are stored as given, which the test of bad arguments relies on.
  auto a = static_cast<engine_RawMonomialOrderingArray>(
      getmem(sizeof(engine_RawMonomialOrderingArray_struct) + v.size() * sizeof(void *)));
  a->len = static_cast<int32_t>(v.size());
  size_t i = 0;
  for (const MonomialOrdering *mo : v) a->array[i++] = mo;
  return a;
}

// Takes the length from the string record and does not look for a terminating zero.
std::string text(Xq_string s) { return std::string(s->array, static_cast<size_t>(s->len)); }

}  // namespace

// Checked in a child copy of this program: the first orderings it makes.
FRESH_PROCESS_TEST(MonomialOrdering, HashesCountFromTheFirstOrdering)
{
  // The expected numbers depend on how many orderings the process has made before, so adding or
  // moving a factory call in this test shifts the values that follow.
  const MonomialOrdering *a = MO::Lex(2);
  const MonomialOrdering *b = MO::GRevLex(3);
  EXPECT_EQ(rawMonomialOrderingHash(a), 23023421);
  EXPECT_EQ(MO::hash(b), 23023422);
  // A product of k orderings uses k + 1 numbers.
  const MonomialOrdering *c = MO::RevLex(1);
  // RevLex has taken 23023423, so this product of three uses the four numbers 23023424 to 23023427
  // and the next ordering gets 23023428.
  MO::product({a, b, c});
  EXPECT_EQ(MO::hash(MO::PositionUp()), 23023428);
}

TEST(MonomialOrdering, FactoryTypes)
{
  // Drops any earlier error, so that the check at the end speaks for the factories called in the
  // table alone.
  clear_error();
  struct Case
  {
    const MonomialOrdering *mo;
    PartView part;
  };
  // The last argument of the lex and grevlex factories selects the packed variant: 2 gives the
  // small type, 4 the tiny one, while 1 and 3 both give plain lex. Degrees that are all 1 are not
  // stored, so {1,1} yields an unweighted block and {1,2} a weighted one.
  const Case cases[] = {
      {rawLexMonomialOrdering(3, 1), {MO_LEX, 3, {}}},
      {rawLexMonomialOrdering(3, 2), {MO_LEX_SMALL, 3, {}}},
      {rawLexMonomialOrdering(3, 3), {MO_LEX, 3, {}}},
      {rawLexMonomialOrdering(3, 4), {MO_LEX_TINY, 3, {}}},
      {rawGRevLexMonomialOrdering(arrayint({1, 1}), 1), {MO_GREVLEX, 2, {}}},
      {rawGRevLexMonomialOrdering(arrayint({1, 1}), 2), {MO_GREVLEX_SMALL, 2, {}}},
      {rawGRevLexMonomialOrdering(arrayint({1, 1}), 4), {MO_GREVLEX_TINY, 2, {}}},
      {rawGRevLexMonomialOrdering(arrayint({1, 2}), 1), {MO_GREVLEX_WTS, 2, {1, 2}}},
      {rawGRevLexMonomialOrdering(arrayint({1, 2}), 2), {MO_GREVLEX_SMALL_WTS, 2, {1, 2}}},
      {rawGRevLexMonomialOrdering(arrayint({3, 2}), 4), {MO_GREVLEX_TINY_WTS, 2, {3, 2}}},
      {rawRevLexMonomialOrdering(2), {MO_REVLEX, 2, {}}},
      {rawWeightsMonomialOrdering(arrayint({5, -7})), {MO_WEIGHTS, 2, {5, -7}}},
      {rawGroupLexMonomialOrdering(2), {MO_GROUP_LEX, 2, {}}},
      {rawGroupRevLexMonomialOrdering(2), {MO_GROUP_REVLEX, 2, {}}},
      {rawNClexMonomialOrdering(4), {MO_NC_LEX, 4, {}}},
      {rawPositionMonomialOrdering(true), {MO_POSITION_UP, 0, {}}},
      {rawPositionMonomialOrdering(false), {MO_POSITION_DOWN, 0, {}}},
  };
  for (const Case &c : cases)
    {
      // A null ordering has to stop the test here, because parts reads through the pointer.
      ASSERT_NE(c.mo, nullptr);
      EXPECT_EQ(parts(c.mo), std::vector<PartView>{c.part});
    }
  EXPECT_FALSE(error());
}

TEST(MonomialOrdering, GRevLexRejectsNonPositiveDegrees)
{
  // Zero is refused as well as a negative degree, and both the array form and the vector form give
  // the same message.
  EXPECT_EQ(rawGRevLexMonomialOrdering(arrayint({0, 1}), 1), nullptr);
  EXPECT_EQ(take_error_message(), "grevlex: expected all degrees to be positive");
  EXPECT_EQ(MO::GRevLex(std::vector<int>{2, -1}), nullptr);
  EXPECT_EQ(take_error_message(), "grevlex: expected all degrees to be positive");
}

TEST(MonomialOrdering, BoundaryRejectsBadArguments)
{
  EXPECT_EQ(rawLexMonomialOrdering(-1, 1), nullptr);
  EXPECT_TRUE(error());
  clear_error();
  // One null entry is enough to make the whole join fail.
  EXPECT_EQ(rawJoinMonomialOrdering(ordering_list({MO::Lex(1), nullptr})), nullptr);
  EXPECT_EQ(take_error_message(), "expected a monomial ordering");
  // A false result alone could simply mean that the ordering is not lex; the error flag is what
  // tells a null argument apart.
  EXPECT_FALSE(moIsLex(nullptr));
  EXPECT_TRUE(error());
}

TEST(MonomialOrdering, JoinAndProduct)
{
  const MonomialOrdering *lex2 = MO::Lex(2);
  const MonomialOrdering *w = MO::Weights({5, 7});
  // A block with no variables is what separates the two operations below: join drops it, product
  // keeps it.
  const MonomialOrdering *rev0 = MO::RevLex(0);

  const MonomialOrdering *j = rawJoinMonomialOrdering(ordering_list({lex2, w, rev0}));
  ASSERT_NE(j, nullptr);
  // The weights {5,7} follow two lex variables, so they are stored with two leading zeros and
  // apply to variables 2 and 3.
  EXPECT_EQ(parts(j), (std::vector<PartView>{{MO_LEX, 2, {}}, {MO_WEIGHTS, 4, {0, 0, 5, 7}}}));
  // The test compares addresses: the joined ordering points at the very block of its operand, so a
  // change made to that block would show in both.
  EXPECT_EQ(j->array[0], lex2->array[0]);  // join shares blocks

  const MonomialOrdering *p = rawProductMonomialOrdering(ordering_list({lex2, w, rev0}));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(parts(p), (std::vector<PartView>{
                          {MO_LEX, 2, {}}, {MO_WEIGHTS, 4, {0, 0, 5, 7}}, {MO_REVLEX, 0, {}}}));
  EXPECT_NE(p->array[0], lex2->array[0]);  // product copies

  // Weights placed after two blocks of a product are shifted past both.
  const MonomialOrdering *q = MO::product({MO::Lex(1), MO::GRevLex(2), MO::Weights({3})});
  // One lex and two grevlex variables come first, so the single weight 3 lands at index 3 of a
  // vector of length 4.
  EXPECT_EQ(parts(q).back(), (PartView{MO_WEIGHTS, 4, {0, 0, 0, 3}}));

  // An empty list is valid input and gives an ordering with no blocks, not a null pointer.
  EXPECT_EQ(MO::join({})->len, 0);
  EXPECT_EQ(MO::product({})->len, 0);
  // A position block also counts zero variables, yet join keeps it. The count alone therefore does
  // not decide what is dropped.
  EXPECT_EQ(parts(MO::join({MO::PositionUp(), MO::Lex(0)})),
            (std::vector<PartView>{{MO_POSITION_UP, 0, {}}}));
}

TEST(MonomialOrdering, Counts)
{
  // Weights and position blocks add no variables, so the total is 2 + 3 + 1 = 6. The invertible
  // ones come from the two group blocks, 2 + 1 = 3.
  const MonomialOrdering *mo = MO::join({MO::Weights({1, 2, 3}), MO::GroupLex(2), MO::GRevLex(3),
                                         MO::GroupRevLex(1), MO::PositionUp()});
  EXPECT_EQ(rawNumberOfVariables(mo), 6);
  EXPECT_EQ(rawNumberOfInvertibleVariables(mo), 3);
}

TEST(MonomialOrdering, IsLexAndIsGRevLex)
{
  struct Case
  {
    const MonomialOrdering *mo;
    bool lex, grevlex;
  };
  // The answer follows the form of the blocks, not the order they induce: Lex(2) joined with
  // Lex(1) is refused although it compares like Lex(3). Position blocks are ignored, packed
  // variants and grevlex degrees are accepted, and a weights block or the lack of a variable block
  // gives false.
  const Case cases[] = {
      {MO::join({MO::Lex(3), MO::PositionUp()}), true, false},
      {MO::join({MO::Lex(2), MO::Lex(1)}), false, false},
      {MO::Lex4(3), true, false},
      {MO::join({MO::PositionDown(), MO::GRevLex2(3)}), false, true},
      {MO::GRevLex(std::vector<int>{1, 2}), false, true},
      {MO::join({MO::Weights({1}), MO::GRevLex(3)}), false, false},
      {MO::join({}), false, false},
      {MO::PositionUp(), false, false},
  };
  for (const Case &c : cases)
    {
      EXPECT_EQ(moIsLex(c.mo), c.lex) << MO::toString(c.mo);
      EXPECT_EQ(moIsGRevLex(c.mo), c.grevlex) << MO::toString(c.mo);
    }
}

TEST(MonomialOrdering, TextForm)
{
  const MonomialOrdering *mo = MO::join({MO::GRevLex(3), MO::PositionUp()});
  // The unit degrees are written out as {1,1,1} although the block itself stores no weights. The
  // last entry has no trailing comma.
  EXPECT_EQ(text(IXq_MonomialOrdering_to_string(mo)),
            "MonomialOrder => {\n    GRevLex => {1,1,1},\n    Position => Up\n    }");
  // The weights come after 2 + 2 + 1 = 5 variables, which accounts for the five zeros printed
  // before -1 and 2.
  const MonomialOrdering *all = MO::product({MO::Lex2(2), MO::GRevLex4(std::vector<int>{1, 3}),
                                             MO::RevLex(1), MO::Weights({-1, 2}), MO::GroupLex(1),
                                             MO::GroupRevLex(1), MO::NCLex(2), MO::PositionDown()});
  EXPECT_EQ(MO::toString(all),
            "MonomialOrder => {\n"
            "    LexSmall => 2,\n"
            "    GRevLexTiny => {1,3},\n"
            "    RevLex => 1,\n"
            "    Weights => {0,0,0,0,0,-1,2},\n"
            "    GroupLex => 1,\n"
            "    GroupRevLex => 1,\n"
            "    NCLex => 2,\n"
            "    Position => Down\n"
            "    }");
  EXPECT_EQ(MO::toString(MO::join({})), "MonomialOrder => {\n    }");
}

TEST(MonomialOrdering, NonTermOrderVariables)
{
  struct Case
  {
    const MonomialOrdering *mo;
    std::vector<int> expected;
  };
  // A variable is listed if it is smaller than 1. Its first nonzero weight settles that, and
  // otherwise the block holding it does. With weights {1,1,0} before RevLex(3), variables 0 and 1
  // are settled as larger than 1, and only variable 2 falls through to revlex and is listed.
  const Case cases[] = {
      {MO::join({MO::Weights({-1, 1}), MO::GRevLex(2)}), {0}},
      {MO::RevLex(2), {0, 1}},
      {MO::join({MO::Lex(2), MO::RevLex(1), MO::GroupRevLex(2)}), {2, 3, 4}},
      {MO::join({MO::Weights({1, 1, 0}), MO::RevLex(3)}), {2}},
      {MO::GRevLex(3), {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ints(rawNonTermOrderVariables(c.mo)), c.expected) << MO::toString(c.mo);
  EXPECT_EQ(internal_error_count(), 0);
}

TEST(MonomialOrdering, WeightValues)
{
  clear_error();
  // The vector is fitted to the number of variables: {1,2} is padded to {1,2,0} for three
  // variables, and in the next check {1,2,3,4} is cut to {1,2} for two.
  EXPECT_EQ(ints(moGetWeightValues(MO::join({MO::Weights({1, 2}), MO::Lex(3)}))),
            (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(ints(moGetWeightValues(MO::join({MO::Weights({1, 2, 3, 4}), MO::Lex(2)}))),
            (std::vector<int>{1, 2}));
  // Weights count only when they are the first block. Null without an error is the normal answer
  // for "no leading weights", so callers must not treat it as a failure.
  EXPECT_EQ(moGetWeightValues(MO::join({MO::Lex(2), MO::Weights({1, 2})})), nullptr);
  EXPECT_FALSE(error());
  // The vector form reports the same absence as an empty vector.
  EXPECT_TRUE(MO::firstWeightVector(MO::GRevLex(2)).empty());
}

TEST(MonomialOrdering, MatrixForm)
{
  struct Case
  {
    const MonomialOrdering *mo;
    // The rows one after another, each with one entry per variable.
    std::vector<int> matrix;
    bool base_is_revlex;
    // The direction is 1 for up, -1 for down and 0 for no position block. The position is the
    // number of rows compared before the component, -1 if the component comes after everything
    // else, or -2 if there is none.
    int direction, position;
  };
  // Lex(2), Up, Lex(1) needs its first two variables as the rows {1,0,0} and {0,1,0}, because the
  // component is compared after them; the last variable is left to the lex tie-break. In the
  // weighted grevlex case the row {0,-1} spells out the reverse tie-break, and the later weight 4,
  // shifted past both variables, leaves a row of zeros.
  const Case cases[] = {
      {MO::GRevLex(3), {1, 1, 1}, true, 0, -2},
      {MO::Lex(3), {}, false, 0, -2},
      {MO::join({MO::Lex(2), MO::PositionUp(), MO::Lex(1)}), {1, 0, 0, 0, 1, 0}, false, 1, 2},
      {MO::join({MO::Lex(2), MO::PositionDown()}), {}, false, -1, -1},
      {MO::join({MO::Weights({1, 2}), MO::RevLex(2)}), {1, 2}, true, 0, -2},
      {MO::join({MO::GRevLex(std::vector<int>{1, 2}), MO::Weights({4})}),
       {1, 2, 0, -1, 0, 0},
       true,
       0,
       -2},
      {MO::join({}), {}, true, 0, -2},
  };
  for (const Case &c : cases)
    {
      std::vector<int> mat;
      bool revlex;
      int direction, position;
      // The three scalars are uninitialized until the call fills them, so a failed conversion must
      // end the test before they are read.
      ASSERT_TRUE(monomialOrderingToMatrix(*c.mo, mat, revlex, direction, position));
      EXPECT_EQ(mat, c.matrix) << MO::toString(c.mo);
      EXPECT_EQ(revlex, c.base_is_revlex) << MO::toString(c.mo);
      EXPECT_EQ(direction, c.direction) << MO::toString(c.mo);
      EXPECT_EQ(position, c.position) << MO::toString(c.mo);

      // The raw form appends the three scalars to the rows. GRevLex(3) becomes {1,1,1,1,0,-2}: one
      // row of ones, then revlex, direction and position.
      std::vector<int> flat = c.matrix;
      flat.push_back(c.base_is_revlex ? 1 : 0);
      flat.push_back(c.direction);
      flat.push_back(c.position);
      EXPECT_EQ(ints(rawMonomialOrderingToMatrix(c.mo)), flat);
    }
}

TEST(MonomialOrdering, MatrixFormFailsForGroupAndNoncommutativeBlocks)
{
  clear_error();
  // Having no matrix form is reported by null alone, with no error raised.
  EXPECT_EQ(rawMonomialOrderingToMatrix(MO::GroupLex(2)), nullptr);
  EXPECT_EQ(rawMonomialOrderingToMatrix(MO::GroupRevLex(1)), nullptr);
  EXPECT_EQ(rawMonomialOrderingToMatrix(MO::NCLex(3)), nullptr);
  EXPECT_FALSE(error());
  std::vector<int> mat;
  bool revlex;
  int direction, position;
  EXPECT_FALSE(monomialOrderingToMatrix(*MO::join({MO::GRevLex(2), MO::GroupLex(1)}), mat, revlex,
                                        direction, position));
  // The rows of the grevlex block, {1,1,0} and {0,-1,0}, were written before the group block made
  // the conversion fail. Callers have to test the return value, since a filled matrix does not
  // mean success.
  EXPECT_EQ(mat, (std::vector<int>{1, 1, 0, 0, -1, 0}));
}

TEST(MonomialOrdering, FromDescription)
{
  struct Case
  {
    const char *description;
    int nvars;
    std::vector<PartView> expected;
  };
  // Names are read without regard to case, and a block without a count takes the variables still
  // left: "lex(2), grevlex" with five gives grevlex three. Weights use up no variables but are
  // shifted by those already placed, so {0,0,1} after grevlex(2) becomes {0,0,0,0,1}, and the lex
  // that follows still gets the one variable left.
  const Case cases[] = {
      {"grevlex", 3, {{MO_GREVLEX, 3, {}}}},
      {"Lex", 2, {{MO_LEX, 2, {}}}},
      {"lex(2), grevlex", 5, {{MO_LEX, 2, {}}, {MO_GREVLEX, 3, {}}}},
      {"GRevLex{1,2,3}", 3, {{MO_GREVLEX_WTS, 3, {1, 2, 3}}}},
      {"grevlex2{1,1}", 2, {{MO_GREVLEX_SMALL, 2, {}}}},
      {"Weights{1,1,0},RevLex", 3, {{MO_WEIGHTS, 3, {1, 1, 0}}, {MO_REVLEX, 3, {}}}},
      {"lex4(2),Position=>Up,grouplex",
       3,
       {{MO_LEX_TINY, 2, {}}, {MO_POSITION_UP, 0, {}}, {MO_GROUP_LEX, 1, {}}}},
      {"grevlex(2), weights{0,0,1}, lex, down",
       3,
       {{MO_GREVLEX, 2, {}},
        {MO_WEIGHTS, 5, {0, 0, 0, 0, 1}},
        {MO_LEX, 1, {}},
        {MO_POSITION_DOWN, 0, {}}}},
      {"", 0, {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(parts(MO::fromString(c.description, c.nvars)), c.expected) << c.description;

  // Apart from spelling and punctuation, the blocks must fit the three variables: lex(4) asks for
  // too many and grevlex{1,1} covers just two.
  for (const char *bad : {"grevlux", "lex(", "weights{1,", "lex(2) lex", "grevlex{0,1}",
                          "position=>left", "lex(4)", "grevlex{1,1}", ""})
    EXPECT_THROW(MO::fromString(bad, 3), exc::engine_error) << bad;
  // Leaves no error from the rejected descriptions for the tests that run later in this process.
  clear_error();
}
