/*
 * Makes S-pairs, computes their vectors and hands them out in ascending order from a set of sorted
 * lists. A maker builds a pair with its degree and its own lcm but no vector; s_pair_candidates
 * gathers such pairs for one new element, tagged in bags, so that a caller can choose among them.
 * Chosen pairs enter the heap, remove yields the least, and compute then fills in the S-vector.
 * The heap just relinks pairs through next, so a pair can be in one list at a time, and the
 * maker's remove is what frees it.
 */
#include "groebner-computations/spair.hpp"

#include <cstdio>
#include <cstdlib>

#include <alloca.h>

#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/gbweight.hpp"
#include "groebner-computations/qring-access.hpp"
#include "interface/xq-types.hpp"
#include "monomials/monideal.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"

const int spair_heap_size[s_pair_heap::NHEAP] = {4,       16,      64,       256,
                                                 1024,    4048,    16384,    65536,
                                                 262144,  1048576, 16777216, 268435456};

s_pair_heap::s_pair_heap(const Monoid *M0) : M(M0), top_of_heap(-1), nelems(0)
{
  for (int i = 0; i < NHEAP; i++)
    {
      heap[i] = nullptr;
      n_in_heap[i] = 0;
    }
}

// The second element is not looked at, so two pairs with equal degree and lcm and the same first
// element compare as 0. Input columns have no first element and skip the index test.
int s_pair_heap::compare(const s_pair *a, const s_pair *b) const
{
  if (a->degree < b->degree) return -1;
  if (a->degree > b->degree) return 1;
  const int n = M->monomial_size();
  for (int i = 0; i < n; i++)
    {
      int32_t x = a->lcm[i];
      int32_t y = b->lcm[i];
      if (x < y) return -1;
      if (x > y) return 1;
    }
  if (a->first != nullptr && b->first != nullptr)
    {
      if (a->first->index < b->first->index) return -1;
      if (a->first->index > b->first->index) return 1;
    }
  return 0;
}

// Relinks the nodes without copying, so both arguments are used up as separate lists. Both must be
// ascending already.
s_pair *s_pair_heap::merge(s_pair *a, s_pair *b) const
{
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  s_pair head;
  s_pair *tail = &head;
  while (true)
    {
      if (compare(a, b) == 1)
        {
          tail->next = b;
          tail = b;
          b = b->next;
          if (b == nullptr)
            {
              tail->next = a;
              break;
            }
        }
      else
        {
          tail->next = a;
          tail = a;
          a = a->next;
          if (a == nullptr)
            {
              tail->next = b;
              break;
            }
        }
    }
  return head.next;
}

// Merge sort that deals the list out alternately: 1 2 3 4 5 becomes 5 3 1 and 4 2. The dealing
// reverses the order, so equal pairs may change places. With two or more pairs both halves are
// nonempty and shorter, which ends the recursion.
void s_pair_heap::sort_list(s_pair *&p) const
{
  if (p == nullptr || p->next == nullptr) return;
  s_pair *odd = nullptr;
  s_pair *even = nullptr;
  bool at_odd = true;
  while (p != nullptr)
    {
      s_pair *q = p;
      p = p->next;
      if (at_odd)
        {
          q->next = odd;
          odd = q;
        }
      else
        {
          q->next = even;
          even = q;
        }
      at_odd = !at_odd;
    }
  sort_list(odd);
  sort_list(even);
  p = merge(odd, even);
}

// Does not return; cascade and insert rely on this to avoid indexing past the last list.
void s_pair_heap::too_many_pairs() const
{
  fprintf(stderr, "too many spairs: aborting\n");
  fprintf(stderr, "n_in_heap[%d]=%d\n", NHEAP, n_in_heap[NHEAP - 1]);
  abort();
}

// Moves a full list into the next until one has room. The fourth single insertion fills list 0
// (capacity 4), and its four pairs go to list 1; when that reaches 16, they move on to list 2. The
// emptied list must be cleared, or its pairs would be linked twice.
void s_pair_heap::cascade(int from)
{
  int i = from;
  while (n_in_heap[i] >= spair_heap_size[i])
    {
      if (i + 1 >= NHEAP) too_many_pairs();
      i++;
      heap[i] = merge(heap[i - 1], heap[i]);
      n_in_heap[i] += n_in_heap[i - 1];
      heap[i - 1] = nullptr;
      n_in_heap[i - 1] = 0;
    }
  // Needed even when nothing moved, because remove looks no higher than top_of_heap.
  if (i > top_of_heap) top_of_heap = i;
}

void s_pair_heap::insert(s_pair *&p)
{
  // The new pair is the first argument, so it comes before equal pairs already in list 0.
  heap[0] = merge(p, heap[0]);
  n_in_heap[0]++;
  p = nullptr;
  cascade(0);
  nelems++;
}

// Starts at the first list whose capacity exceeds len, so a long list is merged once instead of
// climbing from the bottom: len 3 goes to list 0, 4 to list 1, 16 to list 2. len must be the true
// length, since the counts rest on it.
void s_pair_heap::insert(s_pair *p, int len)
{
  int i = 0;
  if (len >= 4)
    {
      i = 1;
      while (i < NHEAP && spair_heap_size[i] <= len) i++;
      if (i >= NHEAP) too_many_pairs();
    }
  heap[i] = merge(p, heap[i]);
  n_in_heap[i] += len;
  cascade(i);
  nelems += len;
}

s_pair *s_pair_heap::remove()
{
  if (nelems == 0) return nullptr;
  int best = -1;
  if (top_of_heap < 0)
    best = 0;
  else
    for (int i = 0; i <= top_of_heap; i++)
      {
        if (heap[i] == nullptr) continue;
        // The lists are sorted, so the least pair is one of the heads. On a tie the lower list
        // wins.
        if (best < 0 || compare(heap[best], heap[i]) == 1) best = i;
      }
  if (best < 0 || heap[best] == nullptr) return nullptr;
  s_pair *result = heap[best];
  heap[best] = result->next;
  result->next = nullptr;
  n_in_heap[best]--;
  nelems--;
  // Lowers the top to the next nonempty list to shorten later scans. If no list holds a pair it
  // stays put, which does no harm because nelems is then 0.
  if (top_of_heap >= 0 && heap[top_of_heap] == nullptr)
    {
      int j = top_of_heap - 1;
      while (j >= 0 && heap[j] == nullptr) j--;
      if (j >= 0) top_of_heap = j;
    }
  return result;
}

// The result ascends within each former list but not as a whole. Joining makes one list run on
// into the next while the heads stay set, so a caller that frees these pairs must not use the
// heap's lists again.
s_pair *s_pair_heap::grab_remaining_pairs()
{
  s_pair head;
  head.next = nullptr;
  s_pair *tail = &head;
  for (int i = 0; i < NHEAP; i++)
    {
      if (heap[i] == nullptr) continue;
      tail->next = heap[i];
      while (tail->next != nullptr) tail = tail->next;
    }
  return head.next;
}

// ---- the pairs of the degree-by-degree and sugarless computations ------------------------

s_pair *s_pair_maker::generator(gbvector *f, gbvector *fsyz) const
{
  s_pair *result = new s_pair;
  result->next = nullptr;
  result->next_same = nullptr;
  result->type = SPAIR_GEN;
  result->mark = 0;
  // W must not be null here, unlike in degree, which has a fallback. The pair takes over f and
  // fsyz, and remove frees them.
  result->degree = W->gbvector_weight(f);
  result->lcm = M->make_one();
  R->gbvector_get_lead_monomial(F, f, result->lcm);
  result->first = nullptr;
  result->second = nullptr;
  result->f = f;
  result->fsyz = fsyz;
  return result;
}

int s_pair_maker::degree(const int *lcm, int comp) const
{
  if (W != nullptr) return W->monomial_weight(lcm, comp);
  // Components of a gbvector count from 1, those of F from 0.
  return M->primary_degree(lcm) + F->primary_degree(comp - 1);
}

s_pair *s_pair_maker::ring_pair(gb_elem *p, const int *lcm) const
{
  s_pair *result = new s_pair;
  result->next = nullptr;
  result->next_same = nullptr;
  result->type = SPAIR_RING;
  result->mark = 0;
  result->degree = degree(lcm, p->f->comp);
  // The pair gets its own copy, so callers can reuse their scratch lcm for the next pair.
  result->lcm = M->make_new(lcm);
  result->first = p;
  result->second = nullptr;
  result->f = nullptr;
  result->fsyz = nullptr;
  return result;
}

s_pair *s_pair_maker::pair(gb_elem *p, gb_elem *q, const int *lcm) const
{
  s_pair *result = ring_pair(p, lcm);
  result->type = SPAIR_PAIR;
  result->second = q;
  return result;
}

// Frees what the pair owns; first and second belong to the basis and are merely dropped. The link
// next is lost too, so read it beforehand when walking a list.
void s_pair_maker::remove(s_pair *&p) const
{
  R->gbvector_remove(p->f);
  R->gbvector_remove(p->fsyz);
  p->f = nullptr;
  p->fsyz = nullptr;
  p->first = nullptr;
  p->second = nullptr;
  p->next = nullptr;
  p->next_same = nullptr;
  M->remove(p->lcm);
  p->lcm = nullptr;
  delete p;
  p = nullptr;
}

void s_pair_maker::compute(s_pair *p) const
{
  if (p->f != nullptr) return;
  monomial lead = static_cast<monomial>(alloca(R->monomial_size()));
  monomial u = static_cast<monomial>(alloca(R->monomial_size()));
  R->gbvector_get_lead_monomial(F, p->first->f, lead);
  // Multiplies first up to the lcm, then cancels that lead term with second. For leads x^2 and xy
  // the lcm is x^2y, so u = y, and x times second is what cancels. A ring pair has no second and
  // stops after the product, which may be zero.
  M->divide(p->lcm, lead, u);
  R->gbvector_mult_by_term(F, Fsyz, R->one(), u, p->first->f, p->first->fsyz, p->f, p->fsyz);
  if (p->type == SPAIR_PAIR && p->f != nullptr)
    R->gbvector_reduce_lead_term(F, Fsyz, nullptr, p->f, p->fsyz, p->second->f, p->second->fsyz);
}

// Exponents (2,0,1) and (0,3,0) give true; (2,0,1) and (1,3,0) give false, as both use the first
// variable.
bool exponents_coprime(const int *a, const int *b, int n)
{
  for (int v = 0; v < n; v++)
    if (a[v] > 0 && b[v] > 0) return false;
  return true;
}

// Needs a pair with both elements set, since it reads both indices.
void trace_removed_pair(const s_pair *q)
{
  if (Xq_gbTrace <= 7) return;
  buffer o;
  o << "removed pair[" << q->first->index << " " << q->second->index << "]" << newline;
  emit(o.str());
}

void s_pair_candidates::add_ring_pairs(const PolynomialRing *ring)
{
  const GBRing *R = make.R;
  const Monoid *M = make.M;
  if (R->is_skew_commutative())
    {
      exponents_t e = static_cast<exponents_t>(alloca(R->exponent_vector_size()));
      M->to_expvector(lead, e);
      // The product of the lead with a skew variable it contains vanishes, so multiplying the
      // element by that variable can expose a new lead term. For lead xz with x, y, z skew, pairs
      // arise at x^2z and xz^2, none for y.
      for (int i = 0; i < R->n_skew_commutative_vars(); i++)
        if (e[R->skew_variable(i)] > 0)
          {
            M->mult(lead, R->skew_monomial(i), lcm);
            s_pair *q = make.ring_pair(p, lcm);
            M->to_varpower(q->lcm, vp);
            bags.push_back(int_bag::make_ptr(q, vp.data()));
          }
    }
  int nq = qring_access::n_quotients(ring);
  for (int i = 0; i < nq; i++)
    {
      const gbvector *g = qring_access::quotient_gbvector(ring, i);
      // Quotient elements belong to the ring and have no module component, hence the null module.
      R->gbvector_get_lead_monomial(nullptr, g, other);
      M->lcm(other, lead, lcm);
      s_pair *q = make.ring_pair(p, lcm);
      M->to_varpower(q->lcm, vp);
      bags.push_back(int_bag::make_ptr(q, vp.data()));
    }
}

// p becomes first and q second, so ties in the heap break on the index of p. That both share a
// component is not checked here.
void s_pair_candidates::add_pair(gb_elem *q)
{
  make.R->gbvector_get_lead_monomial(make.F, q->f, other);
  make.M->lcm(other, lead, lcm);
  s_pair *r = make.pair(p, q, lcm);
  make.M->to_varpower(r->lcm, vp);
  bags.push_back(int_bag::make_ptr(r, vp.data()));
}
