// Towers of variables over a floating-point prime field.
#include <gc.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine.hpp"
#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "interface/xq-mem.hpp"
#include "newdelete.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

namespace {

Xq_ArrayString names(const std::vector<std::string> &v)
{
  // The block holds the header and one slot for each name, so an empty list gives a valid array of
  // length 0.
  auto *a = static_cast<Xq_ArrayString>(
      getmem(sizeof(Xq_ArrayString_struct) + v.size() * sizeof(Xq_string)));
  a->len = static_cast<int32_t>(v.size());
  for (size_t i = 0; i < v.size(); i++) a->array[i] = Xq_tostring(v[i].c_str());
  return a;
}

const Ring *tower(int p, const std::vector<std::string> &v)
{
  // The engine is initialised before the first ring is made. The base comes from the Galois field
  // constructor with exponent 1, since the tower constructors refuse the ring that rawARingZZp
  // returns. The result is null on refusal, so callers check it first.
  IXq_initialize();
  return rawARingTower1(rawARingGaloisField(p, 1), names(v));
}

const Xq::ARingTower &T(const Ring *R)
{
  // R must be a tower ring, as the result of the cast is used directly. This gives access to
  // functions that take a level, which Ring does not offer.
  return dynamic_cast<const Xq::ConcreteRing<Xq::ARingTower> *>(R)->ring();
}

std::string name(const Ring *R)
{
  buffer o;
  R->text_out(o);
  return o.to_std_string();
}

std::string text(const Ring *R, ring_elem a, bool p_one = true, bool p_plus = false,
                 bool p_parens = false)
{
  buffer o;
  R->elem_text_out(o, a, p_one, p_plus, p_parens);
  return o.to_std_string();
}

std::string level_text(const Xq::ARingTower &A, int level, Xq::ARingPolynomial f)
{
  // Level 0 is the innermost variable. The polynomial must belong to the level passed, because
  // level 0 stores numbers and higher levels store polynomials.
  buffer o;
  A.elem_text_out(o, level, f, true, false, false);
  return o.to_std_string();
}

}  // namespace

TEST(Tower, NameAndVariables)
{
  const Ring *R = tower(5, {"a", "b"});
  ASSERT_NE(R, nullptr) << error_message();
  EXPECT_EQ(name(R), "Tower[ZZ/5[a,b]]");
  EXPECT_EQ(R->ringID(), 17);
  EXPECT_EQ(R->characteristic(), 5);
  const Xq::ARingTower &A = T(R);
  EXPECT_EQ(A.n_vars(), 2);

  // Seen from level 1, the variable a is a constant in b: its degree is 0 and its one coefficient
  // is the level 0 polynomial a.
  Xq::ARingPolynomial v10 = A.var(1, 0);
  ASSERT_NE(v10, nullptr);
  EXPECT_EQ(v10->deg, 0);
  EXPECT_EQ(level_text(A, 0, v10->polys[0]), "a");
  // The variable b does not exist at level 0, so there is no polynomial to return.
  EXPECT_EQ(A.var(0, 1), nullptr);
  EXPECT_FALSE(A.is_one(1, v10));
  Xq::ARingPolynomial one = A.var(1, 2);  // beyond the top level: null
  EXPECT_EQ(one, nullptr);
  // The function takes the pointer by reference and sets it to null, as the next check shows.
  A.clear(1, v10);
  EXPECT_EQ(v10, nullptr);

  EXPECT_EQ(text(R, R->var(0)), "a");
  EXPECT_EQ(text(R, R->var(1)), "b");
  EXPECT_EQ(text(R, R->from_long(1)), "1");
  // Integers are reduced modulo 5 to the range 0 to 4, so -1 becomes 4 and 6 below becomes 1.
  EXPECT_EQ(text(R, R->from_long(-1)), "4");
  EXPECT_EQ(text(R, R->from_long(0)), "0");
  EXPECT_TRUE(A.is_one(1, A.view_ring_elem(R->from_long(6))));
}

TEST(Tower, SumsDifferencesAndText)
{
  const Ring *R = tower(5, {"a"});
  ASSERT_NE(R, nullptr);
  ring_elem a = R->var(0), one = R->from_long(1), two = R->from_long(2);
  // The sum is 2 + 2a + 1 + 0 = 2a+3, with like terms merged at each step.
  ring_elem f = R->add(R->add(R->add(two, R->add(a, a)), one), R->from_long(0));
  EXPECT_EQ(text(R, f), "2a+3");
  // a^2 + 2a + 1 built from its terms.
  const Xq::ARingTower &A = T(R);
  // The argument is the degree, so there are three coefficients, and the index of each is its
  // exponent.
  Xq::ARingPolynomial g = A.alloc_poly_0(2);
  g->coeffs[0] = 1;
  g->coeffs[1] = 2;
  g->coeffs[2] = 1;
  EXPECT_EQ(level_text(A, 0, g), "a2+2a+1");
  // This polynomial was never turned into a ring element, so the test releases it itself.
  A.clear(0, g);

  EXPECT_EQ(text(R, R->subtract(f, f)), "0");
  // Zero is the null pointer, so a sum that cancels has to drop its terms and not keep a
  // polynomial of zero coefficients.
  EXPECT_EQ(R->subtract(f, f).get_ptr<void>(), nullptr);
  // -2 and -3 modulo 5 are 3 and 2.
  EXPECT_EQ(text(R, R->negate(f)), "3a+2");
  EXPECT_EQ(text(R, R->add(f, R->negate(f))), "0");
  EXPECT_EQ(text(R, f, true, true, true), "+(2a+3)");
  // A zero operand gives the other word itself; operands stay valid.
  EXPECT_EQ(R->add(f, R->from_long(0)).get_word(), f.get_word());
  EXPECT_EQ(R->add(R->from_long(0), f).get_word(), f.get_word());
  EXPECT_EQ(text(R, f), "2a+3");
  EXPECT_TRUE(R->is_equal(R->copy(f), f));
  // A copy is a separate polynomial with an equal value, whereas adding zero hands back the same
  // word.
  EXPECT_NE(R->copy(f).get_word(), f.get_word());
}

TEST(Tower, TwoLevelText)
{
  const Ring *R = tower(7, {"a", "b"});
  ASSERT_NE(R, nullptr);
  ring_elem a = R->var(0), b = R->var(1), one = R->from_long(1);
  ring_elem f = R->add(R->add(b, R->add(a, one)), R->add(b, b));  // 3b + a + 1
  // A coefficient with several terms gets its own parentheses, although p_parens is false here.
  EXPECT_EQ(text(R, f), "3b+(a+1)");
  EXPECT_EQ(text(R, R->add(b, R->negate(b))), "0");
  // A non-zero constant has an inverse in the prime field. A variable and zero do not count as
  // units.
  EXPECT_TRUE(R->is_unit(R->from_long(3)));
  EXPECT_FALSE(R->is_unit(a));
  EXPECT_FALSE(R->is_unit(R->from_long(0)));
  // The later variable ranks higher, so b comes after a.
  EXPECT_EQ(R->compare_elems(a, b), -1);
  EXPECT_EQ(R->compare_elems(b, a), 1);
  EXPECT_EQ(R->compare_elems(f, f), 0);
  EXPECT_EQ(R->computeHashValue(f), 1u);
}

TEST(Tower, UnsupportedOperationsAreNamed)
{
  const Ring *R = tower(5, {"a"});
  ASSERT_NE(R, nullptr);
  ring_elem a = R->var(0);
  // Each call is wrapped in a function so that it runs inside the try block below and not while
  // the table is being built.
  struct Op
  {
    const char *word;
    std::function<void()> run;
  } ops[] = {
      {"multiplication", [&] { R->mult(a, a); }},
      {"division", [&] { R->divide(a, a); }},
      {"inversion", [&] { R->invert(a); }},
      {"power", [&] { R->power(a, 2); }},
      {"syzygy",
       [&] {
         ring_elem x, y;
         R->syzygy(a, a, x, y);
       }},
  };
  for (const Op &op : ops)
    {
      try
        {
          op.run();
          ADD_FAILURE() << op.word;
      } catch (const exc::engine_error &e)
        {
          // Only the name of the operation has to appear in the message; the rest of the wording
          // is free.
          EXPECT_NE(std::string(e.what()).find(op.word), std::string::npos) << e.what();
      }
    }
}

TEST(Tower, ConversionsAndPromotion)
{
  const Ring *R = tower(5, {"a"});
  ASSERT_NE(R, nullptr);
  mpq_t q;
  mpq_init(q);
  // The denominator 5 is zero modulo 5, so 1/5 has no image and the conversion reports failure.
  mpq_set_si(q, 1, 5);
  ring_elem r = R->from_long(3);
  EXPECT_FALSE(R->from_rational(q, r));
  // The inverse of 2 modulo 5 is 3, because 2 * 3 = 6 leaves 1.
  mpq_set_si(q, 1, 2);
  ASSERT_TRUE(R->from_rational(q, r));
  EXPECT_EQ(text(R, r), "3");
  mpq_clear(q);
  ring_elem z;
  ASSERT_TRUE(R->promote(globalZZ, globalZZ->from_long(12), z));
  EXPECT_EQ(text(R, z), "2");
  // Promotion from the integers works, as 12 becomes 2, but the way back is refused even for this
  // constant.
  EXPECT_FALSE(R->lift(globalZZ, z, r));
  // The elements are not examined; the loop only requires that drawing them does not throw.
  for (int i = 0; i < 20; i++) R->random();
}

TEST(TowerConstructors, RefuseBadArguments)
{
  // A message left by an earlier test would otherwise be taken for the first refusal here. Each
  // constructor reports by returning null, and its message is taken before the next call.
  clear_error();
  EXPECT_EQ(rawARingTower1(rawARingZZp(5), names({"a"})), nullptr);
  EXPECT_EQ(take_error_message(), "expected a base ring ZZ/p");
  EXPECT_EQ(rawARingTower2(rawARingZZp(5), names({"a"})), nullptr);
  EXPECT_EQ(take_error_message(), "expected a tower ring");
  // The base is a plain field and the extension array is null; the error that must be reported is
  // the one about the base.
  EXPECT_EQ(rawARingTower3(rawARingGaloisField(5, 1), nullptr), nullptr);
  EXPECT_EQ(take_error_message(), "expected a tower ring");
  EXPECT_EQ(rawARingTower1(nullptr, names({"a"})), nullptr);
  EXPECT_EQ(take_error_message(), "expected a base ring ZZ/p");
  EXPECT_EQ(rawARingTower2(nullptr, names({"a"})), nullptr);
  EXPECT_EQ(take_error_message(), "expected a tower ring");
  EXPECT_EQ(rawARingTower1(rawARingGaloisField(5, 1), names({})), nullptr);
  EXPECT_EQ(take_error_message(), "tower rings: expected at least one variable");

  // The two towers have the same prime and variable, yet they are separate objects. An extension
  // element must come from the very ring being extended.
  const Ring *R = tower(5, {"a"});
  const Ring *S = tower(5, {"a"});
  auto *ext = static_cast<engine_RawRingElementArray_struct *>(
      getmem(sizeof(engine_RawRingElementArray_struct) + sizeof(RingElement *)));
  ext->len = 1;
  ext->array[0] = RingElement::make_raw(S, S->var(0));
  EXPECT_EQ(rawARingTower3(R, ext), nullptr);
  EXPECT_EQ(take_error_message(), "extension element has incorrect base ring");
}

TEST(TowerConstructors, ExtendAndAddExtensions)
{
  const Ring *R = tower(5, {"a"});
  // New variables are placed after the existing ones, so a keeps index 0 and c gets index 2.
  const Ring *R2 = rawARingTower2(R, names({"b", "c"}));
  ASSERT_NE(R2, nullptr) << error_message();
  EXPECT_EQ(name(R2), "Tower[ZZ/5[a,b,c]]");
  EXPECT_EQ(text(R2, R2->var(2)), "c");

  auto *ext = static_cast<engine_RawRingElementArray_struct *>(
      getmem(sizeof(engine_RawRingElementArray_struct) + sizeof(RingElement *)));
  ext->len = 1;
  // This element is made in R itself, which is what the constructor requires.
  ext->array[0] = RingElement::make_raw(R, R->add(R->var(0), R->from_long(1)));
  const Ring *R3 = rawARingTower3(R, ext);
  ASSERT_NE(R3, nullptr) << error_message();
  // The extension polynomials are not kept: the name is the tower's.
  EXPECT_EQ(name(R3), "Tower[ZZ/5[a]]");
  EXPECT_NE(R3, R);
}

// Elements handed out are released by the collector once unreachable.
TEST(Tower, ElementsAreFreedByTheirFinaliser)
{
  engine_gc_stress(0);  // the count needs the nodes of the loop alive until it ends
  const Ring *R = tower(5, {"a", "b"});
  ASSERT_NE(R, nullptr);
  // Garbage from earlier tests is released first; otherwise its nodes would be in the starting
  // count and distort the difference.
  GC_gcollect();
  GC_invoke_finalizers();
  long before = Xq::ARingTower::live_nodes();
  // Every intermediate sum stays reachable until the count is taken: a
  // collection inside the loop may run at any time.
  auto *kept = new (GC_MALLOC(sizeof(gc_vector<ring_elem>))) gc_vector<ring_elem>();
  {
    ring_elem f = R->add(R->var(0), R->var(1));
    for (int i = 0; i < 2000; i++)
      {
        // The coefficients of a and b are both zero modulo 5 at every tenth sum, first at i = 7.
        // That leaves 1800 of the 2000 sums with at least one node each, well above the 1000
        // required below.
        f = R->add(f, R->var(i % 2));
        kept->push_back(f);
      }
  }
  long during = Xq::ARingTower::live_nodes();
  // Emptying the vector, giving up its storage and clearing the pointer removes the references
  // that kept the sums alive.
  kept->clear();
  kept->shrink_to_fit();
  kept = nullptr;
  EXPECT_GT(during, before + 1000);
  // Finalisers run after a collection has found their objects unreachable, and memory may need a
  // further round, so the pair is repeated.
  for (int i = 0; i < 4; i++)
    {
      GC_gcollect();
      GC_invoke_finalizers();
    }
  long after = Xq::ARingTower::live_nodes();
  // The collector scans the stack conservatively, and a stale word there can keep some elements
  // alive. The test therefore asks for more than half to be gone, not all.
  EXPECT_LT(after - before, (during - before) / 2);
}
