/*
 * Keeps what computations share: a status code, starting at StatusCreated, and the stop
 * conditions, which start with no bound set. set_stop_conditions overwrites all of the conditions
 * and then lets the derived class accept or refuse them through stop_conditions_ok.
 */
#include "platform/computations/comp.hpp"

#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"

Computation::Computation() : computation_status(StatusCreated)
{
  stop_.stop_at_once = false;
  stop_.use_degree_bound = false;
  stop_.degree_bounds = nullptr;
  stop_.basis_size_bound = 0;
  stop_.syzygy_count_bound = 0;
  stop_.pair_count_bound = 0;
  stop_.use_codim_bound = false;
  stop_.codim_bound = 0;
  stop_.subring_count_bound = 0;
  stop_.stop_with_min_gens = false;
  stop_.level_bounds = nullptr;
}

Computation::~Computation() {}

Computation *Computation::set_stop_conditions(bool always_stop, Xq_arrayint degree_limit,
                                              int basis_element_limit, int syzygy_limit,
                                              int pair_limit, int codim_limit, int subring_limit,
                                              bool just_min_gens, Xq_arrayint length_limit)
{
  stop_.stop_at_once = always_stop;
  // Only the pointer is kept, so the array must stay alive as long as the bound is read.
  stop_.degree_bounds = degree_limit;
  stop_.use_degree_bound = degree_limit != nullptr && degree_limit->len > 0;
  stop_.basis_size_bound = basis_element_limit;
  stop_.syzygy_count_bound = syzygy_limit;
  stop_.pair_count_bound = pair_limit;
  // Zero is a real codimension bound; a negative limit switches it off.
  stop_.use_codim_bound = codim_limit >= 0;
  stop_.codim_bound = codim_limit;
  stop_.subring_count_bound = subring_limit;
  stop_.stop_with_min_gens = just_min_gens;
  stop_.level_bounds = length_limit;
  // The new values are already stored here, so a refusal does not restore the earlier ones.
  if (!stop_conditions_ok()) return nullptr;
  return this;
}

void Computation::text_out(buffer &o) const
{
  o << "status: " << static_cast<int>(computation_status) << newline;
}

void Computation::show() const
{
  buffer o;
  text_out(o);
  emit(o.str());
}
