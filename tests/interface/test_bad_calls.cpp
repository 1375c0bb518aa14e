// Bad calls of boundary functions, as a host with a bug makes them: null
// engine objects, negative array lengths, sizes whose storage cannot be had,
// results that would wrap.  Each gives its failure value and a message;
// none crashes.
#include <gtest/gtest.h>
#include <gmp.h>

#include <climits>
#include <functional>
#include <string>

#include "engine.hpp"
#include "interface/aring.hpp"
#include "interface/monomial-ideal.hpp"
#include "interface/monomial-ordering.hpp"
#include "interface/mutable-matrix.hpp"
#include "interface/ringelement.hpp"
#include "interface/ringmap.hpp"
#include "interface/xq-mem.hpp"
#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "support/polys.hpp"

namespace {

// Calls boundary functions with unusable arguments and checks that each gives its failure value
// and leaves the expected text as the pending error. Small builders make the arguments, among them
// arrays whose len is -1, and a table pairs each call with its message. One loop clears the error,
// runs the row's call and only then looks at the message. The second test is the counterpart:
// weights too large for an int must still give an exact big-integer range and no error.
Xq_arrayint ints(std::initializer_list<int> v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  int i = 0;
  for (int x : v) a->array[i++] = x;
  return a;
}

// Takes a properly allocated empty array and overwrites only len, so the pointer itself is good
// and the callee can refuse only on the length.
Xq_arrayint negative_ints()
{
  Xq_arrayint a = Xq_makearrayint(0);
  a->len = -1;
  return a;
}

// Allocates the struct alone and sets nothing but len. No name is ever stored, so a callee has to
// refuse on the length before it reads an element.
Xq_ArrayString negative_names()
{
  auto *a = static_cast<Xq_ArrayString>(getmem(sizeof(Xq_ArrayString_struct)));
  a->len = -1;
  return a;
}

std::string text(mpz_srcptr z)
{
  // With a null buffer GMP allocates the string through its current allocation function, which a
  // program may replace. The block therefore goes back through the matching free function fetched
  // below, not through plain free(), and with its exact size: the digits and sign plus the
  // terminating zero.
  char *s = mpz_get_str(nullptr, 10, z);
  std::string r(s);
  void (*freefunc)(void *, size_t);
  mp_get_memory_functions(nullptr, nullptr, &freefunc);
  freefunc(s, r.size() + 1);
  return r;
}

}  // namespace

TEST(BadBoundaryCalls, FailureValueAndMessage)
{
  IXq_initialize();
  const PolyRing *P = xqtest::make_poly_ring("ZZ/101", {"x", "y"});
  const RingElement *xy = xqtest::elem(P, "x*y");
  const RingElement *x4 = xqtest::elem(P, "x^4 + x");
  const Ring *K = rawARingZZpFlint(101);
  // A good 2 x 2 matrix, so that in the rows using it the other argument is the only thing wrong.
  // The ASSERT matters: a null M would make those rows report a null matrix instead.
  MutableMatrix *M = IXq_MutableMatrix_make(K, 2, 2, true);
  ASSERT_NE(M, nullptr);
  // Inserting 10^9 columns here gives 1 + 1000000000 = 1000000001, which still fits an int. What
  // fails is the storage, about 10^12 entries for 1000 rows.
  MutableMatrix *tall = IXq_MutableMatrix_make(K, 1000, 1, true);
  ASSERT_NE(tall, nullptr);
  const RingElement *out = nullptr;

  struct Case
  {
    const char *call;
    // Deferred as a lambda so that the call runs inside the loop, after the error has been
    // cleared. Some rows capture locals by reference, so the table must not outlive this test
    // body.
    std::function<bool()> failed;  // true when the failure value came back
    const char *message;
  };
  // In the rows about 10^9 both dimensions fit an int while their product, 10^18 entries, cannot
  // be stored. In the last row x has weight 2^30, so x^4 weighs 4 * 2^30 = 2^32, which is past the
  // int range.
  const Case cases[] = {
      {"IXq_RingElement_to_string(null)", [] { return IXq_RingElement_to_string(nullptr) == nullptr; },
       "expected a ring element, got null"},
      {"IXq_RingElement_ring(null)", [] { return IXq_RingElement_ring(nullptr) == nullptr; },
       "expected a ring element, got null"},
      {"rawRingElementSplitContent(null)",
       [&] { return rawRingElementSplitContent(nullptr, &out) == nullptr; },
       "expected a ring element, got null"},
      {"rawRingElementSplitContent(f, null)",
       [&] { return rawRingElementSplitContent(xy, nullptr) == nullptr; },
       "expected a result location, got null"},
      {"IXq_RingElement_is_equal(f, null)", [&] { return !IXq_RingElement_is_equal(xy, nullptr); },
       "expected a ring element, got null"},
      {"IXq_MutableMatrix_from_matrix(null)",
       [] { return IXq_MutableMatrix_from_matrix(nullptr, true) == nullptr; },
       "expected a matrix, got null"},
      {"IXq_MutableMatrix_submatrix(null)",
       [] { return IXq_MutableMatrix_submatrix(nullptr, ints({0}), ints({0})) == nullptr; },
       "expected a mutable matrix, got null"},
      {"IXq_MutableMatrix_submatrix(M, -1 rows)",
       [&] { return IXq_MutableMatrix_submatrix(M, negative_ints(), ints({0})) == nullptr; },
       "negative length of an integer array"},
      {"IXq_MutableMatrix_submatrix1(M, -1 columns)",
       [&] { return IXq_MutableMatrix_submatrix1(M, negative_ints()) == nullptr; },
       "negative length of an integer array"},
      {"IXq_MutableMatrix_n_rows(null)", [] { return IXq_MutableMatrix_n_rows(nullptr) == -1; },
       "expected a mutable matrix, got null"},
      {"IXq_MutableMatrix_set_entry(M, 0, 0, null)",
       [&] { return !IXq_MutableMatrix_set_entry(M, 0, 0, nullptr); },
       "expected a ring element, got null"},
      {"rawLinAlgRank(null)", [] { return rawLinAlgRank(nullptr) == -1; },
       "expected a mutable matrix, got null"},
      {"dense 10^9 x 10^9", [&] { return IXq_MutableMatrix_make(K, 1000000000, 1000000000, true) == nullptr; },
       "not enough memory for a dense 1000000000 x 1000000000 matrix"},
      {"dense identity 10^9", [&] { return IXq_MutableMatrix_identity(K, 1000000000, true) == nullptr; },
       "not enough memory for a dense 1000000000 x 1000000000 matrix"},
      {"dense insert of 10^9 columns",
       [&] { return !IXq_MutableMatrix_insert_columns(tall, 0, 1000000000); },
       "not enough memory for a dense 1000 x 1000000001 matrix"},
      {"IXq_RingMap_make1(null)", [] { return IXq_RingMap_make1(nullptr) == nullptr; },
       "expected a matrix, got null"},
      {"IXq_RingMap_to_string(null)", [] { return IXq_RingMap_to_string(nullptr) == nullptr; },
       "expected a ring map, got null"},
      {"IXq_MonomialIdeal_n_gens(null)", [] { return IXq_MonomialIdeal_n_gens(nullptr) == -1; },
       "expected a monomial ideal, got null"},
      {"IXq_MonomialIdeal_to_string(null)",
       [] { return IXq_MonomialIdeal_to_string(nullptr) == nullptr; },
       "expected a monomial ideal, got null"},
      {"rawARingTower1(K, -1 names)",
       [] { return rawARingTower1(rawARingGaloisField(101, 1), negative_names()) == nullptr; },
       "negative length of an array of names"},
      {"rawWeightsMonomialOrdering(-1 weights)",
       [] { return rawWeightsMonomialOrdering(negative_ints()) == nullptr; },
       "negative length of an integer array"},
      {"rawMultiplicativeGenerator(QQ)", [] { return rawMultiplicativeGenerator(globalQQ) == nullptr; },
       "not implemented for this ring"},
      {"rawDegree(99, x*y)", [&] { return rawDegree(99, xy) == -1; }, "not implemented for this ring"},
      {"EngineMonomial::make([-1, 2])", [] { return EngineMonomial::make(ints({-1, 2})) == nullptr; },
       "Monomial expects variable number in range 0..2147483647"},
      {"EngineMonomial::make([0, 0])", [] { return EngineMonomial::make(ints({0, 0})) == nullptr; },
       "Monomial expects non-zero exponents"},
      {"rawGetParts(weight 2^30, x^4 + x): overflow",
       [&] { return rawGetParts(ints({1 << 30, 1}), x4) == nullptr; }, "monomial exponent overflow"},
  };
  for (const Case &c : cases)
    {
      // Neighbouring rows often expect the same text, so without this a call that left no message
      // could pass on the one from the row before.
      clear_error();
      EXPECT_TRUE(c.failed()) << c.call;
      // Searches for the text instead of comparing whole messages, so a message may carry more
      // around it.
      EXPECT_NE(std::string(error_message()).find(c.message), std::string::npos)
          << c.call << ": \"" << error_message() << "\"";
      // Also shows that reading error_message() leaves the error pending.
      EXPECT_TRUE(error()) << c.call << ": no message";
    }
}

// Functions whose result is a big integer compute without wrapping.
TEST(BadBoundaryCalls, WeightRangeIsABigInteger)
{
  IXq_initialize();
  const PolyRing *P = xqtest::make_poly_ring("ZZ/101", {"x", "y"});
  clear_error();
  // With W = 2^31 - 1, x weighs W and y weighs -W. Then x^3*y weighs 3W - W = 4294967294 and y^2
  // weighs -2W = -4294967294. Both lie outside 32 bits, and a is the lower end of the range, b the
  // upper.
  gmp_ZZpairOrNull w = rawWeightRange(ints({INT_MAX, -INT_MAX}), xqtest::elem(P, "x^3*y + y^2"));
  ASSERT_NE(w, nullptr) << error_message();
  EXPECT_EQ(text(w->a), "-4294967294");  // y^2
  EXPECT_EQ(text(w->b), "4294967294");   // 3 (2^31 - 1) - (2^31 - 1)
  EXPECT_FALSE(error());
}
