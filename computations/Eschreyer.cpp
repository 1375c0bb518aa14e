/*
 * Converts matrices to and from Groebner vectors and computes the syzygies of a Groebner basis by
 * Schreyer's method. The constructor makes trimmed copies of the columns; calc then lets new_pairs
 * build one-term syzygies from the lead monomials, and s_pair and reduce extend them to full ones.
 * Column i appears as component i + 1 in a syzygy, and a syzygy term stores its multiplier times
 * the lead monomial of that column. The lead ideals, one per component of F, must hold all columns
 * before the first reduction. get_syzygies finally moves the results out.
 */
#include "computations/Eschreyer.hpp"

#include <alloca.h>

#include <vector>

#include "free-modules/freemod.hpp"
#include "free-modules/schreyer-orders.hpp"
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/gbvectorHeap.hpp"
#include "groebner-computations/qring-access.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/ExponentList.hpp"
#include "monomials/monideal.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"

GBMatrix::GBMatrix(const Matrix *m) : F(m->rows())
{
  const PolyRingFlat *P = F->get_ring()->cast_to_PolyRingFlat();
  if (P == nullptr) return;  // not a polynomial ring: no Groebner form
  for (int i = 0; i < m->cols()->rank(); i++)
    {
      ring_elem denom;
      append(P->translate_gbvector_from_vec(F, m->elem(i), denom));
    }
}

Matrix *GBMatrix::to_matrix() const
{
  const PolyRingFlat *P = F->get_ring()->cast_to_PolyRingFlat();
  if (P == nullptr)
    {
      ERROR("expected a polynomial ring");
      return nullptr;
    }
  // The source module is built from this basis, so its order is the Schreyer order of the columns.
  MatrixConstructor result(F, FreeModule::make_schreyer(this), nullptr);
  for (int i = 0; i < n_cols(); i++)
    result.set_column(i, P->translate_gbvector_to_vec(F, column_list[static_cast<size_t>(i)]));
  return result.to_matrix();
}

// ---- syzygies by Schreyer's method ----------------------------------------------------------

GBKernelComputation::GBKernelComputation(const GBMatrix *m)
    : poly_ring(m->F->get_ring()->cast_to_PolynomialRing()),
      vector_ring(nullptr),
      M(nullptr),
      F_order(m->F->get_schreyer_order()),
      G_order(nullptr),
      F(m->F),
      G(nullptr),
      exp_size(0),
      monom_size(0),
      has_zero_column(false),
      incomplete(false)
{
  // Returning here leaves vector_ring and G null, which is what calc tests before it uses them.
  if (poly_ring == nullptr || poly_ring->get_gb_ring() == nullptr) return;  // calc refuses
  vector_ring = poly_ring->get_gb_ring();
  M = poly_ring->getMonoid();
  G = FreeModule::make_schreyer(m);
  G_order = G->get_schreyer_order();
  exp_size = 4 * static_cast<size_t>(vector_ring->n_vars());
  monom_size = 4 * static_cast<size_t>(M->monomial_size());
  strip_gb(m);
}

GBKernelComputation::~GBKernelComputation()
{
  lead_ideals.clear();
  gb_copies.clear();
  syz_list.clear();
}

// Copies the columns without the terms in components where no column leads. For a Groebner basis
// such terms cannot survive a full reduction, because what remains would need a lead term
// divisible by some column's. With leads in components 1, 1 and 3 of rank 3, the counts are 2, 0,
// 1 and the terms in component 2 are dropped. A column's own lead term stays, since it is counted
// itself.
void GBKernelComputation::strip_gb(const GBMatrix *m)
{
  int rk = F->rank();
  std::vector<int> lead_count(static_cast<size_t>(rk) + 1, 0);
  for (gbvector *f : m->column_list)
    {
      if (f == nullptr)
        {
          has_zero_column = true;
          continue;
        }
      if (f->comp >= 1 && f->comp <= rk) lead_count[static_cast<size_t>(f->comp)]++;
    }
  for (gbvector *f : m->column_list)
    {
      gbvector head;
      head.next = nullptr;
      gbvector *tail = &head;
      for (const gbvector *t = f; t != nullptr; t = t->next)
        if (t->comp >= 1 && t->comp <= rk && lead_count[static_cast<size_t>(t->comp)] > 0)
          {
            tail->next = vector_ring->gbvector_copy_term(t);
            tail = tail->next;
          }
      // A null column also gets an entry, so indices into gb_copies match the columns of the
      // basis.
      gb_copies.push_back(head.next);
    }
  // The unused slot 0 lets a component number, which starts at 1, index the vector directly.
  lead_ideals.push_back(nullptr);
  for (int c = 1; c <= rk; c++) lead_ideals.push_back(new MonomialIdeal(poly_ring));
}

gbvector *GBKernelComputation::make_syz_term(ring_elem c, const int *m, int comp) const
{
  return vector_ring->gbvector_raw_term(c, m, comp);
}

// Finds the monomials n for which n times the lead term of column i vanishes or is divisible by an
// earlier lead in the same component, and stores a starting syzygy for those left in the ideal.
// Columns must come in increasing order, as lead_ideals holds just the ones already handled, and
// column i must not be zero.
void GBKernelComputation::new_pairs(int i)
{
  const gbvector *g = gb_copies[static_cast<size_t>(i)];
  int c = g->comp;
  monomial m = static_cast<monomial>(alloca(monom_size + sizeof(int)));
  vector_ring->gbvector_get_lead_monomial(F, g, m);
  varpower::Vector e;
  M->to_varpower(m, e);

  gc_vector<int_bag *> elems;
  if (vector_ring->is_skew_commutative())
    for (int k = 0; k < vector_ring->n_skew_commutative_vars(); k++)
      {
        int v = vector_ring->skew_variable(k);
        // A skew variable squares to zero, so multiplying by one that the lead already contains
        // kills the lead term.
        if (varpower::exponent_of(e.data(), v) > 0)
          {
            varpower::Vector xv;
            varpower::var(v, 1, xv);
            elems.push_back(int_bag::make(0, xv.data()));
          }
      }
  if (poly_ring->is_quotient_ring())
    {
      const MonomialIdeal *Rideal = qring_access::quotient_monomials(poly_ring);
      if (Rideal != nullptr)
        for (Nmi_node *j = Rideal->next(Rideal->root()); j != nullptr; j = Rideal->next(j))
          {
            const int *q = j->baggage()->vp();
            varpower::Vector quot;
            // The quotient is q with the part shared with the lead removed. For q = x^2 and lead
            // x*y it is x, since x * x*y is divisible by x^2. If nothing is shared, the quotient
            // equals q and is skipped: the relation would just be a ring element times the
            // generator, which is zero in the quotient ring.
            varpower::quotient(q, e.data(), quot);
            if (!varpower::is_equal(quot.data(), q)) elems.push_back(int_bag::make(0, quot.data()));
          }
    }
  MonomialIdeal *mi_c = lead_ideals[static_cast<size_t>(c)];
  for (Nmi_node *j = mi_c->next(mi_c->root()); j != nullptr; j = mi_c->next(j))
    {
      varpower::Vector quot;
      varpower::quotient(j->baggage()->vp(), e.data(), quot);
      elems.push_back(int_bag::make(0, quot.data()));
    }

  // Inserted after the loop above; otherwise column i would meet its own lead, give the quotient 1
  // and produce a false syzygy.
  mi_c->insert_minimal(int_bag::make(i, e.data()));

  MonomialIdeal *mi = new MonomialIdeal(poly_ring, elems);
  monomial n = static_cast<monomial>(alloca(monom_size + sizeof(int)));
  for (Nmi_node *j = mi->next(mi->root()); j != nullptr; j = mi->next(j))
    {
      M->from_varpower(j->baggage()->vp(), n);
      // Multiplying by g->monom gives the stored form that s_pair later divides by the base
      // monomial.
      M->mult(n, g->monom, n);
      syz_list.push_back(make_syz_term(vector_ring->one(), n, i + 1));
    }
  delete mi;
}

// Drops the terms after the first that no lead monomial of their component divides, as no column
// could reduce them. The test looks just at monomial and component, so a term dropped from one
// multiple is dropped from the tails of the others too. The first term stays untested, because the
// caller needs it to cancel against the current lead.
void GBKernelComputation::wipe_unneeded_terms(gbvector *&v) const
{
  if (v == nullptr) return;
  exponents_t e = static_cast<exponents_t>(getmem_atomic(exp_size + 2 * sizeof(int)));
  gbvector *prev = v;
  while (prev->next != nullptr)
    {
      gbvector *t = prev->next;
      vector_ring->gbvector_get_lead_exponents(F, t, e);
      int_bag *b;
      const MonomialIdeal *mi =
          (t->comp >= 1 && t->comp < static_cast<int>(lead_ideals.size()))
              ? lead_ideals[static_cast<size_t>(t->comp)]
              : nullptr;
      if (mi != nullptr && mi->search_expvector(e, b))
        prev = t;
      else
        {
          prev->next = t->next;
          t->next = nullptr;
          vector_ring->gbvector_remove_term(t);
        }
    }
  freemem(e);
}

// Maps a syzygy to the matching combination of the trimmed columns. For the one-term syzygies from
// new_pairs this is a single multiple of one column; its partner is found by the first step of
// reduce.
gbvector *GBKernelComputation::s_pair(gbvector *syz) const
{
  gbvector *result = nullptr;
  monomial m = M->make_one();
  for (const gbvector *t = syz; t != nullptr; t = t->next)
    {
      int k = t->comp - 1;
      // Takes the column's lead monomial back out of the stored monomial, leaving the plain
      // multiplier.
      M->divide(t->monom, G_order->base_monom(k), m);
      gbvector *h =
          vector_ring->mult_by_term(F, gb_copies[static_cast<size_t>(k)], t->coeff, m, 0);
      wipe_unneeded_terms(h);
      vector_ring->gbvector_add_to(F, result, h);
    }
  M->remove(m);
  return result;
}

// Returns the number of divisors and puts the smallest column index into result, which is left
// alone when there are none. The choice matters: a multiple of column i built against an earlier
// column j has a lead divisible by both, and picking i would cancel the multiple with itself and
// lose the syzygy.
int GBKernelComputation::find_divisor(const MonomialIdeal *mi, const int *exp, int &result) const
{
  gc_vector<int_bag *> divisors;
  mi->find_all_divisors(exp, divisors);
  if (divisors.empty()) return 0;
  result = divisors[0]->basis_elem();
  for (int_bag *b : divisors)
    if (b->basis_elem() < result) result = b->basis_elem();
  if (Xq_gbTrace > 4 && mi->size() >= 2)
    {
      buffer o;
      o << ":" << mi->size() << "." << static_cast<int>(divisors.size()) << ":";
      emit(o.str());
    }
  return static_cast<int>(divisors.size());
}

bool GBKernelComputation::find_ring_divisor(const int *exp, const gbvector *&result) const
{
  if (!poly_ring->is_quotient_ring()) return false;
  const MonomialIdeal *Rideal = qring_access::quotient_monomials(poly_ring);
  if (Rideal == nullptr) return false;
  int_bag *b;
  if (!Rideal->search_expvector(exp, b)) return false;
  result = qring_access::quotient_gbvector(poly_ring, b->basis_elem());
  return result != nullptr;
}

// Reduces v to zero and appends the multiplier of each column used to vsyz. Along the way, vsyz
// applied to the columns stays equal to v, up to ring relations and the dropped terms, so it is a
// syzygy once v is empty.
void GBKernelComputation::reduce(gbvector *&v, gbvector *&vsyz)
{
  const Ring *K = vector_ring->get_coefficients();
  ring_elem one = K->from_long(1);
  exponents_t e = static_cast<exponents_t>(alloca(exp_size + 2 * sizeof(int)));
  monomial m = static_cast<monomial>(alloca(monom_size + sizeof(int)));
  monomial mv = static_cast<monomial>(alloca(monom_size + sizeof(int)));

  if (Xq_gbTrace > 3) emit_wrapped(",");
  int count = 0;
  long maxterms = vector_ring->gbvector_n_terms(v);
  long cancelled = 0;
  long wiped = 0;

  // Finds the end of vsyz once; later terms are then linked on without walking the list.
  gbvector *lastterm = vsyz;
  while (lastterm != nullptr && lastterm->next != nullptr) lastterm = lastterm->next;

  while (v != nullptr)
    {
      vector_ring->gbvector_get_lead_exponents(F, v, e);
      int x = v->comp;
      const gbvector *r;
      int w;
      // Ring relations are tried first. They are zero in the quotient ring, so such a step adds
      // nothing to vsyz.
      if (find_ring_divisor(e, r))
        {
          ring_elem u, y;
          K->syzygy(v->coeff, r->coeff, u, y);
          vector_ring->gbvector_get_lead_monomial(F, v, mv);
          M->divide(mv, r->monom, m);
          gbvector *h = vector_ring->mult_by_term(F, r, y, m, x);
          if (!K->is_equal(u, one))
            {
              vector_ring->gbvector_mult_by_coeff_to(vsyz, u);
              vector_ring->gbvector_mult_by_coeff_to(v, u);
            }
          vector_ring->gbvector_add_to(F, v, h);
        }
      else if (x >= 1 && x < static_cast<int>(lead_ideals.size()) &&
               find_divisor(lead_ideals[static_cast<size_t>(x)], e, w) > 0)
        {
          const gbvector *g = gb_copies[static_cast<size_t>(w)];
          ring_elem u, y;
          // The multipliers satisfy u * lead(v) + y * lead(g) = 0. Over the integers, leads 4 and
          // 6 allow u = 3 and y = -2. When u is not one, v and vsyz are both scaled, or they would
          // no longer match.
          K->syzygy(v->coeff, g->coeff, u, y);
          M->divide(v->monom, g->monom, m);
          gbvector *h = vector_ring->mult_by_term(F, g, y, m, 0);
          if (!K->is_equal(u, one))
            {
              vector_ring->gbvector_mult_by_coeff_to(vsyz, u);
              vector_ring->gbvector_mult_by_coeff_to(v, u);
            }
          long nh_before = vector_ring->gbvector_n_terms(h);
          wipe_unneeded_terms(h);
          long nh = vector_ring->gbvector_n_terms(h);
          wiped += nh_before - nh;
          // Must be built before h is added, since that changes the lead of v. With v lead x^2*y
          // and g lead x*y, m is x but the term stores x^2*y, the multiplier times g's lead.
          gbvector *s = make_syz_term(y, v->monom, w + 1);
          if (lastterm == nullptr)
            vsyz = s;
          else
            lastterm->next = s;
          lastterm = s;
          long nv = vector_ring->gbvector_n_terms(v);
          vector_ring->gbvector_add_to(F, v, h);
          long nv_after = vector_ring->gbvector_n_terms(v);
          // The two lead terms are left out of the count: 5 and 4 terms that add up to 5 give 5 +
          // 4 - 5 - 2 = 2.
          cancelled += nv + nh - nv_after - 2;
          if (nv_after > maxterms) maxterms = nv_after;
          count++;
        }
      else
        {
          // The irreducible lead is removed so that the loop still ends, and the flag makes calc
          // report failure.
          emit_line("error in Schreyer reduction: element does not reduce to zero!");
          incomplete = true;
          gbvector *t = v;
          v = v->next;
          t->next = nullptr;
          vector_ring->gbvector_remove_term(t);
        }
    }
  if (Xq_gbTrace > 3)
    {
      buffer o;
      o << count << "[" << maxterms << " " << cancelled << " " << wiped << "]";
      emit_wrapped(o.str());
    }
}

// Does the work of reduce with two heaps, which put off combining terms until a lead is needed.
// The vector and its syzygy are handed to the heaps, so both arguments are null until the sum is
// collected at the end.
void GBKernelComputation::geo_reduce(gbvector *&v, gbvector *&vsyz)
{
  const Ring *K = vector_ring->get_coefficients();
  ring_elem one = K->from_long(1);
  exponents_t e = static_cast<exponents_t>(alloca(exp_size + 2 * sizeof(int)));
  monomial m = static_cast<monomial>(alloca(monom_size + sizeof(int)));
  monomial mv = static_cast<monomial>(alloca(monom_size + sizeof(int)));
  gbvectorHeap fb(vector_ring, F);
  gbvectorHeap fsyzb(vector_ring, G);
  fb.add(v);
  fsyzb.add(vsyz);
  v = nullptr;
  vsyz = nullptr;
  const gbvector *lead;
  while ((lead = fb.get_lead_term()) != nullptr)
    {
      vector_ring->gbvector_get_lead_exponents(F, lead, e);
      int x = lead->comp;
      const gbvector *r;
      int w;
      if (find_ring_divisor(e, r))
        {
          ring_elem u, y;
          K->syzygy(lead->coeff, r->coeff, u, y);
          vector_ring->gbvector_get_lead_monomial(F, lead, mv);
          M->divide(mv, r->monom, m);
          if (!K->is_equal(u, one))
            {
              fb.mult_by_coeff(u);
              fsyzb.mult_by_coeff(u);
            }
          fb.add(vector_ring->mult_by_term(F, r, y, m, x));
        }
      else if (x >= 1 && x < static_cast<int>(lead_ideals.size()) &&
               find_divisor(lead_ideals[static_cast<size_t>(x)], e, w) > 0)
        {
          const gbvector *g = gb_copies[static_cast<size_t>(w)];
          ring_elem u, y;
          K->syzygy(lead->coeff, g->coeff, u, y);
          M->divide(lead->monom, g->monom, m);
          // Everything taken from lead is computed before the heap is scaled or added to, because
          // lead refers to a term inside it.
          gbvector *s = make_syz_term(y, lead->monom, w + 1);
          if (!K->is_equal(u, one))
            {
              fb.mult_by_coeff(u);
              fsyzb.mult_by_coeff(u);
            }
          gbvector *h = vector_ring->mult_by_term(F, g, y, m, 0);
          wipe_unneeded_terms(h);
          fb.add(h);
          fsyzb.add(s);
        }
      else
        {
          emit_line("error in Schreyer reduction: element does not reduce to zero!");
          incomplete = true;
          vector_ring->gbvector_remove_term(fb.remove_lead_term());
        }
    }
  vsyz = fsyzb.value();
}

int GBKernelComputation::calc()
{
  if (vector_ring == nullptr || G == nullptr)
    {
      ERROR("expected a polynomial ring");
      return set_status(StatusFailed);
    }
  // new_pairs reads the lead term of each column without a null test, so a zero column has to be
  // refused here.
  if (has_zero_column)
    {
      ERROR("syzygies by Schreyer's method: the Groebner basis has a zero column");
      return set_status(StatusFailed);
    }
  if (poly_ring->is_quotient_ring() && poly_ring->coefficient_type() == 0)
    {
      ERROR("syzygies by Schreyer's method are not available over quotient rings of ZZ");
      return set_status(StatusFailed);
    }
  // All columns go in before any reduction, as reduce may need a later column to cancel a tail
  // term.
  for (size_t i = 0; i < gb_copies.size(); i++) new_pairs(static_cast<int>(i));

  if (Xq_gbTrace > 4)
    {
      GBMatrix *skel = new GBMatrix(G);
      // Copies are printed, because the list entries themselves are still to be extended.
      for (gbvector *s : syz_list) skel->append(vector_ring->gbvector_copy(s));
      Matrix *sk = skel->to_matrix();
      buffer o;
      o << "skeleton = " << newline;
      sk->text_out(o);
      emit(o.str());
    }

  // The reference lets reduce write the finished syzygy back into the list.
  for (gbvector *&syz : syz_list)
    {
      gbvector *v = s_pair(syz);
      reduce(v, syz);
      // reduce appends terms in the order it finds them, so they are put into the order of G
      // afterwards.
      vector_ring->gbvector_sort(G, syz);
    }
  // Checked after the loop, so a failed run has still treated the whole list.
  if (incomplete)
    {
      ERROR("syzygies by Schreyer's method: an S-vector did not reduce to zero (the input is "
            "not a Groebner basis); the syzygies are incomplete");
      return set_status(StatusFailed);
    }
  return set_status(StatusDone);
}

// Moves the syzygies into the result and leaves null entries behind, so they can be fetched once.
// If the constructor stopped early, the list is empty and the result has no columns.
GBMatrix *GBKernelComputation::get_syzygies()
{
  KeepReachable keep(this);
  GBMatrix *result = new GBMatrix(G != nullptr ? G : F);
  for (gbvector *&s : syz_list)
    {
      result->append(s);
      s = nullptr;
    }
  return result;
}
