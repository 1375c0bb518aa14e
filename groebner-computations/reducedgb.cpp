/*
 * Answers the queries on a filled basis by turning its vectors into matrix columns, and reduces a
 * caller's matrix column by column through the virtual remainder of the concrete classes. Output
 * goes through read, which hides whether an element is held whole or lent: a lent one arrives as a
 * copy in tmp, freed before the next element. Queries on a caller's matrix first check ring and
 * row count, then translate a column to a gbvector with a denominator, reduce it and free what is
 * left.
 */
#include "groebner-computations/reducedgb.hpp"

#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring-translate.hpp"
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/reducedgb-field-local.hpp"
#include "groebner-computations/reducedgb-field.hpp"
#include "groebner-computations/reducedgb-ZZ.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

ReducedGB *ReducedGB::create(const PolynomialRing *originalR0, const FreeModule *F0,
                             const FreeModule *Fsyz0, const GBWeight *wt0)
{
  GBRing *R0 = originalR0->get_gb_ring();
  // Integer coefficients are tested first, so they decide the class even when the order has local
  // variables; wt0 is then unused.
  if (originalR0->coefficient_type() == 0)
    return new ReducedGB_ZZ(R0, originalR0, F0, Fsyz0);
  if (!originalR0->getMonoid()->getNonTermOrderVariables().empty())
    return new ReducedGB_Field_Local(R0, originalR0, F0, Fsyz0, wt0);
  return new ReducedGB_Field(R0, originalR0, F0, Fsyz0);
}

ReducedGB::ReducedGB(GBRing *R0, const PolynomialRing *originalR0, const FreeModule *F0,
                     const FreeModule *Fsyz0)
    : R(R0), originalR(originalR0), flatR(originalR0->cast_to_PolyRingFlat()), F(F0),
      Fsyz(Fsyz0)
{
  set_status(StatusDone);
}

ReducedGB::~ReducedGB()
{
  for (size_t i = 0; i < polys.size(); i++)
    {
      POLY &p = polys[i];
      // An index past the end of borrowed_ counts as owned, which covers an element put into polys
      // without push_poly. Borrowed vectors are just forgotten, since freeing them would pull them
      // from under the caller of minimalize.
      if (i >= borrowed_.size() || !borrowed_[i])
        {
          R->gbvector_remove(p.f);
          R->gbvector_remove(p.fsyz);
        }
      p.f = nullptr;
      p.fsyz = nullptr;
    }
  polys.clear();
  borrowed_.clear();
  source_.clear();
  lender_ = nullptr;
}

int ReducedGB::n_borrowed() const
{
  int n = 0;
  for (bool b : borrowed_) n += b ? 1 : 0;
  return n;
}

const Ring *ReducedGB::get_ring() const { return originalR; }

// Does nothing here; a class filled by another route, as MarkedGB is by add_marked_elems, inherits
// this.
void ReducedGB::minimalize(const gc_vector<POLY> &, bool) {}

const POLY &ReducedGB::whole(size_t k)
{
  // The pointers in polys[k] are not updated, so restore has to extend the very nodes they point
  // to.
  if (lent(k)) lender_->restore(source_[k]);
  return polys[k];
}

POLY ReducedGB::read(size_t k, bool f, bool fsyz, POLY &tmp) const
{
  // Cleared first so that callers can run free_copy on tmp whether or not a copy was made. The
  // result may point into tmp, so it must not be used after that.
  tmp.f = nullptr;
  tmp.fsyz = nullptr;
  if (!lent(k)) return polys[k];
  tmp = lender_->whole_copy(source_[k], f, fsyz);
  return tmp;
}

void ReducedGB::free_copy(const GBRing *R, POLY &tmp)
{
  R->gbvector_free(tmp.f);
  R->gbvector_free(tmp.fsyz);
  tmp.f = nullptr;
  tmp.fsyz = nullptr;
}

const Matrix *ReducedGB::get_gb()
{
  KeepReachable keep(this);
  MatrixConstructor mat(F, 0);
  // (the columns live and die together: their terms share chunks)
  GBVectorBatch columns(flatR, F);
  for (size_t k = 0; k < polys.size(); k++)
    {
      POLY tmp;
      vec v = columns.translate(read(k, true, false, tmp).f);
      // Noted before free_copy clears tmp.f: a non-null copy is the sign that the lender supplied
      // this element and has to hear of the new column v.
      const bool lent_copy = tmp.f != nullptr;
      free_copy(R, tmp);
      mat.append(v);
      // (the lender may then give up its own copy of a large basis)
      if (lent_copy) lender_->written(source_[k], v);
    }
  return mat.to_matrix();
}

const Matrix *ReducedGB::get_change()
{
  KeepReachable keep(this);
  MatrixConstructor mat(Fsyz, 0);
  for (size_t k = 0; k < polys.size(); k++)
    {
      POLY tmp;
      mat.append(flatR->translate_gbvector_to_vec(Fsyz, read(k, false, true, tmp).fsyz));
      free_copy(R, tmp);
    }
  return mat.to_matrix();
}

const Matrix *ReducedGB::get_initial(int nparts)
{
  KeepReachable keep(this);
  MatrixConstructor mat(F, 0);
  for (size_t k = 0; k < polys.size(); k++)
    {
      POLY tmp;
      // The lead term is a vector of its own, so the copy it was taken from can be freed before
      // the translation, and f is freed separately afterwards.
      gbvector *f = R->gbvector_lead_term(nparts, F, read(k, true, false, tmp).f);
      free_copy(R, tmp);
      mat.append(flatR->translate_gbvector_to_vec(F, f));
      R->gbvector_remove(f);
    }
  return mat.to_matrix();
}

const Matrix *ReducedGB::get_parallel_lead_terms(Xq_arrayint w)
{
  KeepReachable keep(this);
  MatrixConstructor mat(F, 0);
  for (size_t k = 0; k < polys.size(); k++)
    {
      POLY tmp;
      const gbvector *p = read(k, true, false, tmp).f;
      gbvector *f = R->gbvector_parallel_lead_terms(w, F, p, p);
      free_copy(R, tmp);
      mat.append(flatR->translate_gbvector_to_vec(F, f));
      R->gbvector_remove(f);
    }
  return mat.to_matrix();
}

void ReducedGB::text_out(buffer &o) const
{
  for (size_t i = 0; i < polys.size(); i++)
    {
      o << static_cast<int>(i) << '\t';
      POLY tmp;
      R->gbvector_text_out(o, F, read(i, true, false, tmp).f, -1);
      free_copy(R, tmp);
      o << newline;
    }
}

const Matrix *ReducedGB::matrix_remainder(const Matrix *m)
{
  KeepReachable keep(this);
  if (m->get_ring() != originalR)
    {
      ERROR("expected matrix over the same ring");
      return nullptr;
    }
  if (m->n_rows() != F->rank())
    {
      ERROR("expected matrices to have same number of rows");
      return nullptr;
    }
  MatrixConstructor red(m->rows(), m->cols(), m->degree_shift());
  for (int i = 0; i < m->n_cols(); i++)
    {
      ring_elem denom;
      // Translation clears denominators: f is denom times the column, and remainder multiplies any
      // further scaling into denom. Dividing by it at the end gives the remainder of the column
      // itself. For x/2 over the rationals, f may be x with denom 2.
      gbvector *f = flatR->translate_gbvector_from_vec(F, m->elem(i), denom);
      remainder(f, true, denom);
      red.set_column(i, flatR->translate_gbvector_to_vec_denom(F, f, denom));
      R->gbvector_remove(f);
    }
  return red.to_matrix();
}

// True when every column reduces to zero, so also for a matrix without columns. After an error
// both results are null and the answer is false, which the error flag tells apart from a nonzero
// remainder.
bool ReducedGB::matrix_lift(const Matrix *m, const Matrix **result_remainder,
                            const Matrix **result_quotient)
{
  KeepReachable keep(this);
  if (m->get_ring() != originalR)
    {
      ERROR("expected matrix over the same ring");
      *result_remainder = nullptr;
      *result_quotient = nullptr;
      return false;
    }
  if (m->n_rows() != F->rank())
    {
      ERROR("expected matrices to have same number of rows");
      *result_remainder = nullptr;
      *result_quotient = nullptr;
      return false;
    }
  const Ring *K = R->get_coefficients();
  MatrixConstructor mat_remainder(m->rows(), m->cols(), m->degree_shift());
  MatrixConstructor mat_quotient(Fsyz, m->cols(), nullptr);
  bool all_zeroes = true;
  for (int i = 0; i < m->n_cols(); i++)
    {
      ring_elem denom;
      POLY g;
      g.f = flatR->translate_gbvector_from_vec(F, m->elem(i), denom);
      // The change part starts at zero and collects what the reduction subtracts, so it ends as
      // minus the quotient, times denom.
      g.fsyz = nullptr;
      remainder(g, true, denom);
      if (g.f != nullptr) all_zeroes = false;
      mat_remainder.set_column(i, flatR->translate_gbvector_to_vec_denom(F, g.f, denom));
      // Dividing by minus denom undoes both the scaling and the sign. If x^2 is reduced by an
      // element x whose change part is e, fsyz becomes -x*e with denom 1, and the column stored is
      // x*e.
      mat_quotient.set_column(
          i, flatR->translate_gbvector_to_vec_denom(Fsyz, g.fsyz, K->negate(denom)));
      R->gbvector_remove(g.f);
      R->gbvector_remove(g.fsyz);
    }
  *result_remainder = mat_remainder.to_matrix();
  *result_quotient = mat_quotient.to_matrix();
  return all_zeroes;
}

// Returns the index of the first column with a nonzero remainder, -1 when there is none (also with
// no columns), or -2 after an error.
int ReducedGB::contains(const Matrix *m)
{
  KeepReachable keep(this);
  if (m->get_ring() != originalR)
    {
      ERROR("expected matrix over the same ring");
      return -2;
    }
  if (m->n_rows() != F->rank())
    {
      ERROR("expected matrices to have same number of rows");
      return -2;
    }
  for (int i = 0; i < m->n_cols(); i++)
    {
      ring_elem denom;
      gbvector *f = flatR->translate_gbvector_from_vec(F, m->elem(i), denom);
      // The denominator is not tracked, because scaling by a nonzero factor cannot change whether
      // the remainder is zero.
      remainder(f, false, denom);
      if (f != nullptr)
        {
          R->gbvector_remove(f);
          return i;
        }
    }
  return -1;
}
