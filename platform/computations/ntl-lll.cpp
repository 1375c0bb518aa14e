#include "platform/computations/ntl-lll.hpp"

#include <gmp.h>

#include "matrices/mutable-matrix.hpp"
#include "newdelete.hpp"
#include "platform/rings/ring.hpp"
#include "platform/services/lazy-library.hpp"
#include "platform/services/modules/modules.hpp"
#include "platform/text/error.hpp"

namespace {

// The integers of the engine (GMP) or through FLINT: both hold an element as a
// pointer to a GMP integer.
bool over_ZZ(const MutableMatrix *M)
{
  const Ring *R = M->get_ring();
  return R->is_ZZ() || R->ringID() == 2;
}

// NTL (with gf2x) is opened on first use, through the engine's module
// libxqengine_ntl.so.
LazyLibrary ntlModule("libxqengine_ntl.so", LazyLibrary::Kind::Module);

// Where the module's results go: the reduced matrix and the transform, as
// integers of M's ring.
struct Results
{
  const Ring *R;
  MutableMatrix *M, *U;
};

void set_reduced(void *context, size_t row, size_t column, mpz_srcptr value)
{
  auto *results = static_cast<Results *>(context);
  results->M->set_entry(row, column, results->R->from_int(value));
}

void set_transform(void *context, size_t row, size_t column, mpz_srcptr value)
{
  auto *results = static_cast<Results *>(context);
  results->U->set_entry(row, column, results->R->from_int(value));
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
  if (strategy != 2 && (2 * static_cast<__int128>(a) < b || a == b))
    {
      ERROR("LLL: expected a threshold in [1/2, 1) for strategy %d", strategy);
      return false;
    }
  auto reduce = reinterpret_cast<xq_ntl_lll_fn>(ntlModule.symbol(XQ_NTL_LLL));

  // The entries row after row; zero where the matrix stores none.
  mpz_t zero;
  mpz_init(zero);
  gc_vector<mpz_srcptr> entries(nrows * ncols, zero);
  for (size_t r = 0; r < nrows; r++)
    for (size_t c = 0; c < ncols; c++)
      {
        ring_elem e;
        if (M->get_entry(r, c, e)) entries[r * ncols + c] = e.get_ptr<__mpz_struct>();
      }
  Results results{M->get_ring(), M, U};
  char error[512];
  const bool ok = reduce(nrows, ncols, entries.data(), strategy, a, b, set_reduced,
                         U != nullptr ? set_transform : nullptr, &results, error, sizeof(error));
  mpz_clear(zero);
  if (!ok) ERROR("LLL: %s", error);
  return ok;
}
