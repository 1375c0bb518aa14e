/*
 * Prints engine objects as text for debugging. Apart from showint, which writes straight to
 * standard error, each function has the object or its ring write into a local buffer and emits
 * that buffer once, at the end. No state is kept between calls, and the pointers passed in must
 * refer to live objects.
 */
#include "debug.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "free-modules/freemod.hpp"
#include "monomials/monideal.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/text/buffer-real.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/stash.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/ringelem.hpp"

#include "groebner-computations/gbring.hpp"
#include "matrices/mutable-matrix.hpp"
#include "resolutions/res-a0-poly.hpp"
#include "resolutions/res-a1-poly.hpp"

// The printer of the Hermite computation compiles in when its class is present.
#if __has_include("platform/hermite.hpp")
#include "platform/hermite.hpp"
#define XQ_DEBUG_HERMITE 1
#endif

namespace {

void emit_buffer(buffer &o) { emit(o.str()); }

}  // namespace

void showint(mpz_srcptr n)
{
  char *s = mpz_get_str(nullptr, 10, n);
  fprintf(stderr, " %s ", s);
  // mpz_get_str took the string from GMP's current allocator, which a program may replace, so it
  // goes back through the matching free function. That function also wants the block size: "-42"
  // occupies 3 + 1 = 4 bytes.
  void (*free_fn)(void *, size_t);
  mp_get_memory_functions(nullptr, nullptr, &free_fn);
  free_fn(s, strlen(s) + 1);
}

void dmatrix(const Matrix *m)
{
  buffer o;
  m->text_out(o);
  emit_buffer(o);
}

void drelem(const RingElement *f)
{
  buffer o;
  f->text_out(o);
  emit_buffer(o);
}

void dfree(const FreeModule *F)
{
  buffer o;
  F->text_out(o);
  emit_buffer(o);
}

void drespoly(const res_poly *R, const resterm *t)
{
  buffer o;
  const_cast<res_poly *>(R)->elem_text_out(o, const_cast<resterm *>(t));
  emit_buffer(o);
}

void drespoly2(const res2_poly *R, const res2term *t)
{
  buffer o;
  const_cast<res2_poly *>(R)->elem_text_out(o, const_cast<res2term *>(t));
  emit_buffer(o);
}

// Defined with or without the class, so callers link either way; without it the emitted text is
// empty.
void dhermite(HermiteComputation *C)
{
  buffer o;
#ifdef XQ_DEBUG_HERMITE
  C->text_out(o);
#else
  (void)C;
#endif
  emit_buffer(o);
}

extern "C" {

void dintarray(Xq_arrayint_const a)
{
  buffer o;
  o << "[";
  for (int i = 0; i < a->len; i++)
    {
      // The separator precedes each element but the first, so length 0 gives "[]" and a single 7
      // gives "[7]".
      if (i > 0) o << ", ";
      o << a->array[i];
    }
  o << "]";
  emit_buffer(o);
}

void dringelem(const Ring *R, const ring_elem f)
{
  buffer o;
  R->elem_text_out(o, f, true, false, false);
  emit_buffer(o);
}

void dNterm(const Ring *R, Nterm *f)
{
  buffer o;
  // Wrapping the term pointer as a ring_elem reuses the element printer, so R must be a ring whose
  // elements are Nterm lists.
  R->elem_text_out(o, ring_elem(f), true, false, false);
  emit_buffer(o);
}

void dvec(const Ring *R, vec v)
{
  buffer o;
  R->vec_text_out(o, v, true, false, false);
  emit_line(o.str());
}

void dgbvec(const GBRing *G, gbvector *v)
{
  buffer o;
  const_cast<GBRing *>(G)->gbvector_text_out(o, nullptr, v, -1);
  emit_buffer(o);
}

void dmutablemat(MutableMatrix *M)
{
  buffer o;
  M->text_out(o);
  emit_buffer(o);
}

void dmonideal(MonomialIdeal *I)
{
  buffer o;
  I->text_out(o);
  emit_buffer(o);
}

void dstash()
{
  buffer o;
  stash::stats_all(o);
  emit_buffer(o);
}

void dRRR(mpfr_srcptr x)
{
  buffer o;
  put_mpfr(o, x);
  // The line end joins the buffer before the emit, so value and line end go out together.
  o << newline;
  emit_buffer(o);
}

void pring(const Ring *R)
{
  buffer o;
  R->text_out(o);
  emit_buffer(o);
}

}  // extern "C"
