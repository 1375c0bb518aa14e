// The bookkeeping record of the involutive algorithm: a polynomial with its
// leading monomial, its ancestor, the element it is a prolongation of, and
// the variables already used for prolongations.
#pragma once

#include <set>
#include <string>

#include "bibasis/polynom.hpp"

namespace BIBasis {

template <typename MonomType>
class Triple
{
 public:
  // p is taken over when var is -1.  For a prolongation (var >= 0) only a
  // copy of p's leading monomial is kept; p stays with the caller.  A null
  // ancestor makes a full triple its own ancestor.
  Triple(Polynom<MonomType> *p, const Triple *ancestor, const std::set<short> &nmp,
         const Triple *weakAncestor, short var);
  ~Triple() { delete Poly; }
  Triple(const Triple &) = delete;
  Triple &operator=(const Triple &) = delete;

  const MonomType &GetLm() const { return *Lm; }
  const Polynom<MonomType> *GetPolynom() const { return Poly; }
  const Triple *GetAncestor() const { return Ancestor; }
  const Triple *GetWeakAncestor() const { return WeakAncestor; }
  const std::set<short> &GetNmp() const { return Nmp; }
  void SetNmp(short var) { Nmp.insert(var); }
  void ClearNmp() { Nmp.clear(); }
  short GetVariable() const { return Variable; }

  // Hands the polynomial over; the triple keeps no monomial afterwards.
  Polynom<MonomType> *TakePolynom()
  {
    Polynom<MonomType> *p = Poly;
    Poly = nullptr;
    Lm = &Polynom<MonomType>::UniteMonom;
    return p;
  }

  // Whether a's leading monomial is greater than b's.
  static bool Compare(const Triple *a, const Triple *b)
  {
    if (!a || !b) throw std::string("BIBasis::Triple::Compare(): at least one argument is NULL.");
    return a->Lm->Compare(*b->Lm) > 0;
  }

 private:
  const MonomType *Lm;
  Polynom<MonomType> *Poly;
  const Triple *Ancestor;
  const Triple *WeakAncestor;
  std::set<short> Nmp;
  short Variable;
};

template <typename MonomType>
Triple<MonomType>::Triple(Polynom<MonomType> *p, const Triple *ancestor,
                          const std::set<short> &nmp, const Triple *weakAncestor,
                          short var)
    : Lm(&Polynom<MonomType>::UniteMonom),
      Poly(nullptr),
      Ancestor(nullptr),
      WeakAncestor(nullptr),
      Variable(var)
{
  if (!p) return;
  Nmp = nmp;
  if (var == -1)
    {
      Poly = p;
      Ancestor = ancestor ? ancestor : this;
    }
  else
    {
      Poly = new Polynom<MonomType>;
      try
        {
          *Poly += p->Lm();
        }
      catch (...)
        {
          delete Poly;
          throw;
        }
      Ancestor = ancestor;
      WeakAncestor = weakAncestor;
    }
  Lm = &Poly->Lm();
}

}  // namespace BIBasis
