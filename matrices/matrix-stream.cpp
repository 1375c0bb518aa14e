/*
 * Collects a stream of terms into one linked list per row and turns the lists into a matrix column
 * at the end of each polynomial. A term is built by appendTermBegin, then appendExponent for its
 * variables, then appendTermDone, which files it under the current component and clears the
 * exponents. appendPolynomialDone puts the lists in order and empties them, and idealDone produces
 * the matrix.
 */
#include "matrices/matrix-stream.hpp"

#include <string>

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "interface/xq-mem.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"

MatrixStream::MatrixStream(const FreeModule *F)
    : mPolyRing(F == nullptr ? nullptr : F->get_ring()->cast_to_PolyRing()),
      mFreeModule(F),
      mMatrixConstructor(),
      mValue(nullptr),
      mCurrentExponents(nullptr),
      mCurrentComponent(0),
      mCurrentColumn(nullptr),
      mLastTerms(nullptr),
      mNumVars(0),
      mRank(0)
{
  // Comes before F is used further, since a null F also ends up here.
  if (mPolyRing == nullptr)
    throw exc::engine_error("expected a free module over a polynomial ring");
  mMatrixConstructor = MatrixConstructor(F, 0);
  mNumVars = mPolyRing->n_vars();
  mRank = F->rank();
  size_t nvars = static_cast<size_t>(mNumVars > 0 ? mNumVars : 1);
  size_t rank = static_cast<size_t>(mRank > 0 ? mRank : 1);
  mCurrentExponents = static_cast<int *>(getmem_atomic_clear(sizeof(int) * nvars));
  mCurrentColumn = static_cast<Nterm **>(getmem_clear(sizeof(Nterm *) * rank));
  mLastTerms = static_cast<Nterm **>(getmem_clear(sizeof(Nterm *) * rank));
}

MatrixStream::~MatrixStream()
{
  freemem(mCurrentExponents);
  freemem(mCurrentColumn);
  freemem(mLastTerms);
}

void MatrixStream::appendTermBegin(int component)
{
  if (component < 0 || component >= mRank)
    throw exc::engine_error("component " + std::to_string(component) +
                            " out of range for a free module of rank " +
                            std::to_string(mRank));
  mCurrentComponent = component;
}

void MatrixStream::appendExponent(int variable, int exponent)
{
  if (variable < 0 || variable >= mNumVars)
    throw exc::engine_error("variable index " + std::to_string(variable) +
                            " out of range 0.." + std::to_string(mNumVars - 1));
  if (exponent < 0) throw exc::engine_error("negative exponents are not supported");
  // Adds to what the term already has, so exponents 2 and 3 for the same variable give 5.
  int &e = mCurrentExponents[variable];
  if (__builtin_add_overflow(e, exponent, &e))
    throw exc::engine_error("exponent overflow");
}

void MatrixStream::appendTermDone(mpz_class coefficient)
{
  const Ring *K = mPolyRing->getCoefficients();
  ring_elem c = K->from_int(coefficient.get_mpz_t());
  // Tested after the conversion into the coefficient ring, so 5 over the integers mod 5 is dropped
  // as well. The exponents must still be cleared, or they would leak into the next term.
  if (K->is_zero(c))
    {
      for (int v = 0; v < mNumVars; ++v) mCurrentExponents[v] = 0;
      return;
    }
  Nterm *t = mPolyRing->new_term();
  t->next = nullptr;
  t->coeff = c;
  mPolyRing->getMonoid()->from_expvector(mCurrentExponents, t->monom);
  for (int v = 0; v < mNumVars; ++v) mCurrentExponents[v] = 0;
  Nterm *&last = mLastTerms[mCurrentComponent];
  if (last == nullptr)
    mCurrentColumn[mCurrentComponent] = t;
  else
    last->next = t;
  last = t;
}

void MatrixStream::appendPolynomialDone()
{
  const Monoid *M = mPolyRing->getMonoid();
  for (int r = 0; r < mRank; ++r)
    {
      Nterm *&f = mCurrentColumn[r];
      // terms as they came: sort (and add equal monomials) unless already
      // strictly decreasing
      bool sorted = true;
      // Equal neighbours count as unsorted, so that a repeated monomial reaches the sort and is
      // merged.
      for (Nterm *t = f; t != nullptr && t->next != nullptr; t = t->next)
        if (M->compare(t->monom, t->next->monom) <= 0)
          {
            sorted = false;
            break;
          }
      if (!sorted) mPolyRing->sort(f);
    }
  vec v = mPolyRing->make_vec_from_array(mRank, mCurrentColumn);
  mMatrixConstructor.append(v);
  // The terms now belong to the column; a pointer left here would link the next polynomial's terms
  // onto them.
  for (int r = 0; r < mRank; ++r)
    {
      mCurrentColumn[r] = nullptr;
      mLastTerms[r] = nullptr;
    }
}

void MatrixStream::idealDone()
{
  mValue = mMatrixConstructor.to_matrix();
  mMatrixConstructor = MatrixConstructor();
}
