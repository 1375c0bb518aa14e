// res --prune: the maps of a resolution as a mutable complex, pruned to a
// minimal one through the mutable-complex functions, with the Betti table
// of the pruned complex (examples/res-run.hpp runs it).
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "free-modules/freemod.hpp"
#include "interface/mutable-complex.hpp"
#include "interface/xq-mem.hpp"
#include "matrices/mutable-matrix.hpp"
#include "mutablecomplex.hpp"
#include "newdelete.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "resolution/betti.hpp"
#include "resolution/comp-res.hpp"
#include "schreyer-resolutions/res-f4-computation.hpp"

namespace res_example {

// The differentials d1 .. dn of a resolution as mutable matrices and the
// degrees of the generators of levels 0 .. n.  Algorithms 4 and 5 give the
// frame's non-minimal maps; the others the maps they hand out (the Schreyer
// resolution in algorithm 0's level-by-level modes).  Maps past the end of
// the resolution (whose rows do not match the columns of the map before)
// are left out.
struct Unpruned
{
  gc_vector<MutableMatrix *> maps;
  std::vector<std::vector<int>> degrees;
};

inline std::vector<int> degrees_of(const FreeModule *F)
{
  std::vector<int> d;
  for (int i = 0; i < F->rank(); i++) d.push_back(F->primary_degree(i));
  return d;
}

inline Unpruned unpruned_maps(ResolutionComputation *C, const PolynomialRing *R, int n)
{
  Unpruned u;
  auto *F = dynamic_cast<F4ResComputation *>(C);
  for (int l = 0; l <= n; l++)
    {
      MutableMatrix *M = nullptr;
      std::vector<int> degrees;
      if (F != nullptr)
        {
          degrees = degrees_of(F->get_free(l));
          if (l > 0) M = F->get_mutable_matrix(R, l);
        }
      else
        {
          const Matrix *m = C->get_matrix(l == 0 ? 1 : l);
          degrees = degrees_of(l == 0 ? m->rows() : m->cols());
          if (l > 0) M = MutableMatrix::from_matrix(m, true);
        }
      if (l > 0 && (M == nullptr || M->n_rows() != u.degrees.back().size())) break;
      u.degrees.push_back(degrees);
      if (M != nullptr) u.maps.push_back(M);
    }
  return u;
}

// The degree of the live generator j of level k: read off the pruning
// morphism (column j in the unpruned module), whose entries are homogeneous.
inline int pruned_degree(const Ring *R, const MutableMatrix *P, const std::vector<int> &unpruned, size_t j)
{
  std::vector<int> d(static_cast<size_t>(std::max(R->degree_monoid()->n_vars(), 1)), 0);
  ring_elem e;
  for (size_t i = 0; i < P->n_rows(); i++)
    if (P->get_entry(i, j, e))
      {
        R->multi_degree(e, d.data());
        return unpruned[i] + d[0];
      }
  return unpruned[j];
}

// The top-left rows x cols block of M as an immutable matrix.
inline const Matrix *live_block(const MutableMatrix *M, int rows, int cols)
{
  Xq_arrayint r = Xq_makearrayint(rows), c = Xq_makearrayint(cols);
  for (int i = 0; i < rows; i++) r->array[i] = i;
  for (int j = 0; j < cols; j++) c->array[j] = j;
  return M->submatrix(r, c)->to_matrix();
}

struct Pruned
{
  bool ok = false;
  std::string table;              // the Betti table of levels 0 .. levels
  gc_vector<const Matrix *> maps;  // the pruned d1 .. d(levels)
  double seconds = 0;              // the pruning alone
};

// Prunes the first nmaps maps of C (flag 1: with the morphisms, which give
// each live generator its degree); not ok after an engine error.
inline Pruned prune_resolution(ResolutionComputation *C, const PolynomialRing *R, int nmaps, int levels)
{
  Pruned p;
  Unpruned u = unpruned_maps(C, R, nmaps);
  engine_RawMutableMatrixArray a = static_cast<engine_RawMutableMatrixArray>(
      getmem(sizeof(engine_RawMutableMatrixArray_struct) + u.maps.size() * sizeof(MutableMatrix *)));
  a->len = static_cast<int32_t>(u.maps.size());
  for (size_t i = 0; i < u.maps.size(); i++) a->array[i] = u.maps[i];
  auto start = std::chrono::steady_clock::now();
  MutableComplex *M = rawMutableComplex(a);
  if (M == nullptr || rawPruneComplex(M, -1, 1) == nullptr) return p;
  p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Xq_arrayint ranks = rawPruneBetti(M);
  engine_RawMutableMatrixArray P = rawPruningMorphism(M, 0, 1);
  if (ranks == nullptr || P == nullptr) return p;
  std::vector<std::pair<int, int>> generators;  // (degree - level, level)
  int lo = 0, hi = 0;
  for (int k = 0; k <= levels && k < ranks->len; k++)
    for (size_t j = 0; j < static_cast<size_t>(ranks->array[k]); j++)
      {
        int d = pruned_degree(R, P->array[k], u.degrees[static_cast<size_t>(k)], j) - k;
        lo = generators.empty() ? d : std::min(lo, d);
        hi = generators.empty() ? d : std::max(hi, d);
        generators.push_back({d, k});
      }
  BettiDisplay B(lo, hi, levels);
  for (const auto &g : generators) B.entry(g.first, g.second)++;
  buffer o;
  ResolutionComputation::betti_display(o, B.getBetti());
  p.table = o.to_std_string();
  for (int l = 0; l < levels && static_cast<size_t>(l) < u.maps.size(); l++)
    p.maps.push_back(live_block(u.maps[static_cast<size_t>(l)], ranks->array[l], ranks->array[l + 1]));
  p.ok = true;
  return p;
}

}  // namespace res_example
