// The frame's maps as mutable matrices over the polynomial ring, and the
// pruning of those non-minimal complexes to minimal ones.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "free-modules/freemod.hpp"
#include "interface/mutable-complex.hpp"
#include "interface/xq-mem.hpp"
#include "matrices/mutable-matrix.hpp"
#include "mutablecomplex.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "resolution/comp-res.hpp"
#include "rings/skewpoly.hpp"
#include "schreyer-resolutions/res-f4-computation.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"
#include "support/polys.hpp"

namespace {

Xq_arrayint unit_weights(int n)
{
  Xq_arrayint w = Xq_makearrayint(n);
  for (int i = 0; i < n; i++) w->array[i] = 1;
  return w;
}

GBComputation *groebner(const Matrix *m, bool syzygies)
{
  const int n = m->get_ring()->cast_to_PolynomialRing()->n_vars();
  GBComputation *G = GBComputation::choose_gb(m, syzygies, -1, unit_weights(n), false, -1, 0, 0, 0, 10);
  EXPECT_NE(G, nullptr) << error_message();
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  return G;
}

F4ResComputation *frame_resolution(const Matrix *m, int maxLevel)
{
  clear_error();
  auto *C = dynamic_cast<F4ResComputation *>(createF4Res(groebner(m, false)->get_gb(), maxLevel, 0, 1, false));
  EXPECT_NE(C, nullptr) << error_message();
  if (C == nullptr) return nullptr;
  C->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  C->start_computation();
  return C;
}

// Graded Betti numbers: (degree - level, level) -> count, zeros left out.
using Table = std::map<std::pair<int, int>, int>;

Table packed_table(Xq_arrayint_const b)
{
  Table t;
  if (b == nullptr) return t;
  const int lo = b->array[0], hi = b->array[1], len = b->array[2];
  for (int d = lo; d <= hi; d++)
    for (int l = 0; l <= len; l++)
      {
        int v = b->array[3 + (d - lo) * (len + 1) + l];
        if (v != 0) t[{d, l}] = v;
      }
  return t;
}

// Singular's betti matrix: row d (slanted degree from 0), column l.
Table rows_table(const std::vector<std::vector<int>> &rows)
{
  Table t;
  for (size_t d = 0; d < rows.size(); d++)
    for (size_t l = 0; l < rows[d].size(); l++)
      if (rows[d][l] != 0) t[{static_cast<int>(d), static_cast<int>(l)}] = rows[d][l];
  return t;
}

engine_RawMutableMatrixArray host_array(const gc_vector<MutableMatrix *> &maps)
{
  auto *a = static_cast<engine_RawMutableMatrixArray>(
      getmem(sizeof(engine_RawMutableMatrixArray_struct) + maps.size() * sizeof(MutableMatrix *)));
  a->len = static_cast<int32_t>(maps.size());
  for (size_t i = 0; i < maps.size(); i++) a->array[i] = maps[i];
  return a;
}

// The maps d1 .. dn of the frame (up to its last level).
gc_vector<MutableMatrix *> frame_maps(F4ResComputation *C, const Ring *R)
{
  gc_vector<MutableMatrix *> maps;
  for (int l = 1; l <= C->frame().maxLevel(); l++)
    {
      MutableMatrix *M = C->get_mutable_matrix(R, l);
      EXPECT_NE(M, nullptr) << error_message();
      maps.push_back(M);
    }
  return maps;
}

// The top-left rows x cols block of M as an immutable matrix.
const Matrix *live_block(const MutableMatrix *M, size_t rows, size_t cols)
{
  Xq_arrayint r = Xq_makearrayint(static_cast<int>(rows));
  Xq_arrayint c = Xq_makearrayint(static_cast<int>(cols));
  for (size_t i = 0; i < rows; i++) r->array[i] = static_cast<int>(i);
  for (size_t j = 0; j < cols; j++) c->array[j] = static_cast<int>(j);
  return M->submatrix(r, c)->to_matrix();
}

int degree_of(const Ring *R, ring_elem f)
{
  std::vector<int> d(static_cast<size_t>(std::max(R->degree_monoid()->n_vars(), 1)), 0);
  R->multi_degree(f, d.data());
  return d[0];
}

struct Pruned
{
  std::vector<int> ranks;
  Table table;
};

// Prunes the frame's maps with the flags (bit 1 added: the morphisms give
// each live generator its degree, through a nonzero homogeneous entry of
// its column in the unpruned module).
Pruned prune(F4ResComputation *C, const Ring *R, gc_vector<MutableMatrix *> &maps, int flags)
{
  MutableComplex *M = rawMutableComplex(host_array(maps));
  EXPECT_NE(M, nullptr) << error_message();
  rawPruneComplex(M, -1, flags | 1);
  Pruned p;
  Xq_arrayint ranks = rawPruneBetti(M);
  p.ranks.assign(ranks->array, ranks->array + ranks->len);
  engine_RawMutableMatrixArray P = rawPruningMorphism(M, 0, 1);
  for (int k = 0; k < P->len; k++)
    {
      const FreeModule *F = C->get_free(k);
      for (size_t j = 0; j < P->array[k]->n_cols(); j++)
        {
          ring_elem e;
          size_t i = 0;
          while (i < P->array[k]->n_rows() && !P->array[k]->get_entry(i, j, e)) i++;
          EXPECT_LT(i, P->array[k]->n_rows()) << "a zero column in morphism " << k;
          int d = F->primary_degree(static_cast<int>(i)) + degree_of(R, e);
          p.table[{d - k, k}]++;
        }
    }
  return p;
}

// A minimal complex: no unit in a live block, consecutive live blocks
// compose to zero, and at each inner level the kernel of the map lies in
// the image of the next (the kernel by a Groebner basis with syzygies, the
// membership by a Groebner basis of the image).
void expect_minimal_exact(const Ring *R, const gc_vector<MutableMatrix *> &maps, const std::vector<int> &r)
{
  for (size_t k = 0; k < maps.size(); k++)
    for (size_t i = 0; i < static_cast<size_t>(r[k]); i++)
      for (size_t j = 0; j < static_cast<size_t>(r[k + 1]); j++)
        {
          ring_elem e;
          maps[k]->get_entry(i, j, e);
          EXPECT_FALSE(R->is_unit(e)) << "map " << k + 1 << " (" << i << ", " << j << ")";
        }
  for (size_t k = 0; k + 1 < maps.size(); k++)
    {
      if (r[k + 1] == 0) continue;
      const Matrix *d = live_block(maps[k], static_cast<size_t>(r[k]), static_cast<size_t>(r[k + 1]));
      const Matrix *e = live_block(maps[k + 1], static_cast<size_t>(r[k + 1]), static_cast<size_t>(r[k + 2]));
      EXPECT_TRUE(((*d) * (*e))->is_zero()) << "maps " << k + 1 << ", " << k + 2;
      if (r[k] == 0) continue;
      const Matrix *kernel = groebner(d, true)->get_syzygies();
      if (r[k + 2] == 0)
        {
          EXPECT_TRUE(kernel->is_zero()) << "level " << k + 1;
          continue;
        }
      EXPECT_EQ(groebner(e, false)->contains(kernel), -1) << "level " << k + 1;
    }
}

struct Case
{
  const char *name;
  std::vector<std::string> vars;
  std::string ideal;
  std::vector<std::vector<int>> singular;  // betti(mres(I, 0)) over ZZ/32003
};

const std::vector<Case> &cases()
{
  static const std::vector<Case> c = {
      {"rational normal curve of degree 4",
       {"a", "b", "c", "d", "e"},
       "a*c-b^2, a*d-b*c, a*e-b*d, b*d-c^2, b*e-c*d, c*e-d^2",
       {{1, 0, 0, 0}, {0, 6, 8, 3}}},
      {"rational normal curve of degree 5",
       {"a", "b", "c", "d", "e", "f"},
       "a*c-b^2, a*d-b*c, a*e-b*d, a*f-b*e, b*d-c^2, b*e-c*d, b*f-c*e, c*e-d^2, c*f-d*e, d*f-e^2",
       {{1, 0, 0, 0, 0}, {0, 10, 20, 15, 4}}},
      {"2x2 minors of a generic 3x3 matrix",
       {"a", "b", "c", "d", "e", "f", "g", "h", "i"},
       "a*e-b*d, a*f-c*d, b*f-c*e, a*h-b*g, a*i-c*g, b*i-c*h, d*h-e*g, d*i-f*g, e*i-f*h",
       {{1, 0, 0, 0, 0}, {0, 9, 16, 9, 0}, {0, 0, 0, 0, 1}}},
      {"five random quadrics in four variables",
       {"a", "b", "c", "d"},
       "-1*a^2+2*a*b+7*a*c-9*a*d+5*b^2-2*b*c-8*b*d-4*c^2-6*c*d+2*d^2, "
       "6*a^2-2*a*b+3*a*c+8*a*d-6*b^2+9*b*c-2*b*d-9*c^2-3*c*d+4*d^2, "
       "-1*a^2-4*a*b+3*a*c-4*a*d-7*b^2-5*b*c+5*b*d-5*c^2-5*c*d-9*d^2, "
       "-9*a^2-3*a*b-3*a*c-4*a*d-4*b^2+1*b*d-3*c^2+8*c*d-3*d^2, "
       "-4*a^2-3*a*b+3*a*c-9*b^2+2*b*c+4*b*d-4*c^2-5*c*d-1*d^2",
       {{1, 0, 0, 0, 0}, {0, 5, 0, 0, 0}, {0, 0, 15, 16, 5}}},
      {"a monomial ideal",
       {"a", "b", "c", "d"},
       "a^2, a*b, b^3, b*c^2, c^4, a*c*d, d^3",
       {{1, 0, 0, 0, 0}, {0, 2, 1, 0, 0}, {0, 4, 4, 1, 0}, {0, 1, 5, 4, 1}, {0, 0, 4, 5, 1}, {0, 0, 1, 3, 2}}},
  };
  return c;
}

}  // namespace

// Every level's map reads the same as the immutable matrix of that level,
// entry by entry; level 0 (and any level past the frame) is 0 x 0.
TEST(FrameMutableMaps, EqualTheMatricesOfEachLevel)
{
  for (const Case &c : {cases()[0], cases()[4]})
    {
      SCOPED_TRACE(c.name);
      const PolyRing *R = xqtest::make_poly_ring("ZZ/32003", c.vars);
      F4ResComputation *C = frame_resolution(xqtest::matrix(R, c.ideal), static_cast<int>(c.vars.size()) + 1);
      ASSERT_NE(C, nullptr);
      for (int l : {0, C->frame().maxLevel() + 1})
        {
          MutableMatrix *M = C->get_mutable_matrix(R, l);
          ASSERT_NE(M, nullptr) << error_message();
          EXPECT_EQ(M->n_rows(), 0u);
          EXPECT_EQ(M->n_cols(), 0u);
        }
      for (int l = 1; l <= C->frame().maxLevel(); l++)
        {
          const Matrix *m = C->get_matrix(l);
          MutableMatrix *M = C->get_mutable_matrix(R, l);
          ASSERT_NE(M, nullptr) << error_message();
          ASSERT_EQ(M->n_rows(), static_cast<size_t>(m->n_rows())) << l;
          ASSERT_EQ(M->n_cols(), static_cast<size_t>(m->n_cols())) << l;
          EXPECT_EQ(M->get_ring(), R);
          for (int i = 0; i < m->n_rows(); i++)
            for (int j = 0; j < m->n_cols(); j++)
              {
                ring_elem e;
                M->get_entry(static_cast<size_t>(i), static_cast<size_t>(j), e);
                EXPECT_TRUE(R->is_equal(e, m->elem(i, j))) << "level " << l << " (" << i << ", " << j << ")";
              }
        }
    }
}

// Pruned with the first unit, the unit of least complexity, or the maps
// from the last one back: the minimal Betti numbers of the frame's own
// count (rawMinimalBetti) and of Singular's mres, and a minimal exact
// complex.
TEST(FramePruning, GivesTheMinimalResolution)
{
  for (const Case &c : cases())
    for (int flags : {0, 0x400, 0x10000})
      {
        SCOPED_TRACE(std::string(c.name) + ", flags " + std::to_string(flags));
        const PolyRing *R = xqtest::make_poly_ring("ZZ/32003", c.vars);
        F4ResComputation *C = frame_resolution(xqtest::matrix(R, c.ideal), static_cast<int>(c.vars.size()) + 1);
        ASSERT_NE(C, nullptr);
        Table minimal = packed_table(rawMinimalBetti(C, nullptr, nullptr));
        EXPECT_EQ(minimal, rows_table(c.singular));
        gc_vector<MutableMatrix *> maps = frame_maps(C, R);
        Pruned p = prune(C, R, maps, flags);
        EXPECT_EQ(p.table, minimal);
        expect_minimal_exact(R, maps, p.ranks);
      }
}

// In four exterior variables the ideal (xy + zw, xz) has a nonlinear
// resolution.  The frame's syzygies are left syzygies: for column j of
// d(l+1) and row i of d(l), sum over k of d(l+1)(k, j) * d(l)(i, k) is zero
// with the ring's signed product, the multiplier first.
TEST(FrameMutableMaps, ExteriorSyzygiesAreLeftSyzygies)
{
  const PolyRing *P = xqtest::make_poly_ring("ZZ/101", {"x", "y", "z", "w"});
  Xq_arrayint skew = Xq_makearrayint(4);
  for (int i = 0; i < 4; i++) skew->array[i] = i;
  const SkewPolynomialRing *E = SkewPolynomialRing::create(P->getCoefficients(), P->getMonoid(), skew);
  ASSERT_NE(E, nullptr);
  F4ResComputation *C = frame_resolution(xqtest::matrix(E, "x*y+z*w, x*z"), 4);
  ASSERT_NE(C, nullptr);
  bool signs_matter = false;
  for (int l = 1; l + 1 <= C->frame().maxLevel(); l++)
    {
      MutableMatrix *A = C->get_mutable_matrix(E, l);
      MutableMatrix *B = C->get_mutable_matrix(E, l + 1);
      ASSERT_NE(A, nullptr);
      ASSERT_NE(B, nullptr);
      ASSERT_EQ(A->n_cols(), B->n_rows());
      for (size_t i = 0; i < A->n_rows(); i++)
        for (size_t j = 0; j < B->n_cols(); j++)
          {
            ring_elem left = E->zero(), right = E->zero();
            for (size_t k = 0; k < A->n_cols(); k++)
              {
                ring_elem a, b;
                A->get_entry(i, k, a);
                B->get_entry(k, j, b);
                left = E->add(left, E->mult(b, a));
                right = E->add(right, E->mult(a, b));
              }
            EXPECT_TRUE(E->is_zero(left)) << "levels " << l << ", " << l + 1 << " (" << i << ", " << j << ")";
            if (!E->is_zero(right)) signs_matter = true;
          }
    }
  // The ideal is one where the order of the factors shows.
  EXPECT_TRUE(signs_matter);
}
