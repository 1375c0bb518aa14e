// The debug printers: each writes its object's text through emit.
#include <gtest/gtest.h>

#include <gmp.h>
#include <mpfr.h>

#include <functional>
#include <string>

#include "debug.hpp"
#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring.hpp"
#include "matrices/mutable-matrix.hpp"
#include "monomials/monideal.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "ring-elements/ring-element.hpp"
#include "support/exports.hpp"
#include "support/monideals.hpp"
#include "support/polys.hpp"

using namespace xqtest;

namespace {

// The capture writes through a pointer to the local string, so it has to be ended before the
// function returns.
std::string captured(const std::function<void()> &f)
{
  std::string out;
  emit_capture_begin(&out);
  f();
  emit_capture_end();
  return out;
}

}  // namespace

TEST(DebugPrinters, IntArrays)
{
  Xq_arrayint a = Xq_makearrayint(3);
  for (int i = 0; i < 3; i++) a->array[i] = i + 1;
  EXPECT_EQ(captured([&] { dintarray(a); }), "[1, 2, 3]");
  EXPECT_EQ(captured([&] { dintarray(Xq_makearrayint(0)); }), "[]");
}

TEST(DebugPrinters, RingObjects)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"});
  ring_elem f = poly(R, "x2+1");
  EXPECT_EQ(captured([&] { dringelem(R, f); }), "x2+1");
  // get_poly hands over the bare term list, which needs R beside it to be printed.
  EXPECT_EQ(captured([&] { dNterm(R, f.get_poly()); }), "x2+1");
  ring_elem c = poly(R, "1");
  EXPECT_EQ(captured([&] { dringelem(R, c); }), "1");
  EXPECT_EQ(captured([&] { drelem(elem(R, "x-y")); }), str(elem(R, "x-y")));
  vec v = vector(R, "x, 0, y");
  buffer o;
  // The expected text comes from the object's own printer, here and for the matrix, module and
  // ring below, so these checks cover the forwarding and not the format itself.
  R->vec_text_out(o, v, true, false, false);
  // A line of its own (emit_line first ends a line left open).
  EXPECT_EQ(captured([&] {
              // drelem leaves its line open, so dvec first ends it and then writes its own line.
              // That gives the newline in the middle; dvec alone, below, has none in front.
              drelem(elem(R, "x-y"));
              dvec(R, v);
            }),
            str(elem(R, "x-y")) + "\n" + o.to_std_string() + "\n");
  EXPECT_EQ(captured([&] { dvec(R, v); }), o.to_std_string() + "\n");
  const Matrix *m = matrix(R, "x, y");
  buffer mo;
  m->text_out(mo);
  EXPECT_EQ(captured([&] { dmatrix(m); }), mo.to_std_string());
  buffer fo;
  m->rows()->text_out(fo);
  EXPECT_EQ(captured([&] { dfree(m->rows()); }), fo.to_std_string());
  buffer ro;
  R->text_out(ro);
  EXPECT_EQ(captured([&] { pring(R); }), ro.to_std_string());
  // Exponent vectors: {2, 0} is x^2 and {0, 1} is y. The printout puts y first and a space after
  // each generator.
  MonomialIdeal *I = monideal(R, {{2, 0}, {0, 1}});
  EXPECT_EQ(captured([&] { dmonideal(I); }), "y x2 ");
}

TEST(DebugPrinters, NumbersAndStashes)
{
  mpfr_t x;
  mpfr_init2(x, 53);
  // 1.5 is exact in binary, so the rounding mode does not matter.
  mpfr_set_d(x, 1.5, MPFR_RNDN);
  std::string out = captured([&] { dRRR(x); });
  mpfr_clear(x);
  EXPECT_EQ(out.back(), '\n');
  EXPECT_NE(out.find("1.5"), std::string::npos) << out;

  mpz_t n;
  mpz_init_set_str(n, "123456789012345678901234567890", 10);
  // showint writes to standard error and not through emit, so captured would see nothing.
  testing::internal::CaptureStderr();
  showint(n);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " 123456789012345678901234567890 ");
  mpz_clear(n);

  const PolyRing *R = make_poly_ring("ZZ/101", {"x"});
  // Building an ideal first means the mi_node stash is there to be found, whichever tests ran
  // earlier.
  monideal(R, {{1}});
  out = captured([] { dstash(); });
  EXPECT_NE(out.find("stash mi_node"), std::string::npos) << out;
}

TEST(DebugPrinters, GroebnerVectorsAndMutableMatrices)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"});
  GBRing *G = R->get_gb_ring();
  ASSERT_NE(G, nullptr);
  gbvector *v = R->translate_gbvector_from_ringelem(poly(R, "x2-y"));
  buffer o;
  G->gbvector_text_out(o, nullptr, v, -1);
  // Without this check two empty strings would pass as equal below.
  EXPECT_FALSE(o.to_std_string().empty());
  EXPECT_EQ(captured([&] { dgbvec(G, v); }), o.to_std_string());

  MutableMatrix *M = MutableMatrix::zero_matrix(coefficient_ring("ZZ/101"), 2, 2, true);
  ASSERT_NE(M, nullptr);
  buffer mo;
  M->text_out(mo);
  EXPECT_EQ(captured([&] { dmutablemat(M); }), mo.to_std_string());
}

TEST(DebugPrinters, ExportedNames)
{
  // The plain names are exported with C linkage. Those starting with _Z are mangled C++ names that
  // carry the parameter types, so _Z7dmatrixPK6Matrix is dmatrix(const Matrix *), and a changed
  // signature would remove the symbol.
  std::set<std::string> syms = dynamic_symbols(XQ_ENGINE_LIBRARY);
  for (const char *name : {"dintarray", "dringelem", "dNterm", "dvec", "dgbvec", "dmutablemat",
                           "dmonideal", "dstash", "dRRR", "pring", "_Z7showintPK12__mpz_struct",
                           "_Z7dmatrixPK6Matrix", "_Z6drelemPK11RingElement",
                           "_Z5dfreePK10FreeModule", "_Z8drespolyPK8res_polyPK7resterm",
                           "_Z9drespoly2PK9res2_polyPK8res2term",
                           "_Z8dhermiteP18HermiteComputation"})
    EXPECT_TRUE(syms.count(name)) << name;
}
