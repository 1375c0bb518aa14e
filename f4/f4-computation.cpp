/*
 * Runs a linear-algebra Groebner basis computation for a matrix over a polynomial ring. createF4GB
 * turns unsuitable input away with an error and null, then picks the coefficient arithmetic and
 * hands it to a new F4Computation, which encodes the matrix columns as packed polynomials in the
 * F4GB state. start_computation drives that state, and get_gb sorts the basis found and converts
 * it back to an engine matrix. The computation object owns the arithmetic, the monomial layout and
 * the F4GB state. The last can be dropped early by remove_gb, so code that uses it tests for null
 * first.
 */
#include "f4/f4-computation.hpp"

#include <gc/gc.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "exceptions.hpp"
#include "f4/f4-xq-interface.hpp"
#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monordering.hpp"
#include "newdelete.hpp"
#include "platform/computations/f4gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "platform/text/stash.hpp"

// The cheap checks come first, while there is nothing to free on a refusal. An exception from the
// F4Computation constructor is not caught here and reaches the caller.
GBComputation *createF4GB(const Matrix *m, char collect_syzygies, int rows_to_keep,
                          Xq_arrayint weights, int strategy, char use_max_degree, int max_degree,
                          int numThreads)
{
  const PolynomialRing *R = m->get_ring()->cast_to_PolynomialRing();
  if (R == nullptr)
    {
      ERROR("internal error: expected a polynomial ring for `Algorithm => LinearAlgebra` groebner basis");
      return nullptr;
    }
  const Ring *K = R->getCoefficients();
  if (!R->is_commutative_ring())
    {
      ERROR("expected commutative polynomial ring for `Algorithm => LinearAlgebra` groebner basis");
      return nullptr;
    }
  if (R->is_quotient_ring())
    {
      ERROR("can't use quotient polynomial rings with `Algorithm => LinearAlgebra` groebner basis");
      return nullptr;
    }
  if (!m->is_homogeneous())
    {
      ERROR("expected homogeneous input for `Algorithm => LinearAlgebra` groebner basis");
      return nullptr;
    }
  if (!K->isFinitePrimeField() && !K->isGaloisField())
    {
      ERROR("expected coefficient ring to be a finite field for `Algorithm => LinearAlgebra` groebner basis");
      return nullptr;
    }
  // The pair degrees read one weight per variable, and the degree loop
  // needs them positive.
  int nvars = R->n_vars();
  // The length test guards the indexing below: with 3 variables, a null array or one of length 2
  // is refused before an entry is read. The loop stops at the first weight that is zero or
  // negative.
  bool weights_ok = weights != nullptr && static_cast<int>(weights->len) == nvars;
  for (int i = 0; weights_ok && i < nvars; i++) weights_ok = weights->array[i] > 0;
  if (!weights_ok)
    {
      ERROR("expected one positive weight per variable for `Algorithm => LinearAlgebra` groebner basis");
      return nullptr;
    }
  {
    // A trial conversion: only its success matters and the outputs are dropped. The constructor
    // later builds its MonomialInfo from this same ordering.
    std::vector<int> rows;
    bool revlex;
    int direction, position;
    if (!monomialOrderingToMatrix(*R->getMonoid()->getMonomialOrdering(), rows, revlex, direction,
                                  position))
      {
        ERROR("monomial order not supported by `Algorithm => LinearAlgebra` groebner basis");
        return nullptr;
      }
  }
  VectorArithmetic *va = new VectorArithmetic(K);
  // A null ring marks the placeholder arithmetic. It reports every coefficient as zero, so a
  // reduction run on it would give wrong results without any error.
  if (va->ring() == nullptr)
    {
      delete va;
      ERROR("expected coefficient ring to be a finite field for `Algorithm => LinearAlgebra` groebner basis");
      return nullptr;
    }
  // From here the computation owns va. The check on the weights has to wait for this object,
  // because it reads the packed generators that the constructor makes.
  F4Computation *C = new F4Computation(va, m, collect_syzygies, rows_to_keep, weights, strategy,
                                       use_max_degree, max_degree, numThreads);
  // The degree loop runs on the given weights: every column must be
  // homogeneous for them too, or new leads could divide older ones.
  if (!C->input_is_homogeneous_for_weights())
    {
      C->remove_gb();
      ERROR("expected homogeneous input for `Algorithm => LinearAlgebra` groebner basis");
      return nullptr;
    }
  return C;
}

// Compares the weighted degree of each term with that of the first term, generator by generator;
// zero generators pass. With weights 1, 2, 3 on x, y, z, the polynomial x*y + z^2 is homogeneous
// in the usual sense but has degrees 3 and 6, so the answer is false.
bool F4Computation::input_is_homogeneous_for_weights() const
{
  if (f4 == nullptr) return false;
  int nslots = M->n_slots();
  for (const gbelem *g : f4->gens)
    {
      if (g->poly.len == 0) continue;
      int d = M->monomial_heft(g->poly.monoms);
      // Terms lie back to back, nslots words each: with 5 slots, term 3 starts at word 15. The
      // product is taken in size_t so that a long polynomial does not overflow int.
      for (int k = 1; k < g->poly.len; k++)
        if (M->monomial_heft(g->poly.monoms + static_cast<size_t>(k) * static_cast<size_t>(nslots)) != d)
          return false;
    }
  return true;
}

// Takes ownership of va0, also when it throws. The weights must not be null, and the ring of m
// must be a polynomial ring.
F4Computation::F4Computation(const VectorArithmetic *va0, const Matrix *m, char collect_syzygies,
                             int rows_to_keep, Xq_arrayint weights, int strategy,
                             char use_max_degree, int max_degree, int numThreads)
    : polyRing(nullptr), F(m->rows()), va(va0), M(nullptr), f4(nullptr)
{
  polyRing = F->get_ring()->cast_to_PolynomialRing();
  std::vector<int> heft(weights->array, weights->array + weights->len);
  std::vector<int> module_heft;
  for (int i = 0; i < F->rank(); i++) module_heft.push_back(F->primary_degree(i));
  M = new MonomialInfo(polyRing->n_vars(), polyRing->getMonoid()->getMonomialOrdering(), heft,
                       module_heft);
  // With a single component its place in the order cannot matter, so only higher ranks are
  // checked. The destructor does not run for an object whose constructor throws, hence the deletes
  // here.
  if (F->rank() > 1 && (M->component_position != -1 || M->component_direction != 1))
    {
      delete M;
      M = nullptr;
      delete va;
      va = nullptr;
      throw exc::engine_error(
          "must use Position=>Up at end of monomial order for Algorithm=>LinearAlgebra groebner basis");
    }
  f4 = new F4GB(va, M, F, collect_syzygies, rows_to_keep, weights, strategy, use_max_degree,
                max_degree, numThreads);
  // The generators must be in place before new_generators is told their index range. Both bounds
  // are inclusive, so a matrix with no columns gives 0 and -1.
  F4toXqInterface::from_Xq_matrix(va, M, m, f4->gens);
  f4->new_generators(0, m->n_cols() - 1);
}

F4Computation::~F4Computation()
{
  // The F4GB state was built on va and M, so it goes before them.
  remove_gb();
  delete va;
  va = nullptr;
  delete M;
  M = nullptr;
}

void F4Computation::start_computation()
{
  if (f4 == nullptr)
    {
      ERROR("the F4 computation has been removed");
      set_status(StatusFailed);
      return;
    }
  clear_error();
  ComputationStatusCode s = StatusFailed;
  // The status from f4 counts only if run reports success; otherwise StatusFailed is set, whatever
  // s holds.
  set_status(failure_.run([&] { s = f4->start_computation(stop_); }) ? s : StatusFailed);
  // Keeps this object visible to the collector until the run is over, even if the optimiser has no
  // further use for the pointer.
  GC_reachable_here(this);
}

void F4Computation::text_out(buffer &) const {}

// Emits the stash statistics, nothing about the basis itself.
void F4Computation::show() const
{
  buffer o;
  stash::stats_all(o);
  emit(o.str());
}

// Can be called repeatedly, since the pointer is nulled. Afterwards start_computation fails with
// an error and get_gb gives a matrix without columns.
void F4Computation::remove_gb()
{
  if (f4 == nullptr) return;
  delete f4;
  f4 = nullptr;
}

const Ring *F4Computation::get_ring() const { return polyRing; }

Computation *F4Computation::set_hilbert_function(const RingElement *hf)
{
  if (f4 != nullptr) f4->set_hilbert_function(hf);
  return this;
}

namespace {

// True when every term of f lies in one component and has the lead term's
// multidegree in the ring's grading (degrees: n_degrees entries per
// variable), each degree well inside int.
bool terms_share_degree(const MonomialInfo *M, const GBF4Polynomial &f, const std::vector<int> &degrees,
                        int ndegrees)
{
  // The array lead has 8 places, so more degrees than that are declined. False only sends the
  // caller to the general form of append.
  if (f.len == 0 || ndegrees > 8) return false;
  int nslots = M->n_slots(), first = M->firstvar, nvars = M->n_vars();
  int64_t lead[8];
  for (int t = 0; t < f.len; t++)
    {
      const_packed_monomial m = f.monoms + static_cast<size_t>(t) * static_cast<size_t>(nslots);
      if (m[1] != f.monoms[1]) return false;
      for (int j = 0; j < ndegrees; j++)
        {
          // With two degrees per variable, x = (1,0) and y = (1,1) are stored as 1, 0, 1, 1. The
          // term x*y^2 then gives 1 + 2 = 3 for j = 0 and 0 + 2 = 2 for j = 1.
          int64_t s = 0;
          for (int v = 0; v < nvars; v++)
            s += m[first + v] * degrees[static_cast<size_t>(v) * static_cast<size_t>(ndegrees) + static_cast<size_t>(j)];
          if (s > (1 << 30) || s < -(1 << 30)) return false;
          if (t == 0)
            lead[j] = s;
          else if (s != lead[j])
            return false;
        }
    }
  return true;
}

}  // namespace

const Matrix *F4Computation::get_gb()
{
  KeepReachable keep(this);
  try
    {
      return basis_matrix();
  } catch (...)  // an element beyond the ring's monomials (a packed order)
    {
      ERROR("%s", exc::current_message("the F4 computation").c_str());
      return nullptr;
  }
}

const Matrix *F4Computation::basis_matrix()
{
  MatrixConstructor mat(F, 0);
  if (f4 != nullptr)
    {
      const gb_array &gb = f4->gb;
      std::vector<size_t> order(gb.size());
      std::iota(order.begin(), order.end(), 0);
      // Sorts indices by ascending lead monomial and leaves gb in its own order; equal leads keep
      // their relative order.
      std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return M->compare(gb[a]->poly.monoms, gb[b]->poly.monoms) < 0;
      });
      // A column's degree is the lcm of its terms' degrees: for an element
      // whose terms share one, the lead term's.
      const Monoid *MF = polyRing->getMonoid();
      const Monoid *D = F->degree_monoid();
      // One scratch degree serves the whole loop: it is overwritten for each column that uses it
      // and released at the end.
      int *d = D->make_one();
      for (size_t i : order)
        {
          vec v = F4toXqInterface::to_Xq_vec(va, M, gb[i]->poly, F);
          // The shortcut needs a nonzero vector with a single component, because it reads the
          // degree off the first entry alone.
          if (v == nullptr || v->next != nullptr ||
              !terms_share_degree(M, gb[i]->poly, MF->getDegreeVector(), MF->n_degrees()))
            {
              mat.append(v);
              continue;
            }
          MF->multi_degree(v->coeff.get_poly()->monom, d);
          // The column's degree includes that of its component: a lead term of degree 3 in a
          // component of degree 2 gives 5.
          D->mult(d, F->degree(v->comp), d);
          mat.append(v, d);
        }
      D->remove(d);
    }
  const Matrix *result = mat.to_matrix();
  GC_reachable_here(this);
  return result;
}

const Matrix *F4Computation::get_mingens()
{
  KeepReachable keep(this);
  ERROR("Minimal generators for all `Algorithm => LinearAlgebra` Groebner bases not computed");
  return nullptr;
}

const Matrix *F4Computation::get_change()
{
  KeepReachable keep(this);
  ERROR("Change of basis matrix for all `Algorithm => LinearAlgebra` Groebner bases not computed");
  return nullptr;
}

const Matrix *F4Computation::get_syzygies()
{
  KeepReachable keep(this);
  ERROR("Syzygies for `Algorithm => LinearAlgebra` Groebner bases not computed");
  return nullptr;
}

const Matrix *F4Computation::get_initial(int)
{
  KeepReachable keep(this);
  ERROR("Lead terms for `Algorithm => LinearAlgebra`: use `leadTerm gens gb` instead of `leadTerm gb`");
  return nullptr;
}

const Matrix *F4Computation::matrix_remainder(const Matrix *)
{
  KeepReachable keep(this);
  ERROR("No special algorithm for computing matrix remainder for `Algorithm => LinearAlgebra");
  return nullptr;
}

// Both outputs are set to null before the error, so the caller does not read stale pointers.
bool F4Computation::matrix_lift(const Matrix *, const Matrix **result_remainder,
                                const Matrix **result_quotient)
{
  KeepReachable keep(this);
  *result_remainder = nullptr;
  *result_quotient = nullptr;
  ERROR("No special algorithm for computing matrix remainder and lift for `Algorithm => LinearAlgebra");
  return false;
}

int F4Computation::contains(const Matrix *)
{
  KeepReachable keep(this);
  ERROR("No special algorithm for computing containment for `Algorithm => LinearAlgebra");
  // -2 is the interface's failure value; 0 would name column 0 as not contained.
  return -2;
}
