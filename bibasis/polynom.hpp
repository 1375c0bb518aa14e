// Boolean polynomials of the involutive code: sums of distinct Boolean
// monomials over ZZ/2, so adding a monomial that is present removes it.  The
// monomials form a chain through their Next fields in strictly decreasing
// order; the polynomial owns them.
#pragma once

#include <cstddef>
#include <string>

#include "bibasis/monom.hpp"

namespace BIBasis {

template <typename MonomType>
class Polynom
{
 public:
  static FastAllocator Allocator;
  // The monomial 1, the leading monomial of the zero polynomial.
  static const MonomType UniteMonom;

  static void *operator new(size_t) { return Allocator.Allocate(); }
  static void operator delete(void *p) { Allocator.Free(p); }

  Polynom() : Head(nullptr) {}
  Polynom(const Polynom &other);
  Polynom &operator=(const Polynom &) = delete;
  ~Polynom() { SetZero(); }

  void SetZero();
  bool IsZero() const { return !Head; }
  // The leading monomial; the monomial 1 for the zero polynomial.
  const MonomType &Lm() const { return Head ? *Head : UniteMonom; }
  const MonomType *Begin() const { return Head; }
  size_t Length() const;

  // The link (Head or some Next field) holding the last monomial that is
  // greater than or equal to m; null when the polynomial is zero or m is
  // greater than Head.
  MonomType **Find(const MonomType &m) const;

  // Adds m modulo 2 (m itself is copied, not taken over).
  Polynom &operator+=(const MonomType &m);
  // Multiplication by the variable x_var and by a monomial (x*x = x).
  Polynom &operator*=(short var);
  Polynom &operator*=(const MonomType &m);
  // Adds other modulo 2, taking over its monomials; other becomes zero.
  void MergeWith(Polynom &other);

  // Cancels the leading monomial while g's leading monomial divides it.
  void HeadReduction(const Polynom &g);
  // Eliminates every monomial that g's leading monomial divides.
  void Reduction(const Polynom &g);

  // Unlinks the leading monomial and hands it to the caller (null for zero).
  MonomType *TakeLm();
  // Building a polynomial from the top down: EndLink gives the last link,
  // Append takes m over as the new last monomial (it must be smaller than
  // every monomial present) and returns the new last link.
  MonomType **EndLink()
  {
    MonomType **link = &Head;
    while (*link) link = &(*link)->Next;
    return link;
  }
  static MonomType **Append(MonomType **last, MonomType *m)
  {
    m->Next = nullptr;
    *last = m;
    return &m->Next;
  }

  // Monomial by monomial from the heads: 1, 0 or -1.
  int Compare(const Polynom &other) const;

 private:
  // Merges the chain of other into the part of this chain that follows the
  // link `from`; every monomial of other is smaller than the one before it.
  void MergeAt(MonomType **from, Polynom &other);

  MonomType *Head;
};

template <typename MonomType>
FastAllocator Polynom<MonomType>::Allocator(sizeof(Polynom<MonomType>));

template <typename MonomType>
const MonomType Polynom<MonomType>::UniteMonom;

template <typename MonomType>
Polynom<MonomType>::Polynom(const Polynom &other) : Head(nullptr)
{
  MonomType **tail = &Head;
  try
    {
      for (const MonomType *m = other.Head; m; m = m->Next)
        {
          *tail = new MonomType(*m);
          tail = &(*tail)->Next;
        }
    }
  catch (...)
    {
      SetZero();
      throw;
    }
}

template <typename MonomType>
void Polynom<MonomType>::SetZero()
{
  while (Head)
    {
      MonomType *next = Head->Next;
      delete Head;
      Head = next;
    }
}

template <typename MonomType>
size_t Polynom<MonomType>::Length() const
{
  size_t n = 0;
  for (const MonomType *m = Head; m; m = m->Next) ++n;
  return n;
}

template <typename MonomType>
MonomType **Polynom<MonomType>::Find(const MonomType &m) const
{
  if (!Head || m.Compare(*Head) > 0) return nullptr;
  // The chain walks only forwards: count once, then bisect the window
  // [start, start + n) whose first monomial is known to be >= m.
  MonomType **start = const_cast<MonomType **>(&Head);
  size_t n = Length();
  while (n >= 2)
    {
      size_t half = n / 2;
      MonomType **probe = start;
      for (size_t k = 0; k < half; ++k) probe = &(*probe)->Next;
      int c = (*probe)->Compare(m);
      if (c == 0) return probe;
      if (c > 0)
        {
          start = probe;
          n -= half;
        }
      else
        n = half;
    }
  return start;
}

template <typename MonomType>
Polynom<MonomType> &Polynom<MonomType>::operator+=(const MonomType &m)
{
  MonomType **link = Find(m);
  if (link && **link == m)
    {
      MonomType *found = *link;
      *link = found->Next;
      delete found;
      return *this;
    }
  MonomType *copy = new MonomType(m);
  if (link)
    {
      copy->Next = (*link)->Next;
      (*link)->Next = copy;
    }
  else
    {
      copy->Next = Head;
      Head = copy;
    }
  return *this;
}

template <typename MonomType>
Polynom<MonomType> &Polynom<MonomType>::operator*=(short var)
{
  // Monomials containing var are unchanged by the product: move them aside,
  // multiply the others in place (their order is kept) and merge back, so
  // that products meeting an unchanged monomial cancel.
  Polynom unchanged;
  MonomType **keptTail = &unchanged.Head;
  MonomType **link = &Head;
  while (*link)
    {
      MonomType *m = *link;
      if ((*m)[var])
        {
          *link = m->Next;
          m->Next = nullptr;
          *keptTail = m;
          keptTail = &m->Next;
        }
      else
        {
          m->MultiplyBy(var);
          link = &m->Next;
        }
    }
  MergeWith(unchanged);
  return *this;
}

template <typename MonomType>
Polynom<MonomType> &Polynom<MonomType>::operator*=(const MonomType &m)
{
  for (const Monom::VarsListNode *node = m.Begin(); node && Head; node = node->Next)
    *this *= node->Value;
  return *this;
}

template <typename MonomType>
void Polynom<MonomType>::MergeAt(MonomType **link, Polynom &other)
{
  MonomType *incoming = other.Head;
  other.Head = nullptr;
  while (incoming)
    {
      MonomType *mine = *link;
      if (!mine)
        {
          *link = incoming;
          return;
        }
      int c = mine->Compare(*incoming);
      if (c > 0)
        link = &mine->Next;
      else if (c < 0)
        {
          MonomType *next = incoming->Next;
          incoming->Next = mine;
          *link = incoming;
          link = &incoming->Next;
          incoming = next;
        }
      else
        {
          *link = mine->Next;
          delete mine;
          MonomType *next = incoming->Next;
          delete incoming;
          incoming = next;
        }
    }
}

template <typename MonomType>
void Polynom<MonomType>::MergeWith(Polynom &other)
{
  MergeAt(&Head, other);
}

template <typename MonomType>
void Polynom<MonomType>::HeadReduction(const Polynom &g)
{
  if (!Head || !g.Head) return;
  MonomType q;
  while (Head && Head->IsDivisibleBy(*g.Head))
    {
      q.SetQuotientOf(*Head, *g.Head);
      Polynom product(g);
      product *= q;
      MergeWith(product);
    }
}

template <typename MonomType>
void Polynom<MonomType>::Reduction(const Polynom &g)
{
  if (!Head || !g.Head) return;
  HeadReduction(g);
  if (!Head) return;
  // The product of g with a quotient coprime to lm(g) has the divisible
  // monomial as its leading one, so merging it after the cursor cancels that
  // monomial and adds only smaller ones.
  MonomType q;
  MonomType *cursor = Head;
  while (cursor->Next)
    {
      if (cursor->Next->IsDivisibleBy(*g.Head))
        {
          q.SetQuotientOf(*cursor->Next, *g.Head);
          Polynom product(g);
          product *= q;
          MergeAt(&cursor->Next, product);
        }
      else
        cursor = cursor->Next;
    }
}

template <typename MonomType>
MonomType *Polynom<MonomType>::TakeLm()
{
  MonomType *lm = Head;
  if (lm)
    {
      Head = lm->Next;
      lm->Next = nullptr;
    }
  return lm;
}

template <typename MonomType>
int Polynom<MonomType>::Compare(const Polynom &other) const
{
  const MonomType *a = Head, *b = other.Head;
  for (; a && b; a = a->Next, b = b->Next)
    {
      int c = a->Compare(*b);
      if (c) return c;
    }
  if (a) return 1;
  if (b) return -1;
  return 0;
}

// Orders lists of polynomial pointers decreasingly.
template <typename PolynomType>
struct PointerMoreComparator
{
  bool operator()(const PolynomType *a, const PolynomType *b) const
  {
    if (!a || !b)
      throw std::string("BIBasis::PointerMoreComparator::operator(): at least one argument is NULL.");
    return a->Compare(*b) > 0;
  }
};

}  // namespace BIBasis
