// VectorArithmetic: the coefficient arithmetic of the F4-type reductions.
//
// Made once per computation from the engine ring of the coefficients, it
// chooses by the ring's identifier one of ten ConcreteVectorArithmetic<R>
// and forwards every operation to it: one visit per call, then a tight loop
// on R's native element type.  Rows are ElementArrays allocated here; sparse
// rows keep their column indices in a MemoryBlock.
//
//   VectorArithmetic V(R);
//   ElementArray dense = V.allocateElementArray(ncols);     // all zero
//   V.fillDenseArray(dense, row, rowColumns);
//   for (int c = V.denseNextNonzero(dense, first, last); c <= last;
//        c = V.denseNextNonzero(dense, c + 1, last))
//     V.denseCancelFromSparse(dense, pivot[c], pivotColumns[c]);
//   V.safeDenseToSparse(dense, row, newColumns, first, last, block, lock);
//   V.makeMonic(row);
//
// Rings the arithmetic does not handle (ZZ and QQ through FLINT, the real,
// complex and interval rings, towers) get the placeholder Xq::DummyRing: the
// constructor writes an error line and ring() answers null.
#pragma once

#include <tbb/null_mutex.h>
#include <tbb/queuing_mutex.h>

#include <iostream>
#include <variant>

#include "f4/ConcreteVectorArithmetic.hpp"
#include "rings/ZZp.hpp"

class VectorArithmetic
{
  // The order of the alternatives gives the tags.
  using CVA = std::variant<ConcreteVectorArithmetic<Xq::ARingZZpFlint> *,   // 0
                           ConcreteVectorArithmetic<Xq::ARingGFFlintBig> *,  // 1
                           ConcreteVectorArithmetic<Xq::ARingGFFlint> *,     // 2
                           ConcreteVectorArithmetic<Xq::ARingQQGMP> *,       // 3
                           ConcreteVectorArithmetic<Xq::ARingZZpFFPACK> *,   // 4
                           ConcreteVectorArithmetic<Xq::ARingZZp> *,         // 5
                           ConcreteVectorArithmetic<Xq::ARingGFXq> *,        // 6
                           ConcreteVectorArithmetic<CoefficientRingR> *,     // 7
                           ConcreteVectorArithmetic<CoefficientRingZZp> *,   // 8
                           ConcreteVectorArithmetic<Xq::DummyRing> *>;       // 9

  CVA mConcreteVector;

  template <typename RT>
  static CVA adapter(const Ring *R)
  {
    auto *A = dynamic_cast<const Xq::ConcreteRing<RT> *>(R);
    if (A == nullptr) return placeholder();
    return new ConcreteVectorArithmetic<RT>(R, &A->ring());
  }
  static CVA placeholder()
  {
    std::cerr << "*** error! *** ring ID not found....!" << std::endl;
    // ring() stays null; the placeholder's own operations need an object.
    static const Xq::DummyRing dummy;
    return new ConcreteVectorArithmetic<Xq::DummyRing>(nullptr, &dummy);
  }
  static CVA choose(const Ring *R)
  {
    switch (R == nullptr ? -1 : R->ringID())
      {
        case Xq::ring_QQ:
          return adapter<Xq::ARingQQGMP>(R);
        case Xq::ring_ZZpTables:
          return adapter<Xq::ARingZZp>(R);
        case Xq::ring_ZZpFfpack:
          return adapter<Xq::ARingZZpFFPACK>(R);
        case Xq::ring_ZZpFlint:
          return adapter<Xq::ARingZZpFlint>(R);
        case Xq::ring_GFXq:
          return adapter<Xq::ARingGFXq>(R);
        case Xq::ring_GFFlintBig:
          return adapter<Xq::ARingGFFlintBig>(R);
        case Xq::ring_GFFlintZech:
          return adapter<Xq::ARingGFFlint>(R);
        case Xq::ring_old:
          {
            if (const Z_mod *Z = R->cast_to_Z_mod())
              return new ConcreteVectorArithmetic<CoefficientRingZZp>(R, Z->get_CoeffRing());
            std::cout << "Using GC ring in VectorArithmetic." << std::endl;
            return new ConcreteVectorArithmetic<CoefficientRingR>(R, R->getCoefficientRingR());
          }
        default:
          return placeholder();
      }
  }

  template <typename F>
  decltype(auto) visit(F &&f) const
  {
    return std::visit(std::forward<F>(f), mConcreteVector);
  }

 public:
  explicit VectorArithmetic(const Ring *R) : mConcreteVector(choose(R)) {}
  ~VectorArithmetic()
  {
    visit([](auto *p) { delete p; });
  }
  VectorArithmetic(const VectorArithmetic &) = delete;
  VectorArithmetic &operator=(const VectorArithmetic &) = delete;

  // The engine ring it was made for; null for the placeholder.
  const Ring *ring() const
  {
    return visit([](auto *p) { return p->ring(); });
  }
  // The tag of the chosen alternative (0..9, in the order above).
  size_t kind() const { return mConcreteVector.index(); }

  // ---- element arrays -----------------------------------------------------------
  // n zeros; a negative n throws std::length_error.
  ElementArray allocateElementArray(int n) const
  {
    return visit([&](auto *p) { return p->allocateElementArray(n); });
  }
  ElementArray allocateElementArray() const
  {
    return visit([](auto *p) { return p->allocateElementArray(); });
  }
  void deallocateElementArray(ElementArray &a) const
  {
    visit([&](auto *p) { p->deallocateElementArray(a); });
  }
  size_t size(const ElementArray &a) const
  {
    return visit([&](auto *p) { return p->size(a); });
  }

  void pushBackOne(ElementArray &a) const
  {
    visit([&](auto *p) { p->pushBackOne(a); });
  }
  void pushBackMinusOne(ElementArray &a) const
  {
    visit([&](auto *p) { p->pushBackMinusOne(a); });
  }
  void pushBackElement(ElementArray &a, const ElementArray &b, size_t i) const
  {
    visit([&](auto *p) { p->pushBackElement(a, b, i); });
  }
  void pushBackNegatedElement(ElementArray &a, const ElementArray &b, size_t i) const
  {
    visit([&](auto *p) { p->pushBackNegatedElement(a, b, i); });
  }
  // Appends the conversion of c; d is not read.
  void from_ring_elem(ElementArray &a, ring_elem c, ring_elem d) const
  {
    visit([&](auto *p) { p->from_ring_elem(a, c, d); });
  }

  // ---- conversions ----------------------------------------------------------------
  ring_elem ringElemFromElementArray(const ElementArray &a, int i) const
  {
    return visit([&](auto *p) { return p->ringElemFromElementArray(a, i); });
  }
  template <typename Container>
  ElementArray elementArrayFromContainer(const Container &c) const
  {
    return visit([&](auto *p) { return p->elementArrayFromContainer(c); });
  }
  template <typename Container>
  void appendToContainer(const ElementArray &a, Container &c) const
  {
    visit([&](auto *p) { p->appendToContainer(a, c); });
  }
  // The symmetric residue over the prime fields ZZ/p (FLINT, tables, floating
  // point); 0 for every other ring.
  int64_t integerFromElementArray(const ElementArray &a, int i) const
  {
    return visit([&](auto *p) { return p->integerFromElementArray(a, i); });
  }
  void displayCoefficient(std::ostream &o, const ElementArray &a, int i) const
  {
    visit([&](auto *p) { p->displayCoefficient(o, a, i); });
  }

  // ---- dense and sparse rows --------------------------------------------------------
  void fillDenseArray(ElementArray &dense, const ElementArray &sparse,
                      const Range<int const> &columns) const
  {
    visit([&](auto *p) { p->fillDenseArray(dense, sparse, columns); });
  }
  // The first nonzero column in [first, last]; last + 1 when there is none.
  int denseNextNonzero(ElementArray &dense, int first, int last) const
  {
    return visit([&](auto *p) { return p->denseNextNonzero(dense, first, last); });
  }
  void denseCancelFromSparse(ElementArray &dense, const ElementArray &sparse,
                             const Range<int const> &columns) const
  {
    visit([&](auto *p) { p->denseCancelFromSparse(dense, sparse, columns); });
  }
  void denseCancelFromSparse(ElementArray &dense, const ElementArray &sparse,
                             const Range<int const> &columns, ElementArray &multipliers) const
  {
    visit([&](auto *p) { p->denseCancelFromSparse(dense, sparse, columns, multipliers); });
  }
  // Instances for tbb::null_mutex (serial) and tbb::queuing_mutex (shared block).
  template <typename Mutex>
  void safeDenseToSparse(ElementArray &dense, ElementArray &sparse, Range<int> &columns,
                         int first, int last, MemoryBlock &block, Mutex &lock) const
  {
    visit([&](auto *p) {
      p->safeDenseToSparse(dense, sparse, columns, first, last, block, lock);
    });
  }
  void makeMonic(ElementArray &sparse) const
  {
    visit([&](auto *p) { p->makeMonic(sparse); });
  }
};
