// toric: the toric Groebner basis (algorithm 3) of the binomials of a 4ti2
// Markov-basis file.
//
//   toric [--strategy S] FILE.mar
//
// Each row u of FILE.mar is the binomial x^(u+) - x^(u-) in x_0..x_{n-1}
// (ZZ/32003, every variable of degree 1).  Output: "# basis size: N" and
// "# time: T s" (the computation alone).  Strategy bits: 1 homogeneous,
// 2 nondegenerate, 4 bigcell; 3 turns the tail criterion on.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine.hpp"
#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monordering.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/text/error.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "rings/ZZp.hpp"

int main(int argc, char **argv)
{
  int strategy = 0;
  const char *file = nullptr;
  for (int i = 1; i < argc; i++)
    {
      if (std::strcmp(argv[i], "--strategy") == 0 && i + 1 < argc)
        strategy = std::atoi(argv[++i]);
      else
        file = argv[i];
    }
  if (file == nullptr)
    {
      std::fprintf(stderr, "usage: toric [--strategy S] FILE.mar\n");
      return 2;
    }
  std::ifstream in(file);
  int rows = 0, n = 0;
  if (!(in >> rows >> n) || rows < 0 || n <= 0)
    {
      std::fprintf(stderr, "toric: cannot read %s\n", file);
      return 1;
    }
  IXq_initialize();
  const Ring *K = Z_mod::create(32003);
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) names.push_back("x" + std::to_string(i));
  const Monoid *M = Monoid::create(MonomialOrderings::fromString("grevlex", n), names,
                                   PolyRing::get_degree_ring(1), std::vector<int>(n, 1), {1});
  const PolyRing *R = PolyRing::create(K, M);
  MatrixConstructor mat(R->make_FreeModule(1), 0);
  std::vector<int> plus(static_cast<size_t>(n)), minus(static_cast<size_t>(n));
  for (int r = 0; r < rows; r++)
    {
      for (int i = 0; i < n; i++)
        {
          int x = 0;
          if (!(in >> x))
            {
              std::fprintf(stderr, "toric: %s: short row %d\n", file, r + 1);
              return 1;
            }
          plus[static_cast<size_t>(i)] = x > 0 ? x : 0;
          minus[static_cast<size_t>(i)] = x < 0 ? -x : 0;
        }
      ring_elem f = R->subtract(R->make_term_from_exponents(K->one(), plus.data()),
                                R->make_term_from_exponents(K->one(), minus.data()));
      mat.append(R->make_vec(0, f));
    }
  const Matrix *m = mat.to_matrix();

  auto t0 = std::chrono::steady_clock::now();
  GBComputation *G = GBComputation::choose_gb(m, false, 0, nullptr, false, -1, 3, strategy, 0, 10);
  if (G == nullptr)
    {
      std::fprintf(stderr, "toric: %s\n", error_message());
      return 1;
    }
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  const Matrix *gb = G->get_gb();
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (G->status() != StatusDone || gb == nullptr)
    {
      std::fprintf(stderr, "toric: status %d: %s\n", static_cast<int>(G->status()), error_message());
      return 1;
    }
  std::printf("# basis size: %d\n# time: %.3f s\n", gb->n_cols(), secs);
  return 0;
}
