// Truncated multivariate series of the Gopakumar-Vafa computation.
//
// A series is a power series in the Kaehler coordinates whose monomials are
// curve classes: the term with key k stands for z^beta, beta the k-th class
// of the sorted curve list (the monomial dictionary).  Every product is cut
// at the truncation degree (the last entry of the degree list) and restricted
// to the classes of the list.  Coefficients are multiprecision reals.
//
// <mpreal.h> must come before anything that includes <mpfr.h>.
#pragma once

#include <mpreal.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/services/malloc-allocator.hpp"

namespace gv {

using IntVec = std::vector<int>;
using IntMat = std::vector<IntVec>;

// The series, which the stage threads build and drop at a high rate, live
// in malloc memory, off the collector.
using ::MallocAllocator;

using KeyList = std::vector<int, MallocAllocator<int>>;
using CoefficientMap = std::unordered_map<int, mpfr::mpreal, std::hash<int>, std::equal_to<int>,
                                          MallocAllocator<std::pair<const int, mpfr::mpreal>>>;

// Hash of an integer vector; mixes every entry.  Used by every map and set
// keyed by curve classes or index pairs.
struct VectorHash {
  std::size_t operator()(const IntVec &v) const noexcept;
};

using CurveSet = std::unordered_set<IntVec, VectorHash>;
using CurveIndex = std::unordered_map<IntVec, int, VectorHash>;

// A truncated series.  Invariant: `keys` holds exactly the keys of `coeffs`,
// ascending (and so ascending by degree).  Stage c of the period computation
// is the one writer that leaves `keys` unsorted until its clean-up.
class Polynomial {
 public:
  CoefficientMap coeffs;
  KeyList keys;

  Polynomial() = default;
  Polynomial(const Polynomial &) = default;
  Polynomial &operator=(const Polynomial &) = default;
  Polynomial(Polynomial &&other) noexcept
      : coeffs(std::move(other.coeffs)), keys(std::move(other.keys))
  {
    other.coeffs.clear();
    other.keys.clear();
  }
  Polynomial &operator=(Polynomial &&other) noexcept
  {
    if (this != &other) {
      coeffs = std::move(other.coeffs);
      keys = std::move(other.keys);
      other.coeffs.clear();
      other.keys.clear();
    }
    return *this;
  }

  bool empty() const { return keys.empty(); }
  std::size_t size() const { return keys.size(); }
  bool has(int k) const { return coeffs.find(k) != coeffs.end(); }
  // Checked read of a coefficient (std::out_of_range when absent).
  const mpfr::mpreal &at(int k) const { return coeffs.at(k); }

  // The series one: {0: 1} at the thread's default precision.
  static Polynomial one();
  // The monomial {k: 1}.
  static Polynomial monomial(int k);
};

// Series arithmetic.  "dictionary" is (sorted curve list, degree list, curve
// index); the truncation degree is the last entry of the degree list.
Polynomial PolyProd(const Polynomial &a, const Polynomial &b, const IntMat &curves,
                    const IntVec &degrees, const CurveIndex &index);
Polynomial PolyTrunc(const Polynomial &p, int limit, const IntVec &degrees);
int PolyMinDeg(const Polynomial &p, const IntVec &degrees);

void PolySumIP(Polynomial &p, const Polynomial &q);
void PolySubIP(Polynomial &p, const Polynomial &q);
void PolySumFactIP(Polynomial &p, const Polynomial &q, int n);
void PolySumDivIP(Polynomial &p, const Polynomial &q, int n);
void PolySumDivIP(Polynomial &p, const Polynomial &q, const mpfr::mpreal &x);
void PolyProdScalarIP(Polynomial &p, int n);
void PolyProdScalarIP(Polynomial &p, const mpfr::mpreal &x);
void PolyDivIP(Polynomial &p, int n);
void PolyDivIP(Polynomial &p, const mpfr::mpreal &x);
// Removes the terms with |c| < threshold; keeps the walking order of the
// survivors, sorting them when sortKeys is true.
void PolyCleanUp(Polynomial &p, const mpfr::mpreal &threshold, bool sortKeys);

// 1/p; std::invalid_argument "Polynomial is not invertible." unless p starts
// with a nonzero constant term.
Polynomial PolyInv(const Polynomial &p, const IntMat &curves, const IntVec &degrees,
                   const CurveIndex &index);
// expPos = e^x, expNeg = e^-x (both overwritten).
void PolyExp(Polynomial &expPos, Polynomial &expNeg, const Polynomial &x, const IntMat &curves,
             const IntVec &degrees, const CurveIndex &index);
Polynomial PolyPow(const Polynomial &p, unsigned n, const IntMat &curves, const IntVec &degrees,
                   const CurveIndex &index);
// Li2(p) = sum p^i / i^2; refuses a series with a constant term (after writing
// it to standard error).
Polynomial PolyLi2(const Polynomial &p, const IntMat &curves, const IntVec &degrees,
                   const CurveIndex &index);

// n!, psi(n) from psi(1), psi'(n) from psi'(1), at integers.
mpfr::mpreal mpfactorial(int n);
mpfr::mpreal mpdigamma(int n, const mpfr::mpreal &psi1);
mpfr::mpreal mptrigamma(int n, const mpfr::mpreal &trigamma1);

// Text forms, written to standard error and ended by an end of line.
void PolyPrint(const Polynomial &p, char letter);
void PolyPrint(const Polynomial &p, const IntMat &curves, char letter);

}  // namespace gv
