/*
 * Worker functions that turn charge data into period series and then into q-series. The computeC
 * functions fill c0, c1 and c2 key by key; c0 is inverted, alpha and beta are c1 and c2 times that
 * inverse, and F combines them. The instanton series come from F, and the exponentials of alpha
 * feed ComputeLi2qNThr. Each stage needs its input series complete and sorted by key. Apart from
 * the inversion, the workers get item numbers through forEachWorkItem and publish to shared
 * outputs under a mutex, doing the series products before they lock.
 */
#include <mpreal.h>

#include "dazerev/gv-stages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "dazerev/gv-curves.hpp"

namespace gv {

using mpfr::mpreal;

namespace {

// Working precision for the life of a worker; the thread's MPFR caches are
// freed when it ends, normally or by an exception.
class WorkerPrecision {
 public:
  // Must run before the worker makes any mpreal, since new values take the default precision in
  // force at that moment.
  explicit WorkerPrecision(int bits) { mpreal::set_default_prec(static_cast<mpfr_prec_t>(bits)); }
  ~WorkerPrecision() { mpfr_free_cache(); }
  WorkerPrecision(const WorkerPrecision &) = delete;
  WorkerPrecision &operator=(const WorkerPrecision &) = delete;
};

// Charge products in 64 bits: two 32-bit charges may overflow an int.
inline std::int64_t mul64(int a, int b)
{
  return static_cast<std::int64_t>(a) * static_cast<std::int64_t>(b);
}

inline mpreal times(const mpreal &x, std::int64_t n) { return x * static_cast<long>(n); }

// Appends k without checking for it, so a key may be stored just once per series; a second store
// would list it twice. The keys are left in arrival order and need sorting before any product.
inline void store(Polynomial &p, int k, mpreal value)
{
  p.coeffs[k] = std::move(value);
  p.keys.push_back(k);
}

// D_l = sum_p psiF[p] B[p][l] - sum_i psiD[i] A[l][i], for l < h11.
std::vector<mpreal> logDerivatives(const std::vector<mpreal> &psiF,
                                   const std::vector<mpreal> &psiD, const IntMat &A,
                                   const IntMat &B, int h11)
{
  std::vector<mpreal> Dl(h11);
  for (int l = 0; l < h11; ++l) {
    mpreal s(0);
    for (std::size_t p = 0; p < psiF.size(); ++p) s += psiF[p] * B[p][l];
    for (std::size_t i = 0; i < psiD.size(); ++i) s -= psiD[i] * A[l][i];
    Dl[l] = s;
  }
  return Dl;
}

// The coefficients at one key of the series of each pair.
using PairTerms = std::vector<std::pair<const IntVec *, mpreal>>;

// Each term points at a pair in the caller's set, which must outlive it. c2 must already hold an
// entry for each pair, as at() throws otherwise. One lock covers the whole batch for k.
void storePairTerms(PairMap &c2, std::mutex &c2Lock, int k, PairTerms &terms)
{
  std::lock_guard<std::mutex> hold(c2Lock);
  for (auto &term : terms) store(c2.at(*term.first), k, std::move(term.second));
}

}  // namespace

// Handles keys whose charges are all non-negative; a negative one makes mpfactorial throw. The
// coefficient prod f! / prod d! is a ratio of gamma functions: c0 gets its value, c1 its first
// derivatives and c2 its second derivatives.
void computeC_0neg(Polynomial &c0, std::vector<Polynomial> &c1, PairMap &c2,
                   const std::vector<int> &items, const IntMat &A, const IntMat &B,
                   const IntMat &d, const IntMat &f, int precisionBits, std::mutex &resultLock,
                   std::mutex &c1Lock, std::mutex &c2Lock, int h11, int divisorCount,
                   int minMemory, int &counter, std::mutex &counterLock, const CurveSet &pairSet,
                   const mpreal &psi1, const mpreal &trigamma1)
{
  WorkerPrecision precision(precisionBits);
  const int itemCount = static_cast<int>(items.size());
  const std::size_t parts = B.size();
  forEachWorkItem(itemCount, counter, counterLock, minMemory, [&](const int t) {
    const int k = items[t];
    const IntVec &dk = d[k];

    // One part with f = 3 and charges 1, 1, 1 gives 3! / (1! 1! 1!) = 6.
    mpreal fact(1);
    for (std::size_t p = 0; p < parts; ++p) fact *= mpfactorial(f[p][k]);
    for (int i = 0; i < divisorCount; ++i) fact /= mpfactorial(dk[i]);

    std::vector<mpreal> psiF(parts), psiD(divisorCount);
    // The arguments are shifted by one because n! is Gamma(n + 1).
    for (std::size_t p = 0; p < parts; ++p) psiF[p] = mpdigamma(f[p][k] + 1, psi1);
    for (int i = 0; i < divisorCount; ++i) psiD[i] = mpdigamma(dk[i] + 1, psi1);

    const std::vector<mpreal> Dl = logDerivatives(psiF, psiD, A, B, h11);

    std::vector<mpreal> triF(parts), triD(divisorCount);
    for (std::size_t p = 0; p < parts; ++p) triF[p] = mptrigamma(f[p][k] + 1, trigamma1);
    for (int i = 0; i < divisorCount; ++i) triD[i] = mptrigamma(dk[i] + 1, trigamma1);

    PairTerms c2Terms;
    c2Terms.reserve(pairSet.size());
    for (const IntVec &pair : pairSet) {
      const int a = pair[0], b = pair[1];
      mpreal s(0);
      // The second derivative of fact is fact * (D_a D_b + the second derivative of log fact); the
      // trigamma sums are that last part.
      for (std::size_t p = 0; p < parts; ++p) s += times(triF[p], mul64(B[p][a], B[p][b]));
      for (int i = 0; i < divisorCount; ++i) s -= times(triD[i], mul64(A[a][i], A[b][i]));
      s += Dl[a] * Dl[b];
      c2Terms.emplace_back(&pair, fact * s);
    }

    {
      std::lock_guard<std::mutex> hold(resultLock);
      // Stores a copy, since fact is still needed for the c1 terms below.
      store(c0, k, mpreal(fact));
    }
    {
      std::lock_guard<std::mutex> hold(c1Lock);
      for (int l = 0; l < h11; ++l) store(c1[l], k, fact * Dl[l]);
    }
    storePairTerms(c2, c2Lock, k, c2Terms);
  });
}

// Handles keys with one negative charge, at j0; a row of items is (k, j0). 1/Gamma(1 + x) vanishes
// at x = -m, so c0 gets no term, and c1 and c2 keep what the derivatives of that factor
// contribute.
void computeC_1neg(std::vector<Polynomial> &c1, PairMap &c2, const IntMat &items,
                   const IntMat &A, const IntMat &B, const IntMat &d, const IntMat &f,
                   int precisionBits, std::mutex &c1Lock, std::mutex &c2Lock, int h11,
                   int divisorCount, int minMemory, int &counter, std::mutex &counterLock,
                   const CurveSet &pairSet, const mpreal &psi1)
{
  WorkerPrecision precision(precisionBits);
  const int itemCount = static_cast<int>(items.size());
  const std::size_t parts = B.size();
  forEachWorkItem(itemCount, counter, counterLock, minMemory, [&](const int t) {
    const int k = items[t][0];
    const int j0 = items[t][1];
    const IntVec &dk = d[k];
    const int m = -dk[j0];
    // The slope of 1/Gamma(1 + x) at x = -m is (-1)^(m-1) (m-1)!: charges -1, -2, -3 give 1, -1,
    // 2. The test is against 0 because -3 % 2 is -1 in C++.
    const int sign = (dk[j0] % 2 != 0) ? 1 : -1;

    mpreal fact(1);
    for (std::size_t p = 0; p < parts; ++p) fact *= mpfactorial(f[p][k]);
    fact *= mpfactorial(m - 1);
    for (int i = 0; i < divisorCount; ++i)
      if (i != j0) fact /= mpfactorial(dk[i]);

    std::vector<mpreal> psiF(parts), psiD(divisorCount);
    for (std::size_t p = 0; p < parts; ++p) psiF[p] = mpdigamma(f[p][k] + 1, psi1);
    // At j0 the usual argument, 1 - m, is a pole of digamma; psi(m) is what the next term of the
    // expansion of 1/Gamma supplies instead.
    for (int i = 0; i < divisorCount; ++i)
      psiD[i] = (i == j0) ? mpdigamma(m, psi1) : mpdigamma(dk[i] + 1, psi1);

    const std::vector<mpreal> Dl = logDerivatives(psiF, psiD, A, B, h11);

    std::vector<mpreal> c1Terms(h11);
    for (int l = 0; l < h11; ++l) c1Terms[l] = times(fact, mul64(sign, A[l][j0]));

    PairTerms c2Terms;
    c2Terms.reserve(pairSet.size());
    for (const IntVec &pair : pairSet) {
      const int a = pair[0], b = pair[1];
      // Product rule: one derivative must act on the vanishing factor, giving an entry of A at j0,
      // while the other acts on the rest, giving D. For a equal to b this is 2 A[a][j0] D_a.
      mpreal s = times(Dl[b], A[a][j0]) + times(Dl[a], A[b][j0]);
      s *= sign;
      c2Terms.emplace_back(&pair, s * fact);
    }

    {
      std::lock_guard<std::mutex> hold(c1Lock);
      for (int l = 0; l < h11; ++l) store(c1[l], k, std::move(c1Terms[l]));
    }
    storePairTerms(c2, c2Lock, k, c2Terms);
  });
}

// Handles keys with two negative charges; a row of items is (k, j0, j1). Two vanishing factors
// remove the value and the first derivatives, so c2 alone gets terms and no digamma values are
// needed.
void computeC_2neg(PairMap &c2, const IntMat &items, const IntMat &A, const IntMat &B,
                   const IntMat &d, const IntMat &f, int precisionBits, std::mutex &c2Lock,
                   int h11, int divisorCount, int minMemory, int &counter,
                   std::mutex &counterLock, const CurveSet &pairSet)
{
  (void)h11;
  WorkerPrecision precision(precisionBits);
  const int itemCount = static_cast<int>(items.size());
  const std::size_t parts = B.size();
  forEachWorkItem(itemCount, counter, counterLock, minMemory, [&](const int t) {
    const int k = items[t][0];
    const int j0 = items[t][1];
    const int j1 = items[t][2];
    const IntVec &dk = d[k];
    const int m0 = -dk[j0];
    const int m1 = -dk[j1];
    const bool odd0 = dk[j0] % 2 != 0;
    const bool odd1 = dk[j1] % 2 != 0;
    // Product of the signs for the two charges: -1 with -2 gives -1, while -1 with -3 gives 1.
    const int sign = (odd0 != odd1) ? -1 : 1;

    mpreal fact(sign);
    for (std::size_t p = 0; p < parts; ++p) fact *= mpfactorial(f[p][k]);
    fact *= mpfactorial(m0 - 1);
    fact *= mpfactorial(m1 - 1);
    for (int i = 0; i < divisorCount; ++i)
      if (i != j0 && i != j1) fact /= mpfactorial(dk[i]);

    PairTerms c2Terms;
    c2Terms.reserve(pairSet.size());
    for (const IntVec &pair : pairSet) {
      const int a = pair[0], b = pair[1];
      // Each of the two derivatives acts on a different vanishing factor, in both possible
      // assignments.
      const std::int64_t bracket = mul64(A[b][j1], A[a][j0]) + mul64(A[a][j1], A[b][j0]);
      c2Terms.emplace_back(&pair, times(fact, bracket));
    }

    storePairTerms(c2, c2Lock, k, c2Terms);
  });
}

// Writes invC0 without a lock, so nothing else may use it until this returns. An exception from
// PolyInv, thrown when c0 has no nonzero constant term, passes through.
void ComputeInvC0Thr(Polynomial &invC0, const Polynomial &c0, const IntMat &curves,
                     const IntVec &degrees, const CurveIndex &index, int precisionBits)
{
  WorkerPrecision precision(precisionBits);
  invC0 = PolyInv(c0, curves, degrees, index);
}

// alpha must already have one entry per entry of c1, because at() throws and does not grow the
// vector.
void ComputeAlphaThr(std::vector<Polynomial> &alpha, const Polynomial &invC0,
                     const std::vector<Polynomial> &c1, const IntMat &curves,
                     const IntVec &degrees, const CurveIndex &index, int precisionBits,
                     int &counter, std::mutex &counterLock, std::mutex &resultLock,
                     int minMemory)
{
  WorkerPrecision precision(precisionBits);
  const int itemCount = static_cast<int>(c1.size());
  forEachWorkItem(itemCount, counter, counterLock, minMemory, [&](const int l) {
    Polynomial s = PolyProd(invC0, c1.at(l), curves, degrees, index);
    std::lock_guard<std::mutex> hold(resultLock);
    alpha.at(l) = std::move(s);
  });
}

void ComputeBetaThr(PairMap &beta, const Polynomial &invC0, const PairMap &c2,
                    const IntMat &curves, const IntVec &degrees, const CurveIndex &index,
                    int precisionBits, int &counter, const IntMat &pairList,
                    std::mutex &counterLock, std::mutex &resultLock, int minMemory)
{
  WorkerPrecision precision(precisionBits);
  const int itemCount = static_cast<int>(pairList.size());
  forEachWorkItem(itemCount, counter, counterLock, minMemory, [&](const int t) {
    const IntVec &pair = pairList[t];
    Polynomial s = PolyProd(invC0, c2.at(pair), curves, degrees, index);
    // With ascending keys a constant term can be only at the front. It has to leave both the map
    // and the list to keep them in step.
    if (!s.empty() && s.keys.front() == 0) {
      s.coeffs.erase(0);
      s.keys.erase(s.keys.begin());
    }
    std::lock_guard<std::mutex> hold(resultLock);
    // operator[] may insert and so change the shared map, hence the lock even though the workers
    // write different pairs.
    beta[pair] = std::move(s);
  });
}

// Computes F = beta - alpha_a * alpha_b by subtracting beta from the product in place and flipping
// the sign: product 6 and beta 10 give -4, then 4.
void ComputeFThr(PairMap &F, const std::vector<Polynomial> &alpha, const PairMap &beta,
                 const IntMat &curves, const IntVec &degrees, const CurveIndex &index,
                 int precisionBits, int &counter, const IntMat &pairList,
                 std::mutex &counterLock, std::mutex &resultLock, int minMemory)
{
  WorkerPrecision precision(precisionBits);
  const int itemCount = static_cast<int>(pairList.size());
  forEachWorkItem(itemCount, counter, counterLock, minMemory, [&](const int t) {
    const IntVec pair{pairList[t][0], pairList[t][1]};
    Polynomial s = PolyProd(alpha.at(pair[0]), alpha.at(pair[1]), curves, degrees, index);
    PolySubIP(s, beta.at(pair));
    PolyProdScalarIP(s, -1);
    std::lock_guard<std::mutex> hold(resultLock);
    F[pair] = std::move(s);
  });
}

// Adds to inst[e] the sum over j <= i of kappa(e, j, i) F(j, i), with half weight for j = i. That
// equals half the sum over all ordered pairs when both factors are symmetric. It adds to what
// inst[e] already holds, so a fresh sum needs an empty start.
void ComputeInstThr(std::vector<Polynomial> &inst, const PairMap &F,
                    const IntersectionMap &kappa, const IntMat &curves, const IntVec &degrees,
                    const CurveIndex &index, int precisionBits, int &counter,
                    std::mutex &counterLock, std::mutex &resultLock, int instantonCount,
                    int cyDimension, int minMemory)
{
  (void)index;
  (void)degrees;
  WorkerPrecision precision(precisionBits);
  const int n = curves.empty() ? 0 : static_cast<int>(curves.front().size());
  forEachWorkItem(instantonCount, counter, counterLock, minMemory, [&](const int e) {
    for (int j = 0; j < n; ++j) {
      for (int i = j; i < n; ++i) {
        IntVec key{e, j, i};
        // In dimension 3 the indices (2, 0, 1) are looked up as (0, 1, 2), so kappa must use
        // ascending keys; otherwise e stays first.
        if (cyDimension == 3) std::sort(key.begin(), key.end());
        auto found = kappa.find(key);
        if (found == kappa.end()) continue;
        Polynomial s = F.at(IntVec{j, i});
        // Converting to mpreal before halving keeps the fraction: 5 gives 2.5.
        if (j == i)
          PolyProdScalarIP(s, mpreal(found->second) / 2);
        else
          PolyProdScalarIP(s, found->second);
        std::lock_guard<std::mutex> hold(resultLock);
        PolySumIP(inst.at(e), s);
      }
    }
  });
}

// Both output vectors must already have an entry for each l; the pair is published under one lock.
void ComputeExpAlphaThr(std::vector<Polynomial> &expPos, std::vector<Polynomial> &expNeg,
                        const std::vector<Polynomial> &alpha, const IntMat &curves,
                        const IntVec &degrees, const CurveIndex &index, int precisionBits,
                        int &counter, std::mutex &counterLock, std::mutex &resultLock,
                        int minMemory)
{
  WorkerPrecision precision(precisionBits);
  const int itemCount = static_cast<int>(alpha.size());
  forEachWorkItem(itemCount, counter, counterLock, minMemory, [&](const int l) {
    Polynomial pos, neg;
    PolyExp(pos, neg, alpha[l], curves, degrees, index);
    std::lock_guard<std::mutex> hold(resultLock);
    expPos.at(l) = std::move(pos);
    expNeg.at(l) = std::move(neg);
  });
}

// Multiplies start by exp(N[l] * alpha_l) for each l, using powers of the ready exponentials: N =
// (2, 0, -1) multiplies by expPos[0]^2 and expNeg[2]. An all-zero N returns start.
Polynomial ComputeqN(const Polynomial &start, const IntVec &N,
                     const std::vector<Polynomial> &expPos, const std::vector<Polynomial> &expNeg,
                     const IntMat &curves, const IntVec &degrees, const CurveIndex &index)
{
  Polynomial result = start;
  const std::size_t h11 = curves.empty() ? 0 : curves.front().size();
  for (std::size_t l = 0; l < h11; ++l) {
    if (N[l] == 0) continue;
    // Negating as unsigned turns -3 into 3 and also handles the lowest int, whose negation would
    // overflow an int.
    Polynomial P = (N[l] > 0)
                       ? PolyPow(expPos.at(l), static_cast<unsigned>(N[l]), curves, degrees, index)
                       : PolyPow(expNeg.at(l), 0u - static_cast<unsigned>(N[l]), curves, degrees,
                                 index);
    result = PolyProd(result, P, curves, degrees, index);
  }
  return result;
}

// Estimates the work of the powers in ComputeqN, as PolyPow squares about once per bit of the
// exponent. (0, 1, -4) gives 0 + 1 + 3 = 4.
double bitSize(const IntVec &v)
{
  double s = 0;
  for (int x : v)
    if (x != 0) s += std::log2(std::fabs(static_cast<double>(x))) + 1;
  return s;
}

// Builds q = z^beta exp(sum of beta_l alpha_l) for each listed class, and its Li2. Exponents add,
// so q for beta is q for beta_k times the same expression for delta = beta - beta_k, and a stored
// window series can save powers. For beta = (4, 1), of cost 4, a window class (4, 0) leaves delta
// = (0, 1), of cost 1.
void ComputeLi2qNThr(const std::vector<int> &found, SeriesMap &qN, SeriesMap &li2,
                     const std::vector<SeriesMap> &windowMaps,
                     const std::vector<std::vector<int>> &windowLists,
                     const std::vector<Polynomial> &expPos, const std::vector<Polynomial> &expNeg,
                     const IntMat &curves, const IntVec &degrees, const CurveIndex &index,
                     int precisionBits, int &counter, std::mutex &counterLock,
                     std::mutex &resultLock, bool skip, int minMemory)
{
  WorkerPrecision precision(precisionBits);
  const int itemCount = static_cast<int>(found.size());
  forEachWorkItem(itemCount, counter, counterLock, minMemory, [&](const int t) {
    const int c = found[t];
    const IntVec &beta = curves.at(c);
    IntVec N = beta;
    double m = bitSize(beta);

    // The cheapest remainder beta - beta_k over the window; the first in
    // window order among equals.
    const Polynomial *base = nullptr;
    int remainderKey = -1;
    const std::size_t rows = std::min(windowMaps.size(), windowLists.size());
    IntVec delta(beta.size());
    for (std::size_t u = 0; u < rows; ++u) {
      for (int k : windowLists[u]) {
        const IntVec &bk = curves.at(k);
        for (std::size_t i = 0; i < beta.size(); ++i) delta[i] = beta[i] - bk[i];
        const double mu = bitSize(delta);
        // m starts as the cost of building from scratch, so a window class must beat that; the
        // strict test also keeps the earlier of two equals.
        if (!(mu < m)) continue;
        auto it = index.find(delta);
        // z^delta enters as a monomial and so needs a key; a delta outside the curve list is
        // passed over however cheap.
        if (it == index.end()) continue;
        // Points into windowMaps, which must stay unchanged while the workers run.
        base = &windowMaps[u].at(k);
        remainderKey = it->second;
        N = delta;
        m = mu;
      }
    }

    // Shifts the stored series by z^delta. ComputeqN then supplies the exponential for N, which is
    // delta here, or beta when no base was found.
    Polynomial start = base ? PolyProd(*base, Polynomial::monomial(remainderKey), curves,
                                       degrees, index)
                            : Polynomial::monomial(c);
    Polynomial q = ComputeqN(start, N, expPos, expNeg, curves, degrees, index);
    // With skip set, li2 receives a plain copy of q.
    Polynomial l = skip ? q : PolyLi2(q, curves, degrees, index);

    std::lock_guard<std::mutex> hold(resultLock);
    qN[c] = std::move(q);
    li2[c] = std::move(l);
  });
}

// Rounds to the nearest integer, so 2.9999 is recorded as 3. A NaN or infinity has no integer
// value and leaves z at its initial 0. The append takes no lock here.
void addCurveAndGV(GVResult &result, const IntVec &curve, const mpreal &value)
{
  mpz_class z;
  if (mpfr_number_p(value.mpfr_srcptr()))
    mpfr_get_z(z.get_mpz_t(), value.mpfr_srcptr(), MPFR_RNDN);
  result.emplace_back(curve, z);
}

}  // namespace gv
