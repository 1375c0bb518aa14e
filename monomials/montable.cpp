/*
 * Keeps monomials in one circular doubly linked list per module component and scans a list for
 * entries that divide a given exponent vector. A mask comparison comes before each look at the
 * exponents, and a successful divisor search leaves a remembered match for later searches. The
 * static routines reduce a whole list to its minimal elements: they sort it so that divisors come
 * before their multiples, then pass it group by group through find_divisor and insert. Nodes come
 * from a stash owned by the table and die with it.
 */
#include "monomials/montable.hpp"

#include <algorithm>
#include <new>

#include "interface/xq-mem.hpp"
#include "platform/text/error.hpp"

MonomialTable *MonomialTable::make(int nvars)
{
  MonomialTable *T = new MonomialTable;
  // The stash is built by placement new in getmem memory, so the destructor has to end it with an
  // explicit destructor call and freemem instead of delete.
  T->_mon_term_stash = new (getmem(sizeof(stash))) stash("montable terms", sizeof(mon_term));
  T->_nvars = nvars;
  T->_count = 0;
  T->_head.push_back(nullptr);  // slot 0 is never used
  T->_last_match = nullptr;
  T->_last_match_comp = -1;
  return T;
}

MonomialTable::~MonomialTable()
{
  for (size_t i = 1; i < _head.size(); i++)
    {
      mon_term *head = _head[i];
      if (head == nullptr) continue;
      // Each pass unlinks the node after the head, so head->_next moves on by itself until the
      // head points to itself. The head goes back last because the loop reads it.
      while (head->_next != head)
        {
          mon_term *t = head->_next;
          remove(t);
          _mon_term_stash->delete_elem(t);
        }
      _mon_term_stash->delete_elem(head);
      _head[i] = nullptr;
    }
  // The nodes have to be returned before this point, since delete_elem needs a live stash.
  _mon_term_stash->~stash();
  freemem(_mon_term_stash);
  _mon_term_stash = nullptr;
  _last_match = nullptr;
  _count = 0;
  gc_vector<mon_term *>().swap(_head);
}

MonomialTable::mon_term *MonomialTable::make_list_head()
{
  auto t = static_cast<mon_term *>(_mon_term_stash->new_elem());
  // A head linked to itself is an empty list, so scans that run from head->_next until head need
  // no null checks.
  t->_next = t;
  t->_prev = t;
  t->_lead = nullptr;
  t->_mask = 0;
  t->_val = -1;
  return t;
}

void MonomialTable::remove(mon_term *t)
{
  t->_prev->_next = t->_next;
  t->_next->_prev = t->_prev;
  t->_next = t;
  t->_prev = t;
}

void MonomialTable::insert_before(mon_term *t, mon_term *before)
{
  t->_next = before;
  // before->_prev must still be the old neighbour here and in the next line, so it is overwritten
  // last. When before is the list head, the node lands at the end of the list.
  t->_prev = before->_prev;
  before->_prev->_next = t;
  before->_prev = t;
}

void MonomialTable::move_up(mon_term *t, mon_term *head)
{
  // Swaps t with its predecessor: in head, A, B, C, moving C up gives head, A, C, B. A first entry
  // stays put, since inserting it before the head would send it to the end.
  mon_term *p = t->_prev;
  if (p == head) return;
  remove(t);
  insert_before(t, p);
}

void MonomialTable::insert(exponents_t exp, int comp, int id)
{
  if (comp <= 0)
    {
      INTERNAL_ERROR("monomial table: component %d out of range (components start at 1)", comp);
      return;
    }
  while (static_cast<int>(_head.size()) <= comp) _head.push_back(make_list_head());
  // By now each slot from 1 to comp has a list head: a first insert into component 3 of a new
  // table also makes empty lists for 1 and 2. That is why lookups need only a range check on comp.
  auto t = static_cast<mon_term *>(_mon_term_stash->new_elem());
  t->_lead = exp;
  t->_mask = mask_of(_nvars, exp);
  t->_val = id;
  insert_before(t, _head[comp]);
  _count++;
}

int MonomialTable::find_divisor(const_exponents exp, int comp)
{
  if (comp <= 0 || comp >= static_cast<int>(_head.size())) return -1;
  uint64_t expmask = mask_of(_nvars, exp);
  // The remembered match can win over an earlier entry. With x stored as 0 and y as 1, a search
  // for y returns 1, and a following search for xy returns 1 again although x comes first in the
  // list.
  if (_last_match != nullptr && _last_match_comp == comp && divides(_last_match, expmask, exp))
    return _last_match->_val;
  mon_term *head = _head[comp];
  for (mon_term *t = head->_next; t != head; t = t->_next)
    if (divides(t, expmask, exp))
      {
        _last_match = t;
        _last_match_comp = comp;
        return t->_val;
      }
  return -1;
}

int MonomialTable::find_divisors(int max, const_exponents exp, int comp,
                                 gc_vector<mon_term *> *result)
{
  if (max == 0) return 0;
  if (comp <= 0 || comp >= static_cast<int>(_head.size())) return 0;
  uint64_t expmask = mask_of(_nvars, exp);
  if (max == 1 && _last_match != nullptr && _last_match_comp == comp &&
      divides(_last_match, expmask, exp))
    {
      if (result != nullptr) result->push_back(_last_match);
      return 1;
    }
  int nmatches = 0;
  mon_term *head = _head[comp];
  for (mon_term *t = head->_next; t != head; t = t->_next)
    if (divides(t, expmask, exp))
      {
        nmatches++;
        // Each match replaces the one before, so after a walk with several matches the final one
        // is remembered.
        _last_match = t;
        _last_match_comp = comp;
        if (result != nullptr) result->push_back(t);
        if (max > 0 && nmatches >= max) break;
      }
  return nmatches;
}

MonomialTable::mon_term *MonomialTable::find_exact(const_exponents exp, int comp) const
{
  if (comp <= 0 || comp >= static_cast<int>(_head.size())) return nullptr;
  uint64_t expmask = mask_of(_nvars, exp);
  mon_term *head = _head[comp];
  for (mon_term *t = head->_next; t != head; t = t->_next)
    {
      // Equal vectors have equal masks, so a different mask settles the matter cheaply. Equal
      // masks prove nothing: (1,0) and (2,0) share one, hence the scan below.
      if (t->_mask != expmask) continue;
      bool equal = true;
      for (int i = 0; i < _nvars; i++)
        if (t->_lead[i] != exp[i])
          {
            equal = false;
            break;
          }
      if (equal) return t;
    }
  return nullptr;
}

void MonomialTable::show(FILE *fil) const
{
  fprintf(fil, "monomial table: %d vars, %d components, %d elements\n", _nvars,
          static_cast<int>(_head.size()), _count);
  for (size_t i = 1; i < _head.size(); i++)
    {
      mon_term *head = _head[i];
      if (head == nullptr || head->_next == head) continue;
      fprintf(fil, "  -- component %d --\n", static_cast<int>(i));
      for (mon_term *t = head->_next; t != head; t = t->_next)
        {
          fprintf(fil, "[");
          for (int j = 0; j < _nvars; j++) fprintf(fil, "%d ", t->_lead[j]);
          fprintf(fil, "]");
          fprintf(fil, " (%d)\n", t->_val);
        }
    }
  fprintf(fil, "\n");
}

namespace {

// Indices sorted by exponent vector (lexicographic from variable 0, smaller
// first), then by component; equal keys keep their input order.
std::vector<int> sorted_indices(int nvars, const gc_vector<exponents_t> &exps,
                                const std::vector<int> &comps)
{
  std::vector<int> order(exps.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = static_cast<int>(i);
  // A divisor is no larger than its multiple in each variable, so it sorts first, as (1,0) before
  // (1,2). The callers rely on this: within a component, a later group cannot divide an entry
  // already kept. Stability puts the earliest input index at the front of each equal group.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int *ea = exps[a], *eb = exps[b];
    for (int i = 0; i < nvars; i++)
      if (ea[i] != eb[i]) return ea[i] < eb[i];
    return comps[a] < comps[b];
  });
  return order;
}

bool same_key(int nvars, const gc_vector<exponents_t> &exps, const std::vector<int> &comps, int a,
              int b)
{
  if (comps[a] != comps[b]) return false;
  for (int i = 0; i < nvars; i++)
    if (exps[a][i] != exps[b][i]) return false;
  return true;
}

}  // namespace

MonomialTable *MonomialTable::make_minimal(int nvars, const gc_vector<exponents_t> &exps,
                                           const std::vector<int> &comps,
                                           const std::vector<int> &vals, std::vector<int> &rejects)
{
  MonomialTable *T = make(nvars);
  std::vector<int> order = sorted_indices(nvars, exps, comps);
  size_t i = 0;
  while (i < order.size())
    {
      // For (1,0), (1,1), (1,0) in one component the order is 0, 2, 1. Index 2 is rejected as a
      // duplicate, 0 goes in with vals[0], then 1 is rejected because (1,0) divides it, so rejects
      // receives 2, 1.
      int first = order[i];
      size_t j = i + 1;
      while (j < order.size() && same_key(nvars, exps, comps, first, order[j]))
        rejects.push_back(order[j++]);
      // The given values must not be negative, since find_divisor reports no match as -1 and only
      // the sign is tested.
      if (T->find_divisor(exps[first], comps[first]) >= 0)
        rejects.push_back(first);
      else
        T->insert(exps[first], comps[first], vals[first]);
      i = j;
    }
  return T;
}

void MonomialTable::minimalize(int nvars, const gc_vector<exponents_t> &exps,
                               const std::vector<int> &comps, bool keep_duplicates,
                               std::vector<int> &result)
{
  MonomialTable *T = make(nvars);
  std::vector<int> order = sorted_indices(nvars, exps, comps);
  size_t i = 0;
  while (i < order.size())
    {
      int first = order[i];
      size_t j = i + 1;
      while (j < order.size() && same_key(nvars, exps, comps, first, order[j])) j++;
      if (T->find_divisor(exps[first], comps[first]) < 0)
        {
          T->insert(exps[first], comps[first], first);
          result.push_back(first);
          // Duplicates are added only behind a first that was kept; if a smaller monomial divides
          // the group, the whole group is left out. For exponents 2, 1, 1 in one variable the
          // result is index 1, or 1, 2 with keep_duplicates.
          if (keep_duplicates)
            for (size_t k = i + 1; k < j; k++) result.push_back(order[k]);
        }
      i = j;
    }
  delete T;
}
