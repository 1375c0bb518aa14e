/*
 * Supplies the few facts about a pair that the shared term list template asks for, instantiates
 * that template for algorithm 0, and adds the scaling of a list by a coefficient.
 */
#include "resolutions/res-a0-poly.hpp"

#include "resolutions/res-a0.hpp"
#include "resolutions/res-term-list-impl.hpp"

int res2term_kind::order_number(const res2_pair *p) { return p->sort_num; }

bool res2term_kind::same_component(const res2_pair *p, const res2_pair *q) { return p == q; }

bool res2term_kind::is_gb(const res2_pair *p) { return p->state == res2_pair::PAIR_GB; }

const int *res2term_kind::pair_monomial(const res2_pair *p) { return p->syz->monom; }

int res2term_kind::vector_index(const res2_pair *p) { return p->index; }

void res2term_kind::coefficient_text_out(buffer &o, const Ring *K, ring_elem c, bool first)
{
  K->elem_text_out(o, c, false, !first, true);
}

void res2term_kind::label_text_out(buffer &o, const res2_pair *p)
{
  o << static_cast<unsigned int>(p->index);
}

template class res_term_list<res2term_kind>;

// The new list keeps f's order and leaves f untouched. Products are not tested for zero, so c has
// to be nonzero in a coefficient field for the no-zero-term rule to hold; a null f gives null.
res2term *res2_poly::mult_by_coefficient(const res2term *f, ring_elem c) const
{
  const Ring *K = coefficients();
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
