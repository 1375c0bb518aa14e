/*
 * Carries operations on mutable complexes across a C boundary. Each function runs its work as a
 * lambda inside the local guarded, which turns a thrown exception into the failure value. A
 * complex is first built from an array of matrices that must chain, and can then be printed,
 * hashed, pruned, or asked for its ranks and morphisms. Pruning changes the complex it is handed,
 * so later calls on that pointer see the pruned state.
 */
#include "interface/mutable-complex.hpp"

#include <exception>

#include "exceptions.hpp"
#include "interface/boundary-checks.hpp"
#include "interface/xq-mem.hpp"
#include "matrices/mutable-matrix.hpp"
#include "mutablecomplex.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

namespace {

template <typename Result, typename Body>
Result guarded(Result failure, Body &&body)
{
  return boundary::guarded(failure, "a mutable-complex operation", body);
}

// Records the error itself, so a caller only has to return its own failure value. It has to run
// before anything dereferences C.
bool have_complex(const MutableComplex *C)
{
  if (C != nullptr) return true;
  ERROR("expected a mutable complex");
  return false;
}

}  // namespace

extern "C" MutableComplex *rawMutableComplex(const engine_RawMutableMatrixArray M)
{
  return guarded<MutableComplex *>(nullptr, [&]() -> MutableComplex * {
    if (M == nullptr || M->len <= 0)
      {
        ERROR("expected at least one mutable matrix");
        return nullptr;
      }
    gc_vector<MutableMatrix *> maps;
    for (int i = 0; i < M->len; i++)
      {
        MutableMatrix *A = M->array[i];
        if (A == nullptr)
          {
            ERROR("expected a mutable matrix at position %d", i);
            return nullptr;
          }
        if (i > 0)
          {
            // Comparing with the first map is enough, since the earlier maps already passed this
            // test against it.
            if (A->get_ring() != maps.front()->get_ring())
              {
                ERROR("expected mutable matrices over the same ring");
                return nullptr;
              }
            // Neighbours must chain: a 2 by 3 map may be followed by a 3 by 4 one, since 3 == 3.
            // The message counts maps from 1, so a mismatch found at i = 1 names maps 1 and 2.
            if (maps.back()->n_cols() != A->n_rows())
              {
                ERROR("expected the column count of map %d to equal the row count of map %d", i,
                      i + 1);
                return nullptr;
              }
          }
        maps.push_back(A);
      }
    return new MutableComplex(maps);
  });
}

extern "C" Xq_string rawMutableComplexToString(const MutableComplex *M)
{
  return guarded<Xq_string>(nullptr, [&]() -> Xq_string {
    if (!have_complex(M)) return nullptr;
    buffer o;
    M->text_out(o);
    return o.to_string();
  });
}

extern "C" unsigned int rawMutableComplexHash(const MutableComplex *M)
{
  return guarded<unsigned int>(0, [&]() -> unsigned int {
    if (!have_complex(M)) return 0;
    return static_cast<unsigned int>(M->hash());
  });
}

extern "C" MutableComplex *rawPruneComplex(MutableComplex *M, int nsteps, int flags)
{
  return guarded<MutableComplex *>(nullptr, [&]() -> MutableComplex * {
    if (!have_complex(M)) return nullptr;
    // Widening through a signed type keeps a negative nsteps negative and turns flags = -1 into a
    // word with all 64 bits set.
    M->prune_complex(static_cast<int64_t>(nsteps),
                     static_cast<uint64_t>(static_cast<int64_t>(flags)));
    return M;
  });
}

extern "C" Xq_arrayint rawPruneBetti(const MutableComplex *M)
{
  return guarded<Xq_arrayint>(nullptr, [&]() -> Xq_arrayint {
    if (!have_complex(M)) return nullptr;
    std::vector<uint64_t> ranks = M->prune_betti();
    Xq_arrayint result = Xq_makearrayint(static_cast<int>(ranks.size()));
    for (size_t i = 0; i < ranks.size(); i++) result->array[i] = static_cast<int32_t>(ranks[i]);
    return result;
  });
}

extern "C" engine_RawMutableMatrixArray rawPruningMorphism(MutableComplex *M, int n, int flags)
{
  return guarded<engine_RawMutableMatrixArray>(nullptr, [&]() -> engine_RawMutableMatrixArray {
    if (!have_complex(M)) return nullptr;
    gc_vector<MutableMatrix *> maps =
        M->prune_morphisms(static_cast<uint64_t>(static_cast<int64_t>(n)),
                           static_cast<uint64_t>(static_cast<int64_t>(flags)));
    // The length header and the pointers share one block; an empty list gives an array of length
    // 0, not null.
    auto *result = static_cast<engine_RawMutableMatrixArray>(
        getmem(sizeof(engine_RawMutableMatrixArray_struct) + maps.size() * sizeof(MutableMatrix *)));
    result->len = static_cast<int32_t>(maps.size());
    for (size_t i = 0; i < maps.size(); i++) result->array[i] = maps[i];
    return result;
  });
}
