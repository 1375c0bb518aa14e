/*
 * Gives the host C entry points that forward to the methods of a ring map. The target and print
 * functions test for null by hand, while the others run their body as a lambda inside guarded,
 * where a thrown error turns into a recorded message and the failure value passed in. Evaluation
 * of an element or a matrix ends in the map's own eval.
 */
#include "interface/ringmap.hpp"

#include <exception>

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "interface/boundary-checks.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/ring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

namespace {

// T is deduced from the failure value alone, so callers cast nullptr to their exact result type.
template <typename T, typename Body>
T guarded(T failure, Body body)
{
  return boundary::guarded(failure, "a ring map", body);
}

}  // namespace

extern "C" const Ring *IXq_RingMap_target(const RingMap *F)
{
  if (F == nullptr)
    {
      ERROR("expected a ring map, got null");
      return nullptr;
    }
  return F->get_ring();
}

extern "C" Xq_string IXq_RingMap_to_string(const RingMap *F)
{
  if (F == nullptr)
    {
      ERROR("expected a ring map, got null");
      return nullptr;
    }
  // Declared outside the try so that text written before a throw survives into the handler, which
  // appends its marker to it.
  buffer o;
  try
    {
      F->text_out(o);
  } catch (...)
    {
      o << "[unprintable ringmap]";
  }
  return o.to_string();
}

extern "C" unsigned int rawRingMapHash(const RingMap *F)
{
  return guarded(0u, [&] { return static_cast<unsigned int>(F->hash()); });
}

extern "C" bool IXq_RingMap_is_equal(const RingMap *F, const RingMap *G)
{
  return guarded(false, [&] {
    boundary::need(F, "a ring map");
    boundary::need(G, "a ring map");
    return F->is_equal(G);
  });
}

extern "C" const RingMap *IXq_RingMap_make1(const Matrix *M)
{
  return guarded(static_cast<const RingMap *>(nullptr), [&] {
    boundary::need(M, "a matrix");
    return RingMap::make(M);
  });
}

extern "C" const RingElement *IXq_RingMap_eval_ringelem(const RingMap *F, const RingElement *a)
{
  return guarded(static_cast<const RingElement *>(nullptr), [&] {
    boundary::need(F, "a ring map");
    boundary::need(a, "a ring element");
    return static_cast<const RingElement *>(F->eval(a));
  });
}

extern "C" const Matrix *IXq_RingMap_eval_matrix(const RingMap *F, const FreeModule *newTarget,
                                                 const Matrix *M)
{
  // The return type is spelled out because the returns mix nullptr with a matrix pointer, which
  // deduction would reject.
  return guarded(static_cast<const Matrix *>(nullptr), [&]() -> const Matrix * {
    boundary::need(F, "a ring map");
    boundary::need(newTarget, "a free module");
    boundary::need(M, "a matrix");
    int rank = M->rows()->rank();
    // A larger module is accepted: for M with 3 rows, rank 2 is refused while ranks 3 and 5 pass.
    if (newTarget->rank() < rank)
      {
        ERROR("expected FreeModule of rank at least %d", rank);
        return nullptr;
      }
    // The images are elements of the target ring: so must the module be.
    if (newTarget->get_ring() != F->get_ring())
      {
        ERROR("expected a free module over the same ring as the target of the map");
        return nullptr;
      }
    return F->eval(newTarget, M);
  });
}

extern "C" MutableMatrix *rawRingMapEvalMutableMatrix(const RingMap *F, const MutableMatrix *M)
{
  return guarded(static_cast<MutableMatrix *>(nullptr), [&]() -> MutableMatrix * {
    boundary::need(F, "a ring map");
    boundary::need(M, "a mutable matrix");
    MutableMatrix *result =
        MutableMatrix::zero_matrix(F->get_ring(), M->n_rows(), M->n_cols(), M->is_dense());
    // A message already pending is kept, since it tells more than this general one.
    if (result == nullptr && !error())
      ERROR("mutable matrices are not available over this ring");
    return result;
  });
}
