/*
 * Builds graded free modules and derives new ones by multiplying, inverting or selecting the
 * degree monomials of their components. append stores a copy of each degree, so the operations
 * reuse one scratch monomial and free it at the end. Where Schreyer data is carried along, the
 * matching SchreyerOrder method must list its entries in the same order as the degrees appended
 * here, since the two are tied only by index. Equality and hashing look at ranks and degrees and
 * ignore Schreyer data.
 */
#include "free-modules/freemod.hpp"

#include <algorithm>
#include <vector>

#include "computations/Eschreyer.hpp"
#include "free-modules/schreyer-orders.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

// Completes an object made by the default constructor, which leaves R null; degree_monoid needs R
// to be set.
void FreeModule::initialize(const Ring *RR)
{
  R = RR;
  schreyer = nullptr;
}

// Over a ring that is not a polynomial ring, has_schreyer has no effect and the order stays null.
FreeModule::FreeModule(const Ring *RR, int n, bool has_schreyer) : R(RR), schreyer(nullptr)
{
  const Monoid *D = degree_monoid();
  for (int i = 0; i < n; i++) components.push_back(D->make_one());
  if (has_schreyer)
    {
      const PolynomialRing *P = R->cast_to_PolynomialRing();
      if (P != nullptr)
        {
          const Monoid *M = P->getMonoid();
          schreyer = SchreyerOrder::create(M);
          int *one = M->make_one();
          // The order copies the words of one, so a single monomial serves all n components and
          // can be removed afterwards.
          for (int i = 0; i < n; i++) schreyer->append(i, one);
          M->remove(one);
        }
    }
}

FreeModule *FreeModule::new_free() const { return R->make_FreeModule(); }

// Rings without a degree ring have degree vectors of length 0.
const Monoid *FreeModule::degree_monoid() const
{
  const Monoid *D = R->degree_monoid();
  return D != nullptr ? D : Monoid::get_trivial_monoid();
}

// ---- assembling ------------------------------------------------------------

void FreeModule::append(const int *deg) { components.push_back(degree_monoid()->make_new(deg)); }

// Without a Schreyer order, base and compare_num are dropped and only the degree is kept.
void FreeModule::append_schreyer(const int *deg, const int *base, int compare_num)
{
  append(deg);
  if (schreyer != nullptr) schreyer->append(compare_num, base);
}

void FreeModule::change_degree(int i, const int *deg)
{
  degree_monoid()->copy(deg, components[static_cast<size_t>(i)]);
}

void FreeModule::direct_sum_to(const FreeModule *F)
{
  for (int i = 0; i < F->rank(); i++) append(F->degree(i));
}

// ---- new modules -------------------------------------------------------------

FreeModule *FreeModule::direct_sum(const FreeModule *F) const
{
  if (F->R != R)
    {
      ERROR("expected free modules over the same ring");
      return nullptr;
    }
  // Both parts are copied into a fresh module, so F may be this module itself.
  FreeModule *result = new_free();
  result->direct_sum_to(this);
  result->direct_sum_to(F);
  return result;
}

FreeModule *FreeModule::tensor(const FreeModule *F) const
{
  if (F->R != R)
    {
      ERROR("expected free modules over the same ring");
      return nullptr;
    }
  const Monoid *D = degree_monoid();
  FreeModule *result = new_free();
  int *deg = D->make_one();
  // Component (i, j) lands at index i * F->rank() + j: with ranks 2 and 3, (1, 2) becomes 5.
  // SchreyerOrder::tensor nests its loops the same way.
  for (int i = 0; i < rank(); i++)
    for (int j = 0; j < F->rank(); j++)
      {
        D->mult(degree(i), F->degree(j), deg);
        result->append(deg);
      }
  D->remove(deg);
  if (schreyer != nullptr && F->schreyer != nullptr)
    result->schreyer = schreyer->tensor(F->schreyer);
  return result;
}

// Inverts each degree, as for a dual module, and passes on no Schreyer order.
FreeModule *FreeModule::transpose() const
{
  const Monoid *D = degree_monoid();
  FreeModule *result = new_free();
  int *deg = D->make_one();
  for (int i = 0; i < rank(); i++)
    {
      D->power(degree(i), -1, deg);
      result->append(deg);
    }
  D->remove(deg);
  return result;
}

FreeModule *FreeModule::shift(const int *d) const
{
  const Monoid *D = degree_monoid();
  FreeModule *result = new_free();
  int *deg = D->make_one();
  for (int i = 0; i < rank(); i++)
    {
      D->mult(degree(i), d, deg);
      result->append(deg);
    }
  D->remove(deg);
  // A shift changes degrees only, so base monomials and tie-break numbers carry over unchanged.
  if (schreyer != nullptr) result->schreyer = schreyer->copy();
  return result;
}

FreeModule *FreeModule::sub_space(int n) const
{
  if (n < 0 || n > rank())
    {
      ERROR("subfreemodule: index out of bounds");
      return nullptr;
    }
  FreeModule *result = new_free();
  for (int i = 0; i < n; i++) result->append(degree(i));
  if (schreyer != nullptr) result->schreyer = schreyer->sub_space(n);
  return result;
}

FreeModule *FreeModule::sub_space(Xq_arrayint_const a) const
{
  // The whole list is checked before anything is built. Repeated indices are allowed and give
  // repeated components, in the order of a.
  for (int k = 0; k < a->len; k++)
    if (a->array[k] < 0 || a->array[k] >= rank())
      {
        ERROR("subfreemodule: index out of bounds");
        return nullptr;
      }
  FreeModule *result = new_free();
  for (int k = 0; k < a->len; k++) result->append(degree(a->array[k]));
  if (schreyer != nullptr) result->schreyer = schreyer->sub_space(a);
  return result;
}

FreeModule *FreeModule::exterior(int p) const
{
  if (p == 0) return R->make_FreeModule(1);
  FreeModule *result = new_free();
  if (p < 0 || p > rank()) return result;
  const Monoid *D = degree_monoid();
  int *deg = D->make_one();
  Subset s(static_cast<size_t>(p));
  // Starts from the subset 0, 1, ..., p-1; each subset gives one component, whose degree is the
  // product of its members' degrees. SchreyerOrder::exterior steps through the subsets with the
  // same calls, which keeps degree k and order entry k together.
  for (size_t i = 0; i < s.size(); i++) s[i] = i;
  do
    {
      D->one(deg);
      for (size_t i = 0; i < s.size(); i++) D->mult(deg, degree(static_cast<int>(s[i])), deg);
      result->append(deg);
    }
  while (Subsets::increment(static_cast<size_t>(rank()), s));
  D->remove(deg);
  if (schreyer != nullptr) result->schreyer = schreyer->exterior(p);
  return result;
}

// Gives one component for each multiset of p components; a negative p, or a positive p with rank
// 0, gives rank 0.
FreeModule *FreeModule::symm(int p) const
{
  FreeModule *result = R->make_FreeModule();
  const Monoid *D = degree_monoid();
  if (p == 0)
    {
      int *one = D->make_one();
      result->append(one);
      D->remove(one);
    }
  else if (p > 0 && rank() > 0)
    {
      // partial[d] is the sum of the first d chosen degrees; multisets
      // i_1 <= ... <= i_p in lexicographic order.
      gc_vector<int *> partial(static_cast<size_t>(p) + 1);
      for (auto &m : partial) m = D->make_one();
      std::vector<int> idx(static_cast<size_t>(p), 0);
      int n = rank();
      int d = 0;
      // d counts the positions already multiplied in, so an unchanged prefix is reused from
      // partial. With n = 2 and p = 2 the index pairs come out as (0,0), (0,1), (1,1), giving
      // three components.
      for (;;)
        {
          if (d == p)
            {
              result->append(partial[static_cast<size_t>(p)]);
              d--;
              while (d >= 0 && idx[static_cast<size_t>(d)] == n - 1) d--;
              if (d < 0) break;
              idx[static_cast<size_t>(d)]++;
            }
          D->mult(partial[static_cast<size_t>(d)], degree(idx[static_cast<size_t>(d)]),
                  partial[static_cast<size_t>(d) + 1]);
          d++;
          // Starting from the previous index keeps the sequence non-decreasing, so no multiset
          // appears twice.
          if (d < p) idx[static_cast<size_t>(d)] = idx[static_cast<size_t>(d) - 1];
        }
      for (auto m : partial) D->remove(m);
    }
  if (schreyer != nullptr) result->schreyer = schreyer->symm(p);
  return result;
}

FreeModule *FreeModule::make_schreyer(const Matrix *m)
{
  const Ring *RR = m->get_ring();
  if (RR->cast_to_PolynomialRing() == nullptr)
    {
      ERROR("expected a polynomial ring");
      return nullptr;
    }
  FreeModule *result = RR->make_FreeModule();
  const FreeModule *G = m->cols();
  for (int i = 0; i < m->n_cols(); i++) result->append(G->degree(i));
  // With no columns no order is attached here, while the GBMatrix form attaches an empty one.
  if (m->n_cols() > 0) result->schreyer = SchreyerOrder::create(m);
  return result;
}

// Computes each degree from the column's lead term instead of copying it from a column module; a
// null column gets the degree monomial one.
FreeModule *FreeModule::make_schreyer(const GBMatrix *m)
{
  const Ring *RR = m->F->get_ring();
  const PolynomialRing *P = RR->cast_to_PolynomialRing();
  if (P == nullptr)
    {
      ERROR("expected a polynomial ring");
      return nullptr;
    }
  FreeModule *result = RR->make_FreeModule();
  const Monoid *D = result->degree_monoid();
  const Monoid *M = P->getMonoid();
  const SchreyerOrder *S = m->F->get_schreyer_order();
  int *deg = D->make_one();
  int *mon = M->make_one();
  for (const gbvector *g : m->column_list)
    {
      D->one(deg);
      if (g != nullptr)
        {
          // the multidegree of the lead monomial (base monomial divided
          // out), times the degree of its component
          int c = g->comp - 1;
          // g->monom already contains the base monomial of component c when F has an order. The
          // degree of that component is multiplied in below, so the base must come out first: a
          // stored x^2*y with base x leaves x*y. The subtraction works on a copy because g still
          // belongs to m.
          M->copy(g->monom, mon);
          if (S != nullptr && c >= 0 && c < S->n_components())
            {
              const int *base = S->base_monom(c);
              for (int k = 0; k < M->monomial_size(); k++) mon[k] -= base[k];
            }
          M->multi_degree(mon, deg);
          if (c >= 0 && c < m->F->rank()) D->mult(deg, m->F->degree(c), deg);
        }
      result->append(deg);
    }
  D->remove(deg);
  M->remove(mon);
  result->schreyer = SchreyerOrder::create(m);
  return result;
}

// Without an order, or over a ring that is not a PolyRingFlat, the answer is a zero matrix with no
// rows.
Matrix *FreeModule::get_induced_order() const
{
  const PolyRingFlat *P = R->cast_to_PolyRingFlat();
  if (schreyer == nullptr || P == nullptr) return Matrix::zero(R->make_FreeModule(0), this);
  int maxtie = -1;
  for (int i = 0; i < schreyer->n_components(); i++)
    maxtie = std::max(maxtie, schreyer->compare_num(i));
  // There is one row for each tie-break number from 0 to the largest, and at least one row. Ties
  // 2, 0, 1 give three rows, with the monomial of column 0 in row 2.
  FreeModule *target = R->make_FreeModule(maxtie + 1 > 0 ? maxtie + 1 : 1);
  MatrixConstructor mat(target, this, nullptr);
  const Ring *K = P->getCoefficients();
  for (int i = 0; i < schreyer->n_components(); i++)
    {
      ring_elem t = P->make_flat_term(K->from_long(1), schreyer->base_monom(i));
      mat.set_entry(schreyer->compare_num(i), i, t);
    }
  return mat.to_matrix();
}

// ---- queries -------------------------------------------------------------------

bool FreeModule::is_equal(const FreeModule *F) const
{
  if (this == F) return true;
  if (R != F->R || rank() != F->rank()) return false;
  const Monoid *D = degree_monoid();
  // With no degree variables, equal ranks are enough.
  if (D->n_vars() == 0) return true;
  int s = D->monomial_size();
  for (int i = 0; i < rank(); i++)
    if (!std::equal(degree(i), degree(i) + s, F->degree(i))) return false;
  return true;
}

// Must agree with is_equal: it reads just the rank or the first word of each degree, so equal
// modules hash alike, while modules differing only in later words collide.
uint32_t FreeModule::computeHashValue() const
{
  const Monoid *D = degree_monoid();
  if (D->n_vars() == 0) return static_cast<uint32_t>(rank()) + 13u;
  uint32_t h = 13;
  for (int i = 0; i < rank(); i++)
    h = h * 14535u + static_cast<uint32_t>(degree(i)[0]);
  return h;
}

// Without a heft vector every component counts as degree 0.
int FreeModule::primary_degree(int i) const
{
  Xq_arrayint_const heft = R->get_heft_vector();
  if (heft == nullptr || heft->len == 0) return 0;
  std::vector<int> wts(heft->array, heft->array + heft->len);
  return degree_monoid()->degree_weights(degree(i), wts);
}

// A module of rank 0 reports 0, which a caller cannot tell from a real degree 0;
// highest_primary_degree does the same.
int FreeModule::lowest_primary_degree() const
{
  if (rank() == 0) return 0;
  int result = primary_degree(0);
  for (int i = 1; i < rank(); i++) result = std::min(result, primary_degree(i));
  return result;
}

int FreeModule::highest_primary_degree() const
{
  if (rank() == 0) return 0;
  int result = primary_degree(0);
  for (int i = 1; i < rank(); i++) result = std::max(result, primary_degree(i));
  return result;
}

// A null or empty bound leaves its side open, and a bound shorter than the degree restricts the
// leading entries only. With lo = {1}, hi = {3} and degrees 0, 2, 4 the result is {1}, the index
// of the middle component.
Xq_arrayint FreeModule::select_by_degrees(Xq_arrayint_const lo, Xq_arrayint_const hi) const
{
  const Monoid *D = degree_monoid();
  int nd = D->n_vars();
  std::vector<int> exp(static_cast<size_t>(nd > 0 ? nd : 1));
  std::vector<int> selected;
  for (int i = 0; i < rank(); i++)
    {
      D->to_expvector(degree(i), exp.data());
      bool ok = true;
      if (lo != nullptr && lo->len > 0)
        for (int j = 0; j < nd && j < lo->len; j++)
          if (lo->array[j] > exp[static_cast<size_t>(j)]) ok = false;
      if (hi != nullptr && hi->len > 0)
        for (int j = 0; j < nd && j < hi->len; j++)
          if (exp[static_cast<size_t>(j)] > hi->array[j]) ok = false;
      if (ok) selected.push_back(i);
    }
  Xq_arrayint result = Xq_makearrayint(static_cast<int>(selected.size()));
  for (size_t k = 0; k < selected.size(); k++) result->array[k] = selected[k];
  return result;
}

void FreeModule::text_out(buffer &o) const
{
  const Monoid *D = degree_monoid();
  o << "free(rank " << rank() << " degrees = {";
  for (int i = 0; i < rank(); i++)
    {
      if (i > 0) o << ", ";
      if (D->is_one(degree(i)))
        o << "1";
      else
        D->elem_text_out(o, degree(i), true);
    }
  o << "}";
  if (schreyer != nullptr) schreyer->text_out(o);
  o << ")";
}
