/*
 * Flattens the system A x <= b into arrays of borrowed GMP pointers, passes them to a function
 * looked up in a module opened on first use, and gathers the points through a callback. Sizes are
 * checked first; a failed check or call becomes an exception.
 */
#include "dazerev/lattice-points-normaliz.hpp"

#include <stdexcept>
#include <string>

#include "platform/services/lazy-library.hpp"
#include "platform/services/modules/modules.hpp"

namespace Xq {
namespace cytools {

namespace {

[[noreturn]] void fail(const std::string &text)
{
  throw std::runtime_error("latticePointsNormaliz: " + text);
}

// libnormaliz (with its own dependencies) is opened on first use, through
// the engine's module libxqengine_normaliz.so.
LazyLibrary normalizModule("libxqengine_normaliz.so", LazyLibrary::Kind::Module);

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
  // Row-major: entry (i, j) lands at i * dim + j, so with dim = 3 entry (2, 1) is at 7. Only
  // pointers are stored, so A must stay unchanged until run returns.
  std::vector<mpz_srcptr> entries;
  entries.reserve(m * width);
  for (const auto &row : A)
    for (const auto &a : row) entries.push_back(a.get_mpz_t());
  std::vector<mpz_srcptr> bounds;
  bounds.reserve(m);
  for (const auto &c : b) bounds.push_back(c.get_mpz_t());

  struct Points
  {
    std::size_t width;
    std::vector<std::vector<mpz_class>> rows;
  } points{width, {}};
  // Captures nothing, so it converts to a plain function pointer; the state travels through
  // context.
  auto consume = [](void *context, const mpz_srcptr *point) {
    auto *P = static_cast<Points *>(context);
    std::vector<mpz_class> p;
    p.reserve(P->width);
    for (std::size_t j = 0; j < P->width; ++j) p.emplace_back(point[j]);
    P->rows.push_back(std::move(p));
  };

  auto run = reinterpret_cast<xq_normaliz_lattice_points_fn>(
      normalizModule.symbol(XQ_NORMALIZ_LATTICE_POINTS));
  char error[512];
  if (!run(dim, m, entries.data(), bounds.data(), consume, &points, error, sizeof(error)))
    fail(error);
  // A member is not moved implicitly on return; without std::move the points would be copied.
  return std::move(points.rows);
}

}  // namespace cytools
}  // namespace Xq
