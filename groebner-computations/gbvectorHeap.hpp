// gbvectorHeap: a geobucket of gbvectors.
//
// The sum is kept as 30 disjoint sorted partial sums ("buckets"); bucket i
// holds fewer than capacity(i) terms: heap_size[i] = 4^(i+1) for the 15
// levels of that table, 4^(i+1) continued for the levels above it, and the
// last level has no bound.  A vector of n terms is merged into the first
// bucket whose capacity exceeds n and a full bucket is merged into the next,
// so each term is merged O(log_4 of the length of the sum) times.  Merges
// relink terms and allocate nothing; finding the lead term reads only the
// first term of each bucket.
//
// The heap does not own its GBRing or free module; its terms are collected
// memory, so the destructor does nothing.
#pragma once

#include <cstdint>

#include "groebner-computations/gbring.hpp"

class gbvectorHeap : public our_new_delete
{
 public:
  static constexpr int kBuckets = 30;
  // The bound on the length of bucket i.
  static int64_t capacity(int i);

  gbvectorHeap(const GBRing *R, const FreeModule *F);
  ~gbvectorHeap() {}
  gbvectorHeap(const gbvectorHeap &) = delete;
  gbvectorHeap &operator=(const gbvectorHeap &) = delete;

  const GBRing *get_gb_ring() const { return GR; }
  const FreeModule *get_freemodule() const { return F; }

  // Adds g into the sum; g's terms are taken over.
  void add(gbvector *g);
  // The lead term of the sum, equal terms at the bucket heads added up and
  // zero sums given back; null when the sum is zero.  The term stays in
  // the heap (and stays valid until the heap changes).
  const gbvector *get_lead_term();
  // Detaches the lead term as a one-term vector; null when the sum is zero.
  gbvector *remove_lead_term();
  // The whole sum; the heap is empty afterwards.
  gbvector *value();
  // A copy of the sum; the heap is unchanged.
  gbvector *current_value() const;
  // Every coefficient times c (a zero c empties the heap).
  void mult_by_coeff(ring_elem c);
  // Per nonempty bucket: its index, a space, its vector and a line end.
  void show() const;

  // Inspection (tests, tracing): the index of the highest bucket in use
  // (-1 when none), bucket i and the number of its terms.
  int top() const { return top_of_heap; }
  const gbvector *bucket(int i) const { return heap[i]; }
  long bucket_length(int i) const { return len[i]; }

 private:
  void add_lead_coefficients(gbvector *a, gbvector *b) const;

  const GBRing *GR;
  const FreeModule *F;
  const Ring *K;
  gbvector *heap[kBuckets];
  long len[kBuckets];
  int top_of_heap;
  int mLead;
};
