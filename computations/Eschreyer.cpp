#include "computations/Eschreyer.hpp"

#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/matrix.hpp"
#include "platform/polyring.hpp"

GBMatrix::GBMatrix(const Matrix *m) : F(m->rows())
{
  const PolyRingFlat *P = F->get_ring()->cast_to_PolyRingFlat();
  for (int i = 0; i < m->cols()->rank(); i++)
    {
      ring_elem denom;
      append(P->translate_gbvector_from_vec(F, m->elem(i), denom));
    }
}

Matrix *GBMatrix::to_matrix() const
{
  const PolyRingFlat *P = F->get_ring()->cast_to_PolyRingFlat();
  MatrixConstructor result(F, FreeModule::make_schreyer(this), nullptr);
  for (int i = 0; i < n_cols(); i++)
    result.set_column(i, P->translate_gbvector_to_vec(F, column_list[static_cast<size_t>(i)]));
  return result.to_matrix();
}
