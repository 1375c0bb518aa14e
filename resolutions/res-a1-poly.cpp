#include "resolutions/res-a1-poly.hpp"

#include <cstring>

#include "free-modules/freemod.hpp"
#include "platform/buffer.hpp"
#include "platform/emit.hpp"
#include "platform/polyring.hpp"
#include "platform/stash.hpp"
#include "resolutions/res-a1.hpp"
#include "resolutions/vec-bucket.hpp"

res_poly::res_poly(const PolynomialRing *R0)
    : R(R0), RF(R0->cast_to_PolyRingFlat()), M(R0->getMonoid()), K(R0->getCoefficients())
{
  element_size = sizeof(resterm) - sizeof(int) + sizeof(int) * static_cast<size_t>(M->monomial_size());
  free_terms = nullptr;
  recycle = true;
  resterm_stash = new stash("resterm", element_size);
}

void res_poly::release(resterm *t) const
{
  if (!recycle)
    {
      resterm_stash->delete_elem(t);
      return;
    }
  t->next = free_terms;
  free_terms = t;
}

res_poly::~res_poly() { delete resterm_stash; }

int res_poly::compare(const resterm *a, const resterm *b, int nslots)
{
  for (int i = 0; i < nslots; i++)
    {
      if (a->monomial[i] > b->monomial[i]) return 1;
      if (a->monomial[i] < b->monomial[i]) return -1;
    }
  int ca = a->component->compare_number;
  int cb = b->component->compare_number;
  if (ca > cb) return 1;
  if (ca < cb) return -1;
  return 0;
}

int res_poly::compare(const resterm *a, const resterm *b) const
{
  return compare(a, b, M->monomial_size());
}

resterm *res_poly::new_term() const
{
  resterm *result = free_terms;
  if (result != nullptr)
    {
      free_terms = result->next;
      std::memset(static_cast<void *>(result), 0, element_size);
      return result;
    }
  result = static_cast<resterm *>(resterm_stash->new_elem());
  result->next = nullptr;
  return result;
}

resterm *res_poly::new_term(ring_elem c, const int *m, res_pair *x) const
{
  resterm *result = new_term();
  result->component = x;
  result->coefficient = c;
  M->copy(m, result->monomial);
  return result;
}

resterm *res_poly::mult_by_monomial(const resterm *f, const int *m) const
{
  resterm head;
  resterm *tail = &head;
  for (const resterm *t = f; t != nullptr; t = t->next)
    {
      resterm *u = new_term();
      u->component = t->component;
      u->coefficient = K->copy(t->coefficient);
      M->mult(t->monomial, m, u->monomial);
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return head.next;
}

resterm *res_poly::copy(const resterm *f) const
{
  resterm head;
  resterm *tail = &head;
  for (const resterm *t = f; t != nullptr; t = t->next)
    {
      tail->next = new_term(K->copy(t->coefficient), t->monomial, t->component);
      tail = tail->next;
    }
  tail->next = nullptr;
  return head.next;
}

void res_poly::remove(resterm *&f) const
{
  while (f != nullptr)
    {
      resterm *t = f;
      f = f->next;
      K->remove(t->coefficient);
      release(t);
    }
}

resterm *res_poly::mult_by_term(const resterm *f, ring_elem c, const int *m) const
{
  resterm head;
  resterm *tail = &head;
  for (const resterm *t = f; t != nullptr; t = t->next)
    {
      resterm *u = new_term();
      u->component = t->component;
      u->coefficient = K->mult(c, t->coefficient);
      M->mult(t->monomial, m, u->monomial);
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return head.next;
}

resterm *res_poly::ring_mult_by_term(const Nterm *g, ring_elem c, const int *m,
                                     res_pair *x) const
{
  resterm head;
  resterm *tail = &head;
  for (const Nterm *t = g; t != nullptr; t = t->next)
    {
      resterm *u = new_term();
      u->component = x;
      u->coefficient = K->mult(c, t->coeff);
      M->mult(t->monom, m, u->monomial);
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return head.next;
}

void res_poly::make_monic(resterm *&f) const
{
  if (f == nullptr) return;
  ring_elem c = K->invert(f->coefficient);
  for (resterm *t = f; t != nullptr; t = t->next) K->mult_to(t->coefficient, c);
  K->remove(c);
}

void res_poly::add_to(resterm *&f, resterm *&g) const
{
  if (g == nullptr) return;
  if (f == nullptr)
    {
      f = g;
      g = nullptr;
      return;
    }
  const int nslots = M->monomial_size();
  resterm head;
  resterm *result = &head;
  resterm *a = f;
  resterm *b = g;
  while (a != nullptr && b != nullptr)
    {
      int cmp = compare(a, b, nslots);
      if (cmp > 0)
        {
          result->next = a;
          result = a;
          a = a->next;
        }
      else if (cmp < 0)
        {
          result->next = b;
          result = b;
          b = b->next;
        }
      else
        {
          resterm *tmb = b;
          b = b->next;
          K->add_to(a->coefficient, tmb->coefficient);
          release(tmb);
          resterm *tma = a;
          a = a->next;
          if (K->is_zero(tma->coefficient))
            release(tma);
          else
            {
              result->next = tma;
              result = tma;
            }
        }
    }
  result->next = (a != nullptr ? a : b);
  f = head.next;
  g = nullptr;
}

void res_poly::subtract_multiple_to(resterm *&f, ring_elem c, const int *m,
                                    const resterm *g) const
{
  ring_elem minus_c = K->negate(c);
  resterm *h = mult_by_term(g, minus_c, m);
  add_to(f, h);
  K->remove(minus_c);
}

void res_poly::ring_subtract_multiple_to(resterm *&f, ring_elem c, const int *m, res_pair *x,
                                         const Nterm *g) const
{
  ring_elem minus_c = K->negate(c);
  resterm *h = ring_mult_by_term(g, minus_c, m, x);
  add_to(f, h);
  K->remove(minus_c);
}

resterm *res_poly::component_occurs_in(const res_pair *x, resterm *f) const
{
  for (resterm *t = f; t != nullptr; t = t->next)
    if (t->component->id == x->id) return t;
  return nullptr;
}

resterm *res_poly::strip(const resterm *f) const
{
  resterm head;
  resterm *tail = &head;
  for (const resterm *t = f; t != nullptr; t = t->next)
    if (t->component->kind != res_pair::GB)
      {
        tail->next = new_term(K->copy(t->coefficient), t->monomial, t->component);
        tail = tail->next;
      }
  tail->next = nullptr;
  return head.next;
}

void res_poly::sort(resterm *&f) const
{
  if (f == nullptr || f->next == nullptr) return;
  resterm *f1 = nullptr;
  resterm *f2 = nullptr;
  while (f != nullptr)
    {
      resterm *t = f;
      f = f->next;
      t->next = f1;
      f1 = t;
      if (f == nullptr) break;
      t = f;
      f = f->next;
      t->next = f2;
      f2 = t;
    }
  sort(f1);
  sort(f2);
  add_to(f1, f2);
  f = f1;
}

int res_poly::n_terms(const resterm *f) const
{
  int n = 0;
  for (; f != nullptr; f = f->next) n++;
  return n;
}

void res_poly::elem_text_out(const resterm *f) const
{
  buffer o;
  elem_text_out(o, f);
  emit(o.str());
}

void res_poly::elem_text_out(buffer &o, const resterm *f) const
{
  if (f == nullptr)
    {
      o << "0";
      return;
    }
  for (const resterm *t = f; t != nullptr; t = t->next)
    {
      K->elem_text_out(o, t->coefficient, false, true, t != f);
      if (!M->is_one(t->monomial)) M->elem_text_out(o, t->monomial, false);
      o << "<" << t->component->id << ">";
    }
}

resterm *res_poly::from_vector(const gc_vector<res_pair *> &base, const vecterm *v) const
{
  resterm head;
  resterm *tail = &head;
  for (const vecterm *w = v; w != nullptr; w = w->next)
    for (const Nterm *t = w->coeff.get_poly(); t != nullptr; t = t->next)
      {
        res_pair *p = base[static_cast<size_t>(w->comp)];
        resterm *u = new_term();
        u->component = p;
        u->coefficient = t->coeff;
        M->mult(t->monom, p->monomial, u->monomial);
        tail->next = u;
        tail = u;
      }
  tail->next = nullptr;
  resterm *result = head.next;
  sort(result);
  return result;
}

vec res_poly::to_vector(const resterm *f, const FreeModule *F) const
{
  const Ring *RF_ring = F->get_ring();
  vec_bucket sum(RF_ring);
  int *m = M->make_one();
  for (const resterm *t = f; t != nullptr; t = t->next)
    {
      M->divide(t->monomial, t->component->monomial, m);
      ring_elem a = RF->make_flat_term(t->coefficient, m);
      sum.add(RF_ring->make_vec(t->component->column_index, a));
    }
  M->remove(m);
  return sum.value();
}
