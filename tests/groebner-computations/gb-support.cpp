/*
 * Supplies Groebner-basis tests with inputs, runs and readable results. The system builders return
 * the text of a one-row matrix, which a caller turns into a Matrix and passes to make_gb or
 * run_gb. Both go through the engine's chooser and hand on a null result, while run_gb also starts
 * the computation. When it has finished, outcome_of gathers its matrices as strings, so that tests
 * can compare plain text.
 */
#include "gb-support.hpp"

#include "groebner-computations/gb-default.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

namespace gbsupport {

Xq_arrayint int_array(std::initializer_list<int> v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  int i = 0;
  for (int x : v) a->array[i++] = x;
  return a;
}

// The names are single characters counted up from 'a', so n should stay at 26 or below to remain
// within the letters.
std::vector<std::string> vars(int n)
{
  std::vector<std::string> v;
  for (int i = 0; i < n; i++) v.push_back(std::string(1, static_cast<char>('a' + i)));
  return v;
}

// Row d sums the n products of d neighbouring variables, wrapping around at the end. For n = 3 the
// text is a+b+c, a*b+b*c+c*a, a*b*c-1. The full product is built separately, because the loop
// would repeat it n times.
std::string cyclic(int n)
{
  std::vector<std::string> v;
  for (int i = 0; i < n; i++) v.push_back(std::string(1, static_cast<char>('a' + i)));
  std::string rows;
  for (int d = 1; d < n; d++)
    {
      std::string f;
      for (int i = 0; i < n; i++)
        {
          if (i > 0) f += "+";
          for (int k = 0; k < d; k++)
            {
              if (k > 0) f += "*";
              f += v[static_cast<size_t>((i + k) % n)];
            }
        }
      rows += f + ", ";
    }
  std::string last;
  for (int i = 0; i < n; i++) last += (i > 0 ? "*" : "") + v[static_cast<size_t>(i)];
  rows += last + "-1";
  return rows;
}

// Needs at least one variable. For a and b, n is 1 and the text is b*b+a*a+b*b-a, a+2*b-1.
std::string katsura(const std::vector<std::string> &x)
{
  int n = static_cast<int>(x.size()) - 1;
  // Indices are symmetric around 0, and those beyond n give an empty name, which makes the loop
  // below drop the product.
  auto u = [&](int i) -> std::string {
    if (i < 0) i = -i;
    if (i > n) return "";
    return x[static_cast<size_t>(i)];
  };
  std::string rows;
  for (int m = 0; m < n; m++)
    {
      std::string f;
      for (int l = -n; l <= n; l++)
        {
          std::string a = u(l), b = u(m - l);
          if (a.empty() || b.empty()) continue;
          f += (f.empty() ? "" : "+") + a + "*" + b;
        }
      f += "-" + u(m);
      rows += f + ", ";
    }
  std::string last = x[0];
  for (int l = 1; l <= n; l++) last += "+2*" + x[static_cast<size_t>(l)];
  rows += last + "-1";
  return rows;
}

GBComputation *make_gb(const Matrix *m, int change_rows, int algorithm, bool collect_syz,
                       int max_reduction_count)
{
  const PolynomialRing *R = m->get_ring()->cast_to_PolynomialRing();
  int n = R == nullptr ? 0 : R->n_vars();
  // One weight of 1 per variable; over a ring that is not polynomial the array is empty, and the
  // chooser decides what to do with it.
  Xq_arrayint w = Xq_makearrayint(n);
  for (int i = 0; i < n; i++) w->array[i] = 1;
  GBComputation *G = GBComputation::choose_gb(m, collect_syz, change_rows, w, false, -1,
                                              algorithm, 0, 0, max_reduction_count);
  if (G != nullptr) G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  return G;
}

GBComputation *run_gb(const Matrix *m, int change_rows, bool collect_syz)
{
  GBComputation *G = make_gb(m, change_rows, 0, collect_syz);
  if (G != nullptr) G->start_computation();
  return G;
}

std::vector<std::string> columns(const Matrix *m)
{
  std::vector<std::string> result;
  const Ring *R = m->get_ring();
  for (int i = 0; i < m->n_cols(); i++) result.push_back(xqtest::str(R, m->elem(0, i)));
  return result;
}

// The matrix must be over a polynomial ring, since the cast result is used directly, and just row
// 0 is read.
std::vector<std::string> lead_terms(const Matrix *m)
{
  std::vector<std::string> result;
  const PolyRing *R = m->get_ring()->cast_to_PolyRing();
  for (int i = 0; i < m->n_cols(); i++)
    result.push_back(xqtest::str(R, R->lead_term(m->elem(0, i))));
  return result;
}

// Every entry of m as text, column by column (null: no matrix).
std::vector<std::string> entries(const Matrix *m)
{
  std::vector<std::string> out;
  // A null matrix and one without entries both give an empty list.
  if (m == nullptr) return out;
  const Ring *R = m->get_ring();
  for (int j = 0; j < m->n_cols(); j++)
    for (int i = 0; i < m->n_rows(); i++) out.push_back(xqtest::str(R, m->elem(i, j)));
  return out;
}

Outcome outcome_of(GBComputation *G, bool change, bool syz)
{
  Outcome o;
  o.status = G->status();
  // Before completion just the status is filled in; the counts keep their initial -1 and the lists
  // stay empty.
  if (o.status != StatusDone) return o;
  o.gb = entries(G->get_gb());
  o.mingens = entries(G->get_mingens());
  if (change) o.change = entries(G->get_change());
  if (syz) o.syz = entries(G->get_syzygies());
  // The counts exist on gbA alone, so a finished G must be of that class.
  const gbA *A = dynamic_cast<const gbA *>(G);
  o.reductions = A->n_reductions();
  o.pairs = A->n_pairs_computed_so_far();
  return o;
}

}  // namespace gbsupport
