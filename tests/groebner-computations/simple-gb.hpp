// A small, plain Buchberger algorithm over ZZ/p in grevlex, independent of
// the engine's Groebner code, used to check the engine's bases: sparse
// polynomials as maps from exponent vectors to residues, all pairs with
// Buchberger's coprime criterion, full reduction, then the reduced basis.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace simplegb {

typedef std::vector<int> Exps;

// Larger first in grevlex: higher total degree, then the smaller exponent
// of the last variable where they differ.
struct GRevLexGreater
{
  bool operator()(const Exps &a, const Exps &b) const;
};

typedef std::map<Exps, uint32_t, GRevLexGreater> Poly;  // begin() is the lead term

struct Field
{
  uint32_t p;
  uint32_t add(uint32_t a, uint32_t b) const { return (a + b) % p; }
  uint32_t sub(uint32_t a, uint32_t b) const { return (a + p - b) % p; }
  uint32_t mul(uint32_t a, uint32_t b) const { return static_cast<uint32_t>((uint64_t{a} * b) % p); }
  uint32_t inv(uint32_t a) const;
};

Poly monic(const Field &K, const Poly &f);
// The remainder of f by G (every term reduced).
Poly reduce(const Field &K, const Poly &f, const std::vector<Poly> &G);
// The reduced Groebner basis of the ideal of F, sorted by increasing lead term.
std::vector<Poly> reduced_basis(const Field &K, const std::vector<Poly> &F);
// True when no term of an element is divisible by the lead term of another
// and every element is monic.
bool is_reduced(const std::vector<Poly> &G);

// The text of the example program: terms "c*x^2*y" joined by " + ", the
// coefficient 1 left out.
std::string text(const Poly &f, const std::vector<std::string> &vars);

}  // namespace simplegb
