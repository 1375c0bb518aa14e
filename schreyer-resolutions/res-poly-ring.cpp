#include "schreyer-resolutions/res-poly-ring.hpp"

#include <cstdio>
#include <ostream>

#include "schreyer-resolutions/res-monomial-sorter.hpp"

std::atomic<int64_t> ResPolynomial::npoly_destructor{0};
std::atomic<int64_t> ResPolynomialConstructor::ncalls{0};
std::atomic<int64_t> ResPolynomialConstructor::ncalls_fromarray{0};

void ResPolyRing::memUsage(const ResPolynomial &f, long &nterms, long &bytes_used,
                           long &bytes_alloc) const
{
  nterms += f.len;
  bytes_used += static_cast<long>(f.monoms.size() * sizeof(int));
  bytes_alloc += static_cast<long>(f.monoms.capacity() * sizeof(int));
}

void ResPolynomialConstructor::setPoly(ResPolynomial &result)
{
  ++ncalls;
  const VectorArithmetic &V = mRing.vectorArithmetic();
  int slots = mRing.monoid().max_monomial_size();
  result.len = static_cast<int>(V.size(mCoefficients));
  if (!result.coeffs.isNull()) V.deallocateElementArray(result.coeffs);
  result.coeffs = mCoefficients;
  mCoefficients = ElementArray();
  result.monoms.resize(static_cast<size_t>(result.len) * static_cast<size_t>(slots));
  int *out = result.monoms.data();
  for (const int *m : mMonomials)
    {
      for (int i = 0; i < slots; i++) out[i] = m[i];
      out += slots;
    }
}

void ResPolynomialConstructor::setPolyFromArray(ResPolynomial &result, int len,
                                                ElementArray &coeffs, res_vector<int> &monoms)
{
  ++ncalls_fromarray;
  std::swap(result.len, len);
  std::swap(result.coeffs, coeffs);
  result.monoms.swap(monoms);
}

bool check_poly(const ResPolyRing &R, const ResPolynomial &f, const ResSchreyerOrder &order)
{
  std::vector<const int *> monoms;
  int slots = R.monoid().max_monomial_size();
  for (int i = 0; i < f.len; i++) monoms.push_back(f.monoms.data() + i * slots);
  ResMonomialSorter sorter(R.originalMonoid(), R.monoid(), order, monoms);
  return sorter.ordered();
}

void display_poly(std::ostream &o, const ResPolyRing &R, const ResPolynomial &f)
{
  int slots = R.monoid().max_monomial_size();
  for (int i = 0; i < f.len; i++)
    {
      R.vectorArithmetic().displayCoefficient(o, f.coeffs, i);
      o.flush();
      std::fflush(stdout);
      R.monoid().showAlpha(f.monoms.data() + i * slots);
    }
}
