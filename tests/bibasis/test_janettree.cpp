/*
 * Checks the containers behind the involutive algorithm: the Janet tree that looks up an
 * involutive divisor, the set T that produces prolongations, and the queue Q that keeps triples in
 * decreasing order. All of them work on triples, each a polynomial with its ancestors and the
 * variables already used for prolongation. Ownership matters throughout: the tree only points at
 * triples, while those handed out by T or taken from Q are deleted by the test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "bibasis-test-util.hpp"

using namespace BIBasis;
typedef Triple<MonomLex> TripleLex;
typedef JanetTree<MonomLex> TreeLex;

// Makes a triple with no ancestors, no used variables, and -1 in place of the variable it was
// prolonged by.
static TripleLex *triple(std::initializer_list<std::initializer_list<short>> monomials)
{
  return new TripleLex(poly<MonomLex>(monomials), nullptr, {}, nullptr, -1);
}

class JanetTreeTest : public ::testing::Test
{
 protected:
  // The tree does not free its triples, so owned does, including those a test has removed with
  // tree.Delete. Clearing comes first so the tree never points at freed ones.
  ~JanetTreeTest() override
  {
    tree.Clear();
    for (TripleLex *t : owned) delete t;
  }
  TripleLex *add(std::initializer_list<std::initializer_list<short>> monomials)
  {
    owned.push_back(triple(monomials));
    tree.Insert(owned.back());
    return owned.back();
  }
  const TripleLex *find(std::initializer_list<short> variables) const
  {
    return tree.Find(mono<MonomLex>(variables));
  }
  TreeLex tree;
  std::vector<TripleLex *> owned;
};

TEST_F(JanetTreeTest, EmptyTreeAndTheMonomialOne)
{
  EXPECT_EQ(find({1}), nullptr);
  TripleLex *unit = add({{}});
  ASSERT_NE(tree.GetRoot(), nullptr);
  EXPECT_EQ(tree.GetRoot()->Degree, 0);
  EXPECT_EQ(tree.GetRoot()->Leaf, unit);
  EXPECT_EQ(find({}), unit);
  // The root stands for exponent 0 of x0. x1*x3 has that exponent and reaches the leaf, while x0
  // has exponent 1 and matches no node, although 1 divides it in the ordinary sense.
  EXPECT_EQ(find({1, 3}), unit);
  EXPECT_EQ(find({0}), nullptr);
}

TEST_F(JanetTreeTest, FindsInvolutiveDivisorsOnly)
{
  TripleLex *x2 = add({{2}});
  for (auto m : {std::vector<short>{2}, {2, 3}, {2, 5}})
    {
      MonomLex u;
      for (short v : m) u.MultiplyBy(v);
      EXPECT_EQ(tree.Find(u), x2) << text(u);
    }
  // x2 divides x1*x2, but x1 comes before x2 and is not multiplicative for it, so the lookup finds
  // nothing.
  EXPECT_EQ(find({1, 2}), nullptr);
  EXPECT_EQ(find({}), nullptr);
  EXPECT_EQ(find({3}), nullptr);
}

TEST_F(JanetTreeTest, SiblingsKeepIncreasingExponents)
{
  TripleLex *x0x1 = add({{0, 1}});
  TripleLex *x2 = add({{2}, {3}});
  const auto *root = tree.GetRoot();
  // Siblings are sorted by exponent of x0, not by insertion: x2 was added second but has exponent
  // 0, so it sits ahead of x0*x1.
  EXPECT_EQ(root->Degree, 0);
  ASSERT_NE(root->NextDeg, nullptr);
  EXPECT_EQ(root->NextDeg->Degree, 1);
  EXPECT_EQ(find({0, 1, 3}), x0x1);
  EXPECT_EQ(find({2, 4}), x2);
  // Exponent 1 of x0 leads into the branch of x0*x1, where x1 is missing; x2 is not considered,
  // although it divides x0*x2.
  EXPECT_EQ(find({0, 2}), nullptr);

  tree.Delete(x2);
  ASSERT_NE(tree.GetRoot(), nullptr);
  // With the exponent 0 branch gone, its sibling takes over as root.
  EXPECT_EQ(tree.GetRoot()->Degree, 1);
  EXPECT_EQ(tree.GetRoot()->NextDeg, nullptr);
  EXPECT_EQ(find({2, 4}), nullptr);
  EXPECT_EQ(find({0, 1, 3}), x0x1);

  tree.Delete(x0x1);
  EXPECT_TRUE(tree.Empty());
}

TEST_F(JanetTreeTest, DeleteKeepsTheOtherPaths)
{
  // Monomials none of which involutively divides another.
  std::vector<TripleLex *> stored = {add({{1}}), add({{0, 2}}), add({{0, 3}}), add({{2, 3}}),
                                     add({{0, 1, 4}})};
  auto query = [&](TripleLex *t) { return tree.Find(t->GetLm()); };
  for (TripleLex *t : stored) EXPECT_EQ(query(t), t) << text(t->GetLm());
  // Deletes x0*x3, x1 and x0*x1*x4 in turn; after each step the deleted one must be gone and the
  // rest still found.
  for (size_t k : {2u, 0u, 4u})
    {
      tree.Delete(stored[k]);
      EXPECT_EQ(query(stored[k]), nullptr) << text(stored[k]->GetLm());
      // Only marks the slot as deleted; the triple itself stays alive in owned.
      stored[k] = nullptr;
      for (TripleLex *t : stored)
        if (t) { EXPECT_EQ(query(t), t) << text(t->GetLm()); }
    }
  // Re-inserting behaves as if nothing had been deleted.
  TripleLex *again = add({{0, 3}});
  EXPECT_EQ(find({0, 3, 5}), again);
}

TEST(TSet, CollectNonMultiProlongations)
{
  // x3 + 1 with x1 already used: x0, x2 and x3 remain; x3 * (x3 + 1) = 0.
  TSet<MonomLex> T;
  T.PushBack(new TripleLex(poly<MonomLex>({{3}, {}}), nullptr, {1}, nullptr, -1));
  std::list<TripleLex *> out;
  T.CollectNonMultiProlongations(T.Begin(), out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(text(out.front()->GetLm()), "x0*x3");
  EXPECT_EQ(out.front()->GetVariable(), 0);
  EXPECT_EQ(out.front()->GetWeakAncestor(), *T.Begin());
  EXPECT_EQ(out.front()->GetAncestor(), *T.Begin());
  // The new triple starts with no used variables; those of its ancestor are not passed on.
  EXPECT_TRUE(out.front()->GetNmp().empty());
  EXPECT_EQ(text(out.back()->GetLm()), "x2*x3");
  // x3 counts as used even though its product was zero and gave no triple; otherwise it would be
  // tried again on each call.
  EXPECT_EQ((*T.Begin())->GetNmp(), (std::set<short>{0, 1, 2, 3}));
  for (TripleLex *t : out) delete t;
  out.clear();
  // A second call has nothing left to do; x0 * x0 is x0 itself.
  T.CollectNonMultiProlongations(T.Begin(), out);
  EXPECT_TRUE(out.empty());
  T.PushBack(new TripleLex(poly<MonomLex>({{0}}), nullptr, {}, nullptr, -1));
  T.CollectNonMultiProlongations(std::prev(T.End()), out);
  EXPECT_TRUE(out.empty());
  // End() is accepted and does nothing.
  T.CollectNonMultiProlongations(T.End(), out);
  EXPECT_TRUE(out.empty());
}

TEST(TSet, ProlongationByAVariableOfTheLeadingMonomial)
{
  // (x1*x3 + x2) * x1 = x1*x3 + x1*x2 and (x1*x3 + x2) * x3 = x1*x3 + x2*x3:
  // the products have other leading monomials.
  TSet<MonomLex> T;
  T.PushBack(new TripleLex(poly<MonomLex>({{1, 3}, {2}}), nullptr, {}, nullptr, -1));
  std::list<TripleLex *> out;
  T.CollectNonMultiProlongations(T.Begin(), out);
  std::vector<std::string> leads;
  for (TripleLex *t : out) leads.push_back(text(t->GetLm()));
  // The results follow the multiplying variable from x0 to x3, not the monomial order. For x1 the
  // product is x1*x2 + x1*x3, so x1*x2 leads.
  EXPECT_EQ(leads, (std::vector<std::string>{"x0*x1*x3", "x1*x2", "x1*x2*x3", "x1*x3"}));
  for (TripleLex *t : out) delete t;
  out.clear();
  // (x0*x1 + x1) * x0 = 0 and (x0*x1 + x1) * x1 = itself: no triple, all used up.
  T.PushBack(new TripleLex(poly<MonomLex>({{0, 1}, {1}}), nullptr, {}, nullptr, -1));
  T.CollectNonMultiProlongations(std::prev(T.End()), out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ((*std::prev(T.End()))->GetNmp(), (std::set<short>{0, 1}));
}

TEST(QSet, InsertSortsAndMergeKeepsDecreasingOrder)
{
  QSet<MonomLex> Q;
  std::list<Polynom<MonomLex> *> polys = {poly<MonomLex>({{2}}), poly<MonomLex>({{0}}),
                                          poly<MonomLex>({{1}})};
  Q.Insert(polys);
  EXPECT_TRUE(polys.empty());
  std::vector<std::string> order;
  for (auto *t : Q.List()) order.push_back(text(t->GetLm()));
  EXPECT_EQ(order, (std::vector<std::string>{"x0", "x1", "x2"}));

  std::list<TripleLex *> more = {triple({{0, 1}}), triple({{1}}), triple({{}})};
  // Saved before Merge, which empties the list, so the position of this very triple can be checked
  // later.
  TripleLex *x1again = *std::next(more.begin());
  Q.Merge(more);
  EXPECT_TRUE(more.empty());
  order.clear();
  for (auto *t : Q.List()) order.push_back(text(t->GetLm()));
  EXPECT_EQ(order, (std::vector<std::string>{"x0*x1", "x0", "x1", "x1", "x2", "1"}));
  // An element equal to one of Q goes after it.
  EXPECT_EQ(*std::next(Q.List().begin(), 3), x1again);

  // Get takes the smallest triple, from the end of the list, and passes its ownership to the
  // caller.
  TripleLex *last = Q.Get();
  EXPECT_EQ(text(last->GetLm()), "1");
  delete last;
  EXPECT_EQ(Q.Size(), 5u);
}

TEST(QSet, DeleteProlongationsOf)
{
  TripleLex *root = triple({{2}});
  QSet<MonomLex> Q;
  Polynom<MonomLex> p;
  p += mono<MonomLex>({1, 2});
  // Only the first triple has root as weak ancestor, the fourth argument. The third has it merely
  // as ancestor and must survive.
  std::list<TripleLex *> batch = {new TripleLex(&p, root, {}, root, 1), triple({{0}}),
                                  new TripleLex(&p, root, {}, nullptr, 0)};
  // Merge expects its batch in decreasing order, so the mixed list is sorted first.
  batch.sort(TripleLex::Compare);
  Q.Merge(batch);
  Q.DeleteProlongationsOf(root);
  EXPECT_EQ(Q.Size(), 2u);
  for (auto *t : Q.List()) EXPECT_NE(t->GetWeakAncestor(), root);
  // root was never put into Q, so the test has to delete it.
  delete root;
}
