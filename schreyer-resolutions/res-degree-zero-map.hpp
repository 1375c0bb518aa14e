// The degree-zero part of a frame's map at (slanted degree s, level L): the
// scalar matrix whose columns are the level-L elements of degree d = s + L
// and whose rows are the level L-1 elements of degree d, with the constant
// coefficients of the syzygies that connect them.
#pragma once

#include <cstdint>
#include <vector>

#include "basic-rings/aring-ZZp-ffpack.hpp"
#include "matrices/dmat.hpp"
#include "newdelete.hpp"
#include "platform/rings/ring.hpp"
#include "platform/services/malloc-allocator.hpp"

class Matrix;
class SchreyerFrame;
struct DegreeZeroResidues;

class DegreeZeroMapGenerator
{
 public:
  // For L < 1 the map is empty.  L must be a level of the frame.
  DegreeZeroMapGenerator(const SchreyerFrame &frame, int slantedDegree, int level);

  int numRows() const { return mNumRows; }
  int numColumns() const { return mNumColumns; }
  // Entries over all columns: terms whose component has a row.
  long numEntries() const;
  // True over the prime fields ZZ/p (FLINT, fflas-ffpack, tables and the
  // classic ZZ/p): the values are then balanced residues.  Over the other
  // fields (Galois fields) the entries are the field's own elements.
  bool integerValues() const { return mIntegerValues; }

  // Walks the columns; after increment() it holds the entries of the next
  // column (rows with values, or with field elements).
  class iterator
  {
   public:
    iterator(const DegreeZeroMapGenerator &G, bool atEnd);
    void increment();
    int column() const { return mColumn; }
    const std::vector<int> &rows() const { return mRows; }
    const std::vector<int64_t> &values() const { return mValues; }
    const gc_vector<ring_elem> &elements() const { return mElements; }
    bool operator==(const iterator &o) const { return mColumn == o.mColumn; }
    bool operator!=(const iterator &o) const { return mColumn != o.mColumn; }

   private:
    const DegreeZeroMapGenerator &mGen;
    int mColumn;
    int mEnd;
    size_t mElement;  // position in level L's elements
    std::vector<int> mRows;
    std::vector<int64_t> mValues;
    gc_vector<ring_elem> mElements;
  };

  // Positioned on the first column (or the end).
  iterator begin() const;
  iterator end() const;

  // The columns as residues mod p, read straight from the syzygies (only
  // for integer values).
  void residues(uint32_t p, DegreeZeroResidues &M) const;

  const SchreyerFrame &frame() const { return mFrame; }
  int degree() const { return mDegree; }
  int level() const { return mLevel; }

 private:
  friend class iterator;
  const SchreyerFrame &mFrame;
  int mDegree;
  int mLevel;
  int mNumRows = 0;
  int mNumColumns = 0;
  bool mIntegerValues;
  std::vector<int> mRowIndex;  // per level L-1 element: its row or -1
};

// The map's columns as residues mod p (integer values only): column j is
// terms [start[j], start[j + 1]) of rows and residues, zeros left out.
struct DegreeZeroResidues
{
  int numRows = 0;
  malloc_vector<int> rows;
  malloc_vector<uint32_t> residues;
  malloc_vector<size_t> start;
  long numEntries() const { return static_cast<long>(rows.size()); }
};
void residuesFromSparseMatrixGenerator(const DegreeZeroMapGenerator &G, uint32_t p, DegreeZeroResidues &M);
// The rank of those columns over ZZ/p, p prime below 2^31, by sparse
// elimination on residues.
int rankOfResidues(const DegreeZeroResidues &M, uint32_t p);

// The map as an engine matrix over the frame's coefficient field.
Matrix *matrixFromSparseMatrixGenerator(const DegreeZeroMapGenerator &G);
// The map (rows x columns), or its transpose, over a word-sized prime
// field; only for integer values.
void setDMatFromSparseMatrixGenerator(const DegreeZeroMapGenerator &G, DMat<Xq::ARingZZpFFPACK> &M);
void setDMatFromSparseMatrixGeneratorTransposed(const DegreeZeroMapGenerator &G,
                                                DMat<Xq::ARingZZpFFPACK> &M);
