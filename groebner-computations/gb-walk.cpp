/*
 * Converts a Groebner basis for an order given by weight rows into one for the ring's own order,
 * moving a weight along the segment from the first row u to v, the ring order's first linear form.
 * create checks the input and marks lead terms; start_computation then loops through four states:
 * find the next tie and its initial forms, compute their basis, lift it with marked_normal_form,
 * and declare the lifted basis as the new marked basis. marked_basis and current_rows describe one
 * basis and its order, so they change together. Progress is kept in members, which lets an
 * interrupted call resume.
 */
#include "groebner-computations/gb-walk.hpp"

#include <algorithm>
#include <map>
#include <numeric>

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "groebner-computations/comp-gb-declared.hpp"
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/reducedgb-marked.hpp"
#include "imonorder.hpp"
#include "interrupted.hpp"
#include "matrices/matrix-con.hpp"
#include "newdelete.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "rings/ringelem.hpp"

namespace {

typedef __int128 wide;

// The exception ends the current step: the handler in start_computation turns it into an engine
// error and StatusFailed.
[[noreturn]] void weight_overflow()
{
  throw exc::engine_error("Groebner walk: a weight vector leaves 32 bits");
}

// Each product has magnitude at most 2^63 * 2^31 = 2^94, and n is an int, so the 128-bit sum
// cannot overflow. Callers that need 64 bits pass the result through narrow.
wide dot(const std::vector<long> &w, const int *e, int n)
{
  wide s = 0;
  for (int i = 0; i < n; i++) s += static_cast<wide>(w[static_cast<size_t>(i)]) * e[i];
  return s;
}

wide dot(Xq_arrayint_const w, const int *e, int n)
{
  wide s = 0;
  for (int i = 0; i < n; i++) s += static_cast<wide>(w->array[i]) * e[i];
  return s;
}

// Throws instead of truncating, since a wrapped value would change the sign of a comparison and
// with it the choice of the next weight.
int64_t narrow(wide x)
{
  if (x > INT64_MAX || x < INT64_MIN) weight_overflow();
  return static_cast<int64_t>(x);
}

// The first nonzero linear form by which the ring's order compares
// monomials; empty for orders that are not global.
std::vector<long> first_linear_form(const Monoid *M)
{
  // Examples in three variables: lex gives (1,0,0), unweighted grevlex gives (1,1,1), and a
  // grevlex block on the first two variables followed by another block gives (1,1,0). Later blocks
  // do not matter, because the walk heads for the first form and leaves ties to the ring's full
  // order.
  int n = M->n_vars();
  std::vector<long> v(static_cast<size_t>(n), 0);
  const MonomialOrder_rec *mo = M->getCompiledOrder();
  for (int k = 0; k < mo->block_count; k++)
    {
      const mo_block &b = mo->block(k);
      bool nonzero = false;
      switch (b.kind)
        {
          case MO_LEX:
          case MO_LEX_SMALL:
          case MO_LEX_TINY:
            // An empty block compares nothing; this break leaves the switch with nonzero still
            // false, so the next block is tried.
            if (b.variable_count == 0) break;
            v[static_cast<size_t>(b.first_variable)] = 1;
            nonzero = true;
            break;
          case MO_GREVLEX:
          case MO_GREVLEX_SMALL:
          case MO_GREVLEX_TINY:
          case MO_GREVLEX_WTS:
          case MO_GREVLEX_SMALL_WTS:
          case MO_GREVLEX_TINY_WTS:
            for (int i = 0; i < b.variable_count; i++)
              {
                int d = b.weight_values != nullptr ? b.weight_values[i] : 1;
                v[static_cast<size_t>(b.first_variable + i)] = d;
                nonzero = nonzero || d != 0;
              }
            break;
          case MO_WEIGHTS:
            // Weights here count from variable 0 of the ring, not from first_variable. Entries
            // beyond n are ignored, and a short row leaves the remaining variables at 0.
            for (int i = 0; i < b.weight_count && i < n; i++)
              {
                v[static_cast<size_t>(i)] = b.weight_values[i];
                nonzero = nonzero || b.weight_values[i] != 0;
              }
            break;
          // The empty vector is the signal that create turns into its global order error.
          default: return {};
        }
      // A block that did not set nonzero has written nothing but zeros, so v is still clean for
      // the next block.
      if (nonzero) return v;
    }
  return v;
}

// A term of a polynomial being reduced: its weights under the order's rows
// (first), then its monomial (ties by the ring's order).
struct WeightedTerm
{
  const wide *weights;
  const int *monom;
};

// Ascending strict order for the term map, so the largest term sits at its end. With the single
// row (3,1), y^3 and x both weigh 3 and the ring's order decides, while y weighs 1 and comes
// before both. Two keys are equal when all weights agree and the ring's order sees no difference,
// which is how like terms meet.
class WeightedTermOrder
{
  const Monoid *M;
  size_t nrows;

 public:
  WeightedTermOrder(const Monoid *M0, size_t nrows0) : M(M0), nrows(nrows0) {}
  bool operator()(const WeightedTerm &a, const WeightedTerm &b) const
  {
    for (size_t r = 0; r < nrows; r++)
      if (a.weights[r] != b.weights[r]) return a.weights[r] < b.weights[r];
    return M->compare(a.monom, b.monom) < 0;
  }
};

}  // namespace

// The normal form of h by the marked basis in the order for which it is a
// Groebner basis (current_rows, ties by the ring's order), the largest term
// reduced first.  False when interrupted.
bool GBWalker::marked_normal_form(ring_elem h, ring_elem &result) const
{
  const PolyRingFlat *flat = ring->cast_to_PolyRingFlat();
  const Monoid *M = ring->getMonoid();
  const Ring *K = ring->getCoefficients();
  int n = M->n_vars();
  size_t nrows = current_rows.size();
  // Weights are computed once per monomial and kept next to it, so map lookups need not expand
  // exponents again. The array holds no pointers, hence the atomic allocation, and the extra entry
  // keeps its size above zero.
  auto weights_of = [&](const int *monom) {
    std::vector<int> e(static_cast<size_t>(n) + 1);
    M->to_expvector(monom, e.data());
    wide *w = static_cast<wide *>(getmem_atomic(sizeof(wide) * (nrows + 1)));
    for (size_t r = 0; r < nrows; r++) w[r] = dot(current_rows[r], e.data(), n);
    return w;
  };
  // The basis as polynomials over the coefficient field, marked monomial
  // and coefficient apart.
  struct Elem
  {
    Nterm *f;
    const int *marked;
    ring_elem marked_coeff;
    const wide *marked_weights;
  };
  std::vector<Elem, gc_allocator<Elem>> basis;
  for (int i = 0; i < marked_basis->n_gb_elems(); i++)
    {
      vec v = flat->translate_gbvector_to_vec(F, marked_basis->get_poly(i).f);
      if (v == nullptr) continue;
      const int *mk = marked_basis->marked_term(i)->monom;
      Elem e{v->coeff, nullptr, ring_elem(), nullptr};
      for (Nterm *t = e.f; t != nullptr; t = t->next)
        if (M->is_equal(t->monom, mk))
          {
            e.marked = t->monom;
            e.marked_coeff = t->coeff;
          }
      if (e.marked == nullptr) continue;
      e.marked_weights = weights_of(e.marked);
      basis.push_back(e);
    }

  // The map and the vectors here use the collector's allocator because their nodes hold pointers
  // to collected monomials, weights and coefficients.
  typedef std::map<WeightedTerm, ring_elem, WeightedTermOrder,
                   gc_allocator<std::pair<const WeightedTerm, ring_elem>>>
      TermMap;
  TermMap terms(WeightedTermOrder(M, nrows));
  // Adds one term, merging it with a like term. A sum of zero must be erased, or the cancelled
  // monomial would later be taken as a lead and reduced with coefficient 0. A fresh term needs no
  // such test, since over a field a product of nonzero coefficients is nonzero.
  auto add_term = [&](const int *monom, const wide *w, ring_elem c) {
    auto it = terms.find(WeightedTerm{w, monom});
    if (it == terms.end())
      {
        terms.emplace(WeightedTerm{w, monom}, c);
        return;
      }
    it->second = K->add(it->second, c);
    if (K->is_zero(it->second)) terms.erase(it);
  };
  for (Nterm *t = h; t != nullptr; t = t->next) add_term(t->monom, weights_of(t->monom), t->coeff);

  std::vector<Nterm *, gc_allocator<Nterm *>> rem;
  while (!terms.empty())
    {
      if (system_interrupted()) return false;
      auto top = std::prev(terms.end());
      // The key and coefficient are copied out before the erase, which invalidates top. Removing
      // the lead here also stands for its cancellation, so the marked term of g is skipped below.
      WeightedTerm lead = top->first;
      ring_elem c = top->second;
      terms.erase(top);
      const Elem *g = nullptr;
      for (const Elem &e : basis)
        if (M->divides(e.marked, lead.monom))
          {
            g = &e;
            break;
          }
      if (g == nullptr)
        {
          // No marked term divides this one, and all terms still to come are smaller, so it is
          // final.
          rem.push_back(flat->make_flat_term(c, lead.monom).get_poly());
          continue;
        }
      // lead - (c / marked coefficient) (lead / marked) g: the marked term
      // cancels lead, every other term is smaller.
      ring_elem a = K->negate(K->divide(c, g->marked_coeff));
      int *q = M->make_one();
      M->divide(lead.monom, g->marked, q);
      for (Nterm *t = g->f; t != nullptr; t = t->next)
        {
          if (t->monom == g->marked) continue;
          int *m = M->make_one();
          M->mult(q, t->monom, m);
          wide *w = static_cast<wide *>(getmem_atomic(sizeof(wide) * (nrows + 1)));
          const wide *wt = weights_of(t->monom);
          // Weights are linear in the exponents, so the product's weights follow without expanding
          // m: with lead weight 5, marked weight 3 and term weight 2, the new term weighs 5 - 3 +
          // 2 = 4.
          for (size_t r = 0; r < nrows; r++) w[r] = lead.weights[r] - g->marked_weights[r] + wt[r];
          add_term(m, w, K->mult(a, t->coeff));
        }
    }
  // The remainder's terms in the ring's order.
  std::sort(rem.begin(), rem.end(),
            [M](Nterm *x, Nterm *y) { return M->compare(x->monom, y->monom) > 0; });
  Nterm *r = nullptr;
  // Linking from the back leaves r at the largest term; an empty remainder leaves it null, the
  // zero polynomial.
  for (size_t i = rem.size(); i-- > 0;)
    {
      rem[i]->next = r;
      r = rem[i];
    }
  result = ring_elem(r);
  return true;
}

GBWalker *GBWalker::create(const Matrix *m, Xq_arrayint order)
{
  if (m == nullptr)
    {
      ERROR("expected a Groebner basis matrix");
      return nullptr;
    }
  const PolynomialRing *P = m->get_ring()->cast_to_PolynomialRing();
  if (P == nullptr || P->cast_to_PolyRingFlat() == nullptr || P->is_quotient_ring() ||
      P->get_gb_ring() == nullptr || !P->getCoefficients()->is_field())
    {
      ERROR("the Groebner walk expects a polynomial ring over a field");
      return nullptr;
    }
  const Monoid *M = P->getMonoid();
  int n = M->n_vars();
  if (!M->getNonTermOrderVariables().empty())
    {
      ERROR("the Groebner walk expects a global monomial order");
      return nullptr;
    }
  if (m->n_rows() != 1)
    {
      ERROR("the Groebner walk expects a matrix with one row");
      return nullptr;
    }
  // The array is read row by row: with n = 3, six entries make two rows and seven are refused.
  if (order == nullptr || n == 0 || order->len == 0 || order->len % n != 0)
    {
      ERROR("expected a weight matrix with %d entries per row", n);
      return nullptr;
    }
  std::vector<std::vector<long>> rows;
  for (int r = 0; r < order->len / n; r++)
    {
      std::vector<long> row;
      for (int i = 0; i < n; i++) row.push_back(order->array[r * n + i]);
      rows.push_back(row);
    }
  // A positive first row gives each variable a positive weight, so 1 is the smallest monomial and
  // reduction by the start basis terminates.
  for (long x : rows[0])
    if (x <= 0)
      {
        ERROR("expected a positive first row of the weight matrix");
        return nullptr;
      }
  // The end point of the walk. It depends on the ring alone, not on the given weight rows.
  std::vector<long> target = first_linear_form(M);
  if (target.empty())
    {
      ERROR("the Groebner walk expects a global monomial order");
      return nullptr;
    }

  // The start basis, each element marked by its lead term for the weight
  // rows, ties broken by the ring's order (the first such term).
  const PolyRingFlat *flat = P->cast_to_PolyRingFlat();
  GBRing *G = P->get_gb_ring();
  const FreeModule *F = m->rows();
  MarkedGB *marked = MarkedGB::create(P, F, P->make_FreeModule(0));
  gc_vector<POLY> polys;
  gc_vector<gbvector *> leads;
  std::vector<int> e(static_cast<size_t>(n) + 1);
  std::vector<wide> best(rows.size()), cur(rows.size());
  for (int c = 0; c < m->n_cols(); c++)
    {
      ring_elem denom;
      gbvector *f = flat->translate_gbvector_from_vec(F, m->elem(c), denom);
      if (f == nullptr) continue;
      const gbvector *lead = nullptr;
      for (const gbvector *t = f; t != nullptr; t = t->next)
        {
          M->to_expvector(t->monom, e.data());
          for (size_t r = 0; r < rows.size(); r++) cur[r] = dot(rows[r], e.data(), n);
          // Vectors compare lexicographically, so a later row counts when the earlier ones tie:
          // for rows (1,1) and (1,0), x^2 gives (2,2) and beats xy with (2,1). The comparison is
          // strict, so a full tie keeps the earlier term.
          if (lead == nullptr || cur > best)
            {
              lead = t;
              best = cur;
            }
        }
      // polys and leads grow together, which keeps lead i with polynomial i even when zero columns
      // are skipped.
      polys.push_back(POLY{f, nullptr});
      leads.push_back(G->gbvector_copy_term(lead));
    }
  marked->add_marked_elems(leads, polys, true);
  return new GBWalker(marked, P, F, rows, target);
}

// A t_den of 0 means that no weight has been chosen yet; compute_next_w then starts at t = 0.
// current_rows begins as the full start matrix, because the start basis is marked for all its
// rows.
GBWalker::GBWalker(MarkedGB *marked_basis0, const PolynomialRing *P, const FreeModule *F0,
                   const std::vector<std::vector<long>> &order_from0,
                   const std::vector<long> &order_to0)
    : vector_ring(P->get_gb_ring()),
      F(F0),
      marked_basis(marked_basis0),
      order_from(order_from0),
      order_to(order_to0),
      current_rows(order_from0),
      state(0),
      weight(nullptr),
      initial_terms(nullptr),
      inner(nullptr),
      lift_index(0),
      lifted(nullptr),
      declared(nullptr),
      inner_gb(nullptr),
      ring(P),
      t_num(0),
      t_den(0),
      done(false),
      steps(0)
{
  set_status(StatusCreated);
}

GBWalker::~GBWalker() {}

void GBWalker::initialize()
{
  // Drops the step in hand. inner may be null here because state 0 assigns it before state 1 reads
  // it.
  state = 0;
  inner = nullptr;
  lift_index = 0;
  declared = nullptr;
  weight = nullptr;
  initial_terms = nullptr;
}

// The basis is computed in the ring's order. As the initial forms are homogeneous for the current
// weight, that basis also serves the order that compares by this weight first and breaks ties by
// the ring's order.
GBComputation *GBWalker::make_gb(const Matrix *m) const
{
  int n = vector_ring->n_vars();
  Xq_arrayint w = Xq_makearrayint(n);
  for (int i = 0; i < n; i++) w->array[i] = 1;
  GBComputation *G = GBComputation::choose_gb(m, false, -1, w, false, -1, 0, 0, 0, 10);
  if (G != nullptr) G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  return G;
}

// Finds the next position t = p/q on the segment and the integer weight there; false means the
// walk is over. Example: u = (1,1), v = (1,0) and y^3 + x + y with y^3 marked. Against x, a = 2
// and b = -1 give t = 2/3; against y, a = 2 and b = 0 give t = 1. The smaller wins, and w = 1*u +
// 2*v = (3,1), for which y^3 and x both weigh 3.
bool GBWalker::compute_next_w()
{
  int n = vector_ring->n_vars();
  const std::vector<long> &u = order_from[0];
  const std::vector<long> &v = order_to;
  int64_t p, q;
  // The first step stays at u itself. It replaces the remaining start rows by the ring's order as
  // tie-breaker, which the later steps rely on.
  if (t_den == 0)
    {
      p = 0;
      q = 1;
    }
  else
    {
      // A step at t = 1 has already produced a basis for v with ties broken by the ring's order,
      // which is the ring's order itself.
      if (t_num == t_den) return false;  // at the target
      // d(t) = a + t (b - a) for a = u.(m - m'), b = v.(m - m'): a marked
      // term m and another term m' of its element tie where d vanishes.
      // d(t_cur) > 0 >= b gives the tie a / (a - b) in (t_cur, 1].
      const Monoid *M = vector_ring->get_monoid();
      std::vector<int> em(static_cast<size_t>(n) + 1), et(static_cast<size_t>(n) + 1);
      bool found = false;
      int64_t best_p = 0, best_q = 1;
      for (int i = 0; i < marked_basis->n_gb_elems(); i++)
        {
          const gbvector *mt = marked_basis->marked_term(i);
          M->to_expvector(mt->monom, em.data());
          for (const gbvector *t = marked_basis->get_poly(i).f; t != nullptr; t = t->next)
            {
              if (t == mt) continue;
              M->to_expvector(t->monom, et.data());
              for (int k = 0; k < n; k++) et[static_cast<size_t>(k)] = em[static_cast<size_t>(k)] - et[static_cast<size_t>(k)];
              int64_t a = narrow(dot(u, et.data(), n));
              int64_t b = narrow(dot(v, et.data(), n));
              // With b > 0 the marked term still wins at v, so it has no tie ahead. b = 0 must
              // stay in: it ties exactly at t = 1, where the ring's order may prefer the other
              // term.
              if (b > 0) continue;
              wide d_cur = static_cast<wide>(a) * t_den + static_cast<wide>(t_num) * (b - a);
              // Zero means a tie at the current weight, which the last step settled by the ring's
              // order. Taking it again would keep the walk from advancing.
              if (d_cur <= 0) continue;
              int64_t num = a, den = narrow(static_cast<wide>(a) - b);
              // Fractions are compared by cross-multiplying in 128 bits, as both denominators are
              // positive: 2/3 is kept against 2/2 because 2*3 < 2*2 is false.
              if (!found || static_cast<wide>(num) * best_q < static_cast<wide>(best_p) * den)
                {
                  best_p = num;
                  best_q = den;
                  found = true;
                }
            }
        }
      // No marked term is overtaken before or at v, so the present basis already serves the ring's
      // order.
      if (!found) return false;
      int64_t g = std::gcd(best_p, best_q);
      p = best_p / g;
      q = best_q / g;
    }
  // w = (q - p) u + p v, divided by the gcd of its entries.
  std::vector<wide> w(static_cast<size_t>(n));
  int64_t g = 0;
  for (int i = 0; i < n; i++)
    {
      size_t k = static_cast<size_t>(i);
      w[k] = static_cast<wide>(q - p) * u[k] + static_cast<wide>(p) * v[k];
      g = std::gcd(g, narrow(w[k] < 0 ? -w[k] : w[k]));
    }
  // An all-zero w has gcd 0; dividing by 1 instead avoids a division by zero.
  if (g == 0) g = 1;
  Xq_arrayint result = Xq_makearrayint(n);
  for (int i = 0; i < n; i++)
    {
      wide x = w[static_cast<size_t>(i)] / g;
      if (x > INT32_MAX || x < INT32_MIN) weight_overflow();
      result->array[i] = static_cast<int32_t>(x);
    }
  // Stored after the range checks, so a throw leaves the previous position and weight in place.
  t_num = p;
  t_den = q;
  weight = result;
  return true;
}

// Keeps from each basis element the terms that weigh as much as its marked term under the new
// weight. For w = (3,1) and y^3 + x + y with y^3 marked, the weights are 3, 3 and 1, and the form
// is y^3 + x.
bool GBWalker::initial_forms()
{
  int n = vector_ring->n_vars();
  const Monoid *M = vector_ring->get_monoid();
  const PolyRingFlat *flat = ring->cast_to_PolyRingFlat();
  std::vector<int> e(static_cast<size_t>(n) + 1);
  MatrixConstructor mat(F, 0);
  for (int i = 0; i < marked_basis->n_gb_elems(); i++)
    {
      const gbvector *mt = marked_basis->marked_term(i);
      M->to_expvector(mt->monom, e.data());
      wide top = dot(weight, e.data(), n);
      // A dummy head on the stack lets terms be appended in their existing order without a special
      // case for the first.
      gbvector head;
      head.next = nullptr;
      gbvector *last = &head;
      for (const gbvector *t = marked_basis->get_poly(i).f; t != nullptr; t = t->next)
        {
          M->to_expvector(t->monom, e.data());
          if (t != mt && dot(weight, e.data(), n) != top) continue;
          last->next = vector_ring->gbvector_copy_term(t);
          last = last->next;
        }
      mat.append(flat->translate_gbvector_to_vec(F, head.next));
      vector_ring->gbvector_remove(head.next);
    }
  initial_terms = mat.to_matrix();
  return true;
}

// Runs until the walk is done, interrupted or failed. Each state falls through to the next within
// one pass, and state changes after its work is complete, so a call after an interrupt re-enters
// the unfinished stage.
void GBWalker::start_computation()
{
  if (stop_.stop_at_once) return;
  if (done) return;
  clear_error();
  try
    {
      for (;;)
        {
          if (state == 0)
            {
              if (!compute_next_w())
                {
                  done = true;
                  set_status(StatusDone);
                  return;
                }
              initial_forms();
              inner = make_gb(initial_terms);
              if (inner == nullptr)
                {
                  set_status(StatusFailed);
                  return;
                }
              state = 1;
            }
          if (state == 1)
            {
              // After an interrupt state is still 1, so the next call continues this same inner
              // computation.
              inner->start_computation();
              if (inner->status() == StatusInterrupted)
                {
                  set_status(StatusInterrupted);
                  return;
                }
              if (inner->status() != StatusDone)
                {
                  ERROR("Groebner walk: the basis of the initial forms was not completed");
                  set_status(StatusFailed);
                  return;
                }
              lifted = nullptr;
              lifted_columns.clear();
              lift_index = 0;
              inner_gb = inner->get_gb();
              state = 2;
            }
          if (state == 2)
            {
              // lift_index advances after its column is stored, so lifted_columns has exactly
              // lift_index entries whenever the loop is left.
              for (; lift_index < inner_gb->n_cols(); lift_index++)
                {
                  if (system_interrupted())
                    {
                      set_status(StatusInterrupted);
                      return;
                    }
                  vec h = inner_gb->elem(lift_index);
                  ring_elem r;
                  if (!marked_normal_form(h == nullptr ? ring_elem() : h->coeff, r))
                    {
                      // This element is lifted again on the next call.
                      set_status(StatusInterrupted);
                      return;
                    }
                  // h minus its normal form lies in the ideal and has h as its initial form. With
                  // the old basis y^3 + x + y marked at y^3, h = x + y^3 reduces to -y, so the
                  // lifted element is x + y^3 + y. The copy is needed because the subtraction
                  // changes col while h belongs to inner_gb.
                  vec col = ring->copy_vec(h);
                  vec rv = ring->make_vec(0, r);
                  ring->subtract_vec_to(col, rv);
                  lifted_columns.push_back(col);
                }
              MatrixConstructor mat(F, 0);
              for (vec col : lifted_columns) mat.append(ring->copy_vec(col));
              lifted = mat.to_matrix();
              state = 3;
            }
          if (state == 3)
            {
              // Column i of leads has to be the lead term of column i of lifted; both follow the
              // order of inner's basis.
              const Matrix *leads = inner->get_initial(-1);
              GBDeclared *D = GBDeclared::create(leads, lifted, lifted, nullptr, nullptr);
              // Tested before the error check, because an interrupt must end as a resumable status
              // and not as a failure. State stays 3 with inner and lifted kept, so the declaration
              // can be repeated.
              if (system_interrupted())
                {
                  // Its auto-reduction stopped part way: declare again on
                  // the next call.
                  clear_error();
                  set_status(StatusInterrupted);
                  return;
                }
              if (D == nullptr || error())
                {
                  if (!error()) ERROR("Groebner walk: the lifted basis could not be declared");
                  set_status(StatusFailed);
                  return;
                }
              declared = D;
              // The new basis is ordered by this one weight and then the ring's order, so a single
              // row such as (3,1) replaces the old rows. marked_normal_form would reduce wrongly
              // in the next step if this row and marked_basis did not belong together.
              current_rows.assign(1, std::vector<long>(weight->array, weight->array + weight->len));
              marked_basis = static_cast<MarkedGB *>(D->get_held_gb());
              inner = nullptr;
              inner_gb = nullptr;
              lifted_columns.clear();
              steps++;
              state = 0;
            }
        }
    }
  catch (...)
    {
      ERROR("%s", exc::current_message("the Groebner walk").c_str());
      set_status(StatusFailed);
    }
}

const Ring *GBWalker::get_ring() const { return ring; }

// Besides answering, this raises the error for the caller, so the accessors just return their
// failure value.
bool GBWalker::not_done() const
{
  if (done) return false;
  ERROR("the Groebner walk has not finished");
  return true;
}

const Matrix *GBWalker::get_gb()
{
  KeepReachable keep(this);
  // Before the end marked_basis belongs to an intermediate weight, so it is not handed out as a
  // basis for the ring's order.
  if (not_done()) return nullptr;
  return marked_basis->get_gb();
}

const Matrix *GBWalker::get_initial(int nparts)
{
  KeepReachable keep(this);
  if (not_done()) return nullptr;
  return marked_basis->get_initial(nparts);
}

const Matrix *GBWalker::matrix_remainder(const Matrix *m)
{
  KeepReachable keep(this);
  if (not_done()) return nullptr;
  return marked_basis->matrix_remainder(m);
}

int GBWalker::contains(const Matrix *m)
{
  KeepReachable keep(this);
  // -2 reports the unfinished walk, as an int result has no null to return.
  if (not_done()) return -2;
  return marked_basis->contains(m);
}

// Like the other unsupported requests below, this fails whether or not the walk has finished.
const Matrix *GBWalker::get_mingens()
{
  KeepReachable keep(this);
  ERROR("the Groebner walk keeps no minimal generators");
  return nullptr;
}

const Matrix *GBWalker::get_change()
{
  KeepReachable keep(this);
  ERROR("the Groebner walk keeps no change of basis matrix");
  return nullptr;
}

const Matrix *GBWalker::get_syzygies()
{
  KeepReachable keep(this);
  ERROR("the Groebner walk keeps no syzygies");
  return nullptr;
}

const Matrix *GBWalker::get_parallel_lead_terms(Xq_arrayint)
{
  KeepReachable keep(this);
  ERROR("get_parallel_lead_terms not implemented for GB walks");
  return nullptr;
}

bool GBWalker::matrix_lift(const Matrix *, const Matrix **result_remainder,
                           const Matrix **result_quotient)
{
  // Both results are set to null before the error, so the caller never reads an unset pointer.
  KeepReachable keep(this);
  *result_remainder = nullptr;
  *result_quotient = nullptr;
  ERROR("rawGBMatrixLift not implemented for GB walks");
  return false;
}
