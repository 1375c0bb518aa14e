// Libraries the engine opens on first use: none of them is in the process
// after start-up, each arrives with the first call that needs it, and the
// BLAS arrives with one thread unless the host asked for more.
#include <gtest/gtest.h>


#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dazerev/cone-interior-point.hpp"
#include "dazerev/lattice-points-normaliz.hpp"
#include "engine.hpp"
#include "exceptions.hpp"
#include "platform/computations/ffpack-interface.hpp"
#include "platform/services/lazy-library.hpp"
#include "support/fresh-process.hpp"
#include "support/process.hpp"

namespace {

// A product over ZZ/32003 large enough for fflas-ffpack to hand it to the
// BLAS (and a threaded BLAS to its pool); checks one entry.
void engine_product()
{
  const size_t n = 300;
  Xq::ARingZZpFFPACK R(32003);
  ffpackInterface::FieldMatrix A(R, n, n), B(R, n, n), C(R, n, n);
  for (size_t i = 0; i < n; i++)
    for (size_t j = 0; j < n; j++)
      {
        R.set_from_long(A.entry(i, j), static_cast<long>(i + j));
        R.set_from_long(B.entry(i, j), 1);
      }
  MatrixOps::mult(A, B, C);
  // Row 0 of A is 0, 1, ..., n-1.
  ASSERT_EQ(C.entry(0, 0), static_cast<double>((n * (n - 1) / 2) % 32003));
}

std::string failure(LazyLibrary &lib, const char *symbol)
{
  try
    {
      lib.symbol(symbol);
  } catch (const exc::engine_error &e)
    {
      return e.what();
  }
  return "(no error)";
}

}  // namespace

FRESH_PROCESS_TEST(LazyLibrary, NotLoadedAtStartUp)
{
  IXq_initialize();
  for (const char *name : {"libopenblas", "libblas.so", "liblapack.so", "libglpk.so",
                           "libnormaliz.so", "libxqengine_normaliz.so", "libxqengine_frobby.so"})
    EXPECT_FALSE(mapped(name)) << name;
  EXPECT_FALSE(engine_blas_loaded());
}

FRESH_PROCESS_TEST(LazyLibrary, BlasArrivesWithTheFirstProductOnOneThread)
{
  if (std::getenv("OPENBLAS_NUM_THREADS") != nullptr || std::getenv("GC_MARKERS") != nullptr)
    GTEST_SKIP() << "the environment asks for threads";
  IXq_initialize();
  EXPECT_EQ(thread_count(), 1);
  engine_product();
  EXPECT_TRUE(engine_blas_loaded());
  EXPECT_TRUE(mapped("libblas.so"));
  EXPECT_EQ(thread_count(), 1);
  engine_product();
  EXPECT_EQ(thread_count(), 1);
}

// Run by the test below in a child process with OPENBLAS_NUM_THREADS set.
TEST(LazyLibrary, ChildReportsBlasThreads)
{
  if (std::getenv("XQ_LAZY_THREAD_PROBE") == nullptr)
    GTEST_SKIP() << "run by HostChoosesBlasThreads";
  IXq_initialize();
  engine_product();
  std::printf("threads=%d\n", thread_count());
}

// A host that sets OPENBLAS_NUM_THREADS keeps its choice when the engine
// opens the BLAS: three BLAS threads (the caller and two workers).
TEST(LazyLibrary, HostChoosesBlasThreads)
{
  std::string out = run_this_program("OPENBLAS_NUM_THREADS=3 XQ_LAZY_THREAD_PROBE=1",
                                     "LazyLibrary.ChildReportsBlasThreads");
  EXPECT_NE(out.find("threads=3"), std::string::npos) << out;
}

// The linear-programming and lattice-point code opens GLPK and the normaliz
// module (with libnormaliz) when first called, and gives the same answers.
FRESH_PROCESS_TEST(LazyLibrary, SolversArriveWithTheirFirstCall)
{
  ASSERT_FALSE(mapped("libglpk.so"));
  ConeInteriorPointResult r = coneInteriorPoint(1, 1, {1});
  EXPECT_TRUE(r.found);
  EXPECT_TRUE(mapped("libglpk.so"));

  ASSERT_FALSE(mapped("libxqengine_normaliz.so"));
  auto points = Xq::cytools::latticePointsNormaliz(1, {{mpz_class(1)}, {mpz_class(-1)}},
                                                   {mpz_class(2), mpz_class(0)});
  EXPECT_EQ(points.size(), 3u);  // 0, 1, 2
  EXPECT_TRUE(mapped("libxqengine_normaliz.so"));
  EXPECT_TRUE(mapped("libnormaliz.so"));
}

TEST(LazyLibrary, MissingLibraryOrFunctionIsAnEngineError)
{
  LazyLibrary none("libxq-no-such-library.so.0", LazyLibrary::Kind::System);
  EXPECT_EQ(failure(none, "f").rfind("cannot load libxq-no-such-library.so.0", 0), 0u);
  // Asked again, the same answer (the library is looked for once).
  EXPECT_EQ(failure(none, "f").rfind("cannot load libxq-no-such-library.so.0", 0), 0u);
  EXPECT_FALSE(none.isLoaded());

  LazyLibrary noModule("libxqengine_no_such_module.so", LazyLibrary::Kind::Module);
  std::string why = failure(noModule, "f");
  EXPECT_EQ(why.rfind("cannot load libxqengine_no_such_module.so", 0), 0u) << why;
  EXPECT_NE(why.find(engine_library_directory()), std::string::npos) << why;

  LazyLibrary libm("libm.so.6", LazyLibrary::Kind::System);
  EXPECT_NE(libm.symbol("cos"), nullptr);
  EXPECT_TRUE(libm.isLoaded());
  EXPECT_EQ(failure(libm, "xq_no_such_function"),
            "cannot find xq_no_such_function in libm.so.6");
}
