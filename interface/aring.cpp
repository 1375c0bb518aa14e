// The coefficient-ring instances of Xq::ConcreteRing, the rational field and
// the boundary constructors of the prime fields, the integers and the
// rationals.  No exception leaves a boundary function: each reports through
// ERROR and returns null.
#include "interface/aring.hpp"

#include <cstring>

#include "interface/aring-impl.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/qring.hpp"

namespace Xq {

template class ConcreteRing<ARingZZp>;
template class ConcreteRing<ARingZZpFlint>;
template class ConcreteRing<ARingZZpFFPACK>;
template class ConcreteRing<ARingZZ>;
template class ConcreteRing<ARingQQGMP>;
template class ConcreteRing<ARingQQFlint>;
template class ConcreteRing<ARingGFXq>;
template class ConcreteRing<ARingGFFlintBig>;
template class ConcreteRing<ARingGFFlint>;
template class ConcreteRing<ARingTower>;

// ---- the rational field ------------------------------------------------------

namespace {

mpq_srcptr mpq_of(ring_elem a) { return a.get_ptr<const __mpq_struct>(); }

// A rational made from a GMP value held in a temporary.
struct Q
{
  mpq_t v;
  Q() { mpq_init(v); }
  ~Q() { mpq_clear(v); }
  Q(const Q &) = delete;
  Q &operator=(const Q &) = delete;
  ring_elem take() const { return ring_elem::from_ptr(collected_mpq(v)); }
};

// r = sign * gcd(num a, num b) / lcm(den a, den b)
void gcd_over_lcm(Q &r, mpq_srcptr a, mpq_srcptr b, int sign)
{
  mpz_gcd(mpq_numref(r.v), mpq_numref(a), mpq_numref(b));
  mpz_lcm(mpq_denref(r.v), mpq_denref(a), mpq_denref(b));
  if (sign < 0) mpz_neg(mpq_numref(r.v), mpq_numref(r.v));
  mpq_canonicalize(r.v);
}

}  // namespace

RingQQ *RingQQ::create()
{
  std::unique_ptr<ARingQQGMP> K(new ARingQQGMP);
  RingQQ *result = new RingQQ(std::move(K));
  result->initialize_concrete_ring();
  return result;
}

ring_elem RingQQ::preferred_associate(ring_elem f) const
{
  return from_long(mpz_sgn(mpq_numref(mpq_of(f))) >= 0 ? 1 : -1);
}

void RingQQ::lower_associate_divisor(ring_elem &f, ring_elem g) const
{
  mpq_srcptr a = mpq_of(f);
  mpq_srcptr b = mpq_of(g);
  int sign = mpq_sgn(a) != 0 ? mpq_sgn(a) : mpq_sgn(b);
  Q r;
  gcd_over_lcm(r, a, b, sign);
  f = r.take();
}

void RingQQ::lower_content(ring_elem &c, ring_elem g) const
{
  mpq_srcptr a = mpq_of(c);
  if (mpq_sgn(a) == 0)
    {
      c = g;
      return;
    }
  Q r;
  gcd_over_lcm(r, a, mpq_of(g), mpq_sgn(a));
  c = r.take();
}

}  // namespace Xq

Xq::RingQQ *globalQQ = nullptr;

Xq::RingQQ *initializeRationalRing()
{
  globalQQ = Xq::RingQQ::create();
  return globalQQ;
}


Xq_arrayint stdvector_to_Xq_arrayint(const std::vector<size_t> &v)
{
  Xq_arrayint result = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) result->array[i] = static_cast<int32_t>(v[i]);
  return result;
}

// ---- boundary constructors ---------------------------------------------------------

namespace {

// Runs a ring construction; an exception becomes the pending error and a
// null result.
template <typename Make>
const Ring *guarded(Make make)
{
  try
    {
      return make();
  } catch (const exc::engine_error &e)
    {
      ERROR("%s", e.what());
  } catch (const std::exception &e)
    {
      ERROR("%s", e.what());
  } catch (...)
    {
      ERROR("unexpected failure while making a ring");
  }
  return nullptr;
}

template <typename RT>
const Ring *make_aring(size_t p)
{
  return guarded([p]() -> const Ring * {
    std::unique_ptr<RT> K(new RT(p));
    return Xq::ConcreteRing<RT>::create(std::move(K));
  });
}

}  // namespace

extern "C" const Ring *rawARingZZp(unsigned long p)
{
  if (p - 2 > 32747)
    {
      ERROR("ZZP: expected a prime number p in range 2 <= p <= 32749");
      return nullptr;
    }
  return make_aring<Xq::ARingZZp>(static_cast<size_t>(p));
}

extern "C" const Ring *rawARingZZpFlint(unsigned long p)
{
  return make_aring<Xq::ARingZZpFlint>(static_cast<size_t>(p));
}

extern "C" const Ring *rawARingGaloisField(int p, int n)
{
  if (n < 0)
    {
      ERROR(" givaroGF/FFPACK: help, dimension is negative ! ");
      return nullptr;
    }
  if (p < 2)
    {
      ERROR("givaroGF/FFPACK: expected a prime number p ");
      return nullptr;
    }
  if (n != 1)
    {
      ERROR("calling rawARingGaloisField with no longer allowed values, givaro is no longer "
            "available");
      return nullptr;
    }
  if (p > 32767)
    {
      ERROR("maximum modulus = %f\n", 32767.0);
      return nullptr;
    }
  return make_aring<Xq::ARingZZpFFPACK>(static_cast<size_t>(p));
}

extern "C" const Ring *rawARingZZFlint()
{
  return guarded([]() -> const Ring * { return Xq::ConcreteRing<Xq::ARingZZ>::create<>(); });
}

extern "C" const Ring *rawARingQQFlint()
{
  return guarded(
      []() -> const Ring * { return Xq::ConcreteRing<Xq::ARingQQFlint>::create<>(); });
}

const Ring *rawARingQQ() { return globalQQ; }

// ---- Galois fields and towers -------------------------------------------------------------

namespace {

// The ring of prim when it has the form ZZ/p[x]/(f): a polynomial ring in
// one variable with one quotient element and a nonzero characteristic.
const PolynomialRing *checkGaloisFieldInput(const RingElement *prim)
{
  const PolynomialRing *S = prim == nullptr ? nullptr : prim->get_ring()->cast_to_PolynomialRing();
  if (S == nullptr || S->n_vars() != 1 || S->get_quotient_info() == nullptr ||
      S->get_quotient_info()->n_quotients() != 1 || S->characteristic() == 0)
    {
      ERROR("expected poly ring of the form ZZ/p[x]/(f)");
      return nullptr;
    }
  return S;
}

template <typename RT>
const Ring *make_galois_field(const RingElement *prim)
{
  const PolynomialRing *S = checkGaloisFieldInput(prim);
  if (S == nullptr) return nullptr;
  return guarded([S, prim]() -> const Ring * {
    std::unique_ptr<RT> K(new RT(S, prim->get_value()));
    return Xq::ConcreteRing<RT>::create(std::move(K));
  });
}

const Xq::ARingTower *tower_of(const Ring *R)
{
  auto *A = dynamic_cast<const Xq::ConcreteRing<Xq::ARingTower> *>(R);
  return A == nullptr ? nullptr : &A->ring();
}

}  // namespace

std::vector<std::string> Xq_ArrayString_to_stdvector(Xq_ArrayString names)
{
  std::vector<std::string> result;
  if (names == nullptr) return result;
  result.reserve(static_cast<size_t>(names->len));
  for (int i = 0; i < names->len; i++)
    {
      Xq_string s = names->array[i];
      result.emplace_back(s->array, static_cast<size_t>(s->len));
    }
  return result;
}

extern "C" const Ring *rawARingGaloisField1(const RingElement *prim)
{
  return make_galois_field<Xq::ARingGFXq>(prim);
}

extern "C" const Ring *rawARingGaloisFieldFlintBig(const RingElement *prim)
{
  return make_galois_field<Xq::ARingGFFlintBig>(prim);
}

extern "C" const Ring *rawARingGaloisFieldFlintZech(const RingElement *prim)
{
  return make_galois_field<Xq::ARingGFFlint>(prim);
}

extern "C" const Ring *rawARingTower1(const Ring *R, Xq_ArrayString names)
{
  auto *A = dynamic_cast<const Xq::ConcreteRing<Xq::ARingZZpFFPACK> *>(R);
  if (A == nullptr)
    {
      ERROR("expected a base ring ZZ/p");
      return nullptr;
    }
  return guarded([A, names]() -> const Ring * {
    std::vector<std::string> v = Xq_ArrayString_to_stdvector(names);
    std::unique_ptr<Xq::ARingTower> T(Xq::ARingTower::create(A, A->ring(), v));
    return Xq::ConcreteRing<Xq::ARingTower>::create(std::move(T));
  });
}

extern "C" const Ring *rawARingTower2(const Ring *R, Xq_ArrayString new_names)
{
  const Xq::ARingTower *T0 = tower_of(R);
  if (T0 == nullptr)
    {
      ERROR("expected a tower ring");
      return nullptr;
    }
  return guarded([T0, new_names]() -> const Ring * {
    std::vector<std::string> v = Xq_ArrayString_to_stdvector(new_names);
    std::unique_ptr<Xq::ARingTower> T(Xq::ARingTower::create(*T0, v));
    return Xq::ConcreteRing<Xq::ARingTower>::create(std::move(T));
  });
}

extern "C" const Ring *rawARingTower3(const Ring *R, engine_RawRingElementArray_struct *extensions)
{
  const Xq::ARingTower *T0 = tower_of(R);
  if (T0 == nullptr)
    {
      ERROR("expected a tower ring");
      return nullptr;
    }
  std::vector<Xq::ARingPolynomial> polys;
  int n = extensions == nullptr ? 0 : extensions->len;
  for (int i = 0; i < n; i++)
    {
      const RingElement *f = extensions->array[i];
      if (f == nullptr || f->get_ring() != R)
        {
          ERROR("extension element has incorrect base ring");
          return nullptr;
        }
      polys.push_back(T0->view_ring_elem(f->get_value()));
    }
  return guarded([T0, &polys]() -> const Ring * {
    std::unique_ptr<Xq::ARingTower> T(Xq::ARingTower::create(*T0, polys));
    return Xq::ConcreteRing<Xq::ARingTower>::create(std::move(T));
  });
}
