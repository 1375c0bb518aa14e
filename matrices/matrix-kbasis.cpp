/*
 * Enumerates the monomials that lie outside a monomial submodule, one component at a time, and
 * collects the wanted ones as columns of a new matrix. Matrix::basis turns its arrays into
 * vectors, k_basis checks them and builds a KBasis, and compute prepares each component before
 * enumerate walks it. The walk works on one exponent vector with its running weight and
 * multidegree, which raise and lower change together; judge decides from these what to list and
 * where to stop. Overflow throws an engine_error, which k_basis turns into a message and a null
 * result.
 */
#include "matrices/matrix-kbasis.hpp"

#include <cstdint>
#include <limits>

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "interrupted.hpp"
#include "monomials/monideal.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"

namespace {

// Weights and exponents are 32-bit; an overflow is a failure.
int checked_mult(int a, int b)
{
  // The product of two 32-bit values fits in 64 bits, so the test sees the exact result: 65536 *
  // 65536 gives 4294967296 and throws instead of wrapping to 0.
  int64_t r = static_cast<int64_t>(a) * b;
  if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min())
    throw exc::engine_error("monomial exponent overflow: int32_t * int32_t (mult)");
  return static_cast<int>(r);
}
int checked_add(int a, int b)
{
  int64_t r = static_cast<int64_t>(a) + b;
  if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min())
    throw exc::engine_error("monomial exponent overflow: int32_t + int32_t");
  return static_cast<int>(r);
}
int checked_sub(int a, int b)
{
  int64_t r = static_cast<int64_t>(a) - b;
  if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min())
    throw exc::engine_error("monomial exponent overflow: int32_t - int32_t");
  return static_cast<int>(r);
}

// Without a degree monoid the result is empty, and a null monomial gives zeros; callers resize it
// to the heft length before weight reads it.
std::vector<int> degree_vector(const Monoid *D, const int *m)
{
  std::vector<int> e(D == nullptr ? 0 : static_cast<size_t>(D->n_vars()), 0);
  if (D != nullptr && m != nullptr) D->to_expvector(m, e.data());
  return e;
}

}  // namespace

// Reads one entry of degree per heft entry, so the array must be at least that long. A partial sum
// out of range throws even if later terms would bring it back. Heft (1, 2) and degree (3, 4) give
// 3 + 8 = 11.
int KBasis::weight(const int *degree) const
{
  int w = 0;
  for (size_t j = 0; j < heft_vector.size(); j++)
    {
      int64_t t = static_cast<int64_t>(heft_vector[j]) * degree[j];
      if (t > std::numeric_limits<int>::max() || t < std::numeric_limits<int>::min())
        throw exc::engine_error("weight overflow");
      int64_t s = static_cast<int64_t>(w) + t;
      if (s > std::numeric_limits<int>::max() || s < std::numeric_limits<int>::min())
        throw exc::engine_error("weight overflow");
      w = static_cast<int>(s);
    }
  return w;
}

KBasis::KBasis(const Matrix *bottom, const std::vector<int> &lo, const std::vector<int> &hi,
               const std::vector<int> &heft, const std::vector<int> &vars0, bool truncation,
               int limit0)
    : P(bottom->rows()->get_ring()->cast_to_PolynomialRing()),
      D(P->getDegreeMonoid()),
      M(P->getMonoid()),
      mat(bottom->rows(), 0),
      computation_type(lo.empty() && hi.empty() ? 0 : (heft.size() == 1 ? 1 : 2)),
      bottom_matrix(bottom),
      heft_vector(heft),
      vars(vars0),
      do_truncation(truncation),
      limit(limit0),
      var_wts_has_zero(false),
      has_lo(!lo.empty()),
      has_hi(!hi.empty()),
      lo_degree(lo),
      hi_degree(hi),
      kb_exp(static_cast<size_t>(P->n_vars()), 0),
      kb_exp_weight(0),
      kb_target_lo_weight(0),
      kb_target_hi_weight(0),
      kb_exp_multidegree(heft.size(), 0),
      kb_comp(0),
      kb_mon(M->make_one()),
      kb_monideal(nullptr),
      kb_error(false)
{
  for (int v : vars)
    {
      std::vector<int> d = degree_vector(D, M->degree_of_var(v));
      d.resize(heft_vector.size(), 0);
      int w = weight(d.data());
      if (w == 0) var_wts_has_zero = true;
      var_wts.push_back(w);
      var_degs.push_back(d);
    }
  if (has_lo) kb_target_lo_weight = weight(lo_degree.data());
  if (has_hi) kb_target_hi_weight = weight(hi_degree.data());
  // A negative heft entry reverses the order of the bounds: lo 2 and hi 5 under heft -1 weigh -2
  // and -5, so they are swapped to keep the lower target below the upper one.
  if (has_lo && has_hi && heft_vector.size() == 1 && heft_vector[0] < 0)
    std::swap(kb_target_lo_weight, kb_target_hi_weight);
}

// If a power of v lies in I, the smallest one is a minimal generator and its exponent is the one v
// has in the lcm, so a single lookup per variable is enough. For (x^2, xy) the lcm is x^2*y: x^2
// is found, but y is not, so the answer is false.
bool KBasis::all_have_pure_powers(const MonomialIdeal *I, const std::vector<int> &vars)
{
  Xq_arrayint lcm = I->lcm();
  std::vector<int> exp(static_cast<size_t>(I->n_vars()), 0);
  for (int v : vars)
    {
      exp[static_cast<size_t>(v)] = lcm->array[v];
      int_bag *b = nullptr;
      bool found = I->search_expvector(exp.data(), b);
      exp[static_cast<size_t>(v)] = 0;
      if (!found) return false;
    }
  return true;
}

void KBasis::insert()
{
  M->from_expvector(kb_exp.data(), kb_mon);
  // Every polynomial ring the enumeration meets is flat (k_basis checks).
  ring_elem term =
      P->cast_to_PolyRingFlat()->make_flat_term(P->getCoefficients()->one(), kb_mon);
  mat.append(P->make_vec(kb_comp, term));
  // Only a positive limit counts down, so a negative one never reaches 0, the value that stops the
  // walk.
  if (limit > 0) limit--;
}

void KBasis::raise(int i)
{
  kb_exp[static_cast<size_t>(vars[i])] = checked_add(kb_exp[static_cast<size_t>(vars[i])], 1);
  kb_exp_weight = checked_add(kb_exp_weight, var_wts[i]);
  if (computation_type == 2)
    for (size_t j = 0; j < kb_exp_multidegree.size(); j++)
      kb_exp_multidegree[j] = checked_add(kb_exp_multidegree[j], var_degs[i][j]);
}

void KBasis::lower(int i, int times)
{
  // Needs no check: backtrack passes either the whole exponent or 1 for a variable that is
  // present, so the exponent stays non-negative.
  kb_exp[static_cast<size_t>(vars[i])] -= times;
  kb_exp_weight = checked_sub(kb_exp_weight, checked_mult(var_wts[i], times));
  if (computation_type == 2)
    for (size_t j = 0; j < kb_exp_multidegree.size(); j++)
      kb_exp_multidegree[j] =
          checked_sub(kb_exp_multidegree[j], checked_mult(var_degs[i][j], times));
}

// Moves i to the position to raise next, or returns false when the walk is over. At the last
// position the variable is cleared first and i falls back to the nearest earlier one still
// present; that one then loses one power and the walk continues with its successor.
bool KBasis::backtrack(int &i)
{
  const int last = static_cast<int>(vars.size()) - 1;
  if (i == last)
    {
      lower(i, kb_exp[static_cast<size_t>(vars[i])]);
      do
        i--;
      while (i >= 0 && kb_exp[static_cast<size_t>(vars[i])] == 0);
    }
  if (i < 0) return false;
  lower(i, 1);
  i++;
  return true;
}

void KBasis::judge(bool &insert_it, bool &go_on) const
{
  switch (computation_type)
    {
      case 0:
        insert_it = true;
        go_on = true;
        return;
      case 1:
        // A weight equal to the upper bound still goes on, since variables of weight 0 can be
        // raised without leaving it. With truncation the first monomial past the bound is listed
        // too: for hi 3 and one variable of weight 2, the weights 0, 2 and 4 are listed.
        if (has_hi && kb_exp_weight > kb_target_hi_weight)
          {
            insert_it = do_truncation;
            go_on = false;
            return;
          }
        insert_it = !has_lo || kb_exp_weight >= kb_target_lo_weight;
        go_on = true;
        return;
      default:
        go_on = true;
        insert_it = false;
        // The weight is a cheap first test; different multidegrees can share it, so at equal
        // weight the full vectors are compared.
        if (kb_exp_weight > kb_target_lo_weight)
          {
            insert_it = do_truncation;
            go_on = false;
          }
        else if (kb_exp_weight == kb_target_lo_weight)
          insert_it = (kb_exp_multidegree == lo_degree);
        return;
    }
}

// Depth first from the basis vector itself, whose exponents compute has set to zero. With
// variables x, y and the submodule (x^2, y^2), it lists 1 and x, meets x^2, backs up to list xy,
// meets xy^2, then lists y and ends at y^2.
void KBasis::enumerate()
{
  int_bag *b = nullptr;
  if (kb_monideal->search_expvector(kb_exp.data(), b)) return;
  bool insert_it, go_on;
  judge(insert_it, go_on);
  if (insert_it) insert();
  if (!go_on || vars.empty()) return;
  int i = 0;
  for (;;)
    {
      if (limit == 0) return;
      for (;;)
        {
          if (system_interrupted()) return;
          raise(i);
          if (kb_monideal->search_expvector(kb_exp.data(), b)) break;
          judge(insert_it, go_on);
          if (insert_it)
            {
              insert();
              if (limit == 0) return;
            }
          if (!go_on) break;
        }
      if (!backtrack(i)) return;
    }
}

void KBasis::compute()
{
  if (limit == 0) return;
  std::vector<int> zero_vars;
  if (var_wts_has_zero)
    for (size_t i = 0; i < vars.size(); i++)
      if (var_wts[i] == 0) zero_vars.push_back(vars[i]);
  const FreeModule *F = bottom_matrix->rows();
  for (int c = 0; c < F->rank() && limit != 0; c++)
    {
      if (system_interrupted()) return;
      kb_comp = c;
      kb_monideal = bottom_matrix->make_monideal(c, true);
      if (kb_monideal->is_one()) continue;
      // Without an upper bound only the submodule can stop the raising, so every listed variable
      // needs a pure power in it. With one, positive weights eventually pass the bound and just
      // the variables of weight 0 need this.
      if (!has_hi)
        {
          if (!all_have_pure_powers(kb_monideal, vars))
            {
              kb_error = true;
              ERROR("module given is not finite over the base");
              return;
            }
        }
      else if (!zero_vars.empty() && !all_have_pure_powers(kb_monideal, zero_vars))
        {
          kb_error = true;
          ERROR("module given is not finite over the zero-degree variables");
          return;
        }
      std::vector<int> d = degree_vector(D, F->degree(c));
      d.resize(heft_vector.size(), 0);
      std::fill(kb_exp.begin(), kb_exp.end(), 0);
      kb_exp_multidegree = d;
      kb_exp_weight = weight(d.data());
      enumerate();
    }
}

Matrix *KBasis::k_basis(const Matrix *bottom, const std::vector<int> &lo0,
                        const std::vector<int> &hi0, const std::vector<int> &heft,
                        const std::vector<int> &vars, bool do_truncation, int limit)
{
  const FreeModule *F = bottom->rows();
  const PolynomialRing *P = F->get_ring()->cast_to_PolynomialRing();
  // Must come before the constructor, which uses the polynomial ring without a null test.
  if (P == nullptr || P->cast_to_PolyRingFlat() == nullptr) return Matrix::identity(F);
  const std::vector<int> &lo = lo0, &hi = hi0;  // empty: absent
  const Monoid *D = P->getDegreeMonoid();
  const int rank = D == nullptr ? 0 : D->n_vars();
  if (static_cast<int>(heft.size()) > rank)
    {
      ERROR("expected heft vector of length <= %d", rank);
      return nullptr;
    }
  for (const std::vector<int> *bound : {&lo, &hi})
    if (!bound->empty() && bound->size() != heft.size())
      {
        ERROR("expected degrees of length %d", static_cast<int>(heft.size()));
        return nullptr;
      }
  // Several heft entries aim at one multidegree: lo, equal to hi when both
  // are given; an upper bound alone gives no target.
  if (heft.size() > 1 && !hi.empty() && (lo.empty() || lo != hi))
    {
      ERROR("expected degree bounds to be equal");
      return nullptr;
    }
  for (int v : vars)
    if (v < 0 || v >= P->n_vars())
      {
        ERROR("basis: expected variable indices between 0 and %d", P->n_vars() - 1);
        return nullptr;
      }
  try
    {
      KBasis B(bottom, lo, hi, heft, vars, do_truncation, limit);
      // Once a monomial is past the bound, the walk skips its multiples, which is right only if
      // raising never lowers the weight. Without bounds judge ignores weights, so negative ones
      // are allowed.
      if (!lo.empty() || !hi.empty())
        for (int w : B.var_wts)
          if (w < 0)
            {
              ERROR(
                  "basis: computation requires a heft form non-negative on the degrees of the "
                  "variables");
              return nullptr;
            }
      // Crossed bounds are no error: compute is skipped and the result has no columns.
      if (lo.empty() || hi.empty() || lo[0] <= hi[0]) B.compute();
      if (system_interrupted()) return nullptr;
      if (B.kb_error) return nullptr;
      return B.mat.to_matrix();
    }
  catch (const exc::engine_error &e)
    {
      ERROR("%s", e.what());
      return nullptr;
    }
}

Matrix *Matrix::basis(Xq_arrayint_const lo_degree, Xq_arrayint_const hi_degree,
                      Xq_arrayint_const heft, Xq_arrayint_const vars, bool do_truncation,
                      int limit) const
{
  auto to_vector = [](Xq_arrayint_const a) {
    // A null array and one of length 0 both become an empty vector, which k_basis reads as absent.
    return a == nullptr ? std::vector<int>() : std::vector<int>(a->array, a->array + a->len);
  };
  return KBasis::k_basis(this, to_vector(lo_degree), to_vector(hi_degree), to_vector(heft),
                         to_vector(vars), do_truncation, limit);
}
