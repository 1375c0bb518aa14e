// RingElement: one element of one ring, as it crosses the boundary.
//
// An immutable pair (ring, word).  Every operation returns a new element and
// never changes its operands; failures are recorded with ERROR and give null.
#pragma once

#include <gmp.h>

#include <vector>

#include "interface/xq-types.hpp"
#include "newdelete.hpp"
#include "platform/rings/ring.hpp"

class EngineMonomial;

class RingElement : public EngineObject
{
  const Ring *R;
  ring_elem val;

  RingElement(const Ring *R0, ring_elem f) : R(R0), val(f) {}

 protected:
  uint32_t computeHashValue() const override;

 public:
  ~RingElement() override {}

  static RingElement *make_raw(const Ring *R, ring_elem f);
  static RingElement *random(const Ring *R);

  const Ring *get_ring() const { return R; }
  ring_elem get_value() const { return val; }
  bool is_zero() const { return R->is_zero(val); }
  bool is_equal(const RingElement &b) const { return R == b.R && R->is_equal(val, b.val); }

  void text_out(buffer &o) const;

  // ---- arithmetic (null after a message) ------------------------------------
  RingElement *operator+(const RingElement &b) const;
  RingElement *operator-(const RingElement &b) const;
  RingElement *operator*(const RingElement &b) const;
  RingElement *operator/(const RingElement &b) const;
  RingElement *operator-() const;
  RingElement *operator*(int n) const;
  RingElement *power(int n) const;
  RingElement *power(mpz_srcptr n) const;
  RingElement *invert() const;

  // ---- polynomial structure ------------------------------------------------
  int n_terms(int nvars) const;
  RingElement *get_terms(int nvars, int lo, int hi) const;
  RingElement *lead_coeff(const Ring *K) const;
  RingElement *get_coeff(const Ring *K, const EngineMonomial *m) const;
  EngineMonomial *lead_monom(int nvars) const;
  bool is_homogeneous() const;
  // False after a message.
  bool degree_weights(const std::vector<int> &wts, int &lo, int &hi) const;
  RingElement *homogenize(int v, const std::vector<int> &wts) const;
  RingElement *homogenize(int v, int deg, const std::vector<int> &wts) const;
  // The coefficients of a univariate polynomial, by exponent, when they all
  // fit a long; false (and result empty) otherwise.  Throws exc::engine_error
  // when the ring does not have exactly one variable.
  bool getSmallIntegerCoefficients(std::vector<long> &result) const;
  Xq_arrayint getSmallIntegerCoefficients() const;

  // ---- change of ring ------------------------------------------------------
  bool promote(const Ring *S, const RingElement *&result) const;
  bool lift(const Ring *S, const RingElement *&result) const;

  // ---- content -----------------------------------------------------------------
  RingElement *content() const;
  RingElement *remove_content() const;
  RingElement *split_off_content(RingElement *&result) const;

  // ---- fractions -----------------------------------------------------------
  RingElement *numerator() const;
  RingElement *denominator() const;
  // this / bottom in the fraction ring R; throws exc::division_by_zero_error
  // for a zero bottom.
  RingElement *fraction(const Ring *R, const RingElement *bottom) const;
};
