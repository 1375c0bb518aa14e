// Subduction against a subalgebra, and the interreduction holder.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "groebner-computations/sagbi.hpp"
#include "interreduce.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "support/collected-fixture.hpp"

namespace {

// k[x^2, xy, y^2] by the tags t1, t2, t3; J eliminates x and y.
class Subduction : public xqtest::CollectedTest
{
 protected:
  const PolyRing *R =
      gbtest::ring("ZZ/32003", {"x", "y", "t1", "t2", "t3"}, "grevlex(2),grevlex(3)");
  GBComputation *J = gbsupport::run_gb(xqtest::matrix(R, "t1-x^2, t2-x*y, t3-y^2"));
  const RingMap *phi = RingMap::make(xqtest::matrix(R, "x, y, x^2, x*y, y^2"));

  std::string subduct(const std::string &f, GBComputation *with)
  {
    const Matrix *r = sagbi::subduct(1, xqtest::matrix(R, f), phi, with);
    return r == nullptr ? "null" : xqtest::str(r);
  }
};

}  // namespace

TEST_F(Subduction, SubductsEveryTerm)
{
  ASSERT_NE(J, nullptr);
  EXPECT_EQ(subduct("x^2*y^2+x^3*y", J), "0");
  // x^3 is no polynomial in the generators; x^2 then is.
  EXPECT_EQ(subduct("x^3+x^2", J), "x3");
  EXPECT_EQ(subduct("x^3+x*y^2+x^2*y^4+y^2", J), "x3+xy2");
  // Zero never reaches J, so any J will do.
  EXPECT_EQ(subduct("0", nullptr), "0");
  // Only row 0 is subducted.
  const Matrix *two = sagbi::subduct(1, xqtest::matrix(R, "x^2, x; y^2, y"), phi, J);
  EXPECT_EQ(xqtest::str(two), "0, x; 0, 0");
}

TEST_F(Subduction, Refusals)
{
  const Matrix *q = xqtest::matrix(xqtest::coefficient_ring("QQ"), "1");
  clear_error();
  EXPECT_EQ(sagbi::subduct(1, q, phi, J), nullptr);
  EXPECT_STREQ(error_message(), "expected polynomial ring");
  clear_error();
  EXPECT_EQ(sagbi::subduct1(1, xqtest::coefficient_ring("QQ"), R, q, phi, phi, phi, J, J),
            nullptr);
  EXPECT_STREQ(error_message(), "expected polynomial ring");
  clear_error();
  // A map that disagrees with J (t1 -> y^2) would subtract y^2 from x^2
  // for ever: the lead term stays, and subduction stops.
  const RingMap *bad = RingMap::make(xqtest::matrix(R, "x, y, y^2, x*y, y^2"));
  EXPECT_EQ(sagbi::subduct(1, xqtest::matrix(R, "x^2"), bad, J), nullptr);
  EXPECT_STREQ(error_message(),
               "subduction does not lower the lead term: the ring map and the Groebner basis "
               "of the tags disagree");
  clear_error();
}

TEST_F(Subduction, TwoRingForm)
{
  // T = S = R, phi1 = phi2 = identity, phi3 the identity too: the first
  // lead term whose normal form is nonzero is removed by its remainder in
  // J1 until f is zero or its lead normal form vanishes.
  const RingMap *id = RingMap::make(xqtest::matrix(R, "x, y, t1, t2, t3"));
  const RingMap *zero = RingMap::make(xqtest::matrix(R, "0, 0, 0, 0, 0"));
  EXPECT_EQ(xqtest::str(sagbi::subduct1(1, R, R, xqtest::matrix(R, "0"), id, id, id, J, J)),
            "0");
  // phi3 sends everything to zero: f comes back unchanged at once.
  EXPECT_EQ(xqtest::str(sagbi::subduct1(1, R, R, xqtest::matrix(R, "x^2+y"), id, id, zero, J, J)),
            "x2+y");
  EXPECT_FALSE(error());
}

// An interrupt ends subduction between steps; subducting the partial result
// again finishes it, and finished entries come back unchanged.
TEST_F(Subduction, InterruptStopsAndSubductingAgainResumes)
{
  ASSERT_NE(J, nullptr);
  const Matrix *m = xqtest::matrix(R, "x^3+x*y^2+x^2*y^4+y^2, x^2*y^2+x^3*y, x^3+x^2");
  const std::string full = "x3+xy2, 0, x3";
  ComputationStatusCode status = StatusCreated;
  EXPECT_EQ(xqtest::str(sagbi::subduct(1, m, phi, J, &status)), full);
  EXPECT_EQ(status, StatusDone);
  int interrupted = 0;
  for (long k = 1; k <= 40; k++)
    {
      SCOPED_TRACE(k);
      host::raise_interrupt_after(k);
      const Matrix *part = sagbi::subduct(1, m, phi, J, &status);
      host::clear_interrupt();
      ASSERT_NE(part, nullptr) << take_error_message();
      if (status == StatusInterrupted) interrupted++;
      EXPECT_EQ(xqtest::str(sagbi::subduct(1, part, phi, J, &status)), full);
      EXPECT_EQ(status, StatusDone);
    }
  EXPECT_GT(interrupted, 2);
  EXPECT_FALSE(error());
}

// A map that sends t1 to -x^2 makes the two-ring form add t1 for ever
// (f = x^2 + k t1 never repeats and never vanishes); the interrupt ends it,
// the lead term still in f.
TEST_F(Subduction, InterruptEndsADivergentTwoRingSubduction)
{
  ASSERT_NE(J, nullptr);
  const RingMap *id = RingMap::make(xqtest::matrix(R, "x, y, t1, t2, t3"));
  const RingMap *minus = RingMap::make(xqtest::matrix(R, "x, y, -x^2, x*y, y^2"));
  ComputationStatusCode status = StatusCreated;
  host::raise_interrupt_after(500);
  const Matrix *r = sagbi::subduct1(1, R, R, xqtest::matrix(R, "x^2, y"), id, minus, id, J, J,
                                    &status);
  host::clear_interrupt();
  ASSERT_NE(r, nullptr) << take_error_message();
  EXPECT_EQ(status, StatusInterrupted);
  std::string text = xqtest::str(r);
  // x2 plus or minus some multiple of t1, then y
  const std::string head = "x2", tail = "t1, y";
  bool shape = text.size() > head.size() + tail.size() + 1 && text.compare(0, 2, head) == 0 &&
               text.compare(text.size() - tail.size(), tail.size(), tail) == 0 &&
               (text[2] == '+' || text[2] == '-');
  for (size_t i = 3; shape && i < text.size() - tail.size(); i++)
    shape = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
  EXPECT_TRUE(shape) << text;
  EXPECT_FALSE(error());
}

TEST(Interreducer, ShowsSingleElements)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  const FreeModule *F = R->make_FreeModule(1);
  gc_vector<gbvector *> elems{gbtest::gvec(R, F, "x^2+y+1"), gbtest::gvec(R, F, "y")};
  Interreducer I(R->get_gb_ring(), F, elems);
  std::string out;
  emit_capture_begin(&out);
  I.showElem(0, -1);
  I.showElem(1, -1);
  I.showElem(0, 1);
  emit_capture_end();
  EXPECT_EQ(out, "x2<1>+y<1>+1<1>y<1>x2<1>+...");
  clear_error();
  I.showElem(2, -1);
  EXPECT_STREQ(error_message(), "element index out of range");
  clear_error();
}
