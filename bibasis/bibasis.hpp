// Boolean involutive bases by completion with prolongations, reduced at the
// end to an involutively reduced involutive basis or to the reduced Groebner
// basis.  The computation works in the Boolean ring (x^2 = x) over ZZ/2.
//
// Polynomials enter and leave in a plain form (BooleanPolynomial): a list of
// monomials, each the list of its variable indices (0 .. number of variables
// - 1, as set by SettingsManager::SetNumberOfVariables).  On input, repeated
// variables count once and equal monomials cancel in pairs; on output the
// monomials come leading first, each with its indices ascending.
#pragma once

#include <list>
#include <vector>

#include "bibasis/monomDL.hpp"
#include "bibasis/monomDRL.hpp"
#include "bibasis/monomLex.hpp"
#include "bibasis/qset.hpp"
#include "bibasis/tset.hpp"

namespace BIBasis {

typedef std::vector<int> VariableList;
typedef std::vector<VariableList> BooleanPolynomial;
typedef std::vector<BooleanPolynomial> BooleanPolynomialList;

template <typename MonomType>
class BooleanInvolutiveBasis
{
 public:
  typedef Polynom<MonomType> PolynomType;
  typedef Triple<MonomType> TripleType;

  // Runs the whole computation.  Every exception inside it is caught: its
  // text (a thrown std::string) or an unknown-error message is recorded
  // with ERROR, the basis is left empty and Failed() answers true.
  BooleanInvolutiveBasis(const BooleanPolynomialList &input, bool toGroebner);
  ~BooleanInvolutiveBasis() { Reset(); }
  BooleanInvolutiveBasis(const BooleanInvolutiveBasis &) = delete;
  BooleanInvolutiveBasis &operator=(const BooleanInvolutiveBasis &) = delete;

  bool Failed() const { return Failure; }
  const std::list<PolynomType *> &Basis() const { return GBasis; }
  BooleanPolynomialList ToPolynomialList() const;

  // The plain forms of one polynomial.
  static PolynomType *FromPlain(const BooleanPolynomial &p);
  static BooleanPolynomial ToPlain(const PolynomType &p);

  // The first polynomial of the list whose leading monomial divides p's,
  // ordinarily (toGroebner) or involutively; null when none, when p is null
  // or zero, or when the list is empty.
  const PolynomType *FindDivisor(const PolynomType *p, const std::list<PolynomType *> &list,
                                 bool toGroebner) const;
  // The normal form of p modulo the list, as a new polynomial; p is used up.
  PolynomType *Reduce(PolynomType *p, const std::list<PolynomType *> &list,
                      bool toGroebner) const;

 private:
  void ReduceSet(bool toGroebner);
  // The involutive normal form of t modulo T, as a new polynomial.
  PolynomType *NormalForm(const TripleType *t) const;
  // The completion loop over Q: the normal form of the smallest triple joins
  // T, the elements of T it properly divides return to Q, and its
  // prolongations join Q, until Q is empty or T holds 1.
  void ConstructInvolutiveBasis();
  void Reset();

  std::list<PolynomType *> GBasis;
  TSet<MonomType> IntermediateSet;
  QSet<MonomType> PendingSet;
  bool Failure = false;
};

// Runs the computation for the monomial order of the settings.  False (with
// the message pending, or for an unknown order none) when it failed.
bool ComputeBooleanInvolutiveBasis(const BooleanPolynomialList &input, bool toGroebner,
                                   BooleanPolynomialList &result);

extern template class BooleanInvolutiveBasis<MonomLex>;
extern template class BooleanInvolutiveBasis<MonomDL>;
extern template class BooleanInvolutiveBasis<MonomDRL>;

}  // namespace BIBasis
