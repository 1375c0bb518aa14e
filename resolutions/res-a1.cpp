/*
 * Computes a free resolution of a matrix one slanted degree (degree minus level) at a time, with
 * pairs standing for the basis elements of each level. Within a degree, compute reduces the pairs
 * of level 2, then the given columns of the next degree, then the pairs of the higher levels,
 * making the pairs of a level before it is reduced. Unfinished work stays in the lists and cursors
 * of the degree sets and in the members level and degree, so a stopped run can resume. The result
 * methods read the kinds and syzygies of the pairs to build modules, matrices and Betti tables.
 */
#include "resolutions/res-a1.hpp"

#include <gc.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "free-modules/freemod.hpp"
#include "free-modules/schreyer-orders.hpp"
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
#include "resolutions/res-list-sort.hpp"
#include "resolutions/res-reduce-support.hpp"
#include "rings/qring.hpp"

namespace {

using res_support::Scratch;

// The steps return this to mean carry on; compute ends the run on a different value.
const int kStatusGoOn = StatusComputing;

}  // namespace

// ---- construction ------------------------------------------------------------

res_comp::res_comp(const Matrix *m, int length_limit0, int strategy)
{
  initialize(m, length_limit0, strategy);
}

res_comp::~res_comp()
{
  // Everything lives on the collected heap; drop the references so that a
  // finalised computation keeps nothing reachable.
  for (res_level *lev : resn) remove_res_level(lev);
  resn.clear();
  base_components.clear();
  search_mi.clear();
  // The stashes and R go last: remove_res_level above gives pairs back to res_pair_stash, deletes
  // lookups built on mi_stash and calls R for the terms.
  delete res_pair_stash;
  delete mi_stash;
  delete R;
}

// Builds level 0 with one pair for each row and parks the nonzero columns as unreduced generators
// of level 1. Nothing is reduced here; gens takes the columns up later, by slanted degree.
void res_comp::initialize(const Matrix *m, int length_limit0, int)
{
  const FreeModule *F = m->rows();
  P = F->get_ring()->cast_to_PolynomialRing();
  R = new res_poly(P);
  M = P->getMonoid();
  K = P->getCoefficients();
  generators = m;
  reduction_failed = false;

  res_pair_stash = new stash("respair", sizeof(res_pair));
  mi_stash = new stash("res minodes", sizeof(Nmi_node));

  length_limit = length_limit0;
  for (int i = 0; i <= length_limit; i++) resn.push_back(new res_level);

  for (int i = 0; i < F->rank(); i++) component_degrees.push_back(F->primary_degree(i));
  lo_degree = F->rank() > 0 ? F->lowest_primary_degree() : 0;
  // A column of degree d sits at slanted degree d - 1, and that must not fall below lo_degree,
  // which is index 0 of the degree sets. With rows of degree 0 and a column of degree 0, lo_degree
  // becomes -1.
  for (int j = 0; j < m->n_cols(); j++)
    {
      int d = m->cols()->primary_degree(j);
      if (lo_degree >= d) lo_degree = d - 1;
    }
  hi_degree = degree = lo_degree;
  // Level 1 has no round of its own in compute, as gens handles it, so each degree starts at level
  // 2.
  level = 2;
  next_compare_id = next_id = 0;
  left_count = pair_count = minimal_count = 0;

  const SchreyerOrder *S = F->get_schreyer_order();
  for (int i = 0; i < F->rank(); i++)
    {
      res_pair *p = new_res_pair();
      // next_id starts at 0, so a row's id is its index. component_degrees and search_mi are
      // indexed by this id, which is why the ids of level 0 must not change later.
      p->id = p->column_index = next_id++;
      p->compare_number = i;
      p->monomial = S != nullptr ? M->make_new(S->base_monom(i)) : M->make_one();
      p->lookup = new MonomialIdeal(P, mi_stash);
      p->kind = res_pair::SZ;
      p->base_component = p;
      base_components.push_back(p);
      search_mi.push_back(new MonomialIdeal(P, mi_stash));
      res_degree *ds = make_degree_set(0, component_degrees[static_cast<size_t>(i)]);
      p->next = ds->first;
      ds->first = p;
      ds->pair_count++;
      resn[0]->pair_count++;
      pair_count++;
      // Ids given out by set_compare_nums thus start above those of the rows.
      next_compare_id++;
    }

  // The rows need no reduction, so they are taken out of the totals that budget_check compares
  // with the bounds.
  left_count = pair_count = minimal_count = 0;

  for (int j = 0; j < m->n_cols(); j++)
    {
      // A zero column has no lead term from which a pair could take its monomial and component.
      if ((*m)[j] == nullptr) continue;
      res_pair *p = new_res_pair(j);
      res_degree *ds = make_degree_set(1, m->cols()->primary_degree(j) - 1);
      p->next = ds->generators;
      ds->generators = p;
      ds->pair_count++;
      ds->left_count++;
      resn[1]->pair_count++;
      resn[1]->left_count++;
      pair_count++;
      left_count++;
    }

  for (size_t i = 0; i < base_components.size(); i++)
    base_components[i]->compare_number = static_cast<int>(i);
  exp_size = static_cast<int>(sizeof(int)) * P->n_vars();
  monom_size = static_cast<int>(sizeof(int)) * M->monomial_size();
  compare_type = 0;
}

// Returns the set for a level and slanted degree, adding levels and sets as needed. deg must be at
// least lo_degree, because the difference is used directly as an index.
res_degree *res_comp::make_degree_set(int lev, int deg)
{
  while (static_cast<int>(resn.size()) <= lev) resn.push_back(new res_level);
  res_level *L = resn[static_cast<size_t>(lev)];
  int n = deg - lo_degree;
  // One set per degree up to deg: a span that the machine's memory cannot
  // hold (degrees near 2^30 come from exponents of that size) runs out of
  // memory here, as the standard allocators report it, rather than in the
  // collector, which would end the process.
  if (static_cast<int>(L->degrees.size()) <= n)
    {
      // Counts the sets still to add: with lo_degree 0, two sets present and deg 4, n is 4 and
      // three sets are missing.
      uint64_t sets = static_cast<uint64_t>(n) + 1 - L->degrees.size();
      uint64_t bytes = sets * (sizeof(res_degree) + sizeof(res_degree *));
      long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
      // sysconf gives -1 for a value it cannot tell, and the test is then skipped.
      if (pages > 0 && page > 0 && bytes > static_cast<uint64_t>(pages) * static_cast<uint64_t>(page))
        throw std::bad_alloc();
    }
  while (static_cast<int>(L->degrees.size()) <= n)
    {
      L->degrees.push_back(new res_degree);
      // compute runs until degree passes hi_degree, so raising it here is what makes the main loop
      // reach the new set.
      if (deg > hi_degree) hi_degree = deg;
    }
  return L->degrees[static_cast<size_t>(n)];
}

// Looks a set up without creating it. Null stands for a level or degree outside the stored range,
// and the callers treat that as an empty set.
res_degree *res_comp::get_degree_set(int lev, int d) const
{
  if (lev < 0 || lev >= static_cast<int>(resn.size())) return nullptr;
  const res_level *L = resn[static_cast<size_t>(lev)];
  int n = d - lo_degree;
  if (n < 0 || n >= static_cast<int>(L->degrees.size())) return nullptr;
  return L->degrees[static_cast<size_t>(n)];
}

// The base component is the row the pair finally lies over, and its id is the row's index, so this
// works for pairs of all levels.
int res_comp::degree_of(const res_pair *p) const
{
  return M->primary_degree(p->monomial) +
         component_degrees[static_cast<size_t>(p->base_component->id)];
}

// Writes the degree vector of the pair's monomial times its row into deg, which must have room for
// one element of the degree monoid.
void res_comp::multi_degree(const res_pair *p, int *deg) const
{
  const Monoid *D = P->degree_monoid();
  M->multi_degree(p->monomial, deg);
  D->mult(deg, generators->rows()->degree(p->base_component->id), deg);
}

// Files a pair under its slanted degree; its monomial and base component must be set already. The
// pair goes to the front unsorted, and sort_pairs sorts a set once, so insertions into a set have
// to be finished before that.
void res_comp::insert_res_pair(int lev, res_pair *p)
{
  int d = M->primary_degree(p->monomial) +
          component_degrees[static_cast<size_t>(p->base_component->id)] - lev;
  res_degree *ds = make_degree_set(lev, d);
  p->next = ds->first;
  ds->first = p;
  // Level 1 is not counted here: the columns were counted in initialize, and elements found by
  // reduce_level_one do not pass through budget_check for level 1.
  if (lev >= 2)
    {
      ds->pair_count++;
      ds->left_count++;
      resn[static_cast<size_t>(lev)]->pair_count++;
      resn[static_cast<size_t>(lev)]->left_count++;
      pair_count++;
      left_count++;
    }
  else
    {
      // At level 1 the lead term, divided by its row's monomial, is entered in that row's search
      // ideal at once, so that the next reduction can already divide by it. Both callers have
      // searched this ideal first and found no divisor of the new lead.
      resterm *t = p->syzygy;
      int *q = M->make_one();
      M->divide(t->monomial, t->component->monomial, q);
      varpower::Vector vp;
      M->to_varpower(q, vp);
      search_mi[static_cast<size_t>(t->component->id)]->insert_minimal(
          int_bag::make_ptr(p, vp.data()));
    }
}

res_pair *res_comp::new_res_pair()
{
  res_pair *p = static_cast<res_pair *>(res_pair_stash->new_elem());
  return p;
}

// Makes a pair over first, which must not be null; second may be null when the pair comes from a
// ring relation or a skew variable. The monomial starts as one, and the callers fill in the real
// one.
res_pair *res_comp::new_res_pair(int kind, res_pair *first, res_pair *second)
{
  res_pair *p = new_res_pair();
  p->id = next_id++;
  p->monomial = M->make_one();
  p->first = first;
  p->second = second;
  p->base_component = first->base_component;
  p->kind = kind;
  p->lookup = new MonomialIdeal(P, mi_stash);
  return p;
}

// Makes the pair for one nonzero column, still unreduced. Its monomial comes from the lead term as
// given, so handle_gen has to set it again if reduction changes the lead.
res_pair *res_comp::new_res_pair(int column)
{
  res_pair *p = new_res_pair();
  p->id = next_id++;
  p->compare_number = column;
  p->kind = res_pair::GN;
  p->syzygy = R->from_vector(base_components, (*generators)[column]);
  p->monomial = M->make_new(p->syzygy->monomial);
  p->first = p->syzygy->component;
  p->base_component = p->first;
  p->lookup = new MonomialIdeal(P, mi_stash);
  return p;
}

// Makes a level 1 pair from a reduced term list, which must not be empty. The pair holds f itself
// rather than a copy, and handle_pair stores the list again once it is monic.
res_pair *res_comp::new_res_pair(int kind, resterm *f)
{
  res_pair *p = new_res_pair();
  p->id = next_id++;
  p->kind = kind;
  p->syzygy = f;
  p->monomial = M->make_new(f->monomial);
  p->first = f->component;
  p->base_component = p->first->base_component;
  p->lookup = new MonomialIdeal(P, mi_stash);
  return p;
}

// Frees a pair with its lookup, its two syzygy lists and its monomial. The caller must have
// unlinked it, as no list is updated here.
void res_comp::remove_res_pair(res_pair *p)
{
  if (p == nullptr) return;
  delete p->lookup;
  p->lookup = nullptr;
  R->remove(p->syzygy);
  R->remove(p->minimal_syzygy);
  M->remove(p->monomial);
  p->monomial = nullptr;
  res_pair_stash->delete_elem(p);
}

void res_comp::remove_res_degree(res_degree *ds)
{
  if (ds == nullptr) return;
  while (ds->first != nullptr)
    {
      res_pair *p = ds->first;
      // The link is read before the pair is given back to its stash.
      ds->first = p->next;
      remove_res_pair(p);
    }
  delete ds;
}

void res_comp::remove_res_level(res_level *lev)
{
  if (lev == nullptr) return;
  for (res_degree *ds : lev->degrees) remove_res_degree(ds);
  lev->degrees.clear();
  delete lev;
}

// Applies a level bound, which can lower length_limit but not raise it. The test is against the
// current limit, so a limit once lowered cannot be raised again either.
bool res_comp::stop_conditions_ok()
{
  if (stop_.level_bounds != nullptr && stop_.level_bounds->len > 0)
    {
      if (stop_.level_bounds->array[0] > length_limit)
        {
          ERROR("resolution: cannot increase maximum level");
          return false;
        }
      length_limit = stop_.level_bounds->array[0];
    }
  return true;
}

// ---- pair order and numbering ----------------------------------------------

int res_comp::compare_res_pairs(res_pair *f, res_pair *g) const
{
  const int nslots = M->monomial_size();
  const int nvars = P->n_vars();
  // A result of 1 places f before g, -1 places it after, and 0 is a tie.
  switch (compare_type)
    {
      case 1:
      case 2:
      case 3:
      case 4:
        {
          Scratch ef(nvars), eg(nvars);
          M->to_expvector(f->monomial, ef);
          M->to_expvector(g->monomial, eg);
          // Types 1 and 2 scan the variables from the first, 3 and 4 from the last; 1 and 3 put
          // the larger exponent first. For f = (2,0) and g = (1,3), f comes first under types 1
          // and 4, and g under types 2 and 3.
          bool larger_first = compare_type == 1 || compare_type == 3;
          bool from_first = compare_type <= 2;
          for (int k = 0; k < nvars; k++)
            {
              int i = from_first ? k : nvars - 1 - k;
              if (ef.data()[i] > eg.data()[i]) return larger_first ? 1 : -1;
              if (ef.data()[i] < eg.data()[i]) return larger_first ? -1 : 1;
            }
          return 0;
        }
      // Lower degree goes first; pairs of equal degree fall through to the default order.
      case 5:
        {
          int df = degree_of(f);
          int dg = degree_of(g);
          if (df > dg) return -1;
          if (df < dg) return 1;
        }
        [[fallthrough]];
      default:
        {
          // The encoded monomials are compared slot by slot, larger first. Equal monomials are
          // ordered by the compare number of the first component, smaller first.
          for (int i = 0; i < nslots; i++)
            {
              if (f->monomial[i] > g->monomial[i]) return 1;
              if (f->monomial[i] < g->monomial[i]) return -1;
            }
          int cf = f->first->compare_number;
          int cg = g->first->compare_number;
          if (cf < cg) return 1;
          if (cf > cg) return -1;
          return 0;
        }
    }
}

res_pair *res_comp::merge_res_pairs(res_pair *f, res_pair *g) const
{
  return merge_linked_lists(f, g, &res_pair::next, [this](res_pair *a, res_pair *b) {
    return compare_res_pairs(a, b) == 1;
  });
}

void res_comp::sort_res_pairs(res_pair *&p) const
{
  sort_linked_list(p, &res_pair::next,
                   [this](res_pair *a, res_pair *b) { return merge_res_pairs(a, b); });
}

// Orders pairs by the compare number of their first component and then by id. set_compare_nums
// gives the ids in sorted order just before, so pairs over the same component keep the order of
// compare_res_pairs.
int res_comp::compare_compares(res_pair *f, res_pair *g) const
{
  int cf = f->first->compare_number;
  int cg = g->first->compare_number;
  if (cf < cg) return 1;
  if (cf > cg) return -1;
  if (f->id < g->id) return 1;
  if (f->id > g->id) return -1;
  return 0;
}

res_pair *res_comp::merge_compares(res_pair *f, res_pair *g) const
{
  return merge_linked_lists(f, g, &res_pair::next_compare, [this](res_pair *a, res_pair *b) {
    return compare_compares(a, b) == 1;
  });
}

void res_comp::sort_compares(res_pair *&p) const
{
  sort_linked_list(p, &res_pair::next_compare,
                   [this](res_pair *a, res_pair *b) { return merge_compares(a, b); });
}

// Sorts a set once, starts both cursors at its head and numbers its pairs. Later calls return at
// once, so a resumed run keeps its cursors where they stopped.
void res_comp::sort_pairs(int lev, int deg)
{
  res_degree *ds = get_degree_set(lev, deg);
  if (ds == nullptr || ds->sorted) return;
  sort_res_pairs(ds->first);
  ds->sorted = 1;
  ds->next_for_pairs = ds->first;
  ds->next_for_reduction = ds->first;
  set_compare_nums(lev, deg);
}

// Gives a freshly sorted set its ids and merges it into the level's compare list, then numbers
// that whole list from 0. Older pairs may get new numbers, but the merge keeps their relative
// order, so term lists sorted by these numbers stay sorted.
void res_comp::set_compare_nums(int lev, int deg)
{
  // Rows keep their ids and numbers, since the ids serve as indices.
  if (lev == 0) return;
  res_degree *ds = get_degree_set(lev, deg);
  res_pair *list = ds->first;
  for (res_pair *p = list; p != nullptr; p = p->next)
    {
      p->id = next_compare_id++;
      p->next_compare = p->next;
    }
  // Sorting relinks next_compare only; the next links, and with them the reduction order, are
  // untouched.
  sort_compares(list);
  res_level *L = resn[static_cast<size_t>(lev)];
  L->compare_list = L->compare_list == nullptr ? list : merge_compares(L->compare_list, list);
  int n = 0;
  for (res_pair *p = L->compare_list; p != nullptr; p = p->next_compare) p->compare_number = n++;
}

void res_comp::sort_gens(res_degree *ds) { sort_res_pairs(ds->generators); }

// Collects the monomials that multiply p into a multiple of something known: a skew square, a ring
// relation, or an earlier pair over the same first component. The payload of an entry becomes the
// second member of the new pair, and null means there is none.
void res_comp::new_pairs_candidates(res_pair *p, gc_vector<int_bag *> &elems)
{
  int *m = M->make_one();
  M->divide(p->monomial, p->first->monomial, m);
  varpower::Vector vp;
  M->to_varpower(m, vp);

  if (P->is_skew_commutative_ring())
    {
      Scratch e(P->n_vars());
      M->to_expvector(m, e);
      const SkewMultiplication &skew = P->getSkewInfo();
      for (int i = 0; i < skew.n_skew_vars(); i++)
        {
          int v = skew.skew_variable(i);
          // A skew variable that already divides m kills it when multiplied in again, so that
          // variable alone is a candidate. The array holds its own length, the variable and the
          // exponent 1.
          if (e.data()[v] > 0)
            {
              int x[3] = {3, v, 1};
              elems.push_back(int_bag::make_ptr(nullptr, x));
            }
        }
    }
  if (P->is_quotient_ring() && P->get_quotient_info() != nullptr)
    {
      const MonomialIdeal *Rideal = P->get_quotient_info()->get_quotient_monomials();
      if (Rideal != nullptr)
        for (int_bag *b : *Rideal)
          {
            if (varpower::length(b->vp()) == 0) continue;
            varpower::Vector q;
            varpower::quotient(b->vp(), vp.data(), q);
            // If the quotient equals the relation, the relation shares no variable with m and is
            // passed over. For the relation x^2, m = x gives the candidate x, while m = y gives
            // x^2 back and is skipped.
            if (varpower::is_equal(q.data(), b->vp())) continue;
            elems.push_back(int_bag::make_ptr(nullptr, q.data()));
          }
    }
  for (int_bag *b : *p->first->lookup)
    {
      varpower::Vector q;
      varpower::quotient(b->vp(), vp.data(), q);
      elems.push_back(int_bag::make_ptr(b->basis_ptr(), q.data()));
    }
  // p enters the lookup after the loop, so it is not paired with itself, but pairs handled later
  // over the same component will meet it.
  p->first->lookup->insert_minimal(int_bag::make_ptr(p, vp.data()));
  M->remove(m);
}

// Turns the candidates for p into pairs of the next level. The monomial ideal keeps the minimal
// candidates, and those it rejects make no pair.
void res_comp::new_pairs(res_pair *p)
{
  if (Xq_gbTrace > 9)
    {
      buffer o;
      o << "Computing pairs with first = " << p->id << newline;
      emit(o.str());
    }
  gc_vector<int_bag *> elems;
  new_pairs_candidates(p, elems);
  gc_vector<int_bag *> rejects;
  MonomialIdeal *mi = new MonomialIdeal(P, elems, rejects, mi_stash);
  if (Xq_gbTrace > 10) mi->debug_out(true);
  for (int_bag *b : *mi)
    {
      res_pair *q = new_res_pair(res_pair::PR, p, static_cast<res_pair *>(b->basis_ptr()));
      M->from_varpower(b->vp(), q->monomial);
      // The product is the least common multiple with the second pair. If p has x*y over its
      // component and the other has x^2, the candidate is x^2 : x*y = x, and x times x*y gives
      // x^2*y.
      M->mult(q->monomial, p->monomial, q->monomial);
      // The pair goes to the member level, not to a level passed in, so pairs(lev, ...) must run
      // while level is lev + 1 whenever there is work left.
      insert_res_pair(level, q);
    }
  delete mi;
}

// Makes the new pairs for the members of one set. The set is sorted first, because that is what
// places the cursor.
int res_comp::pairs(int lev, int deg)
{
  if (Xq_gbTrace > 4)
    {
      buffer o;
      o << "pairs(" << lev << ", " << deg << ")" << newline;
      emit(o.str());
    }
  sort_pairs(lev, deg);
  res_degree *ds = get_degree_set(lev, deg);
  if (ds == nullptr) return kStatusGoOn;
  while (ds->next_for_pairs != nullptr)
    {
      res_pair *p = ds->next_for_pairs;
      // The cursor moves on before the work, so after an interrupt the next call starts with the
      // following pair and does not make these pairs twice.
      ds->next_for_pairs = p->next;
      new_pairs(p);
      if (system_interrupted()) return StatusInterrupted;
    }
  return kStatusGoOn;
}

// Weighted sum of the exponents of p's monomial. Variables without a weight count as 0 and surplus
// weights are ignored: weights 1 and 2 on x^3*y give 3 + 2 = 5.
int res_comp::sort_value(const res_pair *p, const std::vector<int> &weights) const
{
  int n = P->n_vars();
  if (static_cast<int>(weights.size()) < n) n = static_cast<int>(weights.size());
  if (n == 0) return 0;
  Scratch e(P->n_vars());
  M->to_expvector(p->monomial, e);
  int32_t sum = 0;
  for (int i = 0; i < n; i++)
    {
      // Product and sum are formed in 64 bits, so a result outside the 32-bit range is noticed
      // before it is narrowed.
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

// Builds the levels from lead monomials alone, without reducing anything, with the pairs of each
// level sorted by the given order type. It then prints a Betti table of the pair counts and a list
// of the pairs.
void res_comp::skeleton(int type)
{
  gc_vector<res_pair *> heads;  // the list of each level, linked by next
  // Level 0: the base components in order.
  res_pair *head0 = nullptr;
  // Going down and linking at the front leaves the rows in rising order; the test is made before
  // the decrement, so the unsigned index ends cleanly at 0.
  for (size_t i = base_components.size(); i-- > 0;)
    {
      base_components[i]->next = head0;
      head0 = base_components[i];
    }
  heads.push_back(head0);
  res_pair *head1 = nullptr;
  for (int j = 0; j < generators->n_cols(); j++)
    {
      if ((*generators)[j] == nullptr) continue;
      res_pair *p = new_res_pair(j);
      p->next = head1;
      head1 = p;
    }
  heads.push_back(head1);
  for (size_t i = 1; heads[i] != nullptr; i++)
    {
      compare_type = type;
      sort_res_pairs(heads[i]);
      // The type applies to this sort alone; sort_pairs relies on compare_type being 0 for its
      // default order.
      compare_type = 0;
      res_pair *tail_head = nullptr;
      res_pair *tail = nullptr;
      for (res_pair *p = heads[i]; p != nullptr; p = p->next)
        {
          if (Xq_gbTrace > 9)
            {
              buffer o;
              o << "Computing pairs with first = " << p->id << newline;
              emit(o.str());
            }
          gc_vector<int_bag *> elems;
          new_pairs_candidates(p, elems);
          MonomialIdeal *mi = new MonomialIdeal(P, elems, mi_stash);
          if (Xq_gbTrace > 10) mi->debug_out(true);
          for (int_bag *b : *mi)
            {
              res_pair *q =
                  new_res_pair(res_pair::PR, p, static_cast<res_pair *>(b->basis_ptr()));
              M->from_varpower(b->vp(), q->monomial);
              M->mult(q->monomial, p->monomial, q->monomial);
              // New pairs are linked at the tail, so they stand in the order in which their first
              // pairs were visited.
              if (tail == nullptr)
                tail_head = q;
              else
                tail->next = q;
              tail = q;
            }
          delete mi;
        }
      heads.push_back(tail_head);
    }
  heads.pop_back();  // the empty last list

  // Statistics: pairs per level and slanted degree.
  int hi = lo_degree;
  for (size_t i = 0; i < heads.size(); i++)
    for (res_pair *p = heads[i]; p != nullptr; p = p->next)
      {
        int d = degree_of(p) - static_cast<int>(i);
        if (d > hi) hi = d;
      }
  int len = static_cast<int>(heads.size()) - 1;
  // Three header entries are followed by one row for each degree with len + 1 entries. With
  // degrees 0 to 2 and len 3 that makes 3 + 3 * 4 = 15, and degree 1 at level 2 is entry 3 + 4 + 2
  // = 9.
  Xq_arrayint b = Xq_makearrayint(3 + (hi - lo_degree + 1) * (len + 1));
  b->array[0] = lo_degree;
  b->array[1] = hi;
  b->array[2] = len;
  for (int k = 3; k < b->len; k++) b->array[k] = 0;
  for (size_t i = 0; i < heads.size(); i++)
    for (res_pair *p = heads[i]; p != nullptr; p = p->next)
      {
        int d = degree_of(p) - static_cast<int>(i);
        b->array[3 + (d - lo_degree) * (len + 1) + static_cast<int>(i)]++;
      }
  buffer o;
  betti_display(o, b);
  for (size_t i = 0; i < heads.size(); i++)
    {
      o << "---- level " << static_cast<int>(i) << " ----" << newline;
      for (res_pair *p = heads[i]; p != nullptr; p = p->next)
        {
          o.put(degree_of(p), 4);
          o << ' ';
          text_out(o, p);
        }
    }
  emit(o.str());
}

// ---- reduction -------------------------------------------------------------

bool res_comp::find_ring_divisor(const int *exp, const Nterm *&result) const
{
  return res_support::find_quotient_divisor(P, exp, result);
}

// Starts the reduction of a pair. p->syzygy gets the terms for first and, with the opposite sign,
// second; the returned list is the matching combination of their syzygies. Those syzygies are
// monic, so the factors 1 and -1 are enough to cancel the lead terms.
resterm *res_comp::s_pair(res_pair *p) const
{
  // The two terms have the same monomial, and a term list puts the larger compare number first.
  // second entered the lookup before first, so it has the smaller number and must follow.
  p->syzygy = R->new_term(K->from_long(1), p->monomial, p->first);
  if (p->second != nullptr)
    p->syzygy->next = R->new_term(K->from_long(-1), p->monomial, p->second);
  int *m = M->make_one();
  M->divide(p->monomial, p->first->monomial, m);
  resterm *f = R->mult_by_monomial(p->first->syzygy, m);
  if (p->second != nullptr)
    {
      M->divide(p->monomial, p->second->monomial, m);
      ring_elem one = K->from_long(1);
      R->subtract_multiple_to(f, one, m, p->second->syzygy);
      K->remove(one);
    }
  M->remove(m);
  return f;
}

// Reduces f from its lead down and records each step in fsyz. A null result with f empty means the
// pair gave a syzygy. Otherwise the result is an unreduced pair that f now belongs to, with pivot
// the term recorded for it. Null with reduction_failed set means that no divisor was found.
res_pair *res_comp::reduce(resterm *&f, resterm *&fsyz, resterm *&pivot)
{
  Scratch exp(P->n_vars() + 1);
  Scratch m(M->monomial_size() + 1);
  res_support::Appender<resterm> syz(fsyz);
  while (f != nullptr)
    {
      res_pair *q = f->component;
      M->divide(f->monomial, q->monomial, m);
      M->to_expvector(m, exp);
      const Nterm *r;
      // Ring relations are tried first. They are zero in the ring, so cancelling with one adds no
      // term to the syzygy.
      if (find_ring_divisor(exp, r))
        {
          R->ring_cancel_lead_by(f, q, r, m);
          continue;
        }
      int_bag *b;
      // From level 3 on, each lead term left here must be divisible by a pair of the level below,
      // so a miss ends the computation as a failure.
      if (q->lookup == nullptr || !q->lookup->search_expvector(exp, b))
        {
          reduction_failed = true;
          return nullptr;
        }
      res_pair *s = static_cast<res_pair *>(b->basis_ptr());
      // Cancelling c times an element adds -c times that element to the syzygy, hence the negated
      // coefficient.
      resterm *t = R->new_term(K->negate(f->coefficient), f->monomial, s);
      syz.add(t);
      pivot = t;
      // A pair still marked PR has no syzygy to cancel with. f keeps its lead term, and
      // handle_pair makes f the syzygy of s.
      if (s->kind == res_pair::PR) return s;
      R->cancel_lead_by(f, s->syzygy, m);
    }
  return nullptr;
}

// Works like reduce, for level 2. Here a lead term without a divisor is no failure but a new
// element of level 1.
res_pair *res_comp::reduce_level_one(resterm *&f, resterm *&fsyz, resterm *&pivot)
{
  Scratch exp(P->n_vars() + 1);
  Scratch m(M->monomial_size() + 1);
  res_support::Appender<resterm> syz(fsyz);
  while (f != nullptr)
    {
      res_pair *q = f->component;
      M->divide(f->monomial, q->monomial, m);
      M->to_expvector(m, exp);
      const Nterm *r;
      if (find_ring_divisor(exp, r))
        {
          R->ring_cancel_lead_by(f, q, r, m);
          continue;
        }
      int_bag *b;
      res_pair *s;
      // The search goes through search_mi and not the row's lookup, since a lookup gets an element
      // when pairs runs on it, while elements found earlier in this same pass must be usable
      // already.
      bool found = search_mi[static_cast<size_t>(q->id)]->search_expvector(exp, b);
      if (found)
        s = static_cast<res_pair *>(b->basis_ptr());
      else
        {
          s = new_res_pair(res_pair::PR, f);
          // The new element lands one slanted degree further on: a level 2 pair at slanted degree
          // 3 has degree 5, which is slanted degree 4 at level 1. That set is not sorted until
          // gens has run for it.
          insert_res_pair(1, s);
        }
      resterm *t = R->new_term(K->negate(f->coefficient), f->monomial, s);
      syz.add(t);
      pivot = t;
      if (!found || s->kind == res_pair::PR) return s;
      R->cancel_lead_by(f, s->syzygy, m);
    }
  return nullptr;
}

// Reduces a column by the level 1 elements known so far and keeps no record of the steps. It stops
// at the first lead term without a divisor, so later terms may still be reducible; f ends null if
// the column is generated already.
void res_comp::reduce_gen(resterm *&f) const
{
  Scratch exp(P->n_vars() + 1);
  Scratch m(M->monomial_size() + 1);
  while (f != nullptr)
    {
      res_pair *q = f->component;
      M->divide(f->monomial, q->monomial, m);
      M->to_expvector(m, exp);
      const Nterm *r;
      if (find_ring_divisor(exp, r))
        {
          R->ring_cancel_lead_by(f, q, r, m);
          continue;
        }
      int_bag *b;
      if (!search_mi[static_cast<size_t>(q->id)]->search_expvector(exp, b)) return;
      res_pair *s = static_cast<res_pair *>(b->basis_ptr());
      R->cancel_lead_by(f, s->syzygy, m);
    }
}

// Reduces one pair and settles its kind. If f vanishes, p is a minimal syzygy (SZ). If something
// remains, p becomes GB and the pair q below takes the remainder as its syzygy and becomes NO, so
// neither is counted by n_minimal. False means the reduction failed.
bool res_comp::handle_pair(res_pair *p)
{
  // This pair received its syzygy from a reduction one level up, so there is nothing left to do
  // for it.
  if (p->kind == res_pair::NO) return true;
  resterm *f = s_pair(p);
  res_pair *q = level == 2 ? reduce_level_one(f, p->syzygy, p->pivot)
                           : reduce(f, p->syzygy, p->pivot);
  if (reduction_failed)
    {
      buffer o;
      o << "resolution: no divisor for a lead term at level " << level - 1
        << " (pair " << p->id << ")";
      INTERNAL_ERROR("%s", o.str());
      ERROR("%s", o.str());
      R->remove(f);
      return false;
    }
  if (f != nullptr)
    {
      // s_pair and the cancelling steps count on lead coefficient 1, so f is scaled before it is
      // stored.
      R->make_monic(f);
      p->kind = res_pair::GB;
      q->kind = res_pair::NO;
      q->syzygy = f;
      if (Xq_gbTrace > 1) emit_wrapped("m");
    }
  else
    {
      p->kind = res_pair::SZ;
      p->column_index = resn[static_cast<size_t>(level)]->minimal_count++;
      minimal_count++;
      if (Xq_gbTrace > 1) emit_wrapped("z");
    }
  return true;
}

// Takes a column that has left the generators list, reduces it and files what remains as a minimal
// generator of level 1. A column that reduces to zero is redundant and its pair is freed.
void res_comp::handle_gen(res_pair *p)
{
  reduce_gen(p->syzygy);
  if (p->syzygy != nullptr)
    {
      R->make_monic(p->syzygy);
      // Reduction may have changed the lead term, so monomial, first and base component are taken
      // from it again. insert_res_pair reads them, so this has to come before it.
      M->remove(p->monomial);
      p->monomial = M->make_new(p->syzygy->monomial);
      p->second = nullptr;
      p->kind = res_pair::SZ;
      p->first = p->syzygy->component;
      p->base_component = p->first->base_component;
      insert_res_pair(1, p);
      p->column_index = resn[1]->minimal_count++;
      minimal_count++;
      if (Xq_gbTrace > 1) emit_wrapped("z");
    }
  else
    {
      remove_res_pair(p);
      if (Xq_gbTrace > 1) emit_wrapped("o");
    }
}

// Called after each finished pair to count it off and look for a reason to stop. The counters are
// lowered before the first return, in step with the cursor that has already moved, so a resumed
// run does not count the pair again.
int res_comp::budget_check(res_degree *ds, int lev)
{
  ds->left_count--;
  resn[static_cast<size_t>(lev)]->left_count--;
  left_count--;
  // New pairs raise both totals alike, so the difference is the number of pairs finished: 10 made
  // and 4 left is 6, which stops a run with bound 6. A bound of 0 means no bound.
  if (stop_.pair_count_bound != 0 &&
      static_cast<uint32_t>(pair_count - left_count) >=
          static_cast<uint32_t>(stop_.pair_count_bound))
    return StatusPairBound;
  if (stop_.syzygy_count_bound != 0 &&
      static_cast<uint32_t>(minimal_count) >= static_cast<uint32_t>(stop_.syzygy_count_bound))
    return StatusLevelSyzygyBound;
  if (system_interrupted()) return StatusInterrupted;
  return kStatusGoOn;
}

// Handles the columns waiting at one slanted degree. Each is unlinked before its reduction, so a
// later call goes on with the rest.
int res_comp::gens(int deg)
{
  if (Xq_gbTrace > 4)
    {
      buffer o;
      o << "gens(" << deg << ")" << newline;
      emit(o.str());
    }
  res_degree *ds = get_degree_set(1, deg);
  if (ds == nullptr) return kStatusGoOn;
  while (ds->generators != nullptr)
    {
      res_pair *p = ds->generators;
      ds->generators = p->next;
      p->next = nullptr;
      handle_gen(p);
      int r = budget_check(ds, 1);
      if (r != kStatusGoOn) return r;
    }
  // The set is sorted when no column is left, because handle_gen still adds to it. A run stopped
  // after the last column gets here on its next call.
  sort_pairs(1, deg);
  return kStatusGoOn;
}

// Reduces the remaining pairs of one set in sorted order. The cursor is past a pair before its
// reduction starts, so a stop on a bound or an interrupt resumes with the next one.
int res_comp::reductions(int lev, int deg)
{
  if (Xq_gbTrace > 4)
    {
      buffer o;
      o << "reductions(" << lev << ", " << deg << ")" << newline;
      emit(o.str());
    }
  sort_pairs(lev, deg);
  res_degree *ds = get_degree_set(lev, deg);
  if (ds == nullptr) return kStatusGoOn;
  while (ds->next_for_reduction != nullptr)
    {
      res_pair *p = ds->next_for_reduction;
      ds->next_for_reduction = p->next;
      if (!handle_pair(p)) return StatusFailed;
      int r = budget_check(ds, lev);
      if (r != kStatusGoOn) return r;
    }
  return kStatusGoOn;
}

void res_comp::start_computation()
{
  clear_error();
  // (a failure the reduction reports is kept too: every later start reports it)
  if (!failure_.run([this] { compute(); }, reduction_failed)) set_status(StatusFailed);
}

// Runs the computation or takes it up again at the stored level and degree. A finished run returns
// at once.
void res_comp::compute()
{
  if (status() == StatusDone) return;
  if (reduction_failed) return;  // (the record then takes the pending error)
  set_status(StatusComputing);
  // On a resumed run this and the call to pairs below find empty lists and pass straight through,
  // unless the earlier stop happened in them.
  int r = gens(lo_degree);
  if (r != kStatusGoOn)
    {
      set_status(static_cast<ComputationStatusCode>(r));
      return;
    }
  if (pairs(1, lo_degree) != kStatusGoOn)
    {
      set_status(StatusInterrupted);
      return;
    }
  for (;;)
    {
      // Tested afresh each round, since new pairs may have raised hi_degree in the meantime.
      if (degree > hi_degree)
        {
          if (Xq_gbTrace > 5)
            {
              buffer o;
              text_out(o);
              emit(o.str());
            }
          set_status(StatusDone);
          return;
        }
      // The bound is inclusive: with bound 4, degree 4 is still computed and the run stops on
      // reaching 5.
      if (stop_.use_degree_bound && stop_.degree_bounds->array[0] < degree)
        {
          set_status(StatusDegreeBound);
          return;
        }
      if (Xq_gbTrace > 0)
        {
          buffer o;
          o << "{" << degree << "}";
          emit_wrapped(o.str());
        }
      // Skipped when a run resumes at a higher level, where this part of the degree is already
      // done.
      if (level == 2)
        {
          r = reductions(2, degree);
          if (r != kStatusGoOn)
            {
              set_status(static_cast<ComputationStatusCode>(r));
              return;
            }
          // Must follow the level 2 reductions, which add level 1 elements at degree + 1. Columns
          // those elements already generate then reduce to zero instead of counting as minimal,
          // and gens can sort the set because it is complete.
          r = gens(degree + 1);
          if (r != kStatusGoOn)
            {
              set_status(static_cast<ComputationStatusCode>(r));
              return;
            }
          if (pairs(1, degree + 1) != kStatusGoOn)
            {
              set_status(StatusInterrupted);
              return;
            }
          level = 3;
        }
      // One level past the limit is reduced too, because those reductions mark pairs at
      // length_limit as NO. Without them the last level would count pairs that are not minimal.
      while (level <= length_limit + 1)
        {
          if (Xq_gbTrace > 0) emit_wrapped(".");
          // Reductions at this level may divide by pairs one level down and one slanted degree up:
          // a level 3 pair at slanted degree 3 has degree 6, which is slanted degree 4 at level 2.
          // Those pairs must be in the lookups first, or reduce finds no divisor.
          if (pairs(level - 1, degree) != kStatusGoOn || pairs(level - 1, degree + 1) != kStatusGoOn)
            {
              set_status(StatusInterrupted);
              return;
            }
          r = reductions(level, degree);
          if (r != kStatusGoOn)
            {
              set_status(static_cast<ComputationStatusCode>(r));
              return;
            }
          level++;
        }
      level = 2;
      degree++;
    }
}

// ---- results ---------------------------------------------------------------

int res_comp::n_pairs(int lev, int d) const
{
  // This is the stored count, not the length of the list. At level 1 it is the number of nonzero
  // columns, without the elements found during reduction.
  res_degree *ds = get_degree_set(lev, d);
  return ds == nullptr ? 0 : ds->pair_count;
}

int res_comp::n_left(int lev, int d) const
{
  res_degree *ds = get_degree_set(lev, d);
  if (ds == nullptr) return 0;
  int n = 0;
  for (res_pair *p = ds->first; p != nullptr; p = p->next)
    if (p->kind == res_pair::PR || p->kind == res_pair::GN) n++;
  return n;
}

// Counts the pairs marked SZ. Reductions one level up take over pairs still marked PR, so a pair
// that is SZ stays so, and the count of a partial run can only grow.
int res_comp::n_minimal(int lev, int d) const
{
  res_degree *ds = get_degree_set(lev, d);
  if (ds == nullptr) return 0;
  int n = 0;
  for (res_pair *p = ds->first; p != nullptr; p = p->next)
    if (p->kind == res_pair::SZ) n++;
  return n;
}

int res_comp::n_monoms(int lev, int d) const
{
  res_degree *ds = get_degree_set(lev, d);
  if (ds == nullptr) return 0;
  int n = 0;
  for (res_pair *p = ds->first; p != nullptr; p = p->next) n += R->n_terms(p->syzygy);
  return n;
}

Xq_arrayint res_comp::get_betti_of(int type) const
{
  if (type == 4)
    {
      ERROR("cannot use Minimize=>true unless res(...,FastNonminimal=>true) was used");
      return nullptr;
    }
  // Type 0 stops at the length limit, while the other types also show the extra level; levels that
  // do not exist read as 0.
  int len = type == 0 ? length_limit : static_cast<int>(resn.size());
  int *bettis;
  betti_init(lo_degree, hi_degree, len, bettis);
  for (int d = lo_degree; d <= hi_degree; d++)
    for (int lev = 0; lev <= len; lev++)
      {
        int val;
        switch (type)
          {
            case 0:
              val = n_minimal(lev, d);
              break;
            case 1:
              val = n_pairs(lev, d);
              break;
            case 2:
              val = n_left(lev, d);
              break;
            case 3:
              val = n_monoms(lev, d);
              break;
            default:
              val = -1;
          }
        // One row for each degree with len + 1 entries: with lo_degree 0 and len 3, degree 2 at
        // level 1 is entry 2 * 4 + 1 = 9.
        bettis[(d - lo_degree) * (len + 1) + lev] = val;
      }
  Xq_arrayint result = betti_make(lo_degree, hi_degree, len, bettis);
  freemem(bettis);
  return result;
}

// Appends the pairs of a level by rising slanted degree and then in list order. The modules and
// matrices below all number their columns by this order, so they agree with each other. An unknown
// level adds nothing.
void res_comp::level_pairs(int lev, gc_vector<res_pair *> &elems) const
{
  if (lev < 0 || lev >= static_cast<int>(resn.size())) return;
  for (res_degree *ds : resn[static_cast<size_t>(lev)]->degrees)
    for (res_pair *p = ds->first; p != nullptr; p = p->next) elems.push_back(p);
}

// Builds the free module on the SZ pairs of a level; level 0 is the row module itself. Besides
// returning the module it writes column_index into those pairs, which make_minimal needs to place
// entries in rows.
FreeModule *res_comp::minimal_free_of(int lev) const
{
  if (lev == 0) return const_cast<FreeModule *>(generators->rows());
  FreeModule *result = P->make_FreeModule();
  // A level beyond the limit gives the zero module, even though its pairs may exist for the sake
  // of the level below.
  if (lev < 0 || lev > length_limit) return result;
  gc_vector<res_pair *> elems;
  level_pairs(lev, elems);
  const Monoid *D = P->degree_monoid();
  int *deg = D->make_one();
  int n = 0;
  for (res_pair *p : elems)
    if (p->kind == res_pair::SZ)
      {
        multi_degree(p, deg);
        result->append(deg);
        p->column_index = n++;
      }
  D->remove(deg);
  return result;
}

// Like minimal_free_of but with all the pairs of the level, and with each pair's monomial and
// compare number for the Schreyer order. It overwrites column_index, so indices left by
// minimal_free_of no longer hold afterwards.
FreeModule *res_comp::free_of(int lev) const
{
  FreeModule *result = P->make_Schreyer_FreeModule();
  if (lev < 0 || lev >= static_cast<int>(resn.size())) return result;
  gc_vector<res_pair *> elems;
  level_pairs(lev, elems);
  const Monoid *D = P->degree_monoid();
  int *deg = D->make_one();
  int n = 0;
  for (res_pair *p : elems)
    {
      multi_degree(p, deg);
      result->append_schreyer(deg, p->monomial, p->compare_number);
      p->column_index = n++;
    }
  D->remove(deg);
  return result;
}

// Builds the matrix between the full, not minimal, modules. free_of(lev - 1) must run before the
// columns are converted, because it numbers the pairs that the terms refer to.
Matrix *res_comp::make(int lev) const
{
  const FreeModule *F = free_of(lev - 1);
  const FreeModule *G = free_of(lev);
  MatrixConstructor result(F, G, nullptr);
  gc_vector<res_pair *> elems;
  level_pairs(lev, elems);
  int n = 0;
  for (res_pair *p : elems) result.set_column(n++, R->to_vector(p->syzygy, F));
  return result.to_matrix();
}

// Clears from f the components that pivots of earlier GB pairs stand for. These components are the
// NO pairs one level down, which have no row in the minimal module. Going back from x - 1, it
// subtracts a multiple of the pair's syzygy for as long as its pivot component occurs in f.
void res_comp::reduce_minimal(int x, resterm *&f, const gc_vector<res_pair *> &elems) const
{
  int *m = M->make_one();
  for (int i = x - 1; i >= 0; i--)
    {
      res_pair *s = elems[static_cast<size_t>(i)];
      if (s->kind != res_pair::GB) continue;
      resterm *t;
      while ((t = R->component_occurs_in(s->pivot->component, f)) != nullptr)
        {
          // c is chosen so that the pivot term cancels: for a coefficient 6 and a pivot -2, c is
          // -3 and 6 - (-3)(-2) = 0.
          ring_elem c = K->divide(t->coefficient, s->pivot->coefficient);
          M->divide(t->monomial, s->pivot->monomial, m);
          // The stripped syzygy is made on first use and kept with the pair for later columns.
          if (s->minimal_syzygy == nullptr) s->minimal_syzygy = R->strip(s->syzygy);
          R->subtract_multiple_to(f, c, m, s->minimal_syzygy);
          K->remove(c);
        }
    }
  M->remove(m);
}

// Builds the minimal map from a level to the one below. The modules are made first, as that
// numbers the rows, and the columns then follow the same walk over SZ pairs that numbered G.
Matrix *res_comp::make_minimal(int lev) const
{
  const FreeModule *F;
  const FreeModule *G;
  if (lev == 1)
    {
      F = generators->rows();
      G = minimal_free_of(1);
    }
  else if (lev == 0)
    {
      F = P->make_FreeModule();
      G = generators->rows();
    }
  else
    {
      F = minimal_free_of(lev - 1);
      G = minimal_free_of(lev);
    }
  MatrixConstructor result(F, G, nullptr);
  // Outside the computed range the matrix is returned without entries, but still between F and G.
  if (lev <= 0 || lev > length_limit || lev >= static_cast<int>(resn.size()))
    return result.to_matrix();
  gc_vector<res_pair *> elems;
  level_pairs(lev, elems);
  int n = 0;
  for (size_t j = 0; j < elems.size(); j++)
    {
      res_pair *p = elems[j];
      if (p->kind != res_pair::SZ) continue;
      // The result is kept with the pair, so a second request for the same level does no reduction
      // again.
      if (p->minimal_syzygy == nullptr)
        {
          p->minimal_syzygy = R->strip(p->syzygy);
          reduce_minimal(static_cast<int>(j), p->minimal_syzygy, elems);
        }
      result.set_column(n++, R->to_vector(p->minimal_syzygy, F));
    }
  return result.to_matrix();
}

// ---- text ------------------------------------------------------------------

void res_comp::text_out(buffer &o, const res_pair *p) const
{
  // Prints the pair's id, the ids of first and second with a dot for a missing one, the compare
  // number, the kind and the lookup size. A pair 7 over 3 without a second might start as "7 3 . 0
  // SZ[mi: 2]".
  o << p->id << ' ';
  if (p->first != nullptr)
    o << p->first->id << ' ';
  else
    o << ". ";
  if (p->second != nullptr)
    o << p->second->id << ' ';
  else
    o << ". ";
  o << p->compare_number << ' ';
  switch (p->kind)
    {
      case res_pair::PR:
        o << "PR";
        break;
      case res_pair::GN:
        o << "GN";
        break;
      case res_pair::SZ:
        o << "SZ";
        break;
      case res_pair::GB:
        o << "GB";
        break;
      case res_pair::NO:
        o << "NO";
        break;
      default:
        break;
    }
  o << "[mi: " << (p->lookup != nullptr ? p->lookup->size() : 0) << "]";
  M->elem_text_out(o, p->monomial, true);
  if (Xq_gbTrace > 2)
    {
      o << " syz: ";
      R->elem_text_out(o, p->syzygy);
    }
  o << newline;
}

void res_comp::text_out(const res_pair *p) const
{
  buffer o;
  text_out(o, p);
  emit(o.str());
}

void res_comp::text_out(buffer &o) const
{
  o << "level/degree = " << level << "/" << degree << newline;
  o << "--- The total number of pairs in each level/slanted degree -----" << newline;
  betti_display(o, get_betti(1));
  o << "--- The number of pairs left to compute ------------------------" << newline;
  betti_display(o, get_betti(2));
  o << "--- (Lower bounds of) the minimal betti numbers ----------" << newline;
  betti_display(o, get_betti(0));
  if (Xq_gbTrace > 0)
    {
      o << "--- Number of monomials  ---------------------------------" << newline;
      betti_display(o, get_betti(3));
    }
  if (Xq_gbTrace > 1)
    for (size_t n = 0; n < resn.size(); n++)
      {
        o << "---- level " << static_cast<int>(n) << " ----" << newline;
        const res_level *L = resn[n];
        for (size_t i = 0; i < L->degrees.size(); i++)
          for (res_pair *p = L->degrees[i]->first; p != nullptr; p = p->next)
            {
              // The number printed is the index of the set, which is the slanted degree minus
              // lo_degree.
              o.put(static_cast<int>(i), 4);
              o << ' ';
              text_out(o, p);
            }
      }
}

void res_comp::stats() const
{
  buffer o;
  text_out(o);
  emit(o.str());
}

const Matrix *res_comp::get_matrix(int level)
{
  const Matrix *result = make_minimal(level);
  // Keeps this object reachable until the result is built. Otherwise the collector could finalise
  // it during the call, once the compiler no longer needs the pointer, and the destructor would
  // take the levels away. The two methods below do the same.
  GC_reachable_here(this);
  return result;
}

const FreeModule *res_comp::get_free(int level)
{
  const FreeModule *result = minimal_free_of(level);
  GC_reachable_here(this);
  return result;
}

Xq_arrayint res_comp::get_betti(int type) const
{
  Xq_arrayint result = get_betti_of(type);
  GC_reachable_here(this);
  return result;
}
