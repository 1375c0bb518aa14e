/*
 * Computes a free resolution in two passes. The first builds a frame: from the input columns on, a
 * level is sorted and expanded into pairs of the next, which know just their lead term. The second
 * maps a pair's syzygy down one level, reduces the image by the pairs there and records the steps
 * as the rest of the syzygy; a nonzero remainder cancels the pair against one below. Pair states
 * and a cursor per level, next_pair, let an interrupted call resume. Matrices, modules and Betti
 * tables are read off the pairs afterwards.
 */
#include "resolutions/res-a0.hpp"

#include <gc.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "engine.hpp"
#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "interface/xq-mem.hpp"
#include "interrupted.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monideal.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "platform/text/stash.hpp"
#include "resolution/betti.hpp"
#include "resolutions/res-list-sort.hpp"
#include "resolutions/res-reduce-support.hpp"
#include "rings/qring.hpp"

namespace {

using res_support::Scratch;
using Appender = res_support::Appender<res2term>;

// Step functions return this to mean carry on; another value is the status code that compute
// stores before it stops.
const int kGoOn = StatusComputing;

// A pending pair has a lead monomial but can still be cancelled by a pair one level up.
// PAIR_ZERO_LAST belongs here because its level was the last one handled, so nothing above it has
// had the chance to cancel it.
bool is_pending(const res2_pair *q)
{
  return q->state == res2_pair::PAIR_PENDING || q->state == res2_pair::PAIR_ZERO_LAST;
}

}  // namespace

// A sum of term lists in 15 buckets of capacities heap_size; the lead term
// is taken off without forming the whole sum.  A full top bucket keeps
// everything carried into it.
class res2_heap
{
  static constexpr int kBins = 15;
  const res2_poly *R;
  const Ring *K;
  res2term *bins[kBins];
  int lengths[kBins];
  int top = -1;
  int lead = -1;  // bucket holding the lead term, -1 when unknown

 public:
  explicit res2_heap(const res2_poly *R0, const Ring *K0) : R(R0), K(K0)
  {
    for (int i = 0; i < kBins; i++)
      {
        bins[i] = nullptr;
        lengths[i] = 0;
      }
  }

  // Takes over the nodes of f. The list goes into the first bucket whose capacity exceeds its
  // length, and a bucket that fills up is merged into the next. Lengths are counted again after a
  // merge because like terms combine or cancel.
  void add(res2term *f)
  {
    if (f == nullptr) return;
    int n = R->n_terms(f);
    int i = 0;
    while (i < kBins - 1 && n >= heap_size[i]) i++;
    R->add_to(bins[i], f);
    lengths[i] = R->n_terms(bins[i]);
    while (i < kBins - 1 && lengths[i] >= heap_size[i])
      {
        R->add_to(bins[i + 1], bins[i]);
        bins[i] = nullptr;
        lengths[i] = 0;
        i++;
        lengths[i] = R->n_terms(bins[i]);
      }
    // top does not shrink, so buckets above it are empty and remove_lead need not look at them.
    if (i > top) top = i;
    lead = -1;
  }

  // The lead term of the sum, taken off; null when the sum is zero.
  res2term *remove_lead()
  {
    // One scan finds the bucket with the largest lead and folds equal leads into it. The bucket
    // that gave up a term needs no second look, since its next term is strictly smaller.
    for (;;)
      {
        int best = -1;
        bool restart = false;
        for (int i = 0; i <= top; i++)
          {
            if (bins[i] == nullptr) continue;
            if (best < 0)
              {
                best = i;
                continue;
              }
            int cmp = R->compare(bins[i], bins[best]);
            if (cmp > 0)
              best = i;
            else if (cmp == 0)
              {
                res2term *t = bins[i];
                bins[i] = t->next;
                lengths[i]--;
                t->next = nullptr;
                K->add_to(bins[best]->coeff, t->coeff);
                R->remove(t);
                // Leads with coefficients 3 and -3 at one position leave zero. The term then goes
                // and the scan starts over, because the bucket's new lead has not been compared
                // with the buckets already passed.
                if (K->is_zero(bins[best]->coeff))
                  {
                    res2term *u = bins[best];
                    bins[best] = u->next;
                    lengths[best]--;
                    u->next = nullptr;
                    R->remove(u);
                    restart = true;
                    break;
                  }
              }
          }
        if (restart) continue;
        if (best < 0) return nullptr;
        res2term *t = bins[best];
        bins[best] = t->next;
        lengths[best]--;
        t->next = nullptr;
        return t;
      }
  }
};

// ---- construction ------------------------------------------------------------

res2_comp::res2_comp(const Matrix *m, int maxLevel, bool useMaxSlantedDegree,
                     int maxSlantedDegree, int strategy)
{
  initialize(m, maxLevel, useMaxSlantedDegree, maxSlantedDegree, strategy);
}

res2_comp::~res2_comp()
{
  // Pairs go first: removing one uses poly for its terms and frees a monomial ideal whose nodes
  // come from node_stash. base_pairs repeats pointers that level 0 owns, so it is cleared without
  // freeing them.
  for (res2_level *lev : levels) remove_res2_level(lev);
  levels.clear();
  base_pairs.clear();
  delete pair_stash;
  delete node_stash;
  delete poly;
}

void res2_comp::initialize(const Matrix *m, int maxLevel, bool useMaxSlantedDegree,
                           int maxSlantedDegree, int strategy)
{
  set_status(StatusComputing);
  const FreeModule *F = m->rows();
  ring = F->get_ring()->cast_to_PolynomialRing();
  generators = m;
  poly = new res2_poly(ring);
  monoid = ring->getMonoid();
  coefficient_ring = ring->getCoefficients();
  exp_size = static_cast<int32_t>(sizeof(int)) * ring->n_vars();
  monom_size = static_cast<int32_t>(sizeof(int)) * monoid->monomial_size();
  failed = false;
  column_not_reduced = -1;

  pair_stash = new stash("res2pair", sizeof(Nmi_node));
  node_stash = new stash("res2 minodes", sizeof(Nmi_node));
  level_limit = -3;
  increase_level(maxLevel);
  max_level_seen = 0;

  for (int i = 0; i < F->rank(); i++) component_degrees.push_back(F->primary_degree(i));
  // Stored degrees are slanted, that is degree minus level, and counted from low_degree, so that
  // levels 0 and 1 start at zero or above. A column of degree d is stored at d - low_degree - 1:
  // with generators and a column in degree 0, low_degree becomes -1, the generators are stored at
  // 1 and the column at 0.
  low_degree = F->rank() > 0 ? F->lowest_primary_degree() : 0;
  for (int j = 0; j < m->n_cols(); j++)
    {
      int d = m->cols()->primary_degree(j);
      if (d <= low_degree) low_degree = d - 1;
    }
  high_degree = 0;
  use_degree_limit = useMaxSlantedDegree;
  slanted_degree_limit = maxSlantedDegree;
  n_left = n_pairs = n_syzygies = n_steps = n_ones = n_unique = n_others = 0;
  next_serial = 0;

  for (int i = 0; i < F->rank(); i++) base_pairs.push_back(new_base_res2_pair(i));
  // insert_pair pushes at the front of the list, so going backwards leaves level 0 in the order of
  // the generators.
  for (size_t i = base_pairs.size(); i-- > 0;) insert_pair(base_pairs[i]);
  // The columns are rewritten as terms over base_pairs, so the base pairs must exist by now.
  gc_vector<res2term *> columns = level_one_columns(m);
  for (int j = 0; j < m->n_cols(); j++)
    if (columns[static_cast<size_t>(j)] != nullptr)
      insert_pair(new_res2_pair(j, columns[static_cast<size_t>(j)]));

  // The low six bits of strategy order the frame and the next six the reduction, where 32 is
  // forced on because the degree loops need ascending degree. Bit 18 wins over bit 13, and bit 17
  // switches level mode off. For strategy 0x2041 the frame order is 1, the reduction order is 1 |
  // 32 = 33 and level_mode is 1.
  skeleton_order = strategy & 63;
  reduction_sort = ((strategy >> 6) & 63) | 32;
  level_mode = 0;
  if (strategy & (1 << 13)) level_mode = 1;
  if (strategy & (1 << 18)) level_mode = 2;
  by_slanted_degree = (strategy & (1 << 17)) != 0;
  if (by_slanted_degree) level_mode = 0;
  heap_reduction = (strategy & (1 << 16)) != 0;
  auto_reduce_level = (strategy >> 14) & 3;

  compare_type = 0;
  compare_ascending = false;
  compare_direction = 1;
  compare_reverse = false;

  if (Xq_gbTrace > 2)
    {
      buffer o;
      o << "auto-reduce level = " << auto_reduce_level << newline;
      if (level_mode != 0)
        {
          o << "computing resolution level by level" << newline;
          if (level_mode == 2) o << "with strip optimization" << newline;
        }
      if (by_slanted_degree) o << "computing resolution degree by slanted degree" << newline;
      if (heap_reduction) o << "using heap based reduction" << newline;
      o << "skeleton order = ";
      display_order(o, skeleton_order);
      o << "reduction sort = ";
      display_order(o, reduction_sort);
      emit(o.str());
    }
}

void res2_comp::increase_level(int newmax)
{
  // Level newmax + 1 is reduced to find what cancels at newmax, and expanding it creates pairs at
  // newmax + 2, so the array needs indices 0 to newmax + 2: a limit of 4 makes 7 entries. Lowering
  // the limit keeps the existing levels. skeleton relies on a cleared level being in state
  // LEVEL_NEW.
  while (static_cast<int>(levels.size()) < newmax + 3)
    levels.push_back(static_cast<res2_level *>(getmem_clear(sizeof(res2_level))));
  level_limit = newmax;
}

res2_pair *res2_comp::new_res2_pair()
{
  res2_pair *p = static_cast<res2_pair *>(getmem_clear(sizeof(res2_pair)));
  // Both numbers start as the creation count; skeleton later replaces them with the pair's
  // position in its sorted level. The ideal mi starts empty and collects the lead monomials of the
  // pairs that sit on this one.
  p->index = p->serial = next_serial++;
  p->mi = new MonomialIdeal(ring, node_stash);
  return p;
}

res2_pair *res2_comp::new_base_res2_pair(int i)
{
  res2_pair *p = new_res2_pair();
  p->state = res2_pair::PAIR_SYZYGY;
  p->level = 0;
  p->degree = component_degrees[static_cast<size_t>(i)] - low_degree;
  p->sort_num = i;
  int *one = monoid->make_one();
  // A base pair's syzygy is the monomial one on the pair itself. Walks down the component links
  // therefore have to stop at level 0, or they would go round for good.
  p->syz = poly->new_term(coefficient_ring->from_long(1), one, p);
  monoid->remove(one);
  return p;
}

// The column's whole term list becomes the syzygy at once, which is why handle_pair does no
// reduction at level 1.
res2_pair *res2_comp::new_res2_pair(int column, res2term *syz)
{
  res2_pair *p = new_res2_pair();
  p->state = res2_pair::PAIR_PENDING;
  p->level = 1;
  p->degree = generators->cols()->primary_degree(column) - low_degree - 1;
  p->sort_num = 0;
  p->syz = syz;
  return p;
}

// Level 1 takes one column per minimal lead term.  A zero column, a column
// whose lead term equals an earlier column's, or one whose lead term another
// column's lead term properly divides adds nothing to the lead-term module:
// in the frame it would give pairs of degree zero (unit entries) and a
// table that is not minimal.  Such a column is left out once it reduces to
// zero by the columns kept, as it does when the columns are a Groebner
// basis; otherwise the computation refuses the input.
gc_vector<res2term *> res2_comp::level_one_columns(const Matrix *m)
{
  const size_t n = static_cast<size_t>(m->n_cols());
  gc_vector<res2term *> columns(n, nullptr);
  std::vector<std::vector<size_t>> by_component(base_pairs.size());
  for (size_t j = 0; j < n; j++)
    {
      const vecterm *v = (*m)[static_cast<int>(j)];
      if (v == nullptr) continue;
      columns[j] = poly->from_vector(base_pairs, v);
      if (columns[j] != nullptr)
        by_component[static_cast<size_t>(columns[j]->comp->sort_num)].push_back(j);
    }
  std::vector<char> redundant(n, 0);
  for (const std::vector<size_t> &group : by_component)
    for (size_t a : group)
      for (size_t b : group)
        {
          if (a == b) continue;
          const int *la = columns[a]->monom;
          const int *lb = columns[b]->monom;
          // Among equal lead terms the earliest column stays; otherwise the proper divisor does.
          // With leads x^2, x and x on one generator, column 0 falls to column 1 as a proper
          // multiple, and column 2 falls to column 1 because 1 < 2.
          if (monoid->divides(lb, la) && (b < a || !monoid->divides(la, lb)))
            {
              redundant[a] = 1;
              break;
            }
        }
  gc_vector<res2term *> kept(n, nullptr);
  for (size_t j = 0; j < n; j++)
    if (!redundant[j]) kept[j] = columns[j];
  for (size_t j = 0; j < n; j++)
    {
      if (!redundant[j]) continue;
      // The check works on a copy, since reduces_to_zero consumes its argument. The first column
      // that fails is just remembered; compute turns it into an error when the computation is
      // started.
      if (!reduces_to_zero(poly->copy(columns[j]), kept) && column_not_reduced < 0)
        column_not_reduced = static_cast<int>(j);
      poly->remove(columns[j]);
    }
  return columns;
}

// Top-reduces f (consumed) by the reducers (term lists over the base pairs)
// and the ring's relations: true when nothing is left.
bool res2_comp::reduces_to_zero(res2term *f, const gc_vector<res2term *> &reducers) const
{
  Scratch exp(ring->n_vars() + 1);
  Scratch m(monoid->monomial_size() + 1);
  // A round cancels the lead term, so the lead gets strictly smaller until the list is empty or a
  // lead has no divisor. Relations of the ring are tried before the columns.
  while (f != nullptr)
    {
      // A base pair's monomial is one: a term's monomial is its own.
      monoid->to_expvector(f->monom, exp);
      const Nterm *g;
      if (find_ring_divisor(exp, g))
        {
          poly->ring_cancel_lead_by(f, f->comp, g, m);
          continue;
        }
      const res2term *h = nullptr;
      for (const res2term *k : reducers)
        if (k != nullptr && k->comp == f->comp && monoid->divides(k->monom, f->monom))
          {
            h = k;
            break;
          }
      if (h == nullptr)
        {
          poly->remove(f);
          return false;
        }
      ring_elem c = coefficient_ring->divide(f->coeff, h->coeff);
      monoid->divide(f->monom, h->monom, m);
      poly->subtract_multiple_to(f, c, m, h);
      coefficient_ring->remove(c);
    }
  return true;
}

// The pair sits one level above first and begins with the single term m on first, m being the
// total monomial; reduction appends the rest. The degree is taken relative to first because a
// monomial's degree leaves out the generator's shift. With first at level 1, lead x^2 and stored
// degree 1, m = x^2*y gives 3 - 2 + 1 - 1 = 1.
res2_pair *res2_comp::new_res2_pair(res2_pair *first, res2_pair *, const int *m)
{
  res2_pair *p = new_res2_pair();
  p->state = res2_pair::PAIR_PENDING;
  p->level = first->level + 1;
  // In 64 bits: the degrees of m and of first's lead may each be near 2^31.
  int64_t degree = static_cast<int64_t>(monoid->primary_degree(m)) -
                   monoid->primary_degree(first->syz->monom) + first->degree - 1;
  if (degree > INT32_MAX || degree < INT32_MIN)
    throw exc::engine_error("resolution: a degree of the frame exceeds 32 bits");
  p->degree = static_cast<int32_t>(degree);
  p->sort_num = 0;
  p->syz = poly->new_term(coefficient_ring->from_long(1), m, first);
  return p;
}

void res2_comp::insert_pair(res2_pair *p)
{
  if (p->level >= 1)
    {
      int d = p->degree;
      // Under a slanted degree limit, pairs up to one degree past it stay and those beyond are
      // freed here, so a caller must not touch p after the call. With limit 3 and low_degree 0, d
      // = 4 is kept and d = 5 is freed.
      if (use_degree_limit && low_degree + d > slanted_degree_limit + 1)
        {
          remove_res2_pair(p);
          return;
        }
      if (d > high_degree && !(use_degree_limit && d > slanted_degree_limit)) high_degree = d;
    }
  res2_level *lev = levels[static_cast<size_t>(p->level)];
  p->next = lev->pairs;
  lev->pairs = p;
  n_pairs++;
  // Base pairs arrive finished and count as syzygies at once. The pair bound is later compared
  // with n_pairs - n_left, a number that includes them.
  if (p->state == res2_pair::PAIR_PENDING)
    {
      n_left++;
      lev->n_left++;
    }
  else
    n_syzygies++;
}

void res2_comp::remove_res2_pair(res2_pair *p)
{
  if (p == nullptr) return;
  poly->remove(p->syz);
  delete p->mi;
  p->mi = nullptr;
  freemem(p);
}

void res2_comp::remove_res2_level(res2_level *lev)
{
  if (lev == nullptr) return;
  while (lev->pairs != nullptr)
    {
      res2_pair *p = lev->pairs;
      lev->pairs = p->next;
      remove_res2_pair(p);
    }
  freemem(lev);
}

void res2_comp::display_order(buffer &o, int sortval)
{
  static const char *names[] = {"LEX", "LEX1", "LEX2", "ORDER"};
  int type = sortval & 7;
  o << "[" << (type < 4 ? names[type] : "bad order");
  if (sortval & 32) o << " (ascending degree first)";
  if (sortval & 8)
    o << " descend";
  else
    o << " ascend";
  if ((sortval & 16) && type != 3) o << " reverse";
  o << "]" << newline;
}

// ---- frame and pair order ----------------------------------------------------

int res2_comp::skeleton(int lev)
{
  res2_level *L = levels[static_cast<size_t>(lev)];
  if (L->state != res2_level::LEVEL_NEW) return kGoOn;
  // A null cursor means that the level has not been started: sort it and number its pairs. After
  // an interrupt the cursor is still set, so work resumes at the next pair without another sort.
  // The serial numbers matter later, as find_divisor prefers the smallest.
  if (L->next_pair == nullptr)
    {
      load_setting(skeleton_order);
      sort_res2_pairs(L->pairs);
      int n = 0;
      for (res2_pair *p = L->pairs; p != nullptr; p = p->next)
        {
          p->index = n;
          p->serial = n++;
        }
      L->next_pair = L->pairs;
    }
  for (;;)
    {
      if (L->next_pair == nullptr)
        {
          L->state = res2_level::LEVEL_EXPANDED;
          return kGoOn;
        }
      res2_pair *p = L->next_pair;
      L->next_pair = p->next;
      new_pairs(p);
      // The state has to change before the interrupt test. Leaving after the last pair with a null
      // cursor and state LEVEL_NEW would sort and expand the whole level a second time.
      if (L->next_pair == nullptr) L->state = res2_level::LEVEL_EXPANDED;
      if (system_interrupted()) return StatusInterrupted;
    }
}

// Finds the minimal monomials that carry p's lead term into what is already known on its component
// q, and makes a pair of the next level for each. With m the part of p's lead beyond q's, the
// candidates are the skew variables in m, the quotients by m of the ring's monomials, and the
// quotients by m of the leads already in q->mi. With x^2 in q->mi and m = x*y, the quotient is x
// and the new lead is x times p's lead.
void res2_comp::new_pairs(res2_pair *p)
{
  if (Xq_gbTrace > 9)
    {
      buffer o;
      o << "Computing pairs with first = " << p->serial << newline;
      emit(o.str());
    }
  res2_pair *q = p->syz->comp;
  Scratch m(monoid->monomial_size() + 1);
  monoid->divide(p->syz->monom, q->syz->monom, m);
  varpower::Vector vp;
  monoid->to_varpower(m, vp);

  gc_vector<int_bag *> elems;
  if (ring->is_skew_commutative_ring())
    {
      Scratch e(ring->n_vars() + 1);
      monoid->to_expvector(m, e);
      const SkewMultiplication &skew = ring->getSkewInfo();
      for (int i = 0; i < skew.n_skew_vars(); i++)
        {
          int v = skew.skew_variable(i);
          // A skew variable squares to zero, so v times m is zero when v occurs in m, which makes
          // v a candidate by itself.
          if (e.data()[v] > 0)
            {
              int x[3] = {3, v, 1};
              elems.push_back(int_bag::make_ptr(nullptr, x));
            }
        }
    }
  if (ring->is_quotient_ring() && ring->get_quotient_info() != nullptr)
    {
      const MonomialIdeal *Rideal = ring->get_quotient_info()->get_quotient_monomials();
      if (Rideal != nullptr)
        for (int_bag *b : *Rideal)
          {
            if (varpower::length(b->vp()) == 0) continue;
            varpower::Vector quot;
            varpower::quotient(b->vp(), vp.data(), quot);
            // A quotient equal to the relation means that m shares no variable with it;
            // multiplying by it gives zero in the ring whatever m is, so it carries no new syzygy.
            // For the relation y^2, m = x is skipped, while m = y leaves the candidate y.
            if (varpower::is_equal(quot.data(), b->vp())) continue;
            elems.push_back(int_bag::make_ptr(nullptr, quot.data()));
          }
    }
  for (int_bag *b : *q->mi)
    {
      varpower::Vector quot;
      varpower::quotient(b->vp(), vp.data(), quot);
      elems.push_back(int_bag::make_ptr(b->basis_ptr(), quot.data()));
    }
  // p enters the ideal after the quotients are taken, since its own quotient would be one. So p is
  // paired with pairs expanded before it, and the order of the level shapes the frame.
  q->mi->insert_minimal(int_bag::make_ptr(p, vp.data()));

  // Gathering the candidates in a monomial ideal leaves out those that another one divides: beside
  // x, a quotient x*y adds no pair.
  MonomialIdeal *J = new MonomialIdeal(ring, elems);
  if (Xq_gbTrace > 10) J->debug_out(true);
  for (int_bag *b : *J)
    {
      monoid->from_varpower(b->vp(), m);
      monoid->mult(m, p->syz->monom, m);
      insert_pair(new_res2_pair(p, static_cast<res2_pair *>(b->basis_ptr()), m));
    }
  delete J;
}

void res2_comp::load_setting(int setting)
{
  // The comparison fields are shared by the sorting members, so a setting has to be loaded right
  // before the sort that needs it. Setting 33 gives type 1, direction -1, variables from the first
  // on, and ascending degree before all else.
  compare_type = setting & 7;
  compare_direction = (setting & 8) ? 1 : -1;
  compare_reverse = (setting & 16) != 0;
  compare_ascending = (setting & 32) != 0;
}

int res2_comp::compare_res2_pairs(res2_pair *f, res2_pair *g) const
{
  // A result of 1 places f before g in the sorted list. Both pairs come from one level, which lets
  // the walks further down descend in step.
  if (compare_ascending)
    {
      if (f->degree < g->degree) return 1;
      if (f->degree > g->degree) return -1;
    }
  const int nvars = ring->n_vars();
  const int nslots = monoid->monomial_size();
  Scratch ef(nvars + 1), eg(nvars + 1);
  auto compare_exp = [&](const int *x, const int *y) -> int {
    // The first variable with different exponents decides. In reverse mode the scan starts at the
    // last variable: with three variables it visits 2, 1, 0.
    for (int k = 0; k < nvars; k++)
      {
        int i = compare_reverse ? nvars - 1 - k : k;
        if (x[i] > y[i]) return compare_direction;
        if (x[i] < y[i]) return -compare_direction;
      }
    return 0;
  };
  auto compare_order = [&](const res2_pair *a, const res2_pair *b) -> int {
    for (int i = 0; i < nslots; i++)
      {
        if (a->syz->monom[i] > b->syz->monom[i]) return compare_direction;
        if (a->syz->monom[i] < b->syz->monom[i]) return -compare_direction;
      }
    int sa = a->syz->comp->sort_num;
    int sb = b->syz->comp->sort_num;
    if (sa > sb) return compare_direction;
    if (sa < sb) return -compare_direction;
    return 0;
  };
  switch (compare_type)
    {
      case 0:
        {
          monoid->to_expvector(f->syz->monom, ef);
          monoid->to_expvector(g->syz->monom, eg);
          int cmp = compare_exp(ef, eg);
          if (cmp != 0) return cmp;
          return compare_order(f, g);
        }
      case 1:
        // A tie between lead monomials is settled by the pairs they sit on, then by the pairs
        // below those. Pairs whose leads agree all the way down to level 0 compare equal.
        for (;;)
          {
            if (f->level == 0) return 0;
            monoid->to_expvector(f->syz->monom, ef);
            monoid->to_expvector(g->syz->monom, eg);
            int cmp = compare_exp(ef, eg);
            if (cmp != 0) return cmp;
            f = f->syz->comp;
            g = g->syz->comp;
          }
      case 2:
        {
          monoid->to_expvector(f->syz->monom, ef);
          monoid->to_expvector(g->syz->monom, eg);
          int cmp = compare_exp(ef, eg);
          if (cmp != 0) return cmp;
          // Once the total monomials tie, the comparison turns to what a pair adds beyond the lead
          // it sits on: x^2*y on a pair with lead x^2 adds y, while x^2*y on one with lead y adds
          // x^2. Lower levels follow in the same way.
          Scratch qf(nvars + 1), qg(nvars + 1);
          while (f->level != 0)
            {
              monoid->to_expvector(f->syz->monom, ef);
              monoid->to_expvector(g->syz->monom, eg);
              monoid->to_expvector(f->syz->comp->syz->monom, qf);
              monoid->to_expvector(g->syz->comp->syz->monom, qg);
              for (int i = 0; i < nvars; i++)
                {
                  qf.data()[i] = ef.data()[i] - qf.data()[i];
                  qg.data()[i] = eg.data()[i] - qg.data()[i];
                }
              cmp = compare_exp(qf, qg);
              if (cmp != 0) return cmp;
              f = f->syz->comp;
              g = g->syz->comp;
            }
          return 0;
        }
      case 3:
        return compare_order(f, g);
      case 4:
        {
          // Puts the smaller component rank first and breaks ties by the pair's own provisional
          // rank; monomials are not looked at.
          int sf = f->syz->comp->sort_num;
          int sg = g->syz->comp->sort_num;
          if (sf < sg) return 1;
          if (sf > sg) return -1;
          if (f->sort_num < g->sort_num) return 1;
          if (f->sort_num > g->sort_num) return -1;
          return 0;
        }
      default:
        return 0;
    }
}

res2_pair *res2_comp::merge_res2_pairs(res2_pair *f, res2_pair *g) const
{
  return merge_linked_lists(f, g, &res2_pair::next, [this](res2_pair *a, res2_pair *b) {
    return compare_res2_pairs(a, b) == 1;
  });
}

void res2_comp::sort_res2_pairs(res2_pair *&p) const
{
  sort_linked_list(p, &res2_pair::next,
                   [this](res2_pair *a, res2_pair *b) { return merge_res2_pairs(a, b); });
}

void res2_comp::sort_skeleton(res2_pair *&p)
{
  load_setting(skeleton_order);
  sort_res2_pairs(p);
}

void res2_comp::sort_reduction(res2_pair *&p)
{
  load_setting(reduction_sort);
  // do_pairs takes pairs as long as their degree equals the current one, so ascending degree is
  // forced here whatever the setting says.
  compare_ascending = true;
  sort_res2_pairs(p);
}

void res2_comp::sort_monorder(res2_pair *&p)
{
  compare_type = 4;
  compare_ascending = false;
  sort_res2_pairs(p);
}

// Fixes the ranks by which term lists over this level are compared. The frame position serves as a
// provisional rank, the sort by component rank and then by position gives the final one, and the
// reduction sort afterwards moves pairs but leaves sort_num alone. The level below must have its
// final ranks by now. Renumbering disturbs no list, since syzygies over this level still hold a
// single term.
void res2_comp::prepare_level(int lev)
{
  res2_level *L = levels[static_cast<size_t>(lev)];
  int n = 0;
  for (res2_pair *p = L->pairs; p != nullptr; p = p->next) p->sort_num = n++;
  sort_monorder(L->pairs);
  n = 0;
  for (res2_pair *p = L->pairs; p != nullptr; p = p->next) p->sort_num = n++;
  sort_reduction(L->pairs);
  L->state = res2_level::LEVEL_SORTED;
  L->next_pair = L->pairs;
}

int res2_comp::sort_value(const res2_pair *p, const std::vector<int> &weights) const
{
  int n = ring->n_vars();
  if (static_cast<int>(weights.size()) < n) n = static_cast<int>(weights.size());
  if (n == 0) return 0;
  Scratch e(ring->n_vars() + 1);
  monoid->to_expvector(p->syz->monom, e);
  int32_t sum = 0;
  for (int i = 0; i < n; i++)
    {
      // The product and the running sum are both checked in 64 bits before they are narrowed.
      // Weights 2, 1 with exponents 3, 4, 5 give 6 + 4 = 10: variables without a weight are left
      // out.
      int64_t prod = static_cast<int64_t>(weights[static_cast<size_t>(i)]) * e.data()[i];
      if (prod > INT32_MAX || prod < INT32_MIN)
        safe::ov("monomial exponent overflow: int32_t * int32_t (mult)");
      int32_t w = static_cast<int32_t>(static_cast<uint32_t>(prod));
      int64_t s = static_cast<int64_t>(sum) + w;
      if (s > INT32_MAX || s < INT32_MIN) safe::ov("weight overflow");
      sum = static_cast<int32_t>(static_cast<uint32_t>(s));
    }
  return sum;
}

// ---- reduction -------------------------------------------------------------

ring_elem res2_comp::cancel_coeff(ring_elem c, const res2_pair *q) const
{
  return coefficient_ring->divide(c, q->syz->coeff);
}

// Applies the map of the level below: a term c * m on q becomes c times m / lead(q) times q's
// syzygy. As m is a total monomial, the division recovers the factor that stands on q: x^2*y on a
// q with lead x^2 multiplies its syzygy by y. For a finished syzygy the sum vanishes, up to the
// ring's relations.
res2term *res2_comp::s_pair(res2term *f) const
{
  res2term *result = nullptr;
  Scratch m(monoid->monomial_size() + 1);
  for (res2term *t = f; t != nullptr; t = t->next)
    {
      res2_pair *q = t->comp;
      monoid->divide(t->monom, q->syz->monom, m);
      res2term *h = poly->mult_by_term(q->syz, t->coeff, m);
      poly->add_to(result, h);
    }
  return result;
}

bool res2_comp::find_ring_divisor(const int *exp, const Nterm *&result) const
{
  return res_support::find_quotient_divisor(ring, exp, result);
}

bool res2_comp::find_divisor(const MonomialIdeal *mi, const int *exp, res2_pair *&result)
{
  gc_vector<int_bag *> bags;
  mi->find_all_divisors(exp, bags);
  if (bags.empty()) return false;
  result = static_cast<res2_pair *>(bags[0]->basis_ptr());
  if (Xq_gbTrace > 4 && mi->size() > 1)
    {
      buffer o;
      o << ":" << mi->size() << "." << static_cast<int>(bags.size()) << ":";
      emit_wrapped(o.str());
    }
  if (bags.size() == 1)
    {
      if (mi->size() == 1)
        n_ones++;
      else
        n_unique++;
    }
  else
    {
      n_others++;
      // Among several divisors the smallest serial wins. A fresh pair's image starts with a
      // multiple of the pair it sits on, which divides that lead term too; its partner was
      // expanded earlier and has a smaller serial, so the reduction does not just take the same
      // multiple back.
      for (int_bag *b : bags)
        {
          res2_pair *q = static_cast<res2_pair *>(b->basis_ptr());
          if (q->serial < result->serial) result = q;
        }
    }
  return true;
}

namespace {

void trace_steps(int steps)
{
  if (Xq_gbTrace > 3)
    {
      buffer o;
      o << steps;
      emit_wrapped(o.str());
    }
}

}  // namespace

// Reduces lead terms alone and stops at the first one whose divisor is pending. In that case f
// keeps this lead and a tail that was not looked at, pivot points at the syzygy term just added,
// and the pending pair is returned. When f reduces to zero, or the reduction fails, the result is
// null.
res2_pair *res2_comp::reduce(res2term *&f, res2term *&fsyz, res2term *&pivot, res2_pair *p)
{
  Scratch exp(ring->n_vars() + 1);
  Scratch m(monoid->monomial_size() + 1);
  // Appending at the end keeps the syzygy sorted. The lead terms of f strictly decrease, and where
  // two share a monomial the larger component rank comes first; prepare_level ranks pairs by the
  // rank of their component, so the new terms fall in the same order.
  Appender syz(fsyz);
  int count = 0;
  if (Xq_gbTrace > 3) emit_wrapped(",");
  res2_pair *result = nullptr;
  while (f != nullptr)
    {
      res2_pair *r = f->comp;
      monoid->divide(f->monom, r->syz->monom, m);
      monoid->to_expvector(m, exp);
      const Nterm *g;
      res2_pair *q;
      if (find_ring_divisor(exp, g))
        {
          poly->ring_cancel_lead_by(f, r, g, m);
          n_steps++;
          count++;
        }
      else if (find_divisor(r->mi, exp, q))
        {
          // A pending q has a lead monomial but no element yet. The remainder becomes that element
          // once it is made monic, so the recorded coefficient is minus the lead coefficient: a
          // remainder 3m + ... records -3 here and later gives q an element that starts with m.
          if (is_pending(q))
            {
              res2term *t = poly->new_term(coefficient_ring->negate(f->coeff), f->monom, q);
              syz.add(t);
              pivot = t;
              result = q;
              break;
            }
          // The multiple taken from f is recorded with the opposite sign, so that the finished
          // syzygy maps to zero. With lead coefficients 6 in f and 2 in q, c is 3 and the new term
          // gets -3.
          ring_elem c = cancel_coeff(f->coeff, q);
          res2term *t = poly->new_term(coefficient_ring->negate(c), f->monom, q);
          syz.add(t);
          pivot = t;
          monoid->divide(f->monom, q->syz->monom, m);
          poly->subtract_multiple_to(f, c, m, q->syz);
          coefficient_ring->remove(c);
          n_steps++;
          count++;
        }
      else
        {
          // The image lies in the submodule that the level below generates,
          // so its lead term has a divisor unless the input columns are no
          // Groebner basis; dropping the term would give a wrong complex.
          fail_no_divisor(p);
          break;
        }
    }
  trace_steps(count);
  return result;
}

// Works like reduce but goes on through the tail: terms without a usable divisor move to the
// remainder, and the loop ends when f is used up. A missing divisor is no error at this point;
// handle_pair objects if a remainder is left without a pending pair.
res2_pair *res2_comp::reduce2(res2term *&f, res2term *&fsyz, res2term *&pivot, res2_pair *)
{
  Scratch exp(ring->n_vars() + 1);
  Scratch m(monoid->monomial_size() + 1);
  Appender syz(fsyz);
  res2term head;
  res2term *red = &head;
  int count = 0;
  if (Xq_gbTrace > 3) emit_wrapped(",");
  res2_pair *result = nullptr;
  while (f != nullptr)
    {
      res2_pair *r = f->comp;
      monoid->divide(f->monom, r->syz->monom, m);
      monoid->to_expvector(m, exp);
      const Nterm *g;
      res2_pair *q;
      if (find_ring_divisor(exp, g))
        {
          poly->ring_cancel_lead_by(f, r, g, m);
          n_steps++;
          count++;
          continue;
        }
      if (find_divisor(r->mi, exp, q))
        {
          if (!is_pending(q))
            {
              ring_elem c = cancel_coeff(f->coeff, q);
              syz.add(poly->new_term(coefficient_ring->negate(c), f->monom, q));
              monoid->divide(f->monom, q->syz->monom, m);
              poly->subtract_multiple_to(f, c, m, q->syz);
              coefficient_ring->remove(c);
              n_steps++;
              count++;
              continue;
            }
          // The first pending divisor is the pivot.  A later one records
          // nothing: its element is not known yet, and the term stays in
          // the remainder, which becomes the pivot's new element.
          if (result == nullptr)
            {
              res2term *t = poly->new_term(coefficient_ring->negate(f->coeff), f->monom, q);
              syz.add(t);
              pivot = t;
              result = q;
            }
        }
      // The node is moved and not copied. Its next link still leads into f until the next append
      // overwrites it or the end of the loop sets it to null.
      red->next = f;
      red = f;
      f = f->next;
    }
  red->next = nullptr;
  f = head.next;
  trace_steps(count);
  return result;
}

// Follows reduce2 with the running sum kept in buckets, so that a subtraction need not walk the
// whole remainder. A node taken off the heap belongs to this loop: it is freed when its term
// cancels and linked into the remainder otherwise.
res2_pair *res2_comp::reduce3(res2term *&f, res2term *&fsyz, res2term *&pivot, res2_pair *)
{
  Scratch exp(ring->n_vars() + 1);
  Scratch m(monoid->monomial_size() + 1);
  Appender syz(fsyz);
  res2term head;
  res2term *red = &head;
  int count = 0;
  if (Xq_gbTrace > 3) emit_wrapped(",");
  res2_pair *result = nullptr;
  res2_heap H(poly, coefficient_ring);
  H.add(f);
  f = nullptr;
  res2term *t;
  while ((t = H.remove_lead()) != nullptr)
    {
      res2_pair *r = t->comp;
      monoid->divide(t->monom, r->syz->monom, m);
      monoid->to_expvector(m, exp);
      const Nterm *g;
      res2_pair *q;
      if (find_ring_divisor(exp, g))
        {
          ring_elem c = coefficient_ring->negate(t->coeff);
          monoid->divide(t->monom, g->monom, m);
          // The lead is already off the heap, so just the tail g->next is added. Adding the whole
          // of g would bring the lead back with the opposite sign.
          H.add(poly->ring_mult_by_term(g->next, c, m, r));
          coefficient_ring->remove(c);
          poly->remove(t);
          n_steps++;
          count++;
          continue;
        }
      if (find_divisor(r->mi, exp, q))
        {
          // This test relies on the order of the enum: the states up to PAIR_ZERO_LAST have to be
          // the ones that is_pending names.
          if (q->state > res2_pair::PAIR_ZERO_LAST)
            {
              ring_elem c = cancel_coeff(t->coeff, q);
              coefficient_ring->negate_to(c);
              // c is already negated and serves both the syzygy term and the multiple of the tail.
              // The term gets a copy, so that c can be released below.
              syz.add(poly->new_term(coefficient_ring->copy(c), t->monom, q));
              monoid->divide(t->monom, q->syz->monom, m);
              H.add(poly->mult_by_term(q->syz->next, c, m));
              coefficient_ring->remove(c);
              poly->remove(t);
              n_steps++;
              count++;
              continue;
            }
          if (result == nullptr)
            {
              res2term *u = poly->new_term(coefficient_ring->negate(t->coeff), t->monom, q);
              syz.add(u);
              pivot = u;
              result = q;
            }
        }
      red->next = t;
      red = t;
    }
  red->next = nullptr;
  f = head.next;
  trace_steps(count);
  return result;
}

void res2_comp::fail(const char *what, const res2_pair *p, bool internal)
{
  buffer o;
  o << "resolution: " << what << " (pair " << p->serial << " of level " << p->level << ")";
  if (internal) INTERNAL_ERROR("%s", o.str());
  ERROR("%s", o.str());
  // The flag outlives this call: the step functions turn it into StatusFailed, and compute returns
  // at once when it is started again.
  failed = true;
}

void res2_comp::fail_no_divisor(const res2_pair *p)
{
  // A level 2 pair is reduced by level 1, which holds the input columns, so a missing divisor
  // there points to the input. Higher up the reducers were computed here.
  if (p->level == 2)
    fail("the input columns are not a Groebner basis", p, false);
  else
    fail("no divisor for a lead term", p);
}

// Settles one pair for the degree driven modes. A level 1 pair is a syzygy as it stands. For a
// higher pair the image is reduced: zero makes p a syzygy, and a remainder pairs p off against the
// pending pair that the reduction returned.
bool res2_comp::handle_pair(res2_pair *p)
{
  n_left--;
  levels[static_cast<size_t>(p->level)]->n_left--;
  if (p->level == 1)
    {
      p->state = res2_pair::PAIR_SYZYGY;
      if (Xq_gbTrace > 1) emit_wrapped("z");
      if (max_level_seen == 0) max_level_seen = 1;
      n_syzygies++;
      return true;
    }
  res2term *f = s_pair(p->syz);
  res2_pair *q;
  if (heap_reduction)
    q = reduce3(f, p->syz, p->pivot_term, p);
  else if (auto_reduce_level == 0)
    q = reduce(f, p->syz, p->pivot_term, p);
  else
    q = reduce2(f, p->syz, p->pivot_term, p);
  if (failed)
    {
      poly->remove(f);
      return false;
    }
  if (f != nullptr)
    {
      if (q == nullptr)
        {
          poly->remove(f);
          fail("a nonzero remainder has no pending pair to cancel", p);
          return false;
        }
      // The remainder is the element that q lacked. q takes it as its syzygy and, though
      // cancelled, goes on serving as a reducer, while p and q drop out of the minimal resolution
      // together. q has p's total degree one level lower, so its stored degree is one higher: with
      // low_degree 0 and total degree 5, p at level 3 is stored at 2 and q at 3, so q's turn is
      // still to come and will be skipped.
      poly->make_monic(f);
      p->state = res2_pair::PAIR_GB;
      poly->remove(q->syz);
      q->state = res2_pair::PAIR_CANCELLED;
      q->syz = f;
      if (Xq_gbTrace > 1) emit_wrapped("m");
    }
  else
    {
      // The level past the limit is handled to cancel pairs below it and not for its own syzygies.
      // A zero there is provisional, because pairs one level higher might still cancel p. So p
      // goes on counting as pending, and it becomes a syzygy when it is handled again under a
      // higher limit.
      if (p->level == level_limit + 1)
        p->state = res2_pair::PAIR_ZERO_LAST;
      else
        {
          p->state = res2_pair::PAIR_SYZYGY;
          n_syzygies++;
          if (p->level > max_level_seen) max_level_seen = p->level;
        }
      if (Xq_gbTrace > 1) emit_wrapped("z");
    }
  return true;
}

// ---- level-by-level and slanted-degree modes ---------------------------------

void res2_comp::reduce_by_level(res2term *&f, res2term *&fsyz, const res2_pair *p)
{
  Scratch exp(ring->n_vars() + 1);
  Scratch m(monoid->monomial_size() + 1);
  Appender syz(fsyz);
  int count = 0;
  if (Xq_gbTrace > 3) emit_wrapped(",");
  while (f != nullptr)
    {
      res2_pair *r = f->comp;
      monoid->divide(f->monom, r->syz->monom, m);
      monoid->to_expvector(m, exp);
      const Nterm *g;
      res2_pair *q;
      if (find_ring_divisor(exp, g))
        {
          poly->ring_cancel_lead_by(f, r, g, m);
          n_steps++;
          count++;
        }
      else if (find_divisor(r->mi, exp, q))
        {
          ring_elem c = cancel_coeff(f->coeff, q);
          syz.add(poly->new_term(coefficient_ring->negate(c), f->monom, q));
          monoid->divide(f->monom, q->syz->monom, m);
          // The stripped list has the same lead as q's full syzygy: the lead's component carries q
          // in its ideal, so that term was kept, and the lead of f cancels exactly.
          // do_pairs_by_level must have finished the level below first, or the stripped lists
          // would not be filled.
          poly->subtract_multiple_to(f, c, m, q->stripped);
          coefficient_ring->remove(c);
          n_steps++;
          count++;
        }
      else
        {
          // Terms on components that head no pair of the level are stripped
          // from the reducers and vanish here; any other term must reduce.
          if (r->mi->size() > 0)
            {
              fail_no_divisor(p);
              break;
            }
          res2term *t = f;
          f = f->next;
          t->next = nullptr;
          poly->remove(t);
        }
    }
  trace_steps(count);
}

void res2_comp::reduce_heap_by_level(res2term *&f, res2term *&fsyz, const res2_pair *p)
{
  Scratch exp(ring->n_vars() + 1);
  Scratch m(monoid->monomial_size() + 1);
  Appender syz(fsyz);
  int count = 0;
  if (Xq_gbTrace > 3) emit_wrapped(",");
  res2_heap H(poly, coefficient_ring);
  H.add(f);
  f = nullptr;
  res2term *t;
  while ((t = H.remove_lead()) != nullptr)
    {
      res2_pair *r = t->comp;
      monoid->divide(t->monom, r->syz->monom, m);
      monoid->to_expvector(m, exp);
      const Nterm *g;
      res2_pair *q;
      if (find_ring_divisor(exp, g))
        {
          ring_elem c = coefficient_ring->negate(t->coeff);
          monoid->divide(t->monom, g->monom, m);
          H.add(poly->ring_mult_by_term(g->next, c, m, r));
          coefficient_ring->remove(c);
          n_steps++;
          count++;
        }
      else if (find_divisor(r->mi, exp, q))
        {
          ring_elem c = cancel_coeff(t->coeff, q);
          coefficient_ring->negate_to(c);
          syz.add(poly->new_term(coefficient_ring->copy(c), t->monom, q));
          monoid->divide(t->monom, q->syz->monom, m);
          // The test covers an empty stripped list, from which no tail could be read.
          if (q->stripped != nullptr) H.add(poly->mult_by_term(q->stripped->next, c, m));
          coefficient_ring->remove(c);
          n_steps++;
          count++;
        }
      else if (r->mi->size() > 0)
        {
          poly->remove(t);
          fail_no_divisor(p);
          break;
        }
      poly->remove(t);
    }
  trace_steps(count);
}

// In level mode the level below is complete, so the image has to reduce to zero and p becomes a
// syzygy without cancelling another pair. The outcome is the whole frame, which may be larger than
// the minimal resolution. Mode 1 reduces by full syzygies and mode 2 by stripped ones; the heap
// choice takes effect in mode 2 alone.
bool res2_comp::handle_pair_by_level(res2_pair *p)
{
  n_left--;
  levels[static_cast<size_t>(p->level)]->n_left--;
  res2term *f = nullptr;
  if (p->level >= 2)
    {
      f = s_pair(p->syz);
      if (level_mode == 1)
        {
          reduce(f, p->syz, p->pivot_term, p);
          if (failed)
            {
              poly->remove(f);
              return false;
            }
        }
      else if (heap_reduction)
        reduce_heap_by_level(f, p->syz, p);
      else
        reduce_by_level(f, p->syz, p);
      if (failed)
        {
          poly->remove(f);
          return false;
        }
    }
  if (f != nullptr)
    {
      buffer o;
      o << "handle pair: should not be here!";
      o << "p->syz == ";
      poly->elem_text_out(o, p->syz);
      emit(o.str());
      poly->remove(f);
      ERROR("handle pair: should not be here!");
      failed = true;
      return false;
    }
  p->state = res2_pair::PAIR_SYZYGY;
  if (Xq_gbTrace > 1) emit_wrapped("z");
  return true;
}

int res2_comp::do_pairs_by_level(int lev)
{
  res2_level *L = levels[static_cast<size_t>(lev)];
  if (Xq_gbTrace > 1 && L->n_left > 0)
    {
      buffer o;
      o << "[lev " << L->n_left << "]";
      emit_wrapped(o.str());
    }
  while (L->next_pair != nullptr)
    {
      res2_pair *p = L->next_pair;
      L->next_pair = p->next;
      if (!handle_pair_by_level(p)) return StatusFailed;
      // The count of finished pairs includes the base pairs: on a first run with 3 generators, a
      // bound of 10 stops after 7 further pairs. A bound of 0 means no bound.
      if (stop_.pair_count_bound != 0 &&
          static_cast<uint32_t>(n_pairs - n_left) >= static_cast<uint32_t>(stop_.pair_count_bound))
        return StatusPairBound;
      if (system_interrupted()) return StatusInterrupted;
    }
  // Mode 1 reduces the next level by the full syzygies, so it needs no stripped copies.
  if (level_mode == 1) return kGoOn;
  int kept = 0, killed = 0;
  for (res2_pair *p = L->pairs; p != nullptr; p = p->next)
    {
      res2term head;
      res2term *tail = &head;
      // A term on a pair whose ideal is empty can find no divisor when the next level is reduced
      // and would be dropped there anyway. Leaving it out of the copy saves multiplying it first;
      // the full syzygy stays in p->syz for the matrices.
      for (res2term *t = p->syz; t != nullptr; t = t->next)
        if (t->comp->mi->size() > 0)
          {
            tail->next = poly->new_term(coefficient_ring->copy(t->coeff), t->monom, t->comp);
            tail = tail->next;
            kept++;
          }
        else
          killed++;
      tail->next = nullptr;
      poly->remove(p->stripped);
      p->stripped = head.next;
    }
  if (Xq_gbTrace > 2)
    {
      buffer o;
      o << "[kept " << kept << " killed " << killed << "]";
      emit_wrapped(o.str());
    }
  return kGoOn;
}

// compute calls this for rising levels within one degree. A pair of degree deg is reduced by pairs
// one level down of stored degree at most deg, which are done by then, and it may cancel one of
// degree deg + 1, whose turn has not come.
int res2_comp::do_pairs_by_degree(int lev, int deg)
{
  res2_level *L = levels[static_cast<size_t>(lev)];
  if (Xq_gbTrace > 1 && lev > 1)
    {
      int n = 0;
      for (res2_pair *p = L->next_pair; p != nullptr && p->degree == deg; p = p->next) n++;
      if (n > 0)
        {
          buffer o;
          o << "[" << n << "]";
          emit_wrapped(o.str());
        }
    }
  while (L->next_pair != nullptr && L->next_pair->degree == deg)
    {
      res2_pair *p = L->next_pair;
      L->next_pair = p->next;
      if (p->state == res2_pair::PAIR_PENDING ||
          (p->state == res2_pair::PAIR_ZERO_LAST && level_limit >= lev))
        {
          if (!handle_pair(p)) return StatusFailed;
          if (stop_.pair_count_bound != 0 &&
              static_cast<uint32_t>(n_pairs - n_left) >=
                  static_cast<uint32_t>(stop_.pair_count_bound))
            return StatusPairBound;
          if (stop_.syzygy_count_bound != 0 &&
              static_cast<uint32_t>(n_syzygies) >= static_cast<uint32_t>(stop_.syzygy_count_bound))
            return StatusLevelSyzygyBound;
        }
      if (system_interrupted()) return StatusInterrupted;
    }
  return kGoOn;
}

// ---- driver --------------------------------------------------------------------

int res2_comp::do_pairs(int lev, int deg)
{
  res2_level *L = levels[static_cast<size_t>(lev)];
  if (Xq_gbTrace > 1)
    {
      int n = 0;
      for (res2_pair *p = L->next_pair; p != nullptr && p->degree == deg; p = p->next)
        if (is_pending(p)) n++;
      if (n > 0)
        {
          buffer o;
          o << "[" << deg << " " << lev << " " << n << "]";
          emit_wrapped(o.str());
        }
    }
  // The list is in ascending degree, so the run for deg ends at the first pair of another degree.
  // Pairs that the level above has already cancelled are passed over, but the cursor still moves
  // past them.
  while (L->next_pair != nullptr && L->next_pair->degree == deg)
    {
      res2_pair *p = L->next_pair;
      L->next_pair = p->next;
      if (is_pending(p))
        {
          if (!handle_pair(p)) return StatusFailed;
          if (stop_.pair_count_bound != 0 &&
              static_cast<uint32_t>(n_pairs - n_left) >=
                  static_cast<uint32_t>(stop_.pair_count_bound))
            return StatusPairBound;
          if (stop_.syzygy_count_bound != 0 &&
              static_cast<uint32_t>(n_syzygies) >= static_cast<uint32_t>(stop_.syzygy_count_bound))
            return StatusLevelSyzygyBound;
        }
      if (system_interrupted()) return StatusInterrupted;
    }
  return kGoOn;
}

// Does what has to precede (lev, deg) first: the lower degrees of this level, then the level above
// through degree deg - 1, because pairs there can cancel pairs here of degree deg. The recursion
// ends where the cursor is past deg. do_all_pairs(1, 2) finishes level 1 through degree 1, then
// level 2 through degree 1, and then takes level 1 in degree 2.
int res2_comp::do_all_pairs(int lev, int deg)
{
  if (lev <= 0 || lev > level_limit + 1) return kGoOn;
  res2_level *L = levels[static_cast<size_t>(lev)];
  if (L->next_pair == nullptr || L->next_pair->degree > deg) return kGoOn;
  int r = do_all_pairs(lev, deg - 1);
  if (r != kGoOn) return r;
  if (lev <= level_limit)
    {
      r = do_all_pairs(lev + 1, deg - 1);
      if (r != kGoOn) return r;
    }
  return do_pairs(lev, deg);
}

void res2_comp::start_computation()
{
  clear_error();
  // (a failure the reduction reports is kept too: every later start reports it)
  if (!failure_.run([this] { compute(); }, failed)) set_status(StatusFailed);
}

void res2_comp::compute()
{
  if (status() == StatusDone) return;
  if (failed) return;  // (the record then takes the pending error)
  if (column_not_reduced >= 0)
    {
      ERROR("resolution: the input columns are not a Groebner basis (column %d)", column_not_reduced);
      failed = true;
      set_status(StatusFailed);
      return;
    }
  set_status(StatusComputing);
  if (stop_.level_bounds != nullptr && stop_.level_bounds->len > 0)
    {
      // A level bound replaces the limit given at construction. Raising it allocates the new
      // levels; lowering it keeps the pairs of the higher ones in place.
      int L = stop_.level_bounds->array[0];
      if (L > level_limit)
        increase_level(L);
      else
        level_limit = L;
    }
  // One level past the limit is expanded as well, since its pairs decide which pairs at the limit
  // cancel.
  if (level_limit >= 0)
    for (int lev = 1; lev <= level_limit + 1; lev++)
      if (skeleton(lev) != kGoOn)
        {
          set_status(StatusInterrupted);
          return;
        }
  if (Xq_gbTrace > 2)
    {
      buffer o;
      o << "--- The total number of pairs in each level/slanted degree -----" << newline;
      betti_display(o, betti_skeleton());
      emit(o.str());
    }
  // The upward order matters, because the ranks of a level build on the final ranks of the one
  // below. Levels prepared by an earlier call are in state LEVEL_SORTED and keep their ranks.
  for (int lev = 1; lev <= level_limit + 1; lev++)
    if (levels[static_cast<size_t>(lev)]->state == res2_level::LEVEL_EXPANDED) prepare_level(lev);
  // A restarted call begins at the heads of the lists again; the degree driven modes then pass
  // over finished pairs by their state.
  for (int lev = 1; lev <= level_limit + 1; lev++)
    levels[static_cast<size_t>(lev)]->next_pair = levels[static_cast<size_t>(lev)]->pairs;

  if (level_mode != 0)
    {
      for (int lev = 1; lev <= level_limit; lev++)
        {
          int r = do_pairs_by_level(lev);
          if (r != kGoOn)
            {
              set_status(static_cast<ComputationStatusCode>(r));
              return;
            }
        }
      set_status(StatusDone);
      return;
    }

  for (int d = 0; d <= high_degree; d++)
    {
      // The bound is an unshifted degree while d counts from low_degree. With low_degree -1 and
      // bound 4, d = 5 stands for degree 4 and still runs, and d = 6 stops.
      if (stop_.use_degree_bound && stop_.degree_bounds->array[0] - low_degree < d)
        {
          set_status(StatusDegreeBound);
          return;
        }
      if (Xq_gbTrace > 0)
        {
          buffer o;
          o << "{" << low_degree + d << "}";
          emit_wrapped(o.str());
        }
      int r = kGoOn;
      if (by_slanted_degree)
        {
          for (int lev = 1; lev <= level_limit && r == kGoOn; lev++) r = do_pairs_by_degree(lev, d);
        }
      else if (level_limit >= 0)
        {
          for (int lev = 1;; lev++)
            {
              r = do_all_pairs(lev, d);
              // max_level_seen is the highest level with a syzygy so far, and it may rise while
              // this loop runs. The loop goes one level past it and leaves out the rest.
              if (r != kGoOn || lev > max_level_seen || lev > level_limit) break;
            }
        }
      if (r != kGoOn)
        {
          set_status(static_cast<ComputationStatusCode>(r));
          return;
        }
      // Degrees without a pair at any cursor compute nothing: go on at the
      // next one that has one (a degree bound crossed on the way still
      // stops the call).
      int next = high_degree + 1;
      // A cursor that still stands at or below d holds next down, and then no jump takes place.
      for (int lev = 1; lev <= level_limit + 1; lev++)
        {
          const res2_pair *p = levels[static_cast<size_t>(lev)]->next_pair;
          if (p != nullptr && p->degree < next) next = p->degree;
        }
      if (next > d + 1)
        {
          if (stop_.use_degree_bound)
            {
              int64_t over = static_cast<int64_t>(stop_.degree_bounds->array[0]) - low_degree + 1;
              // over is the first stored degree past the bound. With d = 2, next = 9 and over = 5,
              // going through the degrees singly would have stopped at 5, so the call stops here.
              // With over past high_degree that walk would have ended as done, hence the last
              // condition.
              if (over > d && over < next && over <= high_degree)
                {
                  set_status(StatusDegreeBound);
                  return;
                }
            }
          // The loop's own increment then lands on next. With no pair left at the cursors, next is
          // high_degree + 1 and the loop ends.
          d = next - 1;
        }
    }
  set_status(StatusDone);
}

int res2_comp::complete_thru_degree() const
{
  // Everything below the lowest pending pair counts as complete, and the scan takes in the levels
  // past the limit too. With low_degree 0 and the lowest pending pair stored at 4 the result is 3;
  // with none pending it is high_degree + low_degree.
  int lo = high_degree + 1;
  for (const res2_level *L : levels)
    for (const res2_pair *p = L->pairs; p != nullptr; p = p->next)
      if (p->state == res2_pair::PAIR_PENDING && p->degree < lo) lo = p->degree;
  return lo + low_degree - 1;
}

// ---- results -------------------------------------------------------------------

void res2_comp::multi_degree(const res2_pair *p, int *deg) const
{
  const Monoid *D = ring->degree_monoid();
  monoid->multi_degree(p->syz->monom, deg);
  // The monomial's degree leaves out the generator's own. Following the components down to level 0
  // finds the base pair, whose sort_num is the number of its generator.
  const res2_pair *b = p;
  while (b->level > 0) b = b->syz->comp;
  D->mult(deg, generators->rows()->degree(b->sort_num), deg);
}

FreeModule *res2_comp::free_of(int lev) const
{
  FreeModule *result = ring->make_Schreyer_FreeModule();
  if (lev < 0 || lev >= static_cast<int>(levels.size())) return result;
  const Monoid *D = ring->degree_monoid();
  int *deg = D->make_one();
  int n = 0;
  for (res2_pair *p = levels[static_cast<size_t>(lev)]->pairs; p != nullptr; p = p->next)
    {
      multi_degree(p, deg);
      result->append_schreyer(deg, p->syz->monom, p->sort_num);
      // The position is stored in the pair because term lists take their vector indices from
      // there. make therefore builds the module of level lev - 1 before it converts the syzygies
      // of level lev into columns.
      p->index = n++;
    }
  D->remove(deg);
  return result;
}

FreeModule *res2_comp::minimal_free_of(int lev) const
{
  // The last allocated level holds frame pairs that were not reduced, so it gives the zero module,
  // as does a level out of range. In level mode no pair is cancelled, and the full module is the
  // answer.
  if (lev < 0 || lev > static_cast<int>(levels.size()) - 2) return ring->make_Schreyer_FreeModule();
  if (level_mode != 0) return free_of(lev);
  FreeModule *result = ring->make_Schreyer_FreeModule();
  const Monoid *D = ring->degree_monoid();
  int *deg = D->make_one();
  int n = 0;
  // Pairs that cancelled each other get no basis element, and neither do pairs still pending, so a
  // stopped computation gives the part found so far.
  for (res2_pair *p = levels[static_cast<size_t>(lev)]->pairs; p != nullptr; p = p->next)
    if (p->state == res2_pair::PAIR_SYZYGY)
      {
        multi_degree(p, deg);
        result->append_schreyer(deg, p->syz->monom, p->sort_num);
        p->index = n++;
      }
  D->remove(deg);
  return result;
}

Matrix *res2_comp::make(int lev) const
{
  const FreeModule *F = free_of(lev - 1);
  const FreeModule *G = free_of(lev);
  MatrixConstructor result(F, G, nullptr);
  if (G->rank() > 0)
    {
      int k = 0;
      for (res2_pair *p = levels[static_cast<size_t>(lev)]->pairs; p != nullptr; p = p->next)
        result.set_column(k++, poly->to_vector(p->syz, F));
    }
  return result.to_matrix();
}

// Clears from f the components of cancelled pairs. Such a component is the pivot of a GB pair of
// this level, so a multiple of that pair's syzygy removes it. Going down from x - 1 makes one pass
// enough: a later pair's pivot was still pending when q was reduced, so q's syzygy cannot contain
// it, and subtracting q brings back no pivot cleared before. For the same reason the pairs after x
// need no look.
void res2_comp::reduce_minimal(int x, res2term *&f, const gc_vector<res2_pair *> &elems,
                               gc_vector<res2term *> &stripped) const
{
  Scratch m(monoid->monomial_size() + 1);
  for (int i = x - 1; i >= 0; i--)
    {
      res2_pair *q = elems[static_cast<size_t>(i)];
      if (q->state != res2_pair::PAIR_GB) continue;
      res2term *pv = q->pivot_term;
      res2term *t;
      while ((t = poly->component_occurs_in(pv->comp, f)) != nullptr)
        {
          // For a term with coefficient 6 and a pivot with coefficient -3, c is -2, and 6 - (-2) *
          // (-3) = 0 clears the component at that monomial.
          ring_elem c = coefficient_ring->divide(t->coeff, pv->coeff);
          monoid->divide(t->monom, pv->monom, m);
          // Stripped copies are made on first use and shared by the later columns of the same
          // matrix.
          if (stripped[static_cast<size_t>(i)] == nullptr)
            stripped[static_cast<size_t>(i)] = poly->strip(q->syz);
          poly->subtract_multiple_to(f, c, m, stripped[static_cast<size_t>(i)]);
          coefficient_ring->remove(c);
        }
    }
}

Matrix *res2_comp::make_minimal(int lev) const
{
  const FreeModule *F = minimal_free_of(lev - 1);
  const FreeModule *G = minimal_free_of(lev);
  MatrixConstructor result(F, G, nullptr);
  // Level 0 and levels past the reduced ones give a zero matrix between the modules built above.
  if (lev <= 0 || lev >= static_cast<int>(levels.size()) - 1) return result.to_matrix();
  if (level_mode != 0) return make(lev);
  gc_vector<res2_pair *> elems;
  int n = 0;
  for (res2_pair *p = levels[static_cast<size_t>(lev)]->pairs; p != nullptr; p = p->next)
    {
      // This numbers the pairs of level lev, cancelled ones included. Rows are not affected, since
      // they use the numbers that minimal_free_of gave to level lev - 1.
      p->index = n++;
      elems.push_back(p);
    }
  gc_vector<res2term *> stripped(elems.size(), nullptr);
  int col = 0;
  for (size_t c = 0; c < elems.size(); c++)
    {
      res2_pair *p = elems[c];
      if (p->state != res2_pair::PAIR_SYZYGY) continue;
      res2term *s = poly->strip(p->syz);
      reduce_minimal(static_cast<int>(c), s, elems, stripped);
      stripped[c] = s;
      // Rows are looked up by the index in the pair, and F has a basis element for syzygy pairs
      // alone, so s must hold no other component by now.
      result.set_column(col++, poly->to_vector(s, F));
    }
  return result.to_matrix();
}

int res2_comp::betti_top() const
{
  // Under a degree limit insert_pair can keep a pair without raising high_degree, so the highest
  // row is searched for. The tables are indexed by stored degree and need a row for the highest
  // pair.
  int top = high_degree;
  for (const res2_level *L : levels)
    for (const res2_pair *p = L->pairs; p != nullptr; p = p->next)
      if (p->degree > top) top = p->degree;
  return top;
}

namespace {

// The tables count in 32 bits: a shape of more entries cannot be made (a
// degree span near 2^31 comes from exponents of that size).
void check_table_shape(int lo, int hi, int len)
{
  // The count is formed in 64 bits so that the test itself cannot wrap. With lo = 0, hi = 2^30 and
  // len = 5 it is (2^30 + 1) * 6, which is beyond INT32_MAX, and the exception is thrown before a
  // table is allocated.
  int64_t entries = (static_cast<int64_t>(hi) - lo + 1) * (static_cast<int64_t>(len) + 1);
  if (entries > INT32_MAX) throw std::bad_array_new_length();
}

}  // namespace

Xq_arrayint res2_comp::betti_skeleton() const
{
  // The columns run over the allocated levels, including the two past the limit given at
  // construction. Pairs are counted whatever their state.
  int len = static_cast<int>(levels.size()) - 1;
  check_table_shape(low_degree, low_degree + betti_top(), len);
  BettiDisplay B(low_degree, low_degree + betti_top(), len);
  for (int lev = 0; lev <= len; lev++)
    for (const res2_pair *p = levels[static_cast<size_t>(lev)]->pairs; p != nullptr; p = p->next)
      B.entry(low_degree + p->degree, lev)++;
  return B.getBetti();
}

namespace {

enum BettiKind
{
  kRemaining,
  kMinimal,
  kMonoms
};

}  // namespace

static Xq_arrayint betti_count(const gc_vector<res2_level *> &levels, int lo, int top,
                               const res2_poly *poly, int kind)
{
  int len = static_cast<int>(levels.size()) - 1;
  check_table_shape(lo, lo + top, len);
  int *bettis;
  ResolutionComputation::betti_init(lo, lo + top, len, bettis);
  for (int lev = 0; lev <= len; lev++)
    for (const res2_pair *p = levels[static_cast<size_t>(lev)]->pairs; p != nullptr; p = p->next)
      {
        // p->degree is already relative to lo, so it is the row number: stored degree 2 at level 3
        // with len = 6 is entry 2 * 7 + 3 = 17.
        int &e = bettis[p->degree * (len + 1) + lev];
        switch (kind)
          {
            case kRemaining:
              if (p->state == res2_pair::PAIR_PENDING) e++;
              break;
            case kMinimal:
              if (p->state == res2_pair::PAIR_SYZYGY) e++;
              break;
            default:
              e += poly->n_terms(p->syz);
          }
      }
  Xq_arrayint result = ResolutionComputation::betti_make(lo, lo + top, len, bettis);
  // The table was working space for betti_make; the caller gets the array made from it.
  freemem(bettis);
  return result;
}

Xq_arrayint res2_comp::betti_remaining() const
{
  return betti_count(levels, low_degree, betti_top(), poly, kRemaining);
}

Xq_arrayint res2_comp::betti_minimal() const
{
  return betti_count(levels, low_degree, betti_top(), poly, kMinimal);
}

Xq_arrayint res2_comp::betti_nmonoms() const
{
  return betti_count(levels, low_degree, betti_top(), poly, kMonoms);
}

Xq_arrayint res2_comp::get_betti_of(int type) const
{
  switch (type)
    {
      case 0:
        return betti_minimal();
      case 1:
        return betti_skeleton();
      case 2:
        return betti_remaining();
      case 3:
        return betti_nmonoms();
      case 4:
        ERROR("cannot use Minimize=>true unless res(...,FastNonminimal=>true) was used");
        return nullptr;
      default:
        ERROR("received unknown betti type");
        return nullptr;
    }
}

void res2_comp::text_out(buffer &o, const res2_pair *p) const
{
  o << p->index << " " << p->level << " " << p->degree << " ";
  const res2term *f = p->syz;
  // The next two fields are the components of the first two syzygy terms. A dot stands for a
  // missing term, so the number of fields stays the same.
  if (f != nullptr)
    o << f->comp->index << " ";
  else
    o << ". ";
  if (f != nullptr && f->next != nullptr)
    o << f->next->comp->index << " ";
  else
    o << ". ";
  o << p->sort_num << " ";
  switch (p->state)
    {
      case res2_pair::PAIR_PENDING:
        o << "PR";
        break;
      case res2_pair::PAIR_SYZYGY:
        o << "SZ";
        break;
      case res2_pair::PAIR_GB:
        o << "GB(pivot " << p->pivot_term->comp->index << ")";
        break;
      case res2_pair::PAIR_CANCELLED:
        o << "NO";
        break;
      // A PAIR_ZERO_LAST pair ends up here and prints no tag.
      default:
        break;
    }
  o << "[mi: " << p->mi->size() << "]";
  if (f != nullptr) monoid->elem_text_out(o, f->monom, true);
  o << " [" << poly->n_terms(f) << "] ";
  if (Xq_gbTrace > 3)
    {
      o << " syz: ";
      poly->elem_text_out(o, f);
    }
  o << newline;
}

void res2_comp::text_out(const res2_pair *p) const
{
  buffer o;
  text_out(o, p);
  emit(o.str());
}

void res2_comp::text_out(buffer &o) const
{
  o << "--- The total number of pairs in each level/slanted degree -----" << newline;
  betti_display(o, betti_skeleton());
  o << "--- (Lower bounds of) the minimal betti numbers ----------" << newline;
  betti_display(o, betti_minimal());
  if (Xq_gbTrace >= 1)
    {
      o << "-- #Reduction steps = " << n_steps << "--"
        << " ones " << n_ones << " unique " << n_unique << " others " << n_others << " ----"
        << newline;
      o << "--- Number of monomials  ---------------------------------" << newline;
      betti_display(o, betti_nmonoms());
    }
  if (Xq_gbTrace >= 2)
    for (size_t lev = 0; lev < levels.size(); lev++)
      {
        if (levels[lev]->pairs == nullptr) continue;
        o << "---- level " << static_cast<int>(lev) << " ----" << newline;
        for (const res2_pair *p = levels[lev]->pairs; p != nullptr; p = p->next) text_out(o, p);
      }
}

void res2_comp::stats() const
{
  buffer o;
  text_out(o);
  emit(o.str());
}

const Matrix *res2_comp::get_matrix(int level)
{
  const Matrix *result = make_minimal(level);
  // Keeps this object reachable until the matrix is built. The collector could otherwise reclaim
  // it after the pointer's last use, while its pairs are still being read.
  GC_reachable_here(this);
  return result;
}

const FreeModule *res2_comp::get_free(int level)
{
  const FreeModule *result = minimal_free_of(level);
  GC_reachable_here(this);
  return result;
}

Xq_arrayint res2_comp::get_betti(int type) const
{
  Xq_arrayint result = get_betti_of(type);
  GC_reachable_here(this);
  return result;
}
