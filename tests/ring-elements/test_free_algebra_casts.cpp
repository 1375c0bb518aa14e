// RingElement on free algebras and their quotients: the element operations
// find the algebra by dynamic cast.  A small stand-in algebra (elements are
// lists of coefficients, one per term) is enough to see the dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XqFreeAlgebra.hpp"
#include "exceptions.hpp"
#include "platform/buffer.hpp"
#include "platform/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "stand-in-rings.hpp"
#include "support/polys.hpp"

namespace {

// An element: a null pointer for zero, else a collected block holding the
// term count and then one coefficient word (of K) per term.
struct Terms
{
  long n;
  ring_elem c[1];
};

template <typename Base>
class TermsRing : public standin::StandInRing<Base>
{
 protected:
  const Ring *K;

 public:
  explicit TermsRing(const Ring *K0) : K(K0) {}

  static const Terms *terms(ring_elem f) { return f.get_ptr<const Terms>(); }
  ring_elem make(const std::vector<ring_elem> &cs) const
  {
    if (cs.empty()) return ring_elem::from_ptr(nullptr);
    Terms *t = static_cast<Terms *>(getmem(sizeof(Terms) + cs.size() * sizeof(ring_elem)));
    t->n = static_cast<long>(cs.size());
    for (size_t i = 0; i < cs.size(); i++) t->c[i] = cs[i];
    return ring_elem::from_ptr(t);
  }
  void elem_text_out(buffer &o, const ring_elem f, bool, bool, bool) const override
  {
    o << "terms " << (this->is_zero(f) ? 0L : terms(f)->n);
  }

  const Ring *coefficientRing() const override { return K; }
  ring_elem makeTerm(const ring_elem c, const int *) const override { return make({c}); }
};

class StandInAlgebra : public TermsRing<XqFreeAlgebra>
{
 public:
  using TermsRing<XqFreeAlgebra>::TermsRing;

  int n_terms(const ring_elem f) const override
  {
    return is_zero(f) ? 0 : static_cast<int>(terms(f)->n);
  }
  ring_elem get_terms(const ring_elem f, int lo, int hi) const override
  {
    std::vector<ring_elem> cs;
    for (int i = lo < 0 ? 0 : lo; i <= hi && i < n_terms(f); i++) cs.push_back(terms(f)->c[i]);
    return make(cs);
  }
  ring_elem lead_coefficient(const Ring *coeffs, const ring_elem f) const override
  {
    if (coeffs != K) throw exc::engine_error("unexpected coefficient ring");
    return is_zero(f) ? K->from_long(0) : terms(f)->c[0];
  }
};

class StandInQuotient : public TermsRing<XqFreeAlgebraQuotient>
{
  const StandInAlgebra *A;

 public:
  StandInQuotient(const Ring *K0, const StandInAlgebra *A0) : TermsRing(K0), A(A0) {}
  const XqFreeAlgebra &freeAlgebra() const override { return *A; }
};

class FreeAlgebraCasts : public ::testing::Test
{
 protected:
  const Ring *K = xqtest::coefficient_ring("ZZ/101");
  StandInAlgebra *A = new StandInAlgebra(K);
  StandInQuotient *Q = new StandInQuotient(K, A);

  ring_elem three_terms() const
  {
    return A->make({K->from_long(4), K->from_long(5), K->from_long(6)});
  }
};

}  // namespace

TEST_F(FreeAlgebraCasts, TermsThroughTheAlgebra)
{
  for (const Ring *R : {static_cast<const Ring *>(A), static_cast<const Ring *>(Q)})
    {
      RingElement *f = RingElement::make_raw(R, three_terms());
      EXPECT_EQ(f->n_terms(0), 3);
      EXPECT_EQ(RingElement::make_raw(R, A->make({}))->n_terms(0), 0);
      RingElement *g = f->get_terms(0, 1, 2);
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->get_ring(), R);
      EXPECT_EQ(xqtest::str(g), "terms 2");
      RingElement *c = f->lead_coeff(K);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->get_ring(), K);
      EXPECT_EQ(xqtest::str(c), "4");
    }
}

TEST_F(FreeAlgebraCasts, LeadMonomialIsNotAvailable)
{
  for (const Ring *R : {static_cast<const Ring *>(A), static_cast<const Ring *>(Q)})
    {
      EXPECT_EQ(RingElement::make_raw(R, three_terms())->lead_monom(2), nullptr);
      EXPECT_EQ(take_error_message(), "not implemented yet");
    }
}

TEST_F(FreeAlgebraCasts, ErrorsOfTheAlgebraPassThrough)
{
  RingElement *f = RingElement::make_raw(A, three_terms());
  const Ring *L = xqtest::coefficient_ring("ZZ/103");
  EXPECT_THROW(f->lead_coeff(L), exc::engine_error);
  EXPECT_EQ(f->get_coeff(K, nullptr), nullptr);
  EXPECT_EQ(take_error_message(), "expected polynomial ring");
}

TEST_F(FreeAlgebraCasts, RingCastsFindTheAlgebra)
{
  EXPECT_EQ(A->cast_to_XqFreeAlgebra(), A);
  EXPECT_EQ(A->cast_to_XqFreeAlgebraOrQuotient(), A);
  EXPECT_EQ(A->cast_to_XqFreeAlgebraQuotient(), nullptr);
  EXPECT_EQ(Q->cast_to_XqFreeAlgebraQuotient(), Q);
  EXPECT_EQ(Q->cast_to_XqFreeAlgebra(), nullptr);
  EXPECT_EQ(&Q->freeAlgebra(), A);
}
