// MutableComplex: a chain complex of free modules given by mutable matrices
// d1, ..., dn (map k, element k-1 of the list, maps level k to level k-1),
// made smaller in place by pruning.
//
// Pruning uses each unit entry of a map to split off a trivial summand: the
// unit is moved to the last live row and column, its column and row are
// cleared by row and column operations on that map, and the matching
// operations on the neighbouring maps keep every composite unchanged.  The
// matrices never change size: the live rank of each level says which top
// left block of each map is still live; the rows and columns outside it
// hold the pruned pivots and zeros.  On request (flag 1) the complex keeps
// the pruning morphisms: one matrix per level, starting as the identity and
// receiving the column operations of that level, so that it maps the pruned
// free module into the unpruned one.
//
// Flag bits: 1 keep the pruning morphisms; 0x400 in each map take the unit
// of least complexity (the terms of its row and column) instead of the
// first one; 0x10000 prune the maps from the last one backwards.
#pragma once

#include <cstdint>
#include <vector>

#include "newdelete.hpp"
#include "ring-elem.hpp"

class Ring;
class CoefficientRingR;
template <typename RT, bool Flint>
class DMat;
class LocalRing;
class PolynomialRing;
class MutableMatrix;
class buffer;

class MutableComplex : public MutableEngineObject
{
 public:
  struct iterator
  {
    MutableComplex *complex;
    uint64_t map;
    uint64_t row;
    uint64_t col;
  };

  // The maps in order; they must be over one ring, and consecutive maps
  // composable (the caller checks).
  explicit MutableComplex(const gc_vector<MutableMatrix *> &maps);
  ~MutableComplex() override;

  // Prunes maps 0 .. nsteps-1 (every map for a negative nsteps), or the
  // last nsteps maps with flag 0x10000.
  void prune_complex(int64_t nsteps, uint64_t flags);
  void prune_matrix(uint64_t n, uint64_t flags);
  // The live ranks, level 0 first.
  std::vector<uint64_t> prune_betti() const { return mRanks; }
  // With flag 1 the morphisms are first trimmed to the live ranks.
  gc_vector<MutableMatrix *> prune_morphisms(uint64_t n, uint64_t flags);
  void text_out(buffer &o) const;

  // ---- the steps of the pruning -----------------------------------------------
  // The first unit at or after the iterator's position, row by row.
  bool next_unit(iterator &it, uint64_t flags) const;
  bool find_unit(iterator &it, uint64_t flags) const;
  int complexity(const iterator &it, uint64_t flags) const;
  void prune_unit(const iterator &it, uint64_t flags);
  gc_vector<iterator> list_units(uint64_t n, uint64_t flags);

  size_t n_maps() const { return mMaps.size(); }
  MutableMatrix *map(size_t k) const { return mMaps[k]; }
  size_t n_morphisms() const { return mMorphisms.size(); }

 private:
  const Ring *mRing;
  const LocalRing *mLocalRing;
  const PolynomialRing *mPolynomialRing;
  gc_vector<MutableMatrix *> mMaps;
  gc_vector<MutableMatrix *> mMorphisms;
  std::vector<uint64_t> mRanks;
  // For each map, its storage when it is dense over the engine ring's own
  // arithmetic (read without a call per entry), else null.
  gc_vector<const DMat<CoefficientRingR, false> *> mDense;
  ring_elem mZero;

  int n_terms(const ring_elem &f) const;
  // Entry (r, c) of a map, as get_entry reads it; r and c in range.
  bool entry(uint64_t map, uint64_t r, uint64_t c, ring_elem &e) const;
  // The first unit of the iterator's row at or after its column.
  bool next_unit_in_row(iterator &it) const;
};
