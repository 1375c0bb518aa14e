// Test support: monomial ideals from exponent vectors.
//
//   const PolyRing *R = xqtest::make_poly_ring("ZZ/101", {"a", "b", "c"});
//   MonomialIdeal *I = xqtest::monideal(R, {{2, 0, 0}, {0, 1, 1}});   // (a2, bc)
//   EXPECT_EQ(xqtest::str(I), "bc a2 ");
//
// Exponent vectors have one entry per variable of the ring (missing entries
// are 0).  The ideal is built by the minimalising constructor; generator i
// carries the tag i.
#pragma once

#include <random>
#include <string>
#include <vector>

class PolynomialRing;
class MonomialIdeal;
class int_bag;

namespace xqtest {

typedef std::vector<int> Exps;

MonomialIdeal *monideal(const PolynomialRing *R, const std::vector<Exps> &gens);
int_bag *bag(int tag, const Exps &e);
// text_out of the ideal.
std::string str(const MonomialIdeal *I);
// The generators' exponent vectors in iteration order.
std::vector<Exps> gens(const MonomialIdeal *I);
// The same, sorted.
std::vector<Exps> sorted_gens(const MonomialIdeal *I);
// Whether a generator of I divides the monomial e.
bool contains(const MonomialIdeal *I, const Exps &e);
// ngens random monomials in nvars variables with exponents 0..maxexp
// (squarefree for maxexp 1), at least one positive exponent each.
std::vector<Exps> random_monomials(std::mt19937 &gen, int nvars, int ngens, int maxexp,
                                   int max_support = -1);
// Every exponent vector of nvars entries with entries 0..bound.
std::vector<Exps> box(int nvars, int bound);
// Every set of the n variables (bit v: variable v) meeting the support of
// each of the monomials g, by enumeration, in increasing order.
std::vector<unsigned> covers(const std::vector<Exps> &g, int n);

}  // namespace xqtest
