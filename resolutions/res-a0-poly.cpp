#include "resolutions/res-a0-poly.hpp"

#include <cstring>

#include "free-modules/freemod.hpp"
#include "platform/buffer.hpp"
#include "platform/emit.hpp"
#include "platform/polyring.hpp"
#include "platform/stash.hpp"
#include "resolutions/res-a0.hpp"
#include "resolutions/vec-bucket.hpp"

res2_poly::res2_poly(const PolynomialRing *R0)
    : R(R0), RF(R0->cast_to_PolyRingFlat()), M(R0->getMonoid()), K(R0->getCoefficients())
{
  element_size = sizeof(res2term) - sizeof(int) + sizeof(int) * static_cast<size_t>(M->monomial_size());
  free_terms = nullptr;
  recycle = true;
  res2term_stash = new stash("res2term", element_size);
}

void res2_poly::release(res2term *t) const
{
  if (!recycle)
    {
      res2term_stash->delete_elem(t);
      return;
    }
  t->next = free_terms;
  free_terms = t;
}

res2_poly::~res2_poly() { delete res2term_stash; }

int res2_poly::compare(const res2term *a, const res2term *b, int nslots)
{
  for (int i = 0; i < nslots; i++)
    {
      if (a->monom[i] > b->monom[i]) return 1;
      if (a->monom[i] < b->monom[i]) return -1;
    }
  int ca = a->comp->sort_num;
  int cb = b->comp->sort_num;
  if (ca > cb) return 1;
  if (ca < cb) return -1;
  return 0;
}

int res2_poly::compare(const res2term *a, const res2term *b) const
{
  return compare(a, b, M->monomial_size());
}

res2term *res2_poly::new_term() const
{
  res2term *result = free_terms;
  if (result != nullptr)
    {
      free_terms = result->next;
      std::memset(static_cast<void *>(result), 0, element_size);
      return result;
    }
  result = static_cast<res2term *>(res2term_stash->new_elem());
  result->next = nullptr;
  return result;
}

res2term *res2_poly::new_term(ring_elem c, const int *m, res2_pair *x) const
{
  res2term *result = new_term();
  result->comp = x;
  result->coeff = c;
  M->copy(m, result->monom);
  return result;
}

res2term *res2_poly::mult_by_monomial(const res2term *f, const int *m) const
{
  res2term head;
  res2term *tail = &head;
  for (const res2term *t = f; t != nullptr; t = t->next)
    {
      res2term *u = new_term();
      u->comp = t->comp;
      u->coeff = K->copy(t->coeff);
      M->mult(t->monom, m, u->monom);
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return head.next;
}

res2term *res2_poly::copy(const res2term *f) const
{
  res2term head;
  res2term *tail = &head;
  for (const res2term *t = f; t != nullptr; t = t->next)
    {
      tail->next = new_term(K->copy(t->coeff), t->monom, t->comp);
      tail = tail->next;
    }
  tail->next = nullptr;
  return head.next;
}

void res2_poly::remove(res2term *&f) const
{
  while (f != nullptr)
    {
      res2term *t = f;
      f = f->next;
      K->remove(t->coeff);
      release(t);
    }
}

res2term *res2_poly::mult_by_coefficient(const res2term *f, ring_elem c) const
{
  res2term head;
  res2term *tail = &head;
  for (const res2term *t = f; t != nullptr; t = t->next)
    {
      tail->next = new_term(K->mult(c, t->coeff), t->monom, t->comp);
      tail = tail->next;
    }
  tail->next = nullptr;
  return head.next;
}

res2term *res2_poly::mult_by_term(const res2term *f, ring_elem c, const int *m) const
{
  res2term head;
  res2term *tail = &head;
  for (const res2term *t = f; t != nullptr; t = t->next)
    {
      res2term *u = new_term();
      u->comp = t->comp;
      u->coeff = K->mult(c, t->coeff);
      M->mult(t->monom, m, u->monom);
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return head.next;
}

res2term *res2_poly::ring_mult_by_term(const Nterm *g, ring_elem c, const int *m,
                                     res2_pair *x) const
{
  res2term head;
  res2term *tail = &head;
  for (const Nterm *t = g; t != nullptr; t = t->next)
    {
      res2term *u = new_term();
      u->comp = x;
      u->coeff = K->mult(c, t->coeff);
      M->mult(t->monom, m, u->monom);
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return head.next;
}

void res2_poly::make_monic(res2term *&f) const
{
  if (f == nullptr) return;
  ring_elem c = K->invert(f->coeff);
  for (res2term *t = f; t != nullptr; t = t->next) K->mult_to(t->coeff, c);
  K->remove(c);
}

void res2_poly::add_to(res2term *&f, res2term *&g) const
{
  if (g == nullptr) return;
  if (f == nullptr)
    {
      f = g;
      g = nullptr;
      return;
    }
  const int nslots = M->monomial_size();
  res2term head;
  res2term *result = &head;
  res2term *a = f;
  res2term *b = g;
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
          res2term *tmb = b;
          b = b->next;
          K->add_to(a->coeff, tmb->coeff);
          release(tmb);
          res2term *tma = a;
          a = a->next;
          if (K->is_zero(tma->coeff))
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

void res2_poly::subtract_multiple_to(res2term *&f, ring_elem c, const int *m,
                                    const res2term *g) const
{
  ring_elem minus_c = K->negate(c);
  res2term *h = mult_by_term(g, minus_c, m);
  add_to(f, h);
  K->remove(minus_c);
}

void res2_poly::ring_subtract_multiple_to(res2term *&f, ring_elem c, const int *m, res2_pair *x,
                                         const Nterm *g) const
{
  ring_elem minus_c = K->negate(c);
  res2term *h = ring_mult_by_term(g, minus_c, m, x);
  add_to(f, h);
  K->remove(minus_c);
}

res2term *res2_poly::component_occurs_in(const res2_pair *x, res2term *f) const
{
  for (res2term *t = f; t != nullptr; t = t->next)
    if (t->comp == x) return t;
  return nullptr;
}

res2term *res2_poly::strip(const res2term *f) const
{
  res2term head;
  res2term *tail = &head;
  for (const res2term *t = f; t != nullptr; t = t->next)
    if (t->comp->state != res2_pair::PAIR_GB)
      {
        tail->next = new_term(K->copy(t->coeff), t->monom, t->comp);
        tail = tail->next;
      }
  tail->next = nullptr;
  return head.next;
}

void res2_poly::sort(res2term *&f) const
{
  if (f == nullptr || f->next == nullptr) return;
  res2term *f1 = nullptr;
  res2term *f2 = nullptr;
  while (f != nullptr)
    {
      res2term *t = f;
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

int res2_poly::n_terms(const res2term *f) const
{
  int n = 0;
  for (; f != nullptr; f = f->next) n++;
  return n;
}

void res2_poly::elem_text_out(const res2term *f) const
{
  buffer o;
  elem_text_out(o, f);
  emit(o.str());
}

void res2_poly::elem_text_out(buffer &o, const res2term *f) const
{
  if (f == nullptr)
    {
      o << "0";
      return;
    }
  for (const res2term *t = f; t != nullptr; t = t->next)
    {
      K->elem_text_out(o, t->coeff, false, t != f, true);
      if (!M->is_one(t->monom)) M->elem_text_out(o, t->monom, false);
      o << "<" << static_cast<unsigned int>(t->comp->index) << ">";
    }
}

res2term *res2_poly::from_vector(const gc_vector<res2_pair *> &base, const vecterm *v) const
{
  res2term head;
  res2term *tail = &head;
  for (const vecterm *w = v; w != nullptr; w = w->next)
    for (const Nterm *t = w->coeff.get_poly(); t != nullptr; t = t->next)
      {
        res2_pair *p = base[static_cast<size_t>(w->comp)];
        res2term *u = new_term();
        u->comp = p;
        u->coeff = t->coeff;
        M->mult(t->monom, p->syz->monom, u->monom);
        tail->next = u;
        tail = u;
      }
  tail->next = nullptr;
  res2term *result = head.next;
  sort(result);
  return result;
}

vec res2_poly::to_vector(const res2term *f, const FreeModule *F) const
{
  const Ring *RF_ring = F->get_ring();
  vec_bucket sum(RF_ring);
  int *m = M->make_one();
  for (const res2term *t = f; t != nullptr; t = t->next)
    {
      M->divide(t->monom, t->comp->syz->monom, m);
      ring_elem a = RF->make_flat_term(t->coeff, m);
      sum.add(RF_ring->make_vec(t->comp->index, a));
    }
  M->remove(m);
  return sum.value();
}
