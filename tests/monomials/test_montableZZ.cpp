// MonomialTableZZ: sorted lists, coefficient-aware lookups and the strong
// and weak generator selections.
#include <gmp.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/xq-types.hpp"
#include "monomials/montableZZ.hpp"
#include "newdelete.hpp"
#include "platform/text/emit.hpp"

namespace {

// Index i of exps, coeffs and comps describes one input term, which is the layout the generator
// selections take. The vec and num methods also make loose vectors and numbers for queries,
// without adding a term.
struct Terms
{
  gc_vector<exponents_t> exps;
  gc_vector<mpz_srcptr> coeffs;
  std::vector<int> comps;
  std::vector<mpz_ptr> owned;
  ~Terms()
  {
    for (mpz_ptr z : owned)
      {
        // mpz_clear releases the digits of the number, while the struct came from new and has to
        // be deleted separately, after the clear.
        mpz_clear(z);
        delete z;
      }
  }
  exponents_t vec(const std::vector<int> &e)
  {
    auto p = static_cast<exponents_t>(getmem_atomic(sizeof(int) * (e.size() + 1)));
    for (size_t i = 0; i < e.size(); i++) p[i] = e[i];
    keep.push_back(p);
    return p;
  }
  mpz_srcptr num(long c)
  {
    mpz_ptr z = new __mpz_struct;
    mpz_init_set_si(z, c);
    owned.push_back(z);
    return z;
  }
  void add(long c, const std::vector<int> &e, int comp = 1)
  {
    coeffs.push_back(num(c));
    exps.push_back(vec(e));
    comps.push_back(comp);
  }
  // Keeps each vector made by vec reachable, including query vectors that never enter exps.
  gc_vector<exponents_t> keep;
};

// A component's list is circular, and its head is a marker that carries no entry. The walk starts
// behind the head and ends on returning to it; an unknown component has no head at all.
std::vector<int> values(const MonomialTableZZ *T, int comp)
{
  std::vector<int> v;
  MonomialTableZZ::mon_term *head = T->first_in_component(comp);
  if (head == nullptr) return v;
  for (auto *t = head->_next; t != head; t = t->_next) v.push_back(t->_val);
  return v;
}

}  // namespace

TEST(MonomialTableZZ, ListsAreSortedLexLargerFirst)
{
  Terms X;
  MonomialTableZZ *T = MonomialTableZZ::make(2);
  T->insert(X.num(1), X.vec({2, 0}), 1, 0);  // x^2
  T->insert(X.num(1), X.vec({1, 1}), 1, 1);  // x y
  T->insert(X.num(1), X.vec({2, 0}), 1, 2);  // x^2 again
  T->insert(X.num(1), X.vec({0, 3}), 1, 3);  // y^3
  // The comparison is lexicographic and not by degree, so y^3 comes last although its degree is
  // the largest. The two x^2 entries, 0 and 2, stay in the order they were inserted.
  EXPECT_EQ(values(T, 1), (std::vector<int>{0, 2, 1, 3}));
  EXPECT_EQ(T->count(), 4);
  delete T;
}

TEST(MonomialTableZZ, CoefficientAwareLookups)
{
  Terms X;
  MonomialTableZZ *T = MonomialTableZZ::make(1);
  T->insert(X.num(6), X.vec({1}), 1, 60);
  T->insert(X.num(4), X.vec({1}), 1, 40);
  exponents_t x2 = X.vec({2});
  mpz_srcptr two = X.num(2);

  gc_vector<MonomialTableZZ::mon_term *> found;
  // The monomial x divides x^2, but neither 6 nor 4 divides 2, so no entry divides the whole term.
  EXPECT_EQ(T->find_term_divisors(-1, two, x2, 1, &found), 0);
  EXPECT_FALSE(T->is_strong_member(two, x2, 1));
  EXPECT_TRUE(T->is_weak_member(two, x2, 1));  // gcd(6, 4) = 2
  // The gcd of the matching coefficients is 2, which does not divide 3.
  EXPECT_FALSE(T->is_weak_member(X.num(3), x2, 1));
  // The result is the value stored with the smallest coefficient, here 4, and not the coefficient
  // itself.
  EXPECT_EQ(T->find_smallest_coeff_divisor(x2, 1), 40);
  EXPECT_EQ(T->find_monomial_divisors(-1, x2, 1, &found), 2);
  EXPECT_EQ(found.size(), 2u);
  found.clear();
  EXPECT_EQ(T->find_term_divisors(-1, X.num(12), x2, 1, &found), 2);
  // Both 6 and 4 divide 12; the limit of 1 stops the search after one match.
  EXPECT_EQ(T->find_term_divisors(1, X.num(12), x2, 1), 1);
  // Signs do not matter: 4 divides -8.
  EXPECT_TRUE(T->is_strong_member(X.num(-8), x2, 1));

  ASSERT_NE(T->find_exact(X.num(4), X.vec({1}), 1), nullptr);
  EXPECT_EQ(T->find_exact(X.num(4), X.vec({1}), 1)->_val, 40);
  EXPECT_EQ(T->find_exact(X.num(5), X.vec({1}), 1), nullptr);

  MonomialTableZZ::mon_term *t = T->find_exact(X.num(6), X.vec({1}), 1);
  // Coefficient and value are replaced in the entry itself. The former 6x now has coefficient 1
  // and value 10, so it becomes the smallest and divides 7x^2.
  T->change_coefficient(t, X.num(1), 10);
  EXPECT_EQ(T->find_smallest_coeff_divisor(x2, 1), 10);
  EXPECT_TRUE(T->is_strong_member(X.num(7), x2, 1));
}

TEST(MonomialTableZZ, ZeroCoefficientsDivideOnlyZero)
{
  Terms X;
  MonomialTableZZ *T = MonomialTableZZ::make(1);
  // The exponent 0 makes the monomial divide everything, which leaves the coefficient to decide.
  // Zero divides only zero, and a gcd of zero gives no weak membership of 3 either.
  T->insert(X.num(0), X.vec({0}), 1, 0);
  EXPECT_FALSE(T->is_strong_member(X.num(3), X.vec({1}), 1));
  EXPECT_TRUE(T->is_strong_member(X.num(0), X.vec({1}), 1));
  EXPECT_FALSE(T->is_weak_member(X.num(3), X.vec({1}), 1));
}

TEST(MonomialTableZZ, UnknownComponents)
{
  Terms X;
  MonomialTableZZ *T = MonomialTableZZ::make(2);
  T->insert(X.num(1), X.vec({0, 0}), 2, 0);
  exponents_t q = X.vec({1, 1});
  // Component 1 lies below the one in use and is empty, 3 is past the end and 0 is never filled.
  // Each must read as "nothing found".
  for (int comp : {1, 3, 0})
    {
      EXPECT_EQ(T->find_monomial_divisors(-1, q, comp), 0);
      EXPECT_EQ(T->find_term_divisors(-1, X.num(1), q, comp), 0);
      EXPECT_FALSE(T->is_strong_member(X.num(1), q, comp));
      EXPECT_FALSE(T->is_weak_member(X.num(1), q, comp));
      EXPECT_EQ(T->find_smallest_coeff_divisor(q, comp), -1);
      EXPECT_EQ(T->find_exact(X.num(1), X.vec({0, 0}), comp), nullptr);
      EXPECT_EQ(T->find_exact_monomial(X.vec({0, 0}), comp, 0), nullptr);
    }
  EXPECT_EQ(T->find_monomial_divisors(-1, q, 2), 1);
}

TEST(MonomialTableZZ, SixtyFiveVariables)
{
  Terms X;
  const int n = 65;
  std::vector<int> a(n, 0), b(n, 0);
  a[64] = 1;
  b[0] = 1;
  EXPECT_EQ(MonomialTableZZ::mask_of(n, X.vec(a)), MonomialTableZZ::mask_of(n, X.vec(b)));
  MonomialTableZZ *T = MonomialTableZZ::make(n);
  T->insert(X.num(1), X.vec(a), 1, 0);
  // Variables 64 and 0 share a bit, so the mask lets the entry through and the exponents reject
  // it. With exponent 2 in variable 64 the second query is a true multiple.
  EXPECT_EQ(T->find_monomial_divisors(-1, X.vec(b), 1), 0);
  b[64] = 2;
  EXPECT_EQ(T->find_monomial_divisors(-1, X.vec(b), 1), 1);
}

TEST(MonomialTableZZ, ExactMonomialMatches)
{
  Terms X;
  MonomialTableZZ *T = MonomialTableZZ::make(1);
  T->insert(X.num(2), X.vec({1}), 1, 3);
  T->insert(X.num(5), X.vec({1}), 1, 7);
  T->insert(X.num(5), X.vec({1}), 1, 9);
  testing::internal::CaptureStdout();
  // The last argument is a lower bound on the value: with 4, the entry valued 3 is passed over,
  // and 7 is returned as the first of the two left. The count is printed only if more than one
  // entry matches, so the two calls below stay silent.
  MonomialTableZZ::mon_term *t = T->find_exact_monomial(X.vec({1}), 1, 4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "number of exact matches: 2\n");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->_val, 7);
  testing::internal::CaptureStdout();
  EXPECT_EQ(T->find_exact_monomial(X.vec({1}), 1, 8)->_val, 9);
  EXPECT_EQ(T->find_exact_monomial(X.vec({1}), 1, 10), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(MonomialTableZZ, StrongAndWeakGenerators)
{
  Terms X;
  X.add(2, {1});  // 2x
  X.add(4, {2});  // 4x^2
  X.add(3, {1});  // 3x
  std::vector<int> strong, weak, weak_unstable;
  MonomialTableZZ::find_strong_generators(1, X.coeffs, X.exps, X.comps, strong);
  MonomialTableZZ::find_weak_generators(1, X.coeffs, X.exps, X.comps, weak, true);
  MonomialTableZZ::find_weak_generators(1, X.coeffs, X.exps, X.comps, weak_unstable, false);
  // The term 4x^2 goes because 2x divides it. The term 3x stays, since 2 does not divide 3.
  EXPECT_EQ(strong, (std::vector<int>{0, 2}));
  EXPECT_EQ(weak, (std::vector<int>{0, 2}));
  EXPECT_EQ(weak_unstable, (std::vector<int>{0, 2}));

  // 6x and 4x generate 2x^2 weakly, not strongly; components stay apart.
  Terms Y;
  Y.add(6, {1});
  Y.add(4, {1});
  Y.add(2, {2});
  Y.add(2, {2}, 2);
  std::vector<int> s2, w2;
  MonomialTableZZ::find_strong_generators(1, Y.coeffs, Y.exps, Y.comps, s2);
  MonomialTableZZ::find_weak_generators(1, Y.coeffs, Y.exps, Y.comps, w2);
  // Among equal monomials the smaller coefficient comes first, so 4x at index 1 precedes 6x at
  // index 0. Neither coefficient divides 2, so 2x^2 is still needed here; weakly it is covered by
  // gcd(4, 6) = 2 and just its copy in component 2 remains.
  EXPECT_EQ(s2, (std::vector<int>{1, 0, 2, 3}));
  EXPECT_EQ(w2, (std::vector<int>{1, 0, 3}));
}

TEST(MonomialTableZZ, TextForms)
{
  Terms X;
  MonomialTableZZ *T = MonomialTableZZ::make(2);
  T->insert(X.num(-12), X.vec({1, 2}), 1, 5);
  buffer o;
  T->show_mon_term(o, X.num(-12), X.vec({1, 2}), 5);
  // A null coefficient is allowed and leaves the monomial printed without a number in front.
  T->show_mon_term(o, nullptr, X.vec({0, 3}), 2);
  EXPECT_EQ(o.to_std_string(), "-12[1,2] (5)\n[0,3] (2)\n");

  char *text = nullptr;
  size_t len = 0;
  FILE *f = open_memstream(&text, &len);
  T->show(f);
  T->show_weak(f, X.num(7), X.vec({1, 0}), 3, 4);
  fclose(f);
  EXPECT_STREQ(text,
               "monomial table: 2 vars, 2 components, 1 elements\n"
               "  -- component 1 --\n"
               "-12[1,2] (5)\n"
               "\n"
               " elem coeff=7 exp=[1 0 ] comp=3 val=4\n");
  free(text);
}

TEST(MonomialTableZZ, SearchTraceAtLevel15)
{
  Terms X;
  MonomialTableZZ *T = MonomialTableZZ::make(1);
  T->insert(X.num(1), X.vec({0}), 1, 0);
  T->insert(X.num(1), X.vec({1}), 1, 1);
  std::string out;
  emit_capture_begin(&out);
  T->find_monomial_divisors(-1, X.vec({1}), 1);
  // Below the trace level the search must write nothing at all, even while output is being
  // captured.
  EXPECT_EQ(out, "");
  // The level is a global, so it is set back to 0 below; otherwise searches in later tests would
  // print as well.
  Xq_gbTrace = 15;
  gc_vector<MonomialTableZZ::mon_term *> found;
  T->find_monomial_divisors(-1, X.vec({1}), 1, &found);
  emit_capture_end();
  Xq_gbTrace = 0;
  EXPECT_EQ(out, "find_monomial_divisors called on [1] (1)\n #matches=2\n1[1] (1)\n1[0] (0)\n\n");
}
