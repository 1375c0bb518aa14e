// The set T of the involutive algorithm: the current basis as triples in
// insertion order, with the Janet tree of their leading monomials.  T owns
// its triples.
#pragma once

#include <list>
#include <memory>

#include "bibasis/janettree.hpp"

namespace BIBasis {

template <typename MonomType>
class TSet
{
 public:
  typedef Triple<MonomType> TripleType;
  typedef Polynom<MonomType> PolynomType;
  typedef typename std::list<TripleType *>::iterator Iterator;

  TSet() = default;
  ~TSet() { Clear(); }
  TSet(const TSet &) = delete;
  TSet &operator=(const TSet &) = delete;

  Iterator Begin() { return TripleList.begin(); }
  Iterator End() { return TripleList.end(); }
  size_t Size() const { return TripleList.size(); }
  bool Empty() const { return TripleList.empty(); }

  // Appends t (taken over) and enters its leading monomial into the tree.
  void PushBack(TripleType *t)
  {
    TripleList.push_back(t);
    JTree.Insert(t);
  }
  // Takes the triple at the position out of the list and the tree (not
  // freed); returns the following position.
  Iterator Erase(Iterator position)
  {
    JTree.Delete(*position);
    return TripleList.erase(position);
  }

  // An element whose leading monomial involutively divides m, or null.
  TripleType *Find(const MonomType &m) const { return JTree.Find(m); }
  const JanetTree<MonomType> &Tree() const { return JTree; }

  // Appends to out the prolongations of the triple at the position by the
  // variables up to the largest one of its leading monomial, except those
  // in its Nmp, which then holds them all.
  void CollectNonMultiProlongations(Iterator position, std::list<TripleType *> &out);

  // Frees the tree and every triple.
  void Clear()
  {
    JTree.Clear();
    for (TripleType *t : TripleList) delete t;
    TripleList.clear();
  }

  // Moves the polynomials of the triples, in list order, to the end of out
  // and empties the set.
  void TakePolynoms(std::list<PolynomType *> &out)
  {
    JTree.Clear();
    while (!TripleList.empty())
      {
        TripleType *t = TripleList.front();
        out.push_back(t->GetPolynom() ? t->TakePolynom() : new PolynomType);
        TripleList.pop_front();
        delete t;
      }
  }

 private:
  std::list<TripleType *> TripleList;
  JanetTree<MonomType> JTree;
};

template <typename MonomType>
void TSet<MonomType>::CollectNonMultiProlongations(Iterator position,
                                                   std::list<TripleType *> &out)
{
  if (position == TripleList.end() || !*position) return;
  TripleType *t = *position;
  const MonomType &lm = t->GetLm();
  if (lm.Degree() == 0) return;
  // Besides the non-multiplicative variables, the largest variable of lm:
  // in the Boolean ring x_k * f need not be f even when x_k divides lm(f),
  // and no multiplicative product stands for it.
  short last = lm.FirstMultiVar();
  for (short var = 0; var <= last; ++var)
    {
      if (t->GetNmp().count(var)) continue;
      t->SetNmp(var);
      std::unique_ptr<PolynomType> product(new PolynomType);
      if (lm[var])
        {
          // The product can take another leading monomial, vanish, or be
          // the polynomial itself (which needs nothing).
          std::unique_ptr<PolynomType> copy(new PolynomType(*t->GetPolynom()));
          *copy *= var;
          if (copy->Compare(*t->GetPolynom()) == 0) continue;
          product = std::move(copy);
        }
      else
        {
          // A variable outside lm gives the leading monomial lm * x_var.
          MonomType head(lm);
          head.MultiplyBy(var);
          *product += head;
        }
      // Each prolongation starts with no prolongations of its own done.
      if (!product->IsZero())
        out.push_back(new TripleType(product.get(), t->GetAncestor(), std::set<short>(), t, var));
    }
}

}  // namespace BIBasis
