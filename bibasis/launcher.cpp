/*
 * Connects the engine's matrices with the Boolean basis computation. A request passes from the C
 * entry point to the launcher, which validates the ring, turns columns into lists of variable
 * indices, has the basis computed and turns the result back into columns. Validation has to come
 * first: the conversions use the ring without testing it again, and it leaves the monomial order
 * and variable count in process-wide settings, so two requests must not overlap. Failures reach
 * the caller as a null matrix.
 */
#include "bibasis/launcher.hpp"

#include <vector>

#include "bibasis/bibasis.hpp"
#include "bibasis/settings-manager.hpp"
#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monordering.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "rings/ringelem.hpp"

namespace BIBasis {

namespace {

// The Boolean monomial count is 16-bit.
constexpr int kMaxVariables = 32767;

// The columns as Boolean polynomials: of each nonzero column the first
// (largest) component, one monomial per term, the variables of nonzero
// exponent.
BooleanPolynomialList ReadColumns(const Matrix *matrix, const PolynomialRing *R)
{
  const Monoid *M = R->getMonoid();
  int n = R->n_vars();
  std::vector<int> exponents(static_cast<size_t>(n));
  BooleanPolynomialList polynomials;
  for (int c = 0; c < matrix->n_cols(); ++c)
    {
      vec v = matrix->elem(c);
      // A zero column is a null vector and adds nothing to the ideal, so the list may be shorter
      // than the matrix is wide.
      if (v == nullptr) continue;
      BooleanPolynomial p;
      for (const Nterm *t = v->coeff.get_poly(); t != nullptr; t = t->next)
        {
          M->to_expvector(t->monom, exponents.data());
          VariableList variables;
          // Exponents (2, 0, 1) give the list {0, 2}, in ascending order. A constant term gives an
          // empty list, which stands for the monomial 1.
          for (int i = 0; i < n; ++i)
            if (exponents[static_cast<size_t>(i)] != 0) variables.push_back(i);
          p.push_back(std::move(variables));
        }
      polynomials.push_back(std::move(p));
    }
  return polynomials;
}

// A one-row matrix over R with one column per polynomial, each monomial a
// term with coefficient one.
const Matrix *WriteColumns(const PolyRingFlat *R, const BooleanPolynomialList &basis)
{
  const Monoid *M = R->getMonoid();
  const Ring *K = R->getCoefficients();
  int n = R->n_vars();
  MatrixConstructor columns(R->make_FreeModule(1), 0);
  // One monomial buffer serves all terms; it is overwritten before each term is made.
  monomial m = M->make_one();
  std::vector<int> exponents(static_cast<size_t>(n));
  for (const BooleanPolynomial &p : basis)
    {
      ring_elem f = R->zero();
      for (const VariableList &variables : p)
        {
          // The vector is shared by all monomials, so the previous ones must be cleared: after {0,
          // 2}, the list {1} would otherwise come out as x0*x1*x2.
          std::fill(exponents.begin(), exponents.end(), 0);
          for (int v : variables) exponents[static_cast<size_t>(v)] = 1;
          M->from_expvector(exponents.data(), m);
          ring_elem term = R->make_flat_term(K->one(), m);
          R->add_to(f, term);
        }
      columns.append(R->make_vec(0, f));
    }
  return columns.to_matrix();
}

}  // namespace

bool Launcher::CheckMatrix(const Matrix *matrix) const
{
  if (matrix == nullptr)
    {
      ERROR("BIBasis::CheckMatrix(): no input matrix.");
      return false;
    }
  const Ring *ring = matrix->rows() ? matrix->get_ring() : nullptr;
  if (ring == nullptr)
    {
      ERROR("BIBasis::CheckMatrix(): failed to get input matrix ring.");
      return false;
    }
  if (ring->characteristic() != 2)
    {
      ERROR("BIBasis::CheckMatrix(): input matrix ring is not ZZ/2.");
      return false;
    }
  const PolynomialRing *R = ring->cast_to_PolynomialRing();
  if (R == nullptr || R->cast_to_PolyRingFlat() == nullptr)
    {
      ERROR("BIBasis::CheckMatrix(): failed to cast matrix ring to polynomial ring.");
      return false;
    }
  const Ring *K = R->getCoefficients();
  if (K == nullptr)
    {
      ERROR("BIBasis::CheckMatrix(): failed to get coefficient ring.");
      return false;
    }
  // Characteristic 2 alone would also admit larger fields such as GF(4); a prime field of
  // characteristic 2 can only be ZZ/2.
  if (!K->isFinitePrimeField())
    {
      ERROR("BIBasis::CheckMatrix(): coefficient ring is not ZZ/2.");
      return false;
    }
  const Monoid *M = R->getMonoid();
  if (M == nullptr)
    {
      ERROR("BIBasis::CheckMatrix(): failed to get monoid.");
      return false;
    }
  const MonomialOrdering *ordering = M->getMonomialOrdering();
  if (ordering == nullptr)
    {
      ERROR("BIBasis::CheckMatrix(): failed to get monomial ordering.");
      return false;
    }
  if (ordering->len <= 0 || ordering->array[0] == nullptr)
    {
      ERROR("BIBasis::CheckMatrix(): monomial ordering is unknown.");
      return false;
    }
  // Only the type of the first block decides.
  Monom::Order order;
  switch (ordering->array[0]->type)
    {
      case MO_LEX:
        order = Monom::Lex;
        break;
      case MO_WEIGHTS:
        order = Monom::DegLex;
        break;
      case MO_GREVLEX:
        order = Monom::DegRevLex;
        break;
      default:
        ERROR("BIBasis::CheckMatrix(): monomial ordering is unsupported: %d.",
              ordering->array[0]->type);
        return false;
    }
  if (R->n_vars() > kMaxVariables)
    {
      ERROR("BIBasis::CheckMatrix(): cannot handle more than %d variables.", kMaxVariables);
      return false;
    }
  // Stored only after the last test, so a rejected matrix changes nothing. The cast below cannot
  // overflow, since the limit just tested is the largest 16-bit signed value.
  GetSettingsManager().SetMonomialOrder(order);
  GetSettingsManager().SetNumberOfVariables(static_cast<short>(R->n_vars()));
  return true;
}

const Matrix *Launcher::GetBIBasisMatrix(const Matrix *matrix, int toGroebner) const
{
  // Must precede the cast below, which relies on a non-null matrix whose ring is a flat polynomial
  // ring.
  if (!CheckMatrix(matrix)) return nullptr;
  const PolyRingFlat *R = matrix->get_ring()->cast_to_PolyRingFlat();
  BooleanPolynomialList basis;
  if (!ComputeBooleanInvolutiveBasis(ReadColumns(matrix, R), toGroebner != 0, basis))
    return nullptr;
  return WriteColumns(R, basis);
}

}  // namespace BIBasis

extern "C" const Matrix *rawBIBasis(const Matrix *m, int toGroebner)
{
  // Drops any message left by an earlier call, so that one found afterwards belongs to this call.
  clear_error();
  try
    {
      BIBasis::Launcher launcher;
      return launcher.GetBIBasisMatrix(m, toGroebner);
    }
  catch (const std::exception &e)
    {
      // The text is passed as an argument, not as the format, so a percent sign in it is harmless.
      ERROR("%s", e.what());
    }
  catch (...)
    {
      // Also reached by exceptions not derived from std::exception, such as the std::string thrown
      // by PointerMoreComparator; none may cross the C boundary.
      ERROR("BIBasis: unexpected failure in the engine");
    }
  return nullptr;
}
