// ReducedGB: a finished Groebner basis, minimal and (optionally) tail
// reduced, that answers the queries of a Groebner-basis computation:
// the basis, its change of basis, initial terms, remainders, lifts and
// membership.  It computes nothing: its status is done from construction on.
//
// The concrete classes fill the basis through minimalize (called once):
// ReducedGB_Field (coefficients in a field, global order) and ReducedGB_ZZ
// (integer coefficients).  create chooses among them.
#pragma once

#include "groebner-computations/gbvector.hpp"
#include "newdelete.hpp"
#include "platform/computations/comp-gb.hpp"
#include "ring-elem.hpp"

#include <vector>

class FreeModule;
class GBRing;
class GBWeight;
class PolynomialRing;
class PolyRingFlat;
struct vecterm;

// A basis element and its expression in the generators (may be null).
struct POLY
{
  gbvector *f;
  gbvector *fsyz;
};

class ReducedGB : public GBComputation
{
 public:
  // A finished computation that keeps its elements packed lends some of
  // them with their lead terms only (f and fsyz one term each, shared with
  // the computation); the basis gets their whole vectors from the lender
  // wherever it reads more than the lead terms.  The indices are those of
  // the argument of minimalize.
  class Lender : public our_new_delete
  {
   public:
    virtual ~Lender() {}
    // True while element i is held with its lead terms only.
    virtual bool lead_only(int i) const = 0;
    // Newly made whole vectors of element i (the parts asked for, else
    // null); the lent vectors stay as they are.
    virtual POLY whole_copy(int i, bool f, bool fsyz) const = 0;
    // Gives the lent vectors of element i their whole terms, in place.
    virtual void restore(int i) = 0;
    // The basis wrote the whole f of element i out as v, a column of its
    // basis matrix (never changed): the lender may read f from v from now on.
    virtual void written(int i, vecterm *v) = 0;
  };

 protected:
  GBRing *R;
  const PolynomialRing *originalR;
  const PolyRingFlat *flatR;
  const FreeModule *F;
  const FreeModule *Fsyz;
  gc_vector<POLY> polys;
  // Per element of polys: its vectors belong to the caller of minimalize
  // (they were already reduced and monic), so they are not freed here.
  std::vector<bool> borrowed_;
  bool may_borrow_ = false;
  Lender *lender_ = nullptr;
  std::vector<int> source_;  // per element of polys: its index in minimalize's argument

  void push_poly(const POLY &p, bool borrowed, int source = -1)
  {
    polys.push_back(p);
    borrowed_.push_back(borrowed);
    source_.push_back(borrowed ? source : -1);
  }
  // Element k is lent with its lead terms only.
  bool lent(size_t k) const
  {
    return lender_ != nullptr && source_[k] >= 0 && lender_->lead_only(source_[k]);
  }
  // Element k with its whole vectors (a lent one is restored in place).
  const POLY &whole(size_t k);
  // Element k for reading the parts asked for: itself, or whole copies put
  // in tmp (the caller gives tmp back with gbvector_free).
  POLY read(size_t k, bool f, bool fsyz, POLY &tmp) const;
  static void free_copy(const GBRing *R, POLY &tmp);

  ReducedGB(GBRing *R0, const PolynomialRing *originalR0, const FreeModule *F0,
            const FreeModule *Fsyz0);

 public:
  // ReducedGB_ZZ over the integers, else ReducedGB_Field_Local when the
  // order has local variables (wt0 its weights, may be null), else
  // ReducedGB_Field.
  static ReducedGB *create(const PolynomialRing *originalR0, const FreeModule *F0,
                           const FreeModule *Fsyz0, const GBWeight *wt0 = nullptr);

  ~ReducedGB() override;

  bool stop_conditions_ok() override { return true; }
  int complete_thru_degree() const override { return 0; }
  void start_computation() override {}

  void remove_gb() override = 0;
  const Ring *get_ring() const override;

  const Matrix *get_gb() override;
  const Matrix *get_mingens() override { return nullptr; }
  const Matrix *get_change() override;
  const Matrix *get_syzygies() override { return nullptr; }
  const Matrix *get_initial(int nparts) override;
  const Matrix *get_parallel_lead_terms(Xq_arrayint w) override;

  const Matrix *matrix_remainder(const Matrix *m) override;
  bool matrix_lift(const Matrix *m, const Matrix **result_remainder,
                   const Matrix **result_quotient) override;
  int contains(const Matrix *m) override;

  // Per element: its index, a tab, the whole f, a newline.
  void text_out(buffer &o) const override;

  virtual void set_gb(gc_vector<POLY> &polys0) = 0;
  // When set before minimalize, an element that reduction and scaling would
  // leave unchanged is not copied: the basis refers to the caller's
  // vectors, which must then stay unchanged while this basis is used.
  void borrow_unchanged(bool yes) { may_borrow_ = yes; }
  // Set before minimalize, with borrow_unchanged: the elements that L
  // answers lead_only for are read through L.
  void lend_from(Lender *L) { lender_ = L; }
  int n_borrowed() const;
  // Fills the basis from polys0 (copied; the caller keeps its vectors).
  virtual void minimalize(const gc_vector<POLY> &polys0, bool auto_reduced = true);
  // Replaces f (and its change part) by its remainder; with use_denom the
  // factor by which f was scaled is multiplied into denom.
  virtual void remainder(POLY &f, bool use_denom, ring_elem &denom) = 0;
  virtual void remainder(gbvector *&f, bool use_denom, ring_elem &denom) = 0;

  int n_gb_elems() const { return static_cast<int>(polys.size()); }
  const POLY &get_poly(int i) { return whole(static_cast<size_t>(i)); }
};
