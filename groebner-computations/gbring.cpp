/*
 * Does arithmetic on polynomials and module vectors held as singly linked, strictly decreasing
 * lists of terms, with null for zero. The constructor fixes the coefficient ring, the term size
 * and the order, and the term makers, copies and products then draw terms from the ring's one
 * stash. Products and scalings keep the order of their operand, so they append at the tail, while
 * sums go through a single merge that relinks the terms of both lists. Addition consumes its
 * second operand, so a caller who still needs it must copy it first. Coefficient words may be
 * shared between lists, so integer results are put in new words and the old ones are left
 * unwritten.
 */
#include "groebner-computations/gbring.hpp"

#include <alloca.h>

#include <cstring>
#include <new>

#include "coeffrings.hpp"
#include "free-modules/freemod.hpp"
#include "free-modules/schreyer-orders.hpp"
#include "groebner-computations/gbvectorHeap.hpp"
#include "interface/aring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "rings/ZZp.hpp"

// Scratch exponent vectors and monomials live on the stack.
#define GB_EXPONENTS(R) static_cast<exponents_t>(alloca((R)->exponent_vector_size()))
// These are macros because alloca takes room in the frame of the function that uses them, and the
// room goes when that function returns. Used inside a loop they would take more stack on each
// pass. The extra int keeps the request above zero bytes for a monoid whose monomials have no
// words.
#define GB_MONOMIAL(R) static_cast<monomial>(alloca((R)->monomial_size() + sizeof(int)))

namespace {
// Null stands both for no free module and for a module without a Schreyer order; callers then fall
// back on the monoid's own order and multiply no base monomial in.
const SchreyerOrder *schreyer_of(const FreeModule *F)
{
  return F == nullptr ? nullptr : F->get_schreyer_order();
}

// A GMP integer released on every exit; the results of one loop go through
// it, so GMP allocates only when a result outgrows the previous ones.
struct Scratch
{
  // The next computation overwrites this value, so a result has to be copied out with
  // zz_coefficient before the loop goes on.
  mpz_t v;
  Scratch() { mpz_init(v); }
  ~Scratch() { mpz_clear(v); }
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;
};

mpz_srcptr mpz_of(ring_elem a) { return RingZZ::get_mpz(a); }
}  // namespace

ring_elem GBRing::zz_coefficient(mpz_srcptr n)
{
  // The record and its limbs in one pointer-free block: the limb pointer
  // points into the block itself, which the word keeps alive.
  int size = n->_mp_size;
  // GMP keeps the sign of a number in the sign of its size field. For -5 the size is -1, so one
  // limb holding 5 is copied and the size is stored back as -1.
  size_t nlimbs = static_cast<size_t>(size < 0 ? -size : size);
  // Zero has no limbs, but it still gets room for one, so that the limb pointer points at real
  // storage within the block.
  size_t alloc = nlimbs == 0 ? 1 : nlimbs;
  char *block = static_cast<char *>(getmem_atomic(sizeof(__mpz_struct) + alloc * sizeof(mp_limb_t)));
  auto *z = reinterpret_cast<__mpz_struct *>(block);
  auto *limbs = reinterpret_cast<mp_limb_t *>(block + sizeof(__mpz_struct));
  if (nlimbs == 1)
    limbs[0] = n->_mp_d[0];
  else if (nlimbs > 0)
    std::memcpy(limbs, n->_mp_d, nlimbs * sizeof(mp_limb_t));
  else
    limbs[0] = 0;
  // The limbs are not an allocation of their own, so GMP must never grow or clear this integer. It
  // is to be read as a constant, and a changed value needs a new block.
  z->_mp_alloc = static_cast<int>(alloc);
  z->_mp_size = size;
  z->_mp_d = limbs;
  return ring_elem::from_ptr(z);
}

// ---- construction ------------------------------------------------------------------

GBRing::GBRing(const Ring *K0, const Monoid *M0)
    : M(M0),
      K(K0),
      _coeffs_ZZ(false),
      zzp(nullptr),
      gbvector_size(0),
      mem(nullptr),
      _nvars(M0->n_vars()),
      _is_skew(false),
      _skew(),
      _skew_monoms(nullptr),
      _is_weyl(false),
      weyl(nullptr),
      _is_solvable(false),
      solvable(nullptr),
      exp_size(0),
      monom_size(0),
      mOrder(M0->getCompiledOrder()),
      mNumSlots(M0->monomial_size())
{
  // Over the rationals the arithmetic is that of the integers.
  if (globalQQ != nullptr && K == globalQQ) K = initializeIntegerRing();
  // This test and the one below it need K after the replacement above: over the rationals the flag
  // becomes true and _one is an integer word, not a fraction.
  _coeffs_ZZ = (globalZZ != nullptr && K == globalZZ);
  _one = K->from_long(1);

  // Terms have a variable length: the monomial words follow the fixed fields directly. With the 20
  // bytes of fixed fields and 3 monomial words a term takes 20 + 12 = 32 bytes. The size is fixed
  // for the ring, so its terms must not be mixed with those of a ring over another monoid.
  gbvector_size = offsetof(gbvector, monom) + sizeof(int32_t) * static_cast<size_t>(mNumSlots);
  exp_size = sizeof(int) * static_cast<size_t>(_nvars + 2);
  monom_size = sizeof(int) * static_cast<size_t>(mNumSlots);

  // The stash is built by placement in collected memory, which is why the destructor has to run
  // ~stash by hand before it gives the memory back.
  mem = new (getmem(sizeof(stash))) stash("gbvector", gbvector_size);

  // A table found here switches the merges and the commutative product to arithmetic on
  // prime-field codes. When it stays null they use GMP for integer coefficients and the virtual
  // calls of K for the rest.
  const Z_mod *Zp = K0->cast_to_Z_mod();
  if (Zp != nullptr) zzp = Zp->get_CoeffRing();
}

GBRing::~GBRing()
{
  if (mem != nullptr)
    {
      mem->~stash();
      freemem(mem);
      mem = nullptr;
    }
}

GBRing *GBRing::create_PolynomialRing(const Ring *K, const Monoid *M)
{
  return new GBRingPoly(K, M);
}

GBRing *GBRing::create_SkewPolynomialRing(const Ring *K, const Monoid *M,
                                          const SkewMultiplication &skew)
{
  return new GBRingSkew(K, M, skew);
}

GBRing *GBRing::create_WeylAlgebra(const Ring *K, const Monoid *M, const WeylAlgebra *W)
{
  // The test sees K as the caller passed it, so rational coefficients take the second branch, and
  // the GBRing constructor then changes them to integers. Both classes use the same product.
  if (globalZZ != nullptr && K == globalZZ) return new GBRingWeylZZ(K, M, W);
  return new GBRingWeyl(K, M, W);
}

GBRing *GBRing::create_SolvableAlgebra(const Ring *K, const Monoid *M, const SolvableAlgebra *S)
{
  return new GBRingSolvable(K, M, S);
}

exponents_t GBRing::exponents_make() const
{
  return static_cast<exponents_t>(getmem_atomic(exp_size));
}

void GBRing::exponents_delete(exponents_t e) const { freemem(e); }

void GBRing::memstats() const
{
  buffer o;
  mem->stats(o);
  emit(o.str());
}

// ---- terms ---------------------------------------------------------------------------

gbvector *GBRing::new_raw_term() const { return static_cast<gbvector *>(mem->new_elem()); }

gbvector *GBRing::gbvector_term(const FreeModule *F, ring_elem c, int comp) const
{
  if (K->is_zero(c)) return nullptr;
  gbvector *t = new_raw_term();
  t->next = nullptr;
  t->coeff = c;
  t->comp = comp;
  M->one(t->monom);
  const SchreyerOrder *S = schreyer_of(F);
  // Components count from 1 and base monomials from 0, hence comp - 1. Component 0 holds ring
  // elements and has no base. The monomial is still 1 here, so copying the base does the same as
  // multiplying by it.
  if (comp > 0 && S != nullptr && comp <= S->n_components())
    M->copy(S->base_monom(comp - 1), t->monom);
  return t;
}

gbvector *GBRing::gbvector_term(const FreeModule *F, ring_elem c, const_monomial m,
                                int comp) const
{
  if (K->is_zero(c)) return nullptr;
  gbvector *t = new_raw_term();
  t->next = nullptr;
  t->coeff = c;
  t->comp = comp;
  M->copy(m, t->monom);
  const SchreyerOrder *S = schreyer_of(F);
  // The base is multiplied in after m has been copied, in place. gbvector_get_lead_monomial tests
  // the same condition to divide it out again, so the two must change together.
  if (comp > 0 && S != nullptr && comp <= S->n_components())
    S->getMonoid()->mult(t->monom, S->base_monom(comp - 1), t->monom);
  return t;
}

gbvector *GBRing::gbvector_term_exponents(const FreeModule *F, ring_elem c, const_exponents e,
                                          int comp) const
{
  if (K->is_zero(c)) return nullptr;
  gbvector *t = new_raw_term();
  t->next = nullptr;
  t->coeff = c;
  t->comp = comp;
  M->from_expvector(e, t->monom);
  const SchreyerOrder *S = schreyer_of(F);
  if (comp > 0 && S != nullptr && comp <= S->n_components())
    S->getMonoid()->mult(t->monom, S->base_monom(comp - 1), t->monom);
  return t;
}

// Unlike gbvector_term this does not test c, so the caller must pass a nonzero coefficient for the
// term to be fit for a vector.
gbvector *GBRing::gbvector_raw_term(ring_elem c, const_monomial m, int comp) const
{
  gbvector *t = new_raw_term();
  t->next = nullptr;
  t->coeff = c;
  t->comp = comp;
  M->copy(m, t->monom);
  return t;
}

gbvector *GBRing::gbvector_copy_term(const gbvector *t) const
{
  gbvector *s = new_raw_term();
  s->next = nullptr;
  s->coeff = t->coeff;
  s->comp = t->comp;
  M->copy(t->monom, s->monom);
  return s;
}

void GBRing::gbvector_remove_term(gbvector *t) const
{
  if (t == nullptr) return;
  // Clearing the link and the coefficient means that a stale pointer to this term no longer keeps
  // the rest of the list or the coefficient alive in the collector.
  t->next = nullptr;
  t->coeff = ring_elem();
  mem->delete_elem(t);
}

void GBRing::gbvector_free(gbvector *v) const
{
  while (v != nullptr)
    {
      // The link is read first because the term is gone after GC_FREE.
      gbvector *next = v->next;
      mem->delete_elem(v);
      GC_FREE(v);
      v = next;
    }
}

void GBRing::gbvector_remove(gbvector *v) const
{
  while (v != nullptr)
    {
      // gbvector_remove_term clears next, so the link has to be saved before the call.
      gbvector *next = v->next;
      gbvector_remove_term(v);
      v = next;
    }
}

// ---- vectors ---------------------------------------------------------------------------

gbvector *GBRing::gbvector_copy(const gbvector *v) const
{
  // A dummy head on the stack spares a special case for the first term. Just its next field is
  // used, and for an empty v the final assignment makes the result null.
  gbvector head;
  gbvector *tail = &head;
  for (; v != nullptr; v = v->next)
    {
      tail->next = gbvector_copy_term(v);
      tail = tail->next;
    }
  tail->next = nullptr;
  return head.next;
}

int GBRing::gbvector_n_terms(const gbvector *v) const
{
  int n = 0;
  for (; v != nullptr; v = v->next) n++;
  return n;
}

bool GBRing::gbvector_is_equal(const gbvector *a, const gbvector *b) const
{
  // The lists are compared in step, so equal vectors are recognised because both are in sorted
  // form; the same terms in another order count as different. When the loop ends, both must have
  // run out, or one is a longer continuation of the other.
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
    {
      if (a->comp != b->comp) return false;
      if (!K->is_equal(a->coeff, b->coeff)) return false;
      if (!M->is_equal(a->monom, b->monom)) return false;
    }
  return a == nullptr && b == nullptr;
}

int GBRing::gbvector_compare(const FreeModule *F, const gbvector *s, const gbvector *t) const
{
  const SchreyerOrder *S = schreyer_of(F);
  // The Schreyer comparison takes components counted from 0 and the plain one takes them as
  // stored. Both read the monomials as they stand, base included.
  if (S != nullptr) return S->schreyer_compare_encoded(s->monom, s->comp - 1, t->monom, t->comp - 1);
  return mOrder->compare_with_component(s->monom, s->comp, t->monom, t->comp);
}

namespace {
// One merge of two sorted lists reusing their terms: cmp orders two terms, add_into(a, b)
// adds the coefficient of b to that of a and answers whether the sum is nonzero, remove gives
// a term back.  Equal terms are added (the term of g given back) and dropped when the sum is
// zero.  Answers the number of terms given back.
template <typename Cmp, typename AddInto, typename Remove>
inline long merge_terms(gbvector *&f, gbvector *&g, Cmp cmp, AddInto add_into, Remove remove)
{
  // A pair that cancels counts two terms and a pair that adds up counts one. Merging 3x^2 + 2y
  // with -3x^2 + y drops 2 for x^2 and 1 for y, so 2 + 2 - 3 = 1 term is left, 3y. The lists must
  // have no term in common, since removing a term of g would destroy it in f too.
  long dropped = 0;
  gbvector head;
  gbvector *tail = &head;
  gbvector *a = f;
  gbvector *b = g;
  while (a != nullptr && b != nullptr)
    {
      int c = cmp(a, b);
      if (c > 0)
        {
          tail->next = a;
          tail = a;
          a = a->next;
        }
      else if (c < 0)
        {
          tail->next = b;
          tail = b;
          b = b->next;
        }
      else
        {
          // Both successors are saved before anything is removed, because remove clears the next
          // field.
          gbvector *an = a->next;
          gbvector *bn = b->next;
          bool nonzero = add_into(a, b);
          remove(b);
          dropped++;
          if (!nonzero)
            {
              remove(a);
              dropped++;
            }
          else
            {
              tail->next = a;
              tail = a;
            }
          a = an;
          b = bn;
        }
    }
  // At most one list has terms left, and they are already linked, sorted and smaller than the
  // tail, so they are attached whole without a walk.
  tail->next = (a != nullptr ? a : b);
  f = head.next;
  g = nullptr;
  return dropped;
}
}  // namespace

long GBRing::generic_merge(const FreeModule *F, gbvector *&f, gbvector *&g) const
{
  const SchreyerOrder *S = schreyer_of(F);
  Scratch sum;
  return merge_terms(
      f, g,
      [&](const gbvector *a, const gbvector *b) {
        return S != nullptr
                   ? S->schreyer_compare_encoded(a->monom, a->comp - 1, b->monom, b->comp - 1)
                   : mOrder->compare_with_component(a->monom, a->comp, b->monom, b->comp);
      },
      [&](gbvector *a, gbvector *b) {
        if (_coeffs_ZZ)
          {
            // The sum is formed in the scratch integer and tested first, so a cancelling pair
            // allocates nothing. A nonzero sum gets a new word, because copies of this term may
            // still share the old one.
            mpz_add(sum.v, mpz_of(a->coeff), mpz_of(b->coeff));
            if (mpz_sgn(sum.v) == 0) return false;
            a->coeff = zz_coefficient(sum.v);
            return true;
          }
        K->add_to(a->coeff, b->coeff);
        return !K->is_zero(a->coeff);
      },
      [&](gbvector *t) { gbvector_remove_term(t); });
}

// The same walk over Z_mod codes: code c stands for g^c, the code p-1 for
// zero; sums go through the exponent and logarithm tables.
long GBRing::zzp_merge(const FreeModule *F, gbvector *&f, gbvector *&g) const
{
  const CoefficientRingZZp *Z = zzp;
  const SchreyerOrder *S = schreyer_of(F);
  return merge_terms(
      f, g,
      [&](const gbvector *a, const gbvector *b) {
        return S != nullptr
                   ? S->schreyer_compare_encoded(a->monom, a->comp - 1, b->monom, b->comp - 1)
                   : mOrder->compare_with_component(a->monom, a->comp, b->monom, b->comp);
      },
      [&](gbvector *a, const gbvector *b) {
        // For p = 7 and g = 3, the codes 0 and 0 mean 1 + 1 = 2 = 3^2, which gives code 2, while
        // codes 1 and 4 mean 3 + 4 = 0, which gives code 6. Zero is not a power of g, so a zero
        // operand is answered with the code of the other and stays out of the table sum.
        int x, y, s;
        Z->from_ring_elem(x, a->coeff);
        Z->from_ring_elem(y, b->coeff);
        if (Z->is_zero(x))
          s = y;
        else if (Z->is_zero(y))
          s = x;
        else
          Z->add(s, x, y);
        if (Z->is_zero(s)) return false;
        Z->to_ring_elem(a->coeff, s);
        return true;
      },
      [&](gbvector *t) { gbvector_remove_term(t); });
}

void GBRing::gbvector_add_to(const FreeModule *F, gbvector *&f, gbvector *&g) const
{
  if (g == nullptr) return;
  // An empty f simply takes over the list of g, without a comparison or a copy.
  if (f == nullptr)
    {
      f = g;
      g = nullptr;
      return;
    }
  if (zzp != nullptr)
    zzp_merge(F, f, g);
  else
    generic_merge(F, f, g);
}

void GBRing::gbvector_add_to_zzp(const FreeModule *F, gbvector *&f, gbvector *&g) const
{
  // Without a table the call still gives the sum, through the general merge.
  if (zzp == nullptr)
    {
      gbvector_add_to(F, f, g);
      return;
    }
  if (g == nullptr) return;
  if (f == nullptr)
    {
      f = g;
      g = nullptr;
      return;
    }
  zzp_merge(F, f, g);
}

long GBRing::gbvector_add_to_counting(const FreeModule *F, gbvector *&f, gbvector *&g, long nf,
                                      long ng) const
{
  if (g == nullptr) return nf;
  if (f == nullptr)
    {
      f = g;
      g = nullptr;
      return ng;
    }
  long dropped = zzp != nullptr ? zzp_merge(F, f, g) : generic_merge(F, f, g);
  // The counts must be exact on entry, as the lists are not walked to check them; an error would
  // carry into later sums. With 5 and 4 terms and 3 given back, the sum has 6.
  return nf + ng - dropped;
}

// A merge sort that deals the terms alternately onto two lists, so no length is needed: 1 2 3 4 5
// becomes 5 3 1 and 4 2. With two or more terms both lists are nonempty and shorter, so the
// recursion ends. A half may come back null when its terms cancel, which the addition accepts. A
// lone term with coefficient zero is not dropped, since just sums are tested.
void GBRing::gbvector_sort(const FreeModule *F, gbvector *&f) const
{
  if (f == nullptr || f->next == nullptr) return;
  gbvector *f1 = nullptr;
  gbvector *f2 = nullptr;
  bool first = true;
  while (f != nullptr)
    {
      gbvector *t = f;
      f = f->next;
      if (first)
        {
          t->next = f1;
          f1 = t;
        }
      else
        {
          t->next = f2;
          f2 = t;
        }
      first = !first;
    }
  gbvector_sort(F, f1);
  gbvector_sort(F, f2);
  gbvector_add_to(F, f1, f2);
  f = f1;
}

// The monomials stay as they are, so the order of v carries over. The products are not tested for
// zero, so a nonzero c times a nonzero coefficient must be nonzero in K.
gbvector *GBRing::mult_by_coeff_terms(const gbvector *v, ring_elem c) const
{
  gbvector head;
  gbvector *tail = &head;
  Scratch prod;
  for (; v != nullptr; v = v->next)
    {
      gbvector *t = gbvector_copy_term(v);
      if (_coeffs_ZZ)
        {
          mpz_mul(prod.v, mpz_of(c), mpz_of(v->coeff));
          t->coeff = zz_coefficient(prod.v);
        }
      else
        t->coeff = K->mult(c, v->coeff);
      tail->next = t;
      tail = t;
    }
  tail->next = nullptr;
  return head.next;
}

gbvector *GBRing::gbvector_mult_by_coeff(const gbvector *v, ring_elem c) const
{
  if (v == nullptr || K->is_zero(c)) return nullptr;
  return mult_by_coeff_terms(v, c);
}

void GBRing::gbvector_mult_by_coeff_to(gbvector *&v, ring_elem c) const
{
  if (v == nullptr) return;
  if (K->is_zero(c))
    {
      gbvector_remove(v);
      v = nullptr;
      return;
    }
  if (_coeffs_ZZ)
    {
      Scratch prod;
      for (gbvector *t = v; t != nullptr; t = t->next)
        {
          mpz_mul(prod.v, mpz_of(c), mpz_of(t->coeff));
          // The term gets a new integer word and the old one is not overwritten, because other
          // vectors may share it.
          t->coeff = zz_coefficient(prod.v);
        }
      return;
    }
  for (gbvector *t = v; t != nullptr; t = t->next) K->mult_to(t->coeff, c);
}

void GBRing::gbvector_negate_to(gbvector *v) const
{
  for (gbvector *t = v; t != nullptr; t = t->next) K->negate_to(t->coeff);
}

void GBRing::gbvector_text_out(buffer &o, const FreeModule *, const gbvector *v, int n) const
{
  if (v == nullptr)
    {
      o << "0";
      return;
    }
  int i = 0;
  bool first = true;
  for (const gbvector *t = v; t != nullptr; t = t->next, i++)
    {
      // The test comes before the term is printed, so the dots appear just when something is left
      // over. With n = 2, three terms print as two and the dots, and two terms print in full; with
      // n = 0 a nonzero vector prints as the dots alone.
      if (n >= 0 && i >= n)
        {
          o << "+...";
          return;
        }
      // The digit of a coefficient +-1 is left out before a monomial only;
      // a constant term keeps it.
      bool is_constant = M->is_one(t->monom);
      K->elem_text_out(o, t->coeff, is_constant, !first, false);
      if (!is_constant) M->elem_text_out(o, t->monom, false);
      if (t->comp >= 1) o << "<" << t->comp << ">";
      first = false;
    }
}

// ---- lead terms ----------------------------------------------------------------------------

gbvector *GBRing::gbvector_lead_term(int n, const FreeModule *, const gbvector *v) const
{
  if (v == nullptr) return nullptr;
  if (n < 0) return gbvector_copy_term(v);
  int k = M->n_slots(n);
  gbvector head;
  gbvector *tail = &head;
  for (const gbvector *t = v; t != nullptr; t = t->next)
    {
      bool same = true;
      for (int i = 0; i < k; i++)
        if (t->monom[i] != v->monom[i])
          {
            same = false;
            break;
          }
      // Stopping at the first difference relies on v being sorted. Components are not compared,
      // and when k is 0 no word can differ, so the whole vector is copied.
      if (!same) break;
      tail->next = gbvector_copy_term(t);
      tail = tail->next;
    }
  tail->next = nullptr;
  return head.next;
}

// Keeps the terms whose exponent difference from lead is a multiple of w over the first k
// variables; with null or empty weights every term is copied. The term lead is recognised by its
// address, so it should point into v.
gbvector *GBRing::gbvector_parallel_lead_terms(Xq_arrayint_const w, const FreeModule *,
                                               const gbvector *lead, const gbvector *v) const
{
  if (v == nullptr) return nullptr;
  int k = (w == nullptr ? 0 : w->len);
  if (k > _nvars) k = _nvars;  // weights beyond the variables have no exponents
  if (k == 0) return gbvector_copy(v);
  exponents_t elead = GB_EXPONENTS(this);
  exponents_t e = GB_EXPONENTS(this);
  M->to_expvector(lead->monom, elead);
  gbvector head;
  gbvector *tail = &head;
  for (const gbvector *t = v; t != nullptr; t = t->next)
    {
      bool keep = true;
      if (t != lead)
        {
          M->to_expvector(t->monom, e);
          int i = 0;
          for (; i < k; i++)
            {
              // Skips the leading places where the difference is zero. A nonzero weight at such a
              // place rules the term out, since a nonzero difference elsewhere could not then be a
              // multiple of w.
              int d = elead[i] - e[i];
              if (d != 0) break;
              if (w->array[i] != 0)
                {
                  keep = false;
                  break;
                }
            }
          if (keep && i < k)
            {
              int di = elead[i] - e[i];
              int wi = w->array[i];
              for (int j = i + 1; j < k; j++)
                {
                  int dj = elead[j] - e[j];
                  // Cross-multiplying compares the ratios without a division. For w = (1,2) and
                  // lead exponents (3,4), a term (2,2) differs by (1,2) and is kept as 2*1 = 1*2,
                  // but (2,3) differs by (1,1) and is dropped as 2*1 is not 1*1.
                  if (w->array[j] * di != wi * dj)
                    {
                      keep = false;
                      break;
                    }
                }
            }
        }
      if (keep)
        {
          tail->next = gbvector_copy_term(t);
          tail = tail->next;
        }
    }
  tail->next = nullptr;
  return head.next;
}

// v must not be null. Stored monomials include the base of their component: with base x, a stored
// x^3 gives x^2 here.
void GBRing::gbvector_get_lead_monomial(const FreeModule *F, const gbvector *v, monomial m) const
{
  const SchreyerOrder *S = schreyer_of(F);
  if (v->comp >= 1 && S != nullptr && v->comp <= S->n_components())
    M->divide(v->monom, S->base_monom(v->comp - 1), m);
  else
    M->copy(v->monom, m);
}

void GBRing::gbvector_get_lead_exponents(const FreeModule *F, const gbvector *v,
                                         exponents_t e) const
{
  const SchreyerOrder *S = schreyer_of(F);
  if (v->comp >= 1 && S != nullptr && v->comp <= S->n_components())
    {
      monomial m = GB_MONOMIAL(this);
      M->divide(v->monom, S->base_monom(v->comp - 1), m);
      M->to_expvector(m, e);
    }
  else
    M->to_expvector(v->monom, e);
}

// F must not be null here, unlike in most of the term functions. The base is divided out first, so
// that d combines the degree of the bare monomial with that of the component. In component 0 the
// monomial's degree is the whole answer.
void GBRing::gbvector_multidegree(const FreeModule *F, const gbvector *v, monomial d) const
{
  const Monoid *D = F->degree_monoid();
  D->one(d);
  monomial m = GB_MONOMIAL(this);
  gbvector_get_lead_monomial(F, v, m);
  M->multi_degree(m, d);
  if (v->comp >= 1 && v->comp <= F->rank()) D->mult(d, F->degree(v->comp - 1), d);
}

// ---- products by a term ----------------------------------------------------------------------

gbvector *GBRing::mult_by_term(const FreeModule *F, const gbvector *f, ring_elem c,
                               const_monomial m, int comp) const
{
  gbvector *result = mult_by_term1(F, f, c, m, comp);
  const SchreyerOrder *S = schreyer_of(F);
  if (comp > 0 && S != nullptr && comp <= S->n_components())
    {
      // The base belongs to component comp, so this fits an f in component 0, whose product terms
      // all land in comp. Multiplying each term by the same monomial leaves their order alone.
      const_monomial base = S->base_monom(comp - 1);
      for (gbvector *t = result; t != nullptr; t = t->next) M->mult(t->monom, base, t->monom);
    }
  return result;
}

void GBRing::gbvector_mult_by_term(const FreeModule *F, const FreeModule *Fsyz, ring_elem c,
                                   const_monomial m, const gbvector *f, const gbvector *fsyz,
                                   gbvector *&result, gbvector *&result_syz) const
{
  // The stored monomials already hold their bases, so the shift is 0 and no base is added. Using
  // the same c and m on both lists keeps the syzygy in step with its vector.
  result = mult_by_term1(F, f, c, m, 0);
  result_syz = mult_by_term1(Fsyz, fsyz, c, m, 0);
}

void GBRing::divide_exponents(const_exponents a, const_exponents b, exponents_t r) const
{
  // Nothing checks that b divides a; where it does not, the entry comes out negative.
  for (int i = 0; i < _nvars; i++) r[i] = a[i] - b[i];
}

void GBRing::exponent_syzygy(const_exponents a, const_exponents b, exponents_t a1,
                             exponents_t b1) const
{
  for (int i = 0; i < _nvars; i++)
    {
      // For a = (3,0,1) and b = (1,2,1) the differences are (2,-2,0), so a1 = (0,2,0) and b1 =
      // (2,0,0), and both sums give the lcm (3,2,1).
      int d = a[i] - b[i];
      if (d >= 0)
        {
          a1[i] = 0;
          b1[i] = d;
        }
      else
        {
          a1[i] = -d;
          b1[i] = 0;
        }
    }
}

// ---- the kinds of ring ----------------------------------------------------------------------

GBRingPoly::~GBRingPoly() {}

gbvector *GBRingPoly::mult_by_term1(const FreeModule *, const gbvector *f, ring_elem c,
                                    const_monomial m, int comp) const
{
  if (f == nullptr || K->is_zero(c)) return nullptr;
  gbvector head;
  gbvector *tail = &head;
  // The kind of coefficient is chosen once, outside the loops. In each of them the new terms are
  // appended in the order of f, since multiplying by one monomial respects the monomial order.
  if (zzp != nullptr)
    {
      int cc;
      zzp->from_ring_elem(cc, c);
      for (const gbvector *t = f; t != nullptr; t = t->next)
        {
          gbvector *s = new_raw_term();
          int a, r;
          zzp->from_ring_elem(a, t->coeff);
          zzp->mult(r, cc, a);
          zzp->to_ring_elem(s->coeff, r);
          s->comp = comp + t->comp;
          M->mult(m, t->monom, s->monom);
          tail->next = s;
          tail = s;
        }
    }
  else if (_coeffs_ZZ)
    {
      Scratch prod;
      for (const gbvector *t = f; t != nullptr; t = t->next)
        {
          gbvector *s = new_raw_term();
          mpz_mul(prod.v, mpz_of(c), mpz_of(t->coeff));
          s->coeff = zz_coefficient(prod.v);
          s->comp = comp + t->comp;
          M->mult(m, t->monom, s->monom);
          tail->next = s;
          tail = s;
        }
    }
  else
    for (const gbvector *t = f; t != nullptr; t = t->next)
      {
        gbvector *s = new_raw_term();
        s->coeff = K->mult(c, t->coeff);
        s->comp = comp + t->comp;
        M->mult(m, t->monom, s->monom);
        tail->next = s;
        tail = s;
      }
  tail->next = nullptr;
  return head.next;
}

GBRingSkew::GBRingSkew(const Ring *K0, const Monoid *M0, const SkewMultiplication &skew)
    : GBRing(K0, M0)
{
  _is_skew = true;
  _skew = skew;
  int n = _skew.n_skew_vars();
  // At least one entry is allocated, even when there are no skew variables.
  _skew_monoms = newarray<monomial>(static_cast<size_t>(n > 0 ? n : 1));
  exponents_t e = GB_EXPONENTS(this);
  for (int i = 0; i < n; i++)
    {
      // The stack vector starts with undefined contents and is reused for each variable, so it is
      // cleared on every pass.
      for (int j = 0; j < _nvars; j++) e[j] = 0;
      int v = _skew.skew_variable(i);
      if (v >= 0 && v < _nvars) e[v] = 1;
      _skew_monoms[i] = M->make_one();
      M->from_expvector(e, _skew_monoms[i]);
    }
}

GBRingSkew::~GBRingSkew() {}

gbvector *GBRingSkew::mult_by_term1(const FreeModule *F, const gbvector *f, ring_elem c,
                                    const_monomial m, int comp) const
{
  if (f == nullptr || K->is_zero(c)) return nullptr;
  exponents_t em = GB_EXPONENTS(this);
  exponents_t et = GB_EXPONENTS(this);
  M->to_expvector(m, em);
  gbvector head;
  gbvector *tail = &head;
  for (const gbvector *t = f; t != nullptr; t = t->next)
    {
      // The sign is worked out without the Schreyer base, which is bookkeeping and not a factor of
      // the product; its skew variables would otherwise change the sign. The product below uses
      // the full stored monomial, so the base stays in the result.
      gbvector_get_lead_exponents(F, t, et);
      int sign = _skew.mult_sign(em, et);
      // A skew variable in both factors would appear squared, so the term vanishes and the result
      // can be shorter than f, or null. With x and y skew, x times xy gives nothing, and y times x
      // gives -xy.
      if (sign == 0) continue;
      gbvector *s = new_raw_term();
      s->coeff = K->mult(c, t->coeff);
      if (sign < 0) K->negate_to(s->coeff);
      s->comp = comp + t->comp;
      M->mult(m, t->monom, s->monom);
      tail->next = s;
      tail = s;
    }
  tail->next = nullptr;
  return head.next;
}

namespace {
// One hook serves all the Weyl rings of the process, so installing another product changes it for
// rings that already exist too.
GBWeylProduct weyl_product = nullptr;
}

void GBRingWeyl::set_weyl_product(GBWeylProduct p) { weyl_product = p; }
GBWeylProduct GBRingWeyl::get_weyl_product() { return weyl_product; }

GBRingWeyl::GBRingWeyl(const Ring *K0, const Monoid *M0, const WeylAlgebra *W) : GBRing(K0, M0)
{
  _is_weyl = true;
  weyl = W;
}

GBRingWeyl::~GBRingWeyl() {}

gbvector *GBRingWeyl::mult_by_term1(const FreeModule *F, const gbvector *f, ring_elem c,
                                    const_monomial m, int comp) const
{
  if (f == nullptr || K->is_zero(c)) return nullptr;
  if (weyl_product == nullptr)
    {
      INTERNAL_ERROR("Weyl algebra product on Groebner vectors is not available");
      return nullptr;
    }
  // One term of f can give several product terms, as in D x = x D + 1, and those from different
  // terms can coincide or come out of order. The heap collects and adds them, so that its value is
  // again a sorted vector.
  gbvectorHeap H(this, F);
  return weyl_product(weyl, H, f, c, m, comp);
}

GBRingWeylZZ::~GBRingWeylZZ() {}

gbvector *GBRingWeylZZ::mult_by_term1(const FreeModule *F, const gbvector *f, ring_elem c,
                                      const_monomial m, int comp) const
{
  // Integer coefficients need no product of their own here, since the installed function is handed
  // the heap made for this very ring.
  return GBRingWeyl::mult_by_term1(F, f, c, m, comp);
}

GBRingSolvable::GBRingSolvable(const Ring *K0, const Monoid *M0, const SolvableAlgebra *S)
    : GBRing(K0, M0)
{
  _is_solvable = true;
  solvable = S;
}

GBRingSolvable::~GBRingSolvable() {}

gbvector *GBRingSolvable::mult_by_term1(const FreeModule *, const gbvector *, ring_elem,
                                        const_monomial, int) const
{
  return nullptr;
}
