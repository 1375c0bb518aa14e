// Geobucket of polynomials: a sum kept in 15 buckets whose capacities are
// heap_size (4, 16, 64, ...).  Adding a list of length n merges it into the
// least bucket i with n < heap_size[i] and carries full buckets upward, so
// that summing many lists costs about (total length) * log4 (count) term
// moves.  The lead term can be taken off without forming the whole sum.
#pragma once

#include "rings/ringelem.hpp"

class PolyRing;

class poly_geobucket
{
 public:
  static constexpr int kLevels = 15;

  explicit poly_geobucket(const PolyRing *R);
  ~poly_geobucket();
  poly_geobucket(const poly_geobucket &) = delete;
  poly_geobucket &operator=(const poly_geobucket &) = delete;

  // Adds the list p (consumed).
  void add(Nterm *p);
  // The lead term of the sum (terms with equal monomials added up first),
  // null when the sum is zero.  The term stays in the bucket.
  const Nterm *get_lead_term();
  // Takes the lead term off the sum; null when the sum is zero.
  Nterm *remove_lead_term();
  // The whole sum; the bucket is empty afterwards.
  Nterm *value();
  bool is_zero();

 private:
  int find_lead();  // bucket holding the lead term, -1 when empty

  const PolyRing *mRing;
  Nterm *mBucket[kLevels];
  long mLength[kLevels];
  int mTop;
};
