// The vector arithmetic over every coefficient-ring kind: the choice of the
// alternative, element arrays and conversions, and the row operations.
#include "f4/VectorArithmetic.hpp"

#include <gc/gc.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine.hpp"
#include "interface/aring.hpp"
#include "newdelete.hpp"
#include "platform/rings/polyring.hpp"
#include "rings/ZZp.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

namespace {

// One alternative under test. The ring comes from a function rather than a stored pointer, so it
// is built only when a loop reaches its case, and QQ can run the engine's initialisation before
// its global is read.
struct RingCase
{
  const char *name;
  std::function<const Ring *()> make;
  // The value V.kind() has to return for this ring. The real alternatives take 0 to 8, the same as
  // their position in realCases(); 9 is left for the placeholder that serves unsupported rings.
  size_t kind;
};

// One ring of characteristic 101 (or QQ) for each real alternative.
std::vector<RingCase> realCases()
{
  // The quadratic a^2+4a+2 has discriminant 16-8 = 8, which is not a square modulo 101, so it is
  // irreducible and the three quotients really are fields with 101^2 elements. The leading 8, 9 or
  // 10 selects how that same field is represented.
  return {
      {"ZZ/101 flint", [] { return rawARingZZpFlint(101); }, 0},
      {"GF(101^2) flint", [] { return xqtest::galois_field(9, 101, "a^2+4a+2"); }, 1},
      {"GF(101^2) zech", [] { return xqtest::galois_field(10, 101, "a^2+4a+2"); }, 2},
      {"QQ", [] { IXq_initialize(); return static_cast<const Ring *>(globalQQ); }, 3},
      {"ZZ/101 ffpack", [] { return rawARingGaloisField(101, 1); }, 4},
      {"ZZ/101 tables", [] { return rawARingZZp(101); }, 5},
      {"GF(101^2) tables", [] { return xqtest::galois_field(8, 101, "a^2+4a+2"); }, 6},
      {"ZZ/101[x]", [] { return static_cast<const Ring *>(xqtest::make_poly_ring("ZZ/101", {"x"})); }, 7},
      {"Z_mod 101", [] { return static_cast<const Ring *>(Z_mod::create(101)); }, 8},
  };
}

// A sparse row over V from integer entries (zeros skipped), columns from block.
struct SparseRow
{
  // Entry i of coeffs belongs to column columns[i]. The two parts have different owners: coeffs
  // must be handed back through V.deallocateElementArray, while columns lives in the MemoryBlock
  // it was allocated from and must not outlive it.
  ElementArray coeffs;
  Range<int> columns;
};

// Integers {0, -1, 0, 4} become coefficients (-1, 4) at columns (1, 3). Columns come out strictly
// increasing, so columns[0] is the lead, which the pivot search in reducedRank relies on. The
// caller releases the coefficients.
SparseRow makeRow(const VectorArithmetic &V, const Ring *R, const std::vector<long> &entries,
                  MemoryBlock &block)
{
  gc_vector<ring_elem> cs;
  std::vector<int> cols;
  // The zero test looks at the integer, not at its image in R. An entry such as 101 over a ring of
  // characteristic 101 would be stored as an explicit zero, so the inputs must stay clear of
  // nonzero multiples of the characteristic.
  for (size_t c = 0; c < entries.size(); ++c)
    if (entries[c] != 0)
      {
        cs.push_back(R->from_long(entries[c]));
        cols.push_back(static_cast<int>(c));
      }
  SparseRow row{V.elementArrayFromContainer(cs), block.allocateArray<int>(cols.size())};
  std::copy(cols.begin(), cols.end(), row.columns.begin());
  return row;
}

// Row reduction by the calling pattern of the F4-type reductions: spread,
// cancel every pivot column, gather, make monic.  Returns the rank.
template <typename Mutex>
int reducedRank(const VectorArithmetic &V, const Ring *R,
                const std::vector<std::vector<long>> &rows, bool recording)
{
  // Needs at least one row, and every row must have the width of the first, since that width sizes
  // the work row and the pivot tables.
  const int ncols = static_cast<int>(rows[0].size());
  MemoryBlock block;
  Mutex lock;
  // pivots[c] is meaningful only where hasPivot[c] is set; it then holds a monic row whose first
  // column is c. The other slots keep a null coefficient array, which the clean-up at the end
  // tests for.
  std::vector<SparseRow> pivots(ncols);
  std::vector<bool> hasPivot(ncols, false);
  // One work row serves all the input rows. It has to be entirely zero whenever a new row is
  // spread into it, because the spreading writes just the columns the row has; the gather below
  // restores that state.
  ElementArray dense = V.allocateElementArray(ncols);
  // Grows over the whole run and is not read back. It is there to drive the recording form of the
  // cancellation through the same reduction.
  ElementArray multipliers = V.allocateElementArray();
  int rank = 0;
  for (const auto &entries : rows)
    {
      SparseRow row = makeRow(V, R, entries, block);
      V.fillDenseArray(dense, row.coeffs, row.columns);
      // A pivot for column c has no entries to the left of c, so cancelling it cannot revive a
      // column already passed and one left-to-right pass is enough. For (4,5,6) with pivot (1,2,3)
      // the work row becomes (0,-3,-6), and the scan goes on at column 1. The search answers last
      // + 1, here ncols, when nothing is left, which ends the loop even after the final column.
      for (int c = V.denseNextNonzero(dense, 0, ncols - 1); c < ncols;
           c = V.denseNextNonzero(dense, c + 1, ncols - 1))
        if (hasPivot[c])
          {
            if (recording)
              V.denseCancelFromSparse(dense, pivots[c].coeffs, pivots[c].columns, multipliers);
            else
              V.denseCancelFromSparse(dense, pivots[c].coeffs, pivots[c].columns);
          }
      // Replaces the input coefficients by what survived the reduction and clears the work row.
      // The gather releases the array passed in, so the one from makeRow needs no separate
      // release.
      V.safeDenseToSparse(dense, row.coeffs, row.columns, 0, ncols - 1, block, lock);
      EXPECT_EQ(V.denseNextNonzero(dense, 0, ncols - 1), ncols) << "work row left nonzero";
      // The row was a combination of earlier pivots: (7,8,9) after (1,2,3) and (0,1,2) leaves
      // nothing. Its empty coefficient array still has to be released, as no pivot slot takes it
      // over.
      if (row.columns.size() == 0)
        {
          V.deallocateElementArray(row.coeffs);
          continue;
        }
      V.makeMonic(row.coeffs);
      EXPECT_TRUE(R->is_equal(V.ringElemFromElementArray(row.coeffs, 0), R->one()));
      const int lead = row.columns[0];
      // Holds because the scan cancelled each column that already had a pivot, so whatever is
      // first in the gathered row must be a column without one.
      EXPECT_FALSE(hasPivot[lead]);
      hasPivot[lead] = true;
      // The pivot slot now answers for the coefficient array, so it is not released here but once,
      // after the last row.
      pivots[lead] = row;
      ++rank;
    }
  for (auto &p : pivots)
    if (!p.coeffs.isNull()) V.deallocateElementArray(p.coeffs);
  V.deallocateElementArray(dense);
  V.deallocateElementArray(multipliers);
  return rank;
}

// Runs body(V, R) for each ring of realCases() and its vector arithmetic,
// traced by the case name (the notice the GC ring prints is swallowed).
template <typename Body>
void forEachRealCase(Body body)
{
  for (const auto &rc : realCases())
    {
      SCOPED_TRACE(rc.name);
      const Ring *R = rc.make();
      // Capturing ends right after the constructor, so anything the body prints stays visible in
      // the test log.
      testing::internal::CaptureStdout();
      VectorArithmetic V(R);
      testing::internal::GetCapturedStdout();
      body(V, R);
    }
}

// Reads entries back as integers between -40 and 40, trying small absolute values first and the
// negative before the positive. Over ZZ/7 the element 4 therefore comes back as -3. The 81
// candidates are distinct modulo 101, so the answer is unambiguous there; an entry that matches
// none gives 9999.
std::vector<long> values(const VectorArithmetic &V, const Ring *R, const ElementArray &a)
{
  std::vector<long> out;
  for (size_t i = 0; i < V.size(a); ++i)
    {
      ring_elem r = V.ringElemFromElementArray(a, static_cast<int>(i));
      long v = 9999;  // not a small integer
      for (long k = 0; k <= 80 && v == 9999; ++k)
        {
          long n = (k % 2 == 0) ? k / 2 : -(k + 1) / 2;  // 0, -1, 1, -2, 2, ...
          if (R->is_equal(r, R->from_long(n))) v = n;
        }
      out.push_back(v);
    }
  return out;
}

}  // namespace

TEST(VectorArithmetic, ChoosesTheAlternativeByRing)
{
  for (const auto &rc : realCases())
    {
      SCOPED_TRACE(rc.name);
      const Ring *R = rc.make();
      ASSERT_NE(R, nullptr);
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      VectorArithmetic V(R);
      std::string out = testing::internal::GetCapturedStdout();
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(V.kind(), rc.kind);
      EXPECT_EQ(V.ring(), R);
      // Standard error is where an unsupported ring is reported, so silence here confirms that no
      // real ring fell through to the placeholder.
      EXPECT_EQ(err, "");
      EXPECT_EQ(out, rc.kind == 7 ? "Using GC ring in VectorArithmetic.\n" : "");
    }
}

TEST(VectorArithmetic, PlaceholderForRingsWithoutRowArithmetic)
{
  // ZZ (id 2) and QQ (id 4) through FLINT, and a real field.
  for (const Ring *R : {rawARingZZFlint(), rawARingQQFlint(), xqtest::coefficient_ring("ZZ:flint")})
    {
      ASSERT_NE(R, nullptr);
      testing::internal::CaptureStderr();
      VectorArithmetic V(R);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** error! *** ring ID not found....!\n");
      EXPECT_EQ(V.kind(), 9u);
      EXPECT_EQ(V.ring(), nullptr);
      ElementArray a = V.allocateElementArray(3);
      V.pushBackOne(a);
      V.pushBackMinusOne(a);
      V.from_ring_elem(a, R->from_long(5), ring_elem());
      // The placeholder still keeps count: 3 allocated entries, two pushes and one conversion make
      // 6. The values carry no information, so the searches and reads below see zeros even at
      // index 3, where a one was pushed.
      EXPECT_EQ(V.size(a), 6u);
      EXPECT_EQ(V.denseNextNonzero(a, 0, 5), 6);
      EXPECT_EQ(V.ringElemFromElementArray(a, 3).get_word(), 0u);
      EXPECT_EQ(V.integerFromElementArray(a, 3), 0);
      std::ostringstream o;
      V.displayCoefficient(o, a, 3);
      EXPECT_EQ(o.str(), "");
      V.makeMonic(a);  // leaves the row
      EXPECT_EQ(V.size(a), 6u);
      V.deallocateElementArray(a);
      EXPECT_TRUE(a.isNull());
    }
}

TEST(VectorArithmetic, ZmodAndTablesExchangeZeroAndOneCodes)
{
  const Ring *Z = Z_mod::create(101);
  VectorArithmetic VZ(Z);
  ElementArray a = VZ.allocateElementArray(2);
  // A reference to the underlying vector itself, not to its data, so it stays usable after the
  // push below makes the vector grow.
  auto &raw = ConcreteVectorArithmetic<CoefficientRingZZp>::vec(a);
  EXPECT_EQ(raw[0], 100);  // Z_mod stores zero as p - 1
  EXPECT_TRUE(Z->is_zero(VZ.ringElemFromElementArray(a, 0)));
  VZ.pushBackOne(a);
  EXPECT_EQ(raw[2], 0);
  EXPECT_EQ(VZ.integerFromElementArray(a, 2), 0);  // not a residue kind
  VZ.deallocateElementArray(a);

  // By tables: entry 0 (zero) is the word p - 1, entry p - 1 (one) the word 0.
  const Ring *T = rawARingZZp(101);
  VectorArithmetic VT(T);
  ElementArray b = VT.allocateElementArray(1);
  VT.pushBackOne(b);
  EXPECT_EQ(VT.ringElemFromElementArray(b, 0).get_word(), 100u);
  EXPECT_EQ(VT.ringElemFromElementArray(b, 1).get_word(), 0u);
  ElementArray c = VT.allocateElementArray();
  // Words and stored entries are swapped at the two ends: word 100 is zero and is stored as 0,
  // word 0 is one and is stored as 100. The 77 passed as third argument in the next call leaves no
  // trace in the result, so this kind does not use it.
  VT.from_ring_elem(c, ring_elem::from_word(100), ring_elem());
  VT.from_ring_elem(c, ring_elem::from_word(0), ring_elem::from_word(77));
  auto &rawc = ConcreteVectorArithmetic<Xq::ARingZZp>::vec(c);
  EXPECT_EQ(rawc[0], 0);
  EXPECT_EQ(rawc[1], 100);
  VT.deallocateElementArray(b);
  VT.deallocateElementArray(c);
}

TEST(VectorArithmetic, IntegerFromElementArrayIsTheSymmetricResidue)
{
  struct Case
  {
    const Ring *R;
    std::vector<int64_t> expected;  // for the residues 0, 1, 50, 51, 100
  };
  // Residues up to (101-1)/2 = 50 stand for themselves and larger ones have 101 subtracted: 51
  // gives -50 and 100 gives -1. The extension fields have no such integer, and their kinds answer
  // 0 even for an entry that is nonzero.
  const std::vector<int64_t> sym{0, 1, 50, -50, -1};
  const std::vector<int64_t> none{0, 0, 0, 0, 0};
  for (const Case &c : {Case{rawARingZZp(101), sym}, Case{rawARingZZpFlint(101), sym},
                        Case{rawARingGaloisField(101, 1), sym},
                        Case{xqtest::galois_field(8, 101, "a^2+4a+2"), none},
                        Case{xqtest::galois_field(10, 101, "a^2+4a+2"), none}})
    {
      VectorArithmetic V(c.R);
      gc_vector<ring_elem> v;
      for (long r : {0, 1, 50, 51, 100}) v.push_back(c.R->from_long(r));
      ElementArray a = V.elementArrayFromContainer(v);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(V.integerFromElementArray(a, i), c.expected[i]) << i;
      V.deallocateElementArray(a);
    }
}

TEST(VectorArithmetic, ElementArrayLifeCycleAndConversions)
{
  forEachRealCase([&](const VectorArithmetic &V, const Ring *R) {
    // A negative length is refused with an exception before any array exists, so there is nothing
    // to release.
    EXPECT_THROW(V.allocateElementArray(-1), std::length_error);
    ElementArray e0 = V.allocateElementArray(0);
    ElementArray e1 = V.allocateElementArray();
    EXPECT_EQ(V.size(e0), 0u);
    EXPECT_EQ(V.size(e1), 0u);
    V.deallocateElementArray(e0);
    V.deallocateElementArray(e1);
    EXPECT_TRUE(e0.isNull());

    // The pushes that follow read from the array they extend, so an entry must survive the growth
    // it causes. Index 3 holds -1 and is copied to index 4; index 2 holds 1 and arrives negated at
    // index 5. The last two entries show that a denominator of one and an absent denominator give
    // the same value.
    ElementArray a = V.allocateElementArray(2);  // 0, 0
    V.pushBackOne(a);                            // 1
    V.pushBackMinusOne(a);                       // -1
    V.pushBackElement(a, a, 3);                  // -1
    V.pushBackNegatedElement(a, a, 2);           // -1
    V.from_ring_elem(a, R->from_long(7), R->from_long(1));
    V.from_ring_elem(a, R->from_long(7), ring_elem());
    EXPECT_EQ(values(V, R, a), (std::vector<long>{0, 0, 1, -1, -1, -1, 7, 7}));
    EXPECT_EQ(V.denseNextNonzero(a, 0, 7), 2);
    EXPECT_EQ(V.denseNextNonzero(a, 0, 1), 2);  // none: last + 1
    EXPECT_EQ(V.denseNextNonzero(a, 5, 4), 5);  // first > last: last + 1
    gc_vector<ring_elem> back;
    V.appendToContainer(a, back);
    ASSERT_EQ(back.size(), 8u);
    EXPECT_TRUE(R->is_equal(back[6], R->from_long(7)));
    EXPECT_TRUE(R->is_zero(back[0]));
    V.deallocateElementArray(a);
  });
}

TEST(VectorArithmetic, RationalRingElementsAreSeparateCopies)
{
  IXq_initialize();
  VectorArithmetic V(globalQQ);
  ring_elem third;
  ASSERT_TRUE(globalQQ->from_rational(mpq_class(1, 3).get_mpq_t(), third));
  gc_vector<ring_elem> in{third};
  ElementArray a = V.elementArrayFromContainer(in);
  // Has to own its number: makeMonic next overwrites the entry in place with 1, and the array is
  // later released, yet this element must still read 1/3 after both.
  ring_elem out = V.ringElemFromElementArray(a, 0);
  V.makeMonic(a);  // the entry becomes 1
  EXPECT_TRUE(globalQQ->is_equal(out, third));
  EXPECT_TRUE(globalQQ->is_equal(V.ringElemFromElementArray(a, 0), globalQQ->one()));
  V.deallocateElementArray(a);
  EXPECT_TRUE(globalQQ->is_equal(out, third));
}

TEST(VectorArithmetic, DisplayCoefficient)
{
  IXq_initialize();
  struct Case
  {
    const Ring *R;
    long value;
    const char *text;
  };
  // The sign is always written, also for positive values. Minus three is held as the residue 98
  // modulo 101 but shown in its symmetric form.
  for (const Case &c : {Case{rawARingZZp(101), 5, "+5"}, Case{rawARingZZpFlint(101), -3, "-3"},
                        Case{globalQQ, 1, "+1"}})
    {
      VectorArithmetic V(c.R);
      gc_vector<ring_elem> v{c.R->from_long(c.value)};
      ElementArray a = V.elementArrayFromContainer(v);
      std::ostringstream o;
      V.displayCoefficient(o, a, 0);
      EXPECT_EQ(o.str(), c.text);
      V.deallocateElementArray(a);
    }
}

TEST(VectorArithmetic, EngineRingEntriesSurviveCollection)
{
  const PolyRing *R = xqtest::make_poly_ring("QQ", {"x", "y"});
  testing::internal::CaptureStdout();
  VectorArithmetic V(R);
  testing::internal::GetCapturedStdout();
  // After the inner block ends, this array is what keeps the 200 polynomials reachable. If its
  // storage were not scanned by the collector, they could be reclaimed while still in use.
  ElementArray a = V.allocateElementArray();
  {
    gc_vector<ring_elem> v;  // collected pointers: scanned storage
    for (int i = 0; i < 200; ++i)
      v.push_back(xqtest::poly(R, "x^" + std::to_string(i) + "*y + 1/3"));
    // Sends the elements through an array and back, which doubles v to 400 entries; the loop below
    // uses the first 200, which are still the originals.
    V.appendToContainer(V.elementArrayFromContainer(v), v);  // leaks one array: fine here
    for (int i = 0; i < 200; ++i) V.from_ring_elem(a, v[i], ring_elem());
  }
  // Allocating many short-lived polynomials before each collection gives wrongly freed memory a
  // chance to be reused, so that a lost entry would show up as a wrong text rather than survive by
  // luck.
  for (int k = 0; k < 3; ++k)
    {
      gc_vector<ring_elem> junk;
      for (int i = 0; i < 2000; ++i) junk.push_back(xqtest::poly(R, "x*y^5 + 7"));
      GC_gcollect();
    }
  for (int i = 0; i < 200; i += 37)
    EXPECT_EQ(xqtest::str(R, V.ringElemFromElementArray(a, i)),
              xqtest::str(R, xqtest::poly(R, "x^" + std::to_string(i) + "*y + 1/3")));
  V.deallocateElementArray(a);
}

// ---- row operations ------------------------------------------------------------

TEST(VectorArithmetic, RankOfASingularMatrixInEveryAlternative)
{
  // The third row is twice the second minus the first, so the rank is 2 over each of the rings. Id
  // instead has its leads in the order 2, 1, 0: no row meets an earlier pivot, and the leads 2, 3
  // and 5 exercise the scaling alone.
  const std::vector<std::vector<long>> M{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  const std::vector<std::vector<long>> Id{{0, 0, 2}, {0, 3, 0}, {5, 0, 0}};
  forEachRealCase([&](const VectorArithmetic &V, const Ring *R) {
    EXPECT_EQ(reducedRank<tbb::null_mutex>(V, R, M, false), 2);
    EXPECT_EQ(reducedRank<tbb::queuing_mutex>(V, R, M, true), 2);
    EXPECT_EQ(reducedRank<tbb::null_mutex>(V, R, Id, false), 3);
  });
}

TEST(VectorArithmetic, CancellationForms)
{
  forEachRealCase([&](const VectorArithmetic &V, const Ring *R) {
    MemoryBlock block;
    // dense = (3, 5, 7, 0); pivot rows (1, 2 at column 2), (-1, 4 at 1..3), (1).
    SparseRow p1 = makeRow(V, R, {1, 0, 2, 0}, block);
    SparseRow pm = makeRow(V, R, {0, -1, 0, 4}, block);
    SparseRow p0 = makeRow(V, R, {0, 0, 1, 0}, block);
    SparseRow d0 = makeRow(V, R, {3, 5, 7, 0}, block);
    ElementArray dense = V.allocateElementArray(4);
    V.fillDenseArray(dense, d0.coeffs, d0.columns);
    // Starts empty and gets one multiplier per recorded cancellation, in call order. Each is the
    // factor by which the pivot row was added: 3 + (-3)*1 = 0 in column 0, and 7 + (-3)*2 = 1 in
    // column 2.
    ElementArray mult = V.allocateElementArray();
    V.denseCancelFromSparse(dense, p1.coeffs, p1.columns, mult);   // -3
    EXPECT_EQ(values(V, R, dense), (std::vector<long>{0, 5, 1, 0}));
    // With a lead of -1 the factor keeps the sign of the dense entry: 5 + 5*(-1) = 0 in column 1,
    // and 0 + 5*4 = 20 in column 3.
    V.denseCancelFromSparse(dense, pm.coeffs, pm.columns, mult);   // first -1: +5
    EXPECT_EQ(values(V, R, dense), (std::vector<long>{0, 0, 1, 20}));
    V.denseCancelFromSparse(dense, p0.coeffs, p0.columns, mult);   // one entry: -1
    EXPECT_EQ(values(V, R, dense), (std::vector<long>{0, 0, 0, 20}));
    EXPECT_EQ(values(V, R, mult), (std::vector<long>{-3, 5, -1}));
    // Filling touches only the columns of the sparse row, so the 20 left in column 3 stays. The
    // cancellation after it is the form that records no multiplier.
    V.fillDenseArray(dense, p0.coeffs, p0.columns);               // (0, 0, 1, 20)
    V.denseCancelFromSparse(dense, p0.coeffs, p0.columns);
    EXPECT_EQ(values(V, R, dense), (std::vector<long>{0, 0, 0, 20}));
    for (auto *a : {&p1.coeffs, &pm.coeffs, &p0.coeffs, &d0.coeffs, &dense, &mult})
      V.deallocateElementArray(*a);
  });
}

TEST(VectorArithmetic, GatherThenFillRestoresTheRow)
{
  forEachRealCase([&](const VectorArithmetic &V, const Ring *R) {
    MemoryBlock block;
    tbb::null_mutex lock;
    SparseRow d = makeRow(V, R, {0, 4, 0, -2, 9, 0}, block);
    ElementArray dense = V.allocateElementArray(6);
    V.fillDenseArray(dense, d.coeffs, d.columns);
    ElementArray sparse = V.allocateElementArray(3);  // released by the gather
    Range<int> cols;
    // Both ends of the range are included. Column 1 lies before it, so its 4 is neither gathered
    // nor cleared, while the gathered columns 3 and 4 become zero in the work row.
    V.safeDenseToSparse(dense, sparse, cols, 2, 5, block, lock);
    EXPECT_EQ(values(V, R, sparse), (std::vector<long>{-2, 9}));
    EXPECT_EQ(std::vector<int>(cols.begin(), cols.end()), (std::vector<int>{3, 4}));
    EXPECT_EQ(values(V, R, dense), (std::vector<long>{0, 4, 0, 0, 0, 0}));
    V.fillDenseArray(dense, sparse, cols);
    EXPECT_EQ(values(V, R, dense), (std::vector<long>{0, 4, 0, -2, 9, 0}));
    // A range without nonzero entries gives an empty row.
    V.safeDenseToSparse(dense, sparse, cols, 5, 5, block, lock);
    EXPECT_EQ(V.size(sparse), 0u);
    EXPECT_EQ(cols.size(), 0);
    // A first column beyond the last is a valid empty range and gives an empty row as well.
    V.safeDenseToSparse(dense, sparse, cols, 3, 2, block, lock);
    EXPECT_EQ(V.size(sparse), 0u);
    for (auto *a : {&d.coeffs, &dense, &sparse}) V.deallocateElementArray(*a);
  });
}

TEST(VectorArithmetic, ParallelGatherWithAQueuingMutex)
{
  const Ring *R = rawARingZZpFlint(32003);
  VectorArithmetic V(R);
  MemoryBlock block;
  tbb::queuing_mutex lock;
  constexpr int ncols = 64, nrows = 200;
  // Each thread appends to the slot of its own number, so these vectors need no lock. What the
  // threads share for writing is the memory block.
  std::vector<ElementArray> sparse[2];
  std::vector<Range<int>> cols[2];
  auto work = [&](int t) {
    ElementArray dense = V.allocateElementArray(ncols);
    for (int r = 0; r < nrows; ++r)
      {
        // Writes residues straight into the storage, which is possible because this kind keeps
        // them as plain machine words. The cast to the concrete type is valid only for an array
        // made by the FLINT alternative.
        auto &d = ConcreteVectorArithmetic<Xq::ARingZZpFlint>::vec(dense);
        for (int c = t; c < ncols; c += 2) d[c] = static_cast<mp_limb_t>(r + 1);
        ElementArray s = V.allocateElementArray();
        Range<int> cs;
        // The lock protects the column ranges both threads take from the one block. The gather
        // also zeroes the thread's work row, ready for the next round.
        V.safeDenseToSparse(dense, s, cs, 0, ncols - 1, block, lock);
        sparse[t].push_back(s);
        cols[t].push_back(cs);
      }
    V.deallocateElementArray(dense);
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  for (int t = 0; t < 2; ++t)
    for (int r = 0; r < nrows; ++r)
      {
        ASSERT_EQ(cols[t][r].size(), ncols / 2);
        // Thread 0 owns the even columns and thread 1 the odd ones, so two ranges that overlapped
        // in the block would show as a column of the wrong parity. The values stay at most 200,
        // far below half of 32003, so the symmetric residue equals r + 1.
        for (int j = 0; j < ncols / 2; ++j) ASSERT_EQ(cols[t][r][j], t + 2 * j);
        ASSERT_EQ(V.integerFromElementArray(sparse[t][r], 0), r + 1);
        V.deallocateElementArray(sparse[t][r]);
      }
}

TEST(VectorArithmetic, MakeMonic)
{
  IXq_initialize();
  // Over QQ (2/3, 4) becomes (1, 6).
  VectorArithmetic Q(globalQQ);
  ring_elem twoThirds;
  ASSERT_TRUE(globalQQ->from_rational(mpq_class(2, 3).get_mpq_t(), twoThirds));
  gc_vector<ring_elem> v{twoThirds, globalQQ->from_long(4)};
  ElementArray a = Q.elementArrayFromContainer(v);
  // Multiplies the row by the inverse of its lead, here 3/2, so the 4 becomes 6.
  Q.makeMonic(a);
  EXPECT_EQ(values(Q, globalQQ, a), (std::vector<long>{1, 6}));
  Q.makeMonic(a);  // already monic: unchanged
  EXPECT_EQ(values(Q, globalQQ, a), (std::vector<long>{1, 6}));
  Q.deallocateElementArray(a);

  // A zero first entry: division by zero for every kind, the row unchanged;
  // an empty row is left as it is.
  forEachRealCase([&](const VectorArithmetic &V, const Ring *R) {
    gc_vector<ring_elem> w{R->from_long(0), R->from_long(3)};
    ElementArray b = V.elementArrayFromContainer(w);
    // Caught by hand rather than with EXPECT_THROW so that the message can be compared too, for
    // each kind of ring.
    try
      {
        V.makeMonic(b);
        ADD_FAILURE() << "no exception";
      }
    catch (const exc::division_by_zero_error &e)
      {
        EXPECT_STREQ(e.what(), "division by zero");
      }
    // The failure must come before any entry is written; a caller that catches the exception still
    // has its row.
    EXPECT_EQ(values(V, R, b), (std::vector<long>{0, 3}));
    V.deallocateElementArray(b);
    ElementArray empty = V.allocateElementArray();
    V.makeMonic(empty);
    EXPECT_EQ(V.size(empty), 0u);
    V.deallocateElementArray(empty);
  });

  // The classic case: ZZ/7 by tables.
  const Ring *Z7 = rawARingZZp(7);
  VectorArithmetic V7(Z7);
  gc_vector<ring_elem> z{Z7->from_long(0), Z7->from_long(4)};
  ElementArray d = V7.elementArrayFromContainer(z);
  EXPECT_THROW(V7.makeMonic(d), exc::division_by_zero_error);
  // The 4 is unchanged; values() meets -3, the same class modulo 7, before it would reach 4.
  EXPECT_EQ(values(V7, Z7, d), (std::vector<long>{0, -3}));
  V7.deallocateElementArray(d);

  // Modulo a composite number a non-unit lead is refused by the ring (an
  // engine error), never handed to FLINT's inverse; the row is unchanged.
  const Ring *Z6 = rawARingZZpFlint(6);
  VectorArithmetic V6(Z6);
  // The lead 2 shares the factor 2 with 6 and so has no inverse, though it is not zero. That is
  // why the expected exception is the engine's error and not the division by zero above.
  gc_vector<ring_elem> w{Z6->from_long(2), Z6->from_long(1)};
  ElementArray c = V6.elementArrayFromContainer(w);
  EXPECT_THROW(V6.makeMonic(c), exc::engine_error);
  EXPECT_EQ(values(V6, Z6, c), (std::vector<long>{2, 1}));
  V6.deallocateElementArray(c);
}
