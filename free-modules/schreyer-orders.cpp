/*
 * Keeps a tie-break number and a base monomial for each component and uses them to compare module
 * monomials. All entries sit in one flat integer array that append extends, and the other builders
 * go through append. Comparison looks at monomials with their bases multiplied in, and reads the
 * tie-break numbers only when those are equal. The create functions for matrices derive such an
 * order from the lead terms of the columns, folding in the order of the target module when it has
 * one.
 */
#include "free-modules/schreyer-orders.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "computations/Eschreyer.hpp"
#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

// stride is the length of one entry, the tie-break number followed by the monomial's words. With
// monomials of 3 words, stride is 4 and component 2 occupies words 8 to 11.
SchreyerOrder::SchreyerOrder(const Monoid *m)
    : M(m), stride(m->monomial_size() + 1), rank(0)
{
}

SchreyerOrder *SchreyerOrder::create(const Monoid *m)
{
  return intern_SchreyerOrder(new SchreyerOrder(m));
}

// Copies the words of base_monom, so the caller keeps ownership and may reuse or free it.
void SchreyerOrder::append(int compare_num, const int *base_monom)
{
  order.push_back(compare_num);
  for (int k = 0; k < stride - 1; k++) order.push_back(base_monom[k]);
  rank++;
}

void SchreyerOrder::append_order(const SchreyerOrder *S)
{
  for (int i = 0; i < S->rank; i++) append(S->compare_num(i), S->base_monom(i));
}

void SchreyerOrder::remove()
{
  order.clear();
  order.shrink_to_fit();
  rank = 0;
}

SchreyerOrder *SchreyerOrder::copy() const
{
  SchreyerOrder *result = new SchreyerOrder(M);
  result->append_order(this);
  return result;
}

SchreyerOrder *SchreyerOrder::sub_space(int n) const
{
  if (n < 0 || n > rank)
    {
      ERROR("sub schreyer order: index out of bounds");
      return nullptr;
    }
  SchreyerOrder *result = new SchreyerOrder(M);
  // Tie-break numbers are kept, gaps included, since comparisons depend only on their relative
  // size.
  for (int i = 0; i < n; i++) result->append(compare_num(i), base_monom(i));
  return result;
}

SchreyerOrder *SchreyerOrder::sub_space(Xq_arrayint_const a) const
{
  for (int k = 0; k < a->len; k++)
    if (a->array[k] < 0 || a->array[k] >= rank)
      {
        ERROR("schreyer order subspace: index out of bounds");
        return nullptr;
      }
  SchreyerOrder *result = new SchreyerOrder(M);
  // A repeated index gives entries with the same base and tie-break number, which then compare as
  // equal for equal monomials.
  for (int k = 0; k < a->len; k++)
    result->append(compare_num(a->array[k]), base_monom(a->array[k]));
  return result;
}

SchreyerOrder *SchreyerOrder::direct_sum(const SchreyerOrder *S) const
{
  SchreyerOrder *result = copy();
  result->append_order(S);
  return result;
}

// Pairs are numbered afresh in loop order, with k running fastest, so the tie-break numbers of
// both factors are discarded.
SchreyerOrder *SchreyerOrder::tensor(const SchreyerOrder *S) const
{
  SchreyerOrder *result = new SchreyerOrder(M);
  int *base = M->make_one();
  int next = 0;
  for (int j = 0; j < rank; j++)
    for (int k = 0; k < S->rank; k++)
      {
        M->mult(base_monom(j), S->base_monom(k), base);
        result->append(next++, base);
      }
  M->remove(base);
  return result;
}

// Tie-break numbers follow the order in which Subsets::increment yields the subsets, not the
// numbers of the components chosen.
SchreyerOrder *SchreyerOrder::exterior(int p) const
{
  SchreyerOrder *result = new SchreyerOrder(M);
  if (p < 0 || p > rank) return result;
  int *base = M->make_one();
  Subset s(static_cast<size_t>(p));
  for (size_t i = 0; i < s.size(); i++) s[i] = i;
  int next = 0;
  do
    {
      M->one(base);
      for (size_t i = 0; i < s.size(); i++)
        M->mult(base, base_monom(static_cast<int>(s[i])), base);
      result->append(next++, base);
    }
  while (Subsets::increment(static_cast<size_t>(rank), s));
  M->remove(base);
  return result;
}

SchreyerOrder *SchreyerOrder::symm(int p) const
{
  SchreyerOrder *result = new SchreyerOrder(M);
  if (p == 0)
    {
      int *one = M->make_one();
      result->append(0, one);
      M->remove(one);
    }
  else if (p > 0 && rank > 0)
    {
      // partial[d] is the product of the first d chosen base monomials.
      gc_vector<int *> partial(static_cast<size_t>(p) + 1);
      for (auto &m : partial) m = M->make_one();
      std::vector<int> idx(static_cast<size_t>(p), 0);
      int next = 0;
      // Multisets i_1 <= ... <= i_p in lexicographic order.
      int d = 0;
      idx[0] = 0;
      // With rank 3 and p = 2 the pairs are (0,0), (0,1), (0,2), (1,1), (1,2), (2,2), with
      // tie-break numbers 0 to 5. FreeModule::symm runs the same loop on degrees, so a change here
      // must be made there too.
      for (;;)
        {
          if (d == p)
            {
              result->append(next++, partial[static_cast<size_t>(p)]);
              // back up to the last position that can still grow
              d--;
              while (d >= 0 && idx[static_cast<size_t>(d)] == rank - 1) d--;
              if (d < 0) break;
              idx[static_cast<size_t>(d)]++;
            }
          M->mult(partial[static_cast<size_t>(d)], base_monom(idx[static_cast<size_t>(d)]),
                  partial[static_cast<size_t>(d) + 1]);
          d++;
          if (d < p) idx[static_cast<size_t>(d)] = idx[static_cast<size_t>(d) - 1];
        }
      for (auto m : partial) M->remove(m);
    }
  return intern_SchreyerOrder(result);
}

// Compares stored words, so two orders that sort alike but use different tie-break numbers are not
// equal.
bool SchreyerOrder::is_equal(const SchreyerOrder *S) const
{
  if (S == nullptr) return false;
  if (S->rank != rank) return false;
  size_t n = static_cast<size_t>(rank) * static_cast<size_t>(stride);
  return std::equal(order.begin(), order.begin() + static_cast<long>(n), S->order.begin());
}

namespace {
// Module monomials of components the order does not know are compared
// by monomial and then component index, after a report.
bool out_of_range(int i, int j, int rank)
{
  if (i >= 0 && i < rank && j >= 0 && j < rank) return false;
  INTERNAL_ERROR("schreyer order: component %d or %d is not among its %d components", i, j,
                 rank);
  return true;
}
}  // namespace

// Takes m and n without their base monomials and compares m * base(i) with n * base(j). The first
// differing word decides, then the tie-break numbers.
int SchreyerOrder::schreyer_compare(const int *m, int i, const int *n, int j) const
{
  int s = stride - 1;
  if (out_of_range(i, j, rank))
    {
      for (int k = 0; k < s; k++)
        {
          if (m[k] < n[k]) return -1;
          if (m[k] > n[k]) return 1;
        }
      return i < j ? -1 : (i > j ? 1 : 0);
    }
  const int *mi = base_monom(i);
  const int *mj = base_monom(j);
  for (int k = 0; k < s; k++)
    {
      // base(j) is moved to the left side, and the sum is formed in 64 bits so that it cannot
      // overflow an int. With m[k] = 2, bases 1 and 3 and n[k] = 0, x is 0 and the next word
      // decides.
      int64_t x = static_cast<int64_t>(m[k]) + mi[k] - mj[k];
      if (x < n[k]) return -1;
      if (x > n[k]) return 1;
    }
  int ti = compare_num(i), tj = compare_num(j);
  return ti < tj ? -1 : (ti > tj ? 1 : 0);
}

// Here m and n already contain their base monomials, as the monomials of a GBMatrix do, so the
// words are compared directly.
int SchreyerOrder::schreyer_compare_encoded(const int *m, int i, const int *n, int j) const
{
  int s = stride - 1;
  for (int k = 0; k < s; k++)
    {
      if (m[k] < n[k]) return -1;
      if (m[k] > n[k]) return 1;
    }
  // The components matter only once the monomials are equal, so the range check can wait until
  // here.
  if (out_of_range(i, j, rank)) return i < j ? -1 : (i > j ? 1 : 0);
  int ti = compare_num(i), tj = compare_num(j);
  return ti < tj ? -1 : (ti > tj ? 1 : 0);
}

void SchreyerOrder::text_out(buffer &o) const
{
  for (int i = 0; i < rank; i++)
    {
      if (i > 0) o << " ";
      const int *base = base_monom(i);
      if (M->is_one(base))
        o << "1";
      else
        M->elem_text_out(o, base, true);
      o << "." << compare_num(i);
    }
}

// ---- induced orders ----------------------------------------------------------

namespace {
// Tie-break numbers: columns ranked by the tie-break number of their lead
// component, then by column index.
std::vector<int> rank_keys(const std::vector<long> &keys)
{
  // Sorting (key, index) pairs and inverting the result gives each column its position. Keys 3, 1,
  // 2 sort to columns 1, 2, 0, so the ties are 2, 0, 1.
  std::vector<std::pair<long, int>> sorted;
  sorted.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); i++) sorted.emplace_back(keys[i], static_cast<int>(i));
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> ties(keys.size());
  for (size_t pos = 0; pos < sorted.size(); pos++)
    ties[static_cast<size_t>(sorted[pos].second)] = static_cast<int>(pos);
  return ties;
}

// Whether the target's order holds Schreyer data for component c (modules
// assembled with plain appends may have fewer entries than components).
bool has_data(const SchreyerOrder *S, int c)
{
  return S != nullptr && c >= 0 && c < S->n_components();
}
}  // namespace

// Throws when the ring is not a PolyRingFlat, instead of recording an error and returning null. A
// matrix without columns gives an empty order.
SchreyerOrder *SchreyerOrder::create(const Matrix *m)
{
  const FreeModule *F = m->rows();
  const PolyRingFlat *P = F->get_ring()->cast_to_PolyRingFlat();
  if (P == nullptr) throw exc::engine_error("expected polynomial ring");
  const Monoid *MF = P->getMonoid();
  SchreyerOrder *result = new SchreyerOrder(MF);
  int c = m->n_cols();
  if (c == 0) return result;
  const SchreyerOrder *S = F->get_schreyer_order();

  std::vector<long> keys(static_cast<size_t>(c));
  for (int i = 0; i < c; i++)
    {
      vec v = m->elem(i);
      long t = (v != nullptr && has_data(S, v->comp)) ? S->compare_num(v->comp) : 0;
      // Since i < c, the key sorts by t first and by column index second. With c = 3 and t = 1, 0,
      // 0 the keys are 3, 1, 2. A zero column, or one whose lead component has no data, uses t =
      // 0.
      keys[static_cast<size_t>(i)] = i + static_cast<long>(c) * t;
    }
  std::vector<int> ties = rank_keys(keys);

  int *base = MF->make_one();
  for (int i = 0; i < c; i++)
    {
      vec v = m->elem(i);
      if (v == nullptr)
        MF->one(base);
      else
        {
          // The base is the lead monomial times the base of its component, so orders induced step
          // by step accumulate their bases.
          MF->copy(P->lead_flat_monomial(v->coeff), base);
          if (has_data(S, v->comp)) MF->mult(base, S->base_monom(v->comp), base);
        }
      result->append(ties[static_cast<size_t>(i)], base);
    }
  MF->remove(base);
  return intern_SchreyerOrder(result);
}

// The ring must be a polynomial ring, which FreeModule::make_schreyer checks before calling.
SchreyerOrder *SchreyerOrder::create(const GBMatrix *m)
{
  const FreeModule *F = m->F;
  const PolynomialRing *P = F->get_ring()->cast_to_PolynomialRing();
  const Monoid *MF = P->getMonoid();
  SchreyerOrder *result = new SchreyerOrder(MF);
  int c = m->n_cols();
  if (c == 0) return result;
  const SchreyerOrder *S = F->get_schreyer_order();

  std::vector<long> keys(static_cast<size_t>(c));
  for (int i = 0; i < c; i++)
    {
      const gbvector *g = m->column_list[static_cast<size_t>(i)];
      // Components in a gbvector count from 1, those of the order from 0.
      long t = (g != nullptr && has_data(S, g->comp - 1)) ? S->compare_num(g->comp - 1) : 0;
      keys[static_cast<size_t>(i)] = i + static_cast<long>(c) * t;
    }
  std::vector<int> ties = rank_keys(keys);

  int *base = MF->make_one();
  for (int i = 0; i < c; i++)
    {
      const gbvector *g = m->column_list[static_cast<size_t>(i)];
      // Unlike the Matrix form, nothing is multiplied in: g->monom already includes the base
      // monomial of its component, and adding it again would count it twice.
      if (g == nullptr)
        MF->one(base);
      else
        MF->copy(g->monom, base);
      result->append(ties[static_cast<size_t>(i)], base);
    }
  MF->remove(base);
  return intern_SchreyerOrder(result);
}
