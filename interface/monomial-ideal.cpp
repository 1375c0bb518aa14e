/*
 * Lets the host build, compare, print and decompose monomial ideals through functions with C
 * linkage. A typical call enters guarded, checks its arguments with boundary::need, runs one
 * method of the ideal or a short-lived solver object, and passes a new ideal through interned
 * before returning it. Operations on two ideals that build a third ask same_ring first, and host
 * monomials go through monomial_of, so the arithmetic meets one ring and known variable indices.
 */
#include "interface/monomial-ideal.hpp"

#include <exception>

#include "computations/assprime.hpp"
#include "debug.hpp"
#include "exceptions.hpp"
#include "interface/boundary-checks.hpp"
#include "monomials/monideal-minprimes.hpp"
#include "monomials/monideal.hpp"
#include "platform/computations/hilb.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

namespace {

// Runs f, turning an escaping exception into the pending error and the
// failure value.
template <typename T, typename F>
T guarded(T failure, F f)
{
  // Callers spell out T, since a bare nullptr would deduce std::nullptr_t and not the pointer type
  // that f returns.
  return boundary::guarded(failure, "a monomial-ideal operation", f);
}

// The pointer to hand out is the one intern_monideal returns, so callers return this result and
// not their own I.
const MonomialIdeal *interned(MonomialIdeal *I) { return intern_monideal(I); }

// Rings are compared by address, so separate ring objects count as different even when built
// alike. On false the error is already recorded and the caller just returns null.
bool same_ring(const MonomialIdeal *I, const MonomialIdeal *J)
{
  if (I->get_ring() == J->get_ring()) return true;
  ERROR("expected ideals in the same ring");
  return false;
}

// The varpower of a host monomial, refused when it names a variable outside
// the ideal's ring.
const int *monomial_of(const MonomialIdeal *I, const EngineMonomial *m)
{
  const int *vp = m->ints();
  int n = I->n_vars();
  // Slot 0 bounds the array; variable indices sit at 1, 3, 5 and so on, each followed by its
  // exponent. With vp = {5, 0, 2, 3, 1} the loop tests variables 0 and 3; in a ring of 3 variables
  // the 3 is refused with the range 0..2.
  for (int j = 1; j < vp[0]; j += 2)
    if (vp[j] < 0 || vp[j] >= n)
      throw exc::engine_error("expected a monomial in the variables of the ring: variable index " +
                              std::to_string(vp[j]) + " out of range 0.." +
                              std::to_string(n - 1));
  return vp;
}

}  // namespace

extern "C" {

const MonomialIdeal *IXq_MonomialIdeal_make(const Matrix *m, int n)
{
  return guarded<const MonomialIdeal *>(nullptr, [&] {
    boundary::need(m, "a matrix");
    return interned(m->make_monideal(n, false));
  });
}

unsigned int rawMonomialIdealHash(const MonomialIdeal *I)
{
  return guarded<unsigned int>(0, [&] {
    boundary::need(I, "a monomial ideal");
    return I->hash();
  });
}

const Matrix *IXq_MonomialIdeal_to_matrix(const MonomialIdeal *I)
{
  return guarded<const Matrix *>(nullptr, [&] {
    boundary::need(I, "a monomial ideal");
    return Matrix::make(I);
  });
}

Xq_string IXq_MonomialIdeal_to_string(const MonomialIdeal *I)
{
  if (I == nullptr)
    {
      ERROR("expected a monomial ideal, got null");
      return nullptr;
    }
  // The buffer lives outside the try so that text written before an exception survives: the caller
  // then gets that partial text followed by the marker, and no error is recorded here.
  buffer o;
  try
    {
      I->text_out(o);
  } catch (const std::exception &)
    {
      o << "[unprintable monomial ideal]";
  } catch (...)
    {
      o << "[unprintable monomial ideal]";
  }
  return o.to_string();
}

int IXq_MonomialIdeal_n_gens(const MonomialIdeal *I)
{
  return guarded<int>(-1, [&] {
    boundary::need(I, "a monomial ideal");
    return I->size();
  });
}

int IXq_MonomialIdeal_is_equal(const MonomialIdeal *I, const MonomialIdeal *J)
{
  return guarded<int>(-1, [&] {
    boundary::need(I, "a monomial ideal");
    boundary::need(J, "a monomial ideal");
    if (I->get_ring() != J->get_ring()) return 0;
    return I->is_equal(*J) ? 1 : 0;
  });
}

const MonomialIdeal *rawRadicalMonomialIdeal(const MonomialIdeal *I)
{
  return guarded<const MonomialIdeal *>(nullptr, [&] {
    boundary::need(I, "a monomial ideal");
    return interned(I->radical());
  });
}

const MonomialIdeal *IXq_MonomialIdeal_intersect(const MonomialIdeal *I, const MonomialIdeal *J)
{
  // The return type is written out because the lambda returns both nullptr and an ideal pointer,
  // from which no single type could be deduced.
  return guarded<const MonomialIdeal *>(nullptr, [&]() -> const MonomialIdeal * {
    boundary::need(I, "a monomial ideal");
    boundary::need(J, "a monomial ideal");
    if (!same_ring(I, J)) return nullptr;
    return interned(I->intersect(*J));
  });
}

const MonomialIdeal *rawColonMonomialIdeal1(const MonomialIdeal *I, const EngineMonomial *m)
{
  return guarded<const MonomialIdeal *>(nullptr, [&] {
    boundary::need(I, "a monomial ideal");
    boundary::need(m, "a monomial");
    return interned(I->quotient(monomial_of(I, m)));
  });
}

const MonomialIdeal *rawColonMonomialIdeal2(const MonomialIdeal *I, const MonomialIdeal *J)
{
  return guarded<const MonomialIdeal *>(nullptr, [&]() -> const MonomialIdeal * {
    boundary::need(I, "a monomial ideal");
    boundary::need(J, "a monomial ideal");
    if (!same_ring(I, J)) return nullptr;
    const MonomialIdeal *result = interned(I->quotient(*J));
    if (Xq_gbTrace > 0) dstash();
    return result;
  });
}

const MonomialIdeal *rawSaturateMonomialIdeal1(const MonomialIdeal *I, const EngineMonomial *m)
{
  return guarded<const MonomialIdeal *>(nullptr, [&] {
    boundary::need(I, "a monomial ideal");
    boundary::need(m, "a monomial");
    return interned(I->erase(monomial_of(I, m)));
  });
}

const MonomialIdeal *rawSaturateMonomialIdeal2(const MonomialIdeal *I, const MonomialIdeal *J)
{
  return guarded<const MonomialIdeal *>(nullptr, [&]() -> const MonomialIdeal * {
    boundary::need(I, "a monomial ideal");
    boundary::need(J, "a monomial ideal");
    if (!same_ring(I, J)) return nullptr;
    return interned(I->sat(*J));
  });
}

const MonomialIdeal *IXq_MonomialIdeal_borel(const MonomialIdeal *I)
{
  return guarded<const MonomialIdeal *>(nullptr, [&] {
    boundary::need(I, "a monomial ideal");
    return interned(I->borel());
  });
}

int IXq_MonomialIdeal_is_borel(const MonomialIdeal *I)
{
  // Failure is 0 as well, so a caller tells it from a plain no by the pending error.
  return guarded<int>(0, [&] {
    boundary::need(I, "a monomial ideal");
    return I->is_borel() ? 1 : 0;
  });
}

int IXq_MonomialIdeal_codim(const MonomialIdeal *I)
{
  return guarded<int>(-1, [&] {
    boundary::need(I, "a monomial ideal");
    MinimalPrimes P(I);
    return P.codimension();
  });
}

const MonomialIdeal *rawMonomialMinimalPrimes(const MonomialIdeal *I, int codim_limit, int count)
{
  return guarded<const MonomialIdeal *>(nullptr, [&] {
    boundary::need(I, "a monomial ideal");
    MinimalPrimes P(I);
    // P lives until the lambda ends, so the ideal is both computed and interned before the solver
    // is destroyed.
    return interned(P.alg1_min_primes(codim_limit, count));
  });
}

const MonomialIdeal *rawMaximalIndependentSets(const MonomialIdeal *I, int count)
{
  return guarded<const MonomialIdeal *>(nullptr, [&] {
    boundary::need(I, "a monomial ideal");
    AssociatedPrimes P(I);
    return interned(P.associated_primes(count));
  });
}

const RingElement *IXq_MonomialIdeal_Hilbert(const MonomialIdeal *I)
{
  return guarded<const RingElement *>(nullptr, [&]() -> const RingElement * {
    boundary::need(I, "a monomial ideal");
    RingElement *h = hilb_comp::hilbertNumerator(I);
    // hilbertNumerator reports an interruption by null and not by an exception, which the guard
    // would not notice; the message is therefore recorded here.
    if (h == nullptr) ERROR("Hilbert numerator: interrupted");
    return h;
  });
}

Xq_arrayint rawMonomialIdealLCM(const MonomialIdeal *I)
{
  return guarded<Xq_arrayint>(nullptr, [&] {
    boundary::need(I, "a monomial ideal");
    return I->lcm();
  });
}

const MonomialIdeal *rawAlexanderDual(const MonomialIdeal *I, Xq_arrayint_const top, int strategy)
{
  return guarded<const MonomialIdeal *>(nullptr, [&]() -> const MonomialIdeal * {
    boundary::length_ok(top, "an integer array");
    int n = I->n_vars();
    // The lcm serves twice: as the lower bound for a given top, and as the default top of the
    // engine's own method.
    Xq_arrayint lcm = I->lcm();
    bool empty_top = top == nullptr || top->len == 0;
    if (!empty_top)
      {
        // A longer array is accepted; the divisibility test reads its first n exponents.
        if (top->len < n)
          {
            ERROR("Alexander dual: expected a top monomial of at least %d exponents", n);
            return nullptr;
          }
        // For generators x^2*y and y^3 the lcm is (2, 3): a top of (2, 2) is refused at the second
        // variable, while (2, 3) and (4, 3) pass.
        for (int v = 0; v < n; v++)
          if (top->array[v] < lcm->array[v])
            {
              ERROR("Alexander dual: the top monomial must be divisible by every generator");
              return nullptr;
            }
      }
    // The zero ideal takes the engine's own method whatever the strategy is.
    if (!I->is_zero() && strategy == 0)
      {
        if (Xq_gbTrace > 0) emit_line(" -- [Alexander dual: frobby]");
        // An empty top goes to Frobby as null, whereas the engine's method below gets the lcm
        // explicitly. A null result becomes an error here and does not reach interned.
        MonomialIdeal *result = FrobbyAlexanderDual(I, empty_top ? nullptr : top);
        if (result == nullptr)
          {
            ERROR("Alexander dual: Frobby refused the top monomial");
            return nullptr;
          }
        return interned(result);
      }
    if (Xq_gbTrace > 0) emit_line(" -- [Alexander dual: Xq monideal]");
    return interned(I->alexander_dual(empty_top ? lcm : top));
  });
}

}  // extern "C"
