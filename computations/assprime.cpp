#include "computations/assprime.hpp"

#include <cstring>

#include "interface/xq-mem.hpp"

AssociatedPrimes::AssociatedPrimes(const MonomialIdeal *const &I)
    : nvars(I->n_vars()),
      radical_ideal(I->radical()),
      result(new MonomialIdeal(I->get_ring())),
      min_codim(I->n_vars() + 1),
      codim_known(false),
      max_count(-1),
      found(0),
      states(nullptr)
{
}

AssociatedPrimes::AssociatedPrimes(const MonomialIdeal *const &I, int codim)
    : nvars(I->n_vars()),
      radical_ideal(I->radical()),
      result(new MonomialIdeal(I->get_ring())),
      min_codim(codim),
      codim_known(true),
      max_count(-1),
      found(0),
      states(nullptr)
{
}

AssociatedPrimes::~AssociatedPrimes()
{
  delete radical_ideal;
  if (result != nullptr) delete result;
}

void AssociatedPrimes::ensure_states()
{
  if (states != nullptr) return;
  size_t width = static_cast<size_t>(nvars > 0 ? nvars : 1);
  states = newarray<int *>(static_cast<size_t>(nvars + 2));
  for (int i = 0; i < nvars + 2; i++) states[i] = newarray_atomic_clear<int>(width);
}

void AssociatedPrimes::ass_prime_generator(Nmi_node *p, int depth)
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
      if (!any_free || depth >= min_codim) return;
      for (int j = 1; j < m[0]; j += 2)
        {
          int v = m[j];
          if (state[v] != 0) continue;
          state[v] = 1;
          ass_prime_generator(radical_ideal->next(p), depth + 1);
          state[v] = -1;
          if (max_count > 0 && found >= max_count) return;
        }
      return;
    }

  // Every generator is covered.
  if (!codim_known)
    {
      if (depth < min_codim) min_codim = depth;
      return;
    }
  // The complement of the cover: an independent set.
  for (int i = 0; i < nvars; i++) state[i] = (state[i] == 1 ? 0 : 1);
  int_bag *b = new int_bag(0);
  varpower::from_expvector(nvars, state, b->monom());
  result->insert(b);
  found++;
}

int AssociatedPrimes::codimension()
{
  ensure_states();
  max_count = -1;
  ass_prime_generator(radical_ideal->first_node(), 0);
  codim_known = true;
  return min_codim;
}

MonomialIdeal *AssociatedPrimes::associated_primes(int count)
{
  ensure_states();
  if (!codim_known) codimension();
  max_count = count;
  found = 0;
  ass_prime_generator(radical_ideal->first_node(), 0);
  MonomialIdeal *r = result;
  result = nullptr;
  return r;
}
