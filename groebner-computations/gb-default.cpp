// gbA: construction and results; element and pair records; the pair set
// and the pair criteria; reduction and insertion; the driver.  The
// reduction over classic prime fields is in gb-default-zzp.cpp, the
// rational one in gb-default-qq.cpp.
#include "groebner-computations/gb-default.hpp"

#include <alloca.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "groebner-computations/gb-default-qq.hpp"  // the rational reduction
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/gbvectorHeap.hpp"
#include "groebner-computations/gbweight.hpp"
#include "groebner-computations/qring-access.hpp"
#include "interrupted.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/computations/hilb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

// Computes a Groebner basis degree by degree from S-pairs. The creation step checks the ring, then
// turns the nonzero matrix columns into generator pairs in an unordered store. The driver takes
// the pairs of lowest degree, reduces them, inserts nonzero results as elements and records the
// syzygies of those that vanish; then it reduces tails, forms pairs for the new elements and moves
// on. State, pair lists and loop positions live in the object, so a stopped run can go on where it
// left off. The result methods read a minimal basis that is rebuilt after the elements change.
gbA *gbA::create(const Matrix *m, bool collect_syz, int n_rows_to_keep, Xq_arrayint gb_weights,
                 int strategy, bool, int, int max_reduction_count)
{
  const PolynomialRing *R = m->get_ring()->cast_to_PolynomialRing();
  if (R == nullptr)
    {
      ERROR("ring is not a polynomial ring");
      return nullptr;
    }
  const Monoid *M = R->getMonoid();
  if (M->n_invertible_vars() > 0)
    {
      ERROR(
          "cannot compute Groebner basis of ideal over a Laurent polynomial ring, ie. with "
          "Inverses=>true");
      return nullptr;
    }
  // Variables that are smaller than 1 make the order local. The computation then skips tail
  // reduction and autoreduction and picks divisors by smallest gap; over ZZ (coefficient type 0)
  // such orders are refused here, so the integer code below can assume a global order.
  bool local = !M->getNonTermOrderVariables().empty();
  if (R->coefficient_type() == 0 && local)
    {
      ERROR("Groebner bases in rings over ZZ with variables less than zero are not yet supported");
      return nullptr;
    }
  if (R->get_gb_ring() == nullptr || R->cast_to_PolyRingFlat() == nullptr)
    {
      ERROR("ring is not a polynomial ring");
      return nullptr;
    }
  gbA *result = new gbA;
  result->initialize(m, collect_syz, n_rows_to_keep, gb_weights, strategy, max_reduction_count);
  return result;
}

// Sets up everything the first call of the driver relies on. The order matters: weights, stashes
// and the pair set must exist before the ring elements and generators are made, because building
// those records allocates from the stashes and computes degrees.
void gbA::initialize(const Matrix *m, bool csyz, int nsyz, Xq_arrayint gb_weights0, int strat,
                     int max_reduction_count0)
{
  lookup = nullptr;
  lookupZZ = nullptr;
  ringtable = nullptr;
  ringtableZZ = nullptr;
  first_gb_element = 0;
  max_reduction_count = max_reduction_count0;

  originalR = m->get_ring()->cast_to_PolynomialRing();
  flatR = originalR->cast_to_PolyRingFlat();
  R = originalR->get_gb_ring();
  weightInfo_ = new GBWeight(m->rows(), gb_weights0);
  // This points into the array held by weightInfo_, so it is valid just as long as that array is.
  // spair_make and spair_make_skew read it for the weight of a single variable.
  gb_weights = weightInfo_->get_weights()->array;
  nvars = R->n_vars();
  coeff_type_ = originalR->coefficient_type();
  over_ZZ_ = (coeff_type_ == 0);
  is_local_gb = !originalR->getMonoid()->getNonTermOrderVariables().empty();

  spair_stash = new stash("gbA spairs", sizeof(spair));
  gbelem_stash = new stash("gbA elems", sizeof(gbelem));
  // Sizes a record for one exponent vector: four bytes per variable plus eight. Three variables
  // give 20 bytes, and a ring without variables still gets a nonzero size.
  exp_size = 4 * static_cast<size_t>(nvars) + 8;
  lcm_stash = new stash("gbA lead monoms", exp_size);

  int ncols = m->n_cols();
  // A negative or too large count means that every column is tracked. With 10 columns, -1 becomes
  // 10, while 3 is kept and only the first three columns get a syzygy part.
  if (nsyz < 0 || nsyz > ncols) nsyz = ncols;
  n_rows_per_syz = nsyz;
  F = m->rows();
  Fsyz = m->cols()->sub_space(n_rows_per_syz);

  // The cleared memory gives null lists and zero counters. The two tail pointers cannot stay null,
  // since spair_set_defer writes through them, so they start at the heads of their empty lists.
  S = static_cast<SPairSet *>(getmem_clear(sizeof(SPairSet)));
  S->spair_last_deferred = &S->spair_deferred_list;
  S->gen_last_deferred = &S->gen_deferred_list;

  strategy_flags = strat;
  collect_syz = csyz;
  // This flag allows dropping pairs whose lead terms share no variable. That criterion holds for
  // ideals in a commutative polynomial ring, not for modules of higher rank or Weyl algebras, and
  // dropping such pairs would lose their syzygies if those were collected.
  is_ideal = (F->rank() == 1 && !csyz && !originalR->is_weyl_algebra());

  n_gb = 0;
  n_subring = 0;
  n_pairs_computed = 0;
  n_gens_left = 0;
  stats_nreductions = 0;
  stats_ngb = 0;
  stats_nsyz = 0;
  stats_npairs = 0;
  npairs = 0;

  hilbert_stale = false;
  use_hilb = false;
  hilb_new_elems = 0;
  hilb_target = nullptr;
  hilb_difference = nullptr;

  // Starts one below the lowest degree of F, so that no degree counts as complete before the first
  // pairs are taken.
  this_degree = F->lowest_primary_degree() - 1;
  complete_thru_this_degree = this_degree;
  set_status(StatusCreated);

  divisor_previous = -1;
  divisor_previous_comp = -1;

  setup_zzp();  // the prime-field reduction, when it serves

  // fast_zzp_ must be settled by setup_zzp first, because the rational reduction is only tried
  // when the prime-field one does not serve.
  qq_ = fast_zzp_ ? nullptr : QQReduction::make(*this);  // the rational reduction

  if (over_ZZ_)
    lookupZZ = MonomialTableZZ::make(nvars);
  else
    lookup = MonomialTable::make(nvars);

  minimal_gb = ReducedGB::create(originalR, F, Fsyz, nullptr);
  minimal_gb_valid = true;

  if (originalR->is_quotient_ring())
    {
      ringtable = qring_access::quotient_table(originalR);
      ringtableZZ = qring_access::quotient_tableZZ(originalR);
      int nq = qring_access::n_quotients(originalR);
      // The quotient elements take slots 0 to nq - 1 of gb. The divisor tables of the quotient
      // ring return these numbers, and find_good_divisor uses them directly as indices into gb, so
      // this order must not change. replaced_by grows in step with gb.
      for (int i = 0; i < nq; i++)
        {
          gbvector *f = const_cast<gbvector *>(qring_access::quotient_gbvector(originalR, i));
          gb.push_back(gbelem_ring_make(f));
          replaced_by.push_back(-1);
        }
      first_gb_element = nq;
      n_gb = nq;
    }

  // A column that translates to zero gives no pair; new_gen has then already dealt with its syzygy
  // and returns null.
  for (int i = 0; i < ncols; i++)
    {
      ring_elem denom;
      gbvector *f = flatR->translate_gbvector_from_vec(F, m->elem(i), denom);
      spair *p = new_gen(i, f, denom);
      if (p != nullptr) spair_set_insert(p);
    }

  // New pairs and autoreduction begin after the ring elements, which are never paired among
  // themselves or autoreduced here.
  state = STATE_NEWDEGREE;
  np_i = first_gb_element;
  ar_i = first_gb_element;
  ar_j = ar_i + 1;
  n_gb = first_gb_element;
}

gbA::~gbA() { remove_gb(); }

// Gives back the records first and deletes the stashes last, because delete_elem needs the stash a
// record came from. Pointers are set to null as they are released.
void gbA::remove_gb()
{
  for (size_t i = 0; i < gb.size(); i++)
    {
      gbelem *g = gb[i];
      if (g == nullptr) continue;
      // The polynomials of ring elements belong to the quotient ring and were only borrowed in
      // initialize, so just their records are returned.
      if (static_cast<int>(i) >= first_gb_element)
        {
          R->gbvector_remove(g->g.f);
          R->gbvector_remove(g->g.fsyz);
        }
      if (lcm_stash != nullptr) lcm_stash->delete_elem(g->lead);
      if (gbelem_stash != nullptr) gbelem_stash->delete_elem(g);
      gb[i] = nullptr;
    }
  release_zzp();  // the prime-field reduction
  delete qq_;  // the rational reduction
  qq_ = nullptr;
  delete minimal_gb;
  minimal_gb = nullptr;
  minimal_gb_valid = false;
  for (gbvector *&z : syz)
    {
      R->gbvector_remove(z);
      z = nullptr;
    }
  delete lookup;
  lookup = nullptr;
  lead_masks_.reset();
  delete lookupZZ;
  lookupZZ = nullptr;
  delete spair_stash;
  spair_stash = nullptr;
  delete gbelem_stash;
  gbelem_stash = nullptr;
  delete lcm_stash;
  lcm_stash = nullptr;
}

const Ring *gbA::get_ring() const { return originalR; }

// ---- records ----------------------------------------------------------------------------

exponents_t gbA::exponents_make()
{
  return static_cast<exponents_t>(lcm_stash->new_elem());
}

gbA::gbelem *gbA::gbelem_make(gbvector *f, gbvector *fsyz, int minlevel, int deg)
{
  gbelem *g = static_cast<gbelem *>(gbelem_stash->new_elem());
  g->g.f = f;
  g->g.fsyz = fsyz;
  g->lead = exponents_make();
  R->gbvector_get_lead_exponents(F, f, g->lead);
  g->deg = deg;
  // The gap is how far the degree of the element lies above the weight of its lead term. Degree 7
  // with a lead term of weight 5 gives gap 2. A single term has no tail that could raise the
  // degree of a reduction, so its gap is 0.
  if (f != nullptr && f->next != nullptr)
    g->gap = deg - weightInfo_->gbvector_term_weight(f);
  else
    g->gap = 0;
  g->size = R->gbvector_n_terms(f);
  g->minlevel = minlevel;
  g->lead_only = false;
  return g;
}

// Here the degree comes from the polynomial itself, not from the running degree as in gbelem_make,
// since quotient elements exist before the computation starts.
gbA::gbelem *gbA::gbelem_ring_make(gbvector *f)
{
  int f_leadweight;
  gbelem *g = static_cast<gbelem *>(gbelem_stash->new_elem());
  g->g.f = f;
  g->g.fsyz = nullptr;
  g->lead = exponents_make();
  R->gbvector_get_lead_exponents(F, f, g->lead);
  g->deg = weightInfo_->gbvector_weight(f, f_leadweight);
  g->gap = g->deg - f_leadweight;
  g->size = R->gbvector_n_terms(f);
  g->minlevel = ELEM_IN_RING;
  return g;
}

void gbA::gbelem_text_out(buffer &o, int i, int nterms) const
{
  gbelem *g = gb[static_cast<size_t>(i)];
  if (g == nullptr)
    {
      o << "removed";
      return;
    }
  o << ((g->minlevel & ELEM_MINGB) ? "GB elem: " : "reducer: ");
  o << "g" << i << " = ";
  // whole_f returns the full polynomial even if the element keeps just its lead term as a list.
  // Whatever had to be built for that is left in tmp and must be freed after use.
  gbvector *tmp;
  R->gbvector_text_out(o, F, whole_f(i, tmp), nterms);
  R->gbvector_free(tmp);
  o << " [";
  o << "gap " << g->gap << " size " << g->size << " deg " << g->deg;
  if (g->minlevel & ELEM_MIN_GB) o << " mingen";
  o << "]";
}

// Pairs the translated column f with its syzygy part, which records f as a multiple of the
// original column. Ownership of both vectors passes to the pair, or to the syzygy list when f is
// zero.
gbA::spair *gbA::new_gen(int i, gbvector *f, ring_elem denom)
{
  gbvector *fsyz;
  // The syzygy part is denom times the basis vector of this column, so it matches f after the
  // translation has cleared denominators. Components count from 1: column 0 becomes component 1.
  if (i < n_rows_per_syz)
    fsyz = R->gbvector_term(Fsyz, denom, i + 1);
  else
    fsyz = nullptr;

  // A zero column is itself a relation. It is kept only if it does not vanish modulo the quotient
  // ring; untracked columns have no syzygy part and leave nothing behind.
  if (f == nullptr)
    {
      qring_access::normal_form(originalR, Fsyz, fsyz);
      if (fsyz != nullptr) collect_syzygy(fsyz);
      return nullptr;
    }
  POLY g;
  g.f = f;
  g.fsyz = fsyz;
  return spair_make_gen(g);
}

void gbA::collect_syzygy(gbvector *f)
{
  syz.push_back(f);
  stats_nsyz++;
  if (Xq_gbTrace > 9)
    {
      buffer o;
      o << " new syzygy : ";
      R->gbvector_text_out(o, Fsyz, f, 3);
      emit_line(o.str());
    }
}

// ---- results ----------------------------------------------------------------------------

// The minimal basis holds the lender; the lender refers to the computation
// through a hidden pointer, so that the two (both finalisable) never form a
// cycle the collector would keep.  The computation owns the minimal basis
// and destroys it first.
class gbA::ElementLender final : public ReducedGB::Lender
{
  GC_hidden_pointer G_;
  gc_vector<int> elem_;  // element indices, by the minimal basis' indices

  gbA *G() const { return static_cast<gbA *>(GC_REVEAL_POINTER(G_)); }

 public:
  ElementLender(gbA *G0, gc_vector<int> elem) : G_(GC_HIDE_POINTER(G0)), elem_(std::move(elem))
  {
  }
  bool lead_only(int i) const override
  {
    // Index i counts the elements handed to the minimal basis, while elem_ turns it into the slot
    // in gb. The two differ as soon as ring elements, retired slots or plain reducers are skipped.
    const gbelem *g = G()->gb[static_cast<size_t>(elem_[static_cast<size_t>(i)])];
    return g != nullptr && g->lead_only;
  }
  // Builds full vectors for a settled element, whose list in gb holds just the lead term. Each
  // part is made only on request, since unpacking costs time and memory.
  POLY whole_copy(int i, bool f, bool fsyz) const override
  {
    const gbA *A = G();
    const size_t k = static_cast<size_t>(elem_[static_cast<size_t>(i)]);
    POLY p;
    p.f = f ? A->whole_terms(static_cast<int>(k), 0) : nullptr;
    // packed_syz_ is read only after the element is known to have a syzygy part; otherwise there
    // is nothing to unpack.
    p.fsyz = fsyz && A->gb[k]->g.fsyz != nullptr ? A->unpack_copy(A->packed_syz_[k], 0) : nullptr;
    return p;
  }
  void restore(int i) override { G()->restore_element(elem_[static_cast<size_t>(i)]); }
  void written(int i, vecterm *v) override { G()->hand_out(elem_[static_cast<size_t>(i)], v); }
};


// Rebuilds the minimal basis from the elements marked ELEM_MINGB, leaving out the quotient
// elements and the elements that serve as reducers alone. The result methods call this first, so
// the cost is paid once per change and not once per query.
void gbA::minimalize_gb()
{
  // insert_gb and replace_gb_element_ZZ clear this flag, so a query in the middle of a computation
  // sees the present elements.
  if (minimal_gb_valid) return;
  delete minimal_gb;
  minimal_gb = ReducedGB::create(originalR, F, Fsyz, nullptr);
  // A finished computation never changes its elements again: those already
  // reduced and monic are shared with the minimal basis, not copied.
  minimal_gb->borrow_unchanged(state == STATE_DONE);
  gc_vector<POLY> polys;
  // Position k in polys and position k in which describe the same element. The lender depends on
  // this to find its way back from the minimal basis to gb.
  gc_vector<int> which;
  bool lead_only = false;
  for (size_t i = static_cast<size_t>(first_gb_element); i < gb.size(); i++)
    if (gb[i] != nullptr && (gb[i]->minlevel & ELEM_MINGB))
      {
        polys.push_back(gb[i]->g);
        which.push_back(static_cast<int>(i));
        lead_only = lead_only || gb[i]->lead_only;
      }
  // Settled elements are read through their packed copies (and shared
  // with their lead terms only once the computation is finished).
  if (lead_only) minimal_gb->lend_from(new ElementLender(this, std::move(which)));
  minimal_gb->minimalize(polys, true);
  minimal_gb_valid = true;
}

const Matrix *gbA::get_gb()
{
  // Keeps the computation reachable for the collector during the call. The lender refers to it
  // through a hidden pointer, which the collector does not count as a reference.
  KeepReachable keep(this);
  minimalize_gb();
  return minimal_gb->get_gb();
}

// Over a field this collects the elements that came from generators, read straight from gb without
// the minimal basis. Over ZZ the whole basis is returned instead.
const Matrix *gbA::get_mingens()
{
  KeepReachable keep(this);
  if (over_ZZ_) return get_gb();
  MatrixConstructor mat(F, 0);
  for (size_t i = static_cast<size_t>(first_gb_element); i < gb.size(); i++)
    if (gb[i] != nullptr && (gb[i]->minlevel & ELEM_MIN_GB))
      {
        gbvector *tmp;
        mat.append(flatR->translate_gbvector_to_vec(F, whole_f(static_cast<int>(i), tmp)));
        R->gbvector_free(tmp);
      }
  return mat.to_matrix();
}

const Matrix *gbA::get_change()
{
  KeepReachable keep(this);
  minimalize_gb();
  return minimal_gb->get_change();
}

const Matrix *gbA::get_syzygies()
{
  KeepReachable keep(this);
  MatrixConstructor mat(Fsyz, 0);
  for (gbvector *z : syz) mat.append(flatR->translate_gbvector_to_vec(Fsyz, z));
  return mat.to_matrix();
}

const Matrix *gbA::get_initial(int nparts)
{
  KeepReachable keep(this);
  minimalize_gb();
  return minimal_gb->get_initial(nparts);
}

const Matrix *gbA::get_parallel_lead_terms(Xq_arrayint w)
{
  KeepReachable keep(this);
  minimalize_gb();
  return minimal_gb->get_parallel_lead_terms(w);
}

const Matrix *gbA::matrix_remainder(const Matrix *m)
{
  KeepReachable keep(this);
  minimalize_gb();
  return minimal_gb->matrix_remainder(m);
}

bool gbA::matrix_lift(const Matrix *m, const Matrix **result_remainder,
                      const Matrix **result_quotient)
{
  KeepReachable keep(this);
  minimalize_gb();
  return minimal_gb->matrix_lift(m, result_remainder, result_quotient);
}

int gbA::contains(const Matrix *m)
{
  KeepReachable keep(this);
  minimalize_gb();
  return minimal_gb->contains(m);
}

// Feeds the Hilbert function step with one column per basis element. Only the first term of the
// list is read, so settled elements need no unpacking.
const Matrix *gbA::make_lead_term_matrix()
{
  MatrixConstructor mat(F, 0);
  for (size_t i = static_cast<size_t>(first_gb_element); i < gb.size(); i++)
    {
      gbelem *g = gb[i];
      if (g == nullptr || !(g->minlevel & ELEM_MINGB)) continue;
      gbvector *f = g->g.f;
      if (f == nullptr) continue;
      // The tail is cut off for the translation and hung back right after, which avoids a copy.
      // The element is incomplete between these lines, so nothing else may read it there.
      gbvector *rest = f->next;
      f->next = nullptr;
      mat.append(flatR->translate_gbvector_to_vec(F, f));
      f->next = rest;
    }
  return mat.to_matrix();
}

// ---- text -----------------------------------------------------------------------------------

void gbA::text_out(buffer &o) const
{
  o << "# pairs computed = " << n_pairs_computed << newline;
  if (Xq_gbTrace > 4 && Xq_gbTrace % 2 == 1)
    for (size_t i = 0; i < gb.size(); i++)
      {
        if (gb[i] == nullptr) continue;
        o << static_cast<int>(i) << '\t';
        gbvector *tmp;
        R->gbvector_text_out(o, F, whole_f(static_cast<int>(i), tmp), -1);
        R->gbvector_free(tmp);
        o << newline;
      }
}

void gbA::show() const
{
  buffer o;
  o << "Groebner basis, " << static_cast<int>(gb.size()) << " elements";
  emit_line(o.str());
  for (size_t i = 0; i < gb.size(); i++)
    {
      o.reset();
      gbelem_text_out(o, static_cast<int>(i), 3);
      emit_line(o.str());
    }
}

void gbA::show_mem_usage() const
{
  long nmonoms = 0;
  for (size_t i = 0; i < gb.size(); i++)
    {
      if (gb[i] == nullptr) continue;
      // The list of a settled element shows a single term, so counting it would be far too low;
      // the packed copy knows the true number.
      if (gb[i]->lead_only)
        {
          nmonoms += packed_terms(static_cast<int>(i));
          continue;
        }
      nmonoms += R->gbvector_n_terms(gb[i]->g.f);
      nmonoms += R->gbvector_n_terms(gb[i]->g.fsyz);
    }
  buffer o;
  emit_line("");
  o << "number of (nonminimal) gb elements = " << static_cast<int>(gb.size());
  emit_line(o.str());
  o.reset();
  o << "number of monomials                = " << nmonoms;
  emit_line(o.str());
}

// ---- pair records -----------------------------------------------------------------------------

namespace {
// These counters are shared by all computations in the process and are reset in start_computation,
// so they describe the latest start, not one particular object.
int64_t g_ncalls = 0;
int64_t g_nloops = 0;
int64_t g_nsaved_unneeded = 0;
}  // namespace

int64_t gbA::stats_ncalls() { return g_ncalls; }
int64_t gbA::stats_nloops() { return g_nloops; }
int64_t gbA::stats_nsaved_unneeded() { return g_nsaved_unneeded; }

// Clears the fields that spair_delete and the printing code test on pairs of any type, whether or
// not a reduction ever fills them.
gbA::spair *gbA::spair_node()
{
  spair *result = static_cast<spair *>(spair_stash->new_elem());
  result->next = nullptr;
  result->lead_of_spoly = nullptr;
  result->fast_f = nullptr;
  result->fast_fsyz = nullptr;
  return result;
}

// The degree of a pair is the weight of the lcm plus the larger gap. Starting from the degree of
// g1, the loop adds the weight of the variables g1 lacks, and the last step adds what g2's gap has
// over g1's.
gbA::spair *gbA::spair_make(int i, int j)
{
  gbelem *g1 = gb[static_cast<size_t>(i)];
  gbelem *g2 = gb[static_cast<size_t>(j)];
  exponents_t exp1 = g1->lead;
  exponents_t exp2 = g2->lead;
  spair *result = spair_node();
  result->type = SPAIR_SPAIR;
  result->lcm = exponents_make();
  int deg = g1->deg;
  // With unit weights, leads (2,1) and (1,3) give the lcm (2,3). If g1 has degree 3 and gap 0, the
  // loop adds 2 for the second variable, making 5.
  for (int v = 0; v < nvars; v++)
    {
      int diff = exp2[v] - exp1[v];
      if (diff > 0)
        {
          int w;
          if (__builtin_mul_overflow(diff, gb_weights[v], &w))
            safe::ov("monomial exponent overflow: int32_t * int32_t (mult)");
          if (__builtin_add_overflow(deg, w, &deg))
            safe::ov("monomial exponent overflow: int32_t + int32_t");
          result->lcm[v] = exp2[v];
        }
      else
        result->lcm[v] = exp1[v];
    }
  // Continuing with these numbers, a gap of 1 in g2 raises the degree to 6. If g1 has the larger
  // gap, its degree contains it already and nothing is added.
  if (g1->gap < g2->gap && __builtin_add_overflow(deg, g2->gap - g1->gap, &deg))
    safe::ov("monomial exponent overflow: int32_t + int32_t");
  result->deg = deg;
  result->x.pair.i = i;
  result->x.pair.j = j;
  return result;
}

gbA::spair *gbA::spair_make_gcd_ZZ(int i, int j)
{
  spair *result = spair_make(i, j);
  result->type = SPAIR_GCD_ZZ;
  return result;
}

gbA::spair *gbA::spair_make_ring(int i, int j)
{
  spair *result = spair_make(i, j);
  result->type = SPAIR_RING;
  return result;
}

// Makes the pair of an element with one of its own skew variables: multiplying by that variable
// kills the lead term, and the rest must still reduce to zero. The second index holds the number v
// of the skew variable, not an element, so it must not be used to index gb.
gbA::spair *gbA::spair_make_skew(int i, int v)
{
  gbelem *g1 = gb[static_cast<size_t>(i)];
  exponents_t exp1 = g1->lead;
  int vvar = R->skew_variable(v);
  spair *result = spair_node();
  result->type = SPAIR_SKEW;
  result->lcm = exponents_make();
  for (int w = 0; w < nvars; w++) result->lcm[w] = exp1[w];
  int deg = g1->deg;
  // The square of the variable stands for the overlap. An exponent of 1 with weight 1 and degree 3
  // gives exponent 2 in the lcm and degree 4.
  if (exp1[vvar] < 2)
    {
      deg += (2 - exp1[vvar]) * gb_weights[vvar];
      result->lcm[vvar] = 2;
    }
  result->deg = deg;
  result->x.pair.i = i;
  result->x.pair.j = v;
  return result;
}

// A generator waits for the weight of the whole polynomial, not just of its lead term, so that no
// term exceeds the degree in which it is reduced. The pair takes over both vectors of f.
gbA::spair *gbA::spair_make_gen(POLY f)
{
  spair *result = spair_node();
  result->type = SPAIR_GEN;
  result->deg = weightInfo_->gbvector_weight(f.f);
  result->lcm = exponents_make();
  R->gbvector_get_lead_exponents(F, f.f, result->lcm);
  result->x.poly = f;
  return result;
}

// Frees a pair and sets the caller's pointer to null. The polynomial fields are meaningful only
// for generators and computed pairs; for the other types x holds indices, hence the test on the
// type. The pair must already be unlinked from its list.
void gbA::spair_delete(spair *&p)
{
  if (p == nullptr) return;
  if (qq_ != nullptr) qq_->forget(p);  // the rational reduction
  if (p->type == SPAIR_GEN || p->type == SPAIR_ELEM)
    {
      R->gbvector_remove(p->x.poly.f);
      R->gbvector_remove(p->x.poly.fsyz);
    }
  forget_packed(p);
  R->gbvector_remove(p->lead_of_spoly);
  lcm_stash->delete_elem(p->lcm);
  spair_stash->delete_elem(p);
  p = nullptr;
}

void gbA::spair_text_out(buffer &o, spair *p) const
{
  char s[1000];
  switch (p->type)
    {
      case SPAIR_SPAIR:
        snprintf(s, sizeof(s), "spair(g%d,g%d):", p->x.pair.j, p->x.pair.i);
        o << s;
        snprintf(s, sizeof(s), " deg %d", p->deg);
        o << s;
        o << " lcm exponents [";
        for (int i = 0; i < nvars; i++)
          {
            snprintf(s, sizeof(s), "%d ", p->lcm[i]);
            o << s;
          }
        o << "]";
        break;
      case SPAIR_GCD_ZZ:
        snprintf(s, sizeof(s), "spairgcd(g%d,g%d)", p->x.pair.j, p->x.pair.i);
        o << s;
        snprintf(s, sizeof(s), " deg(%d)", p->deg);
        o << s;
        o << " lcm[";
        for (int i = 0; i < nvars; i++)
          {
            snprintf(s, sizeof(s), "%d ", p->lcm[i]);
            o << s;
          }
        o << "]";
        break;
      case SPAIR_RING:
        snprintf(s, sizeof(s), "rpair(%d,%d)", p->x.pair.i, p->x.pair.j);
        o << s;
        break;
      case SPAIR_SKEW:
        snprintf(s, sizeof(s), "skewpair(g%d,g%d)", p->x.pair.j, p->x.pair.i);
        o << s;
        break;
      case SPAIR_GEN:
      case SPAIR_ELEM:
        {
          o << (p->type == SPAIR_GEN ? "generator " : "elem ");
          // A pair reduced by the fast code may hold its value in packed form. A list is built for
          // printing here and released two lines below, while the ordinary polynomial stays with
          // the pair.
          gbvector *f = p->fast_f != nullptr ? fast_f_value(p) : p->x.poly.f;
          R->gbvector_text_out(o, F, f, 3);
          if (p->fast_f != nullptr) R->gbvector_remove(f);
          break;
        }
      default:
        o << "unknown pair";
        break;
    }
}

void gbA::debug_spair(spair *p) const
{
  buffer o;
  spair_text_out(o, p);
  emit_line(o.str());
}

void gbA::debug_spairs(spair *spairlist) const
{
  for (spair *p = spairlist; p != nullptr; p = p->next) debug_spair(p);
}

void gbA::debug_spair_array(gc_vector<spair *> &spairs) const
{
  for (spair *p : spairs) debug_spair(p);
}

// Slots in gb become null when an element over ZZ is replaced. For ring and skew pairs only the
// first index is looked at: the second is a quotient element, which is not replaced, or the number
// of a variable.
bool gbA::spair_is_retired(spair *p) const
{
  switch (p->type)
    {
      case SPAIR_SPAIR:
      case SPAIR_GCD_ZZ:
        return gb[static_cast<size_t>(p->x.pair.i)] == nullptr ||
               gb[static_cast<size_t>(p->x.pair.j)] == nullptr;
      case SPAIR_RING:
      case SPAIR_SKEW:
        return gb[static_cast<size_t>(p->x.pair.i)] == nullptr;
      default:
        return false;
    }
}

// ---- the pair set ----------------------------------------------------------------------------

void gbA::spair_set_lead_spoly(spair *p)
{
  // Computes the lead term that the S-polynomial would have, which spairs_sort uses as its key.
  // The syzygy parts are passed as null because only the polynomial matters here.
  R->gbvector_remove(p->lead_of_spoly);
  p->lead_of_spoly = nullptr;
  // Generators and computed pairs own their polynomial, and the sort reads the lead term from
  // there.
  if (p->type == SPAIR_GEN || p->type == SPAIR_ELEM) return;
  if (fast_zzp_ && (p->type == SPAIR_SPAIR || p->type == SPAIR_RING))
    {
      lead_spoly_fast(p);
      return;
    }
  if (qq_ != nullptr && qq_->lead_spoly(*this, p)) return;  // the rational reduction
  gbvector *f = nullptr;
  gbvector *fsyz = nullptr;
  gbelem *a = gb[static_cast<size_t>(p->x.pair.i)];
  if (p->type == SPAIR_SKEW)
    {
      const_monomial m = R->skew_monomial(p->x.pair.j);
      R->gbvector_mult_by_term(F, Fsyz, R->one(), m, a->g.f, nullptr, f, fsyz);
    }
  else
    {
      gbelem *b = gb[static_cast<size_t>(p->x.pair.j)];
      if (p->type == SPAIR_GCD_ZZ)
        R->gbvector_combine_lead_terms_ZZ(F, Fsyz, a->g.f, nullptr, b->g.f, nullptr, f, fsyz);
      else
        R->gbvector_cancel_lead_terms(F, Fsyz, a->g.f, nullptr, b->g.f, nullptr, f, fsyz);
    }
  R->gbvector_remove(fsyz);
  // Just the first term is kept; holding the whole S-polynomial of every waiting pair would cost
  // much memory, and compute_s_pair makes it again when its turn comes. A null result means the
  // S-polynomial is zero.
  if (f != nullptr)
    {
      R->gbvector_remove(f->next);
      f->next = nullptr;
    }
  p->lead_of_spoly = f;
}

// Accepts a linked list of pairs and pushes them one by one onto the store. Despite its name, heap
// is a plain unordered list, so the next degree is found by a scan. A single pair must have a null
// next, or its neighbours would be inserted too.
void gbA::spair_set_insert(spair *p)
{
  while (p != nullptr)
    {
      spair *a = p;
      p = p->next;
      // Matches the decrement in spair_set_next, so a generator that is put back for a higher
      // degree still counts as outstanding for the minimal generator stop.
      if (a->type == SPAIR_GEN) n_gens_left++;
      spair_set_lead_spoly(a);
      a->next = S->heap;
      S->heap = a;
      S->nelems++;
    }
}

// Hands out the pairs of the current degree in a fixed order: S-pairs, deferred S-pairs,
// generators, deferred generators. Generators come last so that those which are already
// consequences of the pairs reduce to zero and are not taken as minimal. Returns null when the
// degree is used up; the store for higher degrees is not touched.
gbA::spair *gbA::spair_set_next()
{
  spair *result = nullptr;
  if (S->spair_list != nullptr)
    {
      result = S->spair_list;
      S->spair_list = result->next;
    }
  else if (S->spair_deferred_list != nullptr)
    {
      if (Xq_gbTrace > 3) emit_line("considering deferred pairs: ");
      S->spair_list = S->spair_deferred_list;
      S->spair_deferred_list = nullptr;
      // The deferred list has just become the working list. Without this reset, the next deferral
      // would append to the end of the list now being worked on and not to the empty deferred
      // list.
      S->spair_last_deferred = &S->spair_deferred_list;
      result = S->spair_list;
      S->spair_list = result->next;
    }
  else if (S->gen_list != nullptr)
    {
      result = S->gen_list;
      S->gen_list = result->next;
    }
  else if (S->gen_deferred_list != nullptr)
    {
      if (Xq_gbTrace > 3) emit_line("  deferred gen pairs: ");
      S->gen_list = S->gen_deferred_list;
      S->gen_deferred_list = nullptr;
      S->gen_last_deferred = &S->gen_deferred_list;
      result = S->gen_list;
      S->gen_list = result->next;
    }
  else
    return nullptr;
  result->next = nullptr;
  S->n_computed++;
  S->nelems--;
  S->n_in_degree--;
  if (result->type == SPAIR_GEN) n_gens_left--;
  return result;
}

void gbA::spair_set_defer(spair *&p)
{
  if (Xq_gbTrace == 15)
    emit_line("    deferred by reduction count");
  else if (Xq_gbTrace > 3)
    emit_wrapped("D");
  // Undoes the counting of spair_set_next, as the pair stays in the same degree. The driver relies
  // on n_in_degree being zero only when the degree is finished.
  S->n_in_degree++;
  S->nelems++;
  p->next = nullptr;
  if (p->type == SPAIR_GEN)
    {
      n_gens_left++;
      *S->gen_last_deferred = p;
      S->gen_last_deferred = &p->next;
    }
  else
    {
      *S->spair_last_deferred = p;
      // Appending through the tail pointer keeps deferred pairs in the order in which they were
      // put off.
      S->spair_last_deferred = &p->next;
    }
  p = nullptr;
}

// Finds the smallest degree in the store and how many pairs have it, in one pass. Degrees 5, 4, 6,
// 4 give degree 4 and count 2. An empty store returns 0 and leaves nextdegree unchanged.
int gbA::spair_set_determine_next_degree(int &nextdegree)
{
  spair *p = S->heap;
  if (p == nullptr) return 0;
  int nextdeg = p->deg;
  int len = 1;
  for (p = p->next; p != nullptr; p = p->next)
    {
      if (p->deg > nextdeg) continue;
      if (p->deg < nextdeg)
        {
          len = 1;
          nextdeg = p->deg;
        }
      else
        len++;
    }
  nextdegree = nextdeg;
  return len;
}

// Moves the pairs of the lowest degree from the store into the working lists, split into S-pairs
// and generators, and sorts both. It may be called only when the current degree is used up, since
// the working lists are reset without freeing what they hold.
int gbA::spair_set_prepare_next_degree(int &nextdegree)
{
  S->spair_list = nullptr;
  S->spair_deferred_list = nullptr;
  S->spair_last_deferred = &S->spair_deferred_list;
  S->gen_list = nullptr;
  S->gen_deferred_list = nullptr;
  S->gen_last_deferred = &S->gen_deferred_list;

  int len = spair_set_determine_next_degree(nextdegree);
  if (len == 0) return 0;

  // A dummy node before the first pair lets the loop unlink the head of the list in the same way
  // as an inner node. After an unlink, p stays where it is, because its new successor has not been
  // looked at yet.
  spair head;
  head.next = S->heap;
  spair *p = &head;
  while (p->next != nullptr)
    {
      if (p->next->deg != nextdegree)
        {
          p = p->next;
          continue;
        }
      spair *tmp = p->next;
      p->next = tmp->next;
      if (tmp->type == SPAIR_GEN)
        {
          tmp->next = S->gen_list;
          S->gen_list = tmp;
        }
      else
        {
          tmp->next = S->spair_list;
          S->spair_list = tmp;
        }
    }
  S->heap = head.next;
  S->n_in_degree = len;

  // len counts pairs of both kinds together, so it is an upper bound for either list; the sort
  // uses it merely to leave early.
  spairs_sort(len, S->spair_list);
  spairs_sort(len, S->gen_list);
  return len;
}

void gbA::spairs_reverse(spair *&ps)
{
  spair *result = nullptr;
  while (ps != nullptr)
    {
      spair *p = ps;
      ps = ps->next;
      p->next = result;
      result = p;
    }
  ps = result;
}

// Orders the pairs by lead term, smallest first, so that simple results are in the basis before
// larger ones are reduced. Pairs whose S-polynomial is already zero have no key and go to the end.
void gbA::spairs_sort(int len, spair *&ps)
{
  if (ps == nullptr || ps->next == nullptr) return;
  if (len <= 1) return;
  gc_vector<spair *> withlead;
  gc_vector<spair *> zeros;
  for (spair *p = ps; p != nullptr; p = p->next)
    {
      if (p->type == SPAIR_GEN || p->type == SPAIR_ELEM || p->lead_of_spoly != nullptr)
        withlead.push_back(p);
      else
        zeros.push_back(p);
    }
  auto lead_of = [](spair *p) -> const gbvector * {
    return (p->type == SPAIR_GEN || p->type == SPAIR_ELEM) ? p->x.poly.f : p->lead_of_spoly;
  };
  // The sort is stable, so equal lead terms keep the order of the list. The degree test comes
  // first but decides nothing for the present callers, which pass pairs of one degree.
  std::stable_sort(withlead.begin(), withlead.end(), [&](spair *a, spair *b) {
    if (a->deg > b->deg) return true;
    if (a->deg < b->deg) return false;
    return R->gbvector_compare(F, lead_of(a), lead_of(b)) < 0;
  });
  spair head;
  spair *tail = &head;
  for (spair *p : withlead)
    {
      tail->next = p;
      tail = p;
    }
  for (spair *p : zeros)
    {
      tail->next = p;
      tail = p;
    }
  tail->next = nullptr;
  ps = head.next;
}

// Empties the working lists through spair_set_next, which keeps their counters right, and then the
// store by hand. Generators in the store must be taken off n_gens_left here.
void gbA::flush_pairs()
{
  spair *p;
  while ((p = spair_set_next()) != nullptr) spair_delete(p);
  while (S->heap != nullptr)
    {
      p = S->heap;
      S->heap = p->next;
      p->next = nullptr;
      S->nelems--;
      if (p->type == SPAIR_GEN) n_gens_left--;
      spair_delete(p);
    }
}

// ---- new pairs ----------------------------------------------------------------------------------

bool gbA::pair_not_needed(spair *p, gbelem *m)
{
  // Decides whether the new element m makes a waiting pair superfluous. This is so when the lead
  // of m divides the lcm and m forms a strictly smaller lcm with either partner: the pair then
  // follows from the two pairs with m.
  if (p->type != SPAIR_SPAIR && p->type != SPAIR_RING) return false;
  if (m->g.f->comp != gb[static_cast<size_t>(p->x.pair.i)]->g.f->comp) return false;
  g_ncalls++;
  if (nvars < 1) return false;
  const_exponents mexp = m->lead;
  const_exponents lcm = p->lcm;
  for (int i = 0; i < nvars; i++)
    {
      if (mexp[i] > lcm[i]) return false;
      g_nloops++;
    }
  // For leads x^2 and y^2 and m = xy, the lcms with m are x^2y and xy^2, both different from
  // x^2y^2, so the pair goes. With m = x^2y the second lcm equals x^2y^2 and the pair must stay,
  // or the two pairs could cancel each other out.
  const_exponents first = gb[static_cast<size_t>(p->x.pair.i)]->lead;
  const_exponents second = gb[static_cast<size_t>(p->x.pair.j)]->lead;
  bool equal_first = true;
  for (int i = 0; i < nvars; i++)
    {
      int c = (mexp[i] > first[i] ? mexp[i] : first[i]);
      if (c != lcm[i])
        {
          equal_first = false;
          break;
        }
    }
  if (equal_first) return false;
  for (int i = 0; i < nvars; i++)
    {
      int c = (mexp[i] > second[i] ? mexp[i] : second[i]);
      if (c != lcm[i]) return true;
    }
  return false;
}

// Applies the test to the pairs of the store. It is skipped over ZZ, because it compares exponents
// alone and the lead coefficients would matter there too.
void gbA::remove_unneeded_pairs(int id)
{
  if (over_ZZ_) return;
  gbelem *m = gb[static_cast<size_t>(id)];
  spair head;
  head.next = S->heap;
  spair *p = &head;
  while (p->next != nullptr)
    {
      if (pair_not_needed(p->next, m))
        {
          g_nsaved_unneeded++;
          spair *tmp = p->next;
          p->next = tmp->next;
          tmp->next = nullptr;
          if (Xq_gbTrace > 9)
            {
              buffer o;
              o << "removing unneeded ";
              spair_text_out(o, tmp);
              emit_line(o.str());
            }
          spair_delete(tmp);
          // spair_delete knows nothing of the lists, so the count of the set is corrected here.
          S->nelems--;
        }
      else
        p = p->next;
    }
  S->heap = head.next;
}

// Tells whether the two lead monomials have no variable in common; x^2 and yz pass, xy and yz do
// not. Ring, skew and gcd pairs are answered with false.
bool gbA::is_gcd_one_pair(spair *p) const
{
  if (p->type != SPAIR_SPAIR) return false;
  const_exponents e1 = gb[static_cast<size_t>(p->x.pair.i)]->lead;
  const_exponents e2 = gb[static_cast<size_t>(p->x.pair.j)]->lead;
  for (int i = 0; i < nvars; i++)
    if (e1[i] > 0 && e2[i] > 0) return false;
  return true;
}

void gbA::minimalize_pairs(gc_vector<spair *> &new_set)
{
  if (over_ZZ_)
    minimalize_pairs_ZZ(new_set);
  else
    minimalize_pairs_non_ZZ(new_set);
}

// Thins out the pairs of one new element before they enter the set. Pairs with equal lcm are
// treated as a group from which at most one survives, and a group goes altogether if its lcm is
// divisible by the lcm of a pair kept earlier.
void gbA::minimalize_pairs_non_ZZ(gc_vector<spair *> &new_set)
{
  const int nv = nvars;
  // Increasing degree puts possible divisors ahead of their multiples. The remaining keys bring
  // equal lcms of the same degree and type next to each other, which the grouping below depends
  // on.
  std::stable_sort(new_set.begin(), new_set.end(), [nv](spair *a, spair *b) {
    if (a->deg != b->deg) return a->deg < b->deg;
    if (a->type != b->type) return a->type < b->type;
    for (int i = 0; i < nv; i++)
      if (a->lcm[i] != b->lcm[i]) return a->lcm[i] < b->lcm[i];
    return false;
  });

  MonomialTable *montab = MonomialTable::make(nvars);
  gc_vector<spair *> dropped;
  auto same_lcm = [nv](const spair *a, const spair *b) {
    for (int i = 0; i < nv; i++)
      if (a->lcm[i] != b->lcm[i]) return false;
    return true;
  };
  size_t k = 0;
  while (k < new_set.size())
    {
      spair *a = new_set[k];
      size_t end = k + 1;
      while (end < new_set.size() && same_lcm(new_set[end], a)) end++;
      bool keep = true;
      // One divisor is enough, hence the limit of 1. The component is the constant 1 throughout
      // this table, since the pairs passed in belong to the same new element.
      if (montab->find_divisors(1, a->lcm, 1) > 0)
        keep = false;
      else if (is_ideal && a->type == SPAIR_SPAIR && is_gcd_one_pair(a))
        {
          keep = false;
          if (Xq_gbTrace & 1024)
            {
              buffer o;
              o << "removing spair because of gcd: ";
              spair_text_out(o, a);
              emit_line(o.str());
            }
        }
      if (keep)
        {
          if (Xq_gbTrace > 3)
            {
              buffer o;
              o << "    new ";
              spair_text_out(o, a);
              emit_line(o.str());
            }
          // Only kept pairs enter the table. A group dropped by the gcd criterion leaves no trace
          // there, so its lcm cannot remove later pairs.
          montab->insert(a->lcm, 1, 0);
          a->next = nullptr;
          spair_set_insert(a);
        }
      else
        dropped.push_back(a);
      for (size_t t = k + 1; t < end; t++) dropped.push_back(new_set[t]);
      k = end;
    }
  delete montab;
  for (spair *p : dropped) spair_delete(p);
}

// Over ZZ a pair is judged by its lcm together with a coefficient, and a pair may bring along a
// second one that produces the gcd of the lead coefficients. The gcd pairs go into the set
// directly; the ordinary ones are first reduced to weak generators.
void gbA::minimalize_pairs_ZZ(gc_vector<spair *> &new_set)
{
  gc_vector<exponents_t> exps;
  std::vector<int> comps;
  gc_vector<mpz_srcptr> coeffs;
  std::vector<int> positions;
  positions.reserve(new_set.size());
  const Ring *ZZ = R->get_coefficients();
  for (spair *p : new_set)
    {
      exps.push_back(p->lcm);
      comps.push_back(1);
      // The second index of a skew pair is a variable, so there is no second coefficient to read;
      // the multiplier is simply 1.
      if (p->type == SPAIR_SKEW)
        coeffs.push_back(RingZZ::get_mpz(ZZ->from_long(1)));
      else
        {
          ring_elem u, v;
          ZZ->syzygy(gb[static_cast<size_t>(p->x.pair.i)]->g.f->coeff,
                     gb[static_cast<size_t>(p->x.pair.j)]->g.f->coeff, u, v);
          mpz_srcptr uu = RingZZ::get_mpz(u);
          mpz_srcptr vv = RingZZ::get_mpz(v);
          coeffs.push_back(uu);
          // u and v are the multipliers that cancel the lead coefficients. For 4 and 6 they are 3
          // and 2 up to sign, so neither coefficient divides the other and a gcd pair with lead
          // coefficient 2 is needed. For 2 and 6 one of them is a unit, and the gcd 2 is there
          // already.
          if (mpz_cmpabs_ui(uu, 1) != 0 && mpz_cmpabs_ui(vv, 1) != 0)
            {
              spair *q = spair_make_gcd_ZZ(p->x.pair.i, p->x.pair.j);
              if (Xq_gbTrace > 3)
                {
                  buffer o;
                  o << "  creating ";
                  spair_text_out(o, q);
                  emit_line(o.str());
                }
              spair_set_insert(q);
            }
        }
    }
  MonomialTableZZ::find_weak_generators(nvars, coeffs, exps, comps, positions, true);
  std::vector<bool> chosen(new_set.size(), false);
  for (int i : positions)
    {
      spair *p = new_set[static_cast<size_t>(i)];
      chosen[static_cast<size_t>(i)] = true;
      if (Xq_gbTrace > 3)
        {
          buffer o;
          o << "  creating ";
          spair_text_out(o, p);
          emit_line(o.str());
        }
      p->next = nullptr;
      spair_set_insert(p);
    }
  // coeffs and exps point into pairs and ring values, and positions refers to new_set by index, so
  // the unwanted pairs are freed only after the choice has been carried out.
  for (size_t i = 0; i < new_set.size(); i++)
    if (!chosen[i]) spair_delete(new_set[i]);
}

// Brings the pair set up to date for element id: old pairs that it makes superfluous go, then its
// own pairs are formed and thinned out. The driver calls this in increasing order of id.
void gbA::update_pairs(int id)
{
  gbelem *r = gb[static_cast<size_t>(id)];
  remove_unneeded_pairs(id);

  gc_vector<spair *> new_set;
  if (R->is_skew_commutative())
    for (int i = 0; i < R->n_skew_commutative_vars(); i++)
      if (r->lead[R->skew_variable(i)] > 0) new_set.push_back(spair_make_skew(id, i));

  // Quotient elements are paired without regard to the component, because a relation of the ring
  // holds in every component of the module.
  for (int i = 0; i < first_gb_element; i++) new_set.push_back(spair_make_ring(id, i));

  int x = r->g.f->comp;
  // Taking only smaller indices forms each pair once, when the later of the two elements is
  // handled. Retired slots and elements that merely serve as reducers are passed over, as are
  // elements in other components, whose lead terms cannot cancel.
  for (int i = first_gb_element; i < id; i++)
    {
      gbelem *g = gb[static_cast<size_t>(i)];
      if (g != nullptr && (g->minlevel & ELEM_MINGB) && g->g.f->comp == x)
        new_set.push_back(spair_make(id, i));
    }
  minimalize_pairs(new_set);
}

// ---- reduction ------------------------------------------------------------------------------

#define GBA_EXPONENTS(R) static_cast<exponents_t>(alloca((R)->exponent_vector_size()))

void gbA::compute_s_pair(spair *p)
{
  if (Xq_gbTrace > 4 && Xq_gbTrace != 15) debug_spair(p);
  // A pair that was deferred or moved to a higher degree comes back as SPAIR_ELEM with its partly
  // reduced value, so it goes on from there and is not computed anew.
  if (p->type == SPAIR_GEN || p->type == SPAIR_ELEM) return;
  R->gbvector_remove(p->lead_of_spoly);
  p->lead_of_spoly = nullptr;
  gbvector *f = nullptr;
  gbvector *fsyz = nullptr;
  // Over ZZ the element may have been replaced since the pair was made, leaving its slot null; the
  // resolved index leads to its successor.
  gbelem *a = gb[static_cast<size_t>(get_resolved_gb_index(p->x.pair.i))];
  if (p->type == SPAIR_SKEW)
    {
      const_monomial m = R->skew_monomial(p->x.pair.j);
      R->gbvector_mult_by_term(F, Fsyz, R->one(), m, a->g.f, a->g.fsyz, f, fsyz);
    }
  else
    {
      gbelem *b = gb[static_cast<size_t>(get_resolved_gb_index(p->x.pair.j))];
      if (p->type == SPAIR_GCD_ZZ)
        R->gbvector_combine_lead_terms_ZZ(F, Fsyz, a->g.f, a->g.fsyz, b->g.f, b->g.fsyz, f,
                                          fsyz);
      else
        R->gbvector_cancel_lead_terms(F, Fsyz, a->g.f, a->g.fsyz, b->g.f, b->g.fsyz, f, fsyz);
    }
  p->x.poly.f = f;
  p->x.poly.fsyz = fsyz;
  // From here on the pair owns a polynomial and its syzygy part and is freed accordingly by
  // spair_delete.
  p->type = SPAIR_ELEM;
  if (Xq_gbTrace > 4 && Xq_gbTrace != 15)
    {
      buffer o;
      o << "    ";
      R->gbvector_text_out(o, F, f, -1);
      emit_line(o.str());
    }
}

// Follows the chain of replacements to the live element. If 4 was replaced by 9 and 9 by 12, then
// 4 resolves to 12. Over fields elements are not replaced and the index is returned as it is.
int gbA::get_resolved_gb_index(int i) const
{
  if (!over_ZZ_) return i;
  int r = i;
  while (replaced_by[static_cast<size_t>(r)] >= 0) r = replaced_by[static_cast<size_t>(r)];
  if (Xq_gbTrace > 15)
    {
      printf("resolve(%d) = %d\n\n", i, r);
      fflush(stdout);
    }
  return r;
}

// Chooses a basis element whose lead monomial divides e in component x and returns its slot, or
// -1. result_gap tells by how much a reduction with it would exceed degf; 0 means that the degree
// is kept.
int gbA::find_good_divisor(const_exponents e, int x, int degf, int &result_gap)
{
  // The room between the degree and the weight of the term. With degf 7 and weight 5 it is 2, so
  // an element of gap 2 fits, while one of gap 3 yields result_gap 1.
  int ealpha = degf - weightInfo_->exponents_weight(e, x);

  // Neighbouring terms often have the same divisor, so the last answer is tried first. It is taken
  // only if it fits into the degree. Local orders go without this, as they want the smallest
  // excess among all candidates.
  if (!is_local_gb && divisor_previous >= 0 && x == divisor_previous_comp)
    {
      gbelem *tg = gb[static_cast<size_t>(divisor_previous)];
      if (tg != nullptr && tg->gap <= ealpha)
        {
          const_exponents lead = tg->lead;
          bool divides = true;
          for (int i = 0; i < nvars; i++)
            if (e[i] < lead[i])
              {
                divides = false;
                break;
              }
          if (divides)
            {
              result_gap = 0;
              return divisor_previous;
            }
        }
    }

  divisors_.clear();
  cand_.clear();
  if (ringtable != nullptr)
    {
      // Quotient elements are stored under component 1 but reduce terms of every component, so x
      // is not used in this search.
      ringtable->find_divisors(-1, e, 1, &divisors_);
      for (MonomialTable::mon_term *t : divisors_) cand_.push_back(t->_val);
    }
  if (x > 0 && lead_masks_ != nullptr) lead_masks_->find_divisors(x, e, cand_);
  int n = static_cast<int>(cand_.size());

  if (Xq_gbTrace == 15 && n > 1)
    {
      buffer o;
      o << "    reducers: ";
      for (int i = 0; i < n; i++) o << "g" << cand_[static_cast<size_t>(i)] << " ";
      emit_line(o.str());
    }
  if (n == 0)
    {
      result_gap = 0;
      return -1;
    }
  auto elem_of = [this](int k) { return gb[static_cast<size_t>(cand_[static_cast<size_t>(k)])]; };
  int best = 0;
  if (is_local_gb)
    {
      // In a local order the smallest excess wins, and the first candidate wins ties. Excesses
      // below zero count as 0, since spare room brings no further gain; -1 marks that nothing has
      // been chosen yet.
      int alpha = -1;
      for (int i = 0; i < n; i++)
        {
          int a = elem_of(i)->gap - ealpha;
          if (a < 0) a = 0;
          if (alpha < 0 || a < alpha)
            {
              alpha = a;
              best = i;
            }
        }
      result_gap = alpha;
    }
  else
    {
      // The search runs backwards from the last candidate. If that one fits, the shortest fitting
      // element is taken, which keeps the results small; the comparison is strict, so ties stay
      // with the later candidate.
      best = n - 1;
      int alpha = elem_of(best)->gap - ealpha;
      if (alpha <= 0)
        {
          for (int i = n - 2; i >= 0; i--)
            {
              gbelem *g = elem_of(i);
              if (g->gap <= ealpha && g->size < elem_of(best)->size) best = i;
            }
          result_gap = 0;
        }
      else
        {
          // The last candidate does not fit, so the first one found that does ends the search.
          // Otherwise the one with the smallest excess is used and the caller has to raise the
          // degree.
          for (int i = n - 2; i >= 0; i--)
            {
              int newalpha = elem_of(i)->gap - ealpha;
              if (newalpha <= 0)
                {
                  best = i;
                  alpha = 0;
                  break;
                }
              if (newalpha < alpha)
                {
                  best = i;
                  alpha = newalpha;
                }
            }
          result_gap = alpha;
        }
    }
  int result = cand_[static_cast<size_t>(best)];
  divisor_previous = result;
  divisor_previous_comp = x;
  return result;
}

// Looks at monomials only, so the coefficient of the chosen element need not divide that of the
// term and a reduction may leave a remainder. It serves tail reduction. When nothing divides,
// result_gap keeps the value the caller gave it.
int gbA::find_good_monomial_divisor_ZZ(mpz_srcptr, const_exponents e, int x, int degf,
                                       int &result_gap)
{
  int w = weightInfo_->exponents_weight(e, x);
  divisorsZZ_.clear();
  if (ringtableZZ != nullptr) ringtableZZ->find_monomial_divisors(-1, e, 1, &divisorsZZ_);
  lookupZZ->find_monomial_divisors(-1, e, x, &divisorsZZ_);
  int n = static_cast<int>(divisorsZZ_.size());
  if (n == 0) return -1;
  auto gap_of = [&](int k) {
    return gb[static_cast<size_t>(divisorsZZ_[static_cast<size_t>(k)]->_val)]->gap + w - degf;
  };
  int best = 0;
  int alpha = gap_of(0);
  if (alpha < 1)
    alpha = 0;
  else
    for (int i = 1; i < n; i++)
      {
        int newalpha = gap_of(i);
        if (newalpha <= 0)
          {
            best = i;
            alpha = 0;
            break;
          }
        if (newalpha < alpha)
          {
            best = i;
            alpha = newalpha;
          }
      }
  result_gap = alpha;
  return divisorsZZ_[static_cast<size_t>(best)]->_val;
}

// Unlike the monomial search, this also requires the lead coefficient to divide c: 3x can cancel
// 6x, but 4x cannot. It serves the reduction of lead terms, where the whole term has to go.
int gbA::find_good_term_divisor_ZZ(mpz_srcptr c, const_exponents e, int x, int degf,
                                   int &result_gap)
{
  int w = weightInfo_->exponents_weight(e, x);
  divisorsZZ_.clear();
  if (ringtableZZ != nullptr) ringtableZZ->find_term_divisors(-1, c, e, 1, &divisorsZZ_);
  lookupZZ->find_term_divisors(-1, c, e, x, &divisorsZZ_);
  int n = static_cast<int>(divisorsZZ_.size());
  if (n == 0)
    {
      result_gap = 0;
      return -1;
    }
  auto gap_of = [&](int k) {
    return gb[static_cast<size_t>(divisorsZZ_[static_cast<size_t>(k)]->_val)]->gap + w - degf;
  };
  int best = n - 1;
  int alpha = gap_of(best);
  if (alpha < 1)
    alpha = 0;
  else
    for (int i = n - 2; i >= 0; i--)
      {
        int newalpha = gap_of(i);
        if (newalpha < 1)
          {
            best = i;
            alpha = 0;
            break;
          }
        if (newalpha < alpha)
          {
            best = i;
            alpha = newalpha;
          }
      }
  result_gap = alpha;
  return divisorsZZ_[static_cast<size_t>(best)]->_val;
}

// Returns true when p holds its final value, which may be zero, and false when the pair has been
// put back into the set. After false the caller must not touch p.
bool gbA::reduceit(spair *p)
{
  if (qq_ != nullptr) return qq_->reduce(*this, p);  // the rational reduction
  if (over_ZZ_) return reduce_ZZ(p);
  return fast_zzp_ ? reduce_kk_fast(p) : reduce_kk(p);
}

// The "ERROR: degree of polynomial is too high" diagnostic of high trace
// levels.
void gbA::check_degree(const GBWeight *W, const gbvector *f, int this_degree)
{
  int f_wt;
  int f_deg = W->gbvector_weight(f, f_wt);
  if (f_deg > this_degree)
    {
      buffer o;
      o << "ERROR: degree of polynomial is too high: deg " << f_deg << " termwt " << f_wt
        << " expectedeg " << this_degree << newline;
      emit(o.str());
    }
}

// Reduces the lead term of a pair over a field until nothing divides it. The value lives in two
// heaps during the loop, so each way out has to write it back into the pair before the pair is
// passed on.
bool gbA::reduce_kk(spair *p)
{
  if (Xq_gbTrace == 15)
    {
      buffer o;
      o << "considering ";
      spair_text_out(o, p);
      o << " : ";
      emit_line(o.str());
    }
  compute_s_pair(p);

  int nsteps = -1;
  if (p->f() != nullptr)
    {
      nsteps = 0;
      // A limit below -1 switches deferral off. With a limit of 10 the pair is put off once 12
      // steps are done, because the test is 12 - 1 > 10; other pairs of the degree may then supply
      // better reducers.
      const bool limited = max_reduction_count > -2;
      exponents_t exp = GBA_EXPONENTS(R);
      gbvectorHeap fb(R, F);
      gbvectorHeap fsyzb(R, Fsyz);
      fb.add(p->f());
      fsyzb.add(p->fsyz());
      // The heaps now own the terms. Clearing the fields keeps spair_delete from freeing them a
      // second time.
      p->f() = nullptr;
      p->fsyz() = nullptr;
      const gbvector *lead = fb.get_lead_term();
      while (lead != nullptr)
        {
          if (limited && nsteps - 1 > max_reduction_count)
            {
              p->f() = fb.value();
              p->fsyz() = fsyzb.value();
              spair_set_defer(p);
              return false;
            }
          if (Xq_gbTrace > 4)
            {
              gbvector *cur = fb.current_value();
              check_degree(weightInfo_, cur, this_degree);
              R->gbvector_remove(cur);
            }
          R->gbvector_get_lead_exponents(F, lead, exp);
          int x = lead->comp;
          int gap;
          int w = find_good_divisor(exp, x, this_degree, gap);
          if (w < 0) break;
          // The best divisor would raise the degree, so the present value is first inserted as an
          // element of its own. It lacks ELEM_MINGB, so it acts as a reducer and forms no pairs,
          // while the pair goes on in a higher degree. Copies are needed because the heaps stay in
          // use.
          if (gap > 0)
            {
              POLY h;
              h.f = fb.current_value();
              h.fsyz = fsyzb.current_value();
              insert_gb(h, (p->type == SPAIR_GEN ? ELEM_POSSIBLE_MINGEN : 0));
            }
          // The reducer is fetched after the insertion, since the insertion can autoreduce basis
          // elements and change this one.
          gbelem *g = gb[static_cast<size_t>(w)];
          R->reduce_lead_term_heap(F, Fsyz, lead, exp, nullptr, fb, fsyzb, g->g.f, g->g.fsyz);
          stats_nreductions++;
          lead = fb.get_lead_term();
          if (Xq_gbTrace == 15)
            {
              gbvector *cur = fb.current_value();
              buffer o;
              o << "    reducing by g" << w << ", yielding ";
              R->gbvector_text_out(o, F, cur, 3);
              emit_line(o.str());
              R->gbvector_remove(cur);
            }
          if (lead == nullptr) break;
          nsteps++;
          if (gap > 0)
            {
              // A pair of degree 5 with gap 2 goes back to the store with degree 7. It goes
              // through spair_set_insert and not through deferral, because it no longer belongs to
              // this degree.
              p->deg += gap;
              if (Xq_gbTrace == 15)
                {
                  buffer o;
                  o << "    deferring to degree " << p->deg;
                  emit_line(o.str());
                }
              p->f() = fb.value();
              p->fsyz() = fsyzb.value();
              spair_set_insert(p);
              return false;
            }
        }
      p->f() = fb.value();
      p->fsyz() = fsyzb.value();
    }
  if (Xq_gbTrace > 3 && Xq_gbTrace != 15)
    {
      buffer o;
      o << "." << nsteps;
      emit_wrapped(o.str());
    }
  return true;
}

// Does the same over ZZ, with one more move: if no fitting element cancels the lead term but one
// has the same lead monomial, the two are combined so that the basis gets the gcd as lead
// coefficient.
bool gbA::reduce_ZZ(spair *p)
{
  if (Xq_gbTrace == 15)
    {
      buffer o;
      o << "considering ";
      spair_text_out(o, p);
      o << " : ";
      emit_line(o.str());
    }
  compute_s_pair(p);

  int count = -1;
  if (p->f() != nullptr)
    {
      count = 0;
      const bool limited = max_reduction_count > -2;
      exponents_t exp = GBA_EXPONENTS(R);
      // These are references into the pair, so each step changes the pair's own value and the
      // exits need no writing back as in reduce_kk.
      gbvector *&f = p->f();
      gbvector *&fsyz = p->fsyz();
      while (f != nullptr)
        {
          if (limited && count - 1 > max_reduction_count)
            {
              spair_set_defer(p);
              return false;
            }
          if (Xq_gbTrace > 4) check_degree(weightInfo_, f, this_degree);
          R->gbvector_get_lead_exponents(F, f, exp);
          int x = f->comp;
          int gap;
          int w = find_good_term_divisor_ZZ(RingZZ::get_mpz(f->coeff), exp, x, this_degree, gap);
          count++;
          if (w < 0 || gap > 0)
            {
              MonomialTableZZ::mon_term *t = lookupZZ->find_exact_monomial(exp, x, 0);
              if (t != nullptr)
                {
                  // Swap: the element t becomes the gcd combination of the two,
                  // and f the combination whose lead term cancels.
                  int k = t->_val;
                  gbelem *g = gb[static_cast<size_t>(k)];
                  if (Xq_gbTrace > 9)
                    {
                      buffer o;
                      o << "  swapping with GB element " << k;
                      emit_line(o.str());
                    }
                  // The mark is read before the element changes. If either side stems from a
                  // generator, both carry the mark afterwards, because the two are mixed by the
                  // swap. Setting the type to SPAIR_GEN is allowed, as both types own their
                  // polynomial.
                  bool was_mingen = (g->minlevel & ELEM_MIN_GB) != 0;
                  g->minlevel |= ELEM_MINGB;
                  if (p->type == SPAIR_GEN || was_mingen)
                    {
                      g->minlevel |= ELEM_MIN_GB | ELEM_MINGB;
                      p->type = SPAIR_GEN;
                    }
                  // With lead 6x in f and 4x in g, g ends up with lead 2x and the x term of f
                  // cancels. The syzygy parts follow the same combination, so both still describe
                  // their polynomials.
                  R->gbvector_replace_2by2_ZZ(F, Fsyz, f, fsyz, g->g.f, g->g.fsyz);
                  // Moves the element to a new slot, after which k is null in gb. The pointer g
                  // stays usable because the record itself is carried over.
                  replace_gb_element_ZZ(t);
                  if (Xq_gbTrace > 9)
                    {
                      buffer o;
                      emit_line("  swap yielded");
                      o << "      ";
                      R->gbvector_text_out(o, F, f, 3);
                      emit_line(o.str());
                      o.reset();
                      o << "      ";
                      R->gbvector_text_out(o, F, g->g.f, 3);
                      emit_line(o.str());
                    }
                  // A vanished f leaves a syzygy in fsyz, which process_spair picks up.
                  if (f == nullptr) break;
                  continue;
                }
              if (w < 0) break;
              POLY h;
              h.f = R->gbvector_copy(f);
              h.fsyz = R->gbvector_copy(fsyz);
              insert_gb(h, (p->type == SPAIR_GEN ? ELEM_POSSIBLE_MINGEN : 0));
            }
          gbelem *g = gb[static_cast<size_t>(w)];
          R->gbvector_reduce_lead_term_ZZ(F, Fsyz, f, fsyz, g->g.f, g->g.fsyz);
          stats_nreductions++;
          if (Xq_gbTrace == 15)
            {
              buffer o;
              o << "    reducing by g" << w << ", yielding ";
              R->gbvector_text_out(o, F, f, 3);
              emit_line(o.str());
            }
          if (f == nullptr) break;
          if (gap > 0)
            {
              p->deg += gap;
              if (Xq_gbTrace == 15)
                {
                  buffer o;
                  o << "    deferring to degree " << p->deg;
                  emit_line(o.str());
                }
              spair_set_insert(p);
              return false;
            }
        }
    }
  if (Xq_gbTrace > 3 && Xq_gbTrace != 15)
    {
      buffer o;
      o << "." << count;
      emit_wrapped(o.str());
    }
  return true;
}

void gbA::trace_tail_count(int count)
{
  buffer o;
  if (Xq_gbTrace & 1024)
    {
      o << "number of reduction steps was " << count;
      emit_line(o.str());
    }
  else if (Xq_gbTrace > 3 && Xq_gbTrace != 15)
    {
      o << "," << count;
      emit_wrapped(o.str());
    }
}

void gbA::remainder(POLY &f, int degf, bool use_denom, ring_elem &denom)
{
  if (over_ZZ_)
    remainder_ZZ(f, degf, use_denom, denom);
  else
    remainder_non_ZZ(f, degf, use_denom, denom);
}

// Reduces every term of f, the lead included, by elements that keep the degree. Terms that cannot
// be reduced leave the heap in order and are collected behind head, so the result comes out
// sorted.
void gbA::remainder_non_ZZ(POLY &f, int degf, bool use_denom, ring_elem &denom)
{
  int count = 0;
  exponents_t exp = GBA_EXPONENTS(R);
  const Ring *K = R->get_coefficients();
  gbvectorHeap fb(R, F);
  gbvectorHeap fsyzb(R, Fsyz);
  fb.add(f.f);
  fsyzb.add(f.fsyz);
  f.f = nullptr;
  f.fsyz = nullptr;
  gbvector head;
  head.next = nullptr;
  gbvector *tail = &head;
  const gbvector *lead;
  while ((lead = fb.get_lead_term()) != nullptr)
    {
      R->gbvector_get_lead_exponents(F, lead, exp);
      int x = lead->comp;
      int gap;
      int w = find_good_divisor(exp, x, degf, gap);
      // An element that would raise the degree counts as no divisor here. The tail is only being
      // tidied, so there is no reason to leave the degree for it.
      if (w < 0 || gap > 0)
        {
          tail->next = fb.remove_lead_term();
          tail = tail->next;
          continue;
        }
      gbelem *g = gb[static_cast<size_t>(w)];
      // A step may multiply the polynomial by u before subtracting. When the caller wants the
      // exact multiple, the factors are gathered in denom.
      if (use_denom)
        {
          ring_elem u, v;
          R->find_reduction_coeffs(F, lead, g->g.f, u, v);
          if (!K->is_equal(u, R->one())) denom = K->mult(denom, u);
        }
      // The finished terms go along as head.next, because a step that scales the polynomial must
      // scale them as well; otherwise the parts would no longer belong together.
      R->reduce_lead_term_heap(F, Fsyz, lead, exp, head.next, fb, fsyzb, g->g.f, g->g.fsyz);
      count++;
      if (Xq_gbTrace > 9)
        {
          buffer o;
          o << "  tail reducing by ";
          R->gbvector_text_out(o, F, g->g.f, 2);
          o << "\n    giving ";
          gbvector *cur = fb.current_value();
          R->gbvector_text_out(o, F, cur, 3);
          R->gbvector_remove(cur);
          emit_line(o.str());
        }
    }
  f.f = head.next;
  f.fsyz = fsyzb.value();
  R->gbvector_remove_content(f.f, f.fsyz, use_denom, denom);
  trace_tail_count(count);
}

// Reduces the terms of f over ZZ by the monomial divisors in the basis, keeping the lead term
// as it is when keep_lead; the result has a positive first coefficient.
void gbA::reduce_terms_ZZ(POLY &f, int degf, bool keep_lead)
{
  int count = 0;
  exponents_t exp = GBA_EXPONENTS(R);
  gbvector *lead = keep_lead ? f.f : nullptr;
  gbvector head;
  head.next = nullptr;
  gbvector *tail = &head;
  gbvector *h = f.f;
  // The lead term is taken off the list and hung back at the end, so the loop sees the tail alone
  // while f.fsyz still takes part in the steps.
  if (lead != nullptr)
    {
      h = lead->next;
      lead->next = nullptr;
    }
  const char *step = keep_lead ? "red" : "rem";
  while (h != nullptr)
    {
      R->gbvector_get_lead_exponents(F, h, exp);
      int x = h->comp;
      int gap = 0;
      int w = find_good_monomial_divisor_ZZ(RingZZ::get_mpz(h->coeff), exp, x, degf, gap);
      bool gone = false;
      if (w >= 0 && gap <= 0)
        {
          gbelem *g = gb[static_cast<size_t>(w)];
          gone = R->gbvector_reduce_lead_term_ZZ(F, Fsyz, h, f.fsyz, g->g.f, g->g.fsyz);
          count++;
          if (Xq_gbTrace == 15)
            {
              buffer o;
              o << "    tail " << step << " by g" << w << ", yielding ";
              R->gbvector_text_out(o, F, h, 3);
              emit_line(o.str());
            }
        }
      // A term that is not gone keeps a remainder and is final: 7x against 3x, for example, cannot
      // be cancelled entirely. One divisor is tried per remaining term, which ensures that the
      // loop moves on.
      if (!gone && h != nullptr)
        {
          tail->next = h;
          tail = h;
          h = h->next;
          tail->next = nullptr;
        }
    }
  if (lead != nullptr)
    lead->next = head.next;
  else
    f.f = head.next;
  // The syzygy part changes sign together with the polynomial, so it still expresses the same
  // element.
  if (f.f != nullptr && mpz_sgn(RingZZ::get_mpz(f.f->coeff)) < 0)
    {
      ring_elem minus_one = globalZZ->from_long(-1);
      R->gbvector_mult_by_coeff_to(f.f, minus_one);
      R->gbvector_mult_by_coeff_to(f.fsyz, minus_one);
    }
  trace_tail_count(count);
}

void gbA::remainder_ZZ(POLY &f, int degf, bool, ring_elem &) { reduce_terms_ZZ(f, degf, false); }

void gbA::tail_remainder_ZZ(POLY &f, int degf)
{
  if (f.f != nullptr) reduce_terms_ZZ(f, degf, true);
}

// ---- insertion ------------------------------------------------------------------------------

void gbA::insert_gb(POLY f, int minlevel)
{
  // Adds a reduced polynomial as a new basis element: tidy the tail, make the record, enter it
  // into the lookup tables, then reduce older elements by it. The vectors of f pass to the basis.
  // The element's pairs are not made here but at the end of the degree.
  ring_elem junk;
  // A reduction that has already treated the tail sets this flag, which holds for one insertion
  // only. In a local order the tail is left alone, since its reduction need not come to an end.
  if (tail_done_)
    tail_done_ = false;
  else if (is_local_gb)
    R->gbvector_remove_content(f.f, f.fsyz, false, junk);
  else if (fast_zzp_)
    remainder_fast(f, this_degree);
  else if (over_ZZ_)
    remainder_ZZ(f, this_degree, false, junk);
  else
    remainder_non_ZZ(f, this_degree, false, junk);
  // Over ZZ every element takes part in pairs and in the minimal basis, even one inserted halfway
  // through a reduction.
  if (over_ZZ_) minlevel |= ELEM_MINGB;

  gbelem *g = gbelem_make(f.f, f.fsyz, minlevel, this_degree);
  int me = static_cast<int>(gb.size());
  gb.push_back(g);
  replaced_by.push_back(-1);
  n_gb++;
  minimal_gb_valid = false;

  const Monoid *M = R->get_monoid();
  monomial m = static_cast<monomial>(alloca(R->monomial_size() + sizeof(int)));
  R->gbvector_get_lead_monomial(F, g->g.f, m);
  if (M->in_subring(M->n_slots(1), m)) n_subring++;

  int x = g->g.f->comp;
  if (over_ZZ_)
    lookupZZ->insert(RingZZ::get_mpz(g->g.f->coeff), g->lead, x, me);
  else
    {
      lookup->insert(g->lead, x, me);
      if (lead_masks_ == nullptr) lead_masks_ = std::make_unique<LeadMaskTable>(nvars);
      lead_masks_->insert(x, g->lead, me);
    }

  if (Xq_gbTrace == 15)
    {
      buffer o;
      o << "    new ";
      gbelem_text_out(o, me, 3);
      emit_line(o.str());
    }
  else if (Xq_gbTrace > 4)
    {
      buffer o;
      char s[200];
      snprintf(s, sizeof(s), "new-inserting element %d (minimal %d): ", me, g->minlevel);
      o << s;
      R->gbvector_text_out(o, F, g->g.f, -1);
      emit_line(o.str());
      o.reset();
      o << "                          syzygy : ";
      R->gbvector_text_out(o, Fsyz, g->g.fsyz, -1);
      emit_line(o.str());
    }

  // Elements inserted earlier may have tail terms that the new lead divides. In a local order this
  // is left out for the same reason as the tail reduction above.
  if (!is_local_gb) auto_reduce_by(me);

  if (use_hilb)
    {
      hilbert_stale = true;
      // The Hilbert function tells how many new elements this degree can have. Once the last of
      // them is in, the remaining pairs of the degree must reduce to zero and are discarded
      // unreduced.
      if (--hilb_new_elems == 0)
        {
          spair *p;
          while ((p = spair_set_next()) != nullptr) spair_delete(p);
        }
    }
  // The reduction reads the new element through its packed copy from now on.
  if (fast_zzp_) settle_element(me);
}

// Gives an element whose value was changed by a swap a new slot. Since new pairs are formed for
// slots from np_i on, the new lead coefficient gets its own pairs in this way, and old pairs reach
// it through replaced_by.
void gbA::replace_gb_element_ZZ(MonomialTableZZ::mon_term *t)
{
  int k = t->_val;
  gbelem *g = gb[static_cast<size_t>(k)];
  // The table entry t still names k while the slot is empty. The tail reduction below can bear
  // this, because tail terms are smaller than the lead monomial, which therefore divides none of
  // them.
  gb[static_cast<size_t>(k)] = nullptr;
  g->minlevel |= ELEM_MINGB;
  g->deg = this_degree;
  minimal_gb_valid = false;
  tail_remainder_ZZ(g->g, this_degree);
  int me = static_cast<int>(gb.size());
  gb.push_back(g);
  replaced_by.push_back(-1);
  replaced_by[static_cast<size_t>(k)] = me;
  n_gb++;
  // The lead monomial has not changed, so the entry keeps its place and gets only the new
  // coefficient and slot.
  lookupZZ->change_coefficient(t, RingZZ::get_mpz(g->g.f->coeff), me);
  if (Xq_gbTrace == 15)
    {
      buffer o;
      o << "    retiring g" << k << " with new ";
      gbelem_text_out(o, me, 3);
      emit_line(o.str());
    }
  else if (Xq_gbTrace > 4)
    {
      buffer o;
      char s[200];
      snprintf(s, sizeof(s), "replacing-inserting element %d (minimal %d replacing %d): ", me,
               g->minlevel, k);
      o << s;
      R->gbvector_text_out(o, F, g->g.f, -1);
      emit_line(o.str());
      o.reset();
      o << "                          syzygy : ";
      R->gbvector_text_out(o, Fsyz, g->g.fsyz, -1);
      emit_line(o.str());
    }
  auto_reduce_by(me);
}

// Removes from the tails of existing elements the term that the lead of element id matches, going
// from the newest element back to the quotient elements, which are left alone.
void gbA::auto_reduce_by(int id)
{
  gbelem *me = gb[static_cast<size_t>(id)];
  for (int i = static_cast<int>(gb.size()) - 1; i >= first_gb_element; i--)
    {
      if (i == id) continue;
      gbelem *g = gb[static_cast<size_t>(i)];
      if (g == nullptr) continue;
      // Elements are appended as the degree grows, so the first one of lower degree ends the scan.
      if (g->deg < me->deg) break;
      // A reducer with the larger gap could push the other element above its degree, so such
      // elements are passed over.
      if (g->gap < me->gap) continue;
      if (Xq_gbTrace > 9)
        {
          buffer o;
          o << "  auto reduce " << i << " by " << id;
          emit_line(o.str());
        }
      // (a settled element stays settled)
      if (g->lead_only && auto_reduce_settled(i, id)) continue;
      restore_element(i);
      if (over_ZZ_)
        R->gbvector_auto_reduce_ZZ(F, Fsyz, g->g.f, g->g.fsyz, me->g.f, me->g.fsyz);
      else
        R->gbvector_auto_reduce(F, Fsyz, g->g.f, g->g.fsyz, me->g.f, me->g.fsyz);
      // The list has changed, and a packed copy made from the old one must not be read again.
      invalidate_packed(i);
    }
}

// Handles one pair to its end: put back, turned into an element, or turned into a syzygy. It owns
// p on entry, and p is either freed or back in the set on return.
bool gbA::process_spair(spair *p)
{
  stats_npairs++;
  if (!reduceit(p)) return true;
  int minlevel = (p->type == SPAIR_GEN ? ELEM_MIN_GB : 0) | ELEM_MINGB;
  POLY f = p->x.poly;
  // Taking the vectors out of the pair first keeps spair_delete from freeing them. The type must
  // have been read before that as well, since it decides whether the result counts as a minimal
  // generator.
  p->x.poly.f = nullptr;
  p->x.poly.fsyz = nullptr;
  spair_delete(p);
  if (f.f != nullptr)
    {
      insert_gb(f, minlevel);
      if (Xq_gbTrace == 3) emit_wrapped("m");
    }
  else
    {
      // The pair reduced to zero, so its syzygy part is a relation among the columns. It is kept
      // unless it vanishes modulo the quotient ring.
      qring_access::normal_form(originalR, Fsyz, f.fsyz);
      if (f.fsyz != nullptr)
        {
          collect_syzygy(f.fsyz);
          if (Xq_gbTrace == 3) emit_wrapped("z");
        }
      else if (Xq_gbTrace == 3)
        emit_wrapped("o");
    }
  return true;
}
// ---- the driver -------------------------------------------------------------------------------

ComputationStatusCode gbA::computation_is_complete()
{
  // The comparison is unsigned, so a negative bound becomes a huge number and acts as no limit: -1
  // turns into 4294967295. A bound of 0 is excluded by the tests below.
  auto reached = [](int count, int bound) {
    return static_cast<uint32_t>(count) >= static_cast<uint32_t>(bound);
  };
  // The size counts slots, so quotient elements and retired entries over ZZ are included.
  if (stop_.basis_size_bound != 0 && reached(static_cast<int>(gb.size()), stop_.basis_size_bound))
    return StatusBasisBound;
  if (stop_.syzygy_count_bound != 0 && reached(stats_nsyz, stop_.syzygy_count_bound))
    return StatusSyzygyBound;
  if (stop_.pair_count_bound != 0 && reached(n_pairs_computed, stop_.pair_count_bound))
    return StatusPairBound;
  if (stop_.stop_with_min_gens && n_gens_left == 0) return StatusMinGensDone;
  if (stop_.subring_count_bound != 0 && reached(n_subring, stop_.subring_count_bound))
    return StatusSubringBound;
  if (stop_.use_codim_bound && stop_.codim_bound == 0) return StatusCodimBound;
  return StatusComputing;
}

void gbA::do_computation()
{
  // A finished computation stays finished.
  if (state == STATE_DONE)
    {
      set_status(StatusDone);
      return;
    }
  if (stop_.stop_at_once) return;
  ComputationStatusCode ret = computation_is_complete();
  if (ret != StatusComputing)
    {
      set_status(ret);
      return;
    }
  if (Xq_gbTrace == 15)
    emit_line("[gb]");
  else if (Xq_gbTrace > 0)
    emit_wrapped("[gb]");

  // Each pass does one state and names the next. Exits in the middle of a state leave state, lists
  // and loop positions as they are, and the next start goes on from there.
  for (;;)
    {
      if (stop_.use_degree_bound && this_degree > stop_.degree_bounds->array[0])
        {
          set_status(StatusDegreeBound);
          return;
        }
      switch (state)
        {
          case STATE_NEWDEGREE:
            {
              // Pairs are left over here when a degree was prepared but stopped by the degree
              // bound. A later start with a higher bound then uses the prepared lists and does not
              // take a new degree.
              if (S->n_in_degree == 0)
                {
                  int npairs_here = spair_set_prepare_next_degree(this_degree);
                  npairs = npairs_here;
                  complete_thru_this_degree = this_degree - 1;
                  if (npairs_here == 0)
                    {
                      state = STATE_DONE;
                      set_status(StatusDone);
                      return;
                    }
                  if (stop_.use_degree_bound && this_degree > stop_.degree_bounds->array[0])
                    {
                      set_status(StatusDegreeBound);
                      return;
                    }
                  if (use_hilb)
                    {
                      // The coefficient of the difference in this degree is the number of elements
                      // still to come. If it is 0, the whole degree is skipped and its pairs are
                      // dropped.
                      hilb_new_elems = hilb_comp::coeff_of(hilb_difference, this_degree);
                      if (error())
                        {
                          set_status(StatusFailed);
                          return;
                        }
                      if (hilb_new_elems == 0)
                        {
                          spair *p;
                          while ((p = spair_set_next()) != nullptr) spair_delete(p);
                        }
                    }
                }
              if (Xq_gbTrace == 15)
                {
                  buffer o;
                  o << "DEGREE " << this_degree << ", number of spairs = " << npairs;
                  if (use_hilb) o << ", expected number in this degree = " << hilb_new_elems;
                  emit_line(o.str());
                }
              else if (Xq_gbTrace > 0)
                {
                  buffer o;
                  o << "{" << this_degree << "}(";
                  if (use_hilb) o << hilb_new_elems << ",";
                  o << npairs << ")";
                  emit_wrapped(o.str());
                }
              state = STATE_SPAIRS;
              // Autoreduction starts at the first element of the new degree; older ones were
              // already reduced as each new element was inserted.
              ar_i = n_gb;
              ar_j = ar_i + 1;
              break;
            }

          case STATE_SPAIRS:
          case STATE_GENS:
            {
              spair *p;
              while ((p = spair_set_next()) != nullptr)
                {
                  process_spair(p);
                  npairs--;
                  n_pairs_computed++;
                  // The bounds are checked after each pair, so a run can stop in the middle of a
                  // degree. The pair in hand is finished by then and nothing has to be undone.
                  ret = computation_is_complete();
                  if (ret != StatusComputing)
                    {
                      set_status(ret);
                      return;
                    }
                  if (system_interrupted())
                    {
                      set_status(StatusInterrupted);
                      return;
                    }
                }
              state = is_local_gb ? STATE_NEWPAIRS : STATE_AUTOREDUCE;
              break;
            }

          case STATE_AUTOREDUCE:
            {
              // Reduces each new element by those inserted after it. ar_i and ar_j are members,
              // and the interrupt test comes before the work, so a resumed run repeats and misses
              // no combination.
              for (; ar_i < n_gb; ar_i++, ar_j = ar_i + 1)
                {
                  gbelem *gi = gb[static_cast<size_t>(ar_i)];
                  if (gi == nullptr) continue;
                  for (; ar_j < n_gb; ar_j++)
                    {
                      if (system_interrupted())
                        {
                          set_status(StatusInterrupted);
                          return;
                        }
                      gbelem *gj = gb[static_cast<size_t>(ar_j)];
                      if (gj == nullptr) continue;
                      if (gi->lead_only && auto_reduce_settled(ar_i, ar_j)) continue;
                      restore_element(ar_i);
                      // (a settled reducer is read through a whole copy)
                      gbvector *gjf = gj->g.f, *gjsyz = gj->g.fsyz;
                      POLY tmp{nullptr, nullptr};
                      if (gj->lead_only)
                        {
                          gjf = tmp.f = whole_terms(ar_j, 0);
                          if (gjsyz != nullptr)
                            gjsyz = tmp.fsyz =
                                unpack_copy(packed_syz_[static_cast<size_t>(ar_j)], 0);
                        }
                      if (over_ZZ_)
                        R->gbvector_auto_reduce_ZZ(F, Fsyz, gi->g.f, gi->g.fsyz, gjf, gjsyz);
                      else
                        R->gbvector_auto_reduce(F, Fsyz, gi->g.f, gi->g.fsyz, gjf, gjsyz);
                      R->gbvector_free(tmp.f);
                      R->gbvector_free(tmp.fsyz);
                      invalidate_packed(ar_i);
                    }
                }
              state = STATE_NEWPAIRS;
              break;
            }

          case STATE_NEWPAIRS:
            {
              // The tails are final for this degree, so the elements can be settled before their
              // pairs are formed from the lead terms.
              settle_elements();
              while (np_i < n_gb)
                {
                  if (system_interrupted())
                    {
                      set_status(StatusInterrupted);
                      return;
                    }
                  gbelem *g = gb[static_cast<size_t>(np_i)];
                  if (g != nullptr && (g->minlevel & ELEM_MINGB)) update_pairs(np_i);
                  // Advanced only after the pairs of the element are in the set, so an
                  // interruption does not skip an element.
                  np_i++;
                }
              state = STATE_HILB;
              break;
            }

          case STATE_HILB:
            {
              // The numerator is computed again only when an element was inserted since the last
              // time or when a Hilbert function has just been set.
              if (hilbert_stale)
                {
                  const Matrix *lt = make_lead_term_matrix();
                  RingElement *h = hilb_comp::hilbertNumerator(lt);
                  // The flag stays set and the state stays STATE_HILB, so a later start tries this
                  // step again.
                  if (h == nullptr)
                    {
                      set_status(StatusInterrupted);
                      return;
                    }
                  hilb_difference = (*h) - (*hilb_target);
                  hilbert_stale = false;
                }
              state = STATE_NEWDEGREE;
              break;
            }

          case STATE_DONE:
            return;

          default:
            INTERNAL_ERROR("gbA: unknown state %d", state);
            state = STATE_DONE;
            set_status(StatusFailed);
            return;
        }
    }
}

// Runs the driver from its present state. A failure inside it ends as a status and not as an error
// passed to the caller; statistics are printed only after a regular return.
void gbA::start_computation()
{
  g_ncalls = 0;
  g_nloops = 0;
  g_nsaved_unneeded = 0;
  clear_error();
  if (!failure_.run([this] { do_computation(); }))
    {
      set_status(StatusFailed);
      return;
    }
  if (Xq_gbTrace > 0) show_mem_usage();
  if (Xq_gbTrace > 2)
    {
      buffer o;
      emit_line("");
      o << "#reduction steps = " << stats_nreductions;
      emit_line(o.str());
      o.reset();
      o << "#spairs done = " << stats_npairs;
      emit_line(o.str());
      o.reset();
      o << "ncalls = " << static_cast<unsigned long>(g_ncalls);
      emit_line(o.str());
      o.reset();
      o << "nloop = " << static_cast<unsigned long>(g_nloops);
      emit_line(o.str());
      o.reset();
      o << "nsaved = " << static_cast<unsigned long>(g_nsaved_unneeded);
      emit_line(o.str());
    }
  if (Xq_gbTrace > 14) show();
  if (status() == StatusDone && engines_in_use_ == 0)
    {
      // A finished computation keeps its basis only: the engines' buffers
      // and the packed copies of elements held as lists are made again if
      // it is resumed.  The copies of settled elements are their vectors.
      drop_zzp_buffers();  // the prime-field reduction
      if (qq_ != nullptr) qq_->drop_copies();  // the rational reduction
    }
}

// Supplies a known Hilbert function, with which the driver can drop pairs that must reduce to
// zero. It is refused over ZZ.
Computation *gbA::set_hilbert_function(const RingElement *hf)
{
  if (over_ZZ_)
    {
      ERROR("cannot use Hilbert function for Groebner basis computation over the integers");
      return nullptr;
    }
  // The hint is ignored when syzygies are wanted, since the dropped pairs are the very ones that
  // produce them.
  if (collect_syz) return this;
  hilb_target = hf;
  // This is a zero placeholder. The real difference is computed in STATE_HILB, which is why the
  // state is moved there below before the next degree reads a coefficient.
  hilb_difference = RingElement::make_raw(hf->get_ring(), ring_elem());
  use_hilb = true;
  hilbert_stale = true;
  if (state == STATE_NEWDEGREE) state = STATE_HILB;
  return this;
}
