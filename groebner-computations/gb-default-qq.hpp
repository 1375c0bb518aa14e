// The rational reduction of gbA: S-pairs and generators over QQ reduced on
// packed copies, without a collected allocation per intermediate term.
//
// Over QQ the GBRing computes with integer coefficients, scaling instead of
// dividing (each step f <- u f + v m g with u, v the cofactors of the two
// lead coefficients).  This reduction does exactly those steps, in the same
// order, by the same reducers, so its results are the list reduction's.
// The current sum is a set of streams c * m * g[k..] over packed copies of
// the basis elements (monomials in plain memory, coefficients as GMP
// limbs); streams at the same monomial are merged through a hash table and
// the distinct monomials kept in a max-heap, so a term of the sum is formed
// only when it comes to the top, and a scaling of the sum multiplies the
// streams' multipliers only.  After the top reduction the tail is reduced
// at once (as the insertion would) and the content removed; only the result
// becomes a gbvector.  A pair deferred by the reduction count keeps its
// streams here and only its lead term in the pair.
//
// The change parts are summed alike, with the same scalings.  Used for
// commutative polynomial rings over QQ without Schreyer order, local order
// or packed exponent slots; the list reduction serves the rest and the
// trace levels from 4 on.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "groebner-computations/gb-default.hpp"
#include "platform/services/malloc-allocator.hpp"

class gbA::QQReduction
{
 public:
  // Every array here is malloc memory: they hold no collected pointers.
  template <typename T>
  using Plain = MallocAllocator<T>;
  template <typename T>
  using vec = malloc_vector<T>;

  // Null when the computation is not one this reduction serves.
  static QQReduction *make(const gbA &G);
  ~QQReduction();
  QQReduction(const QQReduction &) = delete;
  QQReduction &operator=(const QQReduction &) = delete;

  // gbA::reduce_kk on p, followed (when the result is nonzero) by the tail
  // reduction of the insertion: then G.tail_done_ is set.  A pair stopped
  // by the reduction count keeps its sum here, as streams; the pair holds
  // its lead term only (all the pair set looks at) until it is resumed.
  // Trace levels from 4 on (their texts show every step) go to reduce_kk.
  bool reduce(gbA &G, spair *p);
  // The lead term of the S-polynomial of the pair p (an S-pair or a pair
  // with a quotient element) into p->lead_of_spoly, as the pair set wants
  // it for sorting; false for other pairs.
  bool lead_spoly(gbA &G, spair *p);
  // Element i changed (auto-reduction): its packed copies are made again.
  void invalidate(int i);
  // The computation is done: the packed copies go (made again if it resumes).
  void drop_copies() { vec<Entry>().swap(entries_); }
  // Pair p is deleted: a sum kept for it goes.
  void forget(const spair *p) { paused_.erase(p); }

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
    vec<int32_t> mon;
    vec<uint64_t> hash;  // per term: the hash of its monomial
    vec<int32_t> size;
    vec<uint32_t> off;
    vec<mp_limb_t> limbs;
    void clear();
    void push(const int32_t *m, size_t W, mpz_srcptr c);
  };
  using PackedRef = std::shared_ptr<const Packed>;

 private:
  class Sum;
  // The streams of a stopped sum.
  struct Frozen
  {
    vec<PackedRef> src;
    vec<int> pos;
    vec<__mpz_struct> mult;
    vec<int32_t> shift;
    Frozen() = default;
    Frozen(const Frozen &) = delete;
    Frozen &operator=(const Frozen &) = delete;
    ~Frozen() { clear(); }
    void clear();
  };
  struct Paused
  {
    const gbvector *head = nullptr;  // the lead term left in the pair
    Frozen f, fsyz;
  };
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
  // The two streams of the S-polynomial of gb[i] and gb[j] into S.
  void load_spair(gbA &G, int i, int j, Sum &S, Sum *Ssyz);
  bool start(gbA &G, spair *p);
  void pause(gbA &G, spair *p, const int32_t *t);
  // The sums of p back into sum_ and syz_, when p was paused here.
  bool resume(gbA &G, spair *p);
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
  std::unique_ptr<Sum> spoly_;  // lead terms of S-polynomials (may come while sum_ is in use)
  vec<Entry> entries_;
  std::unordered_map<const spair *, Paused, std::hash<const spair *>, std::equal_to<const spair *>,
                     Plain<std::pair<const spair *const, Paused>>>
      paused_;

  mpz_t lead_, u_, v_, g_;
  // tail output: terms, their coefficients, the number of scalings before
  // each was written, and the scalings
  vec<int32_t> out_mon_;
  vec<__mpz_struct> out_c_;
  vec<size_t> out_epoch_;
  vec<__mpz_struct> scales_;
  size_t n_out_ = 0;
  size_t n_scales_ = 0;
};
