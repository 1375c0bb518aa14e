/*
 * Turns a matrix and a set of option values into a ready resolution object, and supplies the
 * helpers that resolution classes share. choose_res works as a sieve: it clears the old error,
 * applies the general tests, then the tests of the chosen algorithm, and at last constructs that
 * algorithm's class. A refused input leaves an error pending and gives null, so a caller has to
 * test the pointer. The Betti helpers allocate a flat table of counts and leave packing and
 * printing to BettiDisplay.
 */
#include "resolution/comp-res.hpp"

#include "free-modules/freemod.hpp"
#include "interface/xq-mem.hpp"
#include "NCResolutions/nc-res-computation.hpp"
#include "platform/computations/res-f4.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "resolution/betti.hpp"
#include "resolutions/res-a0.hpp"
#include "resolutions/res-a1.hpp"
#include "resolutions/res-a2.hpp"

ResolutionComputation::~ResolutionComputation() {}

const Matrix *ResolutionComputation::get_matrix(int, int)
{
  ERROR("this function not defined for this resolution type");
  return nullptr;
}

void ResolutionComputation::betti_init(int lo, int hi, int len, int *&result)
{
  // Both factors are widened before they are multiplied, so the product is formed in size_t; the
  // row count hi - lo + 1 itself is still computed in int. For lo = -1, hi = 2 and len = 3 the
  // table has 4 * 4 = 16 entries.
  size_t n = static_cast<size_t>(hi - lo + 1) * static_cast<size_t>(len + 1);
  result = static_cast<int *>(getmem_atomic_clear(n * sizeof(int)));
}

Xq_arrayint ResolutionComputation::betti_make(int lo, int hi, int len, int *bettis)
{
  return BettiDisplay::betti_make(lo, hi, len, bettis);
}

void ResolutionComputation::betti_display(buffer &o, Xq_arrayint betti)
{
  BettiDisplay::betti_display(o, betti);
}

namespace {

// Algorithms 0 and 1 divide by lead coefficients.
bool has_field_coefficients(const PolynomialRing *P)
{
  const Ring *K = P->getCoefficients();
  return !K->is_ZZ() && P->coefficient_type() != 0;
}

}  // namespace

ResolutionComputation *ResolutionComputation::choose_res(const Matrix *m, bool resolveCokernel,
                                                         int maxLevel, bool useMaxSlantedDegree,
                                                         int maxSlantedDegree, int algorithm,
                                                         int strategy, int numThreads,
                                                         bool parallelizeByDegree)
{
  clear_error();
  if (m == nullptr)
    {
      ERROR("expected a matrix");
      return nullptr;
    }
  // A bound below 1 is raised to 1, so the constructors below get at least one level; maxLevel = 0
  // and maxLevel = -5 both act as 1.
  const int level_bound = maxLevel < 1 ? 1 : maxLevel;
  const Ring *R = m->rows()->get_ring();
  // Free algebras and their quotients leave here, before the polynomial ring cast and the tests
  // that follow it; algorithm and resolveCokernel play no part for them.
  if (R->cast_to_XqFreeAlgebraOrQuotient() != nullptr)
    {
      if (Xq_gbTrace > 0) emit_line("NC resolution");
      return createNCRes(m, level_bound, strategy);
    }
  const PolynomialRing *P = R->cast_to_PolynomialRing();
  if (P == nullptr)
    {
      ERROR("engine resolution strategies all require a polynomial base ring");
      return nullptr;
    }
  if (P->getCoefficients()->get_precision() > 0)
    {
      ERROR("free resolutions over polynomial rings with RR or CC coefficients not yet implemented");
      return nullptr;
    }
  if (!P->getMonoid()->primary_degrees_of_vars_positive())
    {
      ERROR("engine resolution strategies all require a Heft vector which is positive for all variables");
      return nullptr;
    }
  // The homogeneity test covers algorithms up to 3 and is skipped for 4 and 5. It stands before
  // the range test, so a negative algorithm with an inhomogeneous matrix reports the homogeneity
  // error.
  if (algorithm <= 3 && !m->is_homogeneous())
    {
      ERROR("engine resolution strategies require a homogeneous module");
      return nullptr;
    }
  if (algorithm < 0 || algorithm > 5)
    {
      ERROR("unknown resolution algorithm");
      return nullptr;
    }

  ResolutionComputation *C = nullptr;
  switch (algorithm)
    {
      case 0:
      case 1:
        {
          if (!resolveCokernel)
            {
              ERROR("resolution Strategy=>%d cannot resolve a cokernel with a given presentation: use Strategy=>2 or Strategy=>3 instead",
                    algorithm);
              return nullptr;
            }
          if (!R->is_commutative_ring())
            {
              ERROR("use resolution Strategy=>2 or Strategy=>3 for non commutative polynomial rings");
              return nullptr;
            }
          if (!has_field_coefficients(P))
            {
              ERROR("resolution Strategy=>%d requires a coefficient field", algorithm);
              return nullptr;
            }
          if (algorithm == 0)
            {
              if (Xq_gbTrace > 0) emit_line("resolution Strategy=>0");
              C = new res2_comp(m, level_bound, useMaxSlantedDegree, maxSlantedDegree, strategy);
            }
          else
            {
              if (Xq_gbTrace > 0) emit_line("resolution Strategy=>1");
              C = new res_comp(m, level_bound, strategy);
            }
          break;
        }
      case 2:
      case 3:
        {
          // The stages search the quotient's lead monomials, which a
          // quotient over the integers does not keep.
          if (P->is_quotient_ring() && !has_field_coefficients(P))
            {
              ERROR("free resolutions over quotient rings over ZZ not yet implemented");
              return nullptr;
            }
          if (Xq_gbTrace > 0)
            emit_line(algorithm == 2 ? "resolution Strategy=>2" : "resolution Strategy=>3");
          // Algorithm 3 is the class of algorithm 2 with the bit of value 4 set in strategy:
          // strategy 1 becomes 5, and a strategy that has the bit already is unchanged.
          int strat = algorithm == 3 ? (strategy | 4) : strategy;
          C = new gbres_comp(m, level_bound + 1, m->n_cols(), strat);
          break;
        }
      default:  // 4, 5
        {
          if (!resolveCokernel)
            {
              ERROR("resolution Strategy=>4 cannot resolve a cokernel with a given presentation: use Strategy=>2 or Strategy=>3 instead");
              return nullptr;
            }
          // Skew commutative rings are let through here, whereas algorithms 0 and 1 go by
          // is_commutative_ring alone.
          if (!P->is_skew_commutative_ring() && !R->is_commutative_ring())
            {
              ERROR("use resolution Strategy=>2 or Strategy=>3 for non commutative polynomial rings");
              return nullptr;
            }
          if (P->getCoefficients()->is_QQ())
            {
              ERROR("Nonminimal resolution strategy not available over QQ");
              return nullptr;
            }
          if (Xq_gbTrace > 0) emit_line("resolution Strategy=>4 (res-f4)");
          C = createF4Res(m, level_bound, strategy, numThreads, parallelizeByDegree);
          // createF4Res can itself refuse the input, and its null must not reach intern_res.
          if (C == nullptr) return nullptr;
          break;
        }
    }
  return intern_res(C);
}
