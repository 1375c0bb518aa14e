// Translations of the polynomial ring between its vectors and the Groebner
// form: components, Schreyer base monomials, order, and denominators over QQ.
#include <gtest/gtest.h>

#include <gc.h>

#include <string>

#include "computations/Eschreyer.hpp"
#include "gb-fixtures.hpp"
#include "groebner-computations/gbring-translate.hpp"
#include "interface/aring.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/ZZ.hpp"

using gbtest::gb;
using gbtest::text;
using xqtest::str;

namespace {

TEST(GBTranslate, VectorsRoundTrip)
{
  for (const char *coefficients : {"ZZ/101", "Zmod/101", "ZZ", "QQ:flint"})
    {
      SCOPED_TRACE(coefficients);
      const PolyRing *R = gbtest::ring(coefficients, {"x", "y"});
      const GBRing *G = gb(R);
      FreeModule *F = R->make_FreeModule(3);
      vec v = xqtest::vector(R, "x2+y, 0, -3xy+1");
      ring_elem denom;
      gbvector *g = R->translate_gbvector_from_vec(F, v, denom);
      EXPECT_TRUE(G->get_coefficients()->is_equal(denom, G->one()));
      // Terms are ordered by monomial across the components, so the entries of the vector are
      // interleaved, and components count from 1. The zero second entry leaves no term.
      EXPECT_EQ(text(G, g), "x2<1>-3xy<3>+y<1>+1<3>");
      EXPECT_EQ(str(R, R->translate_gbvector_to_vec(F, g), 3), "x2+y, 0, -3xy+1");
      // Null stands for the zero vector in both forms and must go through both translations.
      EXPECT_EQ(R->translate_gbvector_from_vec(F, nullptr, denom), nullptr);
      EXPECT_EQ(R->translate_gbvector_to_vec(F, nullptr), nullptr);
    }
}

TEST(GBTranslate, SchreyerBaseMonomials)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  const GBRing *G = gb(R);
  FreeModule *F = gbtest::schreyer_module(R, {"y2", "x"});
  vec v = xqtest::vector(R, "x+1, x2+y");
  ring_elem denom;
  gbvector *g = R->translate_gbvector_from_vec(F, v, denom);
  // x e_1 = xy2, e_1 = y2, x2 e_2 = x3, y e_2 = xy, in the induced order.
  EXPECT_EQ(text(G, g), "x3<2>+xy2<1>+xy<2>+y2<1>");
  // Each term must be strictly greater than the next; two equal neighbours would mean terms that
  // should have been merged.
  for (const gbvector *t = g; t != nullptr && t->next != nullptr; t = t->next)
    EXPECT_EQ(G->gbvector_compare(F, t, t->next), 1);
  EXPECT_EQ(str(R, R->translate_gbvector_to_vec(F, g), 2), "x+1, x2+y");
}

TEST(GBTranslate, DenominatorsOverQQ)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  const GBRing *G = gb(R);
  FreeModule *F = R->make_FreeModule(2);
  vec v = xqtest::vector(R, "1/2x+1/3y, -5/4");
  ring_elem denom;
  gbvector *g = R->translate_gbvector_from_vec(F, v, denom);
  // The multiplier is the least common multiple of 2, 3 and 4, so 1/2x becomes 6x, 1/3y becomes 4y
  // and -5/4 becomes -15. It is read as an integer although the coefficients of R are rationals.
  EXPECT_EQ(mpz_get_si(RingZZ::get_mpz(denom)), 12);
  EXPECT_EQ(text(G, g), "6x<1>+4y<1>-15<2>");
  // The plain translation back does not know the multiplier and returns the scaled vector; only
  // the form that is given denom restores the fractions.
  EXPECT_EQ(str(R, R->translate_gbvector_to_vec(F, g), 2), "6x+4y, -15");
  EXPECT_EQ(str(R, R->translate_gbvector_to_vec_denom(F, g, denom), 2), "1/2x+1/3y, -5/4");
  // The divisor may be negative and need not divide the coefficients: 6, 4 and -15 over -3 give
  // -2, -4/3 and 5.
  EXPECT_EQ(str(R, R->translate_gbvector_to_vec_denom(F, g, globalZZ->from_long(-3)), 2),
            "-2x-4/3y, 5");
  // Integer coefficients need no multiplier.
  gbvector *h = R->translate_gbvector_from_vec(F, xqtest::vector(R, "2x, 3"), denom);
  EXPECT_EQ(mpz_get_si(RingZZ::get_mpz(denom)), 1);
  EXPECT_EQ(text(G, h), "2x<1>+3<2>");
}

TEST(GBTranslate, DenominatorOverAField)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x"});
  const Ring *K = R->getCoefficients();
  FreeModule *F = R->make_FreeModule(1);
  ring_elem denom;
  gbvector *g = R->translate_gbvector_from_vec(F, xqtest::vector(R, "2x+4"), denom);
  // Over a field the divisor is an element of the coefficient field and not an integer of
  // globalZZ. It is chosen freely here: 2x+4 divided by 2 is x+2.
  EXPECT_EQ(str(R, R->translate_gbvector_to_vec_denom(F, g, K->from_long(2)), 1), "x+2");
}

TEST(GBTranslate, RingElements)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  const GBRing *G = gb(R);
  // This form returns no multiplier, so the factor 6 that clears 1/6 and 2/3 is lost to the
  // caller, and the result stands for the polynomial only up to a scalar.
  gbvector *g = R->translate_gbvector_from_ringelem(xqtest::poly(R, "x2-1/6y+2/3"));
  EXPECT_EQ(text(G, g), "6x2-y+4");
  // Component 0 marks a ring element, in contrast to module vectors, whose components start at 1.
  for (const gbvector *t = g; t != nullptr; t = t->next) EXPECT_EQ(t->comp, 0);
  EXPECT_EQ(R->translate_gbvector_from_ringelem(xqtest::poly(R, "0")), nullptr);
  const PolyRing *P = gbtest::ring("ZZ/7", {"x"});
  EXPECT_EQ(text(gb(P), P->translate_gbvector_from_ringelem(xqtest::poly(P, "3x+9"))), "3x+2");
}

TEST(GBTranslate, GBMatrixRoundTrip)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  const Matrix *m = xqtest::matrix(R, "x, 1/2y; y2, 0");
  GBMatrix g(m);
  ASSERT_EQ(g.n_cols(), 2);
  EXPECT_EQ(text(gb(R), g.column_list[1]), "y<1>");
  // The columns come back only up to a scalar: 1/2y was cleared to y on the way in, and the factor
  // is not put back.
  EXPECT_EQ(str(g.to_matrix()), "x, y; y2, 0");
}

TEST(GBTranslate, BatchLaysManyTermsOutInChunks)
{
  // A batch gives the vectors translate_gbvector_to_vec gives, one by one;
  // past some 65000 terms they lie in shared chunks (a term is then not
  // the start of its own collected object), which keep their terms and
  // their coefficients (rationals are collected objects) through
  // collections while the vectors are held.
  for (const char *coefficients : {"ZZ/101", "QQ"})
    for (bool schreyer : {false, true})
      {
        SCOPED_TRACE(std::string(coefficients) + (schreyer ? " Schreyer" : ""));
        const PolyRing *R = gbtest::ring(coefficients, {"x", "y", "z", "w", "v"});
        FreeModule *F = schreyer ? gbtest::schreyer_module(R, {"y2", "x"}) : R->make_FreeModule(2);
        // With six terms in a and three in b, the powers 1 to 16 have 74612 and 968 terms,
        // together 75580. That is enough to pass the limit at which chunks are used.
        const ring_elem a = xqtest::poly(R, "x+2y+3z+w-v+1/2");
        const ring_elem b = xqtest::poly(R, "x-y+1");
        gc_vector<gbvector *> gs;
        std::vector<std::string> want;
        for (int k = 1; k <= 16; k++)
          {
            vec v = R->make_vec(0, R->power(a, k));
            vec w = R->make_vec(1, R->power(b, k));
            R->add_vec_to(v, w);
            ring_elem denom;
            gs.push_back(R->translate_gbvector_from_vec(F, v, denom));
            // The expected text comes from the one by one translation and is kept as a string, so
            // later collections cannot touch it.
            want.push_back(str(R, R->translate_gbvector_to_vec(F, gs.back()), 2));
          }
        gc_vector<vec> got;
        long terms = 0, chunked = 0;
        {
          // The batch ends with this block, before the collection below, so the terms must be kept
          // alive through the vectors in got alone.
          GBVectorBatch batch(R, F);
          for (const gbvector *g : gs) got.push_back(batch.translate(g));
        }
        for (vec v : got)
          for (vec w = v; w != nullptr; w = w->next)
            for (const Nterm *t = w->coeff.get_poly(); t != nullptr; t = t->next)
              {
                terms++;
                // GC_base gives the start of the collected object that holds the address. A term
                // allocated on its own is its own start, so a difference shows that the term lies
                // inside a chunk.
                if (GC_base(const_cast<Nterm *>(t)) != t) chunked++;
              }
        EXPECT_GT(terms, 70000);
        EXPECT_GT(chunked, 0);
        // Collecting first and then allocating many new terms gives wrongly freed memory a chance
        // to be reused, which would show up as changed text in the last comparison.
        GC_gcollect();
        for (const gbvector *g : gs) R->translate_gbvector_to_vec(F, g);  // new garbage
        for (size_t i = 0; i < got.size(); i++) EXPECT_EQ(str(R, got[i], 2), want[i]) << i;
      }
}

}  // namespace
