// The monomial-ideal boundary functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/monomial-ideal.hpp"
#include "monomials/monideal.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "support/collected-fixture.hpp"
#include "support/exports.hpp"
#include "support/monideals.hpp"
#include "support/polys.hpp"

using namespace xqtest;

namespace {

// The length field bounds the copy, so the result does not depend on a terminating zero in the
// boundary string.
std::string text(Xq_string s) { return std::string(s->array, static_cast<size_t>(s->len)); }

Xq_arrayint arrayint(const std::vector<int> &v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) a->array[i] = v[i];
  return a;
}

std::vector<int> ints(Xq_arrayint_const a) { return std::vector<int>(a->array, a->array + a->len); }

// R and S are built from the same arguments but are separate ring objects. The tests for different
// rings rely on this: an ideal over S has to be told apart from one over R although coefficients
// and variable names agree.
class MonomialIdealBoundary : public xqtest::CollectedTest
{
 protected:
  const PolyRing *R = make_poly_ring("ZZ/101", {"a", "b", "c"});
  const PolyRing *S = make_poly_ring("ZZ/101", {"a", "b", "c"});
  MonomialIdeal *I = monideal(R, {{1, 1, 0}, {1, 0, 1}});  // (ab, ac)
  MonomialIdeal *zero = new MonomialIdeal(R);

  // Several tests end by expecting no error at all, so an error left by an earlier test must be
  // gone before the body runs.
  void SetUp() override { clear_error(); }
  void expect_error(const std::string &message)
  {
    EXPECT_TRUE(error());
    EXPECT_EQ(take_error_message(), message);
  }
};

}  // namespace

TEST_F(MonomialIdealBoundary, TextCountHashAndEquality)
{
  // Each generator is followed by a space, and the order is the ideal's own, not that of the input
  // (ab was given first). The zero ideal and the unit ideal print as a bare 0 and 1 without the
  // space.
  EXPECT_EQ(text(IXq_MonomialIdeal_to_string(I)), "ac ab ");
  EXPECT_EQ(text(IXq_MonomialIdeal_to_string(zero)), "0");
  EXPECT_EQ(text(IXq_MonomialIdeal_to_string(monideal(R, {{0, 0, 0}}))), "1");
  EXPECT_EQ(IXq_MonomialIdeal_n_gens(I), 2);
  EXPECT_EQ(IXq_MonomialIdeal_n_gens(zero), 0);

  // Asked twice on purpose: the first call must not change what the second one returns.
  EXPECT_EQ(rawMonomialIdealHash(zero), 1u);
  EXPECT_EQ(rawMonomialIdealHash(zero), 1u);
  EXPECT_EQ(rawMonomialIdealHash(I), I->hash_value());

  // The generators come in another order and with a2b, which is a multiple of ab and so adds
  // nothing to the ideal.
  EXPECT_EQ(IXq_MonomialIdeal_is_equal(I, monideal(R, {{1, 0, 1}, {1, 1, 0}, {2, 1, 0}})), 1);
  EXPECT_EQ(IXq_MonomialIdeal_is_equal(I, zero), 0);
  // Another ring: 0, and no error.
  EXPECT_EQ(IXq_MonomialIdeal_is_equal(I, monideal(S, {{1, 1, 0}, {1, 0, 1}})), 0);
  EXPECT_FALSE(error());
}

TEST_F(MonomialIdealBoundary, IdealsOfDifferentRingsAreRefused)
{
  MonomialIdeal *J = monideal(S, {{1, 0, 0}});
  // Counted after J exists, so the comparison at the end covers just the three refused calls: a
  // refusal hands nothing to the host.
  long interned = host::interned_count();
  EXPECT_EQ(IXq_MonomialIdeal_intersect(I, J), nullptr);
  expect_error("expected ideals in the same ring");
  EXPECT_EQ(rawColonMonomialIdeal2(I, J), nullptr);
  expect_error("expected ideals in the same ring");
  EXPECT_EQ(rawSaturateMonomialIdeal2(I, J), nullptr);
  expect_error("expected ideals in the same ring");
  EXPECT_EQ(host::interned_count(), interned);
}

TEST_F(MonomialIdealBoundary, OperationsInternTheirResults)
{
  // Counted before J is built. The count is exactly one higher after the intersection, which also
  // shows that the monideal helper does not intern what it makes.
  long interned = host::interned_count();
  MonomialIdeal *J = monideal(R, {{0, 1, 0}});
  const MonomialIdeal *K = IXq_MonomialIdeal_intersect(I, J);
  ASSERT_NE(K, nullptr);
  EXPECT_EQ(gens(K), (std::vector<Exps>{{1, 1, 0}}));  // abc is a multiple of ab
  EXPECT_EQ(host::interned_count(), interned + 1);

  // The radical cuts every exponent down to one: a2 becomes a, and b3c becomes bc.
  EXPECT_EQ(text(IXq_MonomialIdeal_to_string(rawRadicalMonomialIdeal(
                monideal(R, {{2, 0, 0}, {0, 3, 1}})))),
            "bc a ");
  // The list holds pairs of variable index and exponent, so {0, 1} is a to the first power.
  // Dividing ab and ac by a leaves b and c.
  EngineMonomial *a = EngineMonomial::make(arrayint({0, 1}));
  EXPECT_EQ(text(IXq_MonomialIdeal_to_string(rawColonMonomialIdeal1(I, a))), "c b ");
  // Modulo J = (b), ab gives a and ac stays ac, which is a multiple of a, so one generator is
  // left.
  EXPECT_EQ(text(IXq_MonomialIdeal_to_string(rawColonMonomialIdeal2(I, J))), "a ");
  EXPECT_EQ(text(IXq_MonomialIdeal_to_string(rawSaturateMonomialIdeal1(I, a))), "c b ");
  EXPECT_EQ(text(IXq_MonomialIdeal_to_string(rawSaturateMonomialIdeal2(I, J))), "a ");
  // Borel moves replace a variable by an earlier one, so b brings in a. The same rule decides the
  // two checks below: ab would need a2, which is not in I, while (a) has nothing earlier to move
  // to.
  EXPECT_EQ(text(IXq_MonomialIdeal_to_string(IXq_MonomialIdeal_borel(monideal(R, {{0, 1, 0}})))),
            "b a ");
  EXPECT_EQ(IXq_MonomialIdeal_is_borel(I), 0);
  EXPECT_EQ(IXq_MonomialIdeal_is_borel(monideal(R, {{1, 0, 0}})), 1);
  // The lcm comes back as one exponent per variable, unlike the index and exponent pairs of a
  // monomial: ab and ac give abc, so 1, 1, 1.
  EXPECT_EQ(ints(rawMonomialIdealLCM(I)), (std::vector<int>{1, 1, 1}));
  // Seven results: the intersection, the radical, two colons, two saturations and the Borel ideal.
  // The Borel test and the lcm return no ideal and add nothing.
  EXPECT_EQ(host::interned_count(), interned + 7);
  EXPECT_FALSE(error());
}

TEST_F(MonomialIdealBoundary, MonomialsOutsideTheRingAreRefused)
{
  EngineMonomial *m = EngineMonomial::make(arrayint({3, 1}));  // variable 3 of a, b, c
  EXPECT_EQ(rawColonMonomialIdeal1(I, m), nullptr);
  expect_error("expected a monomial in the variables of the ring: variable index 3 out of range 0..2");
  // Here just the error flag is checked, not the wording, so it is cleared by hand.
  EngineMonomial *big = EngineMonomial::make(arrayint({100000, 2, 0, 1}));
  EXPECT_EQ(rawSaturateMonomialIdeal1(I, big), nullptr);
  EXPECT_TRUE(error());
  clear_error();
}

TEST_F(MonomialIdealBoundary, PrimesAndCodimension)
{
  EXPECT_EQ(IXq_MonomialIdeal_codim(I), 1);
  EXPECT_EQ(IXq_MonomialIdeal_codim(monideal(R, {{0, 0, 0}})), 4);
  EXPECT_EQ(IXq_MonomialIdeal_codim(zero), 0);
  std::string out;
  emit_capture_begin(&out);
  // The call reports its counts through emit, so the output is captured around it. Each prime
  // comes back as the product of its variables: a for (a), bc for (b, c).
  const MonomialIdeal *P = rawMonomialMinimalPrimes(I, 2, 0);
  emit_capture_end();
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(text(IXq_MonomialIdeal_to_string(P)), "bc a ");
  EXPECT_EQ(out, "number of tentative minprimes is 3 actual number is 2\n");
  // The variables outside the prime (a) are b and c, hence bc. The set {a}, left over from (b, c),
  // is smaller and is not listed. For the zero ideal all variables together are independent.
  const MonomialIdeal *M = rawMaximalIndependentSets(I, 0);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(text(IXq_MonomialIdeal_to_string(M)), "bc ");
  EXPECT_EQ(text(IXq_MonomialIdeal_to_string(rawMaximalIndependentSets(zero, 0))), "abc ");
}

TEST_F(MonomialIdealBoundary, AlexanderDual)
{
  MonomialIdeal *ab = monideal(R, {{1, 1, 0}});
  // Both strategies must agree on results and on refusals.
  for (int strategy : {0, 1})
    {
      const MonomialIdeal *D = rawAlexanderDual(ab, arrayint({1, 1, 1}), strategy);
      ASSERT_NE(D, nullptr);
      EXPECT_EQ(text(IXq_MonomialIdeal_to_string(D)), "b a ");
      // An empty top means the lcm.
      const MonomialIdeal *E = rawAlexanderDual(ab, arrayint({}), strategy);
      ASSERT_NE(E, nullptr);
      EXPECT_EQ(text(IXq_MonomialIdeal_to_string(E)), "b a ");
      // A top that is not empty needs an exponent for each of the three variables; two are too
      // few.
      EXPECT_EQ(rawAlexanderDual(ab, arrayint({1, 1}), strategy), nullptr);
      expect_error("Alexander dual: expected a top monomial of at least 3 exponents");
      // The exponent 2 of a in a2b exceeds the 1 in the top.
      EXPECT_EQ(rawAlexanderDual(monideal(R, {{2, 1, 0}}), arrayint({1, 1, 1}), strategy),
                nullptr);
      expect_error("Alexander dual: the top monomial must be divisible by every generator");
    }
  EXPECT_TRUE(rawAlexanderDual(zero, arrayint({1, 1, 1}), 0)->is_one());

  std::string out;
  // The trace level is a global, so it goes back to 0 afterwards; otherwise later tests would
  // print too. The two lines show that strategies 0 and 2 take different routes.
  Xq_gbTrace = 1;
  emit_capture_begin(&out);
  rawAlexanderDual(ab, arrayint({1, 1, 1}), 0);
  rawAlexanderDual(ab, arrayint({1, 1, 1}), 2);
  emit_capture_end();
  Xq_gbTrace = 0;
  EXPECT_EQ(out, " -- [Alexander dual: frobby]\n -- [Alexander dual: Xq monideal]\n");
}

TEST_F(MonomialIdealBoundary, ColonPrintsStashStatisticsWhenTracing)
{
  std::string out;
  Xq_gbTrace = 1;
  emit_capture_begin(&out);
  const MonomialIdeal *Q = rawColonMonomialIdeal2(I, monideal(R, {{0, 1, 0}}));
  emit_capture_end();
  Xq_gbTrace = 0;
  ASSERT_NE(Q, nullptr);
  EXPECT_NE(out.find("stash mi_node"), std::string::npos) << out;
}

TEST_F(MonomialIdealBoundary, MatricesAndHilbertNumerators)
{
  // Lead terms in component 0; tags are column indices.
  const Matrix *m = matrix(R, "a2+b2, 0, ab+c2, c");
  // The zero column 1 gives no generator, which is why the tags below are 3, 2, 0 and skip 1.
  const MonomialIdeal *J = IXq_MonomialIdeal_make(m, 0);
  ASSERT_NE(J, nullptr);
  EXPECT_EQ(text(IXq_MonomialIdeal_to_string(J)), "c ab a2 ");
  std::vector<int> tags;
  for (int_bag *b : *J) tags.push_back(b->basis_elem());
  EXPECT_EQ(tags, (std::vector<int>{3, 2, 0}));
  EXPECT_EQ(IXq_MonomialIdeal_n_gens(IXq_MonomialIdeal_make(m, 1)), 0);

  const Matrix *back = IXq_MonomialIdeal_to_matrix(J);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->n_rows(), 1);
  EXPECT_EQ(back->n_cols(), 3);
  // The columns of back are numbered 0 to 2 while the tags of J are 3, 2, 0, so equality looks at
  // the monomials and not at the tags.
  EXPECT_EQ(IXq_MonomialIdeal_is_equal(IXq_MonomialIdeal_make(back, 0), J), 1);
  EXPECT_EQ(str(back), "c, ab, a2");

  const RingElement *h = IXq_MonomialIdeal_Hilbert(I);
  ASSERT_NE(h, nullptr);
  // Two generators of degree 2 give -2T^2, and their lcm abc of degree 3 is counted back with
  // +T^3.
  EXPECT_EQ(str(h), "T^3-2T^2+1");
  // The flag stays up until it is cleared, so it is lowered right after the refused call.
  host::raise_interrupt();
  EXPECT_EQ(IXq_MonomialIdeal_Hilbert(I), nullptr);
  host::clear_interrupt();
  expect_error("Hilbert numerator: interrupted");
}

TEST(MonomialIdealMatrices, UnitCoefficientsAndOtherRings)
{
  const PolyRing *Z = make_poly_ring("ZZ", {"x", "y"});
  const Matrix *m = matrix(Z, "2x, y2, -x2y");
  // Without the unit test 2x counts as x, and x2y is dropped as its multiple. With it x is absent,
  // so x2y stays: its coefficient -1 is a unit in ZZ.
  EXPECT_EQ(str(m->make_monideal(0, false)), "y2 x ");
  EXPECT_EQ(str(m->make_monideal(0, true)), "y2 x2y ");  // 2x is left out
  // A matrix over a ring that is not a polynomial ring.
  clear_error();
  const Matrix *k = matrix(coefficient_ring("ZZ/101"), "1, 2");
  EXPECT_EQ(IXq_MonomialIdeal_make(k, 0), nullptr);
  EXPECT_EQ(take_error_message(), "expected a polynomial ring");
}

TEST(MonomialIdealExports, PlainNames)
{
  // The names are looked up as plain strings in the library's dynamic symbols, so a function
  // exported with C++ name mangling would be reported missing.
  std::set<std::string> syms = dynamic_symbols(XQ_ENGINE_LIBRARY);
  for (const char *name :
       {"IXq_MonomialIdeal_make", "rawMonomialIdealHash", "IXq_MonomialIdeal_to_matrix",
        "IXq_MonomialIdeal_to_string", "IXq_MonomialIdeal_n_gens", "IXq_MonomialIdeal_is_equal",
        "rawRadicalMonomialIdeal", "IXq_MonomialIdeal_intersect", "rawColonMonomialIdeal1",
        "rawColonMonomialIdeal2", "rawSaturateMonomialIdeal1", "rawSaturateMonomialIdeal2",
        "IXq_MonomialIdeal_borel", "IXq_MonomialIdeal_is_borel", "IXq_MonomialIdeal_codim",
        "rawMonomialMinimalPrimes", "rawMaximalIndependentSets", "IXq_MonomialIdeal_Hilbert",
        "rawMonomialIdealLCM", "rawAlexanderDual"})
    EXPECT_TRUE(syms.count(name)) << name;
}
