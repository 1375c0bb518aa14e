// The definitions of res_term_list (res-term-list.hpp), included by the
// source of each term kind, which instantiates them once.
#pragma once

#include <cstring>

#include "free-modules/freemod.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/stash.hpp"
#include "resolutions/res-list-sort.hpp"
#include "resolutions/res-term-list.hpp"
#include "resolutions/vec-bucket.hpp"

template <typename Kind>
res_term_list<Kind>::res_term_list(const PolynomialRing *R0)
    : R(R0), RF(R0->cast_to_PolyRingFlat()), M(R0->getMonoid()), K(R0->getCoefficients())
{
  // The declared monomial array counts as one int in sizeof(term), so that int is taken out and
  // the real length put in. With a monomial size of 5, an element is four ints larger than
  // sizeof(term).
  element_size = sizeof(term) - sizeof(int) + sizeof(int) * static_cast<size_t>(M->monomial_size());
  free_terms = nullptr;
  recycle = true;
  term_stash = new stash(Kind::stash_name, element_size);
}

// Gives back the storage of one term; its coefficient is not touched, so a caller disposes of that
// first where needed. With recycling on, t->next is overwritten, so a caller must have read the
// successor before calling.
template <typename Kind>
void res_term_list<Kind>::release(term *t) const
{
  if (!recycle)
    {
      term_stash->delete_elem(t);
      return;
    }
  t->next = free_terms;
  free_terms = t;
}

template <typename Kind>
res_term_list<Kind>::~res_term_list()
{
  delete term_stash;
}

// Compares word by word, then by order number: (3,1) against (3,2) ties on the first word and
// gives -1 on the second. A result of 0 means that both terms hold the same position, which add_to
// takes as the signal to merge them. The word count is a parameter so that add_to reads it once
// per merge.
template <typename Kind>
int res_term_list<Kind>::compare(const term *a, const term *b, int nslots)
{
  // Through pointers: the monomial runs past the declared one-word array.
  const int *ma = a->*Kind::monom;
  const int *mb = b->*Kind::monom;
  for (int i = 0; i < nslots; i++)
    {
      if (ma[i] > mb[i]) return 1;
      if (ma[i] < mb[i]) return -1;
    }
  int ca = Kind::order_number(a->*Kind::comp);
  int cb = Kind::order_number(b->*Kind::comp);
  if (ca > cb) return 1;
  if (ca < cb) return -1;
  return 0;
}

template <typename Kind>
int res_term_list<Kind>::compare(const term *a, const term *b) const
{
  return compare(a, b, M->monomial_size());
}

template <typename Kind>
typename Kind::term *res_term_list<Kind>::new_term() const
{
  term *result = free_terms;
  if (result != nullptr)
    {
      // The free list has to move on before the memset, which wipes the link along with the old
      // contents.
      free_terms = result->next;
      std::memset(static_cast<void *>(result), 0, element_size);
      return result;
    }
  result = static_cast<term *>(term_stash->new_elem());
  result->next = nullptr;
  return result;
}

template <typename Kind>
typename Kind::term *res_term_list<Kind>::new_term(ring_elem c, const int *m, pair *x) const
{
  term *result = new_term();
  result->*Kind::comp = x;
  result->*Kind::coeff = c;
  M->copy(m, result->*Kind::monom);
  return result;
}

template <typename Kind>
template <typename Coefficient>
typename Kind::term *res_term_list<Kind>::times_monomial(const term *f, const int *m,
                                                         Coefficient coefficient) const
{
  // The list is built behind a dummy head on the stack. Only its link may be used: it has room for
  // the declared one-word monomial, not for a full one.
  term head;
  term *tail = &head;
  // Terms are appended in f's order, with no sorting and no test for zero. The result is thus a
  // valid list only if multiplying by m keeps the order and the coefficient function yields no
  // zero.
  for (const term *t = f; t != nullptr; t = t->next)
    {
      term *u = new_term();
      u->*Kind::comp = t->*Kind::comp;
      u->*Kind::coeff = coefficient(t->*Kind::coeff);
      M->mult(t->*Kind::monom, m, u->*Kind::monom);
      tail->next = u;
      tail = u;
    }
  // For an empty f the tail is still the dummy head, so this line is what makes the result null.
  tail->next = nullptr;
  return head.next;
}

template <typename Kind>
typename Kind::term *res_term_list<Kind>::mult_by_monomial(const term *f, const int *m) const
{
  return times_monomial(f, m, [this](ring_elem a) { return K->copy(a); });
}

template <typename Kind>
typename Kind::term *res_term_list<Kind>::copy(const term *f) const
{
  term head;
  term *tail = &head;
  for (const term *t = f; t != nullptr; t = t->next)
    {
      tail->next = new_term(K->copy(t->*Kind::coeff), t->*Kind::monom, t->*Kind::comp);
      tail = tail->next;
    }
  tail->next = nullptr;
  return head.next;
}

template <typename Kind>
void res_term_list<Kind>::remove(term *&f) const
{
  while (f != nullptr)
    {
      term *t = f;
      // Step on before release, which may reuse the link of t. The loop leaves the caller's f
      // null.
      f = f->next;
      K->remove(t->*Kind::coeff);
      release(t);
    }
}

// Each coefficient is a new product, so c stays with the caller, who may remove it as soon as this
// returns.
template <typename Kind>
typename Kind::term *res_term_list<Kind>::mult_by_term(const term *f, ring_elem c,
                                                       const int *m) const
{
  return times_monomial(f, m, [this, c](ring_elem a) { return K->mult(c, a); });
}

// All terms land on the one pair x, whose monomial is not multiplied in here. Since lists store
// total monomials, m must already contain it, as it does when ring_cancel_lead_by divides a total
// monomial by the lead monomial of g.
template <typename Kind>
typename Kind::term *res_term_list<Kind>::ring_mult_by_term(const Nterm *g, ring_elem c,
                                                            const int *m, pair *x) const
{
  term head;
  term *tail = &head;
  for (const Nterm *t = g; t != nullptr; t = t->next)
    {
      term *u = new_term();
      u->*Kind::comp = x;
      u->*Kind::coeff = K->mult(c, t->coeff);
      M->mult(t->monom, m, u->*Kind::monom);
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return head.next;
}

template <typename Kind>
void res_term_list<Kind>::make_monic(term *&f) const
{
  if (f == nullptr) return;
  // The inverse is kept apart because the first step of the loop changes the lead coefficient.
  // Over the rationals, coefficients 2, 4 become 1, 2.
  ring_elem c = K->invert(f->*Kind::coeff);
  for (term *t = f; t != nullptr; t = t->next) K->mult_to(t->*Kind::coeff, c);
  K->remove(c);
}

// Merges two sorted lists by relinking their terms, allocating nothing. With positions A > B > C,
// f = 3A + B and g = -3A + 2C give B + 2C: the A terms cancel and both go back through release.
// Unsorted input would leave equal positions unmerged.
template <typename Kind>
void res_term_list<Kind>::add_to(term *&f, term *&g) const
{
  if (g == nullptr) return;
  if (f == nullptr)
    {
      f = g;
      g = nullptr;
      return;
    }
  const int nslots = M->monomial_size();
  term head;
  term *result = &head;
  term *a = f;
  term *b = g;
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
          term *tmb = b;
          // The successor is read before release, which may overwrite the link; the same holds for
          // a below.
          b = b->next;
          K->add_to(a->*Kind::coeff, tmb->*Kind::coeff);
          release(tmb);
          term *tma = a;
          a = a->next;
          // Dropping a sum such as 3 + (-3) keeps the rule that no stored coefficient is zero, so
          // the lead term of a list is a true lead term.
          if (K->is_zero(tma->*Kind::coeff))
            release(tma);
          else
            {
              result->next = tma;
              result = tma;
            }
        }
    }
  // At most one list has terms left, already in order and all smaller than what was linked, so it
  // is attached whole.
  result->next = (a != nullptr ? a : b);
  f = head.next;
  g = nullptr;
}

template <typename Kind>
void res_term_list<Kind>::subtract_multiple_to(term *&f, ring_elem c, const int *m,
                                               const term *g) const
{
  // Negating c once turns the subtraction into a single merge. add_to consumes h, while minus_c is
  // still owned here because the products do not take it over.
  ring_elem minus_c = K->negate(c);
  term *h = mult_by_term(g, minus_c, m);
  add_to(f, h);
  K->remove(minus_c);
}

template <typename Kind>
void res_term_list<Kind>::ring_subtract_multiple_to(term *&f, ring_elem c, const int *m,
                                                    pair *x, const Nterm *g) const
{
  ring_elem minus_c = K->negate(c);
  term *h = ring_mult_by_term(g, minus_c, m, x);
  add_to(f, h);
  K->remove(minus_c);
}

// Needs nonempty f and g, with the lead monomial of g dividing that of f. For a lead 5*x^3 and a
// monic g with lead x, c is 5 and m is x^2, so the merge adds -5*x^3 and the lead vanishes.
template <typename Kind>
void res_term_list<Kind>::cancel_lead_by(term *&f, const term *g, int *m) const
{
  // A copy, because the merge changes the lead term and may release it while c is still needed.
  ring_elem c = K->copy(f->*Kind::coeff);
  M->divide(f->*Kind::monom, g->*Kind::monom, m);
  subtract_multiple_to(f, c, m, g);
  K->remove(c);
}

// The lead cancels only if x ties with the pair of f's lead term in compare, since terms with
// different order numbers are not merged.
template <typename Kind>
void res_term_list<Kind>::ring_cancel_lead_by(term *&f, pair *x, const Nterm *g, int *m) const
{
  ring_elem c = K->copy(f->*Kind::coeff);
  M->divide(f->*Kind::monom, g->monom, m);
  ring_subtract_multiple_to(f, c, m, x, g);
  K->remove(c);
}

// Returns the first match from the front, so the largest such term. It points into f and is not a
// copy.
template <typename Kind>
typename Kind::term *res_term_list<Kind>::component_occurs_in(const pair *x, term *f) const
{
  for (term *t = f; t != nullptr; t = t->next)
    if (Kind::same_component(t->*Kind::comp, x)) return t;
  return nullptr;
}

template <typename Kind>
typename Kind::term *res_term_list<Kind>::strip(const term *f) const
{
  term head;
  term *tail = &head;
  // Leaving terms out does not disturb the order of the rest, so the copy needs no sorting.
  for (const term *t = f; t != nullptr; t = t->next)
    if (!Kind::is_gb(t->*Kind::comp))
      {
        tail->next = new_term(K->copy(t->*Kind::coeff), t->*Kind::monom, t->*Kind::comp);
        tail = tail->next;
      }
  tail->next = nullptr;
  return head.next;
}

template <typename Kind>
void res_term_list<Kind>::sort(term *&f) const
{
  // The merge step is add_to, so sorting also combines terms of equal position and drops zero
  // sums. The list may come out shorter, or null.
  sort_linked_list(f, &term::next, [this](term *a, term *b) {
    add_to(a, b);
    return a;
  });
}

template <typename Kind>
int res_term_list<Kind>::n_terms(const term *f) const
{
  int n = 0;
  for (; f != nullptr; f = f->next) n++;
  return n;
}

template <typename Kind>
void res_term_list<Kind>::elem_text_out(const term *f) const
{
  buffer o;
  elem_text_out(o, f);
  emit(o.str());
}

template <typename Kind>
void res_term_list<Kind>::elem_text_out(buffer &o, const term *f) const
{
  if (f == nullptr)
    {
      o << "0";
      return;
    }
  for (const term *t = f; t != nullptr; t = t->next)
    {
      Kind::coefficient_text_out(o, K, t->*Kind::coeff, t == f);
      if (!M->is_one(t->*Kind::monom)) M->elem_text_out(o, t->*Kind::monom, false);
      o << "<";
      Kind::label_text_out(o, t->*Kind::comp);
      o << ">";
    }
}

// Turns each component into terms on its base pair, multiplying in the pair's monomial to get the
// total monomial that the lists store. The coefficient word is taken from v without a copy.
template <typename Kind>
typename Kind::term *res_term_list<Kind>::from_vector(const gc_vector<pair *> &base,
                                                      const vecterm *v) const
{
  term head;
  term *tail = &head;
  for (const vecterm *w = v; w != nullptr; w = w->next)
    for (const Nterm *t = w->coeff.get_poly(); t != nullptr; t = t->next)
      {
        pair *p = base[static_cast<size_t>(w->comp)];
        term *u = new_term();
        u->*Kind::comp = p;
        u->*Kind::coeff = t->coeff;
        M->mult(t->monom, Kind::pair_monomial(p), u->*Kind::monom);
        tail->next = u;
        tail = u;
      }
  tail->next = nullptr;
  term *result = head.next;
  // Terms were gathered component by component, but the list order puts the total monomial before
  // the pair, so terms of different components may have to interleave.
  sort(result);
  return result;
}

// The reverse of from_vector: dividing by the pair's monomial recovers the factor that stands on
// the component. The one scratch monomial m is overwritten for each term.
template <typename Kind>
vec res_term_list<Kind>::to_vector(const term *f, const FreeModule *F) const
{
  const Ring *RF_ring = F->get_ring();
  vec_bucket sum(RF_ring);
  int *m = M->make_one();
  for (const term *t = f; t != nullptr; t = t->next)
    {
      M->divide(t->*Kind::monom, Kind::pair_monomial(t->*Kind::comp), m);
      ring_elem a = RF->make_flat_term(t->*Kind::coeff, m);
      // Small vectors gather in the low bins of the bucket and are carried upward as these fill,
      // so a term is not merged into the whole sum each time.
      sum.add(RF_ring->make_vec(Kind::vector_index(t->*Kind::comp), a));
    }
  M->remove(m);
  return sum.value();
}
