// libxqengine_normaliz.so: the engine's lattice points through libnormaliz.
#include <gmpxx.h>
#include <libnormaliz/libnormaliz.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/services/modules/modules.hpp"

namespace {

// libnormaliz parallelises with OpenMP, and its threads would allocate
// through the global operator new, which may take collected memory, without
// being known to the collector.  It runs on the calling thread only.
class SingleThreadedNormaliz
{
 public:
  // set_thread_limit returns the limit it replaces, which the destructor puts back.
  SingleThreadedNormaliz() : previous_(libnormaliz::set_thread_limit(1)) {}
  ~SingleThreadedNormaliz() { libnormaliz::set_thread_limit(previous_); }
  SingleThreadedNormaliz(const SingleThreadedNormaliz &) = delete;
  SingleThreadedNormaliz &operator=(const SingleThreadedNormaliz &) = delete;

 private:
  int previous_;
};

// Not derived from std::exception, so only its own handler below catches it.
struct Refusal
{
  std::string text;
};

// Cuts a long text to fit, always with a terminating null; with errorSize 0 `error` is not
// touched. The false result lets a handler return this call directly.
bool refuse(const std::string &text, char *error, size_t errorSize)
{
  if (errorSize > 0) std::snprintf(error, errorSize, "%s", text.c_str());
  return false;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool xq_normaliz_lattice_points(
    int dim, size_t rows, const mpz_srcptr *A, const mpz_srcptr *b, xq_normaliz_consumer consume,
    void *context, char *error, size_t errorSize)
{
  const size_t width = static_cast<size_t>(dim);
  try
    {
      // Row i reads -A_i x + b_i >= 0, the inhomogeneous form of A_i x <= b_i.
      libnormaliz::Matrix<mpz_class> M(rows, width + 1);
      for (size_t i = 0; i < rows; ++i)
        {
          // In one variable, 2x <= 6 becomes the row (-2, 6), read as -2x + 6 >= 0.
          for (size_t j = 0; j < width; ++j) M[i][j] = -mpz_class(A[i * width + j]);
          M[i][width] = mpz_class(b[i]);
        }
      // Declared before the cone, so the old limit returns only after the cone is destroyed, also
      // when something throws.
      SingleThreadedNormaliz oneThread;
      libnormaliz::Cone<mpz_class> cone(libnormaliz::Type::inhom_inequalities, M);
      cone.setVerbose(false);
      cone.compute(libnormaliz::ConeProperty::LatticePoints,
                   libnormaliz::ConeProperty::RecessionRank);
      // Checked before the first point is passed on, so an unbounded polyhedron delivers none.
      if (cone.getRecessionRank() != 0)
        throw Refusal{"polyhedron is unbounded (recession rank > 0)"};
      // Reused for each point and filled with pointers into the cone's own numbers, so a callback
      // must copy what it keeps.
      std::vector<mpz_srcptr> point(width);
      for (const auto &p : cone.getLatticePoints())
        {
          if (p.size() < width) throw Refusal{"unexpected row width from libnormaliz"};
          // Entries beyond the first `width` are not passed on.
          for (size_t j = 0; j < width; ++j) point[j] = p[j].get_mpz_t();
          consume(context, point.data());
        }
  } catch (const Refusal &r)
    {
      return refuse(r.text, error, errorSize);
  } catch (const libnormaliz::NotComputableException &e)
    {
      // The two specific libnormaliz exceptions must come before their base NormalizException, or
      // it would catch them first.
      return refuse(std::string("not computable, likely an unbounded polyhedron (") + e.what() +
                        ")",
                    error, errorSize);
  } catch (const libnormaliz::BadInputException &e)
    {
      return refuse(std::string("bad input: ") + e.what(), error, errorSize);
  } catch (const libnormaliz::NormalizException &e)
    {
      return refuse(std::string("libnormaliz error: ") + e.what(), error, errorSize);
  } catch (const std::exception &e)
    {
      return refuse(e.what(), error, errorSize);
  }
  return true;
}
