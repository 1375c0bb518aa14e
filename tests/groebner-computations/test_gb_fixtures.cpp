// Reduced bases of cyclic-5 and katsura-5 over ZZ/32003 against fixture
// files.  The fixtures are checked here independently of the engine's
// Groebner code: a plain Buchberger algorithm (simple-gb) computes the same
// bases, every input polynomial reduces to zero by the fixture basis, and
// the fixture basis is reduced.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "simple-gb.hpp"

namespace {

struct Fixture
{
  std::vector<std::string> vars;
  std::vector<std::string> polys;
  std::vector<std::string> expected;
};

std::vector<std::string> lines_of(const std::string &path)
{
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

Fixture read_fixture(const std::string &name)
{
  Fixture fx;
  std::string dir = XQ_TEST_DATA_DIR;
  std::vector<std::string> in = lines_of(dir + "/" + name + ".txt");
  EXPECT_GE(in.size(), 4u);
  EXPECT_EQ(in[0], "32003");
  EXPECT_EQ(in[2], "grevlex");
  std::stringstream vs(in[1]);
  std::string v;
  while (std::getline(vs, v, ',')) fx.vars.push_back(v);
  fx.polys.assign(in.begin() + 3, in.end());
  fx.expected = lines_of(dir + "/" + name + ".expected");
  return fx;
}

simplegb::Poly to_simple(const PolyRing *R, ring_elem f)
{
  simplegb::Poly g;
  const Ring *K = R->getCoefficients();
  std::vector<int> e(static_cast<size_t>(R->n_vars()));
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      R->getMonoid()->to_expvector(t->monom, e.data());
      long c = K->coerceToLongInteger(t->coeff).second % 32003;
      if (c < 0) c += 32003;
      g[e] = static_cast<uint32_t>(c);
    }
  return g;
}

void check(const std::string &name)
{
  Fixture fx = read_fixture(name);
  const PolyRing *R = gbtest::ring("Zmod/32003", fx.vars);
  const simplegb::Field K{32003};

  std::vector<simplegb::Poly> input;
  std::string rows;
  for (const std::string &p : fx.polys)
    {
      input.push_back(to_simple(R, xqtest::poly(R, p)));
      rows += (rows.empty() ? "" : ", ") + p;
    }
  std::vector<simplegb::Poly> expected;
  for (const std::string &p : fx.expected) expected.push_back(to_simple(R, xqtest::poly(R, p)));

  // The fixture is a reduced basis of the ideal of the input.
  EXPECT_TRUE(simplegb::is_reduced(expected));
  for (const simplegb::Poly &f : input) EXPECT_TRUE(simplegb::reduce(K, f, expected).empty());

  // The plain Buchberger algorithm finds exactly the fixture.
  std::vector<simplegb::Poly> simple = simplegb::reduced_basis(K, input);
  std::vector<std::string> simple_text;
  for (const simplegb::Poly &f : simple) simple_text.push_back(simplegb::text(f, fx.vars));
  EXPECT_EQ(simple_text, fx.expected);

  // And so does the engine.
  GBComputation *G = gbsupport::run_gb(xqtest::matrix(R, rows), 0);
  ASSERT_EQ(G->status(), StatusDone);
  const Matrix *gb = G->get_gb();
  std::vector<std::string> engine_text;
  for (int i = 0; i < gb->n_cols(); i++)
    engine_text.push_back(simplegb::text(simplegb::monic(K, to_simple(R, gb->elem(0, i))), fx.vars));
  EXPECT_EQ(engine_text, fx.expected);
}

}  // namespace

TEST(GbFixtures, Cyclic5) { check("gb-cyclic5-zp"); }
TEST(GbFixtures, Katsura5) { check("gb-katsura5-zp"); }
