// The rational reduction of gbA: S-pairs and generators over QQ reduced on
// packed copies, without a collected allocation per intermediate term.
//
// Over QQ the GBRing computes with integer coefficients, scaling instead of
// dividing (each step f <- u f + v m g with u, v the cofactors of the two
// lead coefficients).  This reduction does exactly those steps, in the same
// order, by the same reducers, so its results are the list reduction's:
// the current sum is a max-heap of streams c * m * g[k..] over packed
// copies of the basis elements (monomials in plain memory, coefficients as
// GMP limbs), a scaling of the sum multiplies the streams' multipliers
// only, and a term of the sum is formed only when it comes to the top.
// After the top reduction the tail is reduced at once (as the insertion
// would) and the content removed; only the result becomes a gbvector.
//
// The change parts are summed alike, with the same scalings.  Used for
// commutative polynomial rings over QQ without Schreyer order, local order
// or packed exponent slots; the list reduction serves the rest and the high
// trace levels.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "groebner-computations/gb-default.hpp"

class gbA::QQReduction
{
 public:
  // Null when the computation is not one this reduction serves.
  static QQReduction *make(const gbA &G);
  ~QQReduction();
  QQReduction(const QQReduction &) = delete;
  QQReduction &operator=(const QQReduction &) = delete;

  // gbA::reduce_kk on p, followed (when the result is nonzero) by the tail
  // reduction of the insertion: then G.tail_done_ is set.
  bool reduce(gbA &G, spair *p);
  // Element i changed (auto-reduction): its packed copies are made again.
  void invalidate(int i);

  // False: computations made from now on reduce over QQ by lists too (tests
  // compare the two).
  static bool enabled;
  // Pairs and generators it has reduced (process-wide).
  static int64_t pairs_reduced;

  // Packed terms: W words a monomial in comparison order (the slots before
  // the component, the signed component, the other slots), coefficients as
  // signed limb counts and limbs.  Plain memory: no collected pointers.
  struct Packed
  {
    int n = 0;
    std::vector<int32_t> mon;
    std::vector<int32_t> size;
    std::vector<uint32_t> off;
    std::vector<mp_limb_t> limbs;
    void clear();
    void push(const int32_t *m, size_t W, mpz_srcptr c);
  };
  using PackedRef = std::shared_ptr<const Packed>;

 private:
  class Sum;
  struct Entry
  {
    PackedRef p, syz;
    const gbvector *head = nullptr;  // the element's list when packed
  };

  explicit QQReduction(const gbA &G);

  void to_packed(const int32_t *monom, int comp, int32_t *out) const;
  int from_packed(const int32_t *in, int32_t *monom) const;  // answers the component
  PackedRef pack(const gbvector *f) const;
  gbvector *to_gbvector(const Packed &P) const;
  const Entry &element(gbA &G, int i);
  // u, v with u a + v b = 0, as the integers' syzygy gives them
  void cofactors(mpz_srcptr a, mpz_srcptr b);
  bool start(gbA &G, spair *p);
  // One step: the pending lead (t, lead_) cancelled by element w.
  void reduce_by(gbA &G, const int32_t *t, int w, bool tail);
  // The value of a sum as a gbvector (the sum left empty); kept: its packed form.
  gbvector *drain(Sum &S, const int32_t *t, PackedRef *kept);
  void tail_reduce(gbA &G, int32_t *t, POLY &result);

  GBRing *R;
  const Monoid *M;
  int ns;   // slot words
  int sbc;  // slots before the component
  size_t W;
  bool up;  // components ascending

  std::unique_ptr<Sum> sum_, syz_;
  std::vector<Entry> entries_;

  mpz_t lead_, u_, v_, g_;
  // tail output: terms, their coefficients, the number of scalings before
  // each was written, and the scalings
  std::vector<int32_t> out_mon_;
  std::vector<__mpz_struct> out_c_;
  std::vector<size_t> out_epoch_;
  std::vector<__mpz_struct> scales_;
  size_t n_out_ = 0;
  size_t n_scales_ = 0;
};
