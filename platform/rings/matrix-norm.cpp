// Cleaning and norms of immutable matrices over the real and complex rings.
#include "platform/rings/matrix.hpp"
#include "platform/rings/ring.hpp"
#include "platform/services/mpfr-collected.hpp"
#include "platform/text/error.hpp"

// Modules and degree shift are passed on unchanged, so a column that becomes zero keeps its place
// and its source degree.
Matrix *Matrix::clean(mpfr_srcptr epsilon) const
{
  const Ring *R = get_ring();
  gc_vector<vec> cols(static_cast<size_t>(n_cols()), nullptr);
  for (int c = 0; c < n_cols(); c++)
    cols[static_cast<size_t>(c)] = R->vec_zeroize_tiny(epsilon, elem(c));
  return new Matrix(rows(), this->cols(), degree_shift(), cols);
}

mpfr_srcptr Matrix::norm(mpfr_srcptr p) const
{
  const Ring *R = get_ring();
  if (R->get_precision() == 0)
    {
      ERROR("expected ring over an RR or CC");
      return nullptr;
    }
  if (!mpfr_inf_p(p))
    {
      ERROR("Lp norm only implemented for p = infinity");
      return nullptr;
    }
  // The maximum starts at zero and is raised column by column, so a matrix without columns has
  // norm zero.
  mpfr_ptr result = mpfr_collected_zero(mpfr_get_prec(p));
  for (int c = 0; c < n_cols(); c++) R->vec_increase_maxnorm(result, elem(c));
  return result;
}
