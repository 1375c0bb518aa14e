/*
 * Wraps given matrices as a finished Groebner basis computation. The factories check rings and
 * shapes first, because the constructor uses the ring casts and column indices without testing
 * them. The constructor translates the columns into the ring's internal vectors, brings basis and
 * change parts to a common scale, and hands them to a reduced or marked basis. Later queries go to
 * that held basis, except for generators and syzygies, which are returned as they were given.
 */
#include "groebner-computations/comp-gb-declared.hpp"

#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/reducedgb-marked.hpp"
#include "groebner-computations/reducedgb.hpp"
#include "newdelete.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

namespace {

// An absent optional matrix passes, so the caller need not test for null first.
bool same_ring(const Matrix *a, const Ring *R) { return a == nullptr || a->get_ring() == R; }

// The checks both forms share; false after an ERROR.
bool check_declared(const Matrix *leadterms, const Matrix *m, const Matrix *gb,
                    const Matrix *change, const Matrix *syz)
{
  if (m == nullptr || gb == nullptr)
    {
      ERROR("expected the generators and the Groebner basis of a declared GB");
      return false;
    }
  // The basis supplies the reference ring; the others are compared with it by pointer, so an equal
  // but separately built ring is refused.
  const Ring *R = gb->get_ring();
  if (!same_ring(m, R) || !same_ring(leadterms, R) || !same_ring(change, R) ||
      !same_ring(syz, R))
    {
      ERROR("expected the same ring");
      return false;
    }
  const PolynomialRing *P = R->cast_to_PolynomialRing();
  // The constructor calls both casts again and uses their results unchecked, so a ring failing
  // either one must stop here.
  if (P == nullptr || P->cast_to_PolyRingFlat() == nullptr)
    {
      ERROR("declaring a GB requires a polynomial ring");
      return false;
    }
  if (leadterms != nullptr &&
      (gb->rows()->rank() != leadterms->rows()->rank() ||
       gb->cols()->rank() != leadterms->cols()->rank()))
    {
      ERROR("expected same number of lead terms as marked Groebner basis elements");
      return false;
    }
  // Construction reads column i of change for every column i of gb.
  if (change != nullptr && change->n_cols() < gb->n_cols())
    {
      ERROR("expected a change of basis matrix with a column for each Groebner basis element");
      return false;
    }
  return true;
}

}  // namespace

GBDeclared *GBDeclared::create(const Matrix *m, const Matrix *gb, const Matrix *change,
                               const Matrix *syz)
{
  if (!check_declared(nullptr, m, gb, change, syz)) return nullptr;
  return new GBDeclared(nullptr, m, gb, change, syz);
}

GBDeclared *GBDeclared::create(const Matrix *leadterms, const Matrix *m, const Matrix *gb,
                               const Matrix *change, const Matrix *syz)
{
  // Tested here because the shared check takes null lead terms as merely absent, and the
  // constructor would then build an unmarked basis.
  if (leadterms == nullptr)
    {
      ERROR("expected same number of lead terms as marked Groebner basis elements");
      return nullptr;
    }
  if (!check_declared(leadterms, m, gb, change, syz)) return nullptr;
  return new GBDeclared(leadterms, m, gb, change, syz);
}

GBDeclared::GBDeclared(const Matrix *leadterms, const Matrix *m, const Matrix *gb,
                       const Matrix *change, const Matrix *syz)
    : held_gb(nullptr), trimmed_gens(m), syz_matrix(syz), has_change(change != nullptr)
{
  // No computation follows: start_computation does nothing, so the status is final from here on.
  set_status(StatusDone);
  const PolynomialRing *P = gb->get_ring()->cast_to_PolynomialRing();
  const PolyRingFlat *flat = P->cast_to_PolyRingFlat();
  GBRing *GR = P->get_gb_ring();
  const Ring *K = GR->get_coefficients();
  const FreeModule *F = m->rows();
  // Without a change matrix the change parts live in a free module of rank 0.
  const FreeModule *Fsyz = change != nullptr ? change->rows() : P->make_FreeModule(0);
  MarkedGB *marked = nullptr;
  // The marked pointer is kept beside held_gb because add_marked_elems is called through it below.
  if (leadterms != nullptr)
    held_gb = marked = MarkedGB::create(P, F, Fsyz);
  else
    held_gb = ReducedGB::create(P, F, Fsyz, nullptr);

  gc_vector<POLY> elems;
  gc_vector<gbvector *> leads;
  for (int i = 0; i < gb->n_cols(); i++)
    {
      // A zero column is skipped together with its change column and lead term, so elems and leads
      // stay parallel.
      if (gb->elem(i) == nullptr) continue;
      ring_elem d1, d2, d3;
      POLY g;
      g.f = flat->translate_gbvector_from_vec(F, gb->elem(i), d1);
      g.fsyz = nullptr;
      if (change != nullptr)
        {
          g.fsyz = flat->translate_gbvector_from_vec(Fsyz, change->elem(i), d2);
          // d1 x + d2 y = 0: both parts get the same multiple of their denominators.
          ring_elem x, y;
          // With d1 = 2 and d2 = 3 the syzygy is (3, -2) up to sign. After y is negated, f is
          // multiplied by 3 and fsyz by 2, so both carry the factor 6 and still describe the same
          // element.
          K->syzygy(d1, d2, x, y);
          K->negate_to(y);
          GR->gbvector_mult_by_coeff_to(g.f, x);
          GR->gbvector_mult_by_coeff_to(g.fsyz, y);
        }
      elems.push_back(g);
      if (leadterms != nullptr)
        leads.push_back(flat->translate_gbvector_from_vec(F, leadterms->elem(i), d3));
    }
  // Marked elements go in with their declared lead terms; otherwise minimalize receives the
  // elements alone.
  if (marked != nullptr)
    marked->add_marked_elems(leads, elems, true);
  else
    held_gb->minimalize(elems, true);
}

GBDeclared::~GBDeclared() {}

int GBDeclared::complete_thru_degree() const { return held_gb->complete_thru_degree(); }

void GBDeclared::text_out(buffer &o) const { o << "declared GB"; }

const Ring *GBDeclared::get_ring() const { return held_gb->get_ring(); }

const Matrix *GBDeclared::get_gb()
{
  KeepReachable keep(this);
  return held_gb->get_gb();
}

const Matrix *GBDeclared::get_change()
{
  KeepReachable keep(this);
  // The flag is needed because held_gb exists either way and the constructor does not keep the
  // change matrix itself.
  if (!has_change)
    {
      ERROR("no change of basis matrix was declared");
      return nullptr;
    }
  return held_gb->get_change();
}

const Matrix *GBDeclared::get_syzygies()
{
  KeepReachable keep(this);
  if (syz_matrix == nullptr)
    {
      ERROR("no syzygy matrix was declared");
      return nullptr;
    }
  return syz_matrix;
}

const Matrix *GBDeclared::get_initial(int nparts)
{
  KeepReachable keep(this);
  return held_gb->get_initial(nparts);
}

const Matrix *GBDeclared::get_parallel_lead_terms(Xq_arrayint w)
{
  KeepReachable keep(this);
  return held_gb->get_parallel_lead_terms(w);
}

const Matrix *GBDeclared::matrix_remainder(const Matrix *m)
{
  KeepReachable keep(this);
  return held_gb->matrix_remainder(m);
}

bool GBDeclared::matrix_lift(const Matrix *m, const Matrix **result_remainder,
                             const Matrix **result_quotient)
{
  KeepReachable keep(this);
  return held_gb->matrix_lift(m, result_remainder, result_quotient);
}

int GBDeclared::contains(const Matrix *m)
{
  KeepReachable keep(this);
  return held_gb->contains(m);
}
