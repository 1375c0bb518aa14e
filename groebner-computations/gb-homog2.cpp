/*
 * Builds a Groebner basis degree by degree over a field, recording on the way how each element
 * arises from the input columns, and answers membership, remainder and lifting questions with it.
 * Generators and S-pairs wait in two heaps; compute() picks the lowest degree present, reduces its
 * S-pairs, then its generators, lets the new elements reduce one another, and only then forms
 * their pairs. Each component has two lead-term ideals: leads, which gb_insert fills and the
 * reductions search, and processed, which find_pairs fills and pairs against. The position in this
 * cycle is kept in state, so a run stopped by a bound or an interrupt resumes where it left off.
 */
#include "groebner-computations/gb-homog2.hpp"

#include <alloca.h>

#include <climits>
#include <string>

#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/gbvectorHeap.hpp"
#include "groebner-computations/gbweight.hpp"
#include "groebner-computations/qring-access.hpp"
#include "interrupted.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monideal.hpp"
#include "newdelete.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"


namespace {

void emit_int_wrapped(int n) { emit_wrapped(std::to_string(n).c_str()); }

// Adds the lead monomial vp of the element p to a lead-term ideal.  The tree
// may not receive a proper divisor of a generator, which happens once an
// element of lower degree follows (inhomogeneous input): the generators that
// vp divides leave the ideal first.  Their elements stay in the basis; a
// divisor search now finds p, and an element paired with p needs no pair
// with them (their pair with p stands for it).  With degrees that never fall
// nothing is removed.
void insert_lead(MonomialIdeal *I, gb_elem *p, const int *vp, long &top_degree)
{
  // A proper divisor has strictly smaller degree, so the scan is needed only when d lies below the
  // highest degree inserted so far. For example, after x^2*y (degree 3) the lead x*y (degree 2)
  // triggers it: x^2*y is taken out, x*y goes in, and top_degree stays 3.
  long d = varpower::simple_degree(vp);
  if (d < top_degree)
    for (;;)
      {
        // The search restarts from the beginning after each removal, because remove1 changes the
        // tree that the iterator was walking.
        auto it = I->begin();
        while (it != I->end() && !varpower::divides(vp, (*it)->vp())) ++it;
        if (it == I->end()) break;
        int_bag *b = *it;
        I->remove1(it.node());
        int_bag::release(b);
      }
  else
    top_degree = d;
  I->insert(int_bag::make_ptr(p, vp));
}

}  // namespace

// ---- set-up ------------------------------------------------------------------------------

GB_comp *GB_comp::create(const Matrix *m, bool collect_syzygies, int rows_to_keep,
                         Xq_arrayint weights, int strategy, bool, int)
{
  GB_comp *result = new GB_comp;
  // A null result means that initialize has already reported the reason through ERROR.
  if (!result->initialize(m, collect_syzygies, rows_to_keep, weights, strategy))
    return nullptr;
  return result;
}

// Checks the ring, then sets every field that does not depend on the input columns. The checks
// come first, so a refused ring returns before the heaps and ideals are made.
bool GB_comp::initialize0(const Matrix *m, bool collect_syzygies, int rows_to_keep,
                          Xq_arrayint weights0)
{
  ring = m->get_ring()->cast_to_PolynomialRing();
  flat = ring == nullptr ? nullptr : ring->cast_to_PolyRingFlat();
  if (flat == nullptr || ring->get_gb_ring() == nullptr)
    {
      ERROR("ring is not a polynomial ring");
      return false;
    }
  if (ring->coefficient_type() == 0)
    {
      // Over the integers a lead term reduces only by a divisor of its
      // coefficient: this computation would keep 3x beside 2x and miss x.
      ERROR("expected polynomial ring over a field");
      return false;
    }
  if (!ring->getMonoid()->getNonTermOrderVariables().empty())
    {
      // A reduction in a local order need not end (x by x - x^2).
      ERROR("local monomial orders are not supported by this Groebner basis algorithm");
      return false;
    }
  gb_ring = ring->get_gb_ring();
  weights = new GBWeight(m->rows(), weights0);
  monoid = gb_ring->get_monoid();
  coefficients = gb_ring->get_coefficients();
  pair_heap = new s_pair_heap(monoid);
  generator_heap = new s_pair_heap(monoid);
  target = m->rows();

  // Placeholders only: state 1 of compute() sets all three indices before a step reads them.
  reduce_first = -1;
  reduce_second = -1;
  next_pairs_index = -1;
  basis_count = 0;
  generators_left = 0;
  pairs_computed = 0;
  subring_count = 0;
  syzygy_count = 0;
  gcd_pairs_removed = 0;
  reduction_count = 0;
  pairs_made = 0;
  zero_reductions = 0;
  // Starting at INT_MIN lets the first degree handled become the largest, even a negative one.
  largest_degree = INT_MIN;
  keep_syzygies = collect_syzygies;
  change_rank = rows_to_keep;
  // Out-of-range requests mean that all columns are tracked: with 5 columns, -1 and 7 both give 5,
  // while 2 gives 2.
  if (change_rank < 0 || change_rank > m->n_cols()) change_rank = m->n_cols();
  // Dropping a pair with coprime lead terms is justified only for an ideal in a commutative
  // setting. With syzygies wanted the pair must still be reduced, since its reduction to zero
  // yields a syzygy that would otherwise be lost.
  gcd_criterion = target->rank() == 1 && !keep_syzygies && !gb_ring->is_weyl_algebra();
  hilbert_on = false;
  hilbert_stale = false;
  hilbert_function = nullptr;

  current_degree = target->lowest_primary_degree() - 1;
  // These two tops are shared by all components. A lower degree in another component may therefore
  // start a scan in insert_lead that removes nothing, which costs time but not correctness.
  leads_degree = 0;
  processed_degree = 0;
  // The list is indexed directly by a vector's comp, and components count from 1, so a target of
  // rank 2 needs entries 0 to 2.
  for (int i = 0; i <= target->rank(); i++)
    lead_ideals.push_back(new monideal_pair(new MonomialIdeal(ring), new MonomialIdeal(ring)));
  return true;
}

bool GB_comp::initialize(const Matrix *m, bool collect_syzygies, int rows_to_keep,
                         Xq_arrayint weights0, int strategy0)
{
  strategy = strategy0;
  if (!initialize0(m, collect_syzygies, rows_to_keep, weights0)) return false;
  // Must follow initialize0, which brings change_rank into range, and precede the loop, because
  // new_gen builds its unit vectors in this module.
  change_module = m->cols()->sub_space(change_rank);
  state = 1;
  set_status(StatusCreated);
  for (int i = 0; i < m->n_cols(); i++)
    {
      ring_elem denom;
      gbvector *f = flat->translate_gbvector_from_vec(target, m->elem(i), denom);
      s_pair *p = new_gen(i, f, denom);
      // A zero column gives no pair: new_gen has dealt with it, and it is not counted in
      // generators_left.
      if (p != nullptr)
        {
          generator_heap->insert(p);
          generators_left++;
          pairs_made++;
        }
    }
  return true;
}

GB_comp::~GB_comp()
{
  basis.clear();
  lead_ideals.clear();
  syzygies.clear();
}

// ---- pairs ---------------------------------------------------------------------------------

s_pair *GB_comp::new_gen(int i, gbvector *f, ring_elem denom)
{
  gbvector *fsyz = nullptr;
  // The unit vector carries denom as its coefficient because f is column i scaled by denom. This
  // keeps f equal to the input matrix applied to fsyz, the relation that every later reduction
  // maintains. Columns from change_rank on start with a null fsyz and leave no trace in the change
  // matrix.
  if (i < change_rank) fsyz = gb_ring->gbvector_term(change_module, denom, i + 1);
  if (f == nullptr)
    {
      // A zero column is a relation by itself, so its unit vector goes straight to the syzygies,
      // whether or not syzygies were asked for.
      if (fsyz != nullptr)
        {
          syzygies.push_back(fsyz);
          syzygy_count++;
        }
      return nullptr;
    }
  return pairs().generator(f, fsyz);
}

s_pair *GB_comp::new_ring_pair(gb_elem *p, const int *lcm) { return pairs().ring_pair(p, lcm); }

s_pair *GB_comp::new_s_pair(gb_elem *p, gb_elem *q, const int *lcm)
{
  return pairs().pair(p, q, lcm);
}

void GB_comp::remove_pair(s_pair *&p) { pairs().remove(p); }

void GB_comp::compute_s_pair(s_pair *p) { pairs().compute(p); }

// Forms the pairs of p with the ring and with the elements handled before it, discards the
// superfluous ones and queues the rest. It must run once for each element, in basis order, after
// the element has its final form for the degree, since the lead monomial is read here.
void GB_comp::find_pairs(gb_elem *p)
{
  size_t msize = gb_ring->monomial_size();
  monomial lead = static_cast<monomial>(alloca(msize));
  monomial lcm = static_cast<monomial>(alloca(msize));
  monomial other = static_cast<monomial>(alloca(msize));
  gb_ring->gbvector_get_lead_monomial(target, p->f, lead);
  int comp = p->f->comp;
  s_pair_candidates c{pairs(), p, lead, lcm, other, {}, {}};
  c.add_ring_pairs(ring);

  // Pairing comes before the insertion of p, so p never meets itself and two elements meet only
  // when the later one is handled. Elements that are in leads but have not had their turn are
  // absent from processed; they will pair with p themselves.
  MonomialIdeal *processed = lead_ideals[static_cast<size_t>(comp)]->processed;
  for (int_bag *b : *processed) c.add_pair(static_cast<gb_elem *>(b->basis_ptr()));
  monoid->to_varpower(lead, c.vp);
  insert_lead(processed, p, c.vp.data(), processed_degree);

  // Keep the pairs of minimal lcm: of equal lcms the one made first.
  pairs_made += static_cast<int>(c.bags.size());
  gc_vector<int_bag *> rejects;
  // The constructor sorts the candidates: of lcms x^2*y and x^2*y^2 the first stays in mi and the
  // second lands in rejects, as its pair follows from the others.
  MonomialIdeal mi(ring, c.bags, rejects);
  for (int_bag *b : rejects)
    {
      s_pair *q = static_cast<s_pair *>(b->basis_ptr());
      remove_pair(q);
    }
  exponents_t e1 = static_cast<exponents_t>(alloca(gb_ring->exponent_vector_size()));
  exponents_t e2 = static_cast<exponents_t>(alloca(gb_ring->exponent_vector_size()));
  int nvars = gb_ring->n_vars();
  for (int_bag *b : mi)
    {
      s_pair *q = static_cast<s_pair *>(b->basis_ptr());
      // The pair is detached from its bag because from here on it belongs to pair_heap or is
      // removed, while the bag lives until mi is torn down.
      b->set_basis_ptr(nullptr);
      // Lead monomials such as x^2 and y^3 share no variable, so their S-pair reduces to zero and
      // need not be computed. Only pairs of two basis elements can be tested this way, hence the
      // check of the type.
      if (gcd_criterion && q->type == SPAIR_PAIR)
        {
          gb_ring->gbvector_get_lead_exponents(target, q->first->f, e1);
          gb_ring->gbvector_get_lead_exponents(target, q->second->f, e2);
          if (exponents_coprime(e1, e2, nvars))
            {
              trace_removed_pair(q);
              gcd_pairs_removed++;
              remove_pair(q);
              continue;
            }
        }
      pair_heap->insert(q);
    }
  mi.remove_MonomialIdeal();
}

// Looks at the first pair of each heap by taking it out and putting it back, and returns the
// smaller degree: 4 and 3 give 3. With both heaps empty the result 0 means nothing, so compute()
// tests for that case beforehand.
int GB_comp::next_degree()
{
  s_pair *a = pair_heap->remove();
  s_pair *b = generator_heap->remove();
  int result = 0;
  if (a != nullptr && b != nullptr)
    result = a->degree < b->degree ? a->degree : b->degree;
  else if (a != nullptr)
    result = a->degree;
  else if (b != nullptr)
    result = b->degree;
  if (a != nullptr) pair_heap->put_back(a);
  if (b != nullptr) generator_heap->put_back(b);
  return result;
}

// ---- reduction and insertion -----------------------------------------------------------------

const gb_elem *GB_comp::reducer(const int_bag *b, const int *e, int comp, int &degree)
{
  const gb_elem *q = static_cast<const gb_elem *>(b->basis_ptr());
  // The excess of an element is how far its degree lies above the weight of its lead term, so a
  // multiple that cancels the term at e reaches that term's weight plus the excess. With degree 5
  // and a term of weight 3 the room is 2: excess 1 reaches 4 and fits, excess 4 reaches 7 and does
  // not.
  int room = degree - weights->exponents_weight(e, comp);
  if (excess(q) <= room) return q;
  // Every element, the ones left out of the lead-term ideal included: the
  // first whose multiple stays within the degree, else the one that
  // raises it least.
  exponents_t lead = static_cast<exponents_t>(alloca(gb_ring->exponent_vector_size()));
  int nvars = gb_ring->n_vars();
  for (const gb_elem *g : basis)
    {
      // Only a strictly smaller excess can improve on q, so this cheap test comes before the
      // exponents are fetched and compared.
      if (g->f->comp != comp || excess(g) >= excess(q)) continue;
      gb_ring->gbvector_get_lead_exponents(target, g->f, lead);
      bool divides = true;
      for (int v = 0; v < nvars && divides; v++)
        if (lead[v] > e[v]) divides = false;
      if (!divides) continue;
      q = g;
      if (excess(q) <= room) return q;
    }
  // No divisor fits, so the caller's degree rises to what the chosen multiple reaches. With room 2
  // and excess 4, degree 5 becomes 7, and gb_insert later records the raised value.
  degree += excess(q) - room;
  return q;
}

// Reduces f completely, tail terms included, and applies the same operations to fsyz. The lead
// term of what remains in f is either cancelled or moved to the end of the list under head, so
// that list is always finished and in order. On return f is the remainder, null if everything
// cancelled, and degree may have grown.
int GB_comp::gb_reduce(gbvector *&f, gbvector *&fsyz, int &degree)
{
  if ((strategy & 1) != 0)
    {
      gb_geo_reduce(f, fsyz, degree);
      return 0;
    }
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
      if (qmonoms != nullptr && qmonoms->search_expvector(e, b))
        {
          const gbvector *g = qring_access::quotient_gbvector(ring, b->basis_elem());
          // The finished terms are passed along with f and fsyz because together they are one
          // vector and its history: a factor applied to one part must reach the others. A quotient
          // relation is zero in the ring, so it contributes no syzygy of its own, hence the null.
          gb_ring->gbvector_reduce_lead_term(target, change_module, head.next, f, fsyz, g,
                                             nullptr);
          count++;
          reduction_count++;
          continue;
        }
      if (lead_ideals[static_cast<size_t>(f->comp)]->leads->search_expvector(e, b))
        {
          const gb_elem *q = reducer(b, e, f->comp, degree);
          gb_ring->gbvector_reduce_lead_term(target, change_module, head.next, f, fsyz, q->f,
                                             q->fsyz);
          count++;
          reduction_count++;
          if (Xq_gbTrace == 10)
            {
              buffer o;
              o << "  reduced by ";
              gb_ring->gbvector_text_out(o, target, q->f);
              o << newline << "    giving ";
              gb_ring->gbvector_text_out(o, target, f);
              o << newline;
              emit(o.str());
            }
          continue;
        }
      // The term is cut off in a fixed order: f must step on before tail->next is cleared, since
      // both go through the same next field and the rest of f would otherwise be lost.
      tail->next = f;
      f = f->next;
      tail = tail->next;
      tail->next = nullptr;
    }
  if (Xq_gbTrace > 3)
    {
      emit_wrapped(".");
      emit_int_wrapped(count);
    }
  f = head.next;
  return 0;
}

// The same reduction as gb_reduce, with the unfinished part of f and the whole of fsyz held in
// geometric heaps. Long sums are then merged in pieces of similar length instead of walking the
// full vector at each step.
void GB_comp::gb_geo_reduce(gbvector *&f, gbvector *&fsyz, int &degree)
{
  exponents_t e = static_cast<exponents_t>(alloca(gb_ring->exponent_vector_size()));
  const MonomialIdeal *qmonoms =
      qring_access::n_quotients(ring) > 0 ? qring_access::quotient_monomials(ring) : nullptr;
  gbvectorHeap fb(gb_ring, target);
  gbvectorHeap fsyzb(gb_ring, change_module);
  fb.add(f);
  fsyzb.add(fsyz);
  // The heaps hold the terms now; the callers' pointers are emptied until the results are written
  // back at the end.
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
      if (qmonoms != nullptr && qmonoms->search_expvector(e, b))
        {
          const gbvector *g = qring_access::quotient_gbvector(ring, b->basis_elem());
          gb_ring->reduce_lead_term_heap(target, change_module, lead, e, head.next, fb, fsyzb,
                                         g, nullptr);
          count++;
          continue;
        }
      if (lead_ideals[static_cast<size_t>(lead->comp)]->leads->search_expvector(e, b))
        {
          const gb_elem *q = reducer(b, e, lead->comp, degree);
          gb_ring->reduce_lead_term_heap(target, change_module, lead, e, head.next, fb, fsyzb,
                                         q->f, q->fsyz);
          count++;
          continue;
        }
      // Nothing divides this term, so it leaves the heap for the finished list. The heap's next
      // lead term is then smaller, which keeps the list in order.
      tail->next = fb.remove_lead_term();
      tail = tail->next;
    }
  if (Xq_gbTrace > 3)
    {
      emit_wrapped(".");
      emit_int_wrapped(count);
    }
  f = head.next;
  fsyz = fsyzb.value();
}

// Adds a reduced nonzero f to the basis and to leads at once, so it already serves as a reducer
// for the rest of its degree, before its own pairs exist.
void GB_comp::gb_insert(gbvector *f, gbvector *fsyz, int minimal, int degree)
{
  gb_elem *p = new gb_elem(f, fsyz, minimal != 0 ? 1 : 0);
  // (numbered by its position until its degree is sorted and numbered)
  p->index = basis_count;
  int lead_weight;
  int top = weights->gbvector_weight(f, lead_weight);
  // The degree reached during reduction counts even if cancellation has lowered the weights in f.
  // With top weight 4, degree 6 and lead weight 3 the excess is 3, not 1. The entry is pushed in
  // step with basis, and the two must stay parallel.
  excess_.push_back((top > degree ? top : degree) - lead_weight);
  // Both vectors are handled in one call so that a common factor is divided out of f and its
  // history together.
  gb_ring->gbvector_remove_content(p->f, p->fsyz);
  monomial lead = static_cast<monomial>(alloca(gb_ring->monomial_size()));
  gb_ring->gbvector_get_lead_monomial(target, p->f, lead);
  if (monoid->in_subring(1, lead)) subring_count++;
  gc_vector<int> vp;
  monoid->to_varpower(lead, vp);
  insert_lead(lead_ideals[static_cast<size_t>(p->f->comp)]->leads, p, vp.data(), leads_degree);
  basis_count++;
  basis.push_back(p);
}

// Splits lo..hi around the element first at lo and returns j such that nothing in lo..j is greater
// than anything in j+1..hi. For 3, 1, 2 the first swap gives 2, 1, 3 and the scans then cross with
// j at the middle. Taking the pivot from lo keeps j below hi, without which gb_sort would not end.
int GB_comp::gb_sort_partition(int lo, int hi)
{
  gb_elem *pivot = basis[static_cast<size_t>(lo)];
  int i = lo - 1;
  int j = hi + 1;
  for (;;)
    {
      do
        j--;
      while (gb_ring->gbvector_compare(target, basis[static_cast<size_t>(j)]->f, pivot->f) > 0);
      do
        i++;
      while (gb_ring->gbvector_compare(target, basis[static_cast<size_t>(i)]->f, pivot->f) < 0);
      if (i < j)
        {
          std::swap(basis[static_cast<size_t>(i)], basis[static_cast<size_t>(j)]);
          std::swap(excess_[static_cast<size_t>(i)], excess_[static_cast<size_t>(j)]);
        }
      else
        return j;
    }
}

void GB_comp::gb_sort(int lo, int hi)
{
  if (lo < hi)
    {
      // The pivot need not end up at q, so q stays in the left part instead of being left out of
      // both.
      int q = gb_sort_partition(lo, hi);
      gb_sort(lo, q);
      gb_sort(q + 1, hi);
    }
}

// ---- driver ----------------------------------------------------------------------------------

ComputationStatusCode GB_comp::computation_is_complete() const
{
  // Bounds are compared unsigned: -1 means none.  Exceeding stops, equality not.
  auto above = [](int bound, int value) {
    // A bound of 10 lets a count of 10 go on and stops at 11. Zero also means no bound, and -1
    // becomes the largest unsigned value, which no count exceeds.
    return bound != 0 && static_cast<unsigned>(bound) < static_cast<unsigned>(value);
  };
  // Tested before the bounds, so a finished computation reports that it is done even under a small
  // bound.
  if (state == 7) return StatusDone;
  if (above(stop_.basis_size_bound, basis_count)) return StatusBasisBound;
  if (above(stop_.syzygy_count_bound, syzygy_count)) return StatusSyzygyBound;
  if (above(stop_.pair_count_bound, pairs_computed)) return StatusPairBound;
  if (stop_.stop_with_min_gens && generators_left == 0) return StatusMinGensDone;
  if (above(stop_.subring_count_bound, subring_count)) return StatusSubringBound;
  if (stop_.use_codim_bound && stop_.codim_bound == 0) return StatusCodimBound;
  return StatusComputing;
}

void GB_comp::debug_out(const s_pair *p) const
{
  buffer o;
  o << "(" << p->mark << " ";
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
  monoid->elem_text_out(o, p->lcm);
  o << ") ";
  emit_wrapped(o.str());
}

// Handles one S-pair of the current degree. Returns 0 if there is none left, 1 if a basis element
// was added, 2 if a syzygy was recorded and 3 if the pair reduced to zero without one.
int GB_comp::s_pair_step()
{
  s_pair *p = pair_heap->remove();
  if (p == nullptr) return 0;
  // The heap delivers lower degrees first, so a pair of another degree shows that the current one
  // is used up. It goes back for a later round.
  if (p->degree != current_degree)
    {
      pair_heap->put_back(p);
      return 0;
    }
  pairs_computed++;
  if (Xq_gbTrace == 100)
    {
      emit("Computing spair ");
      debug_out(p);
    }
  compute_s_pair(p);
  gbvector *f = p->f;
  gbvector *fsyz = p->fsyz;
  // The vectors are taken out of the pair before it is removed, since they live on as the element
  // or the syzygy.
  p->f = nullptr;
  p->fsyz = nullptr;
  remove_pair(p);
  // A copy, because reducer may raise it, while current_degree must stay put to recognize the
  // remaining pairs of this degree.
  int degree = current_degree;
  gb_reduce(f, fsyz, degree);
  if (f != nullptr)
    {
      if (Xq_gbTrace == 100)
        {
          buffer o;
          o << "  inserting GB element " << basis_count << " ";
          gb_ring->gbvector_text_out(o, target, f);
          o << newline;
          emit(o.str());
        }
      gb_insert(f, fsyz, 0, degree);
      return 1;
    }
  zero_reductions++;
  if (fsyz == nullptr) return 3;
  if (keep_syzygies)
    {
      syzygies.push_back(fsyz);
      syzygy_count++;
      return 2;
    }
  gb_ring->gbvector_remove(fsyz);
  return 3;
}

// The counterpart of s_pair_step for input columns, with 4 instead of 1 for a new element. It runs
// after the S-pairs of the degree, so a generator that their results already reduce to zero is not
// taken as minimal; one that survives is inserted with the minimal mark.
int GB_comp::gen_step()
{
  s_pair *p = generator_heap->remove();
  if (p == nullptr) return 0;
  if (p->degree != current_degree)
    {
      generator_heap->put_back(p);
      return 0;
    }
  // Counted down even if the generator then reduces to zero, so the count reaches 0 once all have
  // been tried.
  generators_left--;
  pairs_computed++;
  gbvector *f = p->f;
  gbvector *fsyz = p->fsyz;
  p->f = nullptr;
  p->fsyz = nullptr;
  remove_pair(p);
  int degree = current_degree;
  gb_reduce(f, fsyz, degree);
  if (f != nullptr)
    {
      gb_insert(f, fsyz, 1, degree);
      return 4;
    }
  zero_reductions++;
  if (fsyz == nullptr) return 3;
  if (keep_syzygies)
    {
      syzygies.push_back(fsyz);
      syzygy_count++;
      return 2;
    }
  gb_ring->gbvector_remove(fsyz);
  return 3;
}

// Reduces one new element by one later element of the same round. The opposite direction is not
// needed here, as the later element was reduced by the earlier one before insertion. If the basis
// grew from 5 to 8, the calls handle (5,6), (5,7) and (6,7), then return false.
bool GB_comp::auto_reduce_step()
{
  if (reduce_second >= basis_count)
    {
      reduce_first++;
      reduce_second = reduce_first + 1;
      if (reduce_second >= basis_count) return false;
    }
  gb_elem *p = basis[static_cast<size_t>(reduce_first)];
  const gb_elem *q = basis[static_cast<size_t>(reduce_second)];
  gb_ring->gbvector_auto_reduce(target, change_module, p->f, p->fsyz, q->f, q->fsyz);
  reduce_second++;
  return true;
}

// Handles one element for each call, so that compute() can check bounds and interrupts in between.
bool GB_comp::new_pairs_step()
{
  if (next_pairs_index >= basis_count) return false;
  find_pairs(basis[static_cast<size_t>(next_pairs_index)]);
  next_pairs_index++;
  return true;
}

// Leaves state as it is; only the status changes, which is what lets a later start continue.
void GB_comp::finish(ComputationStatusCode c)
{
  if (Xq_gbTrace > 0) emit_line("");
  if (Xq_gbTrace > 3)
    {
      buffer o;
      o << "Number of gb elements       = " << basis_count << newline;
      o << "Number of gcd=1 pairs       = " << gcd_pairs_removed << newline;
      o << "Number of pairs computed    = " << pairs_computed << newline;
      o << "Number of reductions        = " << reduction_count << newline;
      emit(o.str());
    }
  set_status(c);
}

void GB_comp::start_computation()
{
  if (!failure_.run([this] { compute(); })) set_status(StatusFailed);
}

// Each pass makes one small step after testing the bounds and interrupts. State 1 chooses a
// degree, 3 takes S-pairs, 4 generators, 5 reduces the new elements among themselves, 6 makes
// their pairs, and 7 is the end.
void GB_comp::compute()
{
  for (;;)
    {
      ComputationStatusCode c = computation_is_complete();
      if (c != StatusComputing) return finish(c);
      if (system_interrupted()) return finish(StatusInterrupted);
      switch (state)
        {
          case 1:
            if (pair_heap->n_elems() == 0 && generator_heap->n_elems() == 0)
              {
                state = 7;
                return finish(StatusDone);
              }
            current_degree = next_degree();
            // Only the first entry of the degree bounds is used. A bound of 5 lets degree 5 finish
            // and stops at 6. State stays 1 and next_degree has put the pairs back, so a raised
            // bound continues from there.
            if (stop_.use_degree_bound && stop_.degree_bounds != nullptr &&
                stop_.degree_bounds->len > 0 && stop_.degree_bounds->array[0] < current_degree)
              return finish(StatusDegreeBound);
            if (Xq_gbTrace > 0)
              {
                buffer o;
                o << "{" << current_degree << "}(" << pair_heap->n_elems() << ")";
                emit_wrapped(o.str());
              }
            if (current_degree > largest_degree) largest_degree = current_degree;
            state = 3;
            // All three mark where this round's elements will begin, so the later states touch
            // only those.
            reduce_first = basis_count;
            reduce_second = basis_count + 1;
            next_pairs_index = basis_count;
            break;
          case 3:
            {
              int r = s_pair_step();
              if (r == 0)
                state = 4;
              else if (Xq_gbTrace > 1)
                emit_wrapped(r == 1 ? "m" : r == 2 ? "z" : "o");
              break;
            }
          case 4:
            {
              int r = gen_step();
              if (r == 0)
                state = 5;
              else if (Xq_gbTrace > 1)
                emit_wrapped(r == 4 ? "g" : r == 3 ? "o" : "z");
              break;
            }
          case 5:
            if (!auto_reduce_step())
              {
                state = 6;
                // Sorting waits until the new elements have their reduced form and comes before
                // their pairs are made. It moves elements to other positions, so index is written
                // anew below to match them.
                if ((strategy & 2) != 0) gb_sort(next_pairs_index, basis_count - 1);
                for (int i = next_pairs_index; i < basis_count; i++)
                  basis[static_cast<size_t>(i)]->index = i;
              }
            break;
          case 6:
            if (!new_pairs_step()) state = 1;
            break;
          default:
            state = 1;
            break;
        }
    }
}

// ---- results ---------------------------------------------------------------------------------

const Ring *GB_comp::get_ring() const { return ring; }

Computation *GB_comp::set_hilbert_function(const RingElement *h)
{
  hilbert_function = h;
  hilbert_on = true;
  hilbert_stale = true;
  return this;
}

const Matrix *GB_comp::get_gb()
{
  KeepReachable keep(this);
  start_computation();
  MatrixConstructor mat(target, 0);
  for (const gb_elem *p : basis) mat.append(flat->translate_gbvector_to_vec(target, p->f));
  return mat.to_matrix();
}

// Returns the elements that came from surviving generators, in their reduced form, not the input
// columns themselves.
const Matrix *GB_comp::get_mingens()
{
  KeepReachable keep(this);
  start_computation();
  MatrixConstructor mat(target, 0);
  for (const gb_elem *p : basis)
    if (p->minimal != 0) mat.append(flat->translate_gbvector_to_vec(target, p->f));
  return mat.to_matrix();
}

// Column j belongs to column j of get_gb and expresses it through the tracked input columns. The
// two correspond only because both walk the basis in the same order.
const Matrix *GB_comp::get_change()
{
  KeepReachable keep(this);
  start_computation();
  MatrixConstructor mat(change_module, 0);
  for (const gb_elem *p : basis)
    mat.append(flat->translate_gbvector_to_vec(change_module, p->fsyz));
  return mat.to_matrix();
}

const Matrix *GB_comp::get_syzygies()
{
  KeepReachable keep(this);
  start_computation();
  MatrixConstructor mat(change_module, 0);
  for (const gbvector *v : syzygies) mat.append(flat->translate_gbvector_to_vec(change_module, v));
  return mat.to_matrix();
}

// The lead terms are made as a separate vector and freed after translation, so the basis element
// itself is untouched.
const Matrix *GB_comp::get_initial(int nparts)
{
  KeepReachable keep(this);
  start_computation();
  MatrixConstructor mat(target, 0);
  for (const gb_elem *p : basis)
    {
      gbvector *f = gb_ring->gbvector_lead_term(nparts, target, p->f);
      mat.append(flat->translate_gbvector_to_vec(target, f));
      gb_ring->gbvector_remove(f);
    }
  return mat.to_matrix();
}

const Matrix *GB_comp::get_parallel_lead_terms(Xq_arrayint w)
{
  KeepReachable keep(this);
  start_computation();
  MatrixConstructor mat(target, 0);
  for (const gb_elem *p : basis)
    {
      gbvector *f = gb_ring->gbvector_parallel_lead_terms(w, target, p->f, p->f);
      mat.append(flat->translate_gbvector_to_vec(target, f));
      gb_ring->gbvector_remove(f);
    }
  return mat.to_matrix();
}

// Returns the index of the first column that does not reduce to zero, -1 if all do, and -2 on an
// error. If columns 0 and 1 vanish and 2 does not, the result is 2. After a stop at a bound, a
// nonzero remainder shows only that the elements found so far do not suffice.
int GB_comp::contains(const Matrix *m)
{
  KeepReachable keep(this);
  if (m->get_ring() != ring)
    {
      ERROR("expected matrix over the same ring");
      return -2;
    }
  // The reducers are indexed by component: a taller matrix would reach
  // components the basis has no ideals for.
  if (m->n_rows() != target->rank())
    {
      ERROR("expected matrices to have same number of rows");
      return -2;
    }
  start_computation();
  for (int i = 0; i < m->n_cols(); i++)
    {
      ring_elem denom;
      gbvector *f = flat->translate_gbvector_from_vec(target, m->elem(i), denom);
      gbvector *fsyz = nullptr;
      int degree = any_degree;
      gb_reduce(f, fsyz, degree);
      // Although fsyz starts null, the reducers' syzygies accumulate in it, so it has to be freed
      // even where it is not wanted.
      gb_ring->gbvector_remove(fsyz);
      if (f != nullptr)
        {
          gb_ring->gbvector_remove(f);
          return i;
        }
    }
  return -1;
}

const Matrix *GB_comp::matrix_remainder(const Matrix *m)
{
  KeepReachable keep(this);
  if (m->get_ring() != ring)
    {
      ERROR("expected matrix over the same ring");
      return nullptr;
    }
  if (m->n_rows() != target->rank())
    {
      ERROR("expected matrices to have same number of rows");
      return nullptr;
    }
  start_computation();
  MatrixConstructor red(m->rows(), m->cols(), m->degree_shift());
  for (int i = 0; i < m->n_cols(); i++)
    {
      ring_elem denom;
      gbvector *f = flat->translate_gbvector_from_vec(target, m->elem(i), denom);
      gbvector *fsyz = nullptr;
      int degree = any_degree;
      gb_reduce(f, fsyz, degree);
      gb_ring->gbvector_remove(fsyz);
      // The column was scaled by denom on the way in, so denom goes along on the way out to take
      // that factor off again.
      red.set_column(i, flat->translate_gbvector_to_vec_denom(target, f, denom));
      gb_ring->gbvector_remove(f);
    }
  return red.to_matrix();
}

// Writes m as the input matrix times the quotient plus the remainder, and returns true if the
// remainder is zero, also when m has no columns. On an error both results stay null.
bool GB_comp::matrix_lift(const Matrix *m, const Matrix **result_remainder,
                          const Matrix **result_quotient)
{
  KeepReachable keep(this);
  *result_remainder = nullptr;
  *result_quotient = nullptr;
  if (m->get_ring() != ring)
    {
      ERROR("expected matrix over the same ring");
      return false;
    }
  if (m->n_rows() != target->rank())
    {
      ERROR("expected matrices to have same number of rows");
      return false;
    }
  start_computation();
  MatrixConstructor mat_remainder(m->rows(), m->cols(), m->degree_shift());
  MatrixConstructor mat_quotient(change_module, m->cols(), nullptr);
  bool all_zeroes = true;
  for (int i = 0; i < m->n_cols(); i++)
    {
      ring_elem denom;
      gbvector *f = flat->translate_gbvector_from_vec(target, m->elem(i), denom);
      gbvector *fsyz = nullptr;
      int degree = any_degree;
      gb_reduce(f, fsyz, degree);
      if (f != nullptr) all_zeroes = false;
      mat_remainder.set_column(i, flat->translate_gbvector_to_vec_denom(target, f, denom));
      // Reduction subtracts multiples of the basis elements, so fsyz holds the negative of the
      // quotient. A column equal to 3 times an element leaves -3 times its history, and
      // translating with -denom turns that into 3.
      ring_elem d = coefficients->negate(denom);
      mat_quotient.set_column(i, flat->translate_gbvector_to_vec_denom(change_module, fsyz, d));
      gb_ring->gbvector_remove(f);
      gb_ring->gbvector_remove(fsyz);
    }
  *result_remainder = mat_remainder.to_matrix();
  *result_quotient = mat_quotient.to_matrix();
  return all_zeroes;
}

void GB_comp::text_out(buffer &o) const
{
  pair_heap->stats();
  // The elements are printed only at odd trace levels above 4, such as 5 or 7, but not at 6.
  if (Xq_gbTrace > 4 && (Xq_gbTrace % 2) == 1)
    for (size_t i = 0; i < basis.size(); i++)
      {
        o << static_cast<int>(i) << '\t';
        gb_ring->gbvector_text_out(o, target, basis[i]->f);
        o << newline;
      }
}
