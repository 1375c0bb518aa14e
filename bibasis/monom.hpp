// Boolean monomials (x^2 = x): a product of distinct variables, kept as a
// sorted list of variable indices whose length is the degree.  Variable 0 is
// the largest variable in every order.  Monom declares the operations; the
// three final classes MonomLex, MonomDL and MonomDRL implement them for the
// lexicographic, degree-lexicographic and degree-reverse-lexicographic
// orders.  Monomials and their list nodes live in fixed-size pools.
#pragma once

#include <cstddef>
#include <set>

#include "platform/services/bibasis-allocator.hpp"

namespace BIBasis {

class Monom
{
 public:
  enum Order
  {
    Lex = 0,
    DegLex = 1,
    DegRevLex = 2
  };

  struct VarsListNode
  {
    short Value;
    VarsListNode *Next;

    static FastAllocator Allocator;
    static void *operator new(size_t) { return Allocator.Allocate(); }
    static void operator delete(void *p) { Allocator.Free(p); }
  };

  Monom() : ListHead(nullptr), TotalDegree(0) {}

  // x_var times this monomial (nothing changes when var is present).
  virtual void MultiplyBy(short var) = 0;
  // The node holding var, else the node after which var would be inserted;
  // null when the list is empty or var would stand first.
  virtual VarsListNode *Find(short var) const = 0;
  virtual ~Monom() {}
  virtual unsigned short Degree() const { return TotalDegree; }
  virtual void SetOne() = 0;
  // Whether var divides this monomial.
  virtual bool operator[](short var) const = 0;
  // The largest variable index of the monomial; 0 for the monomial 1.
  virtual short FirstMultiVar() const = 0;
  virtual std::set<short> GetVariablesSet() const = 0;

  // Number of variables of the current computation.
  static short GetDimIndepend() { return DimIndepend; }
  static void SetDimIndepend(short dimIndepend);

 protected:
  VarsListNode *ListHead;
  unsigned short TotalDegree;

  static short DimIndepend;
};

// The list operations shared by the three orders.  The list ascends in
// variable index, or descends when Descending is set; Self is the final
// class, whose objects chain through Next inside a polynomial.
template <class Self, bool Descending>
class SortedVarsMonom : public Monom
{
 public:
  Self *Next = nullptr;

  SortedVarsMonom() = default;
  SortedVarsMonom(const SortedVarsMonom &other) : Monom() { CopyList(other); }
  SortedVarsMonom &operator=(const SortedVarsMonom &other)
  {
    if (this != &other)
      {
        SetOne();
        CopyList(other);
      }
    return *this;
  }
  ~SortedVarsMonom() override { FreeList(); }

  VarsListNode *Find(short var) const override
  {
    VarsListNode *node = ListHead;
    if (!node || Before(var, node->Value)) return nullptr;
    while (node->Next && !Before(var, node->Next->Value)) node = node->Next;
    return node;
  }

  bool operator[](short var) const override
  {
    VarsListNode *node = Find(var);
    return node && node->Value == var;
  }

  void MultiplyBy(short var) override
  {
    VarsListNode *position = Find(var);
    if (position && position->Value == var) return;
    VarsListNode *node = new VarsListNode;
    node->Value = var;
    if (position)
      {
        node->Next = position->Next;
        position->Next = node;
      }
    else
      {
        node->Next = ListHead;
        ListHead = node;
      }
    ++TotalDegree;
  }

  void SetOne() override
  {
    FreeList();
    TotalDegree = 0;
  }

  short FirstMultiVar() const override
  {
    if (!ListHead) return 0;
    if (Descending) return ListHead->Value;
    VarsListNode *node = ListHead;
    while (node->Next) node = node->Next;
    return node->Value;
  }

  std::set<short> GetVariablesSet() const override
  {
    std::set<short> result;
    for (VarsListNode *node = ListHead; node; node = node->Next) result.insert(node->Value);
    return result;
  }

  const VarsListNode *Begin() const { return ListHead; }

  bool operator==(const SortedVarsMonom &other) const
  {
    if (TotalDegree != other.TotalDegree) return false;
    const VarsListNode *a = ListHead, *b = other.ListHead;
    for (; a && b; a = a->Next, b = b->Next)
      if (a->Value != b->Value) return false;
    return !a && !b;
  }
  bool operator!=(const SortedVarsMonom &other) const { return !(*this == other); }

  // Whether other divides this monomial (its variables are a subset).
  bool IsDivisibleBy(const SortedVarsMonom &other) const
  {
    if (other.TotalDegree > TotalDegree) return false;
    const VarsListNode *a = ListHead, *b = other.ListHead;
    while (b)
      {
        while (a && Before(a->Value, b->Value)) a = a->Next;
        if (!a || a->Value != b->Value) return false;
        a = a->Next;
        b = b->Next;
      }
    return true;
  }

  // Whether other divides this monomial and has a smaller degree.
  bool IsTrueDivisibleBy(const SortedVarsMonom &other) const
  {
    return other.TotalDegree < TotalDegree && IsDivisibleBy(other);
  }

  // Whether other divides this monomial involutively: every variable of
  // this monomial outside other has a larger index than every variable of
  // other.  A prefix test for ascending lists, a suffix test for descending.
  bool IsInvolutivelyDivisibleBy(const SortedVarsMonom &other) const
  {
    if (other.TotalDegree > TotalDegree) return false;
    const VarsListNode *a = ListHead, *b = other.ListHead;
    if (Descending)
      for (int skip = TotalDegree - other.TotalDegree; skip > 0; --skip) a = a->Next;
    for (; b; a = a->Next, b = b->Next)
      if (a->Value != b->Value) return false;
    return true;
  }

  // This monomial becomes a with the variables of b removed.
  void SetQuotientOf(const SortedVarsMonom &a, const SortedVarsMonom &b)
  {
    SetOne();
    VarsListNode **tail = &ListHead;
    const VarsListNode *q = b.ListHead;
    for (const VarsListNode *p = a.ListHead; p; p = p->Next)
      {
        while (q && Before(q->Value, p->Value)) q = q->Next;
        if (q && q->Value == p->Value) continue;
        VarsListNode *node = new VarsListNode;
        node->Value = p->Value;
        node->Next = nullptr;
        *tail = node;
        tail = &node->Next;
        ++TotalDegree;
      }
  }

  // The lexicographic walk over the two lists: at the first differing
  // position the smaller index makes the greater monomial; of two lists one
  // of which continues the other, the longer is greater.
  int CompareLists(const SortedVarsMonom &other) const
  {
    const VarsListNode *a = ListHead, *b = other.ListHead;
    for (; a && b; a = a->Next, b = b->Next)
      if (a->Value != b->Value) return a->Value < b->Value ? 1 : -1;
    return a ? 1 : (b ? -1 : 0);
  }

 protected:
  static bool Before(short x, short y) { return Descending ? x > y : x < y; }

  void CopyList(const SortedVarsMonom &other)
  {
    VarsListNode **tail = &ListHead;
    *tail = nullptr;
    try
      {
        for (const VarsListNode *p = other.ListHead; p; p = p->Next)
          {
            VarsListNode *node = new VarsListNode;
            node->Value = p->Value;
            node->Next = nullptr;
            *tail = node;
            tail = &node->Next;
          }
      }
    catch (...)
      {
        FreeList();
        throw;
      }
    TotalDegree = other.TotalDegree;
  }

  void FreeList()
  {
    while (ListHead)
      {
        VarsListNode *next = ListHead->Next;
        delete ListHead;
        ListHead = next;
      }
  }
};

}  // namespace BIBasis
