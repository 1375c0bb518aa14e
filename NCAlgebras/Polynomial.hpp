// Noncommutative polynomials: coefficients and monomial records side by
// side, in two vectors on the collected heap.
//
// Invariants kept by every producer: terms sorted by the free monoid's
// order, largest first (the first term is the leading term); no zero
// coefficient; no word twice.  Zero is the polynomial with no terms.
//
// A polynomial handed out as a ring element lives on the collected heap and
// is never changed afterwards.
#pragma once

#include <cstddef>

#include "NCAlgebras/Word.hpp"
#include "newdelete.hpp"
#include "ring-elem.hpp"

// Coefficients are ring elements of the algebra's coefficient ring.
class CoefficientRingType
{
 public:
  typedef ring_elem ElementType;
};

template <typename CoeffRing>
class Polynomial : public our_new_delete
{
 public:
  typedef typename CoeffRing::ElementType Coeff;
  typedef gc_vector<Coeff> CoeffVector;
  typedef gc_vector<int> MonomialVector;

  class const_iterator
  {
    typename CoeffVector::const_iterator mCoeff;
    const int *mMonom;

   public:
    const_iterator(typename CoeffVector::const_iterator c, const int *m) : mCoeff(c), mMonom(m)
    {
    }
    const Coeff &coeff() const { return *mCoeff; }
    Monom monom() const { return Monom(mMonom); }
    const int *monomPointer() const { return mMonom; }
    const_iterator &operator++()
    {
      ++mCoeff;
      mMonom += *mMonom;
      return *this;
    }
    bool operator==(const const_iterator &b) const { return mCoeff == b.mCoeff; }
    bool operator!=(const const_iterator &b) const { return mCoeff != b.mCoeff; }
  };

  Polynomial() {}

  int numTerms() const { return static_cast<int>(mCoefficients.size()); }
  bool isZero() const { return mCoefficients.empty(); }

  const_iterator cbegin() const
  {
    return const_iterator(mCoefficients.cbegin(), mMonomials.data());
  }
  const_iterator cend() const
  {
    return const_iterator(mCoefficients.cend(), mMonomials.data() + mMonomials.size());
  }

  CoeffVector &getCoeffInserter() { return mCoefficients; }
  MonomialVector &getMonomInserter() { return mMonomials; }
  const CoeffVector &coefficients() const { return mCoefficients; }
  const MonomialVector &monomials() const { return mMonomials; }

  void clear()
  {
    mCoefficients.clear();
    mMonomials.clear();
  }
  void swap(Polynomial &g)
  {
    mCoefficients.swap(g.mCoefficients);
    mMonomials.swap(g.mMonomials);
  }

 private:
  CoeffVector mCoefficients;
  MonomialVector mMonomials;
};

typedef Polynomial<CoefficientRingType> Poly;
typedef gc_vector<const Poly *> ConstPolyList;
typedef gc_vector<Poly *> PolyList;
