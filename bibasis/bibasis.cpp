/*
 * Turns plain Boolean polynomials into an involutive or Groebner basis. The constructor drives it
 * all: the input is converted into GBasis, interreduced, handed to PendingSet, completed by moving
 * triples between PendingSet and IntermediateSet, then brought back to GBasis for a last
 * reduction. The lists hold owning raw pointers, so each step keeps a polynomial either in a list
 * or in a unique_ptr, and Reset can free what a thrown exception leaves behind. The monomial order
 * and the number of variables are global settings and must be fixed before a computation starts.
 */
#include "bibasis/bibasis.hpp"

#include <memory>
#include <string>

#include "bibasis/settings-manager.hpp"
#include "platform/text/error.hpp"

namespace BIBasis {

template <typename MonomType>
BooleanInvolutiveBasis<MonomType>::BooleanInvolutiveBasis(const BooleanPolynomialList &input,
                                                          bool toGroebner)
{
  try
    {
      for (const BooleanPolynomial &p : input)
        {
          // The slot is made first, so a failing list allocation cannot leak the polynomial; if
          // FromPlain throws, the null left here is harmless to Reset.
          GBasis.push_back(nullptr);
          GBasis.back() = FromPlain(p);
        }
      // This first pass uses ordinary division whatever toGroebner says; the flag only decides the
      // form of the final reduction.
      ReduceSet(true);
      PendingSet.Insert(GBasis);
      GBasis.clear();
      ConstructInvolutiveBasis();
      PendingSet.Clear();
      IntermediateSet.TakePolynoms(GBasis);
      ReduceSet(toGroebner);
    }
  catch (const std::string &text)
    {
      // The text goes through "%s" so that a percent sign in it is not read as a format.
      ERROR("%s", text.c_str());
      Failure = true;
      Reset();
    }
  catch (...)
    {
      ERROR("BIBasis::BooleanInvolutiveBasis::BooleanInvolutiveBasis(): unknown error.");
      Failure = true;
      Reset();
    }
}

template <typename MonomType>
void BooleanInvolutiveBasis<MonomType>::Reset()
{
  IntermediateSet.Clear();
  PendingSet.Clear();
  for (PolynomType *p : GBasis) delete p;
  // The destructor calls Reset again after a failed construction; pointers kept here would then be
  // deleted twice.
  GBasis.clear();
}

// Sums the monomials one by one over ZZ/2: {{0, 1}, {1, 0, 0}, {2}} gives x0x1 + x0x1 + x2 = x2.
// An empty variable list stands for the constant 1, an empty p for zero.
template <typename MonomType>
Polynom<MonomType> *BooleanInvolutiveBasis<MonomType>::FromPlain(const BooleanPolynomial &p)
{
  std::unique_ptr<PolynomType> result(new PolynomType);
  short n = Monom::GetDimIndepend();
  for (const VariableList &variables : p)
    {
      MonomType m;
      for (int v : variables)
        {
          // Checked before the cast to short, which would turn an index such as 65536 into 0.
          if (v < 0 || v >= n)
            throw std::string("BIBasis::BooleanInvolutiveBasis: variable index out of range.");
          m.MultiplyBy(static_cast<short>(v));
        }
      *result += m;
    }
  return result.release();
}

template <typename MonomType>
BooleanPolynomial BooleanInvolutiveBasis<MonomType>::ToPlain(const PolynomType &p)
{
  BooleanPolynomial result;
  for (const MonomType *m = p.Begin(); m; m = m->Next)
    {
      std::set<short> variables = m->GetVariablesSet();
      result.emplace_back(variables.begin(), variables.end());
    }
  return result;
}

template <typename MonomType>
BooleanPolynomialList BooleanInvolutiveBasis<MonomType>::ToPolynomialList() const
{
  BooleanPolynomialList result;
  for (const PolynomType *p : GBasis) result.push_back(ToPlain(*p));
  return result;
}

template <typename MonomType>
const Polynom<MonomType> *BooleanInvolutiveBasis<MonomType>::FindDivisor(
    const PolynomType *p, const std::list<PolynomType *> &list, bool toGroebner) const
{
  if (!p || p->IsZero()) return nullptr;
  const MonomType &u = p->Lm();
  for (const PolynomType *d : list)
    {
      // A zero element reduces nothing; taking it as a divisor would loop.
      if (!d || d->IsZero()) continue;
      const MonomType &w = d->Lm();
      // The conditional binds weaker than &&, so the degree test belongs to the involutive branch
      // alone. It is a cheap filter: a monomial of higher degree cannot divide u.
      if (toGroebner ? u.IsDivisibleBy(w)
                     : w.Degree() <= u.Degree() && u.IsInvolutivelyDivisibleBy(w))
        return d;
    }
  return nullptr;
}

template <typename MonomType>
Polynom<MonomType> *BooleanInvolutiveBasis<MonomType>::Reduce(
    PolynomType *p, const std::list<PolynomType *> &list, bool toGroebner) const
{
  if (!p) return nullptr;
  std::unique_ptr<PolynomType> h(new PolynomType);
  // last is the link behind h's final monomial, so each append takes constant time.
  MonomType **last = h->EndLink();
  while (!p->IsZero())
    {
      while (const PolynomType *d = FindDivisor(p, list, toGroebner)) p->Reduction(*d);
      // An irreducible leading monomial moves to h and the loop goes on with the rest, so tails
      // are reduced as well. Ordinarily reducing x0x1 + x1 by x1 + 1 gives x0 + 1. p ends up zero
      // but still belongs to the caller.
      if (!p->IsZero()) last = PolynomType::Append(last, p->TakeLm());
    }
  return h.release();
}

template <typename MonomType>
void BooleanInvolutiveBasis<MonomType>::ReduceSet(bool toGroebner)
{
  GBasis.sort(PointerMoreComparator<PolynomType>());
  std::list<PolynomType *> reduced;
  try
    {
      while (!GBasis.empty())
        {
          std::unique_ptr<PolynomType> p(GBasis.front());
          GBasis.pop_front();
          std::unique_ptr<PolynomType> h(Reduce(p.get(), reduced, toGroebner));
          if (!h || h->IsZero()) continue;
          // Elements whose leading monomial h divides go back for another
          // round.
          for (auto it = reduced.begin(); it != reduced.end();)
            {
              // Taken before the splice, which moves the node into GBasis; stepping from it
              // afterwards would continue in the wrong list.
              auto next = std::next(it);
              // Ordinary division in both modes. With h leading in x0, an element leading in x0x1
              // goes back and, if x0 does not divide it involutively, rejoins the list behind h.
              if ((*it)->Lm().IsDivisibleBy(h->Lm())) GBasis.splice(GBasis.end(), reduced, it);
              it = next;
            }
          reduced.push_back(nullptr);
          reduced.back() = h.release();
        }
      // The leading monomials are now final: reduce the tails.
      for (size_t k = reduced.size(); k > 0; --k)
        {
          // Each element is taken out before it is reduced, as it would otherwise reduce itself to
          // zero.
          std::unique_ptr<PolynomType> p(reduced.front());
          reduced.pop_front();
          // During Reduce the list holds this null slot, which FindDivisor skips.
          reduced.push_back(nullptr);
          reduced.back() = Reduce(p.get(), reduced, toGroebner);
        }
    }
  catch (...)
    {
      // Puts the survivors back under GBasis, where Reset frees them.
      GBasis.splice(GBasis.end(), reduced);
      throw;
    }
  GBasis.swap(reduced);
}

template <typename MonomType>
Polynom<MonomType> *BooleanInvolutiveBasis<MonomType>::NormalForm(const TripleType *t) const
{
  std::unique_ptr<PolynomType> q;
  // Variable -1 marks a triple that carries its own polynomial. Any other value is a prolongation,
  // multiplied out only now from its weak ancestor, which must therefore still be alive.
  if (t->GetVariable() == -1)
    q.reset(new PolynomType(*t->GetPolynom()));
  else
    {
      q.reset(new PolynomType(*t->GetWeakAncestor()->GetPolynom()));
      *q *= t->GetVariable();
    }
  std::unique_ptr<PolynomType> h(new PolynomType);
  MonomType **last = h->EndLink();
  for (;;)
    {
      while (!q->IsZero())
        {
          const TripleType *divisor = IntermediateSet.Find(q->Lm());
          if (!divisor) break;
          // Only the head is cancelled here; lower terms get their turn when they become the
          // leading monomial.
          q->HeadReduction(*divisor->GetPolynom());
        }
      if (q->IsZero()) break;
      last = PolynomType::Append(last, q->TakeLm());
    }
  return h.release();
}

template <typename MonomType>
void BooleanInvolutiveBasis<MonomType>::ConstructInvolutiveBasis()
{
  // Nmp only ever names prolongations that exist or were treated: a
  // prolongation starts with none of its own, and an element returning to Q
  // loses its Nmp together with its prolongations.  So every element of the
  // final T had each of its prolongations reduced.
  //
  // Triples taken out of T wait here until they are merged back into Q.
  std::list<TripleType *> moved;
  try
    {
      while (!PendingSet.Empty())
        {
          std::unique_ptr<TripleType> t(PendingSet.Get());
          std::unique_ptr<PolynomType> h(NormalForm(t.get()));
          if (h->IsZero()) continue;

          std::set<short> nmp;
          const TripleType *ancestor = nullptr;
          // With the leading monomial unchanged, the element keeps its ancestor and the record of
          // prolongations already treated; with a new one it starts afresh.
          if (h->Lm() == t->GetLm())
            {
              nmp = t->GetNmp();
              // A triple that is its own ancestor is passed on as null, because t is deleted just
              // below and the pointer would dangle.
              ancestor = t->GetAncestor() == t.get() ? nullptr : t->GetAncestor();
            }
          t.reset();

          // Elements whose leading monomial h's properly divides go back to
          // Q.  Their prolongations, rebuilt from them, go; so does the
          // record of those prolongations, so that they are made again when
          // the element returns with the same leading monomial.
          for (auto it = IntermediateSet.Begin(); it != IntermediateSet.End();)
            {
              TripleType *s = *it;
              if (s->GetLm().IsTrueDivisibleBy(h->Lm()))
                {
                  PendingSet.DeleteProlongationsOf(s);
                  s->ClearNmp();
                  moved.push_back(s);
                  it = IntermediateSet.Erase(it);
                }
              else
                ++it;
            }

          // Read now, since h is null after the release below.
          const bool unit = h->Lm().Degree() == 0;
          TripleType *added = new TripleType(h.get(), ancestor, nmp, nullptr, -1);
          // Released only once the triple exists, so a throwing constructor call leaves h as the
          // owner.
          h.release();
          IntermediateSet.PushBack(added);
          if (unit)
            {
              // Every other element was a multiple of 1.
              for (TripleType *s : moved) delete s;
              moved.clear();
              // Q may still hold triples at this point; the constructor clears it after the loop.
              break;
            }
          IntermediateSet.CollectNonMultiProlongations(std::prev(IntermediateSet.End()), moved);
          // moved now mixes returned elements with new prolongations, so it is put in triple order
          // before joining Q.
          moved.sort(TripleType::Compare);
          PendingSet.Merge(moved);
        }
    }
  catch (...)
    {
      // These triples are in neither T nor Q, so Reset would not reach them.
      for (TripleType *s : moved) delete s;
      throw;
    }
}

bool ComputeBooleanInvolutiveBasis(const BooleanPolynomialList &input, bool toGroebner,
                                   BooleanPolynomialList &result)
{
  switch (GetSettingsManager().GetMonomialOrder())
    {
      case Monom::Lex:
        {
          BooleanInvolutiveBasis<MonomLex> basis(input, toGroebner);
          // On failure result is left untouched.
          if (basis.Failed()) return false;
          result = basis.ToPolynomialList();
          return true;
        }
      case Monom::DegLex:
        {
          BooleanInvolutiveBasis<MonomDL> basis(input, toGroebner);
          if (basis.Failed()) return false;
          result = basis.ToPolynomialList();
          return true;
        }
      case Monom::DegRevLex:
        {
          BooleanInvolutiveBasis<MonomDRL> basis(input, toGroebner);
          if (basis.Failed()) return false;
          result = basis.ToPolynomialList();
          return true;
        }
    }
  return false;
}

// The member templates are defined in this file and the header declares these instances extern, so
// a further monomial type needs its own line here to link.
template class BooleanInvolutiveBasis<MonomLex>;
template class BooleanInvolutiveBasis<MonomDL>;
template class BooleanInvolutiveBasis<MonomDRL>;

}  // namespace BIBasis
