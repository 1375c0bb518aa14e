// The GLPK functions the engine calls (dazerev/cone-interior-point.cpp),
// opened on first use.  The forwarders have glpk.h's signatures and are
// hidden, so the engine's calls bind to them.
#include <glpk.h>

#include "platform/services/lazy-library.hpp"

namespace {
// No hook is needed on loading. LazyLibrary never closes its handle, so the addresses the
// forwarders keep stay valid. The number in the soname has to fit the glpk.h compiled against,
// since callers lay out structures such as glp_smcp from that header and the library fills them
// in.
LazyLibrary glpk("libglpk.so.40", LazyLibrary::Kind::System);
}  // namespace

// Unlike the macro in lazy-blas.cpp, this one is tied to the single library above. A missing
// library or function surfaces as exc::engine_error from the forwarder called, whatever its return
// type.
#define XQ_FORWARD(ret, name, params, args)                                       \
  extern "C" __attribute__((visibility("hidden"))) ret name params                \
  {                                                                               \
    using fn_type = ret(*) params;                                                \
    static const fn_type fn = reinterpret_cast<fn_type>(glpk.symbol(#name));      \
    return fn args;                                                               \
  }

// A function without parameters passes (void) for the type and () for the call, which expands to
// `fn ()`.
XQ_FORWARD(glp_prob *, glp_create_prob, (void), ())
XQ_FORWARD(void, glp_delete_prob, (glp_prob * P), (P))
XQ_FORWARD(void, glp_set_obj_dir, (glp_prob * P, int dir), (P, dir))
XQ_FORWARD(int, glp_add_rows, (glp_prob * P, int nrs), (P, nrs))
XQ_FORWARD(int, glp_add_cols, (glp_prob * P, int ncs), (P, ncs))
XQ_FORWARD(void, glp_set_row_bnds, (glp_prob * P, int i, int type, double lb, double ub),
           (P, i, type, lb, ub))
XQ_FORWARD(void, glp_set_col_bnds, (glp_prob * P, int j, int type, double lb, double ub),
           (P, j, type, lb, ub))
XQ_FORWARD(void, glp_set_obj_coef, (glp_prob * P, int j, double coef), (P, j, coef))
XQ_FORWARD(void, glp_load_matrix,
           (glp_prob * P, int ne, const int ia[], const int ja[], const double ar[]),
           (P, ne, ia, ja, ar))
XQ_FORWARD(void, glp_init_smcp, (glp_smcp * parm), (parm))
XQ_FORWARD(int, glp_simplex, (glp_prob * P, const glp_smcp *parm), (P, parm))
XQ_FORWARD(int, glp_get_status, (glp_prob * P), (P))
XQ_FORWARD(double, glp_get_row_dual, (glp_prob * P, int i), (P, i))
XQ_FORWARD(double, glp_get_col_prim, (glp_prob * P, int j), (P, j))
XQ_FORWARD(int, glp_free_env, (void), ())
XQ_FORWARD(int, glp_term_out, (int flag), (flag))
XQ_FORWARD(void, glp_error_hook, (void (*func)(void *info), void *info), (func, info))
