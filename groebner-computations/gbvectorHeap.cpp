/*
 * Keeps a growing sum of sorted term lists spread over buckets of increasing capacity, so that
 * adding a short vector rarely touches the long ones. Additions enter at the bucket that fits
 * their length and spill upward; the lead term is found by comparing bucket heads, and equal heads
 * are combined at that moment. Different buckets may therefore hold terms with the same monomial
 * until a lead search or a full merge meets them. A cached index of the lead bucket links the
 * search to the removal, and -1 marks it as unknown.
 */
#include "groebner-computations/gbvectorHeap.hpp"

#include <string>

#include "coeffrings.hpp"
#include "engine.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"

int64_t gbvectorHeap::capacity(int i)
{
  if (i < 0) return 0;
  if (i >= kBuckets - 1) return INT64_MAX;
  if (i < 15) return heap_size[i];
  return int64_t{1} << (2 * (i + 1));  // 4^(i+1), at most 4^29
}

gbvectorHeap::gbvectorHeap(const GBRing *R, const FreeModule *F0)
    : GR(R), F(F0), K(R->get_coefficients()), top_of_heap(-1), mLead(-1)
{
  for (int i = 0; i < kBuckets; i++)
    {
      heap[i] = nullptr;
      len[i] = 0;
    }
}

void gbvectorHeap::add(gbvector *g)
{
  mLead = -1;
  long n = GR->gbvector_n_terms(g);
  // With capacities 4, 16 and 64, a vector of 5 terms starts at bucket 1. A null g counts 0 terms
  // and goes to bucket 0.
  int i = 0;
  while (n >= capacity(i)) i++;
  len[i] = GR->gbvector_add_to_counting(F, heap[i], g, len[i], n);
  // If bucket 1 held 12 terms and the merge gives 17, that reaches 16, so all 17 move on to bucket
  // 2. The unbounded last bucket stops this loop before i + 1 could leave the array.
  while (len[i] >= capacity(i))
    {
      len[i + 1] = GR->gbvector_add_to_counting(F, heap[i + 1], heap[i], len[i + 1], len[i]);
      heap[i] = nullptr;
      len[i] = 0;
      i++;
    }
  if (i > top_of_heap) top_of_heap = i;
}

// a's coefficient += b's coefficient (b's coefficient is given back).
void gbvectorHeap::add_lead_coefficients(gbvector *a, gbvector *b) const
{
  const CoefficientRingZZp *Z = GR->get_ZZp();
  if (Z != nullptr)
    {
      int x, y, s;
      Z->from_ring_elem(x, a->coeff);
      Z->from_ring_elem(y, b->coeff);
      if (Z->is_zero(x))
        s = y;
      else if (Z->is_zero(y))
        s = x;
      else
        Z->add(s, x, y);
      Z->to_ring_elem(a->coeff, s);
      return;
    }
  K->add_to(a->coeff, b->coeff);
}

const gbvector *gbvectorHeap::get_lead_term()
{
  if (top_of_heap < 0)
    {
      mLead = -1;
      return nullptr;
    }
  int lead;
restart:
  lead = -1;
  for (int i = 0; i <= top_of_heap; i++)
    {
      if (heap[i] == nullptr) continue;
      if (lead < 0)
        {
          lead = i;
          continue;
        }
      int cmp = GR->gbvector_compare(F, heap[lead], heap[i]);
      if (cmp > 0) continue;
      if (cmp < 0)
        {
          lead = i;
          continue;
        }
      // Equal monomials: the later bucket's term is folded into the current lead and dropped, so
      // the lead finally returned carries the full coefficient.
      gbvector *t = heap[i];
      add_lead_coefficients(heap[lead], t);
      heap[i] = t->next;
      len[i]--;
      GR->gbvector_remove_term(t);
      if (K->is_zero(heap[lead]->coeff))
        {
          t = heap[lead];
          heap[lead] = t->next;
          len[lead]--;
          GR->gbvector_remove_term(t);
          // The new head of this bucket is smaller than the cancelled term, so buckets already
          // passed over may now hold the lead and must be compared again.
          goto restart;
        }
    }
  mLead = lead;
  return lead < 0 ? nullptr : heap[lead];
}

gbvector *gbvectorHeap::remove_lead_term()
{
  // A negative mLead means either not searched yet or a zero sum; the search settles which, hence
  // the second test.
  if (mLead < 0) get_lead_term();
  if (mLead < 0) return nullptr;
  gbvector *t = heap[mLead];
  heap[mLead] = t->next;
  len[mLead]--;
  t->next = nullptr;
  mLead = -1;
  return t;
}

gbvector *gbvectorHeap::value()
{
  // Goes from short buckets to long ones. Each slot is cleared after its merge because its terms
  // now belong to the result.
  if (top_of_heap < 0) return nullptr;
  gbvector *result = nullptr;
  for (int i = 0; i <= top_of_heap; i++)
    {
      if (heap[i] == nullptr) continue;
      GR->gbvector_add_to(F, result, heap[i]);
      heap[i] = nullptr;
      len[i] = 0;
    }
  top_of_heap = -1;
  mLead = -1;
  return result;
}

gbvector *gbvectorHeap::current_value() const
{
  gbvector *result = nullptr;
  for (int i = 0; i <= top_of_heap; i++)
    {
      if (heap[i] == nullptr) continue;
      // The merge relinks its operands, so each bucket is copied first.
      gbvector *t = GR->gbvector_copy(heap[i]);
      GR->gbvector_add_to(F, result, t);
    }
  return result;
}

void gbvectorHeap::mult_by_coeff(ring_elem c)
{
  if (K->is_zero(c))
    {
      for (int i = top_of_heap; i >= 0; i--)
        {
          GR->gbvector_remove(heap[i]);
          heap[i] = nullptr;
          len[i] = 0;
        }
      // top_of_heap stays as it is; a later lead search just skips the null buckets.
      mLead = -1;
      return;
    }
  for (int i = top_of_heap; i >= 0; i--)
    for (gbvector *t = heap[i]; t != nullptr; t = t->next) K->mult_to(t->coeff, c);
}

void gbvectorHeap::show() const
{
  for (int i = 0; i <= top_of_heap; i++)
    {
      if (heap[i] == nullptr) continue;
      buffer o;
      o << i << " ";
      GR->gbvector_text_out(o, nullptr, heap[i], -1);
      o << "\n";
      emit(o.str());
    }
}
