// Immutable matrices and ring maps over polynomial rings.
#include <gtest/gtest.h>

#include <string>

#include "free-modules/freemod.hpp"
#include "interface/aring.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "support/polys.hpp"

using xqtest::make_poly_ring;
using xqtest::poly;
using xqtest::str;

namespace {

std::string text(const Matrix *m)
{
  buffer o;
  m->text_out(o);
  return o.to_std_string();
}

std::string text(const RingMap *f)
{
  buffer o;
  f->text_out(o);
  return o.to_std_string();
}

}  // namespace

TEST(Matrix, PrintsRowByRowInPaddedColumns)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"}, "grevlex");
  // Commas separate entries and semicolons separate rows.
  const Matrix *m = xqtest::matrix(R, "x^2 + y, 0, 1; -y, x*y, 3");
  EXPECT_EQ(m->n_rows(), 2);
  EXPECT_EQ(m->n_cols(), 3);
  // Each column is as wide as its longest entry, plus one space: "0" is padded to the width of
  // "xy". The last column gets no padding.
  EXPECT_EQ(text(m), "x2+y 0  1\n-y   xy 3\n");
  EXPECT_EQ(str(R, m->elem(1, 1)), "xy");
  EXPECT_TRUE(R->is_zero(m->elem(0, 1)));
  EXPECT_FALSE(m->is_zero());
  // With no columns, each of the two rows still prints its line end.
  EXPECT_EQ(text(Matrix::zero(R->make_FreeModule(2), R->make_FreeModule(0))), "\n\n");
}

TEST(Matrix, CompareTransposeAndArithmetic)
{
  const PolyRing *R = make_poly_ring("QQ", {"x", "y"}, "grevlex");
  const Matrix *a = xqtest::matrix(R, "x, y; 0, x");
  const Matrix *b = xqtest::matrix(R, "x, y; 0, x");
  const Matrix *c = xqtest::matrix(R, "x, y; 1, x");
  EXPECT_TRUE(a->is_equal(*b));
  EXPECT_FALSE(a->is_equal(*c));
  EXPECT_TRUE(a->is_homogeneous());
  // The first column of c holds x and 1, of degrees 1 and 0, while both rows have the same degree,
  // so no single degree fits that column.
  EXPECT_FALSE(c->is_homogeneous());
  EXPECT_EQ(text(a->transpose()), "x 0\ny x\n");
  EXPECT_TRUE(a->transpose()->transpose()->is_equal(*a));
  const Matrix *sum = *a + *c;
  EXPECT_EQ(text(sum), "2x 2y\n1  2x\n");
  EXPECT_EQ(text(*c - *a), "0 0\n1 0\n");
  // Equal entries over source modules of other degrees are different maps.
  EXPECT_FALSE((*c - *a)->is_equal(*xqtest::matrix(R, "0, 0; 1, 0")));
  const Matrix *prod = *a * *c;
  // Row 0 is x*x + y*1 and x*y + y*x; row 1 is x*1 and x*x.
  EXPECT_EQ(text(prod), "x2+y 2xy\nx    x2\n");
  const Matrix *id = Matrix::identity(R->make_FreeModule(2));
  EXPECT_TRUE((*id * *a)->is_equal(*a));
  EXPECT_TRUE(Matrix::zero(R->make_FreeModule(2), R->make_FreeModule(2))->is_zero());
  // The lead term of the column (y, x) is x in row 1 (monomials decide
  // before components).
  EXPECT_EQ(text(a->lead_term()), "x 0\n0 x\n");
  EXPECT_EQ(text(a->concat(*c)), "x y x y\n0 x 1 x\n");
  // Clears any earlier error so that the message checked below can only come from the product.
  clear_error();
  // Two columns cannot meet one row: the product is null and the reason is left in the error
  // state, with no exception.
  EXPECT_EQ(*a * *xqtest::matrix(R, "x, y, 1"), nullptr);
  EXPECT_STREQ(error_message(), "matrix multiplication: matrix sizes don't match");
  clear_error();
}

TEST(RingMap, SwapsVariables)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"}, "grevlex");
  // The one-row matrix lists the images in the order of the variables: x goes to y and y goes to
  // x, so x^2 + y becomes y^2 + x.
  const RingMap *phi = RingMap::make(xqtest::matrix(R, "y, x"));
  EXPECT_EQ(phi->get_ring(), R);
  RingElement *f = RingElement::make_raw(R, poly(R, "x^2 + y"));
  EXPECT_EQ(str(R, phi->eval(f)->get_value()), "y2+x");
  std::string t = text(phi);
  // Only the start and the end of the text are compared, 15 and 9 characters; what the ring prints
  // after its variables is left open.
  EXPECT_EQ(t.substr(0, 15), "map(AZZ/101[x,y");
  EXPECT_EQ(t.substr(t.size() - 9), ", {y, x})");
  EXPECT_TRUE(phi->is_equal(RingMap::make(xqtest::matrix(R, "y, x"))));
  EXPECT_FALSE(phi->is_equal(RingMap::make(xqtest::matrix(R, "x, y"))));
  // Maps built separately but equal must hash alike.
  EXPECT_EQ(phi->hash(), RingMap::make(xqtest::matrix(R, "y, x"))->hash());
}

TEST(RingMap, NonMonomialImagesIntoAnotherRing)
{
  const PolyRing *R = make_poly_ring("QQ", {"x", "y"}, "grevlex");
  const PolyRing *S = make_poly_ring("QQ", {"t"}, "grevlex");
  const RingMap *phi = RingMap::make(xqtest::matrix(S, "t + 1, t^2"));
  // (t + 1)^2 - t^2 + 1/2: the squares cancel, which leaves 2t + 3/2. Images of several terms thus
  // have to be expanded and collected.
  EXPECT_EQ(str(S, R->eval(phi, poly(R, "x^2 - y + 1/2"), 0)), "2t+3/2");
  // Into the coefficient ring: evaluation at a point.
  const RingMap *at = RingMap::make(xqtest::matrix(globalQQ, "2, 3"));
  // At x = 2, y = 3 the value is 4 - 3 + 1/2 = 3/2.
  EXPECT_EQ(str(globalQQ, R->eval(at, poly(R, "x^2 - y + 1/2"), 0)), "3/2");
}

TEST(RingMap, MapsMatrices)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"}, "grevlex");
  const RingMap *phi = RingMap::make(xqtest::matrix(R, "y, 0"));
  const Matrix *m = xqtest::matrix(R, "x, y; x*y, x + 1");
  // The map is applied entry by entry, and the caller supplies the target module, here of rank 2
  // to match the rows of m. With x going to y and y to 0, the entry x*y vanishes and x + 1 becomes
  // y + 1.
  const Matrix *n = phi->eval(R->make_FreeModule(2), m);
  EXPECT_EQ(text(n), "y 0\n0 y+1\n");
}
