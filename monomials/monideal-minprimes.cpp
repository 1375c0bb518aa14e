#include "monomials/monideal-minprimes.hpp"

#include <cstring>

#include "interface/xq-mem.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"

MonomialCoverSearch::MonomialCoverSearch(const MonomialIdeal *I, int depth_bound0,
                                         bool collecting0, bool complement0)
    : nvars(I->n_vars()),
      radical_ideal(I->radical()),
      result(new MonomialIdeal(I->get_ring())),
      depth_bound(depth_bound0),
      collecting(collecting0),
      max_count(-1),
      found(0),
      states(nullptr),
      complement(complement0)
{
}

MonomialCoverSearch::~MonomialCoverSearch()
{
  delete radical_ideal;
  if (result != nullptr) delete result;
}

void MonomialCoverSearch::ensure_states()
{
  if (states != nullptr) return;
  size_t width = static_cast<size_t>(nvars > 0 ? nvars : 1);
  states = newarray<int *>(static_cast<size_t>(nvars + 2));
  for (int i = 0; i < nvars + 2; i++) states[i] = newarray_atomic_clear<int>(width);
}

void MonomialCoverSearch::search(Nmi_node *p, int depth)
{
  int *state = states[depth + 1];
  memcpy(state, states[depth], static_cast<size_t>(nvars) * sizeof(int));
  for (; p != nullptr; p = radical_ideal->next(p))
    {
      const int *m = p->baggage()->vp();
      if (varpower::is_one(m)) return;
      bool covered = false;
      for (int j = 1; j < m[0]; j += 2)
        if (state[m[j]] == 1)
          {
            covered = true;
            break;
          }
      if (covered) continue;
      bool any_free = false;
      for (int j = 1; j < m[0]; j += 2)
        if (state[m[j]] == 0) any_free = true;
      if (!any_free || depth >= depth_bound) return;
      for (int j = 1; j < m[0]; j += 2)
        {
          int v = m[j];
          if (state[v] != 0) continue;
          state[v] = 1;
          search(radical_ideal->next(p), depth + 1);
          state[v] = -1;
          if (max_count > 0 && found >= max_count) return;
        }
      return;
    }

  // Every generator is covered.
  if (!collecting)
    {
      if (depth < depth_bound) depth_bound = depth;
      return;
    }
  const int chosen = complement ? 0 : 1;
  for (int i = 0; i < nvars; i++) state[i] = (state[i] == 1 ? chosen : 1 - chosen);
  int_bag *b = new int_bag(0);
  varpower::from_expvector(nvars, state, b->monom());
  result->insert(b);
  found++;
}

MonomialIdeal *MonomialCoverSearch::take_result()
{
  MonomialIdeal *r = result;
  result = nullptr;
  return r;
}

MinimalPrimes::MinimalPrimes(const MonomialIdeal *const &I)
    : MonomialCoverSearch(I, 0, false, false),
      depth_limit(0),
      monoms(nullptr),
      exps(nullptr),
      buffer_exps(nullptr),
      n_tentative(0)
{
}

int MinimalPrimes::codimension()
{
  ensure_states();
  max_count = -1;
  depth_bound = nvars + 1;
  search(radical_ideal->first_node(), 0);
  collecting = true;
  return depth_bound;
}

MonomialIdeal *MinimalPrimes::min_primes(int maxcodim, int count)
{
  ensure_states();
  max_count = count;
  found = 0;
  collecting = true;
  while (depth_bound < maxcodim)
    {
      if (max_count > 0 && found >= max_count) break;
      depth_bound++;
      search(radical_ideal->first_node(), 0);
    }
  return take_result();
}

// ---- the second method ---------------------------------------------------------

// A cover found by the search.  Every cover of at most depth_limit
// variables is found exactly once, so the minimal ones among them are the
// minimal covers; a cover is minimal exactly when each of its variables is
// the only chosen one of some generator.  Only those become bags: the others
// would be dropped when the result is built.
void MinimalPrimes::alg1_record_prime()
{
  n_tentative++;
  for (int i = 0; i < nvars; i++) buffer_exps[i] = 0;  // 1: has a private generator
  for (const int *mon = monoms; *mon != 0; mon += *mon)
    {
      int chosen = 0, which = 0;
      for (const int *v = mon + 1; *v != 0 && chosen < 2; v++)
        if (exps[*v] > 0)
          {
            chosen++;
            which = *v;
          }
      if (chosen == 1) buffer_exps[which - 1] = 1;
    }
  for (int i = 0; i < nvars; i++)
    if (exps[i + 1] > 0 && buffer_exps[i] == 0) return;
  // Only chosen variables get marks, and all of them have one: the marks
  // are the cover itself.
  int_bag *b = new int_bag(0);
  varpower::from_expvector(nvars, buffer_exps, b->monom());
  tentative.push_back(b);
}

// mon: a record [k + 2, v_1 + 1, ..., v_k + 1, 0]; a 0 ends the list.  At
// level L (negative) -L - 1 variables are chosen; a variable excluded at
// level L carries the state L.
void MinimalPrimes::alg1_grab_prime(const int *mon, int level)
{
  for (; *mon != 0; mon += *mon)
    {
      bool covered = false;
      for (const int *v = mon + 1; *v != 0; v++)
        if (exps[*v] == 1)
          {
            covered = true;
            break;
          }
      if (covered) continue;
      bool any_free = false;
      for (const int *v = mon + 1; *v != 0; v++)
        if (exps[*v] == 0) any_free = true;
      if (!any_free || -level - 1 >= depth_limit) return;
      for (const int *v = mon + 1; *v != 0; v++)
        {
          if (exps[*v] != 0) continue;
          exps[*v] = 1;
          alg1_grab_prime(mon + *mon, level - 1);
          exps[*v] = level;
        }
      for (const int *v = mon + 1; *v != 0; v++)
        if (exps[*v] == level) exps[*v] = 0;
      return;
    }
  alg1_record_prime();
}

MonomialIdeal *MinimalPrimes::alg1_min_primes(int maxcodim, int /* count */)
{
  depth_limit = maxcodim;

  size_t len = 1;
  for (int_bag *b : *radical_ideal) len += static_cast<size_t>(varpower::npairs(b->vp())) + 2;
  monoms = newarray_atomic<int>(len);
  int *out = monoms;
  for (int_bag *b : *radical_ideal)
    {
      const int *m = b->vp();
      int k = varpower::npairs(m);
      *out++ = k + 2;
      for (int j = 1; j < m[0]; j += 2) *out++ = m[j] + 1;
      *out++ = 0;
    }
  *out = 0;

  exps = newarray_atomic_clear<int>(static_cast<size_t>(nvars + 1));
  buffer_exps = newarray_atomic_clear<int>(static_cast<size_t>(nvars > 0 ? nvars : 1));
  tentative.clear();
  n_tentative = 0;

  alg1_grab_prime(monoms, -1);

  // The kept covers are minimal and distinct: no divisor search is needed.
  MonomialIdeal *answer = new MonomialIdeal(radical_ideal->get_ring());
  for (int_bag *b : tentative) answer->insert_minimal(b);
  tentative.clear();

  buffer o;
  o << "number of tentative minprimes is " << n_tentative
    << " actual number is " << answer->size() << newline;
  emit(o.str());
  return answer;
}
