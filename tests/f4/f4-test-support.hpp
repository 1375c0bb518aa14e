// Shared helpers of the F4 tests: rings, inputs and runs.
#pragma once

#include <string>
#include <vector>

#include "f4/f4-computation.hpp"
#include "interface/xq-mem.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "rings/ZZp.hpp"
#include "support/polys.hpp"

namespace f4test {

inline Xq_arrayint ones(int n)
{
  Xq_arrayint w = Xq_makearrayint(n);
  for (int i = 0; i < n; i++) w->array[i] = 1;
  return w;
}

// K[names] with K = ZZ/p in the Z_mod form (what examples/gb uses).
inline const PolyRing *zmod_ring(int p, const std::vector<std::string> &names,
                                 const std::string &order = "grevlex")
{
  return xqtest::make_poly_ring(Z_mod::create(p), names, order);
}

// The F4 computation of m (algorithm 6 of the chooser), not started.
inline GBComputation *make_f4(const Matrix *m, int threads = 1, bool use_max_degree = false,
                              int max_degree = 0, int strategy = 0)
{
  clear_error();
  const PolynomialRing *R = m->get_ring()->cast_to_PolynomialRing();
  int n = R == nullptr ? 1 : R->n_vars();
  GBComputation *G = GBComputation::choose_gb(m, false, 0, ones(n), use_max_degree, max_degree, 6,
                                              strategy, threads, 10);
  if (G != nullptr) G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  return G;
}

// The columns of a one-row matrix as text, in order.
inline std::vector<std::string> columns(const Matrix *m)
{
  std::vector<std::string> out;
  for (int i = 0; i < m->n_cols(); i++)
    out.push_back(xqtest::str(m->get_ring(), m->elem(0, i)));
  return out;
}

// The lead term of a monic polynomial's text: up to the first sign after
// the start.
inline std::string lead_of(const std::string &text)
{
  size_t k = text.find_first_of("+-", 1);
  return k == std::string::npos ? text : text.substr(0, k);
}

inline std::vector<std::string> leads(const Matrix *m)
{
  std::vector<std::string> out;
  for (const std::string &s : columns(m)) out.push_back(lead_of(s));
  return out;
}

// Homogenised cyclic-n in the variables x0..x{n-1}, h.
inline std::string cyclic_h(int n)
{
  std::string out;
  auto v = [](int i) { return "x" + std::to_string(i); };
  for (int d = 1; d < n; d++)
    {
      if (!out.empty()) out += ", ";
      for (int i = 0; i < n; i++)
        {
          if (i > 0) out += "+";
          for (int k = 0; k < d; k++) out += (k ? "*" : "") + v((i + k) % n);
        }
    }
  out += ", ";
  for (int i = 0; i < n; i++) out += (i ? "*" : "") + v(i);
  out += "-h^" + std::to_string(n);
  return out;
}

// Homogenised katsura-n in u0..un, h.
inline std::string katsura_h(int n)
{
  auto u = [](int i) { return "u" + std::to_string(i < 0 ? -i : i); };
  std::string out;
  for (int m = 0; m < n; m++)
    {
      if (!out.empty()) out += ", ";
      bool first = true;
      for (int l = -n; l <= n; l++)
        {
          int k = m - l;
          if (k < -n || k > n) continue;
          out += (first ? "" : "+") + u(l) + "*" + u(k);
          first = false;
        }
      out += "-" + u(m) + "*h";
    }
  out += ", ";
  for (int l = -n; l <= n; l++) out += (l == -n ? "" : "+") + u(l);
  out += "-h";
  return out;
}

inline std::vector<std::string> names(const std::string &prefix, int n, bool with_h)
{
  std::vector<std::string> v;
  for (int i = 0; i < n; i++) v.push_back(prefix + std::to_string(i));
  if (with_h) v.push_back("h");
  return v;
}

}  // namespace f4test
