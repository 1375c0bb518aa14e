// The set Q of the involutive algorithm: triples waiting to be treated, in
// decreasing order of their leading monomials.  Q owns its triples.
#pragma once

#include <list>

#include "bibasis/triple.hpp"

namespace BIBasis {

template <typename MonomType>
class QSet
{
 public:
  typedef Triple<MonomType> TripleType;
  typedef Polynom<MonomType> PolynomType;

  QSet() = default;
  ~QSet() { Clear(); }
  QSet(const QSet &) = delete;
  QSet &operator=(const QSet &) = delete;

  bool Empty() const { return QList.empty(); }
  size_t Size() const { return QList.size(); }
  const std::list<TripleType *> &List() const { return QList; }

  // Turns each polynomial (taken over; null entries skipped) into a triple
  // of its own ancestry, then sorts Q, greatest leading monomial first.  The
  // list is emptied.
  void Insert(std::list<PolynomType *> &polynoms)
  {
    while (!polynoms.empty())
      {
        PolynomType *p = polynoms.front();
        if (p)
          {
            QList.push_back(nullptr);
            QList.back() = new TripleType(p, nullptr, std::set<short>(), nullptr, -1);
            polynoms.front() = nullptr;
          }
        polynoms.pop_front();
      }
    QList.sort(TripleType::Compare);
  }

  // Merges a list sorted decreasingly (taken over, emptied): each element
  // goes before the first triple of Q that it is greater than, so an element
  // equal to a triple of Q goes after it.
  void Merge(std::list<TripleType *> &sorted)
  {
    auto position = QList.begin();
    while (!sorted.empty())
      {
        TripleType *t = sorted.front();
        while (position != QList.end() && !TripleType::Compare(t, *position)) ++position;
        QList.splice(position, sorted, sorted.begin());
      }
  }

  // Takes off the triple with the smallest leading monomial.
  TripleType *Get()
  {
    TripleType *t = QList.back();
    QList.pop_back();
    return t;
  }

  // Frees every prolongation of t (every triple whose weak ancestor is t).
  void DeleteProlongationsOf(const TripleType *t)
  {
    for (auto it = QList.begin(); it != QList.end();)
      {
        if ((*it)->GetWeakAncestor() == t)
          {
            delete *it;
            it = QList.erase(it);
          }
        else
          ++it;
      }
  }

  void Clear()
  {
    for (TripleType *t : QList) delete t;
    QList.clear();
  }

 private:
  std::list<TripleType *> QList;
};

}  // namespace BIBasis
