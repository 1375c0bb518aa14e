/*
 * Computes a Groebner basis of an ideal generated by binomials, storing each binomial as two
 * exponent arrays without coefficients. Generators and S-pairs wait in one set sorted by degree,
 * then by lcm. The main loop takes the lowest pair, rewrites its binomial by the current basis,
 * and a nonzero result first makes its own pairs and then enters the basis, where it unlinks
 * elements with a divisible lead. Ring, pair set and basis share monomial storage drawn from the
 * ring's stash, so the ring must go last. Exponent or degree overflow throws, and the public calls
 * turn that into an error.
 */
#include "groebner-computations/gb-toric.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <set>
#include <vector>

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "interrupted.hpp"
#include "matrices/matrix-con.hpp"
#include "newdelete.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "platform/text/stash.hpp"
#include "rings/ringelem.hpp"

namespace {

// Being noreturn, this can end the checked helpers below without a value. The exception unwinds to
// the catch blocks in create, add_generators, start_computation or enlarge, which report it as an
// ERROR.
[[noreturn]] void overflow() { throw exc::engine_error("toric Groebner basis: exponent overflow"); }

// The builtin returns true when the exact sum does not fit in 32 bits. A wrapped exponent would
// otherwise pass as a valid monomial and silently change the ideal.
inline int32_t add_checked(int32_t a, int32_t b)
{
  int32_t r;
  if (__builtin_add_overflow(a, b, &r)) overflow();
  return r;
}

inline int32_t sub_checked(int32_t a, int32_t b)
{
  int32_t r;
  if (__builtin_sub_overflow(a, b, &r)) overflow();
  return r;
}

void emit_buffer(buffer &o) { emit(o.str()); }

// A mask of 64 bits: variable i sets bit i mod 64.
uint64_t wide_mask(const_monomial m, int n_vars)
{
  // The mask is exact up to 64 variables. Beyond that variables share bits, for example 0 and 64,
  // so a set bit then only says that one of them occurs.
  uint64_t bits = 0;
  for (int i = 0; i < n_vars; i++)
    if (m[i] > 0) bits |= uint64_t{1} << (i % 64);
  return bits;
}

}  // namespace

// ---- binomial_ring -----------------------------------------------------------------------------

binomial_ring::binomial_ring(const PolynomialRing *R, const int *weights, bool revlex0)
    : ring(R),
      free_module(R->make_FreeModule(1)),
      n_vars(R->n_vars()),
      have_weights(weights != nullptr),
      n_slots(R->n_vars() + 1),
      degrees(newarray_atomic_clear<int>(static_cast<size_t>(R->n_vars()) + 1)),
      weight_vector(nullptr),
      mask_bits(nullptr),
      revlex(revlex0),
      monomials(nullptr)
{
  const Monoid *M = R->getMonoid();
  // Degrees are negated here once, so the slot after the exponents holds minus the degree.
  // Products and quotients can then treat that slot like another exponent, and compare reads a
  // smaller slot as a larger degree.
  for (int i = 0; i < n_vars; i++) degrees[i] = -M->primary_degree_of_var(i);
  mask_bits = newarray_atomic_clear<uint32_t>(static_cast<size_t>(n_vars) + 1);
  // The last variable gets bit 0. With 3 variables, variable 0 has bit 2 and variable 2 has bit 0.
  // From 33 variables on bits are shared: with 40, variables 7 and 39 both use bit 0. Masks can
  // therefore rule a divisor out but not prove one.
  for (int i = 0; i < n_vars; i++) mask_bits[i] = 1u << ((n_vars - 1 - i) % 32);
  if (have_weights)
    {
      // Weights take one more slot, right after the degree slot. The stash below takes its element
      // size from n_slots, so this increment has to come before it.
      n_slots++;
      weight_vector = newarray_atomic_clear<int>(static_cast<size_t>(n_vars) + 1);
      for (int i = 0; i < n_vars; i++) weight_vector[i] = -weights[i];
    }
  monomials = new stash("monomials", static_cast<size_t>(n_slots) * sizeof(int));
}

binomial_ring::binomial_ring(const PolynomialRing *R)
    : ring(R),
      free_module(nullptr),
      n_vars(0),
      have_weights(false),
      n_slots(0),
      degrees(nullptr),
      weight_vector(nullptr),
      mask_bits(nullptr),
      revlex(false),
      monomials(nullptr)
{
  ERROR("Tov: not implemented yet");
}

binomial_ring::~binomial_ring()
{
  delete monomials;
  monomials = nullptr;
}

monomial binomial_ring::new_monomial() const { return static_cast<monomial>(monomials->new_elem()); }

// Copies the degree and weight slots too, so the copy needs no set_weights.
monomial binomial_ring::copy_monomial(const_monomial m) const
{
  monomial result = new_monomial();
  for (int i = 0; i < n_slots; i++) result[i] = m[i];
  return result;
}

monomial binomial_ring::make_monomial(const int *exponents) const
{
  monomial result = new_monomial();
  for (int i = 0; i < n_vars; i++) result[i] = exponents[i];
  set_weights(result);
  return result;
}

// Returns the storage to this ring's stash and nulls the caller's pointer, so a second call does
// nothing. A monomial has to go back to the ring that made it, because the slot count differs
// between rings.
void binomial_ring::remove_monomial(monomial &m) const
{
  if (m == nullptr) return;
  monomials->delete_elem(m);
  m = nullptr;
}

binomial binomial_ring::make_binomial() const { return binomial(new_monomial(), new_monomial()); }

binomial binomial_ring::copy_binomial(const binomial &f) const
{
  return binomial(copy_monomial(f.lead), copy_monomial(f.tail));
}

void binomial_ring::remove_binomial(binomial &f) const
{
  remove_monomial(f.lead);
  remove_monomial(f.tail);
}

// Recomputes the degree and weight slots from the exponents. It is needed after any change that is
// not a slotwise sum or difference, such as a maximum or a clipped subtraction. With variable
// degrees 1 and 3, the monomial x^2 y gets the slot -(2*1 + 3) = -5.
void binomial_ring::set_weights(monomial m) const
{
  // The sums are kept in 64 bits so that a total outside the 32-bit range is still seen by the
  // test below instead of wrapping.
  int64_t deg = 0;
  int64_t wt = 0;
  for (int i = 0; i < n_vars; i++)
    {
      deg += static_cast<int64_t>(m[i]) * degrees[i];
      if (have_weights) wt += static_cast<int64_t>(m[i]) * weight_vector[i];
    }
  // Stored negated: the degree and weight themselves must fit too.
  if (deg < -INT32_MAX || deg > INT32_MAX || wt < -INT32_MAX || wt > INT32_MAX) overflow();
  m[n_vars] = static_cast<int32_t>(deg);
  if (have_weights) m[n_vars + 1] = static_cast<int32_t>(wt);
}

uint32_t binomial_ring::mask(const_monomial m) const
{
  uint32_t result = 0;
  for (int i = 0; i < n_vars; i++) result |= m[i] > 0 ? mask_bits[i] : 0;
  return result;
}

bool binomial_ring::divides(const_monomial m, const_monomial n) const
{
  for (int i = 0; i < n_vars; i++)
    if (m[i] > n[i]) return false;
  return true;
}

// The monomial quotient m : n, each exponent being max(m[i] - n[i], 0). For m = x^3 y and n = x
// y^2 it is x^2. Clipping at zero breaks the additivity of the degree slot, so the slots are
// recomputed.
monomial binomial_ring::quotient(const_monomial m, const_monomial n) const
{
  monomial result = new_monomial();
  for (int i = 0; i < n_vars; i++)
    {
      int32_t d = sub_checked(m[i], n[i]);
      result[i] = d > 0 ? d : 0;
    }
  set_weights(result);
  return result;
}

// The caller owns the result. A maximum is not additive either, hence set_weights: lcm(x^2, xy) =
// x^2 y has degree 3, which no sum of the two degree slots gives.
monomial binomial_ring::monomial_lcm(const_monomial m, const_monomial n) const
{
  monomial result = new_monomial();
  for (int i = 0; i < n_vars; i++) result[i] = m[i] > n[i] ? m[i] : n[i];
  set_weights(result);
  return result;
}

// Exact division, for n dividing m. Unlike quotient it subtracts across all slots, and since
// degree and weight are linear in the exponents their slots come out right without recomputing.
monomial binomial_ring::divide(const_monomial m, const_monomial n) const
{
  monomial result = new_monomial();
  for (int i = 0; i < n_slots; i++) result[i] = sub_checked(m[i], n[i]);
  return result;
}

monomial binomial_ring::mult(const_monomial m, const_monomial n) const
{
  monomial result = new_monomial();
  for (int i = 0; i < n_slots; i++) result[i] = add_checked(m[i], n[i]);
  return result;
}

monomial binomial_ring::spair(const_monomial a, const_monomial b, const_monomial c) const
{
  monomial result = copy_monomial(a);
  spair_to(result, b, c);
  return result;
}

// Replaces a by a * c / b in place, where b must divide a. With b = x^2 and c = y, the monomial
// x^3 becomes xy. This is the rewriting step behind each reduction. The difference c - b is formed
// first and may be negative, while the sum is nonnegative as long as b divides a.
void binomial_ring::spair_to(monomial a, const_monomial b, const_monomial c) const
{
  for (int i = 0; i < n_slots; i++) a[i] = add_checked(a[i], sub_checked(c[i], b[i]));
}

// Compares exponents only, which lets pair_is_needed test an lcm without allocating one.
bool binomial_ring::lcm_equals(const_monomial m, const_monomial n, const_monomial l) const
{
  for (int i = 0; i < n_vars; i++)
    if ((m[i] > n[i] ? m[i] : n[i]) != l[i]) return false;
  return true;
}

bool binomial_ring::gcd_is_one(const_monomial m, const_monomial n) const
{
  for (int i = 0; i < n_vars; i++)
    if (m[i] > 0 && n[i] > 0) return false;
  return true;
}

// Divides both terms by their gcd: x^2 y - x z becomes xy - z. The result says whether anything
// was divided out.
bool binomial_ring::remove_content(binomial &f) const
{
  bool changed = false;
  for (int i = 0; i < n_vars; i++)
    if (f.lead[i] > 0 && f.tail[i] > 0)
      {
        // The common part is at most either exponent, so the plain subtractions below cannot go
        // negative. The degree and weight slots are stale until the set_weights calls after the
        // loop.
        int32_t c = f.lead[i] < f.tail[i] ? f.lead[i] : f.tail[i];
        f.lead[i] -= c;
        f.tail[i] -= c;
        changed = true;
      }
  if (changed)
    {
      set_weights(f.lead);
      set_weights(f.tail);
    }
  return changed;
}

// The term order that decides which term is the lead: weight, then degree, then exponents from the
// last variable down. It returns 1 when m is larger, and the first two tests look reversed because
// those slots are negated. For y^2 against xz in x, y, z of degree 1, the last variable differs:
// with revlex the smaller exponent 0 makes y^2 larger, without it xz is larger.
int binomial_ring::compare(const_monomial m, const_monomial n) const
{
  if (have_weights && m[n_vars + 1] != n[n_vars + 1]) return m[n_vars + 1] < n[n_vars + 1] ? 1 : -1;
  if (m[n_vars] != n[n_vars]) return m[n_vars] < n[n_vars] ? 1 : -1;
  for (int i = n_vars - 1; i >= 0; i--)
    if (m[i] != n[i])
      {
        bool m_larger = revlex ? m[i] < n[i] : m[i] > n[i];
        return m_larger ? 1 : -1;
      }
  return 0;
}

// The same tests with degree before weight. The basis list is sorted by this order and not by
// compare, because the divisor search stops at the first lead of too large a degree. A monomial of
// degree 5 and weight 1 is larger than one of degree 2 and weight 3 here, but smaller in compare.
int binomial_ring::graded_compare(const_monomial m, const_monomial n) const
{
  if (m[n_vars] != n[n_vars]) return m[n_vars] < n[n_vars] ? 1 : -1;
  if (have_weights && m[n_vars + 1] != n[n_vars + 1]) return m[n_vars + 1] < n[n_vars + 1] ? 1 : -1;
  for (int i = n_vars - 1; i >= 0; i--)
    if (m[i] != n[i])
      {
        bool m_larger = revlex ? m[i] < n[i] : m[i] > n[i];
        return m_larger ? 1 : -1;
      }
  return 0;
}

bool binomial_ring::is_equal(const_monomial m, const_monomial n) const
{
  for (int i = 0; i < n_vars; i++)
    if (m[i] != n[i]) return false;
  return true;
}

// Restores the invariant lead > tail by swapping pointers. A result of 0 means the two terms are
// equal, so the binomial is zero; f is left allocated and the caller has to free it.
int binomial_ring::normalize(binomial &f) const
{
  int c = compare(f.lead, f.tail);
  if (c == 0) return 0;
  if (c < 0)
    {
      monomial t = f.lead;
      f.lead = f.tail;
      f.tail = t;
    }
  return 1;
}

// Rewrites only the lead, which g.lead must divide. The new lead may lie below the tail, so the
// order is restored, and 0 reports that the terms cancelled.
int binomial_ring::one_reduction_step(binomial &f, const binomial &g) const
{
  spair_to(f.lead, g.lead, g.tail);
  return normalize(f);
}

bool binomial_ring::calc_s_pair(const binomial_s_pair &s, binomial &f) const
{
  const binomial &a = s.first->f;
  const binomial &b = s.second->f;
  for (int i = 0; i < n_slots; i++)
    {
      f.lead[i] = add_checked(s.lcm[i], sub_checked(a.tail[i], a.lead[i]));
      f.tail[i] = add_checked(s.lcm[i], sub_checked(b.tail[i], b.lead[i]));
    }
  return normalize(f) != 0;
}

// Moves m to this ring's storage and returns the old array to old_ring, which must therefore still
// exist. Variables keep their indices. Degree and weight are computed afresh, since the slots sit
// at other positions and the weights may differ.
void binomial_ring::translate_monomial(const binomial_ring *old_ring, monomial &m) const
{
  if (m == nullptr) return;
  if (old_ring->n_vars > n_vars)
    throw exc::engine_error("toric Groebner basis: cannot move to a ring with fewer variables");
  monomial result = new_monomial();
  for (int i = 0; i < old_ring->n_vars; i++) result[i] = m[i];
  old_ring->remove_monomial(m);
  set_weights(result);
  m = result;
}

void binomial_ring::translate_binomial(const binomial_ring *old_ring, binomial &f) const
{
  translate_monomial(old_ring, f.lead);
  translate_monomial(old_ring, f.tail);
}

// Accepts exactly two terms and writes their exponents into the monomials already held by f. On
// false f still owns its storage, so the caller frees it.
bool binomial_ring::vector_to_binomial(vec v, binomial &f) const
{
  if (v == nullptr) return false;
  Nterm *t = v->coeff;
  if (t == nullptr || t->next == nullptr || t->next->next != nullptr) return false;
  const Monoid *M = ring->getMonoid();
  M->to_expvector(t->monom, f.lead);
  M->to_expvector(t->next->monom, f.tail);
  set_weights(f.lead);
  set_weights(f.tail);
  normalize(f);
  return true;
}

// The coefficient is one, in component 0 of the rank one free module.
vec binomial_ring::monomial_to_vector(const_monomial m) const
{
  if (m == nullptr) return nullptr;
  const PolyRingFlat *P = ring->cast_to_PolyRingFlat();
  const Ring *K = ring->getCoefficients();
  ring_elem a = P->make_logical_term(K, K->one(), m);
  return ring->make_vec(0, a);
}

vec binomial_ring::binomial_to_vector(const binomial &f) const
{
  vec result = monomial_to_vector(f.lead);
  vec tail = monomial_to_vector(f.tail);
  ring->subtract_vec_to(result, tail);
  return result;
}

// Chooses between f and its lead term alone. With n = 0 the result is all of f; with 1 the tail
// stays only if it has the lead's degree, with 2 also only if it has the lead's weight; other
// values give the lead. For variables of degree 1, x^2 - y with n = 1 gives x^2.
vec binomial_ring::binomial_to_vector(const binomial &f, int n) const
{
  bool whole = false;
  switch (n)
    {
      case 0: whole = true; break;
      case 1: whole = degree(f.lead) == degree(f.tail); break;
      case 2:
        whole = degree(f.lead) == degree(f.tail) &&
                (!have_weights || weight(f.lead) == weight(f.tail));
        break;
      default: break;
    }
  return whole ? binomial_to_vector(f) : monomial_to_vector(f.lead);
}

void binomial_ring::monomial_out(buffer &o, const_monomial m) const
{
  if (m == nullptr) return;
  const Monoid *M = ring->getMonoid();
  // Builds the variable-power form the monoid reads: the total length first, then (variable,
  // exponent) pairs with the variables descending. Variable 0 squared times variable 3 becomes 5,
  // 3, 1, 0, 2.
  gc_vector<int> vp;
  vp.push_back(0);
  for (int i = n_vars - 1; i >= 0; i--)
    if (m[i] != 0)
      {
        vp.push_back(i);
        vp.push_back(m[i]);
      }
  vp[0] = static_cast<int>(vp.size());
  monomial e = M->make_one();
  M->from_varpower(vp.data(), e);
  M->elem_text_out(o, e, true);
  M->remove(e);
}

void binomial_ring::elem_text_out(buffer &o, const binomial &f) const
{
  monomial_out(o, f.lead);
  if (f.tail != nullptr)
    {
      o << "-";
      monomial_out(o, f.tail);
    }
}

// ---- binomial_s_pair_set -----------------------------------------------------------------------

binomial_s_pair_set::binomial_s_pair_set(const binomial_ring *R)
    : ring(R),
      last_lcm(nullptr),
      degrees(new s_pair_degree_list(-1, R)),
      n_pairs(0),
      max_degree(0)
{
  // Two counters per degree: entry 2d counts the pairs ever inserted, entry 2d + 1 those still
  // waiting. These two serve degree 0, matching max_degree = 0.
  counts.push_back(0);
  counts.push_back(0);
}

void binomial_s_pair_set::remove_pair_list(pair_node *&p)
{
  while (p != nullptr)
    {
      pair_node *q = p;
      p = p->next;
      delete q;
    }
}

// The map keys are the very lcm pointers freed here, so no lookup may happen between this loop and
// the clear, which compares no keys.
void binomial_s_pair_set::remove_lcm_lists(lcm_map &lcms)
{
  for (auto &entry : lcms)
    {
      s_pair_lcm_list *q = entry.second;
      ring->remove_monomial(q->lcm);
      remove_pair_list(q->pairs);
      delete q;
    }
  lcms.clear();
}

binomial_s_pair_set::~binomial_s_pair_set()
{
  // Starts at the sentinel of degree -1 that heads the list, so it is deleted along with the real
  // degrees. The lcms go back to the ring's stash, which is why the ring must outlive this set.
  while (degrees != nullptr)
    {
      s_pair_degree_list *d = degrees;
      degrees = degrees->next;
      remove_lcm_lists(d->lcms);
      delete d;
    }
  ring->remove_monomial(last_lcm);
}

// Takes ownership of s.lcm. Pairs with equal lcm share one monomial: if the degree's tree already
// has it, the new copy is freed, else it becomes both the key and the list's lcm. New pairs go to
// the front, so next hands out the latest of a list first.
void binomial_s_pair_set::insert_pair(s_pair_degree_list *p, binomial_s_pair &s)
{
  auto it = p->lcms.find(s.lcm);
  s_pair_lcm_list *found;
  if (it != p->lcms.end())
    {
      found = it->second;
      ring->remove_monomial(s.lcm);
    }
  else
    {
      found = new s_pair_lcm_list;
      found->lcm = s.lcm;
      found->pairs = nullptr;
      p->lcms.emplace(found->lcm, found);
    }
  pair_node *n = new pair_node;
  n->first = s.first;
  n->second = s.second;
  n->next = found->pairs;
  found->pairs = n;
}

// Has to run before a degree is used as an index: a negative one would become a huge size_t, and a
// very large one would make the counters grow to match.
void binomial_s_pair_set::check_degree(int d)
{
  if (d < 0) throw exc::engine_error("toric Groebner basis: negative pair degree");
  if (d > max_degree_held)
    throw exc::engine_error("toric Groebner basis: degree " + std::to_string(d) +
                            " is above " + std::to_string(max_degree_held) +
                            ", the largest degree of a pair");
}

void binomial_s_pair_set::insert(binomial_s_pair s)
{
  int d = ring->degree(s.lcm);
  check_degree(d);
  if (d > max_degree)
    {
      // Degree d needs entries 2d and 2d + 1, hence the size 2d + 2: for d = 5 that is 12, with 10
      // and 11 in use. Counters of skipped degrees start at zero.
      counts.resize(2 * static_cast<size_t>(d) + 2, 0);
      max_degree = d;
    }
  counts[2 * static_cast<size_t>(d)]++;
  counts[2 * static_cast<size_t>(d) + 1]++;

  // The walk begins at the sentinel, so p is never null and a new lowest degree needs no special
  // case.
  s_pair_degree_list *p = degrees;
  while (p->next != nullptr && p->next->degree < d) p = p->next;
  if (p->next == nullptr || p->next->degree != d)
    {
      s_pair_degree_list *node = new s_pair_degree_list(d, ring);
      node->next = p->next;
      p->next = node;
    }
  p = p->next;
  insert_pair(p, s);
  n_pairs++;
  p->count++;
}

// A generator waits as a pair whose second element is null, under a copy of its lead. The set
// frees its lcms, so it must not be given the generator's own monomial.
void binomial_s_pair_set::insert(binomial_gb_elem *p)
{
  insert(binomial_s_pair(p, nullptr, ring->copy_monomial(p->f.lead)));
}

// Hands out a pair of the lowest waiting degree, from the first lcm in that degree's tree. It
// returns false when nothing waits or when that degree exceeds the bound; the bound itself is
// included, so 5 still lets degree 5 through. On false the result arguments are unchanged.
bool binomial_s_pair_set::next(const int *degree_bound, binomial_s_pair &result,
                               int &result_degree)
{
  s_pair_degree_list *d = degrees->next;
  if (d == nullptr) return false;
  if (degree_bound != nullptr && d->degree > *degree_bound) return false;
  auto first = d->lcms.begin();
  s_pair_lcm_list *l = first->second;
  pair_node *n = l->pairs;
  // The lcm is lent, not given. It stays with its list or, once the list is empty, in last_lcm, so
  // the caller must not free it and may rely on it only until the next call.
  result = binomial_s_pair(n->first, n->second, l->lcm);
  result_degree = d->degree;
  l->pairs = n->next;
  delete n;
  d->count--;
  n_pairs--;
  counts[2 * static_cast<size_t>(d->degree) + 1]--;
  if (l->pairs == nullptr)
    {
      // The entry is erased while its key is still alive. The lcm then moves to last_lcm instead
      // of being freed, since the pair just returned points to it; the one kept before is released
      // now.
      d->lcms.erase(first);
      ring->remove_monomial(last_lcm);
      last_lcm = l->lcm;
      delete l;
      if (d->lcms.empty())
        {
          // Empty degrees are unlinked at once, so the node after the sentinel always holds a
          // waiting pair. A later insert of the same degree makes a new node.
          degrees->next = d->next;
          remove_lcm_lists(d->lcms);
          delete d;
        }
    }
  return true;
}

int binomial_s_pair_set::n_elems(int d) const
{
  for (s_pair_degree_list *p = degrees->next; p != nullptr; p = p->next)
    if (p->degree == d) return p->count;
  return 0;
}

int binomial_s_pair_set::lowest_degree() const
{
  return degrees->next == nullptr ? -1 : degrees->next->degree;
}

// Moves the waiting lcms to the new ring. The degree nodes are kept as they are, which relies on
// the shared variables having the same degree in both rings.
void binomial_s_pair_set::enlarge(const binomial_ring *new_ring)
{
  if (new_ring->n_variables() < ring->n_variables())
    throw exc::engine_error("toric Groebner basis: cannot move to a ring with fewer variables");
  const binomial_ring *old = ring;
  old->remove_monomial(last_lcm);
  ring = new_ring;
  // The keys change with the ring: rebuild each degree's tree.
  for (s_pair_degree_list *d = degrees->next; d != nullptr; d = d->next)
    {
      lcm_map fresh(lcm_order{new_ring});
      for (auto &entry : d->lcms)
        {
          s_pair_lcm_list *l = entry.second;
          // Frees the old array, which is still a key of d->lcms. The loop goes on by iterator and
          // needs no key; the old tree, swapped into fresh, is then destroyed without comparisons.
          new_ring->translate_monomial(old, l->lcm);
          fresh.emplace(l->lcm, l);
        }
      d->lcms.swap(fresh);
    }
}

void binomial_s_pair_set::stats() const
{
  buffer o;
  o << " degree" << "   pairs" << "   left" << "   done" << newline;
  long inserted = 0, left = 0;
  for (int k = 0; k <= max_degree; k++)
    {
      int in = counts[2 * static_cast<size_t>(k)];
      int lf = counts[2 * static_cast<size_t>(k) + 1];
      inserted += in;
      left += lf;
      o.put(k, 7);
      o << " ";
      o.put(in, 6);
      o << " ";
      o.put(lf, 6);
      o << " ";
      // Pairs done are those inserted minus those left, so pairs that were dropped or reduced to
      // zero count as done.
      o.put(in - lf, 6);
      o << newline;
    }
  o << "  total ";
  o.put(static_cast<int>(inserted), 6);
  o << " ";
  o.put(static_cast<int>(left), 6);
  o << " ";
  o.put(static_cast<int>(inserted - left), 6);
  o << newline;
  emit_buffer(o);
}

// ---- binomialGB --------------------------------------------------------------------------------

binomialGB::binomialGB(const binomial_ring *R, bool, bool tail_criterion0)
    : ring(R), first(nullptr), max_degree(0), tail_criterion(tail_criterion0)
{
}

binomialGB::~binomialGB()
{
  // Deletes the list nodes only. The elements belong to the computation, which also holds those no
  // longer in the basis.
  while (first != nullptr)
    {
      basis_node *p = first;
      first = first->next;
      delete p;
    }
}

// Only switches the ring. The masks and the lookup are still those of the old ring, so reset_masks
// must follow once the elements have been translated, and no divisor may be sought in between.
void binomialGB::enlarge(const binomial_ring *new_ring)
{
  if (new_ring->n_variables() < ring->n_variables())
    throw exc::engine_error("toric Groebner basis: cannot move to a ring with fewer variables");
  ring = new_ring;
}

void binomialGB::reset_masks()
{
  lookup_valid = false;
  // Mask bits count from the last variable, so they move with the ring.
  for (basis_node *p = first; p != nullptr; p = p->next) p->mask = ring->mask(p->element->f.lead);
}

// Copies the list into a flat array in the same order, so that a search reads degree and mask
// without following links. The entries keep pointers to the lead monomials: a lead that moves in
// memory makes the array stale, while tails are rewritten in place.
void binomialGB::refresh_lookup() const
{
  lookup.clear();
  for (basis_node *p = first; p != nullptr; p = p->next)
    lookup.push_back(lookup_entry{p->mask, ring->degree(p->element->f.lead), p->element->f.lead,
                                  p->element, ring->mask(p->element->f.tail),
                                  wide_mask(p->element->f.lead, ring->n_variables())});
  lookup_valid = true;
}

// Returns the first basis element whose lead divides m, or null.
binomial_gb_elem *binomialGB::find_divisor(const_monomial m) const
{
  if (!lookup_valid) refresh_lookup();
  uint32_t mmask = ring->mask(m);
  int d = ring->degree(m);
  int nv = ring->n_variables();
  for (const lookup_entry &e : lookup)
    {
      // Leads come in ascending degree and variables have positive degree, so a lead of larger
      // degree cannot divide m, nor can any after it.
      if (e.degree > d) return nullptr;
      // A mask bit of the lead that m lacks means a variable that m does not contain. Most of the
      // work of a failed test is saved here; a passed mask still needs the exponents compared.
      if ((mmask & e.mask) != e.mask) continue;
      int i = 0;
      while (i < nv && e.lead[i] <= m[i]) i++;
      if (i == nv) return e.element;
    }
  return nullptr;
}

// The same search in a list of quotients. It also stops at the first larger degree, so the list
// must be ascending in degree, as ideal_quotient builds it.
binomialGB::monomial_list *binomialGB::find_divisor(monomial_list *I, const_monomial m) const
{
  uint32_t mmask = ring->mask(m);
  int d = ring->degree(m);
  for (monomial_list *p = I; p != nullptr; p = p->next)
    {
      if (ring->degree(p->monom) > d) return nullptr;
      if ((mmask & p->mask) != p->mask) continue;
      if (ring->divides(p->monom, m)) return p;
    }
  return nullptr;
}

// Rewrites m in place until no lead divides it. Each step replaces a lead by its smaller tail, so
// with positive variable degrees the loop ends.
void binomialGB::reduce_monomial(monomial m) const
{
  binomial_gb_elem *g;
  while ((g = find_divisor(m)) != nullptr) ring->spair_to(m, g->f.lead, g->f.tail);
}

// Reduces f in place, lead first and then tail, and returns false if it becomes zero. With x^2 - y
// in the basis, x^3 - xy turns into xy - xy and vanishes. The caller keeps ownership of f either
// way.
bool binomialGB::reduce(binomial &f) const
{
  binomial_gb_elem *g;
  while ((g = find_divisor(f.lead)) != nullptr)
    {
      ring->spair_to(f.lead, g->f.lead, g->f.tail);
      // The rewritten lead can drop below the old tail. Without the swap the loop would go on with
      // the smaller term and miss reductions of the true lead.
      if (ring->normalize(f) == 0) return false;
    }
  reduce_monomial(f.tail);
  return ring->normalize(f) != 0;
}

// Finds the minimal generators among the quotients lead : m over the basis, leaving the answer in
// scratch and returning their number. For m = xy and leads yz and xz^2 the quotients are z and
// z^2, and only z is kept. In scratch, kept lists one producer per minimal quotient, owner maps a
// producer to it, and found lists the producers in the order met. The next call overwrites this.
size_t binomialGB::minimal_quotients(const_monomial m, bool coprime_leads) const
{
  if (!lookup_valid) refresh_lookup();
  quotient_scratch &S = scratch;
  size_t n = lookup.size();
  int nv = ring->n_variables();
  S.masks.resize(n);
  S.degrees.resize(n);
  // An owner of -1 marks a lead that was left out or whose quotient has a proper divisor.
  S.owner.assign(n, -1);
  S.order.clear();
  S.kept.clear();
  S.found.clear();
  S.last_found.clear();
  // lead : m differs from lead only where m is positive: its degree and
  // mask follow from the lead's and those variables alone (each variable
  // has a bit of its own up to 64 variables).
  S.support.clear();
  for (int i = 0; i < nv; i++)
    if (m[i] > 0) S.support.push_back(i);
  // A lead sharing no variable with m is its own quotient; no other lead
  // divides it, nor does it divide another quotient (no lead divides
  // another): leaving it out changes none of the others.
  uint32_t m_mask = ring->mask(m);
  int top = 0;
  for (size_t k = 0; k < n; k++)
    {
      const lookup_entry &e = lookup[k];
      // Disjoint masks prove the leads coprime. With more than 32 variables a coprime lead can
      // still get past through a shared bit; that is harmless here, but callers cannot take the
      // remaining leads to be non-coprime.
      if (!coprime_leads && (e.mask & m_mask) == 0) continue;
      int d = e.degree;
      uint64_t q_mask = e.wide_mask;
      for (int i : S.support)
        {
          // Removes the common part variable by variable. For lead x^3 y and m = x^2 y^2 with
          // degrees 1, the common part is x^2 y, so the degree falls from 4 to 1. The bit of y is
          // cleared because its exponent is used up, leaving the quotient x.
          int32_t common = e.lead[i] < m[i] ? e.lead[i] : m[i];
          d -= common * ring->variable_degree(i);
          if (e.lead[i] <= m[i]) q_mask &= ~(uint64_t{1} << (i % 64));
        }
      // With shared bits, clearing one could hide another variable that is still present, so the
      // mask is rebuilt from scratch.
      if (nv > 64)
        {
          q_mask = 0;
          for (int i = 0; i < nv; i++)
            if (e.lead[i] > m[i]) q_mask |= uint64_t{1} << (i % 64);
        }
      // A quotient has at most the degree of its lead, and max_degree is the largest lead degree
      // inserted so far. The test also guards the bucket index below.
      if (d < 0 || d > max_degree)
        throw exc::engine_error("toric Groebner basis: quotient degree out of range");
      S.masks[k] = q_mask;
      S.degrees[k] = d;
      if (d > top) top = d;
      S.order.push_back(static_cast<int>(k));
    }
  // By ascending degree, within a degree the later basis elements first: a
  // counting sort while the degrees are few, else a comparison sort.
  size_t c = S.order.size();
  // The counting sort costs about top + c steps, so it is used only while the degree range stays
  // in proportion to the number of quotients.
  if (static_cast<size_t>(top) <= 4 * c + 64)
    {
      S.bucket_start.assign(static_cast<size_t>(top) + 2, 0);
      // Counting one place higher makes the prefix sums give each degree its first slot. Degrees
      // 2, 0, 2 for elements 0, 1, 2 yield the starts 0, 1, 1, 3.
      for (int k : S.order) S.bucket_start[static_cast<size_t>(S.degrees[static_cast<size_t>(k)]) + 1]++;
      for (size_t d = 1; d < S.bucket_start.size(); d++) S.bucket_start[d] += S.bucket_start[d - 1];
      S.sorted.resize(c);
      // Filling from the back puts later elements first within a degree: in that example the order
      // becomes 1, 2, 0, the same as the comparison sort gives.
      for (size_t j = c; j-- > 0;)
        {
          size_t k = static_cast<size_t>(S.order[j]);
          S.sorted[static_cast<size_t>(S.bucket_start[static_cast<size_t>(S.degrees[k])]++)] =
              static_cast<int>(k);
        }
      S.order.swap(S.sorted);
    }
  else
    std::sort(S.order.begin(), S.order.end(), [&](int a, int b) {
      int da = S.degrees[static_cast<size_t>(a)], db = S.degrees[static_cast<size_t>(b)];
      return da != db ? da < db : a > b;
    });
  n = c;

  // lead_a : m divides lead_b : m, read off the leads.  Up to 64 variables
  // the masks are exact: only the variables of the first quotient count,
  // positive in both, so that the leads compare as they are.
  auto divides = [&](int a, int b) {
    uint64_t mask_a = S.masks[static_cast<size_t>(a)];
    if ((mask_a & ~S.masks[static_cast<size_t>(b)]) != 0) return false;
    const int32_t *x = lookup[static_cast<size_t>(a)].lead;
    const int32_t *y = lookup[static_cast<size_t>(b)].lead;
    if (nv <= 64)
      {
        for (uint64_t bits = mask_a; bits != 0; bits &= bits - 1)
          {
            // Visits the set bits from the lowest up; the loop's update clears the one just
            // handled.
            int i = __builtin_ctzll(bits);
            if (x[i] > y[i]) return false;
          }
        return true;
      }
    for (int i = 0; i < nv; i++)
      {
        // Here a mask bit can stand for several variables, so the clipped quotient exponents are
        // compared for all of them.
        int32_t qx = x[i] - m[i], qy = y[i] - m[i];
        if ((qx > 0 ? qx : 0) > (qy > 0 ? qy : 0)) return false;
      }
    return true;
  };
  for (size_t begin = 0, next_degree; begin < n; begin = next_degree)
    {
      int deg = S.degrees[static_cast<size_t>(S.order[begin])];
      next_degree = begin;
      while (next_degree < n && S.degrees[static_cast<size_t>(S.order[next_degree])] == deg)
        next_degree++;
      // Entries before this index have a smaller degree and are proper divisors; entries from it
      // on have the current degree. The two loops below treat them differently.
      size_t lower = S.kept.size();
      for (size_t j = begin; j < next_degree; j++)
        {
          int k = S.order[j];
          bool dropped = false;
          // A quotient with a divisor of smaller degree is not minimal, and its element is not
          // recorded as a producer either.
          for (size_t r = 0; r < lower && !dropped; r++) dropped = divides(S.kept[r], k);
          if (dropped) continue;
          // Of equal degree, a divisor is equal: k produces it too.
          for (size_t r = lower; r < S.kept.size() && !dropped; r++)
            if (divides(S.kept[r], k))
              {
                S.owner[static_cast<size_t>(k)] = S.kept[r];
                // Overwritten by each further producer, so it ends at the earliest basis element
                // of the group. For m = xy and leads xz, yz at positions 0, 1, both quotients are
                // z: 1 is kept first, then last_found becomes 0.
                S.last_found[r] = k;
                S.found.push_back(k);
                dropped = true;
              }
          if (dropped) continue;
          S.owner[static_cast<size_t>(k)] = k;
          S.kept.push_back(k);
          S.last_found.push_back(k);
          S.found.push_back(k);
        }
      // Within a degree the result lists the last kept first.
      std::reverse(S.kept.begin() + static_cast<long>(lower), S.kept.end());
      // Reversed together with kept, so that index r names the same quotient in both. The owner
      // array goes by basis position and needs no change.
      std::reverse(S.last_found.begin() + static_cast<long>(lower), S.last_found.end());
    }
  return S.kept.size();
}

// Builds the minimal quotients as a list that the caller frees with remove_monomial_list. Leads
// coprime to m take part, since their quotients also belong to the ideal. An empty basis gives
// null.
binomialGB::monomial_list *binomialGB::ideal_quotient(const_monomial m) const
{
  if (first == nullptr) return nullptr;
  // This call also brings the lookup up to date, so the positions used below agree with it.
  size_t count = minimal_quotients(m, true);
  const quotient_scratch &S = scratch;
  // One node per minimal quotient, in the order of kept; each names its
  // producers, the last found first.
  std::vector<monomial_list *, gc_allocator<monomial_list *>> node_of(lookup.size(), nullptr);
  monomial_list *result = nullptr;
  monomial_list **end = &result;
  for (size_t r = 0; r < count; r++)
    {
      size_t k = static_cast<size_t>(S.kept[r]);
      monomial_list *node = new monomial_list;
      node->monom = ring->quotient(lookup[k].lead, m);
      node->mask = ring->mask(node->monom);
      node->elements = nullptr;
      node->next = nullptr;
      node_of[k] = node;
      *end = node;
      end = &node->next;
    }
  for (int k : S.found)
    {
      // Goes from producer to the kept quotient it equals, and from there to that quotient's node;
      // found contains only producers with an owner, so the index is valid.
      monomial_list *node = node_of[static_cast<size_t>(S.owner[static_cast<size_t>(k)])];
      basis_node *e = new basis_node;
      e->element = lookup[static_cast<size_t>(k)].element;
      e->mask = lookup[static_cast<size_t>(k)].mask;
      e->next = node->elements;
      node->elements = e;
    }
  return result;
}

// Frees the quotient monomials and both kinds of nodes, but not the basis elements they refer to.
void binomialGB::remove_monomial_list(monomial_list *&I) const
{
  while (I != nullptr)
    {
      monomial_list *p = I;
      I = I->next;
      ring->remove_monomial(p->monom);
      while (p->elements != nullptr)
        {
          basis_node *e = p->elements;
          p->elements = e->next;
          delete e;
        }
      delete p;
    }
}

// Adds the pairs of f with the current basis, at most one for each minimal quotient. It has to run
// before f is inserted: the quotient of f's lead by itself is 1, which divides every other
// quotient, so no pair with another element would be left.
void binomialGB::make_new_pairs(binomial_s_pair_set *Pairs, binomial_gb_elem *f) const
{
  if (first == nullptr) return;
  size_t count = minimal_quotients(f->f.lead, false);
  for (size_t r = 0; r < count; r++)
    {
      // The pair of f with the producer of this quotient found last.
      binomial_gb_elem *q = lookup[static_cast<size_t>(scratch.last_found[r])].element;
      // An exact test for coprime leads that got through on a shared mask bit. The S-pair of two
      // elements with coprime leads reduces to zero.
      if (ring->gcd_is_one(f->f.lead, q->f.lead)) continue;
      // When the tails share a variable, both terms of the S-pair contain it. The constructor
      // enables this criterion only when homogeneous and nondegenerate are set and bigcell is not.
      if (tail_criterion && !ring->gcd_is_one(f->f.tail, q->f.tail)) continue;
      // The new lcm passes to the pair set, which frees it or keeps it as a key.
      Pairs->insert(binomial_s_pair(f, q, ring->monomial_lcm(f->f.lead, q->f.lead)));
    }
}

// Inserts f in order, reduces the tails that f's lead now divides and unlinks elements whose lead
// it divides. It expects f already reduced by the basis, so no existing lead divides that of f.
// List and lookup are changed in step, which saves a rebuild for each new element.
void binomialGB::minimalize_and_insert(binomial_gb_elem *f)
{
  if (!lookup_valid) refresh_lookup();
  basis_node *node = new basis_node;
  node->element = f;
  node->mask = ring->mask(f->f.lead);
  int d = ring->degree(f->f.lead);
  if (d > max_degree) max_degree = d;

  // After every element whose lead is not larger in graded_compare: found
  // by bisection in the lookup, which follows the list.
  size_t pos = static_cast<size_t>(
      std::upper_bound(lookup.begin(), lookup.end(), f->f.lead,
                       [&](const_monomial m, const lookup_entry &e) {
                         return ring->graded_compare(e.lead, m) > 0;
                       }) -
      lookup.begin());
  // A temporary node before the first one, so that inserting at the front needs no separate case.
  // Removals happen only behind the new node, so first stays right after it is set below.
  basis_node head;
  head.next = first;
  basis_node *p = &head;
  for (size_t k = 0; k < pos; k++) p = p->next;
  node->next = p->next;
  p->next = node;
  first = head.next;
  // f has to be in the lookup before any tail is reduced, because reduce_monomial finds its
  // divisors there.
  lookup.insert(lookup.begin() + static_cast<long>(pos),
                lookup_entry{node->mask, d, f->f.lead, f, ring->mask(f->f.tail),
                             wide_mask(f->f.lead, ring->n_variables())});

  // A tail was reduced by the basis without f: only f's lead can divide it
  // now.  (With weights an element before f may have such a tail too.)
  uint32_t f_mask = node->mask;
  auto reduce_tail = [&](lookup_entry &e) {
    binomial_gb_elem *g = e.element;
    if ((f_mask & ~e.tail_mask) != 0 || !ring->divides(f->f.lead, g->f.tail)) return;
    // The tail changes in place, also for everyone else who holds this element, such as mingens.
    // The stored mask must follow, or later insertions would skip or test the wrong tails.
    reduce_monomial(g->f.tail);
    e.tail_mask = ring->mask(g->f.tail);
  };
  for (size_t k = 0; k < pos; k++) reduce_tail(lookup[k]);
  bool superseded = false;
  size_t k = pos + 1;
  // The list shrinks during this loop but the lookup does not. k therefore advances every time,
  // while p stays put after a removal, which keeps lookup[k] matched to p->next.
  for (p = node; p->next != nullptr; k++)
    {
      lookup_entry &e = lookup[k];
      // A proper multiple has strictly larger degree, so leads of f's own degree need no division
      // test.
      if (e.degree > d && (f_mask & ~e.mask) == 0 && ring->divides(f->f.lead, e.lead))
        {
          basis_node *gone = p->next;
          p->next = gone->next;
          // The element is unlinked but not freed: waiting pairs may still name it, and
          // pair_is_needed follows this pointer to the element that replaced it.
          e.element->superseded_by = f;
          delete gone;
          superseded = true;
          continue;
        }
      reduce_tail(e);
      p = p->next;
    }
  // Done once at the end, in one pass. Until then the removed leads do no harm in a search, since
  // f divides whatever they divide and comes before them.
  if (superseded)
    lookup.erase(std::remove_if(lookup.begin(), lookup.end(),
                                [](const lookup_entry &e) { return e.element->superseded_by != nullptr; }),
                 lookup.end());
}

// Emits the mask of each element and returns how many distinct ones there are.
int binomialGB::n_masks() const
{
  buffer o;
  std::set<uint32_t> masks;
  for (basis_node *p = first; p != nullptr; p = p->next)
    {
      o << " " << static_cast<unsigned long>(p->mask);
      masks.insert(p->mask);
    }
  emit_buffer(o);
  return static_cast<int>(masks.size());
}

void binomialGB::debug_display() const
{
  buffer o;
  for (basis_node *p = first; p != nullptr; p = p->next)
    {
      ring->elem_text_out(o, p->element->f);
      o << newline;
    }
  emit_buffer(o);
}

int binomialGB::size() const
{
  int n = 0;
  for (basis_node *p = first; p != nullptr; p = p->next) n++;
  return n;
}

// ---- binomialGB_comp ---------------------------------------------------------------------------

binomialGB_comp *binomialGB_comp::create(const Matrix *m, bool collect_syzygies, int rows_to_keep,
                                         Xq_arrayint, int strategy, bool, int)
{
  // Only the binomials themselves are stored, with no record of how they arose, so requests for
  // syzygies or a change of basis are refused before anything is built.
  if (collect_syzygies || rows_to_keep > 0)
    {
      ERROR("Groebner basis Algorithm=>Toric cannot keep syzygies");
      return nullptr;
    }
  const PolynomialRing *R = m == nullptr ? nullptr : m->get_ring()->cast_to_PolynomialRing();
  if (R == nullptr || R->cast_to_PolyRingFlat() == nullptr)
    {
      ERROR("expected polynomial ring");
      return nullptr;
    }
  // A variable of degree 0 or less makes the order no well-order, and the
  // reductions need not end.
  for (int i = 0; i < R->n_vars(); i++)
    if (R->getMonoid()->primary_degree_of_var(i) <= 0)
      {
        ERROR("expected positive variable degrees");
        return nullptr;
      }
  try
    {
      // No weight vector and reverse lexicographic tie-breaking; the strategy number is passed on
      // as option bits.
      binomialGB_comp *result =
          new binomialGB_comp(R, nullptr, true, static_cast<unsigned int>(strategy));
      result->add_generators(m);
      return result;
    }
  catch (...)
    {
      ERROR("%s", exc::current_message("the toric Groebner basis computation").c_str());
      return nullptr;
    }
}

binomialGB_comp::binomialGB_comp(const PolynomialRing *R, const int *weights, bool revlex,
                                 unsigned int options)
    : bin_ring(new binomial_ring(R, weights, revlex)),
      pairs(nullptr),
      min_basis(nullptr),
      last_degree(-1),
      homogeneous((options & 1) != 0),
      nondegenerate((options & 2) != 0),
      bigcell((options & 4) != 0),
      input_ring(R),
      failure{}
{
  pairs = new binomial_s_pair_set(bin_ring);
  // Options 1, 2 and 4 set homogeneous, nondegenerate and bigcell. Option 3 therefore turns the
  // tail criterion on, and option 7 turns it off again.
  min_basis = new binomialGB(bin_ring, bigcell, homogeneous && nondegenerate && !bigcell);
  set_status(StatusCreated);
}

binomialGB_comp::~binomialGB_comp() { remove_gb(); }

// The ring is deleted last, because the pair set and the binomials return their monomials to its
// stash. The pointers are nulled, so the destructor can run this again after an explicit call, and
// other methods can tell that the basis is gone.
void binomialGB_comp::remove_gb()
{
  delete min_basis;
  min_basis = nullptr;
  delete pairs;
  pairs = nullptr;
  if (bin_ring != nullptr)
    {
      for (binomial_gb_elem *e : generators) bin_ring->remove_binomial(e->f);
      for (binomial_gb_elem *e : elements) bin_ring->remove_binomial(e->f);
    }
  generators.clear();
  elements.clear();
  mingens.clear();
  subring_elements.clear();
  delete bin_ring;
  bin_ring = nullptr;
}

// Records the reason, reports it and marks the computation failed. The text stays, so later calls
// to add_generators and start_computation repeat the error instead of working on a half-updated
// state.
void binomialGB_comp::fail(const char *why)
{
  // The callers that repeat an error pass the buffer itself, and snprintf must not read from the
  // buffer it writes.
  if (why != failure) std::snprintf(failure, sizeof(failure), "%s", why);
  ERROR("%s", failure);
  set_status(StatusFailed);
}

void binomialGB_comp::add_generators(const Matrix *m)
{
  if (failure[0] != '\0')
    {
      fail(failure);
      return;
    }
  for (int i = 0; i < m->n_cols(); i++)
    {
      binomial f = bin_ring->make_binomial();
      try
        {
          if (!bin_ring->vector_to_binomial(m->elem(i), f))
            {
              bin_ring->remove_binomial(f);
              fail("expected binomials");
              return;
            }
          binomial_s_pair_set::check_degree(bin_ring->degree(f.lead));
          binomial_gb_elem *g = new binomial_gb_elem(f);
          // Recorded before the insertion, so that remove_gb finds and frees the generator even if
          // inserting it throws.
          generators.push_back(g);
          pairs->insert(g);
        }
      catch (...)
        {
          fail(exc::current_message("the toric Groebner basis computation").c_str());
          return;
        }
    }
}

void binomialGB_comp::pair_text_out(const binomial_s_pair &s) const
{
  buffer o;
  o << "pair [";
  bin_ring->elem_text_out(o, s.first->f);
  o << " ";
  bin_ring->elem_text_out(o, s.second->f);
  o << "]" << newline;
  emit_buffer(o);
}

// A pair (a, b) waiting with lcm L is dropped when the element s that
// superseded one of them has lcm(s, a) and lcm(s, b) both different from L:
// s divides L, and the pairs (s, a), (s, b) of smaller lcm stand for it.
// When lcm(s, b) equals L, the pair (s, b) may have been left out for the
// very pair (a, b) (equal quotients keep one pair), so (a, b) is kept.
bool binomialGB_comp::pair_is_needed(const binomial_s_pair &p) const
{
  // For leads x^2 y and y^2 z the lcm is x^2 y^2 z. If xy superseded the first, its lcms with the
  // two are x^2 y and x y^2 z, both different, so the pair is dropped. If x^2 did, its lcm with
  // the second is the whole lcm and the pair stays.
  const binomial_gb_elem *ends[2] = {p.first, p.second};
  for (int k = 0; k < 2; k++)
    {
      const binomial_gb_elem *s = ends[k]->superseded_by;
      if (s == nullptr) continue;
      if (!bin_ring->lcm_equals(s->f.lead, p.first->f.lead, p.lcm) &&
          !bin_ring->lcm_equals(s->f.lead, p.second->f.lead, p.lcm))
        return false;
    }
  return true;
}

// Takes one waiting entry through to a new basis element, or drops it. p.lcm is only borrowed from
// the pair set and is not freed here.
void binomialGB_comp::process_pair(binomial_s_pair p)
{
  binomial f;
  bool from_generator;
  bool in_subring;
  if (p.second == nullptr)
    {
      // Reduction rewrites f in place, so the generator is copied and keeps its original form.
      f = bin_ring->copy_binomial(p.first->f);
      from_generator = true;
      in_subring = true;
    }
  else
    {
      if (!pair_is_needed(p)) return;
      if (Xq_gbTrace > 4) pair_text_out(p);
      f = bin_ring->make_binomial();
      if (!bin_ring->calc_s_pair(p, f))
        {
          bin_ring->remove_binomial(f);
          return;
        }
      from_generator = false;
      // Only a pair whose lcm has positive weight can bring something new into weight 0 here;
      // pairs already of weight 0 are not recorded. The final decision waits for the reduced lead.
      in_subring = bin_ring->weighted() && bin_ring->weight(p.lcm) > 0;
    }
  if (!min_basis->reduce(f))
    {
      bin_ring->remove_binomial(f);
      return;
    }
  if (Xq_gbTrace > 4)
    {
      buffer o;
      o << "  reduced to ";
      bin_ring->elem_text_out(o, f);
      emit_line(o.str());
    }
  // With weights the reduced lead must have weight 0. Without weights the flag is left alone, so
  // elements from generators are recorded and those from pairs are not.
  if (in_subring && bin_ring->weighted()) in_subring = bin_ring->weight(f.lead) == 0;
  binomial_gb_elem *e = new binomial_gb_elem(f);
  // Pairs come before insertion, while the basis does not yet contain e.
  min_basis->make_new_pairs(pairs, e);
  min_basis->minimalize_and_insert(e);
  if (from_generator) mingens.push_back(e);
  if (in_subring) subring_elements.push_back(e);
  // This list owns the binomial of e from now on, including after e is superseded and leaves the
  // basis.
  elements.push_back(e);
}

// Continues from whatever pairs are waiting, so a run stopped by a bound or an interrupt can be
// resumed by another call. A recorded failure is reported again instead.
void binomialGB_comp::start_computation()
{
  if (stop_.stop_at_once) return;
  if (bin_ring == nullptr) return;  // removed
  clear_error();
  if (failure[0] != '\0')
    {
      fail(failure);
      return;
    }
  int bound = 0;
  // A null pointer means no bound; otherwise only the first entry of the bounds is used.
  const int *degree_bound = nullptr;
  if (stop_.use_degree_bound && stop_.degree_bounds != nullptr && stop_.degree_bounds->len > 0)
    {
      bound = stop_.degree_bounds->array[0];
      degree_bound = &bound;
    }
  try
    {
      binomial_s_pair p;
      while (pairs->next(degree_bound, p, last_degree))
        {
          process_pair(p);
          // Checked after a pair is finished, so an interrupt leaves basis and pair set
          // consistent.
          if (system_interrupted())
            {
              set_status(StatusInterrupted);
              return;
            }
        }
    }
  catch (...)
    {
      fail(exc::current_message("the toric Groebner basis computation").c_str());
      return;
    }
  // The loop ends without an interrupt either because no pair is left or because the lowest one
  // lies above the bound, so a waiting pair means the bound stopped it.
  set_status(pairs->n_elems() > 0 ? StatusDegreeBound : StatusDone);
}

void binomialGB_comp::text_out(buffer &) const {}

const Ring *binomialGB_comp::get_ring() const { return input_ring; }

const Matrix *binomialGB_comp::elements_matrix(const gc_vector<binomial_gb_elem *> &elems) const
{
  MatrixConstructor mat(bin_ring->get_free_module(), 0);
  for (binomial_gb_elem *e : elems) mat.append(bin_ring->binomial_to_vector(e->f));
  return mat.to_matrix();
}

const Matrix *binomialGB_comp::get_gb()
{
  KeepReachable keep(this);
  if (min_basis == nullptr)
    {
      ERROR("the toric Groebner basis was removed");
      return nullptr;
    }
  // Read from the basis list, so superseded elements are absent and the order is that of
  // graded_compare.
  gc_vector<binomial_gb_elem *> elems;
  for (binomial_gb_elem *e : *min_basis) elems.push_back(e);
  return elements_matrix(elems);
}

const Matrix *binomialGB_comp::get_mingens()
{
  KeepReachable keep(this);
  if (bin_ring == nullptr)
    {
      ERROR("the toric Groebner basis was removed");
      return nullptr;
    }
  // Elements that came from generators and did not reduce to zero. They are shared with the basis,
  // so their tails may have been reduced further since.
  return elements_matrix(mingens);
}

const Matrix *binomialGB_comp::get_change()
{
  KeepReachable keep(this);
  ERROR("a toric Groebner basis has no change of basis matrix");
  return nullptr;
}

const Matrix *binomialGB_comp::get_syzygies()
{
  KeepReachable keep(this);
  ERROR("a toric Groebner basis has no syzygies");
  return nullptr;
}

const Matrix *binomialGB_comp::get_initial(int nparts)
{
  KeepReachable keep(this);
  if (min_basis == nullptr)
    {
      ERROR("the toric Groebner basis was removed");
      return nullptr;
    }
  MatrixConstructor mat(bin_ring->get_free_module(), 0);
  for (binomial_gb_elem *e : *min_basis) mat.append(bin_ring->binomial_to_vector(e->f, nparts));
  return mat.to_matrix();
}

const Matrix *binomialGB_comp::subringGB()
{
  if (min_basis == nullptr)
    {
      ERROR("the toric Groebner basis was removed");
      return nullptr;
    }
  // Selects from the current basis by the weight of the lead, independently of the list that
  // subring hands out.
  gc_vector<binomial_gb_elem *> elems;
  for (binomial_gb_elem *e : *min_basis)
    if (bin_ring->weight(e->f.lead) == 0) elems.push_back(e);
  return elements_matrix(elems);
}

const Matrix *binomialGB_comp::subring()
{
  if (bin_ring == nullptr)
    {
      ERROR("the toric Groebner basis was removed");
      return nullptr;
    }
  const Matrix *result = elements_matrix(subring_elements);
  // Each call returns only the elements recorded since the previous one, because the list is
  // emptied after the matrix is built.
  subring_elements.clear();
  return result;
}

const Matrix *binomialGB_comp::matrix_remainder(const Matrix *)
{
  KeepReachable keep(this);
  ERROR("remainders are not implemented for toric GB's");
  return nullptr;
}

bool binomialGB_comp::matrix_lift(const Matrix *, const Matrix **result_remainder,
                                  const Matrix **result_quotient)
{
  KeepReachable keep(this);
  *result_remainder = nullptr;
  *result_quotient = nullptr;
  ERROR("rawGBMatrixLift not implemented for toric GB's");
  return false;
}

int binomialGB_comp::contains(const Matrix *)
{
  KeepReachable keep(this);
  ERROR("Tov: not implemented yet");
  return -2;
}

int binomialGB_comp::reduce(const Matrix *, const Matrix *&result)
{
  result = nullptr;
  ERROR("Tov: not implemented yet");
  return -2;
}

// Moves the whole computation to a ring with more variables, keeping the basis and the waiting
// pairs. The tie-breaking rule is carried over, while the weights are those given here.
bool binomialGB_comp::enlarge(const PolynomialRing *R, const int *weights)
{
  if (bin_ring == nullptr || R == nullptr || R->n_vars() < bin_ring->n_variables())
    {
      ERROR("expected a polynomial ring with at least as many variables");
      return false;
    }
  binomial_ring *old = bin_ring;
  binomial_ring *R1 = new binomial_ring(R, weights, old->is_revlex());
  try
    {
      min_basis->enlarge(R1);
      pairs->enlarge(R1);
      // Both lists are translated, since waiting pairs can refer to superseded elements that only
      // the second list still holds. The basis list points to the same elements and follows along.
      for (binomial_gb_elem *e : generators) R1->translate_binomial(old, e->f);
      for (binomial_gb_elem *e : elements) R1->translate_binomial(old, e->f);
      // Must come after the translation: the masks are computed with the new ring's variable count
      // from the elements' leads.
      min_basis->reset_masks();
    }
  catch (...)
    {
      ERROR("%s", exc::current_message("the toric Groebner basis computation").c_str());
      return false;
    }
  bin_ring = R1;
  input_ring = R;
  // The old ring can go only now, since each translation returned its monomial to the old stash.
  delete old;
  return true;
}

// Emits the option flags, the pair table and the basis masks with their distinct count; a trace
// level above 2 adds the basis itself. The first buffer is emitted before the other two print, so
// that the parts come out in order.
void binomialGB_comp::stats() const
{
  buffer o;
  o << "binomial GB ";
  o << (homogeneous ? "homogeneous " : "inhomogeneous ");
  if (nondegenerate) o << "nondegenerate ";
  if (bigcell) o << "bigcell ";
  o << newline << "--- pairs ----" << newline;
  emit_buffer(o);
  pairs->stats();
  buffer o2;
  int n = min_basis->n_masks();
  o2 << n << newline;
  emit_buffer(o2);
  if (Xq_gbTrace > 2) min_basis->debug_display();
}
