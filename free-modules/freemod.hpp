// FreeModule: a graded free module R^n.
//
// Each component (basis element) has a degree, a monomial of the ring's
// degree monoid owned by the module; optionally a Schreyer order gives each
// component a base monomial and a tie-break number.  Modules are immutable
// once handed out: the operations below build new ones; append, change_degree
// and direct_sum_to are for modules still being assembled (the source module
// of a matrix under construction).
#pragma once

#include <cstdint>

#include "interface/xq-types.hpp"
#include "newdelete.hpp"

class Ring;
class Monoid;
class Matrix;
class GBMatrix;
class SchreyerOrder;
class buffer;

class FreeModule : public EngineObject
{
 protected:
  const Ring *R;
  gc_vector<int *> components;  // degree monomials
  SchreyerOrder *schreyer;      // null when none

  uint32_t computeHashValue() const override;

  FreeModule() : R(nullptr), schreyer(nullptr) {}
  void initialize(const Ring *RR);
  // A new module of rank 0 over the same ring (the ring's make_FreeModule()).
  virtual FreeModule *new_free() const;

 public:
  // n components of degree 0.  With has_schreyer (R a polynomial ring), a
  // Schreyer order whose components have base monomial 1 and tie-break
  // numbers 0..n-1, so that order and module always agree in rank.
  FreeModule(const Ring *RR, int n, bool has_schreyer);
  ~FreeModule() override {}

  // ---- assembling ------------------------------------------------------------
  void append(const int *deg);
  void append_schreyer(const int *deg, const int *base, int compare_num);
  void change_degree(int i, const int *deg);
  // Appends copies of F's degrees (no Schreyer data).
  void direct_sum_to(const FreeModule *F);

  // ---- new modules ---------------------------------------------------------
  // Null after "expected free modules over the same ring".
  FreeModule *direct_sum(const FreeModule *F) const;
  FreeModule *tensor(const FreeModule *F) const;
  FreeModule *transpose() const;
  FreeModule *shift(const int *deg) const;
  // Null after "subfreemodule: index out of bounds".
  FreeModule *sub_space(int n) const;
  FreeModule *sub_space(Xq_arrayint_const a) const;
  FreeModule *exterior(int p) const;
  FreeModule *symm(int p) const;

  // The module of m's columns with the induced Schreyer order; null after
  // "expected a polynomial ring".
  static FreeModule *make_schreyer(const Matrix *m);
  static FreeModule *make_schreyer(const GBMatrix *m);
  // The matrix of the base monomials, one per column, in the row of the
  // column's tie-break number.
  Matrix *get_induced_order() const;

  // ---- queries ---------------------------------------------------------------
  const Ring *get_ring() const { return R; }
  const Monoid *degree_monoid() const;
  SchreyerOrder *get_schreyer_order() const { return schreyer; }
  int rank() const { return static_cast<int>(components.size()); }
  const int *degree(int i) const { return components[static_cast<size_t>(i)]; }

  bool is_equal(const FreeModule *F) const;
  bool is_zero() const { return rank() == 0; }

  // The degree of component i weighed by the ring's heft vector.
  int primary_degree(int i) const;
  int lowest_primary_degree() const;
  int highest_primary_degree() const;

  // The components whose multidegree d has lo[j] <= d[j] (when lo is not
  // empty) and d[j] <= hi[j] (when hi is not empty) for every j.
  Xq_arrayint select_by_degrees(Xq_arrayint_const lo, Xq_arrayint_const hi) const;

  void text_out(buffer &o) const;
};
