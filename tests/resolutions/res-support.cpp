/*
 * Builds polynomial rings and input matrices from text, runs resolutions on them, and turns the
 * results into strings, vectors and counts that a test can compare. A ring comes first, then a
 * matrix over it, then resolve, whose computation goes to the checking functions. Nothing is kept
 * between calls, and a matrix must be made over a ring that has the variables its entries name.
 */
#include "res-support.hpp"

#include <gtest/gtest.h>

#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "resolution/comp-res.hpp"
#include "support/polys.hpp"

namespace restest {

const PolyRing *ring(const std::vector<std::string> &vars, const std::string &coeffs)
{
  return xqtest::make_poly_ring(coeffs, vars, "grevlex");
}

const Matrix *minors2(const PolyRing *R, const std::vector<std::vector<std::string>> &rows)
{
  // The first row fixes the column count, so there must be at least one row and no later row may
  // be shorter.
  size_t n = rows[0].size();
  std::vector<std::string> gens;
  // Row pairs vary slowest, then column pairs: rows a, b, c and b, c, d give ac-b^2, ad-bc,
  // bd-c^2. The parentheses keep an entry that is a sum intact in the products.
  for (size_t i = 0; i < rows.size(); i++)
    for (size_t k = i + 1; k < rows.size(); k++)
      for (size_t j = 0; j < n; j++)
        for (size_t l = j + 1; l < n; l++)
          gens.push_back("(" + rows[i][j] + ")*(" + rows[k][l] + ")-(" + rows[i][l] + ")*(" +
                         rows[k][j] + ")");
  return xqtest::matrix(R, std::vector<std::vector<std::string>>{gens});
}

const Matrix *twisted_cubic(const PolyRing *R)
{
  return minors2(R, {{"a", "b", "c"}, {"b", "c", "d"}});
}

const PolyRing *generic4x4_ring()
{
  std::vector<std::string> vars;
  for (int i = 0; i < 16; i++) vars.push_back("x" + std::to_string(i));
  return ring(vars);
}

const Matrix *generic4x4_minors(const PolyRing *R)
{
  std::vector<std::vector<std::string>> rows(4);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) rows[static_cast<size_t>(i)].push_back("x" + std::to_string(4 * i + j));
  // Entry (2, 3) is x11. Six row pairs times six column pairs make 36 generators.
  return minors2(R, rows);
}

ResolutionComputation *resolve(const Matrix *m, int algorithm, int strategy, int max_level)
{
  ResolutionComputation *C = ResolutionComputation::choose_res(m, true, max_level, false, 0,
                                                               algorithm, strategy, 0, false);
  EXPECT_NE(C, nullptr) << error_message();
  // EXPECT_NE records the failure but does not stop, so null must leave here before it is used. A
  // computation that ends with another status is still returned.
  if (C == nullptr) return nullptr;
  C->start_computation();
  EXPECT_EQ(C->status(), StatusDone) << error_message();
  return C;
}

void set_limits(ResolutionComputation *C, int pair_limit, int syzygy_limit, int degree_limit,
                int level_limit)
{
  Xq_arrayint deg = nullptr;
  // Only -1 leaves the array null; 0 is passed on as a real limit.
  if (degree_limit != -1)
    {
      deg = Xq_makearrayint(1);
      deg->array[0] = degree_limit;
    }
  Xq_arrayint len = nullptr;
  if (level_limit != -1)
    {
      len = Xq_makearrayint(1);
      len->array[0] = level_limit;
    }
  // The syzygy bound goes before the pair bound here, the reverse of this function's own
  // parameters.
  C->set_stop_conditions(false, deg, 0, syzygy_limit, pair_limit, -1, 0, false, len);
}

std::string betti_text(Xq_arrayint b)
{
  if (b == nullptr) return "(null)";
  buffer o;
  ResolutionComputation::betti_display(o, b);
  return o.to_std_string();
}

std::vector<int> values(Xq_arrayint b)
{
  if (b == nullptr) return {};
  return std::vector<int>(b->array, b->array + b->len);
}

// Reads matrices 1 to max_level. A missing matrix or mismatched sizes give -1, so comparing the
// result with 0 catches these too.
int nonzero_products(ResolutionComputation *C, int max_level)
{
  int bad = 0;
  for (int l = 1; l < max_level; l++)
    {
      const Matrix *d1 = C->get_matrix(l);
      const Matrix *d2 = C->get_matrix(l + 1);
      if (d1 == nullptr || d2 == nullptr) return -1;
      EXPECT_EQ(d1->n_cols(), d2->n_rows()) << "level " << l;
      if (d1->n_cols() != d2->n_rows()) return -1;
      if (d2->n_cols() == 0) continue;
      const Matrix *prod = (*d1) * (*d2);
      // A product that could not be formed counts as nonzero.
      if (prod == nullptr || !prod->is_zero()) bad++;
    }
  return bad;
}

}  // namespace restest
