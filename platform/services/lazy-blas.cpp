// The BLAS and LAPACK functions the engine calls (through fflas-ffpack and
// the numerical code), opened on first use.  Each forwarder has the
// signature of fflas-ffpack's declaration and is hidden, so the engine's
// calls bind to it and a host's own BLAS symbols are left alone.
#include <fflas-ffpack/fflas-ffpack-config.h>
#include <fflas-ffpack/config-blas.h>

#include "engine.hpp"
#include "platform/services/lapack.hpp"
#include "platform/services/lazy-library.hpp"

namespace {

// A threaded BLAS starts its workers when it is loaded; they are stopped at
// once unless the host asked for them (see engine_limit_blas_threads).
void limit_threads(void *handle) { engine_limit_blas_threads(handle); }

// Constructing this object only stores the name, the kind and the hook; the library is opened by
// the first call to symbol(), which the first forwarded BLAS call makes. The hook runs inside that
// one-time open, before any address is handed out, so another thread making its first BLAS call at
// that moment waits until the thread limit has been applied. For the same reason the hook must not
// call a forwarder bound to this object: it would wait on the open it is itself part of.
LazyLibrary blas("libblas.so.3", LazyLibrary::Kind::System, limit_threads);
// LAPACK has its own object, and so its own once-flag, handle and error text: a failure to open
// one library leaves the other usable. The open is tried once per object. If it fails, the error
// is kept and each later symbol() call throws it again without going back to the loader. The hook
// runs here too, with this library's handle. A BLAS that the loader brings in as a dependency of
// this library does not mark `blas` as opened.
LazyLibrary lapack("liblapack.so.3", LazyLibrary::Kind::System, limit_threads);

}  // namespace

// Asks without opening anything: it only reads the two atomic flags, so it can be called at any
// time without causing a load. A flag is set after the open and the thread hook have both
// finished, so a library that failed to open still counts as not loaded. One of the two is enough:
// after a single cblas_ddot call `blas` reports true and the answer is true, although LAPACK was
// never touched. A BLAS the host loaded for itself is not seen here.
bool engine_blas_loaded() { return blas.isLoaded() || lapack.isLoaded(); }

// `params` and `args` are parenthesised lists, so their commas survive as one macro argument;
// `params` serves both as the parameter list and in the pointer type. For cblas_ddot the type is
// double (*)(const int N, ...) and the string looked up is "cblas_ddot", so `name` must be the
// exported symbol exactly, as with the underscore of zgesv_. The cast checks nothing: a signature
// that differs from the library's goes unnoticed. The static is set on the first call,
// thread-safely; if symbol() throws, the exception reaches the caller and the next call tries the
// lookup again.
#define XQ_FORWARD(lib, ret, name, params, args)                                  \
  extern "C" __attribute__((visibility("hidden"))) ret name params                \
  {                                                                               \
    using fn_type = ret(*) params;                                                \
    static const fn_type fn = reinterpret_cast<fn_type>((lib).symbol(#name));     \
    return fn args;                                                               \
  }

using O = const enum CBLAS_ORDER;
using T = const enum CBLAS_TRANSPOSE;
using U = const enum CBLAS_UPLO;
using D = const enum CBLAS_DIAG;
using S = const enum CBLAS_SIDE;

// Level 1.
XQ_FORWARD(blas, void, cblas_daxpy,
           (const int N, const double alpha, const double *X, const int incX, double *Y,
            const int incY),
           (N, alpha, X, incX, Y, incY))
XQ_FORWARD(blas, void, cblas_saxpy,
           (const int N, const float alpha, const float *X, const int incX, float *Y,
            const int incY),
           (N, alpha, X, incX, Y, incY))
XQ_FORWARD(blas, double, cblas_ddot,
           (const int N, const double *X, const int incX, const double *Y, const int incY),
           (N, X, incX, Y, incY))
XQ_FORWARD(blas, float, cblas_sdot,
           (const int N, const float *X, const int incX, const float *Y, const int incY),
           (N, X, incX, Y, incY))
XQ_FORWARD(blas, double, cblas_dasum, (const int N, const double *X, const int incX),
           (N, X, incX))
XQ_FORWARD(blas, int, cblas_idamax, (const int N, const double *X, const int incX), (N, X, incX))
XQ_FORWARD(blas, double, cblas_dnrm2, (const int N, const double *X, const int incX),
           (N, X, incX))
XQ_FORWARD(blas, void, cblas_dcopy,
           (const int N, const double *X, const int incX, double *Y, const int incY),
           (N, X, incX, Y, incY))
XQ_FORWARD(blas, void, cblas_scopy,
           (const int N, const float *X, const int incX, float *Y, const int incY),
           (N, X, incX, Y, incY))
XQ_FORWARD(blas, void, cblas_dscal, (const int N, const double alpha, double *Y, const int incY),
           (N, alpha, Y, incY))
XQ_FORWARD(blas, void, cblas_sscal, (const int N, const float alpha, float *Y, const int incY),
           (N, alpha, Y, incY))

// Level 2.
XQ_FORWARD(blas, void, cblas_dgemv,
           (O Order, T TransA, const int M, const int N, const double alpha, const double *A,
            const int lda, const double *X, const int incX, const double beta, double *Y,
            const int incY),
           (Order, TransA, M, N, alpha, A, lda, X, incX, beta, Y, incY))
XQ_FORWARD(blas, void, cblas_sgemv,
           (O Order, T TransA, const int M, const int N, const float alpha, const float *A,
            const int lda, const float *X, const int incX, const float beta, float *Y,
            const int incY),
           (Order, TransA, M, N, alpha, A, lda, X, incX, beta, Y, incY))
XQ_FORWARD(blas, void, cblas_dger,
           (O Order, const int M, const int N, const double alpha, const double *X,
            const int incX, const double *Y, const int incY, double *A, const int lda),
           (Order, M, N, alpha, X, incX, Y, incY, A, lda))
XQ_FORWARD(blas, void, cblas_sger,
           (O Order, const int M, const int N, const float alpha, const float *X, const int incX,
            const float *Y, const int incY, float *A, const int lda),
           (Order, M, N, alpha, X, incX, Y, incY, A, lda))

// Level 3.
XQ_FORWARD(blas, void, cblas_dtrsm,
           (O Order, S Side, U Uplo, T TransA, D Diag, const int M, const int N,
            const double alpha, const double *A, const int lda, double *B, const int ldb),
           (Order, Side, Uplo, TransA, Diag, M, N, alpha, A, lda, B, ldb))
XQ_FORWARD(blas, void, cblas_strsm,
           (O Order, S Side, U Uplo, T TransA, D Diag, const int M, const int N,
            const float alpha, const float *A, const int lda, float *B, const int ldb),
           (Order, Side, Uplo, TransA, Diag, M, N, alpha, A, lda, B, ldb))
XQ_FORWARD(blas, void, cblas_dtrmm,
           (O Order, S Side, U Uplo, T TransA, D Diag, const int M, const int N,
            const double alpha, const double *A, const int lda, double *B, const int ldb),
           (Order, Side, Uplo, TransA, Diag, M, N, alpha, A, lda, B, ldb))
XQ_FORWARD(blas, void, cblas_strmm,
           (O Order, S Side, U Uplo, T TransA, D Diag, const int M, const int N,
            const float alpha, const float *A, const int lda, float *B, const int ldb),
           (Order, Side, Uplo, TransA, Diag, M, N, alpha, A, lda, B, ldb))
XQ_FORWARD(blas, void, cblas_dgemm,
           (O Order, T TransA, T TransB, const int M, const int N, const int K,
            const double alpha, const double *A, const int lda, const double *B, const int ldb,
            const double beta, double *C, const int ldc),
           (Order, TransA, TransB, M, N, K, alpha, A, lda, B, ldb, beta, C, ldc))
XQ_FORWARD(blas, void, cblas_sgemm,
           (O Order, T TransA, T TransB, const int M, const int N, const int K,
            const float alpha, const float *A, const int lda, const float *B, const int ldb,
            const float beta, float *C, const int ldc),
           (Order, TransA, TransB, M, N, K, alpha, A, lda, B, ldb, beta, C, ldc))
XQ_FORWARD(blas, void, cblas_dsyrk,
           (O Order, U Uplo, T Trans, const int N, const int K, const double alpha,
            const double *A, const int lda, const double beta, double *C, const int ldc),
           (Order, Uplo, Trans, N, K, alpha, A, lda, beta, C, ldc))
XQ_FORWARD(blas, void, cblas_ssyrk,
           (O Order, U Uplo, T Trans, const int N, const int K, const float alpha,
            const float *A, const int lda, const float beta, float *C, const int ldc),
           (Order, Uplo, Trans, N, K, alpha, A, lda, beta, C, ldc))

// LAPACK (platform/services/lapack.hpp).
XQ_FORWARD(lapack, void, zgesv_,
           (const int *n, const int *nrhs, void *a, const int *lda, int *ipiv, void *b,
            const int *ldb, int *info),
           (n, nrhs, a, lda, ipiv, b, ldb, info))
XQ_FORWARD(lapack, void, zgesvd_,
           (const char *jobu, const char *jobvt, const int *m, const int *n, void *a,
            const int *lda, double *s, void *u, const int *ldu, void *vt, const int *ldvt,
            void *work, const int *lwork, double *rwork, int *info, size_t jobu_len,
            size_t jobvt_len),
           (jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, rwork, info, jobu_len,
            jobvt_len))
