// Normal forms modulo the ideal of a quotient ring R/I.
//
// A QRingInfo holds a Groebner basis of I twice: as polynomials of R (Nterm
// lists) and as vectors of R's Groebner ring (component 0), together with
// lookup tables of the lead terms, and reduces polynomials and Groebner
// vectors to normal form.  The base class is the ring without quotient: its
// normal forms change nothing.
//
//   QRingInfo_field_basic  coefficients in a field; the kept basis is monic
//   QRingInfo_field_QQ     coefficients in globalQQ (divides by the lead
//                          coefficient; vectors are reduced over ZZ)
//   QRingInfo_ZZ           coefficients in globalZZ (division with remainder
//                          of the lead coefficients)
//
// The field forms keep the first basis element of each lead monomial that
// no earlier kept lead monomial divides; the integer form keeps an element
// unless a kept lead term divides its lead term, coefficient included.
// Indices into the kept lists are the identifiers in the tables.
#pragma once

#include <vector>

#include "newdelete.hpp"
#include "platform/rings/polyring.hpp"

class GBRing;
class FreeModule;
class MonomialIdeal;
class MonomialTable;
class MonomialTableZZ;
struct gbvector;

class QRingInfo : public our_new_delete
{
 protected:
  gc_vector<Nterm *> quotient_ideal;
  gc_vector<gbvector *> quotient_gbvectors;
  const PolyRing *R;
  size_t exp_size;    // bytes of an exponent vector of R
  size_t monom_size;  // bytes of a monomial of R

  // f in R as a Groebner vector of component 0; null while R has no
  // Groebner ring.
  gbvector *to_gbvector(const Nterm *f) const;

 public:
  explicit QRingInfo(const PolyRing *R);

  // Gives the quotient vectors back to GR (when not null) and deletes the
  // lookup tables; the owner calls it before the object goes.
  virtual void destroy(GBRing *GR);
  virtual ~QRingInfo();

  // Replaces f (a polynomial of R, owned by the caller) by its normal form.
  virtual void normal_form(ring_elem &f) const;
  // Replaces v (a vector of the free module F over R's Groebner ring) by
  // its normal form.
  virtual void gbvector_normal_form(const FreeModule *F, gbvector *&v) const;
  // The same; the rational form also multiplies denom by every factor by
  // which v was scaled.
  virtual void gbvector_normal_form(const FreeModule *F, gbvector *&v, bool use_denom,
                                    ring_elem &denom) const;

  virtual const MonomialIdeal *get_quotient_monomials() const { return nullptr; }
  virtual const MonomialTable *get_quotient_MonomialTable() const { return nullptr; }
  virtual const MonomialTableZZ *get_quotient_MonomialTableZZ() const { return nullptr; }

  void appendQuotientElement(Nterm *f, gbvector *g);

  const PolyRing *get_ring() const { return R; }
  int n_quotients() const { return static_cast<int>(quotient_ideal.size()); }
  const Nterm *quotient_element(int i) const { return quotient_ideal[i]; }
  const gbvector *quotient_gbvector(int i) const { return quotient_gbvectors[i]; }
};

class QRingInfo_field : public QRingInfo
{
 protected:
  MonomialIdeal *Rideal;    // lead monomials, bag value = index
  MonomialTable *ringtable;  // lead exponents in component 1, id = index

  // With make_monic, each kept element is divided by its lead coefficient
  // (the basic normal form cancels lead terms only against monic reducers).
  QRingInfo_field(const PolyRing *R, const gc_vector<Nterm *> &quotients, bool make_monic);

  // The index of a kept element whose lead monomial divides exp; -1 when
  // there is none.
  int find_divisor(const int *exp) const;
  // Sign correction of the skew-commutative rings: true when the product of
  // the monomial with exponents mexp by g's lead monomial changes sign.
  bool skew_sign_flips(const int *mexp, const Nterm *g, int *gexp) const;
  // The normal form of f by lead-term cancellation, dividing by the
  // reducer's lead coefficient when divide_by_lead (a zero one is division
  // by zero; f is then left a list the caller owns).
  void reduce_lead_terms(ring_elem &f, bool divide_by_lead) const;

 public:
  ~QRingInfo_field() override;
  void destroy(GBRing *GR) override;

  const MonomialIdeal *get_quotient_monomials() const override { return Rideal; }
  const MonomialTable *get_quotient_MonomialTable() const override { return ringtable; }
};

class QRingInfo_field_basic : public QRingInfo_field
{
 public:
  // quotients: a Groebner basis of the ideal, polynomials of R; the kept
  // elements are made monic.
  QRingInfo_field_basic(const PolyRing *R, const gc_vector<Nterm *> &quotients);
  ~QRingInfo_field_basic() override {}

  void normal_form(ring_elem &f) const override;
  void gbvector_normal_form(const FreeModule *F, gbvector *&v) const override;
  using QRingInfo::gbvector_normal_form;
};

class QRingInfo_field_QQ : public QRingInfo_field
{
 public:
  QRingInfo_field_QQ(const PolyRing *R, const gc_vector<Nterm *> &quotients);
  ~QRingInfo_field_QQ() override {}

  // Throws exc::division_by_zero_error on a basis element with lead
  // coefficient zero.
  void normal_form(ring_elem &f) const override;
  void gbvector_normal_form(const FreeModule *F, gbvector *&v) const override;
  void gbvector_normal_form(const FreeModule *F, gbvector *&v, bool use_denom,
                            ring_elem &denom) const override;
};

class QRingInfo_ZZ : public QRingInfo
{
  MonomialTableZZ *ringtableZZ;  // lead terms in component 1, id = index
  bool is_ZZ_quotient_;          // a kept element is a constant n
  mpz_srcptr ZZ_quotient_value_;  // that n, or null

 public:
  QRingInfo_ZZ(const PolyRing *R, const gc_vector<Nterm *> &quotients);
  ~QRingInfo_ZZ() override;
  void destroy(GBRing *GR) override;

  void normal_form(ring_elem &f) const override;
  void gbvector_normal_form(const FreeModule *F, gbvector *&v) const override;
  using QRingInfo::gbvector_normal_form;

  const MonomialTableZZ *get_quotient_MonomialTableZZ() const override { return ringtableZZ; }

  bool is_ZZ_quotient() const { return is_ZZ_quotient_; }
  mpz_srcptr get_ZZ_quotient_value() const { return ZZ_quotient_value_; }
};
