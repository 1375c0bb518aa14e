// The classic prime field ZZ/p: an engine ring implemented directly on the
// ring interface, with elements stored as exponents of a primitive root g.
//
// ring_elem: the code c in the low 32 bits; c = p-1 is zero, c = 0 is one,
// otherwise the element g^c.  These are the words of Xq::ARingZZp for the
// same p.  The ring also carries a CoefficientRingZZp and (made when first
// asked for) an Xq::ARingZZp for p, so that the row arithmetic can work on
// its elements.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/rings/ring.hpp"

class CoefficientRingZZp;
namespace Xq {
class ARingZZp;
}

class Z_mod : public Ring
{
  int P;
  int P1;         // p - 1
  int _ZERO;      // the code of zero: p - 1
  int _prim_root;
  int _MINUS1;    // the code of -1: (p-1)/2, 0 for p = 2
  int *_exp_table;  // code -> residue
  int *_log_table;  // residue -> code
  CoefficientRingZZp *coeffR;
  // Made on first use (its tables take 8p bytes); aring_once_ guards it.
  mutable Xq::ARingZZp *aringZZp;
  mutable std::once_flag aring_once_;

  Z_mod()
      : P(0), P1(0), _ZERO(0), _prim_root(0), _MINUS1(0), _exp_table(nullptr),
        _log_table(nullptr), coeffR(nullptr), aringZZp(nullptr)
  {
  }
  void initialize_Z_mod(int p);

  static int code(ring_elem a) { return static_cast<int>(static_cast<uint32_t>(a.get_word())); }
  static ring_elem word(int c) { return ring_elem::from_word(static_cast<uint32_t>(c)); }
  int sym_residue(int c) const
  {
    int v = _exp_table[c];
    return v > P / 2 ? v - P : v;
  }

 public:
  // ZZ/p for 2 <= p <= 32749; records an error and gives null otherwise.
  // p is trusted to be prime.
  static Z_mod *create(int p);
  ~Z_mod() override;

  // The smallest primitive root candidate accepted by the exponent search;
  // 1 for p < 3.
  static int findPrimitiveRoot(int p);

  int get_prim_root() const { return _prim_root; }
  const int *exp_table() const { return _exp_table; }
  const int *log_table() const { return _log_table; }
  const CoefficientRingZZp *get_CoeffRing() const { return coeffR; }
  const Xq::ARingZZp *get_ARing() const;

  // The symmetric residue of a.
  int to_int(ring_elem a) const { return sym_residue(code(a)); }

  ring_elem internal_negate(ring_elem a) const;
  ring_elem internal_add(ring_elem a, ring_elem b) const;
  ring_elem internal_subtract(ring_elem a, ring_elem b) const;

  // ---- ring interface ------------------------------------------------------------
  const Z_mod *cast_to_Z_mod() const override { return this; }
  Z_mod *cast_to_Z_mod() override { return this; }
  bool isFinitePrimeField() const override { return true; }

  long discreteLog(const ring_elem &a) const override;

  void text_out(buffer &o) const override;
  unsigned int computeHashValue(const ring_elem a) const override;
  std::pair<bool, long> coerceToLongInteger(ring_elem a) const override;

  ring_elem from_long(long n) const override;
  ring_elem from_int(mpz_srcptr n) const override;
  bool from_rational(mpq_srcptr q, ring_elem &result) const override;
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
  void syzygy(const ring_elem a, const ring_elem b, ring_elem &x,
              ring_elem &y) const override;
  ring_elem random() const override;

  void elem_text_out(buffer &o, const ring_elem f, bool p_one = true, bool p_plus = false,
                     bool p_parens = false) const override;
  ring_elem eval(const RingMap *map, const ring_elem f, int first_var) const override;
};
