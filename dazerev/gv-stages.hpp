// Series stages of the Gopakumar-Vafa computation: the period coefficients
// c0, c1, c2, the inverse of c0, alpha, beta, F, the instanton corrections,
// exp(alpha), and the multiple-cover series q^beta and Li2(q^beta).
//
// Every worker but ComputeInvC0Thr runs on several threads with the same
// arguments: it sets its thread's MPFR default precision, takes items one at
// a time from the shared counter, checks the free memory before each item,
// computes into series of its own and stores them under the output's lock.
#pragma once

#include <mpreal.h>

#include <gmpxx.h>

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dazerev/gv-series.hpp"

namespace gv {

using PairMap = std::unordered_map<IntVec, Polynomial, VectorHash>;
using IntersectionMap = std::unordered_map<IntVec, int, VectorHash>;
using SeriesMap = std::unordered_map<int, Polynomial>;
using GVResult = std::vector<std::pair<std::vector<int>, mpz_class>>;

// Stage c.  A is the GLSM charge matrix (h11 x divisors), B the part charges
// (parts x h11), d the curve charges (curves x divisors), f the part degrees
// (parts x curves); psi1 = -gamma, trigamma1 = pi^2/6.  Item list 0 holds the
// positions without negative charge, list 1 the pairs (position, j0) with one
// negative charge, list 2 the triples (position, j0, j1) with two.
void computeC_0neg(Polynomial &c0, std::vector<Polynomial> &c1, PairMap &c2,
                   const std::vector<int> &items, const IntMat &A, const IntMat &B,
                   const IntMat &d, const IntMat &f, int precisionBits, std::mutex &resultLock,
                   std::mutex &c1Lock, std::mutex &c2Lock, int h11, int divisorCount,
                   int minMemory, int &counter, std::mutex &counterLock, const CurveSet &pairSet,
                   const mpfr::mpreal &psi1, const mpfr::mpreal &trigamma1);
void computeC_1neg(std::vector<Polynomial> &c1, PairMap &c2, const IntMat &items,
                   const IntMat &A, const IntMat &B, const IntMat &d, const IntMat &f,
                   int precisionBits, std::mutex &c1Lock, std::mutex &c2Lock, int h11,
                   int divisorCount, int minMemory, int &counter, std::mutex &counterLock,
                   const CurveSet &pairSet, const mpfr::mpreal &psi1);
void computeC_2neg(PairMap &c2, const IntMat &items, const IntMat &A, const IntMat &B,
                   const IntMat &d, const IntMat &f, int precisionBits, std::mutex &c2Lock,
                   int h11, int divisorCount, int minMemory, int &counter,
                   std::mutex &counterLock, const CurveSet &pairSet);

// The inverse of c0, on one thread beside the c1 and c2 stages.
void ComputeInvC0Thr(Polynomial &invC0, const Polynomial &c0, const IntMat &curves,
                     const IntVec &degrees, const CurveIndex &index, int precisionBits);

// alpha[l] = invC0 * c1[l].
void ComputeAlphaThr(std::vector<Polynomial> &alpha, const Polynomial &invC0,
                     const std::vector<Polynomial> &c1, const IntMat &curves,
                     const IntVec &degrees, const CurveIndex &index, int precisionBits,
                     int &counter, std::mutex &counterLock, std::mutex &resultLock,
                     int minMemory);
// beta[P] = invC0 * c2[P] without its constant term.
void ComputeBetaThr(PairMap &beta, const Polynomial &invC0, const PairMap &c2,
                    const IntMat &curves, const IntVec &degrees, const CurveIndex &index,
                    int precisionBits, int &counter, const IntMat &pairList,
                    std::mutex &counterLock, std::mutex &resultLock, int minMemory);
// F[{a, b}] = beta[{a, b}] - alpha[a] * alpha[b].
void ComputeFThr(PairMap &F, const std::vector<Polynomial> &alpha, const PairMap &beta,
                 const IntMat &curves, const IntVec &degrees, const CurveIndex &index,
                 int precisionBits, int &counter, const IntMat &pairList,
                 std::mutex &counterLock, std::mutex &resultLock, int minMemory);
// inst[e] = sum over j <= i of kappa(e, j, i) F[{j, i}], half weight when j = i.
void ComputeInstThr(std::vector<Polynomial> &inst, const PairMap &F,
                    const IntersectionMap &kappa, const IntMat &curves, const IntVec &degrees,
                    const CurveIndex &index, int precisionBits, int &counter,
                    std::mutex &counterLock, std::mutex &resultLock, int instantonCount,
                    int cyDimension, int minMemory);
// expPos[l] = e^alpha[l], expNeg[l] = e^-alpha[l].
void ComputeExpAlphaThr(std::vector<Polynomial> &expPos, std::vector<Polynomial> &expNeg,
                        const std::vector<Polynomial> &alpha, const IntMat &curves,
                        const IntVec &degrees, const CurveIndex &index, int precisionBits,
                        int &counter, std::mutex &counterLock, std::mutex &resultLock,
                        int minMemory);

// start * prod_l e^(N[l] alpha_l): with start = z^N this is q^N.
Polynomial ComputeqN(const Polynomial &start, const IntVec &N,
                     const std::vector<Polynomial> &expPos, const std::vector<Polynomial> &expNeg,
                     const IntMat &curves, const IntVec &degrees, const CurveIndex &index);

// q^beta and Li2(q^beta) (q^beta itself when skip is set) for every position
// of the found list, reusing the q^beta' of the window.
void ComputeLi2qNThr(const std::vector<int> &found, SeriesMap &qN, SeriesMap &li2,
                     const std::vector<SeriesMap> &windowMaps,
                     const std::vector<std::vector<int>> &windowLists,
                     const std::vector<Polynomial> &expPos, const std::vector<Polynomial> &expNeg,
                     const IntMat &curves, const IntVec &degrees, const CurveIndex &index,
                     int precisionBits, int &counter, std::mutex &counterLock,
                     std::mutex &resultLock, bool skip, int minMemory);

// Sum over the nonzero entries x of log2|x| + 1.
double bitSize(const IntVec &v);

// Appends (curve, value rounded to the nearest integer) to result.
void addCurveAndGV(GVResult &result, const IntVec &curve, const mpfr::mpreal &value);

}  // namespace gv
