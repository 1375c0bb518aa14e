/*
 * Builds a Gröbner basis one degree at a time for one node in a chain of nodes, where zero
 * reductions here supply generators to the next node. Within a degree, control runs from state 1
 * (form pairs from the elements of the degree before) to state 3 (reduce the S-pairs of this
 * degree) to state 4 (take generators from the previous node), and end_degree then opens the next
 * degree. Each vector f travels with fsyz, its expression in the syzygy module, and both undergo
 * the same operations. A nonzero remainder joins the basis, while a zero one may leave a syzygy
 * for next_stage.
 */
#include "resolutions/res-a2-gb.hpp"

#include <alloca.h>

#include <string>
#include <utility>

#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/gbvectorHeap.hpp"
#include "groebner-computations/qring-access.hpp"
#include "interrupted.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monideal.hpp"
#include "platform/computations/hilb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

namespace {

void emit_int_wrapped(int n) { emit_wrapped(std::to_string(n).c_str()); }

}  // namespace

// ---- construction --------------------------------------------------------------------------

gb2_comp::gb2_comp(FreeModule *syz, stash *mi_stash, gb_node *prev, int lodegree, int mode,
                   int lev, int strat)
    : ring(nullptr), flat(nullptr), gb_ring(nullptr), monoid(nullptr), coefficients(nullptr),
      ideal_stash(mi_stash), target(prev->output_free_module()), syz_module(syz), level(lev),
      state(4), this_degree(lodegree), first_in_degree(0), pair_heap(nullptr),
      degree_pairs(nullptr), next_stage(nullptr), prev_stage(prev), n_basis(0), n_mingens(0),
      n_subring(0), n_syz_sent(0), n_pairs_made(0), n_pairs_done(0), n_pairs_z(0), n_pairs_u(0),
      n_pairs_m(0), n_pairs_o(0), n_pairs_hilb(0), n_pairs_gcd(0), syzygy_mode(mode),
      strategy(strat), hilbert_control(false), cached_numerator(nullptr), cached_basis_size(0),
      cached_target_rank(0), expected_in_degree(0)
{
  // On a ring of the wrong kind the constructor returns early with ring and gb_ring still null.
  // The driver and result methods test ring for this, and the destructor tests gb_ring.
  const PolynomialRing *P = syz->get_ring()->cast_to_PolynomialRing();
  const PolyRingFlat *F = P == nullptr ? nullptr : P->cast_to_PolyRingFlat();
  if (F == nullptr || P->get_gb_ring() == nullptr)
    {
      ERROR("internal error - ring is not a polynomial ring");
      return;
    }
  ring = P;
  flat = F;
  gb_ring = P->get_gb_ring();
  monoid = gb_ring->get_monoid();
  coefficients = gb_ring->get_coefficients();
  pair_heap = new s_pair_heap(monoid);
  // Components are numbered from 1, so slot 0 is a placeholder and lead_ideals can be indexed
  // directly by f->comp.
  lead_ideals.push_back(nullptr);
  grow_lead_ideals();
  cached_target_rank = target->rank();
  // With an empty basis the numerator is that of the target itself, which matches
  // cached_basis_size 0 and the rank just stored.
  cached_numerator = hilb_comp::hilbertNumerator(target);
}

gb2_comp::~gb2_comp()
{
  if (gb_ring != nullptr)
    for (gb_elem *p : basis)
      {
        gb_ring->gbvector_remove(p->f);
        gb_ring->gbvector_remove(p->fsyz);
        p->f = nullptr;
        p->fsyz = nullptr;
      }
  basis.clear();
  lead_ideals.clear();
  pairs_per_degree.clear();
}

// Keeps lead_ideals at rank + 1 entries, one pair of ideals per component after the unused slot 0.
// The target can gain components while the computation runs, so receive_generator calls this
// before it looks up a component.
void gb2_comp::grow_lead_ideals()
{
  while (static_cast<int>(lead_ideals.size()) <= target->rank())
    lead_ideals.push_back(new monideal_pair(new MonomialIdeal(ring, ideal_stash),
                                            new MonomialIdeal(ring, ideal_stash)));
}

void gb2_comp::set_output(gb_node *next)
{
  next_stage = next;
  // Bit 4 of strategy asks for Hilbert control, which also needs a next node because calc_gb reads
  // that node's numerator.
  hilbert_control = next != nullptr && (strategy & 4) != 0;
}

// ---- pairs ---------------------------------------------------------------------------------

s_pair *gb2_comp::new_ring_pair(gb_elem *p, const int *lcm) { return pairs().ring_pair(p, lcm); }

s_pair *gb2_comp::new_s_pair(gb_elem *p, gb_elem *q, const int *lcm)
{
  return pairs().pair(p, q, lcm);
}

void gb2_comp::remove_pair(s_pair *&p) { pairs().remove(p); }

// Forms the pairs of p with the ring and with the elements handled before it, keeps those with
// minimal lcm and puts them on the heap. Each pair of basis elements is considered once, when the
// later of the two gets here.
void gb2_comp::find_pairs(gb_elem *p)
{
  size_t msize = static_cast<size_t>(gb_ring->monomial_size());
  monomial lead = static_cast<monomial>(alloca(msize));
  monomial lcm = static_cast<monomial>(alloca(msize));
  monomial other = static_cast<monomial>(alloca(msize));
  gb_ring->gbvector_get_lead_monomial(target, p->f, lead);
  int comp = p->f->comp;
  s_pair_candidates c{pairs(), p, lead, lcm, other, {}, {}};
  c.add_ring_pairs(ring);

  // Two lead terms have an S-pair only when they lie in the same component. The ideal used is
  // processed, not leads: leads already holds elements whose own pairs are still to be formed.
  MonomialIdeal *processed = lead_ideals[static_cast<size_t>(comp)]->processed;
  for (int_bag *b : *processed) c.add_pair(static_cast<gb_elem *>(b->basis_ptr()));
  monoid->to_varpower(lead, c.vp);
  // p goes in after the loop, so it is not paired with itself.
  processed->insert(int_bag::make_ptr(p, c.vp.data()));

  // Of the pairs with equal minimal lcm the one made first stays.
  gc_vector<int_bag *> rejects;
  // A pair whose lcm is a multiple of another candidate's lcm is redundant. With p leading in x^2
  // and earlier leads y and yz, the lcms are x^2y and x^2yz, and the second is rejected.
  MonomialIdeal mi(ring, c.bags, rejects, ideal_stash);
  for (int_bag *b : rejects)
    {
      s_pair *q = static_cast<s_pair *>(b->basis_ptr());
      remove_pair(q);
      int_bag::release(b);
    }
  // In an ideal, a pair with coprime leads such as x^2 and y^3 reduces to zero and can be skipped.
  // That fails for higher rank, and when syzygies are wanted the pair still yields one, hence both
  // conditions. The test comes after the minimal lcms are chosen, so a coprime pair has already
  // displaced the pairs it makes redundant.
  const bool gcd_test = target->rank() == 1 && syzygy_mode == 0;
  exponents_t e1 = static_cast<exponents_t>(alloca(gb_ring->exponent_vector_size()));
  exponents_t e2 = static_cast<exponents_t>(alloca(gb_ring->exponent_vector_size()));
  int nvars = gb_ring->n_vars();
  for (int_bag *b : mi)
    {
      s_pair *q = static_cast<s_pair *>(b->basis_ptr());
      // Ownership of the pair passes from the bag to the heap, so the bag lets go of it before the
      // ideal is torn down.
      b->set_basis_ptr(nullptr);
      n_pairs_made++;
      if (gcd_test && q->type == SPAIR_PAIR)
        {
          gb_ring->gbvector_get_lead_exponents(target, q->first->f, e1);
          gb_ring->gbvector_get_lead_exponents(target, q->second->f, e2);
          if (exponents_coprime(e1, e2, nvars))
            {
              n_pairs_gcd++;
              trace_removed_pair(q);
              remove_pair(q);
              continue;
            }
        }
      pair_heap->insert(q);
    }
  mi.remove_MonomialIdeal();
}

// Moves the pairs of this_degree from the heap to the list degree_pairs, in heap order, and
// returns their number. It stops at the first pair of another degree, so it relies on the heap
// handing out the lowest degree first.
int gb2_comp::get_pairs()
{
  s_pair head;
  head.next = nullptr;
  s_pair *tail = &head;
  int n = 0;
  for (;;)
    {
      s_pair *p = pair_heap->remove();
      if (p == nullptr) break;
      if (p->degree != this_degree)
        {
          // This pair belongs to another degree and has to stay available for a later call.
          pair_heap->put_back(p);
          break;
        }
      p->next = nullptr;
      tail->next = p;
      tail = p;
      n++;
    }
  degree_pairs = head.next;
  pairs_per_degree.push_back(n);
  return n;
}

void gb2_comp::compute_s_pair(s_pair *p) { pairs().compute(p); }

// Discards what is left of this degree's pairs without reducing them, once the Hilbert count says
// they can give nothing new. They are counted apart from the reduced ones.
void gb2_comp::flush_pairs()
{
  while (degree_pairs != nullptr)
    {
      s_pair *p = degree_pairs;
      degree_pairs = p->next;
      remove_pair(p);
      n_pairs_hilb++;
    }
}

// Handles one pair of the current degree and returns false when none is left. The trace letters
// give the outcome: m for a new basis element, z for a syzygy the next node accepts as a new
// generator, u for one it finds redundant, o for nothing to pass on.
bool gb2_comp::s_pair_step()
{
  // Tested before each pair, because the step before may have found the last expected element.
  // Outcomes m and z lower the count; u and o do not, as they add nothing to either basis.
  if (hilbert_control && expected_in_degree == 0) flush_pairs();
  if (degree_pairs == nullptr) return false;
  s_pair *p = degree_pairs;
  degree_pairs = p->next;
  n_pairs_done++;
  compute_s_pair(p);
  gbvector *f = p->f;
  gbvector *fsyz = p->fsyz;
  // The vectors now belong to the locals, so the pair is emptied before it is removed.
  p->f = nullptr;
  p->fsyz = nullptr;
  remove_pair(p);

  gb_reduce(f, fsyz);
  if (f != nullptr)
    {
      gb_insert(f, fsyz, 0);
      expected_in_degree--;
      n_pairs_m++;
      if (Xq_gbTrace > 2) emit_wrapped("m");
    }
  else if (fsyz != nullptr && next_stage != nullptr)
    {
      int k = n_syz_sent++;
      // The receiver takes over fsyz. Its answer tells whether the syzygy was new modulo those it
      // already had.
      if (next_stage->receive_generator(fsyz, k, gb_ring->one()))
        {
          expected_in_degree--;
          n_pairs_z++;
          if (Xq_gbTrace > 2) emit_wrapped("z");
        }
      else
        {
          n_pairs_u++;
          if (Xq_gbTrace > 2) emit_wrapped("u");
        }
    }
  else
    {
      gb_ring->gbvector_remove(fsyz);
      n_pairs_o++;
      if (Xq_gbTrace > 2) emit_wrapped("o");
    }
  return true;
}

// ---- reduction and insertion -----------------------------------------------------------------

void gb2_comp::gb_reduce(gbvector *&f, gbvector *&fsyz)
{
  if (ring == nullptr) return;
  if ((strategy & 1) != 0)
    {
      gb_geo_reduce(f, fsyz);
      return;
    }
  if (Xq_gbTrace == 10)
    {
      buffer o;
      o << "reducing ";
      gb_ring->gbvector_text_out(o, target, f, -1);
      emit_line(o.str());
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
          // A quotient element is zero in the ring, so subtracting a multiple of it leaves the
          // syzygy unchanged, hence the null last argument.
          gb_ring->gbvector_reduce_lead_term(target, syz_module, head.next, f, fsyz, g, nullptr);
          count++;
          continue;
        }
      if (lead_ideals[static_cast<size_t>(f->comp)]->leads->search_expvector(e, b))
        {
          const gb_elem *q = static_cast<const gb_elem *>(b->basis_ptr());
          // The terms already set aside go into the call with f, since they are part of the same
          // vector: a multiplier applied to f alone would put them out of step with fsyz.
          gb_ring->gbvector_reduce_lead_term(target, syz_module, head.next, f, fsyz, q->f,
                                             q->fsyz);
          count++;
          if (Xq_gbTrace == 10)
            {
              buffer o;
              o << "  reduced by ";
              gb_ring->gbvector_text_out(o, target, q->f, -1);
              o << newline << "    giving ";
              gb_ring->gbvector_text_out(o, target, f, -1);
              o << newline;
              emit(o.str());
            }
          continue;
        }
      // Nothing divides this lead term, so it is final. It is unlinked from f and appended to the
      // result, and the loop goes on with the next term.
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
}

// Gives the same kind of normal form as gb_reduce but holds f and fsyz in heaps, so that adding
// many long multiples does not mean merging the whole vector each time.
void gb2_comp::gb_geo_reduce(gbvector *&f, gbvector *&fsyz)
{
  exponents_t e = static_cast<exponents_t>(alloca(gb_ring->exponent_vector_size()));
  const MonomialIdeal *qmonoms =
      qring_access::n_quotients(ring) > 0 ? qring_access::quotient_monomials(ring) : nullptr;
  gbvectorHeap fb(gb_ring, target);
  gbvectorHeap fsyzb(gb_ring, syz_module);
  fb.add(f);
  fsyzb.add(fsyz);
  // The heaps have taken over both vectors; the arguments are filled again from the results at the
  // end.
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
          gb_ring->reduce_lead_term_heap(target, syz_module, lead, e, head.next, fb, fsyzb, g,
                                         nullptr);
          count++;
          continue;
        }
      if (lead_ideals[static_cast<size_t>(lead->comp)]->leads->search_expvector(e, b))
        {
          const gb_elem *q = static_cast<const gb_elem *>(b->basis_ptr());
          gb_ring->reduce_lead_term_heap(target, syz_module, lead, e, head.next, fb, fsyzb, q->f,
                                         q->fsyz);
          count++;
          continue;
        }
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

// Takes ownership of f and fsyz and adds f to the basis. f must be nonzero and already reduced.
// Its lead goes into leads at once, so later reductions use it, while its pairs wait until calc_gb
// begins another degree.
void gb2_comp::gb_insert(gbvector *f, gbvector *fsyz, int minimal)
{
  gb_elem *p = new gb_elem(f, fsyz, minimal);
  // In this mode a minimal generator stands for its own new basis vector of the syzygy module.
  // That component is made in end_degree, so fsyz stays null until then.
  if (syzygy_mode < 0 && minimal != 0)
    {
      gbvector *none = nullptr;
      gb_ring->gbvector_remove_content(p->f, none);
      gb_ring->gbvector_remove(none);
      p->fsyz = nullptr;
    }
  else
    gb_ring->gbvector_remove_content(p->f, p->fsyz);
  if (Xq_gbTrace > 9)
    {
      buffer o;
      o << "inserting level " << level << " ";
      gb_ring->gbvector_text_out(o, target, p->f, -1);
      o << newline;
      emit(o.str());
    }
  size_t msize = static_cast<size_t>(gb_ring->monomial_size());
  monomial lead = static_cast<monomial>(alloca(msize));
  gb_ring->gbvector_get_lead_monomial(target, p->f, lead);
  if (minimal != 0) n_mingens++;
  if (monoid->in_subring(1, lead)) n_subring++;
  gc_vector<int> vp;
  monoid->to_varpower(lead, vp);
  lead_ideals[static_cast<size_t>(p->f->comp)]->leads->insert(int_bag::make_ptr(p, vp.data()));
  basis.push_back(p);
  // Clears p's lead from the tails of the elements added in this degree. A minimal generator in
  // negative mode is left out because it has no fsyz yet, so the change to q->fsyz could not be
  // recorded. n_basis is raised after the loop, which keeps p from being reduced by itself.
  if (syzygy_mode >= 0 || minimal == 0)
    for (int i = first_in_degree; i < n_basis; i++)
      {
        gb_elem *q = basis[static_cast<size_t>(i)];
        gb_ring->gbvector_auto_reduce(target, syz_module, q->f, q->fsyz, p->f, p->fsyz);
      }
  n_basis++;
}

// Accepts generator number n from the previous node, takes over f, and returns true if it is
// nonzero modulo the present basis, and so minimal. The sender uses the answer to tell new
// syzygies from redundant ones.
bool gb2_comp::receive_generator(gbvector *f, int n, ring_elem denom)
{
  if (ring == nullptr) return false;
  grow_lead_ideals();
  if (syzygy_mode < 0)
    {
      gbvector *none = nullptr;
      gb_reduce(f, none);
      gb_ring->gbvector_remove(none);
      if (f == nullptr) return false;
      gb_insert(f, nullptr, 1);
      return true;
    }
  // The first syzygy_mode generators are tracked. With syzygy_mode 2, generators 0 and 1 start
  // with terms in components 1 and 2, and generator 2 gets a null fsyz.
  gbvector *fsyz = n < syzygy_mode ? gb_ring->gbvector_term(syz_module, denom, n + 1) : nullptr;
  gb_reduce(f, fsyz);
  if (f != nullptr)
    {
      gb_insert(f, fsyz, 1);
      return true;
    }
  // The generator reduced to zero, so fsyz is a relation among the tracked generators. It goes to
  // the next node if there is one and is freed otherwise.
  if (fsyz != nullptr && next_stage != nullptr)
    {
      int k = n_syz_sent++;
      next_stage->receive_generator(fsyz, k, gb_ring->one());
    }
  else
    gb_ring->gbvector_remove(fsyz);
  return false;
}

// ---- the degree driver -----------------------------------------------------------------------

int gb2_comp::calc_gb(int d)
{
  if (ring == nullptr) return 2;
  if (this_degree > d) return 6;
  if (this_degree < d)
    {
      int r = calc_gens(d - 1);
      if (r != 6) return r;
    }
  if (state == 1)
    {
      // Once this basis and the next node's are complete in a degree, the numerators satisfy
      // h(next) + h(this) - h(target) = 0 there. A positive coefficient at this_degree therefore
      // counts elements still to be found in the two. For generators x^2 and xy of a rank 1
      // target, after degree 2 the sum is 2t^2 + (1 - 2t^2 + t^3) - 1 = t^3, so degree 3 expects
      // one element: the syzygy from their pair.
      if (hilbert_control)
        {
          const Ring *D = ring->get_degree_ring();
          RingElement *N = RingElement::make_raw(D, D->zero());
          RingElement *h = next_stage->hilbertNumerator();
          if (h == nullptr) return 3;
          N = *N + *h;
          h = hilbertNumerator();
          if (h == nullptr) return 3;
          N = *N + *h;
          h = hilb_comp::hilbertNumerator(target);
          if (h == nullptr) return 3;
          N = *N - *h;
          if (Xq_gbTrace > 0 && expected_in_degree != 0)
            {
              buffer o;
              o << "<WARNING: remaining nsyz+ngb = " << expected_in_degree << ">";
              emit(o.str());
            }
          expected_in_degree = hilb_comp::coeff_of(N, this_degree);
          if (error()) return 2;
        }
      // The elements from first_in_degree on were added in the degree just closed and have no
      // pairs yet. After this the index moves to the end, so it marks the start of what the new
      // degree adds. The pairs must be on the heap before get_pairs collects them.
      for (int i = first_in_degree; i < n_basis; i++) find_pairs(basis[static_cast<size_t>(i)]);
      state = 3;
      first_in_degree = n_basis;
      int n = get_pairs();
      if (Xq_gbTrace > 0 && n > 0)
        {
          buffer o;
          o << "[" << level << "," << n;
          if (hilbert_control) o << ",e" << expected_in_degree;
          o << "]";
          emit(o.str());
        }
    }
  if (state == 3)
    {
      for (;;)
        {
          // Checked between pairs, when no vector is half reduced; state is still 3, so the next
          // call carries on here.
          if (system_interrupted()) return 3;
          if (!s_pair_step()) break;
        }
      state = 4;
    }
  // state 4
  if (syzygy_mode > 0)
    {
      int r = prev_stage->calc_gb(d);
      if (r != 6) return r;
      end_degree();
    }
  return 6;
}

// Finishes degree d including its generators. The node's own S-pairs come first, so that a
// generator arriving from prev_stage is reduced by the finished basis of that degree; otherwise a
// redundant one could be taken as minimal.
int gb2_comp::calc_gens(int d)
{
  if (ring == nullptr) return 2;
  if (this_degree > d) return 6;
  int r = calc_gb(d);
  if (r != 6) return r;
  r = prev_stage->calc_gb(d);
  if (r != 6) return r;
  end_degree();
  return 6;
}

// Closes the current degree: optionally sorts its new elements (strategy bit 2), numbers them, and
// in negative mode gives each minimal generator its component of the syzygy module. Sorting comes
// first because index and component numbers both follow the final order.
void gb2_comp::end_degree()
{
  if ((strategy & 2) != 0 && first_in_degree < n_basis - 1) gb_sort(first_in_degree, n_basis - 1);
  if (first_in_degree < n_basis)
    {
      for (int i = first_in_degree; i < n_basis; i++) basis[static_cast<size_t>(i)]->index = i;
      if (syzygy_mode < 0)
        {
          const Monoid *D = ring->getDegreeMonoid();
          for (int i = first_in_degree; i < n_basis; i++)
            {
              gb_elem *p = basis[static_cast<size_t>(i)];
              if (p->minimal == 0) continue;
              monomial deg = D->make_one();
              gb_ring->gbvector_multidegree(target, p->f, deg);
              // The rank before the append serves as tie-break, and the new component is one
              // higher: with rank 3, tie is 3 and the generator becomes component 4.
              int tie = syz_module->rank();
              syz_module->append_schreyer(deg, p->f->monom, tie);
              D->remove(deg);
              p->fsyz = gb_ring->gbvector_term(syz_module, coefficients->one(), tie + 1);
            }
        }
    }
  this_degree++;
  state = 1;
}

// Partitions around the first element, larger lead monomials to the left. The returned j satisfies
// lo <= j < hi, so both parts are shorter than the range. For keys 1, 3, 2 the pivot is 1, the
// ends are swapped to 2, 3, 1, and the result splits off the last entry.
int gb2_comp::gb_sort_partition(int lo, int hi)
{
  auto cmp = [this](const gb_elem *a, const gb_elem *b) {
    return monoid->compare(a->f->monom, b->f->monom);
  };
  gb_elem *pivot = basis[static_cast<size_t>(lo)];
  int i = lo - 1;
  int j = hi + 1;
  for (;;)
    {
      do
        j--;
      while (cmp(basis[static_cast<size_t>(j)], pivot) < 0);
      do
        i++;
      while (cmp(basis[static_cast<size_t>(i)], pivot) > 0);
      if (i < j)
        std::swap(basis[static_cast<size_t>(i)], basis[static_cast<size_t>(j)]);
      else
        return j;
    }
}

// Sorts basis[lo..hi] by decreasing lead monomial, recursing on the left part and looping on the
// right. The lead ideals refer to elements by pointer, not position, so swapping entries leaves
// them valid.
void gb2_comp::gb_sort(int lo, int hi)
{
  while (lo < hi)
    {
      int p = gb_sort_partition(lo, hi);
      gb_sort(lo, p);
      lo = p + 1;
    }
}

bool gb2_comp::is_done()
{
  if (ring == nullptr) return false;
  // An empty heap is not enough: elements from first_in_degree on have not had their pairs formed
  // and may still produce some.
  return pair_heap->n_elems() == 0 && first_in_degree == n_basis;
}

// ---- results ---------------------------------------------------------------------------------

Matrix *gb2_comp::make_lead_term_matrix()
{
  MatrixConstructor mat(target, n_basis);
  for (int i = 0; i < n_basis; i++)
    {
      gbvector *f = basis[static_cast<size_t>(i)]->f;
      if (f == nullptr) continue;
      gbvector *rest = f->next;
      // The vector is cut after its lead term for the translation and joined again afterwards,
      // which avoids a copy. The basis element must not be used in between.
      f->next = nullptr;
      mat.set_column(i, flat->translate_gbvector_to_vec(target, f));
      f->next = rest;
    }
  return mat.to_matrix();
}

RingElement *gb2_comp::hilbertNumerator()
{
  if (ring == nullptr) return nullptr;
  // Basis size and target rank are enough to validate the cache, because elements are only added
  // and the reductions among them leave the lead monomials alone. A null result is not kept as
  // valid, so the next call tries again.
  if (cached_numerator != nullptr && n_basis == cached_basis_size &&
      target->rank() == cached_target_rank)
    return cached_numerator;
  cached_numerator = hilb_comp::hilbertNumerator(make_lead_term_matrix());
  if (cached_numerator != nullptr)
    {
      cached_basis_size = n_basis;
      cached_target_rank = target->rank();
    }
  return cached_numerator;
}

Matrix *gb2_comp::min_gens_matrix()
{
  if (ring == nullptr) return nullptr;
  // The minimal generators of the closed degrees: those with a component
  // of the syzygy module (an open degree has none yet).
  MatrixConstructor mat(target, syz_module, nullptr);
  int j = 0;
  int ncols = syz_module->rank();
  // Columns come in basis order, the order in which end_degree handed out components, so in
  // negative mode column j belongs to component j + 1. The bound on j stops before generators that
  // have no component yet.
  for (const gb_elem *p : basis)
    if (p->minimal != 0 && j < ncols) mat.set_column(j++, flat->translate_gbvector_to_vec(target, p->f));
  return mat.to_matrix();
}

Matrix *gb2_comp::get_matrix()
{
  if (syzygy_mode > 0) return prev_stage->get_matrix();
  return min_gens_matrix();
}

Matrix *gb2_comp::initial_matrix(int n)
{
  if (ring == nullptr) return nullptr;
  MatrixConstructor mat(target, 0);
  for (const gb_elem *p : basis)
    {
      gbvector *f = gb_ring->gbvector_lead_term(n, target, p->f);
      mat.append(flat->translate_gbvector_to_vec(target, f));
      gb_ring->gbvector_remove(f);
    }
  return mat.to_matrix();
}

Matrix *gb2_comp::gb_matrix()
{
  if (ring == nullptr) return nullptr;
  MatrixConstructor mat(target, 0);
  for (const gb_elem *p : basis) mat.append(flat->translate_gbvector_to_vec(target, p->f));
  return mat.to_matrix();
}

// Column i tells how column i of gb_matrix is built from the tracked generators, since both walk
// the basis in the same order.
Matrix *gb2_comp::change_matrix()
{
  if (ring == nullptr) return nullptr;
  MatrixConstructor mat(syz_module, 0);
  for (const gb_elem *p : basis) mat.append(flat->translate_gbvector_to_vec(syz_module, p->fsyz));
  return mat.to_matrix();
}

// Writes eleven numbers of width 5: basis size, pairs made, pairs done, the outcomes m, z, o and
// u, pairs dropped by the Hilbert count and by the coprime test, then the term totals of the basis
// and of its syzygy parts.
void gb2_comp::stats_line(buffer &o) const
{
  long nmonoms = 0, nchange = 0;
  for (const gb_elem *p : basis)
    {
      nmonoms += gb_ring->gbvector_n_terms(p->f);
      nchange += gb_ring->gbvector_n_terms(p->fsyz);
    }
  const int counts[] = {n_basis,   n_pairs_made, n_pairs_done, n_pairs_m,
                        n_pairs_z, n_pairs_o,    n_pairs_u,    n_pairs_hilb,
                        n_pairs_gcd, static_cast<int>(nmonoms)};
  for (int c : counts)
    {
      o.put(c, 5);
      o << " ";
    }
  o.put(static_cast<int>(nchange), 5);
  o << newline;
}

void gb2_comp::text_out(buffer &o) const
{
  if (ring == nullptr) return;
  if (Xq_gbTrace > 3 && n_basis > 0) stats_line(o);
  pair_heap->text_out(o);
  // The basis is listed at odd trace levels from 5 up, so level 5 shows it and level 6 does not.
  if (Xq_gbTrace > 4 && (Xq_gbTrace % 2) == 1)
    for (size_t i = 0; i < basis.size(); i++)
      {
        o << static_cast<int>(i) << '\t';
        gb_ring->gbvector_text_out(o, target, basis[i]->f, -1);
        o << newline;
      }
}

void gb2_comp::stats() const
{
  if (ring == nullptr) return;
  if (Xq_gbTrace > 3 && n_basis > 0)
    {
      buffer o;
      stats_line(o);
      emit(o.str());
    }
  pair_heap->stats();
  if (Xq_gbTrace > 4 && (Xq_gbTrace % 2) == 1)
    {
      buffer o;
      o << "free module is ";
      target->text_out(o);
      o << newline;
      emit(o.str());
      for (size_t i = 0; i < basis.size(); i++)
        {
          buffer line;
          line << static_cast<int>(i) << '\t';
          gb_ring->gbvector_text_out(line, target, basis[i]->f, -1);
          line << newline;
          emit(line.str());
        }
    }
}

// Prints mark, the two basis positions and the lcm, with a dot where the pair has no such element.
// The positions are those set in end_degree.
void gb2_comp::debug_out(buffer &o, const s_pair *p) const
{
  if (p == nullptr) return;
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
  monoid->elem_text_out(o, p->lcm, true);
  o << ") ";
}

void gb2_comp::debug_out(const s_pair *p) const
{
  buffer o;
  debug_out(o, p);
  emit(o.str());
}
