// Computations: objects that a factory builds from an input and that the
// host then drives by calling start_computation until the status says stop.
//
// Each call of start_computation runs until the work is done, a stop
// condition holds, an error is recorded or the host's interrupt flag is
// seen; the position is kept in the object, so the next call continues.
// The status code tells the caller which case occurred.
#pragma once

#include <cstdint>

#include "interface/xq-types.hpp"
#include "newdelete.hpp"

class buffer;
class GBComputation;
class ResolutionComputation;

enum ComputationStatusCode : int32_t
{
  StatusFailed = 2,             // an error is pending
  StatusInterrupted = 3,
  StatusCreated = 4,
  StatusDone = 6,
  StatusDegreeBound = 7,
  StatusLevelSyzygyBound = 9,   // a resolution's syzygy count bound
  StatusPairBound = 10,
  StatusBasisBound = 11,
  StatusSyzygyBound = 12,
  StatusCodimBound = 13,
  StatusMinGensDone = 14,
  StatusSubringBound = 16,
  StatusComputing = 17          // running; also "no stop condition holds"
};

// 0, -1 or null means no bound.  use_degree_bound is set only with a
// non-empty degree_bounds (entry 0 is the bound); level_bounds[0] is the
// highest level of a resolution.
struct StopConditions
{
  bool stop_at_once;
  bool use_degree_bound;
  Xq_arrayint degree_bounds;
  int32_t basis_size_bound;
  int32_t syzygy_count_bound;
  int32_t pair_count_bound;
  bool use_codim_bound;
  int32_t codim_bound;
  int32_t subring_count_bound;
  bool stop_with_min_gens;
  Xq_arrayint level_bounds;
};

class Computation : public MutableEngineObject
{
  ComputationStatusCode computation_status;

 protected:
  StopConditions stop_;

  Computation();

 public:
  ~Computation() override;

  ComputationStatusCode status() const { return computation_status; }
  ComputationStatusCode set_status(ComputationStatusCode c)
  {
    computation_status = c;
    return c;
  }

  // Fills the stop conditions in order; answers this computation, or null
  // (after an ERROR) when it cannot honour them.
  Computation *set_stop_conditions(bool always_stop, Xq_arrayint degree_limit,
                                   int basis_element_limit, int syzygy_limit, int pair_limit,
                                   int codim_limit, int subring_limit, bool just_min_gens,
                                   Xq_arrayint length_limit);
  const StopConditions &stop_conditions() const { return stop_; }

  virtual bool stop_conditions_ok() = 0;
  // The computation is complete in all degrees up to and including this one.
  virtual int complete_thru_degree() const = 0;
  virtual void start_computation() = 0;

  virtual GBComputation *cast_to_GBComputation() { return nullptr; }
  virtual ResolutionComputation *cast_to_ResolutionComputation() { return nullptr; }

  // Default: the status as "status: <code>".
  virtual void text_out(buffer &o) const;
  // Default: text_out through emit.
  virtual void show() const;
};
