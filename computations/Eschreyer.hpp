// GBMatrix: a free module together with a list of columns in Groebner-vector
// form.  Groebner computations hand their results around in one and turn it
// into an immutable matrix at the end; FreeModule::make_schreyer reads it to
// build the module whose basis vectors are the columns.
//
// GBKernelComputation: the syzygies of a Groebner basis by Schreyer's
// method.  For each basis element it forms the lead terms that Schreyer's
// construction prescribes (the skeleton: n e_i for the minimal generators n
// of (earlier lead monomials of the same component : lead(g_i)), plus those
// of the quotient ring's lead monomials and of the skew variables dividing
// lead(g_i)), then completes each by reducing its S-vector to zero,
// recording every step as a further term.  The input columns must already
// be a Groebner basis (nothing checks this); the result lives in the
// Schreyer module of the input.  The work is done by calc, not by
// start_computation.
#pragma once

#include <vector>

#include "groebner-computations/gbvector.hpp"
#include "newdelete.hpp"
#include "platform/computations/comp.hpp"
#include "ring-elem.hpp"

class FreeModule;
class GBRing;
class Matrix;
class Monoid;
class MonomialIdeal;
class PolynomialRing;
class SchreyerOrder;

class GBMatrix : public our_new_delete
{
 public:
  const FreeModule *F;
  gc_vector<gbvector *> column_list;

  // An empty list over F.
  explicit GBMatrix(const FreeModule *F0) : F(F0) {}
  // The columns of m in Groebner form (F is m's target); denominators that
  // the translation clears are not kept.
  explicit GBMatrix(const Matrix *m);

  // Takes f over.
  void append(gbvector *f) { column_list.push_back(f); }
  int n_cols() const { return static_cast<int>(column_list.size()); }

  // Target F, source FreeModule::make_schreyer(this), no degree shift; the
  // columns are translated, not consumed.
  Matrix *to_matrix() const;
};

class GBKernelComputation : public Computation
{
  const PolynomialRing *poly_ring;
  GBRing *vector_ring;
  const Monoid *M;
  const SchreyerOrder *F_order;
  const SchreyerOrder *G_order;
  const FreeModule *F;
  const FreeModule *G;
  gc_vector<MonomialIdeal *> lead_ideals;  // by component of F (entry 0 unused)
  gc_vector<gbvector *> gb_copies;
  gc_vector<gbvector *> syz_list;
  size_t exp_size;
  size_t monom_size;
  bool has_zero_column;
  bool incomplete;  // some S-vector did not reduce to zero

  void strip_gb(const GBMatrix *m);
  void new_pairs(int i);
  gbvector *s_pair(gbvector *syz) const;
  void reduce(gbvector *&v, gbvector *&vsyz);
  void geo_reduce(gbvector *&v, gbvector *&vsyz);
  void wipe_unneeded_terms(gbvector *&v) const;
  int find_divisor(const MonomialIdeal *mi, const int *exp, int &result) const;
  bool find_ring_divisor(const int *exp, const gbvector *&result) const;
  gbvector *make_syz_term(ring_elem c, const int *m, int comp) const;

 public:
  explicit GBKernelComputation(const GBMatrix *m);
  ~GBKernelComputation() override;

  bool stop_conditions_ok() override { return true; }
  int complete_thru_degree() const override { return 0; }
  void start_computation() override {}

  // Runs the whole computation; StatusDone, or StatusFailed (after an
  // ERROR) when the input has a zero column, the ring is a quotient ring
  // over the integers, or some S-vector did not reduce to zero (the
  // syzygies are then incomplete).  The status is set to the same code.
  int calc();

  // The syzygies, vectors of the Schreyer module of the input; they move
  // into the result, so a second call gives zero columns.
  GBMatrix *get_syzygies();
  // The Schreyer module of the input.
  const FreeModule *get_syzygy_module() const { return G; }
};
