/*
 * Supplies the accessors through which the shared term-list template reads a pair's fields, then
 * instantiates that template for these terms. The accessors are declared inline, so their
 * definitions stand here with the instantiation whose loops call them.
 */
#include "resolutions/res-a1-poly.hpp"

#include "resolutions/res-a1.hpp"
#include "resolutions/res-term-list-impl.hpp"

int resterm_kind::order_number(const res_pair *p) { return p->compare_number; }

bool resterm_kind::same_component(const res_pair *p, const res_pair *q) { return p->id == q->id; }

bool resterm_kind::is_gb(const res_pair *p) { return p->kind == res_pair::GB; }

const int *resterm_kind::pair_monomial(const res_pair *p) { return p->monomial; }

int resterm_kind::vector_index(const res_pair *p) { return p->column_index; }

void resterm_kind::coefficient_text_out(buffer &o, const Ring *K, ring_elem c, bool first)
{
  K->elem_text_out(o, c, false, true, !first);
}

void resterm_kind::label_text_out(buffer &o, const res_pair *p) { o << p->id; }

template class res_term_list<resterm_kind>;
