// Straight-line programs over complex doubles, the path tracker and its
// boundary functions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine.hpp"
#include "interface/path-tracker.hpp"
#include "matrices/matrix-con.hpp"
#include "NAG/NAG.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/real-rings.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "support/collected-fixture.hpp"
#include "support/exports.hpp"
#include "support/fresh-process.hpp"
#include "support/polys.hpp"

namespace {

using Program = SLP<ComplexField>;
using cplx = std::complex<double>;

std::string message() { return take_error_message(); }

// Builds an engine integer array from a literal list, so that a test can write a program as
// header, operations, end marker and outputs: ints({1, 1, 1, 1, 3, 0, 1, 0, 2}) has len 9.
Xq_arrayint ints(std::initializer_list<int> v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  int i = 0;
  for (int x : v) a->array[i++] = x;
  return a;
}

std::vector<int> to_vector(Xq_arrayint_const a)
{
  return std::vector<int>(a->array, a->array + a->len);
}

// The printed form shows the operands as they are stored at that moment, so it differs before and
// after the first evaluation.
std::string text(const Program *P)
{
  buffer o;
  P->text_out(o);
  return o.to_std_string();
}

class NAGTest : public xqtest::CollectedTest
{
 protected:
  // The engine is initialized before the field is fetched, and the error is cleared so that a
  // message left by an earlier test cannot be taken for one of this test. A fatal failure here
  // makes gtest skip the test body, which is why the tests use CC unchecked.
  void SetUp() override
  {
    IXq_initialize();
    clear_error();
    CC = IXq_Ring_CC();
    ASSERT_NE(CC, nullptr);
  }

  const PolyRing *ring(const std::vector<std::string> &names) const
  {
    return xqtest::make_poly_ring(CC, names, "grevlex");
  }
  // A one-row matrix of complex constants.
  const Matrix *constants(const std::vector<cplx> &v) const
  {
    // One column per value; an empty list gives a row without columns, which serves programs that
    // have no constants.
    MatrixConstructor m(CC->make_FreeModule(1), static_cast<int>(v.size()));
    for (size_t j = 0; j < v.size(); j++)
      {
        ring_elem e;
        CC->from_complex_double(v[j].real(), v[j].imag(), e);
        m.set_entry(0, static_cast<int>(j), e);
      }
    return m.to_matrix();
  }
  // A matrix of complex points, one per row.
  const Matrix *points(const std::vector<std::vector<cplx>> &rows) const
  {
    // The first row fixes the number of columns, so the rows must be equally long: a shorter one
    // would be read past its end. An empty list gives a 0 x 0 matrix.
    int n = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    MatrixConstructor m(CC->make_FreeModule(static_cast<int>(rows.size())), n);
    for (size_t r = 0; r < rows.size(); r++)
      for (int j = 0; j < n; j++)
        {
          ring_elem e;
          CC->from_complex_double(rows[r][static_cast<size_t>(j)].real(),
                                  rows[r][static_cast<size_t>(j)].imag(), e);
          m.set_entry(static_cast<int>(r), j, e);
        }
    return m.to_matrix();
  }
  static cplx at(const Matrix *m, int r, int c)
  {
    // A null element is read as the complex number 0.
    const auto *z = m->elem(r, c).get_ptr<const Xq::cc_doubles_struct>();
    return z == nullptr ? cplx(0, 0) : cplx(z->re, z->im);
  }
  // Runs P on one point and returns its outputs row by row: in a 2 x 2 result, entry (0, 1) is at
  // index 1 and entry (1, 0) at index 2. The output vector is sized from the program's own shape.
  // The message is fetched on failure alone, since gtest does not evaluate the streamed operand of
  // a check that passes.
  static std::vector<complex> eval(Program *P, std::vector<cplx> in)
  {
    std::vector<complex> x, out(static_cast<size_t>(P->outRows() * P->outCols()));
    for (cplx z : in) x.push_back({z.real(), z.imag()});
    EXPECT_TRUE(P->evaluate(static_cast<int>(x.size()), x.data(), out.data())) << message();
    return out;
  }

  const Ring *CC = nullptr;
};

// ---- programs --------------------------------------------------------------------------

TEST_F(NAGTest, HornerProgramOfAProduct)
{
  // Other tests in the same process may have filled places already, so the count is compared with
  // its value at the start and not with 0.
  const int catalogued = Program::numCatalogued();
  const PolyRing *R = ring({"x0", "x1"});
  Program *P = Program::make(R, xqtest::poly(R, "x0*x1"));
  ASSERT_NE(P, nullptr) << message();
  // The header says 1 constant, 2 inputs, 1 x 1 outputs. Slot 0 is the constant, slots 1 and 2 are
  // the inputs. Then 2, 1, 4096 is a sum of one operand, constant 0 (slot 3); 3, 0, -1 multiplies
  // input 0 by the node just before (slot 4); 3, 1, -1 does the same with input 1 (slot 5). The 0
  // ends the operations and 5 names the output slot.
  EXPECT_EQ(to_vector(P->programArray()),
            (std::vector<int>{1, 2, 1, 1, 2, 1, 4096, 3, 0, -1, 3, 1, -1, 0, 5}));
  EXPECT_EQ(text(P),
            "CONSTANT (count = 1) nodes:\n(1.000000) + i*(0.000000), \nINPUT (count = 2) nodes:\n"
            "1 2 \n3 => sum 4096\n4 => product 0 -1\n5 => product 1 -1\nOUTPUT (1x1) nodes:\n5 \n");
  std::vector<complex> v = eval(P, {2, 3});
  EXPECT_EQ(v[0].re, 6);
  EXPECT_EQ(v[0].im, 0);
  // Evaluation has rewritten the operands as absolute slots: in node 4, input 0 became slot 1 and
  // -1 became 4 - 1 = 3.
  EXPECT_NE(text(P).find("4 => product 1 3"), std::string::npos);
  // A second evaluation finds the operands already converted.
  EXPECT_EQ(eval(P, {cplx(0, 1), cplx(0, 1)})[0].re, -1);
  EXPECT_EQ(Program::numCatalogued(), catalogued);  // built here: no catalogue place
}

TEST_F(NAGTest, HornerProgramsAgreeWithTheRing)
{
  // Exponents are read through the monoid, so every monomial order serves.
  for (const char *order : {"grevlex", "lex", "weights{1,2,3},grevlex"})
  {
  SCOPED_TRACE(order);
  const PolyRing *R = xqtest::make_poly_ring(CC, {"x", "y", "z"}, order);
  struct Case
  {
    const char *f;
    size_t nodes;  // 0: not checked
  };
  for (Case c : {Case{"0", 1}, Case{"7", 1}, Case{"x^3*y - 2*y^2*z + z - 5", 0},
                 Case{"(x + y + z + 1)^4", 0}, Case{"x^5 + y^5 + z^5 - 3*x*y*z", 0}})
    {
      SCOPED_TRACE(c.f);
      ring_elem f = xqtest::poly(R, c.f);
      Program *P = Program::make(R, f);
      ASSERT_NE(P, nullptr);
      if (c.nodes > 0)
        {
          std::string t = text(P);
          EXPECT_NE(t.find("=> sum"), std::string::npos) << t;
        }
      cplx x(0.3, -1.2), y(2, 0.5), z(-0.7, 0.1);
      // For the zero polynomial the list of terms is null, so the loop below does not run and
      // expected stays 0.
      cplx expected = 0;
      // f by the ring: substitute through the complex numbers term by term.
      for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
        {
          int e[3];
          R->getMonoid()->to_expvector(t->monom, e);
          const auto *k = t->coeff.get_ptr<const Xq::cc_doubles_struct>();
          expected += cplx(k->re, k->im) * std::pow(x, e[0]) * std::pow(y, e[1]) * std::pow(z, e[2]);
        }
      complex v = eval(P, {x, y, z})[0];
      // The tolerance grows with the size of the value and stays near 1e-9 when expected is close
      // to 0, where a purely relative one would ask for exact agreement.
      EXPECT_NEAR(v.re, expected.real(), 1e-9 * (1 + std::abs(expected)));
      EXPECT_NEAR(v.im, expected.imag(), 1e-9 * (1 + std::abs(expected)));
    }
  // The zero polynomial: one sum of no operands; a constant: one sum of the constant.
  EXPECT_EQ(to_vector(Program::make(R, xqtest::poly(R, "0"))->programArray()),
            (std::vector<int>{0, 3, 1, 1, 2, 0, 0, 3}));
  // The constant 7 takes slot 0 and the inputs slots 1 to 3, so the sum over 4096 is node 4, the
  // output. The zero polynomial has no constant, which moves its sum down to slot 3.
  EXPECT_EQ(to_vector(Program::make(R, xqtest::poly(R, "7"))->programArray()),
            (std::vector<int>{1, 3, 1, 1, 2, 1, 4096, 0, 4}));
  }
}

TEST_F(NAGTest, JacobiansAndConcatenation)
{
  const PolyRing *R = ring({"x0", "x1"});
  Program *P = Program::make(R, xqtest::poly(R, "x0*x1"));
  Program *V = nullptr, *E = nullptr;
  // Besides the returned derivatives, the two flags ask for V and E. V has f in place of the
  // derivative by the last variable; E keeps both derivatives and adds f as a further row. At (2,
  // 3) that gives J = (3, 2), V = (3, 6) and E = (3, 2, 6).
  Program *J = P->jacobian(true, V, true, E);
  ASSERT_NE(J, nullptr) << message();
  std::vector<complex> d = eval(J, {2, 3});
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].re, 3);  // by x0
  EXPECT_EQ(d[1].re, 2);  // by x1
  std::vector<complex> dv = eval(V, {2, 3});
  EXPECT_EQ(dv[0].re, 3);
  EXPECT_EQ(dv[1].re, 6);  // the last row holds f
  std::vector<complex> de = eval(E, {2, 3});
  ASSERT_EQ(de.size(), 3u);
  EXPECT_EQ(de[0].re, 3);
  EXPECT_EQ(de[1].re, 2);
  EXPECT_EQ(de[2].re, 6);

  Program *Q = Program::make(R, xqtest::poly(R, "x0*x0"));
  Program *JQ = Q->jacobian(false, V, false, E);
  // The derivative by x0 is 2 * x0 = 2 * (1.5 - 2i) = 3 - 4i.
  std::vector<complex> dq = eval(JQ, {cplx(1.5, -2), 0});
  EXPECT_EQ(dq[0].re, 3);
  EXPECT_EQ(dq[0].im, -4);
  EXPECT_EQ(dq[1].re, 0);  // by x1: the added zero constant

  // A constant polynomial names the zero constant in every row.
  Program *K = Program::make(R, xqtest::poly(R, "5"));
  std::vector<complex> dk = eval(K->jacobian(false, V, false, E), {1, 1});
  EXPECT_EQ(dk[0].re, 0);
  EXPECT_EQ(dk[1].re, 0);

  // Concatenating a program with itself doubles the columns; the second
  // copy's constant operand points at the second copy's constant.
  Program *PP = P->concatenate(P);
  ASSERT_NE(PP, nullptr);
  EXPECT_EQ(PP->outCols(), 2);
  EXPECT_EQ(PP->numConstants(), 2);
  std::vector<int> a = to_vector(PP->programArray());
  // Constant operands count from 4096, so 4097 is constant 1. Had the operand been copied
  // unchanged, it would still be 4096 and name the first copy's constant.
  EXPECT_NE(std::find(a.begin(), a.end(), 4097), a.end());
  std::vector<complex> pp = eval(PP, {2, 3});
  EXPECT_EQ(pp[0].re, 6);
  EXPECT_EQ(pp[1].re, 6);
  // The Jacobian of a stacked system: a 2 x 2 block, row i = derivatives by x_i.
  Program *F = P->concatenate(Program::make(R, xqtest::poly(R, "x0^2 + 3*x1")));
  // The columns follow the order of concatenation. At (2, 5) row 0 is (x1, 2 * x0) = (5, 4) and
  // row 1 is (x0, 3) = (2, 3).
  std::vector<complex> jf = eval(F->jacobian(false, V, false, E), {2, 5});
  EXPECT_EQ(jf[0].re, 5);  // d(x0 x1)/dx0
  EXPECT_EQ(jf[1].re, 4);  // d(x0^2 + 3 x1)/dx0
  EXPECT_EQ(jf[2].re, 2);
  EXPECT_EQ(jf[3].re, 3);

  clear_error();
  // The columns of a stacked program read the same inputs, so a program of two inputs and one of
  // three are refused.
  EXPECT_EQ(P->concatenate(Program::make(ring({"a", "b", "c"}), xqtest::poly(ring({"a", "b", "c"}), "a"))),
            nullptr);
  EXPECT_EQ(message(), "slps unstackable");
  // J has one row for x0 and one for x1, while differentiation takes a one-row program, so J
  // itself cannot be differentiated again.
  EXPECT_EQ(J->jacobian(false, V, false, E), nullptr);  // two rows
  EXPECT_EQ(message(), "1-row slp expected");
}

// The Horner program of x^d - 1 - t is a chain of d products; making it and
// its Jacobian takes no machine stack in proportion to d.  At x = -1 (d
// even) every value is an exact integer: f = -t, df/dx = -d, df/dt = -1.
TEST_F(NAGTest, HighDegreeProgramsAndJacobians)
{
  const PolyRing *R = ring({"x", "t"});
  // Both degrees are even, as the exact values need: (-1)^d = 1 gives f = 1 - 1 - 0.5 = -0.5, and
  // d * (-1)^(d-1) = -d.
  for (int d : {100000, 1000000})
    {
      SCOPED_TRACE(d);
      std::string f = "x^" + std::to_string(d) + " - 1 - t";
      Program *P = Program::make(R, xqtest::poly(R, f.c_str()));
      ASSERT_NE(P, nullptr) << message();
      Program *V = nullptr, *E = nullptr;
      Program *J = P->jacobian(false, V, false, E);  // before an evaluation converts P
      ASSERT_NE(J, nullptr) << message();
      EXPECT_EQ(eval(P, {-1, 0.5})[0].re, -0.5);
      // Linear in d: the derivative of each product is a product and a sum.
      EXPECT_LT(J->programArray()->len, 12 * d);
      std::vector<complex> dJ = eval(J, {-1, 0.5});
      EXPECT_EQ(dJ[0].re, -d);
      EXPECT_EQ(dJ[1].re, -1);

      PathTracker *T = PathTracker::make(xqtest::matrix(R, f.c_str()));
      ASSERT_NE(T, nullptr) << message();
      // The last coordinate is t, so the point is x = -1, t = 0.5. The result lists H_x before
      // H_t.
      complex xt[2] = {{-1, 0}, {0.5, 0}}, out[2];
      ASSERT_TRUE(T->evaluate_slpHxt(1, xt, out)) << message();
      EXPECT_EQ(out[0].re, -d);  // H_x
      EXPECT_EQ(out[1].re, -1);  // H_t
    }
}

TEST_F(NAGTest, ProgramsFromHostArrays)
{
  const int catalogued = Program::numCatalogued();
  // The operands here are slots, unlike the relative ones of a program made from a polynomial: 3,
  // 0, 1 multiplies slot 0 (the constant 5) by slot 1 (the input) into slot 2. The closing 0, 2
  // ends the operations and makes slot 2 the output. At 2 the value is 5 * 2 = 10.
  Program *P = Program::make(constants({5}), ints({1, 1, 1, 1, 3, 0, 1, 0, 2}));
  ASSERT_NE(P, nullptr) << message();
  EXPECT_EQ(eval(P, {2})[0].re, 10);
  EXPECT_EQ(Program::numCatalogued(), catalogued + 1);

  Matrix *m = P->evaluate(points({{cplx(0, 1)}}));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(at(m, 0, 0), cplx(0, 5));

  // Most of the arrays spoil the valid program 5 * x in one place. The header has four numbers;
  // its constant count must match the matrix (1 against 2 given); one output slot must follow the
  // end marker for each entry of the result. An operand must lie before its own node, and 2 is the
  // product's own slot. An output must be one of the slots 0 to 2, so 3 is refused. A sum must fit
  // in what is left of the array, and 5 operands do not.
  struct Bad
  {
    const char *why;
    std::vector<cplx> consts;
    Xq_arrayint program;
    const char *msg;
  };
  gc_vector<Bad> bad = {  // the arrays are collected
      {"too short", {}, ints({0, 1}), "invalid SLP"},
      {"constant count", {1, 2}, ints({1, 1, 1, 1, 3, 0, 1, 0, 2}),
       "different number of constants expected"},
      {"no end marker", {5}, ints({1, 1, 1, 1, 3, 0, 1}), "invalid SLP"},
      {"missing outputs", {5}, ints({1, 1, 1, 2, 3, 0, 1, 0, 2}), "invalid SLP"},
      {"operand past the node", {5}, ints({1, 1, 1, 1, 3, 0, 2, 0, 2}), "invalid SLP"},
      {"output past the slots", {5}, ints({1, 1, 1, 1, 3, 0, 1, 0, 3}), "invalid SLP"},
      {"unknown opcode", {5}, ints({1, 1, 1, 1, 9, 0, 2}), "invalid SLP"},
      {"sum past the end", {}, ints({0, 1, 1, 1, 2, 5, 0}), "invalid SLP"},
      {"mode 100 without a number", {}, ints({0, 1, 1, 1, 100}), "invalid SLP"},
  };
  for (const Bad &b : bad)
    {
      SCOPED_TRACE(b.why);
      clear_error();
      EXPECT_EQ(Program::make(constants(b.consts), b.program), nullptr);
      EXPECT_EQ(message(), b.msg);
    }
  EXPECT_EQ(Program::numCatalogued(), catalogued + 1);  // failed makes take no place

  // Evaluation errors.
  complex in[2] = {{1, 0}, {2, 0}}, out[1];
  // P has one input, so two values are refused, with false by the form that takes arrays and with
  // null by the form that takes a matrix.
  EXPECT_FALSE(P->evaluate(2, in, out));
  EXPECT_EQ(message(), "wrong number of inputs");
  EXPECT_EQ(P->evaluate(points({{1, 2}})), nullptr);
  EXPECT_EQ(message(), "different number of inputs expected");
  // Opcode 101 passes make, and the failure comes at evaluation. The 7 put into out beforehand
  // shows that the failing call did not write the real part.
  Program *reserved = Program::make(constants({}), ints({0, 1, 1, 1, 101}));
  ASSERT_NE(reserved, nullptr) << message();
  out[0] = {7, 7};
  EXPECT_FALSE(reserved->evaluate(1, in, out));
  EXPECT_EQ(message(), "unknown SLP operation");
  EXPECT_EQ(out[0].re, 7);
  EXPECT_EQ(text(reserved), "");
}

// Fills the catalogue of this process: run in a child copy of the program.
TEST_F(NAGTest, TheCatalogueHoldsOneHundredPrograms)
{
  // A full catalogue would make later array programs of this process fail, so the filling is done
  // in a child process. The string must be the exact name of the test below.
  run_in_fresh_process("NAGTest.ChildTheCatalogueHoldsOneHundredPrograms");
}

TEST_F(NAGTest, ChildTheCatalogueHoldsOneHundredPrograms)
{
  // In an ordinary run this test is skipped, because filling the catalogue would take the places
  // that the other tests need.
  SKIP_OUTSIDE_FRESH_PROCESS();
  // Programs are not removed from the catalogue between the calls, so after kCatalogSize
  // successful makes the next one, with the same valid array, is refused for lack of room.
  for (int i = 0; i < Program::kCatalogSize; i++)
    ASSERT_NE(Program::make(constants({5}), ints({1, 1, 1, 1, 3, 0, 1, 0, 2})), nullptr) << i;
  EXPECT_EQ(Program::make(constants({5}), ints({1, 1, 1, 1, 3, 0, 1, 0, 2})), nullptr);
  EXPECT_EQ(message(), "max number of slps exceeded");
  // Programs and trackers from polynomials take no place.
  const PolyRing *R = ring({"x", "t"});
  EXPECT_NE(Program::make(R, xqtest::poly(R, "x^2 - t")), nullptr);
  EXPECT_NE(PathTracker::make(xqtest::matrix(R, "x^2 - 1 - 3*t")), nullptr) << message();
}

TEST_F(NAGTest, CompiledPrograms)
{
  const int catalogued = Program::numCatalogued();
  // mkdtemp replaces the XXXXXX in place, so the template has to be a writable array. A directory
  // of its own keeps concurrent runs from meeting each other's links.
  char dir_template[] = "/tmp/xq-slp-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  std::string dir = dir_template;
  std::string fixtures = XQ_FIXTURE_DIR;
  // The library path is the prefix, the number after opcode 100 and ".dylib": prefix dir/P with 0
  // gives dir/P0.dylib. P0 leads to a library that has slpFN, Q0 to one that lacks it, and
  // missing0 does not exist, so the three cases reach a loaded program, a failed symbol lookup and
  // a failed load.
  ASSERT_EQ(symlink((fixtures + "/libslp-fn.so").c_str(), (dir + "/P0.dylib").c_str()), 0);
  ASSERT_EQ(symlink((fixtures + "/libslp-nosymbol.so").c_str(), (dir + "/Q0.dylib").c_str()), 0);
  struct Case
  {
    std::string prefix;
    std::string error;  // "" for a loaded program
  };
  std::vector<Case> cases = {
      {dir + "/P", ""},
      {dir + "/missing", "can't load library " + dir + "/missing0.dylib"},
      {dir + "/Q", "can't link function slpFN from library " + dir + "/Q0.dylib"},
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE(c.prefix);
      // The prefix is shared by the whole program class and read while make loads the library, so
      // it has to be set first.
      Program::setLibraryPrefix(c.prefix);
      testing::internal::CaptureStdout();
      Program *P = Program::make(constants({}), ints({0, 1, 1, 1, 100, 0}));
      // The notice names the library before the outcome is known, so it is expected in the failing
      // cases too.
      EXPECT_EQ(testing::internal::GetCapturedStdout(),
                "loading slpFN from " + c.prefix + "0.dylib\n");
      if (c.error.empty())
        {
          ASSERT_NE(P, nullptr) << message();
          std::vector<complex> v = eval(P, {cplx(0, 2)});
          EXPECT_EQ(v[0].re, -3);  // z^2 + 1 at 2i
          // Searching backwards from position 0 can match at the start alone, so this tests that
          // the text begins with the notice.
          EXPECT_EQ(text(P).rfind("(SLP is precompiled) \n", 0), 0u);
        }
      else
        {
          EXPECT_EQ(P, nullptr);
          EXPECT_EQ(message(), c.error);
        }
    }
  // Of the three makes one loaded its library; the two failures took no place.
  EXPECT_EQ(Program::numCatalogued(), catalogued + 1);
  // The setter accepts a prefix of any length here; it is make that refuses the 120 characters.
  Program::setLibraryPrefix(std::string(120, 'p'));
  EXPECT_EQ(Program::make(constants({}), ints({0, 1, 1, 1, 100, 0})), nullptr);
  EXPECT_EQ(message(), "SLP library path too long");
  // rmdir needs an empty directory, so the links go first. unlink removes the links and leaves the
  // fixture libraries they point to.
  unlink((dir + "/P0.dylib").c_str());
  unlink((dir + "/Q0.dylib").c_str());
  rmdir(dir.c_str());
  // The prefix would otherwise outlive this test and apply to later programs.
  Program::setLibraryPrefix("");
}

// ---- the tracker -------------------------------------------------------------------------

class TrackerTest : public NAGTest
{
 protected:
  // A double has 53 significant bits, so v is held exactly. NaN passes through as well, which the
  // parameter checks rely on.
  mpfr_ptr num(double v)
  {
    auto *x = static_cast<mpfr_ptr>(getmem(sizeof(__mpfr_struct)));
    mpfr_init2(x, 53);
    mpfr_set_d(x, v, MPFR_RNDN);
    return x;
  }
  // The parameters of the examples: t_step 0.05, dt_min 1e-7, factors 2
  // and 0.5, 3 successes, epsilon 1e-8, 3 corrector steps, end zone 0.05,
  // infinity 1e7.
  void set(PathTracker *T, int predictor, double infinity = 1e7, bool projective = false,
           double decrease = 0.5)
  {
    // A second call on the same tracker replaces its parameters for the next launch, which lets
    // one tracker be run with several predictors.
    rawSetParametersPT(T, projective, num(0.05), num(1e-7), num(2), num(decrease), 3, num(1e-8),
                       3, num(0.05), num(infinity), predictor);
  }
  // (1 - t) gamma g + t f for the systems g, f in the ring R (t its last variable).
  const Matrix *homotopy(const PolyRing *R, const std::vector<std::string> &g,
                         const std::vector<std::string> &f, cplx gamma) const
  {
    // At t = 0 the system is gamma * g, with the same zeros as g because gamma is not 0, so the
    // start points are solutions of g; at t = 1 it is f. A gamma that is not real keeps paths from
    // meeting on the way: with gamma = 1, going from x^2 - 1 to x^2 + 1 gives x^2 - 1 + 2t, which
    // has a double root at t = 1/2.
    ring_elem c;
    R->from_complex_double(gamma.real(), gamma.imag(), c);
    ring_elem one_minus_t = xqtest::poly(R, "1 - t"), t = xqtest::poly(R, "t");
    MatrixConstructor m(R->make_FreeModule(1), static_cast<int>(f.size()));
    for (size_t i = 0; i < f.size(); i++)
      {
        ring_elem h = R->add(R->mult(R->mult(c, one_minus_t), xqtest::poly(R, g[i])),
                             R->mult(t, xqtest::poly(R, f[i])));
        m.set_entry(0, static_cast<int>(i), h);
      }
    return m.to_matrix();
  }
};

TEST_F(TrackerTest, OneVariableWithEachPredictor)
{
  const PolyRing *R = ring({"x", "t"});
  for (int predictor : {1, 2, 3})
    {
      SCOPED_TRACE(predictor);
      // The paths satisfy x^2 = 1 + 3t, so the one from 1 ends at 2 and the one from -1 at -2.
      // Along them x never comes near 0, where H_x = 2x would vanish.
      PathTracker *T = PathTracker::make(xqtest::matrix(R, "x^2 - 1 - 3*t"));
      ASSERT_NE(T, nullptr) << message();
      set(T, predictor);
      ASSERT_EQ(rawLaunchPT(T, points({{1}, {-1}})), 2) << message();
      for (int i = 0; i < 2; i++)
        {
          EXPECT_EQ(rawGetSolutionStatusPT(T, i), REGULAR);
          cplx x = at(rawGetSolutionPT(T, i), 0, 0);
          EXPECT_NEAR(std::abs(x - cplx(i == 0 ? 2 : -2, 0)), 0, 1e-6);
          EXPECT_NEAR(mpfr_get_d(rawGetSolutionLastTvaluePT(T, i), MPFR_RNDN), 1, 1e-13);
          mpfr_srcptr rc = rawGetSolutionRcondPT(T, i);
          // With one variable the matrix is 1 x 1, and the condition number of a nonzero 1 x 1
          // matrix is 1.
          EXPECT_EQ(mpfr_get_d(rc, MPFR_RNDN), 1);
          EXPECT_EQ(mpfr_get_prec(rc), 53);
          EXPECT_GT(rawGetSolutionStepsPT(T, i), 0);
        }
      const Matrix *all = rawGetAllSolutionsPT(T);
      EXPECT_EQ(all->n_rows(), 2);
      // Indices outside 0 .. paths-1: failure values, no message.
      clear_error();
      EXPECT_EQ(rawGetSolutionStatusPT(T, -1), -1);
      EXPECT_EQ(rawGetSolutionStepsPT(T, 2), -1);
      EXPECT_EQ(rawGetSolutionPT(T, 2), nullptr);
      EXPECT_EQ(rawGetSolutionLastTvaluePT(T, -1), nullptr);
      EXPECT_EQ(rawGetSolutionRcondPT(T, 2), nullptr);
      EXPECT_EQ(message(), "");
    }
}

TEST_F(TrackerTest, TotalDegreeHomotopyAndRefinement)
{
  const PolyRing *R = ring({"x", "y", "t"});
  // The equation in x is the same in both systems, so x stays at 1 or -1 along the whole path,
  // while y moves from 1 or -1 to sqrt(2) or -sqrt(2).
  const Matrix *H = homotopy(R, {"x^2 - 1", "y^2 - 1"}, {"x^2 - 1", "y^2 - 2"}, cplx(0.6, 0.8));
  PathTracker *T = PathTracker::make(H);
  ASSERT_NE(T, nullptr) << message();
  set(T, 1);
  ASSERT_EQ(rawLaunchPT(T, points({{1, 1}, {1, -1}, {-1, 1}, {-1, -1}})), 4) << message();
  for (int i = 0; i < 4; i++) EXPECT_EQ(rawGetSolutionStatusPT(T, i), REGULAR) << i;
  // The corrector works with epsilon 1e-8. Refining with 1e-12 and up to 10 steps brings the
  // endpoints within the 1e-10 checked below.
  const Matrix *refined = rawRefinePT(T, rawGetAllSolutionsPT(T), num(1e-12), 10);
  ASSERT_NE(refined, nullptr) << message();
  // Four different sign pairs mean that no two paths arrived at the same solution.
  std::set<std::pair<int, int>> signs;
  for (int i = 0; i < 4; i++)
    {
      cplx x = at(refined, i, 0), y = at(refined, i, 1);
      EXPECT_NEAR(std::abs(std::abs(x.real()) - 1) + std::abs(x.imag()), 0, 1e-10);
      EXPECT_NEAR(std::abs(std::abs(y.real()) - std::sqrt(2.0)) + std::abs(y.imag()), 0, 1e-10);
      signs.insert({x.real() > 0, y.real() > 0});
    }
  EXPECT_EQ(signs.size(), 4u);
  EXPECT_EQ(T->numSolutions(), 4);  // refinement leaves the tracked paths alone
}

TEST_F(TrackerTest, Katsura3HasEightRegularSolutions)
{
  const PolyRing *R = ring({"x0", "x1", "x2", "x3", "t"});
  std::vector<std::string> f = {"x0 + 2*x1 + 2*x2 + 2*x3 - 1",
                                "x0^2 + 2*x1^2 + 2*x2^2 + 2*x3^2 - x0",
                                "2*x0*x1 + 2*x1*x2 + 2*x2*x3 - x1", "x1^2 + 2*x0*x2 + 2*x1*x3 - x2"};
  // The start equations have the degrees of f, namely 1, 2, 2 and 2, so there are 1 * 2 * 2 * 2 =
  // 8 paths. Their start points have x0 = 1 and a free choice of sign in the other coordinates.
  std::vector<std::string> g = {"x0 - 1", "x1^2 - 1", "x2^2 - 1", "x3^2 - 1"};
  PathTracker *T = PathTracker::make(homotopy(R, g, f, cplx(0.6, 0.8)));
  ASSERT_NE(T, nullptr) << message();
  set(T, 1);
  std::vector<std::vector<cplx>> starts;
  for (int a : {1, -1})
    for (int b : {1, -1})
      for (int c : {1, -1}) starts.push_back({1, cplx(a), cplx(b), cplx(c)});
  ASSERT_EQ(rawLaunchPT(T, points(starts)), 8) << message();
  const Matrix *sols = rawRefinePT(T, rawGetAllSolutionsPT(T), num(1e-12), 10);
  ASSERT_NE(sols, nullptr);
  std::vector<std::vector<cplx>> found;
  for (int i = 0; i < 8; i++)
    {
      EXPECT_EQ(rawGetSolutionStatusPT(T, i), REGULAR) << i;
      std::vector<cplx> x;
      for (int j = 0; j < 4; j++) x.push_back(at(sols, i, j));
      // The equations are written out again in plain arithmetic, so the residuals do not depend on
      // the program that the tracker evaluated.
      cplx r[4] = {x[0] + 2. * x[1] + 2. * x[2] + 2. * x[3] - 1.,
                   x[0] * x[0] + 2. * x[1] * x[1] + 2. * x[2] * x[2] + 2. * x[3] * x[3] - x[0],
                   2. * x[0] * x[1] + 2. * x[1] * x[2] + 2. * x[2] * x[3] - x[1],
                   x[1] * x[1] + 2. * x[0] * x[2] + 2. * x[1] * x[3] - x[2]};
      for (cplx v : r) EXPECT_LT(std::abs(v), 1e-8) << "path " << i;
      for (const auto &y : found)
        {
          // The distance is summed over the coordinates. Two endpoints closer than 1e-6 would mean
          // that one path had jumped onto another, and then one of the eight solutions would be
          // missing.
          double d = 0;
          for (int j = 0; j < 4; j++) d += std::abs(x[static_cast<size_t>(j)] - y[static_cast<size_t>(j)]);
          EXPECT_GT(d, 1e-6) << "path " << i << " repeats an endpoint";
        }
      found.push_back(x);
    }
}

TEST_F(TrackerTest, PathStatusesAndTrace)
{
  const PolyRing *R = ring({"x", "t"});
  // Singular at the start.
  PathTracker *S = PathTracker::make(xqtest::matrix(R, "x^2 - t"));
  set(S, 2);
  // At x = 0, t = 0 the derivative H_x = 2x is 0. The launch still returns 1, the number of paths;
  // the failure shows in the path's status.
  ASSERT_EQ(rawLaunchPT(S, points({{0}})), 1);
  EXPECT_EQ(rawGetSolutionStatusPT(S, 0), SINGULAR);
  // Diverging past the threshold.
  PathTracker *D = PathTracker::make(xqtest::matrix(R, "x - 1 - 100*t"));
  set(D, 2, 10);
  // Here x = 1 + 100t, which passes the threshold of 10 at t = 0.09, long before the path could
  // reach t = 1.
  ASSERT_EQ(rawLaunchPT(D, points({{1}})), 1);
  EXPECT_EQ(rawGetSolutionStatusPT(D, 0), INFINITY_FAILED);
  // An unknown predictor ends every path as singular.
  PathTracker *U = PathTracker::make(xqtest::matrix(R, "x^2 - 1 - 3*t"));
  set(U, 7);
  clear_error();
  // An unknown predictor does not make the launch return -1: the path is counted, and the status
  // and the message report the trouble.
  ASSERT_EQ(rawLaunchPT(U, points({{1}})), 1);
  EXPECT_EQ(rawGetSolutionStatusPT(U, 0), SINGULAR);
  EXPECT_EQ(message(), "unknown predictor");
  // Predictor 4 needs the degrees of a start system.
  set(U, 4);
  ASSERT_EQ(rawLaunchPT(U, points({{1}})), 1);
  EXPECT_EQ(rawGetSolutionStatusPT(U, 0), SINGULAR);
  EXPECT_EQ(message(), "predictor 4 needs the degrees of a start system");

  // Trace 1: a line end before paths 0, 50, 100 and after the last.
  PathTracker *T = PathTracker::make(xqtest::matrix(R, "x^2 - 1 - 3*t"));
  set(T, 2);
  std::vector<std::vector<cplx>> starts(120, std::vector<cplx>{1});
  // The trace level is global, so it is saved and put back for later tests. The capture encloses
  // the launch alone, so the text compared is what the 120 paths print.
  int saved = Xq_numericalAlgebraicGeometryTrace;
  Xq_numericalAlgebraicGeometryTrace = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(rawLaunchPT(T, points(starts)), 120);
  std::string out = testing::internal::GetCapturedStdout();
  Xq_numericalAlgebraicGeometryTrace = saved;
  EXPECT_EQ(out, "\n" + std::string(50, '.') + "\n" + std::string(50, '.') + "\n" +
                     std::string(20, '.') + "\n");
}

TEST_F(TrackerTest, ProjectiveTracking)
{
  // S = x^2 - z^2, T = x^2 - 4 z^2 in P^1: from (1 : 1) to (±2 : 1).
  const PolyRing *R = ring({"x", "z"});
  mpfr_ptr c = num(0.3);
  PathTracker *P = PathTracker::make(xqtest::matrix(R, "x^2 - z^2"), xqtest::matrix(R, "x^2 - 4*z^2"), c);
  ASSERT_NE(P, nullptr) << message();
  for (int predictor : {1, 2, 4})
    {
      SCOPED_TRACE(predictor);
      set(P, predictor, 1e7, true);
      ASSERT_EQ(rawLaunchPT(P, points({{1, 1}, {-1, 1}})), 2) << message();
      for (int i = 0; i < 2; i++)
        {
          EXPECT_EQ(rawGetSolutionStatusPT(P, i), REGULAR);
          // A projective point is fixed up to a common factor of its coordinates, so the ratio is
          // compared and not x or z: x^2 = 4 z^2 gives |x / z| = 2 for both paths.
          cplx x = at(rawGetSolutionPT(P, i), 0, 0), z = at(rawGetSolutionPT(P, i), 0, 1);
          // The certified predictor makes one Newton step per step.
          EXPECT_NEAR(std::abs(x / z), 2, predictor == 4 ? 1e-4 : 1e-6);
        }
    }
  set(P, 3, 1e7, true);
  // Predictor 3 tracks the affine example above, but with the projective flag set it ends the path
  // as singular.
  ASSERT_EQ(rawLaunchPT(P, points({{1, 1}})), 1);
  EXPECT_EQ(rawGetSolutionStatusPT(P, 0), SINGULAR);
  EXPECT_EQ(message(), "not implemented");
  EXPECT_EQ(PathTracker::make(xqtest::matrix(R, "x^2 - z^2"), xqtest::matrix(R, "x^2"), num(1)),
            nullptr);
}

TEST_F(TrackerTest, RefusalsAndParameterChecks)
{
  const PolyRing *R = ring({"x", "t"});
  const PolyRing *Q = xqtest::make_poly_ring("QQ", {"x", "t"});
  struct Maker
  {
    const char *why;
    PathTracker *(*make)(const TrackerTest &);
    const char *msg;
  };
  clear_error();
  // The semicolon separates rows, so "x; t" has two; a homotopy is one row with an equation in
  // each column.
  EXPECT_EQ(PathTracker::make(xqtest::matrix(R, "x; t")), nullptr);
  EXPECT_EQ(message(), "1-row matrix expected");
  EXPECT_EQ(PathTracker::make(xqtest::matrix(Q, "x - t")), nullptr);
  EXPECT_EQ(message(), "complex coefficients expected");
  EXPECT_EQ(PathTracker::make(constants({1})), nullptr);
  EXPECT_EQ(message(), "polynomial ring expected");
  EXPECT_EQ(PathTracker::make(xqtest::matrix(R, "x; t"), xqtest::matrix(R, "x"), num(0)), nullptr);
  EXPECT_EQ(message(), "1-row matrices expected");

  PathTracker *T = PathTracker::make(xqtest::matrix(R, "x^2 - 1 - 3*t"));
  // In this test a launch is what reports faulty parameters, by returning -1 with a message.
  EXPECT_EQ(rawLaunchPT(T, points({{1}})), -1);  // no parameters yet
  EXPECT_EQ(message(), "path tracker: parameters not set");
  set(T, 2, 1e7, false, 1.0);  // a decrease factor of 1 would never end
  EXPECT_EQ(rawLaunchPT(T, points({{1}})), -1);
  EXPECT_EQ(message(), "path tracker: expected a decrease factor between 0 and 1");
  // This call and the two that follow spoil one value of the usual set at a time: a null pointer,
  // a dt_min of 0, and a NaN. NaN needs its own check because every ordered comparison with it is
  // false, so a range test alone can let it through.
  rawSetParametersPT(T, false, nullptr, num(1e-7), num(2), num(0.5), 3, num(1e-8), 3, num(0.05),
                     num(1e7), 2);
  EXPECT_EQ(rawLaunchPT(T, points({{1}})), -1);
  EXPECT_EQ(message(), "path tracker: a parameter is missing");
  rawSetParametersPT(T, false, num(0.05), num(0), num(2), num(0.5), 3, num(1e-8), 3, num(0.05),
                     num(1e7), 2);
  EXPECT_EQ(rawLaunchPT(T, points({{1}})), -1);
  EXPECT_EQ(message(), "path tracker: expected a positive dt_min");
  rawSetParametersPT(T, false, num(NAN), num(1e-7), num(2), num(0.5), 3, num(1e-8), 3, num(0.05),
                     num(1e7), 2);
  EXPECT_EQ(rawLaunchPT(T, points({{1}})), -1);
  EXPECT_EQ(message(), "path tracker: a parameter is not a number");
  set(T, 2);
  EXPECT_EQ(rawLaunchPT(T, xqtest::matrix(Q, "1")), -1);
  EXPECT_EQ(message(), "complex coordinates expected");
  // The homotopy has one variable besides t, so a start point must have one coordinate.
  EXPECT_EQ(rawLaunchPT(T, points({{1, 2}})), -1);
  EXPECT_EQ(message(), "the start points do not fit the homotopy");
  // An empty set of start points is a valid launch of 0 paths, distinct from the -1 of a refusal,
  // although the matrix has no columns either.
  EXPECT_EQ(rawLaunchPT(T, points({})), 0);
  EXPECT_EQ(rawLaunchPT(nullptr, points({{1}})), -1);
  EXPECT_EQ(message(), "expected a path tracker");

  // Refinement.
  ASSERT_EQ(rawLaunchPT(T, points({{1}})), 1);
  EXPECT_EQ(rawRefinePT(T, xqtest::matrix(Q, "1"), num(1e-12), 3), nullptr);
  EXPECT_EQ(message(), "complex coordinates expected");
  EXPECT_EQ(rawRefinePT(T, points({{1, 1}}), num(1e-12), 3), nullptr);
  EXPECT_EQ(message(), "incorrect number of coordinates");
  testing::internal::CaptureStdout();
  // Even with 0 steps allowed, one Newton step is made on x^2 - 4, the system at t = 1: 2.1 - 0.41
  // / 4.2 = 2.0024. Running out of steps prints a notice, and the matrix is returned all the same.
  const Matrix *r = rawRefinePT(T, points({{2.1}}), num(1e-12), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "max number of corrector steps exceeded for solution 0");
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(at(r, 0, 0).real(), 2, 0.01);  // one Newton step from 2.1
  buffer o;
  T->text_out(o);
  EXPECT_EQ(o.to_std_string(), "path tracker #0");
}

TEST_F(TrackerTest, InterruptKeepsFinishedPaths)
{
  const PolyRing *R = ring({"x", "t"});
  PathTracker *T = PathTracker::make(xqtest::matrix(R, "x^2 - 1 - 3*t"));
  set(T, 2);
  ASSERT_EQ(rawLaunchPT(T, points({{1}})), 1);
  // A lone run gives the length of the path from 1. An interrupt set 3 beyond it lets the first
  // path of the next launch finish and falls in the second, which mirrors the first under x to -x.
  int steps = 0;
  for (int i = 0; i < 1; i++) steps = rawGetSolutionStepsPT(T, 0);
  host::raise_interrupt_after(steps + 3);  // during the second path
  EXPECT_EQ(rawLaunchPT(T, points({{1}, {-1}, {1}})), -1);
  // Cleared at once, so that the interrupt cannot reach a later test.
  host::clear_interrupt();
  EXPECT_EQ(message(), "interrupted");
  EXPECT_EQ(T->numSolutions(), 1);
  EXPECT_EQ(rawGetSolutionStatusPT(T, 0), REGULAR);
}

TEST_F(TrackerTest, TrackerFromTwoPrograms)
{
  const PolyRing *R = ring({"x", "t"});
  Program *H = Program::make(R, xqtest::poly(R, "x^2 - 1 - 3*t"));
  Program *V = nullptr, *E = nullptr;
  // Hxt holds the derivatives by x and t; V holds the derivative by x and, in its last row, H
  // itself. The tracker takes them in this order.
  Program *Hxt = H->jacobian(true, V, false, E);
  PathTracker *T = PathTracker::make(static_cast<StraightLineProgram *>(Hxt),
                                     static_cast<StraightLineProgram *>(V));
  ASSERT_NE(T, nullptr);
  set(T, 2);
  ASSERT_EQ(rawLaunchPT(T, points({{1}})), 1) << message();
  EXPECT_EQ(rawGetSolutionStatusPT(T, 0), REGULAR);
  EXPECT_NEAR(at(rawGetSolutionPT(T, 0), 0, 0).real(), 2, 1e-6);
}

TEST(NAGExports, NineBoundaryFunctions)
{
  // The names are looked up as plain C names among the library's dynamic symbols, so a function
  // that lost its C linkage or its visibility would fail here.
  std::set<std::string> syms = dynamic_symbols(XQ_ENGINE_LIBRARY);
  for (const char *name :
       {"rawSetParametersPT", "rawLaunchPT", "rawGetSolutionPT", "rawGetAllSolutionsPT",
        "rawGetSolutionStatusPT", "rawGetSolutionStepsPT", "rawGetSolutionLastTvaluePT",
        "rawGetSolutionRcondPT", "rawRefinePT"})
    EXPECT_TRUE(syms.count(name)) << name;
}

TEST(NAGServices, LapackWrappers)
{
  clear_error();
  // Row-major [[2, 1], [1, 3]] x = (3, 5): x = (4/5, 7/5).
  complex A[4] = {{2, 0}, {1, 0}, {1, 0}, {3, 0}}, b[2] = {{3, 0}, {5, 0}}, x[2];
  // Check: 2 * 0.8 + 1.4 = 3 and 0.8 + 3 * 1.4 = 5. A is inspected afterwards because zgesv
  // overwrites its matrix with the LU factors, so the caller's matrix must not be the one it works
  // on.
  ASSERT_TRUE(solve_via_lapack(2, A, 1, b, x));
  EXPECT_NEAR(x[0].re, 0.8, 1e-14);
  EXPECT_NEAR(x[1].re, 1.4, 1e-14);
  EXPECT_EQ(A[1].re, 1);  // left as it was
  // The second row is twice the first: the determinant is 1 * 4 - 2 * 2 = 0.
  complex S[4] = {{1, 0}, {2, 0}, {2, 0}, {4, 0}};
  EXPECT_FALSE(solve_via_lapack(2, S, 1, b, x));
  EXPECT_EQ(take_error_message(), "according to zgesv, matrix is singular");
  complex D[4] = {{4, 0}, {0, 0}, {0, 0}, {0, 2}};  // diag(4, 2i)
  double cond = 0, norm = 0;
  // The singular values of diag(4, 2i) are 4 and 2, so the condition number is 4 / 2 = 2 and the
  // norm of the inverse is 1 / 2.
  ASSERT_TRUE(cond_number_via_svd(2, D, cond));
  EXPECT_NEAR(cond, 2, 1e-14);
  // A fresh copy of the matrix, so that the result does not depend on what the call above left in
  // D.
  complex D2[4] = {{4, 0}, {0, 0}, {0, 0}, {0, 2}};
  ASSERT_TRUE(norm_of_inverse_via_svd(2, D2, norm));
  EXPECT_NEAR(norm, 0.5, 1e-14);
  EXPECT_FALSE(cond_number_via_svd(0, D, cond));
  EXPECT_EQ(take_error_message(), "expected a matrix with positive dimensions");
  // The one singular value is 0, and the norm of the inverse would be its reciprocal.
  complex Z[1] = {{0, 0}};
  EXPECT_FALSE(norm_of_inverse_via_svd(1, Z, norm));
  EXPECT_EQ(take_error_message(), "invertible matrix expected");
}

TEST(NAGServices, DebugPrintStopsAfterFiveCalls)
{
  // The two doubles form one complex entry, real part first.
  double m[2] = {1.5, -2};
  testing::internal::CaptureStdout();
  // The count lasts from call to call, so seven calls print five lines. The test therefore also
  // needs that nothing has used up part of the count earlier in the process.
  for (int i = 0; i < 7; i++) print_complex_matrix(1, m);
  std::string out = testing::internal::GetCapturedStdout();
  std::string line = "(1.500000 -2.000000) \n";
  std::string five;
  for (int i = 0; i < 5; i++) five += line;
  EXPECT_EQ(out, five);
}

}  // namespace
