// Adds up many elements of one ring; rings with big elements collect sums
// in a geobucket so that n additions cost about n log n term moves.
#pragma once

#include "newdelete.hpp"
#include "ring-elem.hpp"

class Ring;

class SumCollector : public our_new_delete
{
 public:
  virtual ~SumCollector() {}
  // Adds f into the sum; f is consumed.
  virtual void add(ring_elem f) = 0;
  // The sum so far; the collector is empty afterwards.
  virtual ring_elem getValue() = 0;
};

// A collector for R: a geobucket for commutative polynomial rings, plain
// additions otherwise.
SumCollector *make_sum_collector_for(const Ring *R);
