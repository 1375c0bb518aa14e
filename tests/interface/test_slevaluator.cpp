// Straight-line-program evaluators over the exact coefficient rings, the
// compiled evaluators of the fixture libraries, and homotopy objects.
#include <gc.h>
#include <gtest/gtest.h>

#include <flint/fmpz_mat.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "exceptions.hpp"
#include "interface/aring-slevaluator.hpp"
#include "interface/SLEvaluator.hpp"
#include "platform/computations/slprogram.hpp"
#include "tests/matrices/mutablemat-cases.hpp"

namespace {

using namespace mattest;

// The text is gathered in an engine buffer and returned as a std::string, so tests can compare it
// with ordinary string operators.
std::string text_of(const SLEvaluator *E)
{
  buffer o;
  E->text_out(o);
  return o.to_std_string();
}

// A program handle over P inputs; build() fills it in absolute slots.
XqSLProgram *program(int P, void (*build)(SLProgram &))
{
  // The callback is a plain function pointer, so a lambda passed here must capture nothing. The
  // first node that build() adds gets slot P, the next P + 1: with P = 4, the nodes of
  // affine_quotient land in slots 4, 5 and 6.
  auto *prog = new SLProgram(P);
  build(*prog);
  return new XqSLProgram(prog);
}

class Evaluator : public MatrixTest
{
 protected:
  // Binds the constants in C and the later inputs to slots of P. The lists count back from the end
  // of the inputs: in a program with 4 inputs, -4 is slot 0 and -1 is slot 3. The ring comes from
  // C, not from R, so an evaluator keeps its ring when R is changed later.
  SLEvaluator *create(const MutableMatrix *C, XqSLProgram *P, std::initializer_list<int> consts,
                      std::initializer_list<int> vars) const
  {
    MutableEngineObject *h = C->createSLEvaluator(P, ints(consts), ints(vars));
    // A refused creation is passed on as null, so the caller can assert on it and print the
    // engine's message. Only an object of the wrong handle type is reported as a failure here.
    if (h == nullptr) return nullptr;
    auto *handle = dynamic_cast<XqSLEvaluator *>(h);
    EXPECT_NE(handle, nullptr);
    return handle == nullptr ? nullptr : handle->value();
  }
  // A dense row or column of integers.
  MutableMatrix *row(std::initializer_list<long> v) const { return dense_matrix({v}); }
  // The width is taken from the first row alone, so the rows must have equal length: a longer one
  // would write past the last column. An empty list gives a 0 x 0 matrix. The storage is dense
  // whatever the fixture's own flag says, since evaluation refuses sparse matrices.
  MutableMatrix *dense_matrix(std::initializer_list<std::initializer_list<long>> rows) const
  {
    size_t m = rows.size(), n = m == 0 ? 0 : rows.begin()->size();
    MutableMatrix *M = MutableMatrix::zero_matrix(R, m, n, true);
    size_t r = 0;
    for (auto &rw : rows)
      {
        size_t c = 0;
        for (long x : rw) M->set_entry(r, c++, e(x));
        r++;
      }
    return M;
  }
  // zeros(1, 0) serves throughout as the constants matrix of a program without constants. The
  // single row is still needed, because creation insists on a 1-row matrix, and the matrix also
  // supplies the ring.
  MutableMatrix *zeros(size_t m, size_t n) const { return MutableMatrix::zero_matrix(R, m, n, true); }
};

// Inputs: the constant c (slot 0), the variables x, y, z (slots 1-3);
// output (x + c) * y / z.
void affine_quotient(SLProgram &P)
{
  // Each add call returns the slot of its result, which later nodes use as an operand. Here s = 4,
  // p = 5 and q = 6, and operands may only name slots before the node's own.
  int s = P.addSum({1, 0});
  int p = P.addProduct({s, 2});
  int q = P.addQuotient(p, 3);
  P.setOutputs({q});
}

// The suite runs once for each dense kind. It adds nothing to Evaluator, but value-parameterized
// tests need a class of their own to be instantiated under.
class EvaluatorAllRings : public Evaluator
{
};

// Compares the evaluator with the same formula worked out by direct ring calls. The triples are
// chosen so that the quotient is exact over ZZ too: (2+3)*5/5 = 5, (-7+3)*4/2 = -8 and (10+3)*0/3
// = 0.
TEST_P(EvaluatorAllRings, AgreesWithRingArithmetic)
{
  SLEvaluator *E = create(row({3}), program(4, affine_quotient), {-4}, {-3, -2, -1});
  ASSERT_NE(E, nullptr) << message();
  MutableMatrix *out = zeros(1, 1);
  if (is_tower)
    {
      // Towers offer sums only.
      EXPECT_THROW(
          {
            try
              {
                // The program starts with a sum, which a tower can do, and then reaches a product.
                // The evaluator can therefore be created over a tower, and the refusal comes only
                // during evaluation.
                E->evaluate(row({2, 5, 5}), out);
              }
            catch (const exc::engine_error &err)
              {
                EXPECT_STREQ(err.what(), "tower rings: multiplication is not implemented");
                // The inner handler checks the text, and the rethrow then lets EXPECT_THROW see
                // the exception. Without it the outer check would report that nothing was thrown.
                throw;
              }
          },
          exc::engine_error);
      return;
    }
  for (auto xyz : std::vector<std::vector<long>>{{2, 5, 5}, {-7, 4, 2}, {10, 0, 3}})
    {
      MutableMatrix *in = row({xyz[0], xyz[1], xyz[2]});
      ASSERT_TRUE(E->evaluate(in, out)) << message();
      ring_elem expected = R->divide(R->mult(R->add(e(xyz[0]), e(3)), e(xyz[1])), e(xyz[2]));
      EXPECT_TRUE(R->is_equal(at(out, 0, 0), expected)) << text(at(out, 0, 0));
    }
}

// An empty sum must give the ring's zero and an empty product its one. The determinant takes its
// four slots row by row, so the inputs 1, 2, 3, 4 give 1*4 - 2*3 = -2.
TEST_P(EvaluatorAllRings, EmptyNodesAndDeterminants)
{
  // Inputs a, b, c, d; an empty sum, an empty product, det [[a, b], [c, d]].
  XqSLProgram *P = program(4, [](SLProgram &p) {
    int s = p.addSum({});
    int m = p.addProduct({});
    int d = p.addDeterminant({0, 1, 2, 3});
    p.setOutputs({s, m, d});
  });
  SLEvaluator *E = create(zeros(1, 0), P, {}, {-4, -3, -2, -1});
  ASSERT_NE(E, nullptr) << message();
  MutableMatrix *out = zeros(1, 3);
  if (is_tower)
    {
      EXPECT_THROW(E->evaluate(row({1, 2, 3, 4}), out), exc::engine_error);
      return;
    }
  ASSERT_TRUE(E->evaluate(row({1, 2, 3, 4}), out)) << message();
  expect_entries(out, {{0, 1, -2}});
}

// The weights 1, 10 and 100 make each variable a decimal digit, so a value bound to the wrong
// variable shows up in the result. For (1, 2, 3) the sum is 1 + 20 + 300 = 321.
TEST_P(EvaluatorAllRings, SpecializeFixesLeadingVariables)
{
  if (is_tower) GTEST_SKIP() << "towers offer no products";
  // Inputs x, y, z: output x + 10 y + 100 z (as sums).
  XqSLProgram *P = program(4, [](SLProgram &p) {
    int t = p.addProduct({0, 2});  // 10 * y (slot 0 holds 10)
    int h = p.addProduct({0, 0, 3});
    int s = p.addSum({1, t, h});
    p.setOutputs({s});
  });
  SLEvaluator *E = create(row({10}), P, {-4}, {-3, -2, -1});
  ASSERT_NE(E, nullptr) << message();
  MutableMatrix *out = zeros(1, 1);

  // A column with no rows fixes no variable, so the result still takes all three inputs.
  SLEvaluator *same = E->specialize(zeros(0, 1));
  ASSERT_TRUE(same->evaluate(row({1, 2, 3}), out));
  expect_entries(out, {{321}});

  // Parameters fill the variables from the front and the remaining inputs follow: x = 4 with (2,
  // 3) gives 4 + 20 + 300 = 324. Specializing that result again continues at y, and y = 5 with z =
  // 3 gives 4 + 50 + 300 = 354.
  SLEvaluator *one = E->specialize(dense_matrix({{4}}));  // x = 4
  ASSERT_TRUE(one->evaluate(row({2, 3}), out)) << message();
  expect_entries(out, {{324}});
  SLEvaluator *two = one->specialize(dense_matrix({{5}}));  // then y = 5
  ASSERT_TRUE(two->evaluate(row({3}), out)) << message();
  expect_entries(out, {{354}});
  // The original keeps all three variables.
  ASSERT_TRUE(E->evaluate(row({1, 1, 1}), out));
  expect_entries(out, {{111}});

  MutableMatrix *sparse = MutableMatrix::zero_matrix(R, 1, 1, false);
  try
    {
      E->specialize(sparse);
      ADD_FAILURE();
    }
  catch (const exc::engine_error &err)
    {
      EXPECT_STREQ(err.what(), "specialize: expected a dense mutable matrix");
    }
  // The first matrix has two columns. The second has the right shape but supplies four values for
  // three variables. Both share one message.
  for (MutableMatrix *bad : {zeros(1, 2), zeros(4, 1)})
    {
      try
        {
          E->specialize(bad);
          ADD_FAILURE();
        }
      catch (const exc::engine_error &err)
        {
          EXPECT_STREQ(err.what(), "1-column matrix expected; or #parameters > #vars");
        }
    }
}

// Keeps the kinds whose second member, the dense flag, is set. The rings are not filtered, which
// is why the tests above branch on is_tower.
std::vector<Kind> dense_kinds()
{
  std::vector<Kind> k;
  for (const Kind &x : all_kinds())
    if (std::get<1>(x)) k.push_back(x);
  return k;
}

INSTANTIATE_TEST_SUITE_P(AllRings, EvaluatorAllRings, testing::ValuesIn(dense_kinds()), kind_name);

// ---- one ring at a time --------------------------------------------------------------------

class EvaluatorOver : public Evaluator
{
 protected:
  // Must run before a test builds a matrix or a ring element, because row(), zeros() and
  // dense_matrix() read R at the time of the call. A test may call it again to change rings;
  // evaluators created earlier stay in their old ring.
  void use(const Ring *S)
  {
    R = S;
    dense = true;
  }
  // Prepares the engine and empties the error state but chooses no ring. That is left to use().
  void SetUp() override
  {
    IXq_initialize();
    clear_error();
  }
};

// The determinant of [[1, 2], [3, 4]] is -2, which is 99 in ZZ/101. The second matrix, [[2, 1],
// [1, 1]], has determinant 1 in each of these rings and shows that the evaluator can be run again
// with new inputs.
TEST_F(EvaluatorOver, DeterminantAndQuotientOverZZAndQQ)
{
  struct Case
  {
    const char *name;
    const Ring *(*make)();
    long det1234;
  };
  for (Case c : {Case{"ZZ/101", make_ZZp, 99}, Case{"QQ", make_QQGMP, -2},
                 Case{"QQ flint", make_QQFlint, -2}, Case{"ZZ", make_ZZ, -2}})
    {
      SCOPED_TRACE(c.name);
      use(c.make());
      XqSLProgram *P = program(4, [](SLProgram &p) { p.setOutputs({p.addDeterminant({0, 1, 2, 3})}); });
      SLEvaluator *E = create(zeros(1, 0), P, {}, {-4, -3, -2, -1});
      MutableMatrix *out = zeros(1, 1);
      ASSERT_TRUE(E->evaluate(row({1, 2, 3, 4}), out));
      EXPECT_TRUE(R->is_equal(at(out, 0, 0), R->from_long(c.det1234))) << text(at(out, 0, 0));
      ASSERT_TRUE(E->evaluate(row({2, 1, 1, 1}), out));
      EXPECT_TRUE(R->is_equal(at(out, 0, 0), R->from_long(1))) << text(at(out, 0, 0));
    }

  // 7 / 2: exact over QQ, refused over ZZ.
  XqSLProgram *Q = program(2, [](SLProgram &p) { p.setOutputs({p.addQuotient(0, 1)}); });
  use(make_QQGMP());
  // The program belongs to no ring: the same Q is bound first over QQ and then over ZZ, and only
  // the evaluator decides what a quotient means.
  SLEvaluator *E = create(zeros(1, 0), Q, {}, {-2, -1});
  MutableMatrix *out = zeros(1, 1);
  ASSERT_TRUE(E->evaluate(row({7, 2}), out));
  EXPECT_EQ(text(at(out, 0, 0)), "7/2");
  use(make_ZZ());
  E = create(zeros(1, 0), Q, {}, {-2, -1});
  out = zeros(1, 1);
  try
    {
      E->evaluate(row({7, 2}), out);
      ADD_FAILURE();
    }
  catch (const exc::division_by_zero_error &)
    {
      ADD_FAILURE() << "not a division by zero";
    }
  catch (const exc::engine_error &err)
    {
      EXPECT_STREQ(err.what(), "inexact division over ZZ");
    }
  // A zero divisor over ZZ raises its own exception type, distinct from the inexact case. After
  // both exceptions the same evaluator still gives -8 / 2 = -4.
  EXPECT_THROW(E->evaluate(row({7, 0}), out), exc::division_by_zero_error);
  ASSERT_TRUE(E->evaluate(row({-8, 2}), out));
  expect_entries(out, {{-4}});
}

// Compares determinants of sizes 1 to 6 with those of FLINT. The fixed seed makes a failure
// repeatable. With entries of at most 50 in size, a 6 x 6 determinant stays below 3.4e12 in
// absolute value, so it fits the 64-bit long used for the comparison.
TEST_F(EvaluatorOver, IntegerDeterminantsAgreeWithFlint)
{
  use(make_ZZ());
  std::mt19937 gen(17);
  std::uniform_int_distribution<long> entry(-50, 50);
  for (int d = 1; d <= 6; d++)
    {
      std::vector<int> slots;
      for (int i = 0; i < d * d; i++) slots.push_back(i);
      auto *prog = new SLProgram(d * d);
      prog->setOutputs({prog->addDeterminant(slots)});
      std::vector<int> vars;
      // Position i - d*d counts back from the end, so variable i is slot i. For d = 2 the list is
      // -4, -3, -2, -1.
      for (int i = 0; i < d * d; i++) vars.push_back(i - d * d);
      MutableMatrix *C = zeros(1, 0);
      // The array is filled by hand because create() takes initializer lists, whose length is
      // fixed when the test is written, while this one grows with d.
      Xq_arrayint v = Xq_makearrayint(d * d);
      for (int i = 0; i < d * d; i++) v->array[i] = vars[static_cast<size_t>(i)];
      auto *h = dynamic_cast<XqSLEvaluator *>(C->createSLEvaluator(new XqSLProgram(prog), ints({}), v));
      ASSERT_NE(h, nullptr) << message();
      for (int trial = 0; trial < 5; trial++)
        {
          fmpz_mat_t A;
          fmpz_mat_init(A, d, d);
          // The inputs come as a d x d matrix instead of one row. Evaluation only asks for the
          // right number of entries and reads them row by row, so entry (i, j) becomes variable
          // i*d + j.
          MutableMatrix *in = zeros(static_cast<size_t>(d), static_cast<size_t>(d));
          for (int i = 0; i < d; i++)
            for (int j = 0; j < d; j++)
              {
                long x = entry(gen);
                fmpz_set_si(fmpz_mat_entry(A, i, j), x);
                in->set_entry(static_cast<size_t>(i), static_cast<size_t>(j), e(x));
              }
          fmpz_t det;
          fmpz_init(det);
          fmpz_mat_det(det, A);
          MutableMatrix *out = zeros(1, 1);
          ASSERT_TRUE(h->value()->evaluate(in, out));
          EXPECT_TRUE(R->is_equal(at(out, 0, 0), R->from_long(fmpz_get_si(det))))
              << "d = " << d << ": " << text(at(out, 0, 0)) << " vs " << fmpz_get_si(det);
          fmpz_clear(det);
          fmpz_mat_clear(A);
        }
    }
}

// An exception in the middle of an evaluation must not spoil the next one. Over ZZ/7 the inverse
// of 2 is 4, so 3 / 2 = 3*4 = 12 = 5.
TEST_F(EvaluatorOver, DivisionByZeroLeavesTheEvaluatorUsable)
{
  use(rawARingZZp(7));
  XqSLProgram *Q = program(2, [](SLProgram &p) { p.setOutputs({p.addQuotient(0, 1)}); });
  SLEvaluator *E = create(zeros(1, 0), Q, {}, {-2, -1});
  MutableMatrix *out = zeros(1, 1);
  try
    {
      E->evaluate(row({3, 0}), out);
      ADD_FAILURE();
    }
  catch (const exc::division_by_zero_error &err)
    {
      EXPECT_STREQ(err.what(), "division by zero");
    }
  ASSERT_TRUE(E->evaluate(row({3, 2}), out));
  expect_entries(out, {{5}});  // 3 / 2 = 5 mod 7
}

// With no nodes, the outputs are copies of input slots. The 2 x 3 input fills slots 0 to 5 with 1
// to 6, and the reversed outputs fill the 3 x 2 result row by row. A column-wise walk on either
// side would change the expected entries.
TEST_F(EvaluatorOver, ProgramsWithoutNodesCopyInputsRowByRow)
{
  use(make_ZZp());
  // Six variables, outputs in reverse order.
  XqSLProgram *P = program(6, [](SLProgram &p) { p.setOutputs({5, 4, 3, 2, 1, 0}); });
  SLEvaluator *E = create(zeros(1, 0), P, {}, {-6, -5, -4, -3, -2, -1});
  MutableMatrix *out = zeros(3, 2);
  ASSERT_TRUE(E->evaluate(dense_matrix({{1, 2, 3}, {4, 5, 6}}), out)) << message();
  expect_entries(out, {{6, 5}, {4, 3}, {2, 1}});
}

// Creation reports a refusal by returning null and setting a message, not by throwing. Each case
// departs from a valid call in one respect, to tie the message to that cause.
TEST_F(EvaluatorOver, CreationRefusals)
{
  use(make_ZZp());
  XqSLProgram *P = program(4, affine_quotient);
  // One refused call: the matrix it is made on, the program handle with its two position lists,
  // and the exact message expected.
  struct Bad
  {
    const char *why;
    MutableMatrix *constants;
    XqSLProgram *program;
    Xq_arrayint consts, vars;
    const char *msg;
  };
  // Three slots cannot form a square matrix, so the program is built without complaint but is
  // refused when an evaluator is made from it.
  auto *bad_det = new SLProgram(3);
  bad_det->addDeterminant({0, 1, 2});
  auto *forward = new SLProgram(1);
  forward->addSum({0, 2});  // names a slot after its own
  forward->addSum({0});
  // Removing the operand counts leaves a node whose number of operands is not recorded.
  auto *short_counts = new SLProgram(1);
  short_counts->addSum({0});
  short_counts->inputCounts().clear();
  // The program has one input and no node, so slot 0 is the only one that exists and output 1 lies
  // just past it.
  auto *bad_output = new SLProgram(1);
  bad_output->outputPositions().push_back(1);
  gc_vector<Bad> cases = {  // matrices, programs and arrays are collected
      {"two rows", zeros(2, 1), P, ints({-4}), ints({-3, -2, -1}),
       "1-row matrix expected; or numbers of constants don't match"},
      {"constant count", row({1, 2}), P, ints({-4}), ints({-3, -2, -1}),
       "1-row matrix expected; or numbers of constants don't match"},
      {"sparse", MutableMatrix::zero_matrix(R, 1, 1, false), P, ints({-4}), ints({-3, -2, -1}),
       "SLEvaluatorConcrete constructor not defined for sparse matrices\n"},
      {"no program", row({1}), new XqSLProgram(nullptr), ints({-4}), ints({-3}),
       "expected a straight-line program"},
      {"null handle", row({1}), nullptr, ints({-4}), ints({-3}), "expected a straight-line program"},
      {"variable outside", row({1}), P, ints({-4}), ints({-3, -2, 0}), "invalid straight-line program"},
      {"constant outside", row({1}), P, ints({-5}), ints({-3, -2, -1}), "invalid straight-line program"},
      {"determinant count", zeros(1, 0), new XqSLProgram(bad_det), ints({}), ints({-3, -2, -1}),
       "invalid straight-line program"},
      {"forward position", zeros(1, 0), new XqSLProgram(forward), ints({}), ints({-1}),
       "invalid straight-line program"},
      {"missing count", zeros(1, 0), new XqSLProgram(short_counts), ints({}), ints({-1}),
       "invalid straight-line program"},
      {"output outside", zeros(1, 0), new XqSLProgram(bad_output), ints({}), ints({-1}),
       "invalid straight-line program"},
  };
  // In the position cases, P has 4 inputs: position 0 would be slot 4, a node instead of an input,
  // and -5 would be slot -1. Clearing the error first keeps a message left by one case from
  // satisfying the next, since several expect the same text.
  for (const Bad &b : cases)
    {
      SCOPED_TRACE(b.why);
      clear_error();
      EXPECT_EQ(b.constants->createSLEvaluator(b.program, b.consts, b.vars), nullptr);
      EXPECT_EQ(message(), b.msg);
    }
}

// Wrong arguments make evaluate() return false with a message, unlike arithmetic failures, which
// throw. The valid call after the refusals gives 1 + 2 = 3 from the sum and 3 from slot 2.
TEST_F(EvaluatorOver, EvaluationRefusals)
{
  use(make_ZZp());
  XqSLProgram *P = program(6, [](SLProgram &p) { p.setOutputs({p.addSum({0, 1}), 2}); });
  SLEvaluator *E = create(zeros(1, 0), P, {}, {-6, -5, -4, -3, -2, -1});
  MutableMatrix *in = dense_matrix({{1, 2, 3}, {4, 5, 6}});
  MutableMatrix *out = zeros(1, 2);

  clear_error();
  EXPECT_FALSE(E->evaluate(MutableMatrix::zero_matrix(R, 1, 6, false), out));
  EXPECT_EQ(message(), "inputs: expected a dense mutable matrix");
  EXPECT_FALSE(E->evaluate(in, MutableMatrix::zero_matrix(R, 1, 2, false)));
  EXPECT_EQ(message(), "outputs: expected a dense mutable matrix");
  const Ring *other = rawARingZZp(101);
  EXPECT_FALSE(E->evaluate(MutableMatrix::zero_matrix(other, 1, 6, true), out));
  EXPECT_EQ(message(), "inputs are in a different ring");
  EXPECT_FALSE(E->evaluate(in, MutableMatrix::zero_matrix(other, 1, 2, true)));
  EXPECT_EQ(message(), "outputs are in a different ring");
  // This matrix is dense, yet it gets the message about density: elements of another
  // representation are told apart before rings are compared. A matrix over a different prime
  // passes that test and gets the message about the ring.
  EXPECT_FALSE(E->evaluate(in, MutableMatrix::zero_matrix(make_QQFlint(), 1, 2, true)));
  EXPECT_EQ(message(), "outputs: expected a dense mutable matrix");

  // A size mismatch also prints the two counts on standard output, needed first and given second,
  // so the output is captured to check it and to keep it out of the test log.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(E->evaluate(zeros(2, 2), out));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "6 != 4\n");
  EXPECT_EQ(message(),
            "inputs: the number of inputs does not match the number of entries in the inputs matrix");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(E->evaluate(in, zeros(1, 3)));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "2 != 1 * 3\n");
  EXPECT_EQ(message(),
            "outputs: the number of outputs does not match the number of entries in the outputs "
            "matrix");

  ASSERT_TRUE(E->evaluate(in, out));
  expect_entries(out, {{3, 3}});

  // An unknown node type stops the evaluation.
  XqSLProgram *U = program(1, [](SLProgram &p) { p.setOutputs({p.addNode(9, {0})}); });
  SLEvaluator *F = create(zeros(1, 0), U, {}, {-1});
  ASSERT_NE(F, nullptr) << message();
  EXPECT_FALSE(F->evaluate(row({1}), zeros(1, 1)));
  EXPECT_EQ(message(), "unknown node type\n");
}

// Node slots continue after the four inputs, so the nodes are numbered 4, 5 and 6. The evaluator's
// text wraps the program's and the ring's own texts, and does not show the constant 3.
TEST_F(EvaluatorOver, TextForm)
{
  use(make_ZZp());
  XqSLProgram *P = program(4, affine_quotient);
  SLEvaluator *E = create(row({3}), P, {-4}, {-3, -2, -1});
  buffer prog, ring;
  P->program()->text_out(prog);
  R->text_out(ring);
  EXPECT_EQ(prog.to_std_string(),
            "SLProgram(4 inputs; nodes: 4:sum(1,0) 5:product(4,2) 6:quotient(5,3); outputs: 6)");
  EXPECT_EQ(text_of(E), "SLEvaluator(slp = " + prog.to_std_string() +
                            ", mRing = " + ring.to_std_string() + ")\n");
}

TEST_F(EvaluatorOver, EvaluatorsKeepProgramAndRingAlive)
{
  // Only the evaluator refers to the program, its handle and the ring.
  SLEvaluator *E;
  {
    use(rawARingZZp(103));
    E = create(row({3}), program(4, affine_quotient), {-4}, {-3, -2, -1});
    ASSERT_NE(E, nullptr);
  }
  const Ring *S = R;
  R = nullptr;
  // Five rounds of 2000 blocks, each ending in a forced collection, give the collector the chance
  // to reclaim and reuse whatever it finds unreachable. If the evaluator did not hold its program,
  // the evaluation afterwards could read recycled memory. The expected value is (2+3)*5/5 = 5.
  for (int i = 0; i < 5; i++)
    {
      std::vector<void *, gc_allocator<void *>> garbage;
      for (int j = 0; j < 2000; j++) garbage.push_back(GC_MALLOC(64));
      GC_gcollect();
    }
  R = S;
  MutableMatrix *out = zeros(1, 1);
  ASSERT_TRUE(E->evaluate(row({2, 5, 5}), out));
  expect_entries(out, {{5}});
}

// ---- compiled evaluators -------------------------------------------------------------------

std::string fixture(const char *name) { return std::string(XQ_FIXTURE_DIR) + "/lib" + name + ".so"; }

// Loads evaluators from shared libraries instead of building them from a program. The numbers of
// inputs and outputs are passed in by the caller.
class CompiledEvaluator : public EvaluatorOver
{
 protected:
  SLEvaluator *load(const std::string &path, int nin, int nout, std::string *printed = nullptr)
  {
    // Loading prints the path on standard output, so the capture surrounds just this call. The
    // text is dropped unless the caller passes a place for it. A refused load gives a null handle,
    // which the cast turns into a null result.
    testing::internal::CaptureStdout();
    MutableEngineObject *h =
        zeros(1, 1)->createCompiledSLEvaluator(Xq_tostring(path.c_str()), nin, nout);
    std::string out = testing::internal::GetCapturedStdout();
    if (printed != nullptr) *printed = out;
    auto *handle = dynamic_cast<XqSLEvaluator *>(h);
    return handle == nullptr ? nullptr : handle->value();
  }
};

// The function computes in doubles and the results are reduced into ZZ/101: 604 becomes 99. Fixing
// 4 and then 20 must give the same answer as passing all three values at once.
TEST_F(CompiledEvaluator, RealFunctionOverZZpInFloatingPoint)
{
  use(make_ZZpFFPACK());  // ZZ/101
  std::string printed;
  SLEvaluator *E = load(fixture("slp-real"), 3, 2, &printed);
  ASSERT_NE(E, nullptr) << message();
  EXPECT_EQ(printed, "loading from " + fixture("slp-real") + "\n");
  buffer ring;
  R->text_out(ring);
  EXPECT_EQ(text_of(E), "compiled SLEvaluator(3 inputs, 2 outputs, 0 parameters, mRing = " +
                            ring.to_std_string() + ")\n");
  MutableMatrix *out = zeros(1, 2);
  ASSERT_TRUE(E->evaluate(row({4, 20, 30}), out));
  expect_entries(out, {{604 % 101, 7}});

  // 3 inputs, fixed by 1 and then 1 more: the function sees the fixed values first.
  SLEvaluator *one = E->specialize(dense_matrix({{4}}));
  SLEvaluator *two = one->specialize(dense_matrix({{20}}));
  EXPECT_EQ(text_of(two), "compiled SLEvaluator(1 inputs, 2 outputs, 2 parameters, mRing = " +
                              ring.to_std_string() + ")\n");
  ASSERT_TRUE(two->evaluate(row({30}), out));
  expect_entries(out, {{604 % 101, 7}});
  // Evaluating the first specialization after the second was made from it shows that it still has
  // only one fixed value and takes two inputs.
  ASSERT_TRUE(one->evaluate(row({1, 1}), out));
  expect_entries(out, {{5, 7}});

  testing::internal::CaptureStdout();
  EXPECT_FALSE(E->evaluate(row({1, 2}), out));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "3 != 2\n");
  message();
}

// A library that offers only the complex version of the function still serves ZZ/p: 50 and 3 give
// 150, which is 49 mod 101.
TEST_F(CompiledEvaluator, ComplexOnlyLibraryAndRefusals)
{
  use(make_ZZpFFPACK());
  SLEvaluator *E = load(fixture("slp-complex"), 2, 1);
  ASSERT_NE(E, nullptr) << message();
  MutableMatrix *out = zeros(1, 1);
  ASSERT_TRUE(E->evaluate(row({50, 3}), out));
  expect_entries(out, {{150 % 101}});

  clear_error();
  std::string missing = fixture("no-such-library");
  EXPECT_EQ(load(missing, 1, 1), nullptr);
  EXPECT_EQ(message(), "can't load library " + missing);

  std::string nosym = fixture("slp-nosymbol");
  // A missing symbol is reported twice, on standard error with a newline and as the engine's
  // message without one. The text names both symbols, since either would have been enough.
  testing::internal::CaptureStderr();
  EXPECT_EQ(load(nosym, 1, 1), nullptr);
  std::string line =
      "can't link function _Z8evaluatePKdPd or _Z8evaluatePKSt7complexIdEPS0_ from library " + nosym;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), line + "\n");
  EXPECT_EQ(message(), line);

  // Only ZZ/p in floating point has double elements; sparse matrices never evaluate.
  use(make_ZZp());
  EXPECT_EQ(load(fixture("slp-real"), 3, 2), nullptr);
  EXPECT_EQ(message(), "compiled evaluators need ZZ/p in floating point");
  use(make_ZZpFFPACK());
  EXPECT_EQ(MutableMatrix::zero_matrix(R, 1, 1, false)
                ->createCompiledSLEvaluator(Xq_tostring(fixture("slp-real").c_str()), 3, 2),
            nullptr);
  EXPECT_EQ(message(), "SLEvaluatorConcrete constructor not defined for sparse matrices\n");
}

// ---- homotopies ----------------------------------------------------------------------------

TEST_F(EvaluatorOver, HomotopiesRefuseToTrack)
{
  use(make_ZZp());
  XqSLProgram *P = program(4, affine_quotient);
  SLEvaluator *H = create(row({3}), P, {-4}, {-3, -2, -1});
  SLEvaluator *Hx = create(row({3}), P, {-4}, {-3, -2, -1});
  const Ring *other = rawARingZZp(7);  // another prime, the same ring class
  // Evaluators take their ring from the constants matrix, so changing R between the calls yields
  // evaluators over ZZ/p, a second prime and QQ from one program.
  R = other;
  SLEvaluator *Hxt = create(row({3}), P, {-4}, {-3, -2, -1});
  use(make_QQGMP());
  SLEvaluator *rational = create(row({3}), P, {-4}, {-3, -2, -1});

  clear_error();
  EXPECT_EQ(H->createHomotopy(Hx, rational), nullptr);
  EXPECT_EQ(message(), "expected SLEvaluators in the same ring");
  EXPECT_EQ(H->createHomotopy(nullptr, Hxt), nullptr);
  EXPECT_EQ(message(), "expected SLEvaluators in the same ring");

  // This succeeds although Hxt is over another prime. The check asks for the same class of ring,
  // not the same ring, so only the evaluator over QQ and the null one were refused above.
  Homotopy *T = H->createHomotopy(Hx, Hxt);
  ASSERT_NE(T, nullptr);
  buffer o;
  T->text_out(o);
  EXPECT_EQ(o.to_std_string(), "HomotopyConcrete<...,...> : track not implemented\n");
  // Null arguments are enough here, because tracking refuses with a message and returns false for
  // this type of ring.
  EXPECT_FALSE(T->track(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, false));
  EXPECT_EQ(message(), "track: not implemented for this type of ring");
}

}  // namespace
