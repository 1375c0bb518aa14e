/*
 * Computes weak remainders over a field for orders in which a variable can be smaller than 1,
 * where plain division may go on for ever. Before basis elements can act as reducers, minimalize
 * has to fill polys, the table T and gb_elems with matching indexes. A remainder then asks
 * find_good_divisor for the reducer of least alpha, cancels the lead term with it, and beforehand
 * saves the current polynomial if its own alpha is smaller. The saved copies and their table last
 * for one call and are dropped by reset_table.
 */
#include "groebner-computations/reducedgb-field-local.hpp"

#include <algorithm>
#include <vector>

#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/gbweight.hpp"
#include "groebner-computations/qring-access.hpp"
#include "monomials/monideal.hpp"
#include "monomials/montable.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"

ReducedGB_Field_Local::ReducedGB_Field_Local(GBRing *R0, const PolynomialRing *originalR0,
                                             const FreeModule *F0, const FreeModule *Fsyz0,
                                             const GBWeight *wt0)
    : ReducedGB_Field(R0, originalR0, F0, Fsyz0), reducer_table(nullptr), gb_weight(wt0)
{
  // make_info and the remainder code use gb_weight without a null test, so the default has to be
  // in place before the loop below.
  if (gb_weight == nullptr) gb_weight = new GBWeight(F0, nullptr);
  int nq = qring_access::n_quotients(originalR0);
  for (int i = 0; i < nq; i++)
    {
      POLY g;
      // The quotient elements are borrowed, not copied: the cast only fits them into a POLY, and
      // this class must not change or free them. They are added in index order because
      // find_good_divisor uses the quotient table's tags as positions in ring_elems.
      g.f = const_cast<gbvector *>(qring_access::quotient_gbvector(originalR0, i));
      g.fsyz = nullptr;
      ring_elems.push_back(make_info(g));
    }
}

ReducedGB_Field_Local::~ReducedGB_Field_Local()
{
  ring_elems.clear();
  gb_elems.clear();
  stored_reducers.clear();
  delete reducer_table;
  reducer_table = nullptr;
}

ReducedGB_Field_Local::divisor_info ReducedGB_Field_Local::make_info(const POLY &g) const
{
  divisor_info d;
  d.g = g;
  d.size = R->gbvector_n_terms(g.f);
  int lead_weight;
  // The lead term is among the terms weighed, so alpha is not negative: terms of weight 3 (the
  // lead), 5 and 4 give 5 - 3 = 2.
  d.alpha = gb_weight->gbvector_weight(g.f, lead_weight) - lead_weight;
  return d;
}

void ReducedGB_Field_Local::minimalize(const gc_vector<POLY> &polys0, bool)
{
  const Monoid *M = R->get_monoid();
  std::vector<int> degrees;
  std::vector<int> order;
  monomial m = M->make_one();
  for (size_t i = 0; i < polys0.size(); i++)
    {
      R->gbvector_get_lead_monomial(F, polys0[i].f, m);
      degrees.push_back(M->simple_degree(m));
      order.push_back(static_cast<int>(i));
    }
  M->remove(m);
  // Degree comes first so that a divisor is met before its multiples. The lead-term order alone
  // would not ensure this: with x < 1 also x^2 < x, so x^2 would be handled first, find no divisor
  // and be kept beside x.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    size_t ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
    if (degrees[ua] != degrees[ub]) return degrees[ua] < degrees[ub];
    return R->gbvector_compare(F, polys0[ua].f, polys0[ub].f) < 0;
  });

  for (int i : order)
    {
      const POLY &p = polys0[static_cast<size_t>(i)];
      exponents_t e = R->exponents_make();
      R->gbvector_get_lead_exponents(F, p.f, e);
      int x = p.f->comp;
      int_bag *b;
      if ((Rideal != nullptr && Rideal->search_expvector(e, b)) ||
          T->find_divisors(1, e, x) > 0)
        {
          // Only a dropped element frees its exponents here; for a kept one the table takes over
          // the buffer.
          R->exponents_delete(e);
          continue;
        }
      POLY h;
      h.f = R->gbvector_copy(p.f);
      h.fsyz = R->gbvector_copy(p.fsyz);
      R->gbvector_remove_content(h.f, h.fsyz);
      // The tag is the size of polys before the push, which is the index the element is about to
      // get. gb_elems is filled below in the same order, so one tag serves both lists.
      T->insert(e, x, static_cast<int>(polys.size()));
      polys.push_back(h);
    }
  for (const POLY &p : polys) gb_elems.push_back(make_info(p));
}

void ReducedGB_Field_Local::store_in_table(const POLY &p, exponents_t e, int comp, int alpha)
{
  // The caller goes on reducing p, so the reducer must be a copy. Its alpha is handed in, measured
  // from the running bound d, and is not recomputed from the terms.
  divisor_info d;
  d.g.f = R->gbvector_copy(p.f);
  d.g.fsyz = R->gbvector_copy(p.fsyz);
  d.size = R->gbvector_n_terms(d.g.f);
  d.alpha = alpha;
  stored_reducers.push_back(d);
  reducer_table->insert(e, comp, static_cast<int>(stored_reducers.size()) - 1);
}

void ReducedGB_Field_Local::reset_table()
{
  for (divisor_info &d : stored_reducers)
    {
      R->gbvector_remove(d.g.f);
      R->gbvector_remove(d.g.fsyz);
    }
  stored_reducers.clear();
  delete reducer_table;
  reducer_table = nullptr;
}

bool ReducedGB_Field_Local::find_good_divisor(const_exponents e, int comp, int d,
                                              int &own_alpha, POLY &chosen, int &chosen_alpha)
{
  // d bounds the term weights of the polynomial being reduced, so own_alpha is the counterpart of
  // a reducer's alpha: d = 7 and a lead term of weight 5 give 2.
  own_alpha = d - gb_weight->exponents_weight(e, comp);

  // These point into the three info vectors, which must not grow while the pointers are in use.
  // The groups are appended in a fixed order, which both the trace and the tie-break rely on.
  gc_vector<const divisor_info *> candidates;
  int group_count[3] = {0, 0, 0};
  gc_vector<MonomialTable::mon_term *> found;
  MonomialTable *qtable = qring_access::quotient_table(originalR);
  if (qtable != nullptr)
    {
      found.clear();
      // Quotient elements are looked up under component 1 whatever comp is, since they act on each
      // component alike.
      qtable->find_divisors(-1, e, 1, &found);
      for (MonomialTable::mon_term *t : found)
        candidates.push_back(&ring_elems[static_cast<size_t>(t->_val)]);
      group_count[0] = static_cast<int>(found.size());
    }
  if (reducer_table != nullptr)
    {
      found.clear();
      reducer_table->find_divisors(-1, e, comp, &found);
      for (MonomialTable::mon_term *t : found)
        candidates.push_back(&stored_reducers[static_cast<size_t>(t->_val)]);
      group_count[1] = static_cast<int>(found.size());
    }
  found.clear();
  T->find_divisors(-1, e, comp, &found);
  for (MonomialTable::mon_term *t : found)
    candidates.push_back(&gb_elems[static_cast<size_t>(t->_val)]);
  group_count[2] = static_cast<int>(found.size());

  if (Xq_gbTrace > 3)
    {
      static const char *const headings[3] = {"\n  ndivisors from quotient ring elements ",
                                              "\n  ndivisors from appended elements ",
                                              "\n  ndivisors from gb elements "};
      buffer o;
      o << "\nfind good divisor:";
      size_t k = 0;
      for (int g = 0; g < 3; g++)
        {
          if (group_count[g] == 0) continue;
          o << headings[g] << group_count[g];
          for (int j = 0; j < group_count[g]; j++, k++)
            {
              const divisor_info *c = candidates[k];
              gbvector *lead = R->gbvector_lead_term(-1, F, c->g.f);
              o << "\n    size " << c->size << " alpha " << c->alpha << " lead ";
              R->gbvector_text_out(o, F, lead);
              R->gbvector_remove(lead);
            }
        }
      emit(o.str());
    }
  if (candidates.empty()) return false;

  const divisor_info *best = candidates[0];
  // Both comparisons are strict, so on a full tie the earlier group wins. With (alpha, size) of
  // (1, 2), (0, 9) and (0, 4) the third is chosen: alpha decides before size.
  for (const divisor_info *c : candidates)
    if (c->alpha < best->alpha || (c->alpha == best->alpha && c->size < best->size)) best = c;
  int ties = 0;
  for (const divisor_info *c : candidates)
    if (c->alpha == best->alpha && c->size == best->size) ties++;
  // The POLY is copied out because store_in_table may later grow stored_reducers and move its
  // entries.
  chosen = best->g;
  chosen_alpha = best->alpha;

  if (ties > 1 && Xq_gbTrace == 3) emit_wrapped(std::to_string(ties).c_str());
  if (Xq_gbTrace > 3)
    {
      buffer o;
      if (ties > 1) o << "\n  nmatches " << static_cast<int>(candidates.size());
      gbvector *lead = R->gbvector_lead_term(-1, F, best->g.f);
      o << "\n  chosen value: " << "\n    size " << best->size << " alpha " << best->alpha
        << " lead ";
      R->gbvector_text_out(o, F, lead);
      R->gbvector_remove(lead);
      emit(o.str());
    }
  return true;
}

// Example with weight 1 for x and basis element x - x^2: reducing x has d = 1, own alpha 0 and
// reducer alpha 1, so x is stored and d becomes 2. The step leaves x^2, again with own alpha 0;
// the stored x now has the least alpha and cancels it, giving 0. Without the stored x the steps
// would yield x^2, x^3 and so on without end.
template <bool WithChange>
void ReducedGB_Field_Local::local_remainder(POLY &p, bool use_denom, ring_elem &denom)
{
  if (p.f == nullptr) return;
  reducer_table = MonomialTable::make(R->n_vars());
  int d = gb_weight->gbvector_weight(p.f);
  gbvector head;
  head.next = nullptr;
  gbvector *tail = &head;
  exponents_t e = R->exponents_make();
  while (p.f != nullptr)
    {
      if (Xq_gbTrace == 3) emit_wrapped(".");
      R->gbvector_get_lead_exponents(F, p.f, e);
      int c = p.f->comp;
      if (Xq_gbTrace > 3)
        {
          buffer o;
          o << "\nreducing ";
          R->gbvector_text_out(o, F, p.f);
          emit(o.str());
        }
      int h_alpha, g_alpha;
      POLY g;
      if (!find_good_divisor(e, c, d, h_alpha, g, g_alpha))
        {
          tail->next = p.f;
          p.f = p.f->next;
          tail = tail->next;
          tail->next = nullptr;
          continue;
        }
      if (Xq_gbTrace > 3)
        {
          buffer o;
          o << "  h_alpha " << h_alpha << " g_alpha " << g_alpha;
          emit(o.str());
        }
      if (h_alpha < g_alpha)
        {
          // p.fsyz belongs to the moved terms and the rest together, so the rest alone could not
          // be stored with it as a matching pair.
          if (head.next != nullptr)
            {
              // Terms already moved: the rest stays as it is.
              tail->next = p.f;
              p.f = nullptr;
              break;
            }
          store_in_table(p, e, c, h_alpha);
          if (Xq_gbTrace == 3) emit_wrapped("x");
          if (Xq_gbTrace == 4) emit("\nstored result\n");
          // The new bound is the lead weight plus g_alpha, the heaviest a term of the multiple of
          // g can be: with d = 4, h_alpha = 0 and g_alpha = 2 it becomes 6. When h_alpha is not
          // smaller, the old d already covers the multiple.
          d += g_alpha - h_alpha;
          e = R->exponents_make();  // the table keeps the old buffer
        }
      if (WithChange)
        R->gbvector_reduce_lead_term(F, Fsyz, head.next, p.f, p.fsyz, g.f, g.fsyz, use_denom,
                                     denom);
      else
        {
          gbvector *none = nullptr;
          R->gbvector_reduce_lead_term(F, Fsyz, head.next, p.f, none, g.f, nullptr, use_denom,
                                       denom);
        }
    }
  p.f = head.next;
  R->exponents_delete(e);
  reset_table();
}

void ReducedGB_Field_Local::remainder(POLY &f, bool use_denom, ring_elem &denom)
{
  if (Xq_gbTrace > 3)
    {
      buffer o;
      text_out(o);
      emit(o.str());
    }
  local_remainder<true>(f, use_denom, denom);
}

void ReducedGB_Field_Local::remainder(gbvector *&f, bool use_denom, ring_elem &denom)
{
  POLY p;
  p.f = f;
  p.fsyz = nullptr;
  local_remainder<false>(p, use_denom, denom);
  f = p.f;
}
