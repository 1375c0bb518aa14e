/*
 * Multiplies polynomials whose monomials encode partitions. Each product of two monomials is
 * translated to partition records, computed by the SchurRing2 held in mSchur, and translated back
 * into polynomial terms, so one product can yield several terms. Addition and storage stay those
 * of the polynomial ring, and dimension uses the same translation in one direction only.
 */
#include "platform/rings/schur-poly.hpp"

#include <vector>

#include "exceptions.hpp"
#include "groebner-computations/gbring.hpp"
#include "platform/rings/geobucket.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "schur-rings/schur2.hpp"

SchurPolyRing::~SchurPolyRing() {}

SchurPolyRing *SchurPolyRing::create(const Ring *K, const Monoid *M)
{
  if (K == nullptr || M == nullptr)
    {
      ERROR("Schur ring: expected a coefficient ring and a monoid");
      return nullptr;
    }
  SchurPolyRing *R = new SchurPolyRing;
  // This must come before the n_vars() calls made by the other methods, which size their arrays by
  // it.
  R->initialize_poly_ring(K, M);
  R->set_gb_ring(GBRing::create_PolynomialRing(K, M));
  R->mSchur = SchurRing2::create(K, M->n_vars());
  return R;
}

void SchurPolyRing::text_out(buffer &o) const
{
  o << "SchurRing(";
  K_->text_out(o);
  M_->text_out(o);
  o << ")";
}

void SchurPolyRing::to_partition(const_monomial m, std::vector<int> &p) const
{
  int n = n_vars();
  std::vector<int> e(static_cast<size_t>(n) + 1);
  M_->to_expvector(m, e.data());
  p.assign(static_cast<size_t>(n) + 1, 0);
  int sum = 0;
  // Summing from the last variable down gives the parts: exponents (1, 1, 0) give 2, 1, 0, and
  // dropping the trailing zero leaves the record [3, 2, 1].
  for (int i = n - 1; i >= 0; i--)
    {
      sum += e[static_cast<size_t>(i)];
      p[static_cast<size_t>(i) + 1] = sum;
    }
  int l = 0;
  while (l < n && p[static_cast<size_t>(l) + 1] > 0) l++;
  p.resize(static_cast<size_t>(l) + 1);
  p[0] = l + 1;
}

void SchurPolyRing::from_partition(const int *p, monomial m) const
{
  int n = n_vars();
  std::vector<int> e(static_cast<size_t>(n) + 1, 0);
  for (int i = 0; i < n; i++)
    {
      // Differences of neighbouring parts undo the suffix sums, with parts past the record's end
      // read as 0: [3, 2, 1] in three variables gives back (1, 1, 0).
      int a = i + 1 < p[0] ? p[i + 1] : 0;
      int b = i + 2 < p[0] ? p[i + 2] : 0;
      e[static_cast<size_t>(i)] = a - b;
    }
  M_->from_expvector(e.data(), m);
}

ring_elem SchurPolyRing::mult_by_term(const ring_elem f, const ring_elem c,
                                      const_monomial m) const
{
  if (K_->is_zero(c)) return ZERO_POLY();
  std::vector<int> lambda, mu;
  to_partition(m, lambda);
  // Collects the products of the separate terms of f, whose monomials may coincide. For n at least
  // 2, e_1 times e_1 is s_(2) + s_(1,1), which is e_1^2 + e_2.
  poly_geobucket H(this);
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      ring_elem a = K_->mult(c, t->coeff);
      if (K_->is_zero(a)) continue;
      to_partition(t->monom, mu);
      const schur_poly *p = mSchur->mult_terms(lambda.data(), mu.data()).get_ptr<const schur_poly>();
      Nterm *list = nullptr;
      for (schur_poly_iterator i(p), iend(p, true); i != iend; ++i)
        {
          ring_elem b = K_->mult(a, i.getCoefficient());
          if (K_->is_zero(b)) continue;
          Nterm *u = new_term();
          u->coeff = b;
          from_partition(i.getMonomial(), u->monom);
          u->next = list;
          list = u;
        }
      // Prepending terms in the order mSchur yields them need not match the monomial order, so the
      // list is sorted before the bucket merges it.
      sort(list);
      H.add(list);
    }
  return ring_elem(H.value());
}

ring_elem SchurPolyRing::mult(const ring_elem f, const ring_elem g) const
{
  if (f.get_poly() == nullptr || g.get_poly() == nullptr) return ZERO_POLY();
  return mult_by_terms(f.get_poly(), g.get_poly());
}

ring_elem SchurPolyRing::power(const ring_elem f, mpz_srcptr n) const
{
  std::pair<bool, int> n1 = RingZZ::get_si(n);
  if (!n1.first) throw exc::engine_error("exponent too large");
  return power(f, n1.second);
}

// Names the general Ring::power, because a shortcut that merely scales exponents would be wrong
// here: e_1 squared also contains e_2 when n is at least 2.
ring_elem SchurPolyRing::power(const ring_elem f, int n) const { return Ring::power(f, n); }

ring_elem SchurPolyRing::dimension(const ring_elem f) const
{
  schur_poly *p = new schur_poly;
  std::vector<int> lambda;
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      to_partition(t->monom, lambda);
      p->appendTerm(t->coeff, lambda.data());
    }
  return mSchur->dimension(ring_elem::from_ptr(p), n_vars());
}
