// The monomial ideal tree: construction with minimalisation, insertion,
// removal, search, iteration, equality, hashing, text and the checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "exceptions.hpp"
#include "monomials/monideal.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/stash.hpp"
#include "support/monideals.hpp"
#include "support/polys.hpp"

using namespace xqtest;

namespace {

// Variables past the eighth are named x8, x9 and so on. The one-letter names matter to the tests
// that compare printed text such as "c a2b ".
const PolyRing *ring(int n)
{
  static const char *letters[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) names.push_back(i < 8 ? letters[i] : "x" + std::to_string(i));
  return make_poly_ring("ZZ/101", names);
}

// Brute-force divisibility of exponent vectors.
bool divides(const Exps &a, const Exps &b)
{
  // Both vectors need the same length, since the loop runs over a and indexes b. Equal vectors
  // divide each other, so callers have to break ties themselves.
  for (size_t i = 0; i < a.size(); i++)
    if (a[i] > b[i]) return false;
  return true;
}

// Quadratic reference for the tree's minimalisation: an entry survives unless some other entry
// divides it. For {1,1}, {1,0}, {1,0} the result is the single vector {1,0}, taken from index 1.
std::vector<Exps> minimal_of(const std::vector<Exps> &v)
{
  std::vector<Exps> result;
  for (size_t i = 0; i < v.size(); i++)
    {
      bool keep = true;
      // Among equal vectors just the earliest stays. Without the index test two copies would knock
      // each other out and the generator would be lost.
      for (size_t j = 0; j < v.size() && keep; j++)
        if (j != i && divides(v[j], v[i]) && (v[j] != v[i] || j < i)) keep = false;
      if (keep) result.push_back(v[i]);
    }
  return result;
}

// Decreasing lexicographic order read from the highest variable down.
bool iteration_before(const Exps &a, const Exps &b)
{
  // The test happens before the decrement, so the unsigned index reaches 0 and the loop ends
  // without using a wrapped value. {0,0,3} comes before {1,0,1} because 3 > 1 at index 2.
  for (size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] > b[i];
  // Equal vectors must compare false, as std::sort needs a strict order.
  return false;
}

}  // namespace

TEST(MonomialIdeal, ZeroIdeal)
{
  const PolyRing *R = ring(3);
  gc_vector<int_bag *> none;
  MonomialIdeal *I = new MonomialIdeal(R, none);
  EXPECT_EQ(I->size(), 0);
  EXPECT_EQ(I->root(), nullptr);
  // The null root is passed straight to next, which has to answer null so that a walk over an
  // empty ideal stops at once.
  EXPECT_EQ(I->next(I->root()), nullptr);
  EXPECT_EQ(str(I), "0");
  EXPECT_FALSE(contains(I, {5, 5, 5}));
  EXPECT_TRUE(I->isWellFormed());
  EXPECT_EQ(I->hash_value(), 0u);
  EXPECT_FALSE(I->is_one());
}

TEST(MonomialIdeal, EarliestOfEqualGeneratorsIsKept)
{
  const PolyRing *R = ring(2);
  // [ab, a, a] with tags 0, 1, 2.
  gc_vector<int_bag *> bags = {bag(0, {1, 1}), bag(1, {1, 0}), bag(2, {1, 0})};
  // The pointers are kept before construction so that the rejects can be matched by identity, not
  // just by equal exponents.
  int_bag *ab = bags[0], *second_a = bags[2];
  gc_vector<int_bag *> rejects;
  MonomialIdeal *I = new MonomialIdeal(R, bags, rejects);
  ASSERT_EQ(I->size(), 1);
  EXPECT_EQ((*I->begin())->basis_elem(), 1);
  EXPECT_EQ(str(I), "a ");
  // In degree order: the second a, then ab.
  ASSERT_EQ(rejects.size(), 2u);
  EXPECT_EQ(rejects[0], second_a);
  EXPECT_EQ(rejects[1], ab);

  // Any input order keeps the earliest a.
  gc_vector<int_bag *> bags2 = {bag(7, {1, 0}), bag(8, {1, 1}), bag(9, {1, 0})};
  MonomialIdeal *J = new MonomialIdeal(R, bags2);
  ASSERT_EQ(J->size(), 1);
  EXPECT_EQ((*J->begin())->basis_elem(), 7);
}

TEST(MonomialIdeal, UnitIdeal)
{
  const PolyRing *R = ring(3);
  // The monomial 1 divides {1,2,0}, so minimalisation leaves a single generator.
  MonomialIdeal *I = monideal(R, {{0, 0, 0}, {1, 2, 0}});
  EXPECT_EQ(I->size(), 1);
  EXPECT_TRUE(I->is_one());
  EXPECT_EQ(str(I), "1");
  EXPECT_TRUE(contains(I, {0, 0, 0}));
  EXPECT_TRUE(contains(I, {3, 0, 7}));
  // The generator 1 involves no variable and does not count as a pure power.
  EXPECT_EQ(I->n_pure_powers(), 0);
  EXPECT_TRUE(I->isWellFormed());

  // Inserting 1 into a nonzero ideal makes it the unit ideal.
  MonomialIdeal *J = monideal(R, {{1, 0, 0}, {0, 1, 1}});
  // A varpower starts with its own length, so the lone word 1 is a monomial without any variable
  // and exponent pairs.
  int one = 1;
  EXPECT_TRUE(J->insert(int_bag::make(5, &one)));
  EXPECT_TRUE(J->is_one());
  EXPECT_TRUE(J->isWellFormed());
}

TEST(MonomialIdeal, LevelsAndRemovalWithoutCollapse)
{
  const PolyRing *R = ring(3);
  // c^3 and ac.
  MonomialIdeal *I = monideal(R, {{0, 0, 3}, {1, 0, 1}});
  // The root heads a circular list for the highest variable in use. Going right visits increasing
  // exponents, here 1 for ac and 3 for c^3, and then returns to the head.
  Nmi_node *top = I->root();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->var, 2);
  ASSERT_NE(top->right, top);
  EXPECT_EQ(top->right->exp, 1);
  EXPECT_EQ(top->right->right->exp, 3);
  EXPECT_EQ(top->right->right->right, top);
  EXPECT_EQ(gens(I), (std::vector<Exps>{{0, 0, 3}, {1, 0, 1}}));

  int_bag *b;
  // Iteration runs from high exponents to low, opposite to the right links, so the first removal
  // takes c^3.
  ASSERT_TRUE(I->remove(b));
  EXPECT_EQ(b->basis_elem(), 0);  // c^3 comes first
  top = I->root();
  // The level for c stays although one node is left: its exponent is 1, and dropping the level
  // would turn ac into a.
  EXPECT_EQ(top->var, 2);
  EXPECT_EQ(top->right->exp, 1);
  EXPECT_EQ(top->right->right, top);
  EXPECT_TRUE(I->isWellFormed());
  EXPECT_EQ(I->size(), 1);

  // Removing ac instead leaves the single node of exponent 3.
  MonomialIdeal *J = monideal(R, {{0, 0, 3}, {1, 0, 1}});
  // The first next from the root reaches c^3, the second reaches ac, which remove1 then takes out
  // by node.
  Nmi_node *leaf = J->next(J->next(J->root()));
  EXPECT_EQ(leaf->baggage()->basis_elem(), 1);
  J->remove1(leaf);
  EXPECT_EQ(J->root()->var, 2);
  EXPECT_EQ(J->root()->right->exp, 3);
  EXPECT_EQ(J->root()->right->right, J->root());
  EXPECT_TRUE(J->isWellFormed());
}

TEST(MonomialIdeal, RemovalCollapsesALevelOfExponentZero)
{
  const PolyRing *R = ring(2);
  MonomialIdeal *I = monideal(R, {{0, 1}, {1, 0}});
  // The top level belongs to b. Its node of exponent 0 leads down to the level holding a, and its
  // node of exponent 1 is the leaf for b.
  Nmi_node *top = I->root();
  EXPECT_EQ(top->var, 1);
  EXPECT_EQ(top->right->exp, 0);
  EXPECT_FALSE(top->right->is_leaf());
  EXPECT_TRUE(top->right->right->is_leaf());
  int_bag *b;
  ASSERT_TRUE(I->remove(b));  // b comes first
  EXPECT_EQ(b->basis_elem(), 0);
  // With b gone the top level holds one node of exponent 0, which says nothing about the monomial.
  // The level is dropped and the list for variable 0 becomes the root.
  EXPECT_EQ(I->root()->var, 0);
  // The new root must not keep a link to the level that was removed above it.
  EXPECT_EQ(I->root()->down(), nullptr);
  EXPECT_TRUE(I->isWellFormed());
  ASSERT_TRUE(I->remove(b));
  EXPECT_EQ(I->root(), nullptr);
  // On an empty ideal remove reports false, which is what ends a loop that drains the tree.
  EXPECT_FALSE(I->remove(b));
  EXPECT_EQ(I->size(), 0);
}

TEST(MonomialIdeal, FindAllDivisorsReplacesTheOutput)
{
  const PolyRing *R = ring(3);
  MonomialIdeal *I = monideal(R, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // The three null entries are stale content. A result of size 2 shows that they were discarded
  // and not appended to.
  gc_vector<int_bag *> out = {nullptr, nullptr, nullptr};
  int e[] = {1, 1, 0};
  I->find_all_divisors(e, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0]->basis_elem(), 0);
  EXPECT_EQ(out[1]->basis_elem(), 1);
  // The overload for std::vector has to give the same pointers in the same order, again after
  // clearing old entries.
  std::vector<int_bag *> plain(5, nullptr);
  I->find_all_divisors(e, plain);
  EXPECT_EQ(plain, std::vector<int_bag *>(out.begin(), out.end()));
}

TEST(MonomialIdeal, HashUsesTheFirstFiveGenerators)
{
  const PolyRing *R = ring(2);
  // Iteration order: b^2 (1 pair), ab, a^2.
  MonomialIdeal *I = monideal(R, {{2, 0}, {1, 1}, {0, 2}});
  // Recomputes the contribution of one generator from its varpower: the length word, then the
  // pairs from the highest variable down. For b^2 the length is 3, giving 3 * 4624296 + 1 * 2341 +
  // 2 = 13875231. Unsigned 32-bit wraparound is part of the formula.
  auto word = [](const Exps &e) {
    uint32_t g = 0, len = 1;
    std::vector<std::pair<int, int>> pairs;
    for (int v = static_cast<int>(e.size()) - 1; v >= 0; v--)
      if (e[v] != 0) pairs.emplace_back(v, e[v]);
    len += 2 * static_cast<uint32_t>(pairs.size());
    g = len;
    for (auto &p : pairs)
      g = g * 4624296u + static_cast<uint32_t>(p.first) * 2341u + static_cast<uint32_t>(p.second);
    return g;
  };
  // The starting value equals the number of generators of this ideal.
  uint32_t h = 3;
  for (const Exps &e : gens(I)) h = h * 4436435u + word(e);
  EXPECT_EQ(I->hash_value(), h);

  std::vector<Exps> six = {{6, 0}, {5, 1}, {4, 2}, {3, 3}, {2, 4}, {1, 5}};
  std::vector<Exps> six_other = six;
  six_other[0] = {7, 0};  // last in iteration order (no b at all)
  // The two ideals differ in their sixth generator alone, which the hash does not reach. Equal
  // hashes therefore do not prove equality, and is_equal must still tell them apart.
  MonomialIdeal *A = monideal(R, six), *B = monideal(R, six_other);
  EXPECT_EQ(gens(A).back(), (Exps{6, 0}));
  EXPECT_EQ(A->hash_value(), B->hash_value());
  EXPECT_FALSE(A->is_equal(*B));
}

TEST(MonomialIdeal, EqualityComparesGeneratorsNotTags)
{
  const PolyRing *R = ring(3);
  MonomialIdeal *I = monideal(R, {{1, 2, 0}, {0, 0, 3}});
  // The multiple {1,2,1} is dropped on construction, and the two shared generators carry swapped
  // tags compared with I.
  MonomialIdeal *J = monideal(R, {{0, 0, 3}, {1, 2, 0}, {1, 2, 1}});
  MonomialIdeal *K = monideal(R, {{0, 0, 3}});
  EXPECT_TRUE(I->is_equal(*J));
  EXPECT_TRUE(I->is_equal(*I));
  EXPECT_FALSE(I->is_equal(*K));
  EXPECT_EQ(I->n_pure_powers(), 1);
}

TEST(MonomialIdeal, TextCarriesTagsAtTraceLevels)
{
  const PolyRing *R = ring(3);
  MonomialIdeal *I = monideal(R, {{2, 1, 0}, {0, 0, 1}});
  EXPECT_EQ(str(I), "c a2b ");
  // The trace level is a global that changes how ideals print, so it has to go back to 0 before
  // other tests compare text. The EXPECT between the two assignments does not return early, so the
  // reset runs even on a mismatch.
  Xq_gbTrace = 1;
  EXPECT_EQ(str(I), "c(1) a2b(0) ");
  Xq_gbTrace = 0;
}

TEST(MonomialIdeal, DebugOutWritesNodesAndStatistics)
{
  const PolyRing *R = ring(2);
  MonomialIdeal *I = monideal(R, {{0, 1}, {2, 0}});
  std::string out;
  emit_capture_begin(&out);
  I->debug_out(true);
  emit_capture_end();
  // Each node line shows variable and exponent, with deeper levels indented by two spaces. The top
  // list has a head, an internal node of exponent 0 and the leaf b; below the internal node are a
  // second head and the leaf a^2. That makes two list heads, one internal node and two monomials.
  EXPECT_EQ(out,
            "1 0\n"
            "1 0\n"
            "  0 0\n"
            "  0 2 a2(1)\n"
            "1 1 b(0)\n"
            "list nodes     = 2\n"
            "internal nodes = 1\n"
            "monomials      = 2\n"
            "max depth      = 1\n");
  out.clear();
  emit_capture_begin(&out);
  // With false the node lines are left out and the output begins with the statistics.
  I->debug_out(false);
  emit_capture_end();
  EXPECT_EQ(out.substr(0, 5), "list ");
}

TEST(MonomialIdeal, WellFormedReportsBrokenInvariants)
{
  const PolyRing *R = ring(3);
  // c^2 is a multiple of c and disappears, so the top list holds exponent 0, leading down to ab,
  // and exponent 1 for c.
  MonomialIdeal *I = monideal(R, {{0, 0, 1}, {0, 0, 2}, {1, 1, 0}});
  ASSERT_TRUE(I->isWellFormed());
  Nmi_node *top = I->root();
  struct Case
  {
    const char *message;
    std::function<void()> breakit, mend;
  };
  // This is the node of exponent 0. Setting its exponent to 9 puts it above its right neighbour's
  // 1, and setting its variable to 0 contradicts the head's 2.
  Nmi_node *first = top->right;
  // The original values are read before any case runs, because the lambdas capture by reference
  // and mend restores from these copies.
  int saved_exp = first->exp;
  Nmi_node *saved_left = first->left;
  int saved_var = first->var;
  std::vector<Case> cases = {
      {"exponents are not increasing going to the right", [&] { first->exp = 9; },
       [&] { first->exp = saved_exp; }},
      {"left node link is null", [&] { first->left = nullptr; },
       [&] { first->left = saved_left; }},
      {"variable index is not consistent", [&] { first->var = 0; },
       [&] { first->var = saved_var; }},
  };
  for (const Case &c : cases)
    {
      c.breakit();
      try
        {
          // A broken tree is reported by an exception, so returning normally counts as a failure
          // here.
          I->isWellFormed();
          ADD_FAILURE() << c.message;
      } catch (const exc::engine_error &e)
        {
          EXPECT_EQ(std::string(e.what()), c.message);
      }
      // Each fault is undone before the next one, so a message can be traced to a single change.
      c.mend();
      EXPECT_TRUE(I->isWellFormed());
    }
}

TEST(MonomialIdeal, RandomIdealsAgainstBruteForce)
{
  // The fixed seed repeats the same sequence of ideals on each run with the same library.
  std::mt19937 gen(17);
  for (int round = 0; round < 60; round++)
    {
      int n = 1 + round % 4;
      const PolyRing *R = ring(n);
      std::vector<Exps> input = random_monomials(gen, n, 1 + round % 12, 3);
      MonomialIdeal *I = monideal(R, input);
      ASSERT_TRUE(I->isWellFormed());

      // The generators are the minimal elements, in iteration order.
      std::vector<Exps> expected = minimal_of(input);
      // minimal_of keeps input order, so its result must be sorted before it can be compared with
      // the tree's walk.
      std::sort(expected.begin(), expected.end(), iteration_before);
      EXPECT_EQ(gens(I), expected);
      EXPECT_EQ(I->size(), static_cast<int>(expected.size()));

      // prev walks backwards.
      std::vector<Exps> backwards;
      // Going back from the root gives the last generator, and going back from the first gives
      // null.
      for (Nmi_node *p = I->prev(I->root()); p != nullptr; p = I->prev(p))
        {
          Exps e(static_cast<size_t>(n));
          varpower::to_expvector(n, p->baggage()->vp(), e.data());
          backwards.push_back(e);
        }
      std::reverse(backwards.begin(), backwards.end());
      EXPECT_EQ(backwards, expected);

      // Search and find_all_divisors against brute force.
      for (const Exps &m : box(n, 3))
        {
          std::vector<int> divisors;
          for (size_t k = 0; k < expected.size(); k++)
            if (divides(expected[k], m)) divisors.push_back(static_cast<int>(k));
          // Several generators may divide m and the search may return whichever it meets, so the
          // check asks for a divisor and not for a particular one.
          int_bag *found = nullptr;
          bool in = I->search_expvector(m.data(), found);
          ASSERT_EQ(in, !divisors.empty());
          if (in)
            {
              Exps f(static_cast<size_t>(n));
              varpower::to_expvector(n, found->vp(), f.data());
              EXPECT_TRUE(divides(f, m));
            }
          gc_vector<int_bag *> all;
          I->find_all_divisors(m.data(), all);
          EXPECT_EQ(all.size(), divisors.size());
        }

      // Removing in a random order keeps the tree sound.
      gc_vector<Nmi_node *> leaves;
      // The leaves are collected first because removal changes the links that next follows. The
      // loop below relies on the remaining leaf pointers staying valid while other leaves are
      // removed.
      for (Nmi_node *p = I->first_node(); p != nullptr; p = I->next(p)) leaves.push_back(p);
      std::shuffle(leaves.begin(), leaves.end(), gen);
      int left = I->size();
      for (Nmi_node *p : leaves)
        {
          I->remove1(p);
          left--;
          ASSERT_TRUE(I->isWellFormed());
          ASSERT_EQ(I->size(), left);
          // Walking the tree confirms that the leaves still reachable agree with the stored size.
          ASSERT_EQ(static_cast<int>(gens(I).size()), left);
        }
      EXPECT_EQ(I->root(), nullptr);
    }
}

TEST(MonomialIdeal, InsertRefusesMultiplesAndCopiesKeepTags)
{
  const PolyRing *R = ring(3);
  MonomialIdeal *I = new MonomialIdeal(R);
  EXPECT_TRUE(I->insert(bag(4, {1, 1, 0})));
  EXPECT_TRUE(I->insert(bag(5, {0, 0, 2})));
  EXPECT_FALSE(I->insert(bag(6, {2, 1, 0})));
  // b^3 neither divides nor is divisible by ab or c^2, so adding it keeps the generators minimal.
  I->insert_minimal(bag(7, {0, 3, 0}));
  EXPECT_EQ(I->size(), 3);
  EXPECT_TRUE(I->isWellFormed());
  MonomialIdeal *C = I->copy();
  EXPECT_TRUE(C->is_equal(*I));
  std::vector<int> tags;
  for (int_bag *b : *C) tags.push_back(b->basis_elem());
  // The order is c^2, b^3, ab, whatever the order of insertion was.
  EXPECT_EQ(tags, (std::vector<int>{5, 7, 4}));
  // Length 3 is the length word plus one pair, as both c^2 and b^3 involve a single variable.
  EXPECT_EQ(varpower::length(C->first_elem()), 3);
  EXPECT_EQ(varpower::length(C->second_elem()), 3);

  // A pointer tag survives.
  int x = 0;
  // The bag is tagged with an address. Both the ideal and its copy must hand back that same
  // address, not a copy of x.
  int_bag *p = bag(0, {0, 0, 1});
  p->set_basis_ptr(&x);
  MonomialIdeal *J = new MonomialIdeal(R);
  J->insert(p);
  EXPECT_EQ((*J->begin())->basis_ptr(), &x);
  EXPECT_EQ((*J->copy()->begin())->basis_ptr(), &x);
}

TEST(MonomialIdeal, SharedStashIsNotDestroyed)
{
  const PolyRing *R = ring(2);
  stash *s = new stash("shared nodes", sizeof(Nmi_node));
  MonomialIdeal *I = new MonomialIdeal(R, s);
  I->insert(bag(0, {1, 0}));
  I->insert(bag(1, {0, 1}));
  // Deleting the ideal has to give back exactly the number of nodes counted here.
  long taken = s->allocated();
  EXPECT_GT(taken, 0);
  delete I;
  EXPECT_EQ(s->returned(), taken);
  // The stash must still serve requests after the ideal is gone, since the test created it and
  // deletes it itself.
  void *p = s->new_elem();
  EXPECT_NE(p, nullptr);
  delete s;
}
