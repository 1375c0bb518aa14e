#include "dazerev/lattice-points-normaliz.hpp"

#include <libnormaliz/libnormaliz.h>

#include <stdexcept>
#include <string>

namespace Xq {
namespace cytools {

namespace {

[[noreturn]] void fail(const std::string &text)
{
  throw std::runtime_error("latticePointsNormaliz: " + text);
}

// libnormaliz parallelises with OpenMP, and its threads would allocate
// through the global operator new, which takes collected memory, without
// being known to the collector.  It runs on the calling thread only.
class SingleThreadedNormaliz {
 public:
  SingleThreadedNormaliz() : previous_(libnormaliz::set_thread_limit(1)) {}
  ~SingleThreadedNormaliz() { libnormaliz::set_thread_limit(previous_); }
  SingleThreadedNormaliz(const SingleThreadedNormaliz &) = delete;
  SingleThreadedNormaliz &operator=(const SingleThreadedNormaliz &) = delete;

 private:
  int previous_;
};

}  // namespace

std::vector<std::vector<mpz_class>> latticePointsNormaliz(
    int dim, const std::vector<std::vector<mpz_class>> &A, const std::vector<mpz_class> &b)
{
  if (A.size() != b.size()) fail("A.size() must equal b.size()");
  if (dim < 0) fail("dim must be non-negative");
  for (const auto &row : A)
    if (row.size() != static_cast<std::size_t>(dim)) fail("every row of A must have length dim");

  const std::size_t m = A.size();
  const std::size_t width = static_cast<std::size_t>(dim);
  // Row i reads -A_i x + b_i >= 0, the inhomogeneous form of A_i x <= b_i.
  libnormaliz::Matrix<mpz_class> M(m, width + 1);
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < width; ++j) M[i][j] = -A[i][j];
    M[i][width] = b[i];
  }

  std::vector<std::vector<mpz_class>> result;
  SingleThreadedNormaliz oneThread;
  try {
    libnormaliz::Cone<mpz_class> cone(libnormaliz::Type::inhom_inequalities, M);
    cone.setVerbose(false);
    cone.compute(libnormaliz::ConeProperty::LatticePoints, libnormaliz::ConeProperty::RecessionRank);
    if (cone.getRecessionRank() != 0) fail("polyhedron is unbounded (recession rank > 0)");
    for (const auto &p : cone.getLatticePoints()) {
      if (p.size() < width) fail("unexpected row width from libnormaliz");
      result.emplace_back(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(width));
    }
  } catch (const libnormaliz::NotComputableException &e) {
    fail(std::string("not computable, likely an unbounded polyhedron (") + e.what() + ")");
  } catch (const libnormaliz::BadInputException &e) {
    fail(std::string("bad input: ") + e.what());
  } catch (const libnormaliz::NormalizException &e) {
    fail(std::string("libnormaliz error: ") + e.what());
  }
  return result;
}

}  // namespace cytools
}  // namespace Xq
