// The engine's ring of integers on GMP, held in globalZZ.
//
// An element is a pointer to a collected GMP integer whose limbs live in
// pointer-free collected memory; such a number is never changed after it is
// made, so elements may be shared freely.  This is the same word as that of
// the FLINT integer coefficient ring.
//
// Division with remainder keeps 0 <= r < |b|; divide gives the quotient of
// that division, which is exact whenever b divides a; every division by zero
// gives 0 (the remainder by zero is the dividend).
#pragma once

#include <gmp.h>

#include <utility>

#include "platform/rings/ring.hpp"

class RingZZ : public Ring
{
  RingZZ() {}

 public:
  static RingZZ *create();
  ~RingZZ() override {}

  // ---- services on GMP integers -------------------------------------------
  // (fits a 32-bit int, that int); (false, 0) otherwise.
  static std::pair<bool, int> get_si(mpz_srcptr n);
  // The floor remainder of n modulo p, in 0..p-1 (p > 0).
  static unsigned long mod_ui(mpz_srcptr n, unsigned long p);
  // A new collected copy of n, limbs in pointer-free memory.
  static mpz_ptr new_collected(mpz_srcptr n);
  // Moves a GMP integer into collected memory and clears it.
  static ring_elem take(mpz_ptr n);
  static mpz_srcptr get_mpz(ring_elem a) { return a.get_ptr<__mpz_struct>(); }

  ring_elem gcd(const ring_elem f, const ring_elem g) const;
  // The gcd g = u f + v g; u and v are set.
  ring_elem gcd_extended(const ring_elem f, const ring_elem g, ring_elem &u,
                         ring_elem &v) const;

  // ---- ring interface --------------------------------------------------------
  bool is_ZZ() const override { return true; }
  int coefficient_type() const override { return 0; }
  const RingZZ *cast_to_RingZZ() const override { return this; }
  RingZZ *cast_to_RingZZ() override { return this; }

  void text_out(buffer &o) const override;
  unsigned int computeHashValue(const ring_elem a) const override;
  std::pair<bool, long> coerceToLongInteger(ring_elem a) const override;

  ring_elem from_long(long n) const override;
  ring_elem from_int(mpz_srcptr n) const override;
  bool from_rational(mpq_srcptr q, ring_elem &result) const override;
  ring_elem var(int v) const override;
  ring_elem preferred_associate(ring_elem f) const override;
  void lower_associate_divisor(ring_elem &f, ring_elem g) const override;
  bool promote(const Ring *S, const ring_elem f, ring_elem &result) const override;
  bool lift(const Ring *S, const ring_elem f, ring_elem &result) const override;

  bool is_unit(const ring_elem f) const override;
  bool is_zero(const ring_elem f) const override;
  bool is_equal(const ring_elem f, const ring_elem g) const override;
  using Ring::is_equal;
  int compare_elems(const ring_elem f, const ring_elem g) const override;
  ring_elem copy(const ring_elem f) const override { return f; }
  void remove(ring_elem &) const override {}

  ring_elem negate(const ring_elem f) const override;
  ring_elem add(const ring_elem f, const ring_elem g) const override;
  ring_elem subtract(const ring_elem f, const ring_elem g) const override;
  ring_elem mult(const ring_elem f, const ring_elem g) const override;
  ring_elem power(const ring_elem f, mpz_srcptr n) const override;
  ring_elem power(const ring_elem f, int n) const override;
  ring_elem invert(const ring_elem f) const override;
  ring_elem divide(const ring_elem f, const ring_elem g) const override;
  ring_elem remainder(const ring_elem f, const ring_elem g) const override;
  ring_elem quotient(const ring_elem f, const ring_elem g) const override;
  ring_elem remainderAndQuotient(const ring_elem f, const ring_elem g,
                                 ring_elem &quot) const override;
  void syzygy(const ring_elem a, const ring_elem b, ring_elem &x,
              ring_elem &y) const override;
  ring_elem random() const override;

  void elem_text_out(buffer &o, const ring_elem f, bool p_one = true, bool p_plus = false,
                     bool p_parens = false) const override;
  ring_elem eval(const RingMap *map, const ring_elem f, int first_var) const override;

  void lower_content(ring_elem &c, ring_elem g) const override;
  ring_elem content(ring_elem f) const override;
  ring_elem content(ring_elem f, ring_elem g) const override;
  ring_elem divide_by_given_content(ring_elem f, ring_elem c) const override;
};

// The engine's integers; set by the engine start-up.
extern RingZZ *globalZZ;

// Makes globalZZ (once) and returns it.
RingZZ *initializeIntegerRing();
