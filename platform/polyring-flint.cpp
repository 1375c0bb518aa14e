// Products and exact quotients of polynomials over ZZ/p, QQ and ZZ through
// FLINT's multivariate polynomials, converting at the edges.
//
// FLINT picks a dense (Kronecker/array) or heap algorithm by shape on packed
// exponent words, which is what the engine's own heap product cannot match
// on large operands.  The path is taken only when it gives exactly the
// engine's result:
// - every exponent is nonnegative, no slot of the monomial order is packed,
//   and a bound on every slot of every product monomial (the encoding is
//   linear in the exponents) stays within 32 bits, so no monomial of the
//   result can overflow (a quotient's exponents are at most the dividend's);
// - FLINT's order is chosen to agree with the operands' order (degrevlex,
//   lex or deglex), and the result is checked term by term against the
//   monoid's order and sorted when another order disagrees.
#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpq_mpoly.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mpoly.h>
#include <flint/nmod_mpoly.h>
#include <gmp.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/polyring.hpp"

namespace {

// Products with fewer term pairs stay on the engine's heap.
constexpr double kMinPairs = 400;

int cmp_lex(const ulong *a, const ulong *b, int n)
{
  for (int v = 0; v < n; v++)
    if (a[v] != b[v]) return a[v] > b[v] ? 1 : -1;
  return 0;
}

int cmp_flint(ordering_t ord, const ulong *a, const ulong *b, int n)
{
  if (ord == ORD_LEX) return cmp_lex(a, b, n);
  ulong da = 0, db = 0;
  for (int v = 0; v < n; v++)
    {
      da += a[v];
      db += b[v];
    }
  if (da != db) return da > db ? 1 : -1;
  if (ord == ORD_DEGLEX) return cmp_lex(a, b, n);
  for (int v = n - 1; v >= 0; v--)
    if (a[v] != b[v]) return a[v] < b[v] ? 1 : -1;
  return 0;
}

// Exponent vectors of both operands, their per-variable maxima, and whether
// the operands' term order is one of FLINT's.
struct Operands
{
  int n = 0;
  std::vector<ulong> fe, ge;  // term after term, n entries each
  size_t nf = 0, ng = 0;
  ordering_t ord = ORD_DEGREVLEX;

  bool read(const Monoid *M, const Nterm *f, const Nterm *g)
  {
    n = M->n_vars();
    if (n == 0 || M->has_packed_slots()) return false;
    std::vector<int> e(static_cast<size_t>(n));
    std::vector<long> maxf(static_cast<size_t>(n), 0), maxg(static_cast<size_t>(n), 0);
    auto collect = [&](const Nterm *p, std::vector<ulong> &out, std::vector<long> &mx,
                       size_t &count) {
      for (const Nterm *t = p; t != nullptr; t = t->next)
        {
          M->to_expvector(t->monom, e.data());
          for (int v = 0; v < n; v++)
            {
              if (e[v] < 0) return false;
              out.push_back(static_cast<ulong>(e[v]));
              if (e[v] > mx[v]) mx[v] = e[v];
            }
          count++;
        }
      return true;
    };
    if (!collect(f, fe, maxf, nf) || !collect(g, ge, maxg, ng)) return false;
    if (static_cast<double>(nf) * static_cast<double>(ng) < kMinPairs) return false;

    // Slot s of a product monomial is sum_v e_v * w(v, s) with e_v at most
    // maxf[v] + maxg[v].
    int nslots = M->monomial_size();
    std::vector<__int128> bound(static_cast<size_t>(nslots), 0);
    std::vector<int> unit(static_cast<size_t>(n), 0);
    std::vector<int> row(static_cast<size_t>(std::max(nslots, 1)));
    for (int v = 0; v < n; v++)
      {
        unit[v] = 1;
        M->from_expvector(unit.data(), row.data());
        unit[v] = 0;
        for (int s = 0; s < nslots; s++)
          bound[s] += static_cast<__int128>(std::abs(static_cast<long>(row[s]))) *
                      (maxf[v] + maxg[v]);
      }
    for (int s = 0; s < nslots; s++)
      if (bound[s] > INT_MAX) return false;

    for (ordering_t o : {ORD_DEGREVLEX, ORD_LEX, ORD_DEGLEX})
      if (sorted(o, fe, nf) && sorted(o, ge, ng))
        {
          ord = o;
          return true;
        }
    return false;
  }

  bool sorted(ordering_t o, const std::vector<ulong> &es, size_t count) const
  {
    for (size_t i = 1; i < count; i++)
      if (cmp_flint(o, &es[(i - 1) * n], &es[i * n], n) <= 0) return false;
    return true;
  }
};

// Builds the engine's list from FLINT's terms: exps(i, e) fills the exponent
// vector of term i, coeff(i) gives its coefficient.  The list is sorted when
// FLINT's order and the monoid's disagree on it.
template <typename Exps, typename Coeff>
Nterm *to_list(const PolyRing *R, slong len, int n, Exps exps, Coeff coeff)
{
  const Monoid *M = R->getMonoid();
  std::vector<ulong> ue(static_cast<size_t>(n));
  std::vector<int> e(static_cast<size_t>(n));
  Nterm head;
  Nterm *tail = &head;
  bool in_order = true;
  for (slong i = 0; i < len; i++)
    {
      exps(i, ue.data());
      for (int v = 0; v < n; v++) e[v] = static_cast<int>(ue[v]);
      Nterm *t = R->new_term();
      t->coeff = coeff(i);
      M->from_expvector(e.data(), t->monom);
      if (tail != &head && in_order && M->compare(tail->monom, t->monom) <= 0) in_order = false;
      tail->next = t;
      tail = t;
    }
  tail->next = nullptr;
  Nterm *result = head.next;
  if (!in_order) R->sort(result);
  return result;
}

long residue_of(const Ring *K, ring_elem a, long p)
{
  long r = K->coerceToLongInteger(a).second % p;
  return r < 0 ? r + p : r;
}

}  // namespace

bool PolyRing::flint_product(const Nterm *f, const Nterm *g, Nterm *&result, bool divide) const
{
  if (mFastCoefficients == 0) return false;
  Operands ops;
  if (!ops.read(M_, f, g)) return false;
  const int n = ops.n;
  if (mFastCoefficients == 1)
    {
      nmod_mpoly_ctx_t ctx;
      nmod_mpoly_ctx_init(ctx, n, ops.ord, static_cast<ulong>(mPrime));
      nmod_mpoly_t A, B, C;
      nmod_mpoly_init(A, ctx);
      nmod_mpoly_init(B, ctx);
      nmod_mpoly_init(C, ctx);
      size_t i = 0;
      for (const Nterm *t = f; t != nullptr; t = t->next, i++)
        nmod_mpoly_push_term_ui_ui(A, static_cast<ulong>(residue_of(K_, t->coeff, mPrime)),
                                   &ops.fe[i * n], ctx);
      i = 0;
      for (const Nterm *t = g; t != nullptr; t = t->next, i++)
        nmod_mpoly_push_term_ui_ui(B, static_cast<ulong>(residue_of(K_, t->coeff, mPrime)),
                                   &ops.ge[i * n], ctx);
      bool ok = true;
      if (divide)
        ok = nmod_mpoly_divides(C, A, B, ctx) != 0;
      else
        nmod_mpoly_mul(C, A, B, ctx);
      if (ok)
      result = to_list(
          this, nmod_mpoly_length(C, ctx), n,
          [&](slong k, ulong *e) { nmod_mpoly_get_term_exp_ui(e, C, k, ctx); },
          [&](slong k) {
            return K_->from_long(static_cast<long>(nmod_mpoly_get_term_coeff_ui(C, k, ctx)));
          });
      nmod_mpoly_clear(A, ctx);
      nmod_mpoly_clear(B, ctx);
      nmod_mpoly_clear(C, ctx);
      nmod_mpoly_ctx_clear(ctx);
      return ok;
    }
  if (mFastCoefficients == 2)
    {
      fmpq_mpoly_ctx_t ctx;
      fmpq_mpoly_ctx_init(ctx, n, ops.ord);
      fmpq_mpoly_t A, B, C;
      fmpq_mpoly_init(A, ctx);
      fmpq_mpoly_init(B, ctx);
      fmpq_mpoly_init(C, ctx);
      fmpq_t c;
      fmpq_init(c);
      size_t i = 0;
      for (const Nterm *t = f; t != nullptr; t = t->next, i++)
        {
          fmpq_set_mpq(c, t->coeff.get_ptr<__mpq_struct>());
          fmpq_mpoly_push_term_fmpq_ui(A, c, &ops.fe[i * n], ctx);
        }
      i = 0;
      for (const Nterm *t = g; t != nullptr; t = t->next, i++)
        {
          fmpq_set_mpq(c, t->coeff.get_ptr<__mpq_struct>());
          fmpq_mpoly_push_term_fmpq_ui(B, c, &ops.ge[i * n], ctx);
        }
      bool ok = true;
      if (divide)
        ok = fmpq_mpoly_divides(C, A, B, ctx) != 0;
      else
        fmpq_mpoly_mul(C, A, B, ctx);
      mpq_t q;
      mpq_init(q);
      if (ok)
      result = to_list(
          this, fmpq_mpoly_length(C, ctx), n,
          [&](slong k, ulong *e) { fmpq_mpoly_get_term_exp_ui(e, C, k, ctx); },
          [&](slong k) {
            fmpq_mpoly_get_term_coeff_fmpq(c, C, k, ctx);
            fmpq_get_mpq(q, c);
            ring_elem r;
            K_->from_rational(q, r);
            return r;
          });
      mpq_clear(q);
      fmpq_clear(c);
      fmpq_mpoly_clear(A, ctx);
      fmpq_mpoly_clear(B, ctx);
      fmpq_mpoly_clear(C, ctx);
      fmpq_mpoly_ctx_clear(ctx);
      return ok;
    }
  // ZZ
  fmpz_mpoly_ctx_t ctx;
  fmpz_mpoly_ctx_init(ctx, n, ops.ord);
  fmpz_mpoly_t A, B, C;
  fmpz_mpoly_init(A, ctx);
  fmpz_mpoly_init(B, ctx);
  fmpz_mpoly_init(C, ctx);
  fmpz_t c;
  fmpz_init(c);
  size_t i = 0;
  for (const Nterm *t = f; t != nullptr; t = t->next, i++)
    {
      fmpz_set_mpz(c, t->coeff.get_ptr<__mpz_struct>());
      fmpz_mpoly_push_term_fmpz_ui(A, c, &ops.fe[i * n], ctx);
    }
  i = 0;
  for (const Nterm *t = g; t != nullptr; t = t->next, i++)
    {
      fmpz_set_mpz(c, t->coeff.get_ptr<__mpz_struct>());
      fmpz_mpoly_push_term_fmpz_ui(B, c, &ops.ge[i * n], ctx);
    }
  bool ok = true;
  if (divide)
    ok = fmpz_mpoly_divides(C, A, B, ctx) != 0;
  else
    fmpz_mpoly_mul(C, A, B, ctx);
  mpz_t z;
  mpz_init(z);
  if (ok)
  result = to_list(
      this, fmpz_mpoly_length(C, ctx), n,
      [&](slong k, ulong *e) { fmpz_mpoly_get_term_exp_ui(e, C, k, ctx); },
      [&](slong k) {
        fmpz_mpoly_get_term_coeff_fmpz(c, C, k, ctx);
        fmpz_get_mpz(z, c);
        return K_->from_int(z);
      });
  mpz_clear(z);
  fmpz_clear(c);
  fmpz_mpoly_clear(A, ctx);
  fmpz_mpoly_clear(B, ctx);
  fmpz_mpoly_clear(C, ctx);
  fmpz_mpoly_ctx_clear(ctx);
  return ok;
}
