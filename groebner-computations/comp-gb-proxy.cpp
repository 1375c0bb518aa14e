/*
 * Forwards a Groebner basis computation's interface to another one through a single pointer.
 * Limits flow inward when the stop conditions are tested, and status flows outward after a run, so
 * the proxy's status can lag if the held computation is run directly. The other calls use the held
 * pointer without a null test, which is why create refuses null.
 */
#include "groebner-computations/comp-gb-proxy.hpp"

#include "newdelete.hpp"
#include "platform/text/error.hpp"

GBProxy::GBProxy(GBComputation *held) : held_comp(held)
{
  if (held_comp != nullptr) set_status(held_comp->status());
}

GBProxy *GBProxy::create(GBComputation *held)
{
  if (held == nullptr)
    {
      ERROR("expected a Groebner basis computation");
      return nullptr;
    }
  return new GBProxy(held);
}

GBProxy::~GBProxy() {}

bool GBProxy::stop_conditions_ok()
{
  // Copied before the question is asked, so the answer reflects limits set on the proxy since the
  // last call.
  const StopConditions &s = stop_;
  held_comp->set_stop_conditions(s.stop_at_once, s.degree_bounds, s.basis_size_bound,
                                 s.syzygy_count_bound, s.pair_count_bound, s.codim_bound,
                                 s.subring_count_bound, s.stop_with_min_gens, s.level_bounds);
  return held_comp->stop_conditions_ok();
}

int GBProxy::complete_thru_degree() const { return held_comp->complete_thru_degree(); }

void GBProxy::start_computation()
{
  held_comp->start_computation();
  // Must follow the run; read earlier, it would report the state before the computation.
  set_status(held_comp->status());
}

void GBProxy::text_out(buffer &o) const { held_comp->text_out(o); }
void GBProxy::show() const { held_comp->show(); }
const Ring *GBProxy::get_ring() const { return held_comp->get_ring(); }

Computation *GBProxy::set_hilbert_function(const RingElement *h)
{
  // The held computation's own return value is handed back, not replaced by this proxy.
  return held_comp->set_hilbert_function(h);
}

const Matrix *GBProxy::get_gb()
{
  KeepReachable keep(this);
  return held_comp->get_gb();
}
const Matrix *GBProxy::get_mingens()
{
  KeepReachable keep(this);
  return held_comp->get_mingens();
}
const Matrix *GBProxy::get_change()
{
  KeepReachable keep(this);
  return held_comp->get_change();
}
const Matrix *GBProxy::get_syzygies()
{
  KeepReachable keep(this);
  return held_comp->get_syzygies();
}
const Matrix *GBProxy::get_initial(int nparts)
{
  KeepReachable keep(this);
  return held_comp->get_initial(nparts);
}

const Matrix *GBProxy::get_parallel_lead_terms(Xq_arrayint w)
{
  KeepReachable keep(this);
  return held_comp->get_parallel_lead_terms(w);
}

const Matrix *GBProxy::matrix_remainder(const Matrix *m)
{
  KeepReachable keep(this);
  return held_comp->matrix_remainder(m);
}

bool GBProxy::matrix_lift(const Matrix *m, const Matrix **result_remainder,
                          const Matrix **result_quotient)
{
  KeepReachable keep(this);
  return held_comp->matrix_lift(m, result_remainder, result_quotient);
}

int GBProxy::contains(const Matrix *m)
{
  KeepReachable keep(this);
  return held_comp->contains(m);
}
