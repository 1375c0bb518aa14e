/*
 * Multiplies in Weyl algebras by summing the Leibniz rule over vectors k that count, pair by pair,
 * how often a derivative variable acts on its partner. mult_by_term and gbvector_mult_by_term
 * follow the same path: read the term's exponents, step k with increment, scale the coefficient by
 * multinomial, and pass one k at a time to weyl_diff or gbvector_weyl_diff, whose partial results
 * a heap adds up. create must run first, since it fills the pair arrays and, through initialize1,
 * the number tables that all these rings share.
 */
#include "rings/weylalg.hpp"

#include <gc.h>
#include <gmp.h>

#include <cstdint>
#include <vector>

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "groebner-computations/gbvectorHeap.hpp"
#include "interface/xq-mem.hpp"
#include "platform/rings/geobucket.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "rings/qring.hpp"

namespace {
// Rows 0..binomtop of Pascal's triangle and rows 0..diffcoeffstop of the
// falling factorials i (i-1) ... (i-j+1); built once, never freed.
const int binomtop = 15;
const int diffcoeffstop = 10;
// Row i has i + 1 entries: row 4 is 1 4 6 4 1 in binomtable and 1 4 12 24 24 in diffcoeffstable.
int **binomtable = nullptr;
int **diffcoeffstable = nullptr;

// e + a - s for one variable, reported through safe::ov when it leaves the
// 32-bit range (the computation goes on with the wrapped value).
inline int shifted_exponent(int e, int a, int s)
{
  // Summed in 64 bits, so e + a may pass the 32-bit limit as long as s brings it back; only the
  // final value is tested.
  int64_t r = static_cast<int64_t>(e) + a - s;
  if (r != static_cast<int32_t>(r)) safe::ov("monomial exponent overflow: int32_t + int32_t");
  return static_cast<int32_t>(static_cast<uint32_t>(r));
}

gbvector *weyl_gb_product(const WeylAlgebra *W, gbvectorHeap &H, const gbvector *f,
                          ring_elem c, const_monomial m, int comp)
{
  return W->gbvector_mult_by_term(H, f, c, m, comp);
}
}  // namespace

void WeylAlgebra::initialize1()
{
  GBRingWeyl::set_weyl_product(&weyl_gb_product);
  if (binomtable != nullptr) return;
  binomtable = static_cast<int **>(getmem(sizeof(int *) * (binomtop + 1)));
  for (int i = 0; i <= binomtop; i++)
    {
      int *q = newarray_atomic<int>(i + 1);
      q[0] = 1;
      q[i] = 1;
      for (int j = 1; j < i; j++) q[j] = binomtable[i - 1][j] + binomtable[i - 1][j - 1];
      binomtable[i] = q;
    }
  diffcoeffstable = static_cast<int **>(getmem(sizeof(int *) * (diffcoeffstop + 1)));
  for (int i = 0; i <= diffcoeffstop; i++)
    {
      int *r = newarray_atomic<int>(i + 1);
      r[0] = 1;
      // The last factor is 1, so r[i] is i!; the largest entry, 10! = 3628800, fits an int.
      for (int j = 0; j < i; j++) r[j + 1] = r[j] * (i - j);
      diffcoeffstable[i] = r;
    }
}

WeylAlgebra::~WeylAlgebra() {}

WeylAlgebra *WeylAlgebra::create(const Ring *K, const Monoid *M, Xq_arrayint_const derivatives,
                                 Xq_arrayint_const commutatives, int homog_var)
{
  if (K == nullptr || M == nullptr || derivatives == nullptr || commutatives == nullptr)
    {
      ERROR("Weyl algebra: expected a coefficient ring, a monoid and two arrays");
      return nullptr;
    }
  WeylAlgebra *W = new WeylAlgebra;
  // The Groebner ring and the quotient record point back to this ring: a
  // cycle through which the collector would never run the finaliser (it
  // would only warn at every collection).  The destructors release nothing,
  // so the ring goes without.
  void *base = GC_base(static_cast<void *>(W));
  if (base != nullptr) GC_register_finalizer_ignore_self(base, nullptr, nullptr, nullptr, nullptr);
  W->set_skew(SkewMultiplication());
  W->initialize_poly_ring(K, M);
  W->set_quotient_info(new QRingInfo(W), 0);
  // Needs n_vars() and the degrees in M_, so it must follow initialize_poly_ring.
  if (!W->initialize_weyl(derivatives, commutatives, homog_var)) return nullptr;
  W->set_weyl(true);
  const WeylAlgebra *G = W;
  if (K->is_QQ())
    {
      // Over QQ the Groebner ring is given a second algebra with integer coefficients, so K_ in
      // that algebra's vector products is the integers. The inner call does not recurse again.
      G = create(initializeIntegerRing(), M, derivatives, commutatives, homog_var);
      if (G == nullptr) return nullptr;
    }
  W->set_gb_ring(GBRing::create_WeylAlgebra(K, M, G));
  return W;
}

bool WeylAlgebra::initialize_weyl(Xq_arrayint_const derivatives, Xq_arrayint_const commutatives,
                                  int homog_var)
{
  int nv = n_vars();
  if (homog_var >= nv)
    {
      ERROR("Weyl algebra homogenizing variable out of range");
      return false;
    }
  if (derivatives->len != commutatives->len)
    {
      ERROR("Weyl algebra: expected arrays of the same length");
      return false;
    }
  int n = static_cast<int>(derivatives->len);
  // All indices are checked before any pair is stored, because later code uses them unchecked to
  // index exponent vectors.
  for (int i = 0; i < n; i++)
    {
      if (derivatives->array[i] < 0 || derivatives->array[i] >= nv ||
          commutatives->array[i] < 0 || commutatives->array[i] >= nv)
        {
          ERROR("Weyl algebra: variable out of range");
          return false;
        }
    }
  mNumPairs = n;
  mDerivative = newarray_atomic<int>(n + 1);
  mCommutative = newarray_atomic<int>(n + 1);
  for (int i = 0; i < n; i++)
    {
      mDerivative[i] = derivatives->array[i];
      mCommutative[i] = commutatives->array[i];
    }
  mHomogVar = homog_var < 0 ? -1 : homog_var;
  mHomogenized = homog_var >= 0;

  const Monoid *D = M_->degree_monoid();
  if (!mHomogenized)
    {
      bool graded = true;
      if (D != nullptr)
        {
          monomial d = D->make_one();
          for (int i = 0; i < n && graded; i++)
            {
              // d x = x d + 1 is homogeneous only if the degrees of x and d cancel, as 1 and -1
              // do. With degrees 1 and 1 the ring is merely marked ungraded; that is no error.
              D->mult(M_->degree_of_var(mCommutative[i]), M_->degree_of_var(mDerivative[i]), d);
              if (!D->is_one(d)) graded = false;
            }
        }
      set_graded(graded);
    }
  else
    {
      set_graded(true);
      int sz = D == nullptr ? 0 : D->monomial_size();
      for (int i = 0; i < n; i++)
        {
          const_monomial dx = M_->degree_of_var(mCommutative[i]);
          const_monomial dd = M_->degree_of_var(mDerivative[i]);
          const_monomial dh = M_->degree_of_var(mHomogVar);
          // With h^2 in place of 1, each degree component must satisfy deg x + deg d = 2 deg h:
          // degrees 1, 1 and h of degree 1 pass, while 1, 2 and 1 are refused.
          for (int j = 0; j < sz; j++)
            if (dx[j] + dd[j] != 2 * dh[j])
              {
                ERROR("Weyl algebra: failed to create homogeneous Weyl algebra");
                return false;
              }
        }
    }
  initialize1();
  return true;
}

void WeylAlgebra::text_out(buffer &o) const
{
  o << "WeylAlgebra(";
  K_->text_out(o);
  M_->text_out(o);
  o << ")";
}

ring_elem WeylAlgebra::power(const ring_elem f, mpz_srcptr n) const
{
  std::pair<bool, int> n1 = RingZZ::get_si(n);
  if (!n1.first) throw exc::engine_error("exponent too large");
  return power(f, n1.second);
}

ring_elem WeylAlgebra::power(const ring_elem f, int n) const { return Ring::power(f, n); }

// ---- exponent vectors of the pairs ----------------------------------------------------

bool WeylAlgebra::divides(const int *a, const int *b) const
{
  // The products use this to ask k <= e: a term with fewer than k_i factors x_i is killed by the
  // derivative.
  for (int i = 0; i < mNumPairs; i++)
    if (a[i] > b[i]) return false;
  return true;
}

// Counts like an odometer: entries already at top go back to 0 and the next one steps up. With top
// = (1, 2), k runs (0,0), (1,0), (0,1), (1,1), (0,2), (1,2). With no pairs it returns false at
// once, so the product loops run exactly once, for the plain product.
bool WeylAlgebra::increment(int *k, const int *top) const
{
  int i = 0;
  while (i < mNumPairs && k[i] == top[i]) i++;
  if (i >= mNumPairs) return false;
  for (int j = 0; j < i; j++) k[j] = 0;
  k[i]++;
  return true;
}

// Turns a vector indexed by variable into one indexed by pair, the form that divides and
// diff_coefficients expect.
void WeylAlgebra::extractDerivativePart(const int *e, int *out) const
{
  for (int i = 0; i < mNumPairs; i++) out[i] = e[mDerivative[i]];
}

void WeylAlgebra::extractCommutativePart(const int *e, int *out) const
{
  for (int i = 0; i < mNumPairs; i++) out[i] = e[mCommutative[i]];
}

// ---- coefficients ----------------------------------------------------------------------

ring_elem WeylAlgebra::binomial(int n, int k) const
{
  if (k == 0) return K_->from_long(1);
  if (k == 1) return K_->from_long(n);
  if (n <= binomtop) return K_->from_long(binomtable[n][k]);
  // Exact over the integers first: dividing in K would divide by multiples
  // of the characteristic when n > p.
  mpz_t b;
  mpz_init(b);
  mpz_bin_uiui(b, static_cast<unsigned long>(n), static_cast<unsigned long>(k));
  ring_elem r = K_->from_int(b);
  mpz_clear(b);
  return r;
}

ring_elem WeylAlgebra::multinomial(ring_elem c, const int *top, const int *bottom) const
{
  ring_elem result = K_->copy(c);
  for (int i = 0; i < mNumPairs; i++)
    if (bottom[i] > 0)
      {
        ring_elem b = binomial(top[i], bottom[i]);
        K_->mult_to(result, b);
      }
  return result;
}

ring_elem WeylAlgebra::multinomial(const int *a, const int *b) const
{
  mpz_t r, t;
  mpz_init_set_ui(r, 1);
  mpz_init(t);
  // An entry with b_i > a_i is skipped like the others outside the range, not counted as 0. For a
  // = (5, 3) and b = (2, 3) the result is 10.
  for (int i = 0; i < n_vars(); i++)
    if (b[i] >= 0 && b[i] < a[i])
      {
        mpz_bin_uiui(t, static_cast<unsigned long>(a[i]), static_cast<unsigned long>(b[i]));
        mpz_mul(r, r, t);
      }
  ring_elem result = K_->from_int(r);
  mpz_clear(r);
  mpz_clear(t);
  return result;
}

// Needs k_i <= e_i, which the callers secure with divides, since row e_i of the table ends at
// entry e_i. Past the table the factors are multiplied in K one by one: e = 12, k = 3 gives 10 *
// 11 * 12 = 1320. The result can be zero in positive characteristic, so callers test it.
ring_elem WeylAlgebra::diff_coefficients(const ring_elem c, const int *k, const int *e) const
{
  ring_elem result = K_->copy(c);
  for (int i = 0; i < mNumPairs; i++)
    {
      if (k[i] == 0) continue;
      if (e[i] <= diffcoeffstop)
        {
          ring_elem g = K_->from_long(diffcoeffstable[e[i]][k[i]]);
          K_->mult_to(result, g);
        }
      else
        for (long j = e[i] - k[i] + 1; j <= e[i]; j++)
          {
            ring_elem g = K_->from_long(j);
            K_->mult_to(result, g);
            if (K_->is_zero(result)) return result;
          }
      if (K_->is_zero(result)) return result;
    }
  return result;
}

// ---- products ------------------------------------------------------------------------

void WeylAlgebra::shift_vector(const int *k, int *s) const
{
  for (int v = 0; v < n_vars(); v++) s[v] = 0;
  int sum = 0;
  for (int i = 0; i < mNumPairs; i++)
    {
      s[mCommutative[i]] += k[i];
      s[mDerivative[i]] += k[i];
      sum += k[i];
    }
  // Callers subtract s, so this negative entry raises the power of h by 2 for each unit of |k|.
  if (mHomogenized) s[mHomogVar] -= 2 * sum;
}

// For a fixed k every surviving term moves by the same vector expA - s, so the order of f carries
// over and terms are appended without sorting. For d^2 times x^3, k = 1 comes in with c = C(2, 1)
// = 2 and gives 2 * 3 = 6, the term 6 x^2 d.
Nterm *WeylAlgebra::weyl_diff(const ring_elem c, const int *expA, const int *k,
                              const Nterm *f, const int *fexps) const
{
  int nv = n_vars();
  std::vector<int> s(nv + 1), g(nv + 1), e(mNumPairs + 1);
  shift_vector(k, s.data());
  Nterm head;
  Nterm *tail = &head;
  const int *ft = fexps;
  for (const Nterm *t = f; t != nullptr; t = t->next, ft += nv)
    {
      extractCommutativePart(ft, e.data());
      if (!divides(k, e.data())) continue;
      ring_elem a = diff_coefficients(c, k, e.data());
      if (K_->is_zero(a)) continue;
      a = K_->mult(a, t->coeff);
      if (K_->is_zero(a)) continue;
      for (int v = 0; v < nv; v++) g[v] = shifted_exponent(ft[v], expA[v], s[v]);
      Nterm *u = new_term();
      u->coeff = a;
      M_->from_expvector(g.data(), u->monom);
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return head.next;
}

ring_elem WeylAlgebra::mult_by_term(const ring_elem f, const ring_elem c,
                                    const_monomial m) const
{
  if (f.get_poly() == nullptr || K_->is_zero(c)) return ZERO_POLY();
  int nv = n_vars();
  std::vector<int> a(nv + 1), b(mNumPairs + 1), k(mNumPairs + 1, 0);
  M_->to_expvector(m, a.data());
  extractDerivativePart(a.data(), b.data());
  // The exponent vectors of f, read once for every k; a k beyond the
  // largest commutative exponents of f gives no term.
  std::vector<int> fexps, top(mNumPairs + 1, 0), e(mNumPairs + 1);
  fexps.reserve(static_cast<size_t>(nv) * 8);
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      size_t at = fexps.size();
      // The spare entry is popped again after the read, so the vectors lie nv apart, the step
      // weyl_diff takes.
      fexps.resize(at + static_cast<size_t>(nv) + 1);
      M_->to_expvector(t->monom, fexps.data() + at);
      fexps.pop_back();
      extractCommutativePart(fexps.data() + at, e.data());
      for (int i = 0; i < mNumPairs; i++)
        if (e[i] > top[i]) top[i] = e[i];
    }
  // k may not exceed the term's own derivative exponents either: d^5 times x^2 + x stops at k = 2,
  // d times the same at k = 1.
  for (int i = 0; i < mNumPairs; i++)
    if (b[i] < top[i]) top[i] = b[i];
  // Lists for different k can share monomials and must be merged: in d (x^2 d + x), k = 0 gives x
  // d and k = 1 gives 2 x d, together 3 x d.
  poly_geobucket H(this);
  do
    {
      ring_elem ck = multinomial(c, b.data(), k.data());
      // continue in a do loop goes to the condition, so k still advances. ck can vanish in
      // positive characteristic, as C(2, 1) = 2 does modulo 2.
      if (K_->is_zero(ck)) continue;
      H.add(weyl_diff(ck, a.data(), k.data(), f.get_poly(), fexps.data()));
    }
  while (increment(k.data(), top.data()));
  return ring_elem(H.value());
}

gbvector *WeylAlgebra::gbvector_weyl_diff(const GBRing *GR, const FreeModule *F,
                                          const ring_elem c, int comp, const int *expA,
                                          const int *k, const gbvector *v) const
{
  int nv = n_vars();
  std::vector<int> s(nv + 1), e(mNumPairs + 1);
  shift_vector(k, s.data());
  exponents_t g = GR->exponents_make();
  gbvector head;
  gbvector *tail = &head;
  for (const gbvector *t = v; t != nullptr; t = t->next)
    {
      GR->gbvector_get_lead_exponents(F, t, g);
      // e must be taken before g is overwritten below with the exponents of the product.
      extractCommutativePart(g, e.data());
      if (!divides(k, e.data())) continue;
      ring_elem a = diff_coefficients(c, k, e.data());
      if (K_->is_zero(a)) continue;
      a = K_->mult(a, t->coeff);
      if (K_->is_zero(a)) continue;
      for (int j = 0; j < nv; j++) g[j] = shifted_exponent(g[j], expA[j], s[j]);
      gbvector *u = GR->gbvector_term_exponents(F, a, g, comp + t->comp);
      if (u == nullptr) continue;
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  GR->exponents_delete(g);
  return head.next;
}

gbvector *WeylAlgebra::gbvector_mult_by_term(gbvectorHeap &H, const gbvector *v,
                                             const ring_elem c, const_monomial m,
                                             int comp) const
{
  if (v == nullptr || K_->is_zero(c)) return H.value();
  const GBRing *GR = H.get_gb_ring();
  const FreeModule *F = H.get_freemodule();
  int nv = n_vars();
  std::vector<int> a(nv + 1), b(mNumPairs + 1), k(mNumPairs + 1, 0);
  M_->to_expvector(m, a.data());
  extractDerivativePart(a.data(), b.data());
  // k runs up to b alone, with no bound taken from v; where k exceeds the commutative exponents of
  // every term, gbvector_weyl_diff returns the empty list.
  do
    {
      ring_elem ck = multinomial(c, b.data(), k.data());
      if (K_->is_zero(ck)) continue;
      H.add(gbvector_weyl_diff(GR, F, ck, comp, a.data(), k.data(), v));
    }
  while (increment(k.data(), b.data()));
  return H.value();
}
