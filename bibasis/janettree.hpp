// The Janet tree over the leading monomials of the set T: finds an element
// whose leading monomial involutively divides a given monomial by one walk
// from the root.  The nodes reached from Root through k child links stand
// for variable k; a sibling chain stays at one variable, with increasing
// exponents (0, then 1).  A stored monomial's path ends at a leaf at the
// first variable whose exponent reaches the remaining degree.
#pragma once

#include <string>
#include <vector>

#include "bibasis/triple.hpp"

namespace BIBasis {

template <typename MonomType>
class JanetTree
{
 public:
  struct Node
  {
    unsigned short Degree;  // the exponent (0 or 1) of the node's variable
    Triple<MonomType> *Leaf;
    Node *NextDeg;  // same variable, higher exponent
    Node *NextVar;  // the next variable

    explicit Node(unsigned short degree)
        : Degree(degree), Leaf(nullptr), NextDeg(nullptr), NextVar(nullptr)
    {
    }
  };

  // A position in the tree: a link (Root or a node's NextDeg or NextVar).
  class Iterator
  {
   public:
    explicit Iterator(Node *&link) : Link(&link) {}
    // Inserts, at the link, the branch of t's leading monomial from
    // variable var on, with `degree` the monomial's degree left to place.
    void Build(short degree, short var, Triple<MonomType> *t);
    // Frees the node at the link, its siblings and everything below them.
    void Clear();

   private:
    Node **Link;
  };

  JanetTree() : Root(nullptr) {}
  ~JanetTree() { Clear(); }
  JanetTree(const JanetTree &) = delete;
  JanetTree &operator=(const JanetTree &) = delete;

  // The triple of a stored monomial found along m's path, or null.
  Triple<MonomType> *Find(const MonomType &m) const;
  // Adds t's leading monomial, which has no involutive divisor among the
  // stored monomials and divides none of them.
  void Insert(Triple<MonomType> *t);
  // Removes t's leading monomial; the other paths stay as they are.
  void Delete(const Triple<MonomType> *t);
  void Clear() { Iterator(Root).Clear(); }
  bool Empty() const { return !Root; }
  const Node *GetRoot() const { return Root; }

 private:
  Node *Root;
};

template <typename MonomType>
void JanetTree<MonomType>::Iterator::Build(short degree, short var, Triple<MonomType> *t)
{
  const MonomType &m = t->GetLm();
  Node *first = new Node(m[var] ? 1 : 0);
  Node *current = first;
  try
    {
      while (current->Degree < degree)
        {
          degree -= current->Degree;
          ++var;
          current->NextVar = new Node(m[var] ? 1 : 0);
          current = current->NextVar;
        }
    }
  catch (...)
    {
      Node *branch = first;
      Iterator(branch).Clear();
      throw;
    }
  current->Leaf = t;
  first->NextDeg = *Link;
  *Link = first;
}

template <typename MonomType>
void JanetTree<MonomType>::Iterator::Clear()
{
  // Treats NextVar and NextDeg as the two children of a binary tree and
  // frees it without recursion by rotating the first child upwards.
  Node *node = *Link;
  *Link = nullptr;
  while (node)
    {
      if (node->NextVar)
        {
          Node *child = node->NextVar;
          node->NextVar = child->NextDeg;
          child->NextDeg = node;
          node = child;
        }
      else
        {
          Node *next = node->NextDeg;
          delete node;
          node = next;
        }
    }
}

template <typename MonomType>
Triple<MonomType> *JanetTree<MonomType>::Find(const MonomType &m) const
{
  Node *node = Root;
  if (!node) return nullptr;
  int degree = m.Degree();
  for (short var = 0;; ++var)
    {
      unsigned short e = m[var] ? 1 : 0;
      if (node->Degree != e && node->NextDeg) node = node->NextDeg;
      if (node->Degree != e) return nullptr;
      if (!node->NextVar) return node->Leaf;
      degree -= e;
      if (degree == 0) return nullptr;
      node = node->NextVar;
    }
}

template <typename MonomType>
void JanetTree<MonomType>::Insert(Triple<MonomType> *t)
{
  if (!t) return;
  const MonomType &m = t->GetLm();
  short degree = m.Degree();
  if (!Root)
    {
      Iterator(Root).Build(degree, 0, t);
      return;
    }
  Node **link = &Root;
  for (short var = 0;; ++var)
    {
      unsigned short e = m[var] ? 1 : 0;
      while ((*link)->Degree < e && (*link)->NextDeg) link = &(*link)->NextDeg;
      Node *node = *link;
      if (node->Degree > e)
        {
          Iterator(*link).Build(degree, var, t);
          return;
        }
      if (node->Degree < e)
        {
          Iterator(node->NextDeg).Build(degree, var, t);
          return;
        }
      degree -= e;
      link = &node->NextVar;
      if (!*link)
        throw std::string(
            "BIBasis::JanetTree::Insert(): the monomial has an involutive divisor in the tree.");
    }
}

template <typename MonomType>
void JanetTree<MonomType>::Delete(const Triple<MonomType> *t)
{
  if (!t || !Root) return;
  const MonomType &m = t->GetLm();
  std::vector<Node **> path;
  Node **link = &Root;
  for (short var = 0;; ++var)
    {
      unsigned short e = m[var] ? 1 : 0;
      while (*link && (*link)->Degree < e) link = &(*link)->NextDeg;
      if (!*link || (*link)->Degree != e) return;
      path.push_back(link);
      if (!(*link)->NextVar) break;
      link = &(*link)->NextVar;
    }
  Node *leaf = *path.back();
  if (leaf->Leaf != t) return;
  leaf->Leaf = nullptr;
  // Unlink the nodes that no other path uses, from the leaf upwards.
  for (size_t k = path.size(); k-- > 0;)
    {
      Node *node = *path[k];
      if (node->NextVar || node->Leaf) break;
      *path[k] = node->NextDeg;
      delete node;
    }
}

}  // namespace BIBasis
