// GBDeclared: a Groebner basis that the caller declares to be one.
//
// Nothing is computed and the matrices are checked only for their rings
// and shapes.  The generators and syzygies are kept as given; the basis and
// its change of basis go into a ReducedGB (tail reduced, minimal) or, with
// lead terms, a MarkedGB, which answers the queries.  The change and
// syzygy matrices may be null (the Groebner walk has neither): the
// elements then have no change part, and get_change / get_syzygies answer
// null with an ERROR.
#pragma once

#include "platform/computations/comp-gb.hpp"

class ReducedGB;

class GBDeclared : public GBComputation
{
  ReducedGB *held_gb;
  const Matrix *trimmed_gens;
  const Matrix *syz_matrix;
  bool has_change;

  GBDeclared(const Matrix *leadterms, const Matrix *m, const Matrix *gb, const Matrix *change,
             const Matrix *syz);

 public:
  // Null after an ERROR: "expected the same ring", "declaring a GB requires
  // a polynomial ring", or a change matrix with fewer columns than gb.
  static GBDeclared *create(const Matrix *m, const Matrix *gb, const Matrix *change,
                            const Matrix *syz);
  // With lead terms (one column per column of gb): a marked basis; also
  // "expected same number of lead terms as marked Groebner basis elements".
  static GBDeclared *create(const Matrix *leadterms, const Matrix *m, const Matrix *gb,
                            const Matrix *change, const Matrix *syz);

  ~GBDeclared() override;

  bool stop_conditions_ok() override { return true; }
  int complete_thru_degree() const override;
  void start_computation() override {}

  // "declared GB"
  void text_out(buffer &o) const override;

  void remove_gb() override {}
  const Ring *get_ring() const override;

  const Matrix *get_gb() override;
  const Matrix *get_mingens() override { return trimmed_gens; }
  const Matrix *get_change() override;
  const Matrix *get_syzygies() override;
  const Matrix *get_initial(int nparts) override;
  const Matrix *get_parallel_lead_terms(Xq_arrayint w) override;

  const Matrix *matrix_remainder(const Matrix *m) override;
  bool matrix_lift(const Matrix *m, const Matrix **result_remainder,
                   const Matrix **result_quotient) override;
  int contains(const Matrix *m) override;

  ReducedGB *get_held_gb() const { return held_gb; }
};
