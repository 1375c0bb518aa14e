/*
 * Computes a Groebner basis by taking pairs one at a time from a heap. Input columns enter the
 * heap as generator pairs; compute hands each pair to s_pair_step, which reduces it and passes a
 * nonzero remainder to gb_insert, where find_pairs forms new pairs before the element joins the
 * basis. Elements sit in one sorted list used for reduction, and those whose lead no later element
 * divides are also linked through next_minimal. get_gb and the division queries read that second
 * chain through minimalize_gb; no getter starts the computation.
 */
#include "groebner-computations/gb-sugarless.hpp"

#include <alloca.h>

#include <climits>
#include <string>

#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/gbvectorHeap.hpp"
#include "groebner-computations/gbweight.hpp"
#include "groebner-computations/qring-access.hpp"
#include "interrupted.hpp"
#include "monomials/monideal.hpp"
#include "newdelete.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"

// ---- set-up ------------------------------------------------------------------------------

GBinhom_comp *GBinhom_comp::create(const Matrix *m, bool collect_syzygies, int rows_to_keep,
                                   Xq_arrayint weights, int strategy, bool, int)
{
  const PolynomialRing *R = m->get_ring()->cast_to_PolynomialRing();
  if (R == nullptr || R->coefficient_type() == 0 || R->cast_to_PolyRingFlat() == nullptr ||
      R->get_gb_ring() == nullptr)
    {
      ERROR("expected polynomial ring over a field");
      return nullptr;
    }
  if (!R->getMonoid()->getNonTermOrderVariables().empty())
    {
      // A reduction in a local order need not end (x by x - x^2).
      ERROR("local monomial orders are not supported by this Groebner basis algorithm");
      return nullptr;
    }
  GBinhom_comp *result = new GBinhom_comp;
  result->set_up(m, collect_syzygies, rows_to_keep, weights, strategy);
  return result;
}

void GBinhom_comp::set_up0(const Matrix *m, bool collect_syzygies, int rows_to_keep,
                           Xq_arrayint weights0)
{
  ring = m->get_ring()->cast_to_PolynomialRing();
  flat = ring->cast_to_PolyRingFlat();
  gb_ring = ring->get_gb_ring();
  weights = new GBWeight(m->rows(), weights0);
  monoid = gb_ring->get_monoid();
  coefficients = gb_ring->get_coefficients();
  pair_heap = new s_pair_heap(monoid);
  all_head = new gb_elem;
  // One dummy head serves both lists: next runs through all elements, next_minimal through those
  // still minimal. Walks therefore start at the head's successor, and insertion needs no special
  // case for an empty list.
  minimal_head = all_head;
  keep_syzygies = collect_syzygies ? 1 : 0;
  change_rank = rows_to_keep;
  // A negative or too large rows_to_keep means that the change of basis is tracked for all
  // columns.
  if (change_rank < 0 || change_rank > m->n_cols()) change_rank = m->n_cols();
  target = m->rows();
  basis_count = 0;
  syzygy_count = 0;
  subring_count = 0;
  pair_total = 0;
  pairs_computed = 0;
  next_index = 0;
  gcd_pairs_removed = 0;
  gcd_tail_pairs_removed = 0;
  zero_reductions = 0;
  marked_pairs_taken = 0;
  largest_degree = INT_MIN;
  // Skipping pairs with coprime leads is valid for ideals in a commutative ring only. It is also
  // off when syzygies are wanted, because such a pair reduces to zero but still yields a syzygy
  // that would be lost.
  gcd_criterion = target->rank() == 1 && !collect_syzygies && !gb_ring->is_weyl_algebra();
}

void GBinhom_comp::set_up(const Matrix *m, bool collect_syzygies, int rows_to_keep,
                          Xq_arrayint weights0, int strategy0)
{
  set_up0(m, collect_syzygies, rows_to_keep, weights0);
  strategy = strategy0;
  change_module = m->cols()->sub_space(change_rank);
  minimal_basis = ReducedGB::create(ring, target, change_module, nullptr);
  minimal_basis_valid = true;
  syzygies = MatrixConstructor(change_module, 0);
  set_status(StatusCreated);
  // The columns come last: new_gen uses change_module, and it appends to syzygies at once when a
  // column is zero.
  add_gens(0, m->n_cols() - 1, m);
}

void GBinhom_comp::add_gens(int lo, int hi, const Matrix *m)
{
  for (int i = hi; i >= lo; i--)
    {
      ring_elem denom;
      gbvector *f = flat->translate_gbvector_from_vec(target, m->elem(i), denom);
      s_pair *p = new_gen(i, f, denom);
      if (p != nullptr) pair_heap->insert(p);
      // Zero columns are counted here too, although they put no pair into the heap.
      pair_total++;
    }
}

GBinhom_comp::~GBinhom_comp() {}

// ---- pairs ---------------------------------------------------------------------------------

s_pair *GBinhom_comp::new_gen(int i, gbvector *f, ring_elem denom)
{
  gbvector *fsyz = nullptr;
  // Components count from 1, hence i + 1. The term carries the denominator that the translation of
  // the column returned, so that fsyz goes with f as translated. Columns from change_rank on have
  // no such record.
  if (i < change_rank) fsyz = gb_ring->gbvector_term(change_module, denom, i + 1);
  if (f == nullptr)
    {
      // A zero column makes its own unit vector a syzygy. It is recorded here whether or not
      // keep_syzygies is set, and it counts towards the syzygy bound.
      if (fsyz != nullptr)
        {
          syzygies.append(flat->translate_gbvector_to_vec(change_module, fsyz));
          gb_ring->gbvector_remove(fsyz);
          syzygy_count++;
        }
      return nullptr;
    }
  return pairs().generator(f, fsyz);
}

s_pair *GBinhom_comp::new_ring_pair(gb_elem *p, const int *lcm) { return pairs().ring_pair(p, lcm); }

s_pair *GBinhom_comp::new_s_pair(gb_elem *p, gb_elem *q, const int *lcm)
{
  return pairs().pair(p, q, lcm);
}

void GBinhom_comp::remove_pair(s_pair *&p) { pairs().remove(p); }

void GBinhom_comp::compute_s_pair(s_pair *p) { pairs().compute(p); }

void GBinhom_comp::pair_text_out(buffer &o, const s_pair *p) const
{
  monomial lead = static_cast<monomial>(alloca(gb_ring->monomial_size()));
  monomial u = static_cast<monomial>(alloca(gb_ring->monomial_size()));
  o << "(";
  if (p->first != nullptr)
    o << p->first->index;
  else
    o << ".";
  o << " ";
  if (p->second != nullptr)
    o << p->second->index;
  else
    o << ".";
  o << " ";
  for (const gb_elem *g : {p->first, p->second})
    if (g != nullptr)
      {
        gb_ring->gbvector_get_lead_monomial(target, g->f, lead);
        // What is printed for each element is its multiplier, the lcm divided by its lead
        // monomial.
        monoid->divide(p->lcm, lead, u);
        monoid->elem_text_out(o, u);
        o << " ";
      }
  monoid->elem_text_out(o, p->lcm);
  if (p->mark < 0) o << " marked";
  o << ") ";
}

// Flags the pending pair of a and b as superfluous. The pair hangs on the list of whichever
// element formed it, so both lists are searched. The result is true only when the flag is newly
// set: a pair that is gone from the lists or already marked gives false, so callers count each
// pair once.
bool GBinhom_comp::mark_pair(gb_elem *a, gb_elem *b) const
{
  s_pair *found = nullptr;
  for (s_pair *q = a->pairs; q != nullptr && found == nullptr; q = q->next_same)
    if (q->second == b) found = q;
  for (s_pair *q = b->pairs; q != nullptr && found == nullptr; q = q->next_same)
    if (q->second == a) found = q;
  if (found == nullptr || found->mark < 0) return false;
  // The pair stays in the heap, which is not searched here; s_pair_step discards it when its turn
  // comes.
  found->mark = -1;
  if (Xq_gbTrace > 7)
    {
      buffer o;
      o << "---- removed pair ";
      pair_text_out(o, found);
      o << newline;
      emit(o.str());
    }
  return true;
}

// Forms the pairs of the new element p with the ring and with the minimal elements of its
// component, keeps those with minimal lcm, and queues them. gb_insert calls it before linking p,
// so p is not paired with itself, and elements that p is about to displace still get their pair
// with it.
void GBinhom_comp::find_pairs(gb_elem *p)
{
  size_t msize = gb_ring->monomial_size();
  monomial lead = static_cast<monomial>(alloca(msize));
  monomial lcm = static_cast<monomial>(alloca(msize));
  monomial other = static_cast<monomial>(alloca(msize));
  gb_ring->gbvector_get_lead_monomial(target, p->f, lead);
  int comp = p->f->comp;
  s_pair_candidates c{pairs(), p, lead, lcm, other, {}, {}};
  c.add_ring_pairs(ring);
  for (gb_elem *q = minimal_head->next_minimal; q != nullptr; q = q->next_minimal)
    if (q->f->comp == comp) c.add_pair(q);

  gc_vector<int_bag *> rejects;
  // Building the ideal of the lcms does the thinning: a pair whose lcm is a multiple of another
  // one's ends up in rejects and is freed.
  MonomialIdeal mi(ring, c.bags, rejects);
  for (int_bag *b : rejects)
    {
      s_pair *q = static_cast<s_pair *>(b->basis_ptr());
      remove_pair(q);
    }

  s_pair head;
  head.next = nullptr;
  s_pair *tail = &head;
  int len = 0;
  for (int_bag *b : mi)
    {
      s_pair *q = static_cast<s_pair *>(b->basis_ptr());
      // The pair now belongs to the chain, so its bag lets go of it before the ideal is torn down.
      b->set_basis_ptr(nullptr);
      tail->next = q;
      tail = q;
      q->next = nullptr;
      len++;
      if (gcd_criterion && q->type == SPAIR_PAIR)
        {
          if (exponents_coprime(q->first->lead_exponents, q->second->lead_exponents,
                                gb_ring->n_vars()))
            {
              // Coprime pairs are marked only after the thinning, so that they could first
              // displace pairs with a larger lcm. With leads x^2 and y^3 the lcm is the product
              // x^2*y^3, and the pair needs no reduction.
              q->mark = -1;
              gcd_pairs_removed++;
              trace_removed_pair(q);
            }
        }
    }
  mi.remove_MonomialIdeal();
  pair_total += len;

  s_pair *chain = head.next;
  pair_heap->sort_list(chain);
  p->pairs = chain;
  for (s_pair *q = chain; q != nullptr; q = q->next)
    {
      // The sorted order is copied to next_same before the chain enters the heap, because next
      // then serves the heap's own links. The lists hanging on elements are walked through
      // next_same from here on.
      q->next_same = q->next;
      if (Xq_gbTrace > 7)
        {
          buffer o;
          o << "insert ";
          pair_text_out(o, q);
          o << newline;
          emit(o.str());
        }
    }
  if (chain != nullptr) pair_heap->insert(chain, len);

  // Tail criterion: two pairs of p whose multipliers on the other element
  // are coprime make the pair of those two elements superfluous.
  monomial ta = static_cast<monomial>(alloca(msize));
  monomial tb = static_cast<monomial>(alloca(msize));
  monomial g = static_cast<monomial>(alloca(msize));
  for (s_pair *a = p->pairs; a != nullptr; a = a->next_same)
    {
      if (a->type != SPAIR_PAIR) continue;
      gb_ring->gbvector_get_lead_monomial(target, a->second->f, other);
      monoid->divide(a->lcm, other, ta);
      for (s_pair *b = a->next_same; b != nullptr; b = b->next_same)
        {
          if (b->type != SPAIR_PAIR) continue;
          gb_ring->gbvector_get_lead_monomial(target, b->second->f, other);
          monoid->divide(b->lcm, other, tb);
          monoid->gcd(ta, tb, g);
          // Take leads p = xy, a = x^2*z and b = y^2*z. The lcms with p are x^2*y*z and x*y^2*z,
          // leaving the multipliers y on a and x on b. These are coprime, so the pair of a and b
          // is marked if it is still pending.
          if (monoid->is_one(g) && mark_pair(a->second, b->second)) gcd_tail_pairs_removed++;
        }
    }
}

// ---- reduction and insertion -----------------------------------------------------------------

int GBinhom_comp::compare(const gb_elem *a, const gb_elem *b) const
{
  int n = monoid->monomial_size();
  // The encoded monomials are compared word by word and the first difference decides; the
  // component only breaks ties between equal monomials.
  for (int i = 0; i < n; i++)
    {
      if (a->f->monom[i] > b->f->monom[i]) return 1;
      if (a->f->monom[i] < b->f->monom[i]) return -1;
    }
  if (a->f->comp < b->f->comp) return -1;
  if (a->f->comp > b->f->comp) return 1;
  return 0;
}

// Looks for a reducer of the given term among all elements, including those no longer minimal. On
// success degree may have grown; on failure degree and result are left untouched.
bool GBinhom_comp::search(const int *exponents, int component, int &degree,
                          gb_elem *&result) const
{
  int n = gb_ring->n_vars();
  // A multiple of q at this term reaches degree room + excess(q); the
  // first divisor that stays within the degree is taken, else the one
  // that raises it least.
  int room = degree - weights->exponents_weight(exponents, component);
  gb_elem *best = nullptr;
  for (gb_elem *q = all_head->next; q != nullptr; q = q->next)
    {
      // Once best is set it is known not to fit, so an element with the same or a larger excess
      // can neither fit nor improve on it, and the divisibility test is saved.
      if (q->f->comp != component || (best != nullptr && excess(q) >= excess(best))) continue;
      bool divides = true;
      for (int v = 0; v < n && divides; v++)
        if (q->lead_exponents[v] > exponents[v]) divides = false;
      if (!divides) continue;
      if (excess(q) <= room)
        {
          result = q;
          return true;
        }
      best = q;
    }
  if (best == nullptr) return false;
  // With degree 5 and a term of weight 3, room is 2. If the divisors have excesses 4 and 3, the
  // second is chosen and the degree becomes 5 + 3 - 2 = 6, the weight that its multiple reaches.
  degree += excess(best) - room;
  result = best;
  return true;
}

// Reduces every term of f, not just the lead: a term with a reducer is cancelled, and one without
// is moved to the finished part behind head. Bit 0 of strategy selects the heap version, which
// follows the same steps.
void GBinhom_comp::gb_reduce(gbvector *&f, gbvector *&fsyz, int &degree)
{
  if ((strategy & 1) != 0) return gb_geo_reduce(f, fsyz, degree);
  if (Xq_gbTrace == 10)
    {
      buffer o;
      o << "reducing ";
      gb_ring->gbvector_text_out(o, target, f);
      o << newline;
      emit(o.str());
    }
  exponents_t e = static_cast<exponents_t>(alloca(gb_ring->exponent_vector_size()));
  const MonomialIdeal *qmonoms =
      qring_access::n_quotients(ring) > 0 ? qring_access::quotient_monomials(ring) : nullptr;
  gbvector head;
  head.next = nullptr;
  gbvector *tail = &head;
  int count = 0;
  while (f != nullptr)
    {
      gb_ring->gbvector_get_lead_exponents(target, f, e);
      int_bag *b;
      gb_elem *q;
      // The quotient ring's relations are tried first. They carry no syzygy part and leave the
      // degree alone.
      if (qmonoms != nullptr && qmonoms->search_expvector(e, b))
        {
          const gbvector *g = qring_access::quotient_gbvector(ring, b->basis_elem());
          // The finished terms are passed along with f and fsyz because the three belong to one
          // relation: a factor applied to one must reach the others.
          gb_ring->gbvector_reduce_lead_term(target, change_module, head.next, f, fsyz, g,
                                             nullptr);
          count++;
        }
      else if (search(e, f->comp, degree, q))
        {
          gb_ring->gbvector_reduce_lead_term(target, change_module, head.next, f, fsyz, q->f,
                                             q->fsyz);
          count++;
        }
      else
        {
          tail->next = f;
          // f must advance before the moved term is cut off, or the rest of the vector would be
          // lost.
          f = f->next;
          tail = tail->next;
          tail->next = nullptr;
        }
    }
  if (Xq_gbTrace > 3)
    {
      std::string s = "." + std::to_string(count);
      emit(s.c_str());
    }
  f = head.next;
}

void GBinhom_comp::gb_geo_reduce(gbvector *&f, gbvector *&fsyz, int &degree)
{
  if (Xq_gbTrace == 10)
    {
      buffer o;
      o << "reducing ";
      gb_ring->gbvector_text_out(o, target, f);
      o << newline;
      emit(o.str());
    }
  exponents_t e = static_cast<exponents_t>(alloca(gb_ring->exponent_vector_size()));
  const MonomialIdeal *qmonoms =
      qring_access::n_quotients(ring) > 0 ? qring_access::quotient_monomials(ring) : nullptr;
  gbvectorHeap fb(gb_ring, target);
  gbvectorHeap fsyzb(gb_ring, change_module);
  fb.add(f);
  fsyzb.add(fsyz);
  // The heaps have taken over both vectors, so the caller's pointers are cleared until the results
  // are stored at the end.
  f = nullptr;
  fsyz = nullptr;
  gbvector head;
  head.next = nullptr;
  gbvector *tail = &head;
  int count = 0;
  const gbvector *lead;
  while ((lead = fb.get_lead_term()) != nullptr)
    {
      gb_ring->gbvector_get_lead_exponents(target, lead, e);
      int_bag *b;
      gb_elem *q;
      if (qmonoms != nullptr && qmonoms->search_expvector(e, b))
        {
          const gbvector *g = qring_access::quotient_gbvector(ring, b->basis_elem());
          gb_ring->reduce_lead_term_heap(target, change_module, lead, e, head.next, fb, fsyzb,
                                         g, nullptr);
          count++;
        }
      else if (search(e, lead->comp, degree, q))
        {
          gb_ring->reduce_lead_term_heap(target, change_module, lead, e, head.next, fb, fsyzb,
                                         q->f, q->fsyz);
          count++;
        }
      else
        {
          tail->next = fb.remove_lead_term();
          tail = tail->next;
        }
    }
  if (Xq_gbTrace > 3)
    {
      std::string s = "." + std::to_string(count);
      emit(s.c_str());
    }
  // The loop ends with fb empty, so the remainder is exactly the collected terms. The syzygy part
  // is never reduced itself and is summed up from its heap.
  f = head.next;
  fsyz = fsyzb.value();
}

void GBinhom_comp::gb_insert(gbvector *f, gbvector *fsyz, int minimal, int degree)
{
  // Bit 1 of minimal says that the element came from an input column, which get_mingens reads; bit
  // 2 says that it is in the minimal list. Hence 3 for generators and 2 for the rest.
  gb_elem *p = new gb_elem(f, fsyz, minimal != 0 ? 3 : 2);
  p->index = next_index++;
  int lead_weight;
  int top = weights->gbvector_weight(f, lead_weight);
  // The entry must land at position p->index, so each index handed out goes with one push. For x +
  // y^3 with lead x, unit weights and a pair of degree 2, top is 3 and the excess is 3 - 1 = 2.
  excess_.push_back((top > degree ? top : degree) - lead_weight);
  p->lead_exponents = gb_ring->exponents_make();
  // find_pairs and search read these exponents, so they must be set before the element is paired
  // or linked.
  gb_ring->gbvector_get_lead_exponents(target, p->f, p->lead_exponents);
  gb_ring->gbvector_remove_content(p->f, p->fsyz);
  monomial lead = static_cast<monomial>(alloca(gb_ring->monomial_size()));
  gb_ring->gbvector_get_lead_monomial(target, p->f, lead);
  if (monoid->in_subring(1, lead)) subring_count++;

  find_pairs(p);
  minimal_basis_valid = false;

  // Ascending by lead term in both lists.
  gb_elem *prev = all_head;
  gb_elem *prev_minimal = minimal_head;
  // p goes behind elements that compare equal. On the way prev_minimal follows the last element
  // still flagged minimal, which gives the insertion point in the second list without another
  // walk.
  while (prev->next != nullptr && compare(p, prev->next) >= 0)
    {
      prev = prev->next;
      if ((prev->minimal & 2) != 0) prev_minimal = prev;
    }
  p->next = prev->next;
  prev->next = p;
  p->next_minimal = prev_minimal->next_minimal;
  prev_minimal->next_minimal = p;
  basis_count++;

  int n = gb_ring->n_vars();
  gb_elem *before = p;
  // Only later elements need checking: the lists ascend and local orders are refused, so a
  // multiple of p's lead cannot come earlier.
  for (gb_elem *q = p->next_minimal; q != nullptr; q = before->next_minimal)
    {
      bool divides = q->f->comp == p->f->comp;
      for (int v = 0; v < n && divides; v++)
        if (p->lead_exponents[v] > q->lead_exponents[v]) divides = false;
      if (divides)
        {
          before->next_minimal = q->next_minimal;
          q->next_minimal = nullptr;
          // The element leaves only the minimal list. It stays in the full list as a reducer, and
          // its pending pairs stay queued. basis_count drops, so it counts minimal elements;
          // subring_count is not lowered.
          q->minimal &= ~2;
          basis_count--;
        }
      else
        before = q;
    }
}

// Handles one pair and takes over its ownership. Returns 1 for a new basis element, 2 for a
// recorded syzygy, 3 for a reduction to zero with nothing kept, and 8 for a marked pair dropped
// without reduction.
int GBinhom_comp::s_pair_step(s_pair *p)
{
  // Marked pairs count here too, and so towards the pair bound.
  pairs_computed++;
  if (Xq_gbTrace > 7)
    {
      buffer o;
      o << "--- computing pair ";
      pair_text_out(o, p);
      o << " ----" << newline;
      emit(o.str());
    }
  if (p->mark < 0)
    {
      marked_pairs_taken++;
      // Pairs are expected to leave the heap in the order of their element's list, so this one is
      // at its front and the list now starts at its successor. Only pairs of two elements are ever
      // marked, so first is set.
      p->first->pairs = p->next_same;
      remove_pair(p);
      return 8;
    }
  int type = p->type;
  if (p->degree > largest_degree) largest_degree = p->degree;
  compute_s_pair(p);
  gbvector *f = p->f;
  gbvector *fsyz = p->fsyz;
  // The vectors are detached so that remove_pair cannot take them along with the pair; the
  // reduction works on the local pointers.
  p->f = nullptr;
  p->fsyz = nullptr;
  // A copy, since the reduction may raise it. The raised value goes to gb_insert, while
  // largest_degree keeps to the pair's own degree.
  int degree = p->degree;
  gb_reduce(f, fsyz, degree);
  if (p->first != nullptr) p->first->pairs = p->next_same;
  remove_pair(p);
  if (f != nullptr)
    {
      gb_insert(f, fsyz, type == SPAIR_GEN, degree);
      if (Xq_gbTrace > 7)
        {
          // The new element is the one whose index was handed out last.
          const gb_elem *q = all_head->next;
          while (q != nullptr && q->index != next_index - 1) q = q->next;
          buffer o;
          o << "  gb " << (next_index - 1) << " = ";
          gb_ring->gbvector_text_out(o, target, q == nullptr ? nullptr : q->f);
          o << newline;
          emit(o.str());
        }
      return 1;
    }
  zero_reductions++;
  if (fsyz == nullptr) return 3;
  if (Xq_gbTrace > 7)
    {
      buffer o;
      o << "  syz = ";
      gb_ring->gbvector_text_out(o, change_module, fsyz);
      o << newline;
      emit(o.str());
    }
  if (keep_syzygies != 0)
    {
      syzygy_count++;
      syzygies.append(flat->translate_gbvector_to_vec(change_module, fsyz));
      gb_ring->gbvector_remove(fsyz);
      return 2;
    }
  // Without syzygy collection the vector is dropped. It was carried along anyway because the
  // change matrix needs the syzygy parts of the basis elements.
  gb_ring->gbvector_remove(fsyz);
  return 3;
}

// ---- driver ----------------------------------------------------------------------------------

ComputationStatusCode GBinhom_comp::computation_complete() const
{
  // Bounds compared unsigned (-1: none); reaching a bound stops.
  auto reached = [](int bound, int value) {
    // A bound of 0 also means none; otherwise it would stop the run before the first pair. As
    // unsigned, -1 is the largest value and out of a counter's reach, while a bound of 10 stops at
    // a count of 10.
    return bound != 0 && static_cast<unsigned>(value) >= static_cast<unsigned>(bound);
  };
  if (reached(stop_.basis_size_bound, basis_count)) return StatusBasisBound;
  if (reached(stop_.syzygy_count_bound, syzygy_count)) return StatusSyzygyBound;
  if (reached(stop_.pair_count_bound, pairs_computed)) return StatusPairBound;
  if (reached(stop_.subring_count_bound, subring_count)) return StatusSubringBound;
  return StatusComputing;
}

void GBinhom_comp::start_computation()
{
  if (!failure_.run([this] { compute(); })) set_status(StatusFailed);
}

// Every stop is decided before a pair is taken off the heap, so an interrupt or a bound loses no
// work and a later call continues from there. The counters persist between calls, so the same
// bound stops again at once.
void GBinhom_comp::compute()
{
  ComputationStatusCode result;
  for (;;)
    {
      if (system_interrupted())
        {
          result = StatusInterrupted;
          break;
        }
      ComputationStatusCode c = computation_complete();
      if (c != StatusComputing)
        {
          result = c;
          break;
        }
      if (error())
        {
          result = StatusFailed;
          break;
        }
      s_pair *p = pair_heap->remove();
      if (p == nullptr)
        {
          // Bounds are tested before the heap, so a bound reached with the last pair is reported
          // instead of completion.
          result = StatusDone;
          break;
        }
      int r = s_pair_step(p);
      if (Xq_gbTrace >= 3 && Xq_gbTrace <= 7)
        emit_wrapped(r == 1 ? "m" : r == 3 ? "o" : r == 8 ? "r" : "z");
    }
  if (Xq_gbTrace > 0) emit_line("");
  if (Xq_gbTrace > 3)
    {
      buffer o;
      o << "Number of pairs             = " << pair_total << newline;
      o << "Number of gb elements       = " << basis_count << newline;
      o << "Number of gcd=1 pairs       = " << gcd_pairs_removed << newline;
      o << "Number of gcd tails=1 pairs = " << gcd_tail_pairs_removed << newline;
      o << "Number of pairs computed    = " << pairs_computed << newline;
      emit(o.str());
    }
  set_status(result);
}

// ---- results ---------------------------------------------------------------------------------

void GBinhom_comp::minimalize_gb()
{
  // The result is kept until gb_insert adds an element. Before the first insertion this is the
  // empty basis made in set_up.
  if (minimal_basis_valid) return;
  // A reduced basis is filled once: a later basis needs a new one.
  minimal_basis = ReducedGB::create(ring, target, change_module, nullptr);
  gc_vector<POLY> polys;
  for (gb_elem *q = minimal_head->next_minimal; q != nullptr; q = q->next_minimal)
    {
      POLY g;
      // The vectors are shared with the list elements, not copied, and those elements go on using
      // them if the computation resumes.
      g.f = q->f;
      g.fsyz = q->fsyz;
      polys.push_back(g);
    }
  minimal_basis->minimalize(polys, true);
  minimal_basis_valid = true;
}

const Ring *GBinhom_comp::get_ring() const { return ring; }

// Answers from the elements found so far, so after an early stop this need not be a Groebner basis
// yet.
const Matrix *GBinhom_comp::get_gb()
{
  KeepReachable keep(this);
  minimalize_gb();
  return minimal_basis->get_gb();
}

const Matrix *GBinhom_comp::get_change()
{
  KeepReachable keep(this);
  minimalize_gb();
  return minimal_basis->get_change();
}

const Matrix *GBinhom_comp::get_initial(int nparts)
{
  KeepReachable keep(this);
  minimalize_gb();
  return minimal_basis->get_initial(nparts);
}

const Matrix *GBinhom_comp::get_parallel_lead_terms(Xq_arrayint w)
{
  KeepReachable keep(this);
  minimalize_gb();
  return minimal_basis->get_parallel_lead_terms(w);
}

// If the computation stopped early, a nonzero remainder does not show that a column lies outside
// the submodule.
const Matrix *GBinhom_comp::matrix_remainder(const Matrix *m)
{
  KeepReachable keep(this);
  minimalize_gb();
  return minimal_basis->matrix_remainder(m);
}

bool GBinhom_comp::matrix_lift(const Matrix *m, const Matrix **result_remainder,
                               const Matrix **result_quotient)
{
  KeepReachable keep(this);
  minimalize_gb();
  return minimal_basis->matrix_lift(m, result_remainder, result_quotient);
}

int GBinhom_comp::contains(const Matrix *m)
{
  KeepReachable keep(this);
  minimalize_gb();
  return minimal_basis->contains(m);
}

const Matrix *GBinhom_comp::get_mingens()
{
  KeepReachable keep(this);
  MatrixConstructor mat(target, 0);
  // The full list is walked because a generator may have been displaced from the minimal one. The
  // columns returned are the reduced forms of those inputs that did not reduce to zero, ascending
  // by lead term.
  for (const gb_elem *q = all_head->next; q != nullptr; q = q->next)
    if ((q->minimal & 1) != 0) mat.append(flat->translate_gbvector_to_vec(target, q->f));
  return mat.to_matrix();
}

const Matrix *GBinhom_comp::get_syzygies()
{
  KeepReachable keep(this);
  // The collector keeps growing: every answer gets its own columns.
  MatrixConstructor mat(change_module, 0);
  for (int i = 0; i < syzygies.n_cols(); i++) mat.append(ring->copy_vec(syzygies.column(i)));
  return mat.to_matrix();
}

void GBinhom_comp::stats() const
{
  pair_heap->stats();
  // The elements are printed only at odd trace levels from 5 up.
  if (Xq_gbTrace > 4 && (Xq_gbTrace % 2) == 1)
    {
      buffer o;
      int i = 0;
      for (const gb_elem *q = minimal_head->next_minimal; q != nullptr; q = q->next_minimal)
        {
          o << i++ << '\t';
          gb_ring->gbvector_text_out(o, target, q->f);
          o << newline;
        }
      emit(o.str());
    }
}

// The buffer is left untouched; the statistics do not go through it.
void GBinhom_comp::text_out(buffer &) const { stats(); }
