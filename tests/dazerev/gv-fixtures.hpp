// Small monomial dictionaries and series builders for the Gopakumar-Vafa tests.
#pragma once

#include <mpreal.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "dazerev/gv-series.hpp"

namespace gvtest {

// Sorted curve list, degree list and curve index, as the driver builds them.
struct Dictionary {
  gv::IntMat curves;
  gv::IntVec degrees;
  gv::CurveIndex index;

  Dictionary(gv::IntMat classes, const gv::IntVec &grading)
  {
    std::stable_sort(classes.begin(), classes.end(),
                     [&](const gv::IntVec &a, const gv::IntVec &b) {
                       return degree(a, grading) < degree(b, grading);
                     });
    curves = std::move(classes);
    for (std::size_t i = 0; i < curves.size(); ++i) {
      degrees.push_back(degree(curves[i], grading));
      index.emplace(curves[i], static_cast<int>(i));
    }
  }
  static int degree(const gv::IntVec &v, const gv::IntVec &g)
  {
    int d = 0;
    for (std::size_t i = 0; i < v.size(); ++i) d += v[i] * g[i];
    return d;
  }
  int key(const gv::IntVec &cls) const { return index.at(cls); }
};

// One parameter, classes 0..maxDeg: key k stands for z^k.
inline Dictionary univariate(int maxDeg)
{
  gv::IntMat classes;
  for (int k = 0; k <= maxDeg; ++k) classes.push_back({k});
  return Dictionary(classes, {1});
}

// A series from (key, value) terms, keys sorted.
inline gv::Polynomial series(std::initializer_list<std::pair<int, double>> terms)
{
  gv::Polynomial p;
  for (const auto &t : terms) {
    p.coeffs.emplace(t.first, mpfr::mpreal(t.second));
    p.keys.push_back(t.first);
  }
  std::sort(p.keys.begin(), p.keys.end());
  return p;
}

inline std::vector<int> keys(const gv::Polynomial &p)
{
  return std::vector<int>(p.keys.begin(), p.keys.end());
}

inline double coeff(const gv::Polynomial &p, int k) { return p.at(k).toDouble(); }

}  // namespace gvtest
