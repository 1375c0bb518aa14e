/*
 * Hands the input columns to a chain of stages and drives that chain degree by degree from its far
 * end. Setup builds the stages from front to back, each knowing the one before it, and set_output
 * links them forward. The driver then calls only the last stage, which pulls work from the earlier
 * ones, while generators travel the other way through receive_generator. The getters read whatever
 * the stages hold at that moment, so after an interrupted run they show a partial resolution.
 */
#include "resolutions/res-a2.hpp"

#include <gc/gc.h>

#include <algorithm>

#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring.hpp"
#include "interface/xq-mem.hpp"
#include "interrupted.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monideal.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "platform/text/stash.hpp"

namespace {

// Eleven column heads, one for each count in a stage's statistics line; a change to one needs the
// same change to the other.
const char *kStatsHeader = "  #gb #pair #comp     m     z     o     u #hilb  #gcd #mons  #chg";

}  // namespace

// ---- the emitter ---------------------------------------------------------------------------

gb_emitter::gb_emitter(const Matrix *m)
    : ring(m->rows()->get_ring()->cast_to_PolynomialRing()), flat(nullptr), gb_ring(nullptr),
      gens(m), output(nullptr), n_left(m->n_cols()), n_i(0), n_gens(0), these(nullptr)
{
  // With a null ring, flat and gb_ring stay null, and calc_gb then counts columns off without
  // translating or handing over any.
  if (ring != nullptr)
    {
      flat = ring->cast_to_PolyRingFlat();
      gb_ring = ring->get_gb_ring();
    }
  // One below the lowest degree, so the first calc_gb call for a real degree differs from it and
  // fills the column list.
  this_degree = m->cols()->lowest_primary_degree() - 1;
  // At least one entry is allocated even for a matrix without columns. The block holds only ints,
  // so the collector need not scan it for pointers.
  these = static_cast<int *>(
      getmem_atomic_clear(sizeof(int) * static_cast<size_t>(std::max(1, m->n_cols()))));
}

gb_emitter::~gb_emitter() { freemem(these); }

const FreeModule *gb_emitter::output_free_module() const { return gens->rows(); }

int gb_emitter::start_degree(int d)
{
  this_degree = d;
  n_i = 0;
  n_gens = 0;
  const FreeModule *F = gens->cols();
  for (int i = 0; i < gens->n_cols(); i++)
    if (F->primary_degree(i) == d) these[n_gens++] = i;
  return n_gens;
}

int gb_emitter::calc_gb(int d)
{
  // A call for the degree already under way skips the refill and continues at n_i, so an
  // interrupted degree resumes with its next column.
  if (d != this_degree) start_degree(d);
  for (;;)
    {
      if (system_interrupted()) return 3;
      if (n_i >= n_gens) return 6;
      int c = these[n_i];
      if (output != nullptr && flat != nullptr)
        {
          ring_elem denom = ring_elem(nullptr);
          gbvector *f = flat->translate_gbvector_from_vec(gens->rows(), gens->elem(c), denom);
          output->receive_generator(f, c, denom);
        }
      // Both counters move only after the column has been handed over; the interrupt test comes
      // before a column is taken, so none is left halfway.
      n_i++;
      n_left--;
    }
}

int gb_emitter::flush()
{
  // With 5 columns in the degree and 2 handed over, 3 are dropped. They also leave n_left, since
  // is_done waits for that to reach 0.
  int dropped = n_gens - n_i;
  n_left -= dropped;
  n_i = 0;
  n_gens = 0;
  return dropped;
}

// ---- set-up --------------------------------------------------------------------------------

gbres_comp::gbres_comp(const Matrix *m, int length, int origsyz, int strat)
{
  setup(m, length, origsyz, strat);
}

gbres_comp::gbres_comp(const Matrix *m, int length, int origsyz, const RingElement *, int strat)
{
  setup(m, length, origsyz, strat);
}

void gbres_comp::setup(const Matrix *m, int length, int origsyz, int strat)
{
  ring = m->rows()->get_ring()->cast_to_PolynomialRing();
  gb_ring = ring->get_gb_ring();
  ideal_stash = new stash("res mi nodes", sizeof(Nmi_node));
  FreeModule *S1 = ring->make_Schreyer_FreeModule();
  if (length < 1)
    {
      ERROR("resolution length must be at least 1");
      length = 1;
    }
  if (length == 1)
    {
      // Stage 1 has no syzygy module to start syzygy parts in.
      origsyz = 0;
    }
  else if (origsyz > 0)
    {
      if (origsyz > m->n_cols()) origsyz = m->n_cols();
      const Monoid *M = ring->getMonoid();
      for (int i = 0; i < origsyz; i++)
        {
          vec v = m->elem(i);
          // The base monomial of each Schreyer generator is the monomial of the first term in its
          // column; a zero column has none, so it gets the monomial one.
          if (v != nullptr && v->coeff.get_poly() != nullptr)
            S1->append_schreyer(m->cols()->degree(i), v->coeff.get_poly()->monom, i);
          else
            {
              monomial one = M->make_one();
              S1->append_schreyer(m->cols()->degree(i), one, i);
              M->remove(one);
            }
        }
    }
  // One node per level from 0 to length: length 3 gives nodes 0 to 3.
  n_nodes = length + 1;
  lo_degree = m->cols()->lowest_primary_degree();
  last_completed_degree = lo_degree - 1;
  nodes = static_cast<gb_node **>(getmem(sizeof(gb_node *) * static_cast<size_t>(n_nodes)));

  nodes[0] = new gb_emitter(m);
  nodes[1] = new gb2_comp(S1, ideal_stash, nodes[0], lo_degree, origsyz, 1, strat);
  nodes[0]->set_output(nodes[1]);
  if (n_nodes == 2)
    nodes[1]->set_output(nullptr);
  else
    {
      // Each further stage starts one degree higher. With length 4, lo_degree 2 and origsyz 0,
      // stages 2, 3 and 4 start at 3, 4 and 5; a positive origsyz makes that 2, 3 and 4.
      int d = origsyz <= 0 ? lo_degree + 1 : lo_degree;
      for (int k = 2; k < n_nodes - 1; k++)
        {
          nodes[k] = new gb2_comp(ring->make_Schreyer_FreeModule(), ideal_stash, nodes[k - 1], d,
                                  -1, k, strat);
          nodes[k - 1]->set_output(nodes[k]);
          d++;
        }
      // The last stage only drives the one below it, whose syzygies go
      // nowhere.
      int last = n_nodes - 1;
      nodes[last] = new gb2_comp(ring->make_Schreyer_FreeModule(), ideal_stash, nodes[last - 1],
                                 d, 0, last, strat);
      nodes[last]->set_output(nullptr);
    }
  strategy = strat;
}

gbres_comp::~gbres_comp()
{
  for (int i = 0; i < n_nodes; i++)
    {
      // The forward link is cleared first because the next stage outlives this one only briefly.
      // The shared stash goes after the loop, since the stages hold it.
      nodes[i]->set_output(nullptr);
      delete nodes[i];
      nodes[i] = nullptr;
    }
  delete ideal_stash;
  ideal_stash = nullptr;
  freemem(nodes);
}

// ---- driver --------------------------------------------------------------------------------

bool gbres_comp::stop_conditions_ok()
{
  if (stop_.level_bounds != nullptr && stop_.level_bounds->len > 0)
    {
      ERROR("cannot change length of resolution using this algorithm");
      return false;
    }
  return true;
}

bool gbres_comp::is_done() const
{
  for (int i = 0; i < n_nodes; i++)
    if (!nodes[i]->is_done()) return false;
  return true;
}

void gbres_comp::start_computation()
{
  clear_error();
  if (!failure_.run([this] { compute(); })) set_status(StatusFailed);
}

void gbres_comp::compute()
{
  // The loop has no upper limit of its own: it ends when all stages are done, at the degree bound,
  // or when a stage reports another code. Each start begins again at lo_degree.
  for (int i = lo_degree;; i++)
    {
      if (is_done())
        {
          set_status(StatusDone);
          return;
        }
      // The bound is inclusive: with bound 5, degree 5 is still computed and the loop stops at i =
      // 6.
      if (stop_.use_degree_bound && stop_.degree_bounds != nullptr &&
          stop_.degree_bounds->len > 0 && stop_.degree_bounds->array[0] < i)
        {
          set_status(StatusDegreeBound);
          return;
        }
      if (Xq_gbTrace > 0)
        {
          buffer o;
          o << "{" << i << "}";
          emit(o.str());
        }
      // The degree is shifted to suit the last stage: length 1 asks for i - 1, length 3 for i + 1.
      // Any code but done becomes the status, and last_completed_degree then keeps its old value.
      int r = nodes[n_nodes - 1]->calc_gens(i + n_nodes - 3);
      if (r != StatusDone)
        {
          set_status(static_cast<ComputationStatusCode>(r));
          return;
        }
      last_completed_degree = i;
    }
}

// ---- results -------------------------------------------------------------------------------

const FreeModule *gbres_comp::free_module(int level) const
{
  // A level outside the chain gets a new free module over the same ring, so the matrix getters can
  // build a zero matrix at either end.
  if (level >= 0 && level < n_nodes) return nodes[level]->output_free_module();
  return nodes[0]->output_free_module()->get_ring()->make_FreeModule();
}

const FreeModule *gbres_comp::get_free(int level)
{
  const FreeModule *result = free_module(level);
  GC_reachable_here(this);
  return result;
}

const Matrix *gbres_comp::get_matrix(int level)
{
  const Matrix *result;
  // Level 0 also takes the zero branch, although stage 0 could return the input matrix; the input
  // is the map at level 1.
  if (level > 0 && level < n_nodes)
    result = nodes[level]->get_matrix();
  else
    result = Matrix::zero(free_module(level - 1), free_module(level));
  GC_reachable_here(this);
  return result;
}

const Matrix *gbres_comp::min_gens_matrix(int level)
{
  if (level > 0 && level < n_nodes) return nodes[level]->min_gens_matrix();
  return Matrix::zero(free_module(level - 1), free_module(level));
}

const Matrix *gbres_comp::initial_matrix(int n, int level)
{
  if (level > 0 && level < n_nodes) return nodes[level]->initial_matrix(n);
  return Matrix::zero(free_module(level - 1), free_module(level));
}

const Matrix *gbres_comp::gb_matrix(int level)
{
  if (level > 0 && level < n_nodes) return nodes[level]->gb_matrix();
  return Matrix::zero(free_module(level - 1), free_module(level));
}

const Matrix *gbres_comp::change_matrix(int level)
{
  if (level > 0 && level < n_nodes) return nodes[level]->change_matrix();
  return Matrix::zero(free_module(level - 1), free_module(level));
}

Xq_arrayint gbres_comp::get_betti(int type) const
{
  Xq_arrayint result = nullptr;
  if (type == 0)
    result = betti_minimal();
  else if (type == 4)
    ERROR("cannot use Minimize=>true unless res(...,FastNonminimal=>true) was used");
  else
    ERROR("received unsupported betti type for this algorithm");
  GC_reachable_here(this);
  return result;
}

Xq_arrayint gbres_comp::betti_minimal() const
{
  // Rows of the table are degree minus level, so the lowest degrees of levels 1 and 2 are lowered
  // by 1 and 2 before comparing.
  int lo = nodes[0]->output_free_module()->lowest_primary_degree();
  if (n_nodes >= 2)
    {
      const FreeModule *F = nodes[1]->output_free_module();
      if (F->rank() > 0) lo = std::min(lo, F->lowest_primary_degree() - 1);
    }
  if (n_nodes >= 3)
    {
      const FreeModule *F = nodes[2]->output_free_module();
      if (F->rank() > 0) lo = std::min(lo, F->lowest_primary_degree() - 2);
    }
  int hi = lo;
  int len = 1;
  for (int i = 0; i < n_nodes; i++)
    {
      const FreeModule *F = free_module(i);
      // Empty levels leave len alone, so trailing empty levels get no column in the table.
      if (F->rank() == 0) continue;
      for (int j = 0; j < F->rank(); j++) hi = std::max(hi, F->primary_degree(j) - i);
      len = i;
    }
  int *bettis;
  betti_init(lo, hi, len, bettis);
  for (int i = 0; i <= len; i++)
    {
      const FreeModule *F = free_module(i);
      for (int j = 0; j < F->rank(); j++)
        {
          int g = F->primary_degree(j);
          // The table is stored row by row with len + 1 entries each. For lo 0, len 3, degree 3
          // and level 2, the row is 1 and the index 1 * 4 + 2 = 6.
          bettis[(g - i - lo) * (len + 1) + i]++;
        }
    }
  Xq_arrayint result = betti_make(lo, hi, len, bettis);
  freemem(bettis);
  return result;
}

const Matrix *gbres_comp::reduce(const Matrix *m, const Matrix *&lift)
{
  // Cleared first, so the caller finds null here when the row counts differ.
  lift = nullptr;
  const FreeModule *F = nodes[0]->output_free_module();
  if (m->rows()->rank() != F->rank())
    {
      ERROR("expected matrices to have same number of rows");
      return nullptr;
    }
  const PolyRingFlat *flat = ring->cast_to_PolyRingFlat();
  const FreeModule *S1 = nodes[1]->output_free_module();
  MatrixConstructor mat_red(m->rows(), m->cols(), m->degree_shift());
  MatrixConstructor mat_lift(S1, m->cols(), nullptr);
  for (int i = 0; i < m->n_cols(); i++)
    {
      ring_elem denom = ring_elem(nullptr);
      gbvector *f = flat->translate_gbvector_from_vec(F, m->elem(i), denom);
      gbvector *fsyz = nullptr;
      // Both vectors are changed in place: f becomes the remainder, and fsyz, which starts as
      // zero, collects the multiples used.
      nodes[1]->reduce(f, fsyz);
      mat_red.set_column(i, flat->translate_gbvector_to_vec_denom(F, f, denom));
      // The remainder is translated before this, as it needs the denominator with its original
      // sign. The lift takes the negated one: an entry -4 in fsyz over denominator 2 becomes -4 /
      // -2 = 2.
      denom = gb_ring->get_coefficients()->negate(denom);
      mat_lift.set_column(i, flat->translate_gbvector_to_vec_denom(S1, fsyz, denom));
      gb_ring->gbvector_remove(f);
      gb_ring->gbvector_remove(fsyz);
    }
  lift = mat_lift.to_matrix();
  const Matrix *result = mat_red.to_matrix();
  GC_reachable_here(this);
  return result;
}

void gbres_comp::text_out(buffer &o) const
{
  o << kStatsHeader;
  // Starts at 1 because stage 0 keeps no such counts and prints nothing.
  for (int i = 1; i < n_nodes; i++) nodes[i]->text_out(o);
}

void gbres_comp::stats() const
{
  emit_line(kStatsHeader);
  for (int i = 1; i < n_nodes; i++) nodes[i]->stats();
}
