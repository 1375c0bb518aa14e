/*
 * Answers the resolution interface straight from the input matrix. createNCRes checks the ring and
 * builds the object; start_computation only marks it done, and the accessors do not depend on that
 * call. get_matrix builds its zero maps from get_free, so neighbouring levels agree on the module
 * they share.
 */
#include "NCResolutions/nc-res-computation.hpp"

#include <iostream>

#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "newdelete.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/ring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "XqFreeAlgebraQuotient.hpp"

NCResComputation::NCResComputation(const FreeAlgebraQuotient &, const Matrix *m, int)
    : mInputMatrix(m)
{
}

void NCResComputation::start_computation()
{
  std::cout << "Starting computation." << std::endl;
  // nothing to compute: the object is complete as it stands
  set_status(StatusDone);
}

void NCResComputation::text_out(buffer &o) const { o << "Noncommutative resolution"; }

const FreeModule *NCResComputation::get_free(int level)
{
  KeepReachable keep(this);
  if (level == 0) return mInputMatrix->rows();
  if (level == 1) return mInputMatrix->cols();
  return mInputMatrix->get_ring()->make_FreeModule(0);
}

const Matrix *NCResComputation::get_matrix(int level)
{
  KeepReachable keep(this);
  if (level == 1) return mInputMatrix;
  // Level 2, for example, gives the zero map from the zero module get_free(2) into get_free(1),
  // the columns module; no entry is set.
  MatrixConstructor C(get_free(level - 1), get_free(level));
  return C.to_matrix();
}

const Matrix *NCResComputation::get_matrix(int, int)
{
  KeepReachable keep(this);
  return nullptr;
}

Xq_arrayint NCResComputation::get_betti(int) const { return nullptr; }

ResolutionComputation *createNCRes(const Matrix *m, int maxLevel, int)
{
  // A null m leaves Q null and so takes the same exit as a wrong ring.
  const XqFreeAlgebraQuotient *Q =
      m == nullptr ? nullptr : m->rows()->get_ring()->cast_to_XqFreeAlgebraQuotient();
  if (Q == nullptr)
    {
      ERROR("Expected a Matrix over a FreeAlgebraQuotient");
      return nullptr;
    }
  return new NCResComputation(Q->freeAlgebraQuotient(), m, maxLevel);
}
