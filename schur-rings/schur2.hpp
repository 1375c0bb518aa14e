// Rings of symmetric functions in the basis of Schur functions s_lambda over
// a coefficient ring, optionally truncated to partitions of at most nparts
// parts.  Products follow the Littlewood-Richardson rule: s_lambda s_mu is
// the skew Schur function of lambda placed to the upper right of mu, and
// that is expanded by enumerating the lattice fillings of the skew shape box
// by box.
//
// A partition is stored as the record [l+1, lambda_1, ..., lambda_l] with
// lambda_1 >= ... >= lambda_l > 0; [1] is the empty partition (s_() = 1).
// An element (schur_poly) lists its terms in strictly decreasing order of
// their partitions (compare_partitions), with no zero coefficient.
//
// The ring keeps the workspace of its products (tableaux, the partition
// being built, the accumulator), so one ring multiplies one pair at a time.
#pragma once

#include <vector>

#include "interface/xq-types.hpp"
#include "newdelete.hpp"
#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/ring.hpp"

struct schur_poly : public our_new_delete
{
  gc_vector<ring_elem> coeffs;
  gc_vector<int> monoms;  // the partition records, concatenated

  long size() const { return static_cast<long>(coeffs.size()); }
  void appendTerm(ring_elem c, const int *partition)
  {
    coeffs.push_back(c);
    monoms.insert(monoms.end(), partition, partition + partition[0]);
  }
};

// A position in a schur_poly: the coefficient index and the start of its
// partition record.
class schur_poly_iterator
{
 public:
  schur_poly_iterator(const schur_poly *f, bool at_end = false)
      : mPoly(f), ic(at_end ? f->coeffs.size() : 0), im(at_end ? f->monoms.size() : 0)
  {
  }
  ring_elem getCoefficient() const { return mPoly->coeffs[ic]; }
  const int *getMonomial() const { return mPoly->monoms.data() + im; }
  void operator++()
  {
    im += static_cast<size_t>(mPoly->monoms[im]);
    ic++;
  }
  bool operator==(const schur_poly_iterator &b) const { return ic == b.ic; }
  bool operator!=(const schur_poly_iterator &b) const { return ic != b.ic; }

 private:
  const schur_poly *mPoly;
  size_t ic;
  size_t im;
};

// A skew shape outer/inner with its boxes numbered from 1: rows from top to
// bottom, each row from right to left.  The placed tableau of a product
// records instead where each box went in the partition being built.
struct tableau2
{
  int capacity = 0;
  int nboxes = 0;
  const int *inner = nullptr;  // partition records, not owned
  const int *outer = nullptr;
  std::vector<int> row_of;  // indexed by box number, from 1
  std::vector<int> col_of;

  void initialize(int, int);
  void resize(int n);
  void fill(const int *inner, const int *outer);
  // The box at row x, column y; 0 (with a note on stderr) when none.
  int elem(int x, int y) const;
  void display() const;
};

class SchurRing2 : public Ring
{
 public:
  // Truncated to n parts, and without bound.
  static SchurRing2 *create(const Ring *coeffs, int n);
  static SchurRing2 *createInfinite(const Ring *coeffs);

  ~SchurRing2() override;

  const SchurRing2 *cast_to_SchurRing2() const override { return this; }
  SchurRing2 *cast_to_SchurRing2() override { return this; }

  void text_out(buffer &o) const override;
  unsigned int computeHashValue(const ring_elem f) const override;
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
  ring_elem copy(const ring_elem f) const override;
  void remove(ring_elem &f) const override;
  ring_elem negate(const ring_elem f) const override;
  ring_elem add(const ring_elem f, const ring_elem g) const override;
  ring_elem subtract(const ring_elem f, const ring_elem g) const override;
  ring_elem mult(const ring_elem f, const ring_elem g) const override;
  ring_elem invert(const ring_elem f) const override;
  ring_elem divide(const ring_elem f, const ring_elem g) const override;
  void syzygy(const ring_elem a, const ring_elem b, ring_elem &x,
              ring_elem &y) const override;
  void elem_text_out(buffer &o, const ring_elem f, bool p_one = true, bool p_plus = false,
                     bool p_parens = false) const override;
  ring_elem eval(const RingMap *map, const ring_elem f, int first_var) const override;

  const Ring *getCoefficientRing() const { return coefficients; }
  // The largest number of parts; -1 for no bound.
  int n_parts() const { return nparts; }

  // ---- elements ------------------------------------------------------------------
  ring_elem from_coeff(ring_elem c) const;
  // s_lambda for a partition given as its parts (trailing zeros dropped);
  // not checked, see is_valid_partition.
  ring_elem from_partition(Xq_arrayint_const part) const;
  // A non-increasing sequence of non-negative integers with at most nparts
  // entries; the failure is recorded with ERROR when report is set.
  bool is_valid_partition(Xq_arrayint_const part, bool report = true) const;
  bool get_scalar(const ring_elem f, ring_elem &c) const;
  // f with the terms of more than nparts parts dropped.
  ring_elem truncate(const ring_elem f) const;
  ring_elem mult_by_coefficient(const ring_elem c, const ring_elem f) const;
  // Monomials (partitions as varpowers: part values as variables, with
  // their multiplicities) and coefficients; null after ERROR when coeffs is
  // not the coefficient ring.
  engine_RawArrayPairOrNull list_form(const Ring *coeffs, const ring_elem f) const;

  // The dimension of the representation of GL(n) that f stands for, n the
  // number of parts (throws exc::engine_error for a ring without bound),
  // an element of the coefficient ring.
  ring_elem dimension(const ring_elem f) const;
  ring_elem dimension(const ring_elem f, int n) const;

  // -1, 0, 1 on two partition records.
  static int compare_partitions(const int *a, const int *b);

  // The Littlewood-Richardson expansion of s_lambda s_mu, truncated.
  ring_elem mult_terms(const int *lambda, const int *mu) const;
  // The expansion of the skew Schur function s_{outer/inner}, truncated.
  ring_elem skew_schur(const int *inner, const int *outer) const;

 protected:
  SchurRing2(const Ring *coeffs, int n);
  bool initialize_SchurRing2();

  const Ring *coefficients;
  int nparts;

 private:
  static const schur_poly *P(ring_elem f) { return f.get_ptr<const schur_poly>(); }
  static ring_elem E(const schur_poly *f) { return ring_elem::from_ptr(f); }
  bool is_scalar(const schur_poly *f) const;
  static bool is_empty_partition(const int *p) { return p[0] == 1; }
  // Adds t into the geobucket slots (top: highest used, -1 when empty).
  void bucket_add(schur_poly **slots, int &top, const schur_poly *t) const;
  ring_elem bucket_value(schur_poly **slots, int &top) const;

  void SMinitialize(int n, int);
  void SM() const;
  void SMbounds(int &lo, int &hi) const;
  void SMsetPartitionLength() const;
  void SMappendTerm() const;

  // The multiplication workspace.
  mutable int maxrows;
  mutable tableau2 placed;
  mutable tableau2 skew;
  mutable int box;
  mutable int nboxes;
  mutable std::vector<int> shape;
  mutable schur_poly *accum[15];
  mutable int accum_top;
};
