#include "platform/computations/ntl-lll.hpp"

#include <NTL/LLL.h>
#include <gmp.h>

#include <exception>

#include "computations/ntl-internal.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/rings/ring.hpp"
#include "platform/text/error.hpp"

namespace {

// The integers of the engine (GMP) or through FLINT: both hold an element as a
// pointer to a GMP integer.
bool over_ZZ(const MutableMatrix *M)
{
  const Ring *R = M->get_ring();
  return R->is_ZZ() || R->ringID() == 2;
}

}  // namespace

bool ntl_LLL(MutableMatrix *M, MutableMatrix *U, long a, long b, int strategy)
{
  if (M == nullptr)
    {
      ERROR("LLL: expected a matrix");
      return false;
    }
  if (strategy != 2 && strategy != 3 && strategy != 5 && strategy != 6 && strategy != 7)
    {
      ERROR("LLL: unknown strategy %d", strategy);
      return false;
    }
  if (!over_ZZ(M))
    {
      ERROR("LLL: expected a matrix over ZZ");
      return false;
    }
  const size_t nrows = M->n_rows(), ncols = M->n_cols();
  if (U != nullptr &&
      (!over_ZZ(U) || U->n_rows() != ncols || U->n_cols() != ncols))
    {
      ERROR("LLL: expected the transform to be a square matrix over ZZ of size %zu", ncols);
      return false;
    }
  // 1/4 < a/b <= 1, in 128 bits.
  if (b <= 0 || static_cast<__int128>(4) * a <= b || a > b)
    {
      ERROR("LLL: expected a threshold in (1/4, 1]");
      return false;
    }
  const Ring *R = M->get_ring();
  const long n = static_cast<long>(ncols), m = static_cast<long>(nrows);
  try
    {
      // The columns of M are the rows of B.
      NTL::mat_ZZ B;
      B.SetDims(n, m);
      for (long c = 0; c < n; c++)
        for (long r = 0; r < m; r++)
          {
            ring_elem e;
            if (M->get_entry(static_cast<size_t>(r), static_cast<size_t>(c), e))
              B[c][r] = ntl_ZZ_from_mpz(e.get_ptr<__mpz_struct>());
          }
      // The transform is only tracked when it is asked for.
      NTL::mat_ZZ T;
      const bool track = U != nullptr;
      const double delta = static_cast<double>(a) / static_cast<double>(b);
      NTL::ZZ det2;
      switch (strategy)
        {
          case 2:
            if (track)
              NTL::LLL(det2, B, T, a, b);
            else
              NTL::LLL(det2, B, a, b);
            break;
          case 3:
            if (track)
              NTL::LLL_FP(B, T, delta);
            else
              NTL::LLL_FP(B, delta);
            break;
          case 5:
            if (track)
              NTL::LLL_QP(B, T, delta);
            else
              NTL::LLL_QP(B, delta);
            break;
          case 6:
            if (track)
              NTL::LLL_XD(B, T, delta);
            else
              NTL::LLL_XD(B, delta);
            break;
          default:
            if (track)
              NTL::LLL_RR(B, T, delta);
            else
              NTL::LLL_RR(B, delta);
            break;
        }
      mpz_t z;
      mpz_init(z);
      for (long c = 0; c < n; c++)
        for (long r = 0; r < m; r++)
          {
            ntl_ZZ_to_mpz(z, B[c][r]);
            M->set_entry(static_cast<size_t>(r), static_cast<size_t>(c), R->from_int(z));
          }
      if (U != nullptr)
        for (long k = 0; k < n; k++)
          for (long j = 0; j < n; j++)
            {
              ntl_ZZ_to_mpz(z, T[k][j]);
              U->set_entry(static_cast<size_t>(j), static_cast<size_t>(k), R->from_int(z));
            }
      mpz_clear(z);
    }
  catch (const std::exception &e)
    {
      ERROR("LLL: %s", e.what());
      return false;
    }
  return true;
}
