/*
 * Carries a matrix over ZZ/2 into the mask form of the Boolean algorithm, runs it and builds a
 * matrix from the result. rawGbBoolean checks the ring and the number of variables first, because
 * the conversions rely on both without testing them. Errors are reported as a message and a null
 * result.
 */
#include "computations/BRP-interface.hpp"

#include <exception>
#include <vector>

#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "rings/ringelem.hpp"

// For n = 3 the exponents (2, 0, 1) give 101 in binary: the square collapses, as x^2 = x. An n
// above 64 would shift past the mask's width.
brMonomial exponentsToLong(int n, const int *exponents)
{
  brMonomial mask = 0;
  for (int v = 0; v < n; ++v)
    if (exponents[v] != 0) mask |= brMonomial(1) << (n - 1 - v);
  return mask;
}

void longToExponents(int n, brMonomial mask, int *exponents)
{
  for (int b = 0; b < n; ++b) exponents[n - 1 - b] = static_cast<int>((mask >> b) & 1);
}

brgb::IntermediateBasis BRPSfromMatrix(const Matrix *m)
{
  const PolynomialRing *R = m->get_ring()->cast_to_PolynomialRing();
  const Monoid *M = R->getMonoid();
  int n = R->n_vars();
  std::vector<int> exponents(static_cast<size_t>(n));
  brgb::IntermediateBasis F;
  for (int c = 0; c < m->n_cols(); ++c)
    {
      vec v = m->elem(c);
      if (v == nullptr) continue;
      BRP p;
      // The coefficients are not read: over ZZ/2 a nonzero one is 1.
      for (const Nterm *t = v->coeff.get_poly(); t != nullptr; t = t->next)
        {
          M->to_expvector(t->monom, exponents.data());
          // Addition is modulo 2, so x^2 and x, which share a mask, cancel. A column x^2 + x thus
          // ends as a stored zero polynomial, which gb drops.
          p + BRP(exponentsToLong(n, exponents.data()));
        }
      F[c] = std::move(p);
    }
  return F;
}

const Matrix *BRPStoMatrix(const PolyRingFlat *R, const brgb::IntermediateBasis &F)
{
  const Monoid *M = R->getMonoid();
  const Ring *K = R->getCoefficients();
  int n = R->n_vars();
  MatrixConstructor columns(R->make_FreeModule(1), 0);
  monomial m = M->make_one();
  std::vector<int> exponents(static_cast<size_t>(n));
  for (const auto &entry : F)
    {
      ring_elem f = R->zero();
      // The exponent and monomial buffers are overwritten for each term, so a term must be built
      // before the next mask is converted.
      for (brMonomial mask : entry.second.m)
        {
          longToExponents(n, mask, exponents.data());
          M->from_expvector(exponents.data(), m);
          ring_elem term = R->make_flat_term(K->one(), m);
          R->add_to(f, term);
        }
      columns.append(R->make_vec(0, f));
    }
  return columns.to_matrix();
}

extern "C" const Matrix *rawGbBoolean(const Matrix *m)
{
  clear_error();
  // The handlers below stop exceptions, such as the one thrown by Pair, from leaving through the C
  // interface.
  try
    {
      if (m == nullptr)
        {
          ERROR("expected a matrix");
          return nullptr;
        }
      const Ring *ring = m->rows() ? m->get_ring() : nullptr;
      const PolyRingFlat *R = ring ? ring->cast_to_PolyRingFlat() : nullptr;
      if (R == nullptr)
        {
          ERROR("expected a polynomial ring");
          return nullptr;
        }
      // Characteristic 2 alone would also admit larger fields, whose coefficients the masks cannot
      // hold.
      if (R->characteristic() != 2 || R->getCoefficients() == nullptr ||
          !R->getCoefficients()->isFinitePrimeField())
        {
          ERROR("expected coefficient ring ZZ/2");
          return nullptr;
        }
      int n = R->n_vars();
      if (n > 64)
        {
          ERROR("Cannot handle more than 64 variables yet");
          return nullptr;
        }
      brgb::IntermediateBasis F = BRPSfromMatrix(m);
      brgb::gb(F, n);
      return BRPStoMatrix(R, F);
    }
  catch (const std::exception &e)
    {
      ERROR("%s", e.what());
    }
  catch (...)
    {
      ERROR("rawGbBoolean: unexpected failure in the engine");
    }
  return nullptr;
}
