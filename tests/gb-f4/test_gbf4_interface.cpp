// The newer F4 computation: loading from matrices and records, the printed
// table and input, the stubs, and the chooser's algorithm 7.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BasicPolyList.hpp"
#include "BasicPolyListParser.hpp"
#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "gb-f4/GBF4Computation.hpp"
#include "gb-f4/GBF4Interface.hpp"
#include "interface/xq-types.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "support/polys.hpp"

using namespace xqtest;

namespace {

// Pairs a new computation with the text its construction wrote to stdout. G may be null, so each
// test asserts it before going further.
struct Made
{
  GBComputation *G = nullptr;
  std::string out;
};

// The constructor path itself prints the table and the input, so the capture must be open before
// the call and closed right after it.
Made make(const Matrix *m, const std::vector<int> &weights)
{
  Made r;
  testing::internal::CaptureStdout();
  r.G = createGBF4Interface(m, weights, 0, 0);
  r.out = testing::internal::GetCapturedStdout();
  return r;
}

Xq_arrayint intArray(const std::vector<int> &v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a->array[i] = v[i];
  return a;
}

// The loaded input as records (through the stream protocol).
BasicPolyList loaded(const GBComputation *G)
{
  // G must be a newf4::GBF4Interface: the cast yields null for other kinds of computation, and the
  // stream call below dereferences it.
  const auto *I = dynamic_cast<const newf4::GBF4Interface *>(G);
  BasicPolyListStreamCollector c;
  newf4::toStream(I->computation().input(), c);
  return c.value();
}

}  // namespace

TEST(GBF4Interface, LoadsAndPrintsTheInput)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y", "z"});
  // Semicolons separate rows, so the columns are (x^2*y + 100*z, 0) and (3*y^2, z - x). They hold
  // five terms but four distinct monomials, x^2*y, z, x and y^2, which gives the count printed
  // first.
  Made a = make(matrix(R, "x^2*y + 100*z, 3*y^2; 0, z - x"), {1, 1, 1});
  ASSERT_NE(a.G, nullptr);
  // rfind with position 0 can match just at the start of the text, so this is a prefix test. The
  // table size is 2^19.
  EXPECT_EQ(a.out.rfind("Number of monomials: 4\n--hash table info--\n"
                        "  size of hashtable = 524288\n",
                        0),
            0u)
      << a.out;
  // z twice: five lookups, one full comparison
  EXPECT_NE(a.out.find("  number of calls   = 5\n"), std::string::npos) << a.out;
  // The second z meets a stored monomial of equal hash and has to be compared in full; the other
  // four lookups meet no equal hash.
  EXPECT_NE(a.out.find("  monequal calls    = 1\n"), std::string::npos) << a.out;
  // 100 comes back as -1; the rows keep their components
  size_t input = a.out.find("--- Input Polynomials ---\n");
  ASSERT_NE(input, std::string::npos) << a.out;
  std::string text = a.out.substr(input);
  EXPECT_NE(text.find("x2y-z"), std::string::npos) << text;
  EXPECT_NE(text.find("-x+z"), std::string::npos) << text;

  BasicPolyList L = loaded(a.G);
  ASSERT_EQ(L.size(), 2u);
  // terms in the column's order: row 1 (highest component) first
  EXPECT_EQ(L[0].mComponents, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(L[0].mCoefficients, (std::vector<mpz_class>{1, -1}));
  // Monomials lie end to end, each led by its length in words, itself included, then pairs of
  // variable and exponent: 5, 0, 2, 1, 1 is x^2*y and 3, 2, 1 is z.
  EXPECT_EQ(L[0].mMonomials, (std::vector<int32_t>{5, 0, 2, 1, 1, 3, 2, 1}));
  EXPECT_EQ(L[1].mComponents, (std::vector<int32_t>{1, 1, 0}));
  EXPECT_EQ(L[1].mCoefficients, (std::vector<mpz_class>{-1, 1, 3}));  // -x + z, 3y^2
}

TEST(GBF4Interface, NoColumns)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"});
  Made a = make(zero_matrix(R, 2, 0), {1, 1});
  ASSERT_NE(a.G, nullptr);
  EXPECT_EQ(a.out.rfind("Number of monomials: 0\n--hash table info--\n", 0), 0u) << a.out;
  // Searching for the last statistics line and the heading as one string shows that nothing is
  // printed between them.
  EXPECT_NE(a.out.find("  monequal false    = 0\n--- Input Polynomials ---\n"),
            std::string::npos)
      << a.out;
  EXPECT_TRUE(loaded(a.G).empty());
}

TEST(GBF4Interface, CoefficientsOverQQPrintAsZero)
{
  const PolyRing *R = make_poly_ring("QQ", {"x", "y"});
  Made a = make(matrix(R, "3*x + 5"), {1, 1});
  ASSERT_NE(a.G, nullptr);
  // If the heading were missing, find would give npos and substr would throw. Otherwise the text
  // runs to the end of the output, so the comparison also rules out trailing lines.
  std::string text = a.out.substr(a.out.find("--- Input Polynomials ---\n"));
  EXPECT_EQ(text, "--- Input Polynomials ---\n0\n\n") << text;
  // Both terms stay in the record with coefficient 0, although the polynomial prints as a single
  // 0.
  EXPECT_EQ(loaded(a.G)[0].mCoefficients, (std::vector<mpz_class>{0, 0}));
}

TEST(GBF4Interface, StubsAndStatus)
{
  const PolyRing *R = make_poly_ring("ZZ/32003", {"x", "y"});
  Made a = make(matrix(R, "x*y - 1"), {1, 1});
  GBComputation *G = a.G;
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->status(), StatusCreated);
  EXPECT_EQ(G->get_ring(), R);
  EXPECT_TRUE(G->stop_conditions_ok());
  EXPECT_EQ(G->complete_thru_degree(), 0);

  // The error state is cleared before the start, so the message can come from this call alone, and
  // again after it, so that the last check of the test covers just the calls in between.
  clear_error();
  G->start_computation();
  EXPECT_EQ(G->status(), StatusFailed);
  EXPECT_STREQ(error_message(), "the newer F4 computation does not compute Groebner bases yet");
  clear_error();

  EXPECT_EQ(G->get_gb(), nullptr);
  EXPECT_EQ(G->get_mingens(), nullptr);
  EXPECT_EQ(G->get_change(), nullptr);
  EXPECT_EQ(G->get_syzygies(), nullptr);
  EXPECT_EQ(G->get_initial(1), nullptr);
  const Matrix *m = matrix(R, "x");
  EXPECT_EQ(G->matrix_remainder(m), nullptr);
  // Both outputs start as m, so finding m in them afterwards shows that matrix_lift returned false
  // without writing to either.
  const Matrix *rem = m, *quot = m;
  EXPECT_FALSE(G->matrix_lift(m, &rem, &quot));
  EXPECT_EQ(rem, m);
  EXPECT_EQ(quot, m);
  EXPECT_EQ(G->contains(m), 0);
  EXPECT_EQ(G->set_hilbert_function(nullptr), nullptr);
  // The null and zero results above are silent: none of those calls may set an error.
  EXPECT_EQ(error(), 0);
}

TEST(GBF4Interface, Refusals)
{
  const Ring *K = coefficient_ring("ZZ/101");
  try
    {
      // Called directly, the factory throws; the chooser call further down turns the same refusal
      // into an error message and a null result.
      newf4::createGBF4Interface(matrix(K, "1, 2"), {}, newf4::Strategy::Normal, 0);
      ADD_FAILURE();
    }
  catch (const exc::engine_error &e)
    {
      EXPECT_STREQ(e.what(), "expected polynomial ring");
    }

  // through the chooser: an ERROR and no object
  clear_error();
  EXPECT_EQ(GBComputation::choose_gb(matrix(K, "1"), false, 0, intArray({}), false, 0, 7, 0, 0,
                                     -1),
            nullptr);
  EXPECT_STREQ(error_message(), "expected polynomial ring");

  // a variable past the weight vector's length
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"});
  clear_error();
  testing::internal::CaptureStdout();
  // The ring has variables 0 and 1, but a single weight covers index 0 alone, so y is refused with
  // the range 0..0. The matrix must contain y for this to show.
  EXPECT_EQ(GBComputation::choose_gb(matrix(R, "y"), false, 0, intArray({1}), false, 0, 7, 0,
                                     0, -1),
            nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ(error_message(), "variable index 1 out of range 0..0");

  // coefficient rings the vector arithmetic does not handle
  clear_error();
  testing::internal::CaptureStderr();
  // What is written to stderr is captured and dropped, and the test asks for some error without
  // fixing its text.
  EXPECT_EQ(GBComputation::choose_gb(matrix(make_poly_ring("QQ:flint", {"x"}), "x"), false, 0,
                                     intArray({1}), false, 0, 7, 0, 0, -1),
            nullptr);
  testing::internal::GetCapturedStderr();
  EXPECT_NE(error(), 0);
}

TEST(GBF4Interface, ChooserAndRecordForm)
{
  const PolyRing *R = make_poly_ring("ZZ/7", {"a", "b"});
  clear_error();
  testing::internal::CaptureStdout();
  // Modulo 7 the 8 becomes 1, hence the printed ab+1, and the distinct monomials are a*b, 1 and
  // b^2.
  GBComputation *G = GBComputation::choose_gb(matrix(R, "a*b + 8, b^2"), false, 0,
                                              intArray({1, 1}), false, 0, 7, 0, 0, -1);
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_NE(G, nullptr) << error_message();
  EXPECT_NE(out.find("Number of monomials: 3"), std::string::npos);
  EXPECT_NE(out.find("ab+1"), std::string::npos) << out;

  // the record form prints nothing; repeated variables multiply
  BasicPolyList polys = parseBasicPolyListFromString("a*a*b - 6\nb^0 + 2*b", {"a", "b"});
  // Gives the two terms of the second polynomial different components, which needs the module of
  // rank 2 below. The loaded record must keep this order, 1 before 0.
  polys[1].mComponents = {1, 0};
  testing::internal::CaptureStdout();
  newf4::GBF4Interface I(R, R->make_FreeModule(2), polys, {1, 1}, newf4::Strategy::Normal, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  BasicPolyList L = loaded(&I);
  ASSERT_EQ(L.size(), 2u);
  EXPECT_EQ(L[0].mMonomials, (std::vector<int32_t>{5, 0, 2, 1, 1, 1}));
  EXPECT_EQ(L[0].mCoefficients, (std::vector<mpz_class>{1, 1}));  // -6 mod 7
  EXPECT_EQ(L[1].mComponents, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(L[1].mCoefficients, (std::vector<mpz_class>{1, 2}));
  EXPECT_EQ(I.computation().monomialHashTable().size(), 3u);  // a^2 b, 1, b

  testing::internal::CaptureStdout();
  I.computation().showGBStatusArray();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "--- GB Status Array ---\n");
  EXPECT_STREQ(newf4::statusName(newf4::GBPolyStatus::NonMinGB), "NonMinGB");
  // 9 is not a named status, so this exercises the fallback text.
  EXPECT_STREQ(newf4::statusName(static_cast<newf4::GBPolyStatus>(9)), "Undefined");
}

TEST(GBF4Interface, LargeResiduesKeepTheirBits)
{
  // p > 2^32: residues above 2^31 pass the matrix stream unchanged
  const PolyRing *R = make_poly_ring("ZZ/4294967311:flint", {"x"});
  // The residue 3000000000 is above p/2, so it comes back as 3000000000 - 4294967311 =
  // -1294967311. Squeezed through a signed 32-bit integer it would turn into -1294967296, which is
  // off by 15 and would fail the comparison.
  Made a = make(matrix(R, "3000000000*x + 5"), {1});
  ASSERT_NE(a.G, nullptr);
  EXPECT_EQ(loaded(a.G)[0].mCoefficients,
            (std::vector<mpz_class>{mpz_class(3000000000L) - mpz_class(4294967311L), 5}));
}
