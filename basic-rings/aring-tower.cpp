/*
 * Stores and adds dense recursive polynomials whose top node sits at mStartLevel. The node
 * functions take a level, recurse downwards and switch at level 0 from child pointers to field
 * doubles; the element functions call them at the top level and build a fresh result before
 * clearing the old one. Nodes live in ordinary memory until hand_out moves the top one into
 * collected memory, from where finalize_top_node releases the rest. Sums that may cancel and
 * random elements pass through reset_degree, because equality, comparison and zero tests rely on
 * normal form.
 */
#include "basic-rings/aring-tower.hpp"

#include <gc.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "interface/xq-mem.hpp"
#include "platform/services/random.hpp"
#include "platform/text/buffer.hpp"

namespace Xq {

namespace {

// Atomic because finalisers change it too, and the collector may run those on whichever thread
// happens to allocate.
std::atomic<long> live_node_count{0};

// Coefficient arrays hold one 64-bit word per slot (a double at level 0,
// a node pointer above); all-zero bits are the zero of both kinds.
void *alloc_slots(int n)
{
  void *p = ::operator new[](static_cast<size_t>(n) * sizeof(uint64_t));
  // Callers of new_node may fill only some slots, and increase_capacity relies on a zero tail.
  std::memset(p, 0, static_cast<size_t>(n) * sizeof(uint64_t));
  return p;
}

void free_slots(void *p) { ::operator delete[](p); }

// The result is not in normal form yet: deg is set while every slot is zero, so the caller must
// store a nonzero top coefficient or call reset_degree. new_node(2) has deg 2 and len 3.
ARingPolynomial new_node(int deg)
{
  auto *f = new ARingPolynomialStruct;
  f->deg = deg;
  f->len = deg + 1;
  f->polys = static_cast<ARingPolynomial *>(alloc_slots(deg + 1));
  live_node_count++;
  return f;
}

// Frees the coefficient array of f and, above level 0, every node below f.
void release_below(int level, ARingPolynomial f)
{
  if (level > 0)
    {
      // Runs over len rather than deg; spare slots above deg are null and are skipped.
      for (int i = 0; i < f->len; i++)
        {
          ARingPolynomial c = f->polys[i];
          if (c == nullptr) continue;
          release_below(level - 1, c);
          delete c;
          live_node_count--;
        }
    }
  // f itself is left to the caller, since a top node may sit in collected memory and must not be
  // deleted there.
  free_slots(f->polys);
  f->polys = nullptr;
}

// Finaliser of a handed-out top node (collected); the client data is its
// level.
void finalize_top_node(void *obj, void *level)
{
  // The level travels inside the client data pointer, so the finaliser does not need the tower to
  // be alive.
  release_below(static_cast<int>(reinterpret_cast<intptr_t>(level)),
                static_cast<ARingPolynomial>(obj));
  // Balances the count made by new_node, which hand_out deliberately leaves standing.
  live_node_count--;
}

[[noreturn]] void not_offered(const char *operation)
{
  throw exc::engine_error(std::string("tower rings: ") + operation + " is not implemented");
}

}  // namespace

long ARingTower::live_nodes() { return live_node_count.load(); }

// ---- construction ------------------------------------------------------------------------

ARingTower::ARingTower(const Ring *base_ring, const ARingZZpFFPACK &base,
                       const std::vector<std::string> &names, size_t n_extensions)
    : mBaseField(&base),
      mStartLevel(static_cast<int>(names.size()) - 1),
      mNumVars(static_cast<int>(names.size())),
      mVarNames(names),
      mBaseRing(base_ring)
{
  // The initialisers have already run, giving mStartLevel = -1 for an empty list; throwing here
  // keeps such a tower from existing.
  if (names.empty()) throw exc::engine_error("tower rings: expected at least one variable");
  // Slot i belongs to level i, so there cannot be more slots than variables: five polynomials for
  // two names give two null slots.
  if (n_extensions > names.size()) n_extensions = names.size();
  mExtensions.assign(n_extensions, nullptr);
}

ARingTower::~ARingTower()
{
  // The index doubles as the level of the polynomial; clear returns at once on a null slot.
  for (size_t i = 0; i < mExtensions.size(); i++) clear(static_cast<int>(i), mExtensions[i]);
}

ARingTower *ARingTower::create(const Ring *base_ring, const ARingZZpFFPACK &base,
                               const std::vector<std::string> &names)
{
  return new ARingTower(base_ring, base, names, 0);
}

// Only the number of extensions is read, not the polynomials themselves.
ARingTower *ARingTower::create(const ARingTower &tower, const gc_vector<ElementType> &extensions)
{
  return new ARingTower(tower.mBaseRing, *tower.mBaseField, tower.mVarNames, extensions.size());
}

// New names are appended, so the old variables keep their levels and the slot count carries over
// unchanged.
ARingTower *ARingTower::create(const ARingTower &tower, const std::vector<std::string> &names)
{
  std::vector<std::string> all = tower.mVarNames;
  all.insert(all.end(), names.begin(), names.end());
  return new ARingTower(tower.mBaseRing, *tower.mBaseField, all, tower.mExtensions.size());
}

// ---- nodes ----------------------------------------------------------------------------------

ARingPolynomial ARingTower::alloc_poly_n(int deg) const { return new_node(deg); }

ARingPolynomial ARingTower::alloc_poly_0(int deg) const { return new_node(deg); }

// Frees one node and its array but no children, so the children must already be gone or they leak.
// Use clear with a level for a whole subtree.
void ARingTower::dealloc_poly(ARingPolynomial &f) const
{
  if (f == nullptr) return;
  free_slots(f->polys);
  delete f;
  live_node_count--;
  f = nullptr;
}

void ARingTower::clear(int level, ARingPolynomial &f) const
{
  if (f == nullptr) return;
  release_below(level, f);
  delete f;
  live_node_count--;
  f = nullptr;
}

void ARingTower::clear_element(ElementType &) {}

ARingPolynomial ARingTower::copy(int level, const ARingPolynomial f) const
{
  if (f == nullptr) return nullptr;
  // Sized by deg, so spare slots of f are not carried over.
  ARingPolynomial r = new_node(f->deg);
  if (level == 0)
    for (int i = 0; i <= f->deg; i++) r->coeffs[i] = f->coeffs[i];
  else
    for (int i = 0; i <= f->deg; i++) r->polys[i] = copy(level - 1, f->polys[i]);
  return r;
}

void ARingTower::increase_capacity(int newdeg, ARingPolynomial &f) const
{
  // deg stays as it is when the array is already large enough; callers raise it themselves in that
  // case.
  if (newdeg < f->len) return;
  void *fresh = alloc_slots(newdeg + 1);
  // Only the old deg + 1 words are copied. The rest stays zero from alloc_slots, so the new top
  // coefficient is zero until the caller fills it.
  std::memcpy(fresh, f->polys, static_cast<size_t>(f->deg + 1) * sizeof(uint64_t));
  free_slots(f->polys);
  f->polys = static_cast<ARingPolynomial *>(fresh);
  f->len = newdeg + 1;
  f->deg = newdeg;
}

void ARingTower::reset_degree(ARingPolynomial &f) const
{
  // Works on both kinds: a zero double and a null pointer are both the zero
  // word.
  auto *words = reinterpret_cast<uint64_t *>(f->polys);
  int d = f->deg;
  while (d >= 0 && words[d] == 0) d--;
  if (d < 0)
    {
      // No slot holds a child any more, so freeing the single node is enough. f becomes null, the
      // zero polynomial.
      dealloc_poly(f);
      return;
    }
  f->deg = d;
}

bool ARingTower::is_equal(int level, const ARingPolynomial f, const ARingPolynomial g) const
{
  // Zero is equal only to the null pointer, so both sides must be in normal form.
  if (f == nullptr || g == nullptr) return f == g;
  if (f->deg != g->deg) return false;
  if (level == 0)
    {
      for (int i = 0; i <= f->deg; i++)
        if (f->coeffs[i] != g->coeffs[i]) return false;
      return true;
    }
  for (int i = 0; i <= f->deg; i++)
    if (!is_equal(level - 1, f->polys[i], g->polys[i])) return false;
  return true;
}

// Follows slot 0 down through nodes of degree 0 and tests the one double at the bottom.
bool ARingTower::is_one(int level, const ARingPolynomial f) const
{
  ARingPolynomial g = f;
  for (int i = level; i >= 0; i--)
    {
      if (g == nullptr || g->deg != 0) return false;
      if (i == 0) return g->coeffs[0] == 1.0;
      g = g->polys[0];
    }
  return false;
}

// The same walk as is_one, except that null counts as constant, so is_unit has to exclude zero
// itself.
bool ARingTower::is_constant(int level, const ARingPolynomial f) const
{
  ARingPolynomial g = f;
  for (int i = level; i >= 0; i--)
    {
      if (g == nullptr) return true;
      if (g->deg != 0) return false;
      if (i == 0) return true;
      g = g->polys[0];
    }
  return true;
}

// Zero comes lowest, then the degree decides, then the coefficients from the top down. For x^2+1
// against x^2+x the degrees and top terms agree, and at i = 1 the coefficients 0 < 1 give -1.
int ARingTower::compare(int level, const ARingPolynomial f, const ARingPolynomial g) const
{
  if (f == nullptr || g == nullptr)
    {
      if (f == g) return 0;
      return f == nullptr ? -1 : 1;
    }
  if (f->deg != g->deg) return f->deg > g->deg ? 1 : -1;
  for (int i = f->deg; i >= 0; i--)
    {
      int c;
      if (level == 0)
        c = f->coeffs[i] < g->coeffs[i] ? -1 : (f->coeffs[i] > g->coeffs[i] ? 1 : 0);
      else
        c = compare(level - 1, f->polys[i], g->polys[i]);
      if (c != 0) return c;
    }
  return 0;
}

// g keeps its nodes: where f has no polynomial a copy of g's is stored, so the two never come to
// share a child.
void ARingTower::add_in_place(int level, ARingPolynomial &f, const ARingPolynomial g) const
{
  if (g == nullptr) return;
  if (f == nullptr)
    {
      f = copy(level, g);
      return;
    }
  const int fdeg = f->deg;
  const int gdeg = g->deg;
  // Slots above fdeg are zero, so after raising deg the loop can treat them as ordinary zero
  // terms.
  if (gdeg >= f->len)
    increase_capacity(gdeg, f);
  else if (gdeg > fdeg)
    f->deg = gdeg;
  if (level == 0)
    for (int i = 0; i <= gdeg; i++) mBaseField->add(f->coeffs[i], f->coeffs[i], g->coeffs[i]);
  else
    for (int i = 0; i <= gdeg; i++) add_in_place(level - 1, f->polys[i], g->polys[i]);
  // Only equal degrees can cancel the top coefficient: 3x+1 plus -3x+2 drops to degree 0.
  // Otherwise the top term of the larger operand survives and deg is already right.
  if (fdeg < gdeg)
    f->deg = gdeg;
  else if (fdeg == gdeg)
    reset_degree(f);
}

void ARingTower::subtract_in_place(int level, ARingPolynomial &f, const ARingPolynomial g) const
{
  if (g == nullptr) return;
  if (f == nullptr)
    {
      // This is 0 - g; copying first keeps g's own nodes from being negated.
      f = copy(level, g);
      negate_in_place(level, f);
      return;
    }
  const int fdeg = f->deg;
  const int gdeg = g->deg;
  if (gdeg >= f->len)
    increase_capacity(gdeg, f);
  else if (gdeg > fdeg)
    f->deg = gdeg;
  if (level == 0)
    for (int i = 0; i <= gdeg; i++)
      mBaseField->subtract(f->coeffs[i], f->coeffs[i], g->coeffs[i]);
  else
    for (int i = 0; i <= gdeg; i++) subtract_in_place(level - 1, f->polys[i], g->polys[i]);
  // As in add_in_place, only equal degrees need trimming; subtracting an equal polynomial ends
  // with f null.
  if (fdeg < gdeg)
    f->deg = gdeg;
  else if (fdeg == gdeg)
    reset_degree(f);
}

// The negative of a nonzero residue is nonzero, so deg needs no update.
void ARingTower::negate_in_place(int level, ARingPolynomial &f) const
{
  if (f == nullptr) return;
  for (int i = 0; i <= f->deg; i++)
    if (level == 0)
      mBaseField->negate(f->coeffs[i], f->coeffs[i]);
    else
      negate_in_place(level - 1, f->polys[i]);
}

// c must be nonzero, because degrees are not recomputed and a zero factor would leave zero top
// coefficients. The overload without a level takes care of zero by clearing f.
void ARingTower::mult_by_coeff(int level, ARingPolynomial &f, double c) const
{
  if (f == nullptr) return;
  for (int i = 0; i <= f->deg; i++)
    if (level == 0)
      {
        if (f->coeffs[i] != 0.0) mBaseField->mult(f->coeffs[i], f->coeffs[i], c);
      }
    else
      mult_by_coeff(level - 1, f->polys[i], c);
}

void ARingTower::mult_by_coeff(ARingPolynomial &f, double c) const
{
  if (mBaseField->is_zero(c))
    clear(mStartLevel, f);
  else
    mult_by_coeff(mStartLevel, f, c);
}

ARingPolynomial ARingTower::var(int level, int v) const
{
  if (v > level || v < 0) return nullptr;
  ARingPolynomial result;
  if (v == 0)
    {
      result = alloc_poly_0(1);
      result->coeffs[1] = 1.0;
    }
  else
    {
      result = alloc_poly_0(0);
      result->coeffs[0] = 1.0;
    }
  // Only level v gets degree 1; every other level wraps its child as a constant. For level 2 and v
  // = 1 the chain is the constant 1, then slot 1 of a degree 1 node, then slot 0 of a degree 0
  // node.
  for (int i = 1; i <= level; i++)
    {
      ARingPolynomial up = alloc_poly_n(i == v ? 1 : 0);
      up->polys[i == v ? 1 : 0] = result;
      result = up;
    }
  return result;
}

ARingPolynomial ARingTower::constant(int level, double c) const
{
  // A chain of nodes ending in 0.0 would break normal form, so zero turns into null before any
  // node is made.
  if (c == 0.0) return nullptr;
  ARingPolynomial result = alloc_poly_0(0);
  result->coeffs[0] = c;
  for (int i = 1; i <= level; i++)
    {
      ARingPolynomial up = alloc_poly_n(0);
      up->polys[0] = result;
      result = up;
    }
  return result;
}

// ---- text -------------------------------------------------------------------------------

void ARingTower::text_out(buffer &o) const
{
  // With p = 101 and variables x and y this writes Tower[ZZ/101[x,y]].
  o << "Tower[ZZ/" << static_cast<long>(characteristic()) << "[";
  for (size_t i = 0; i < mVarNames.size(); i++)
    {
      if (i > 0) o << ",";
      o << mVarNames[i];
    }
  o << "]]";
  extensions_text_out(o);
}

void ARingTower::extensions_text_out(buffer &o) const
{
  for (size_t i = 0; i < mExtensions.size(); i++)
    if (mExtensions[i] != nullptr)
      {
        o << newline << "    ";
        elem_text_out(o, static_cast<int>(i), mExtensions[i], true, false, false);
      }
}

// Writes the terms from the highest degree down, with exponents directly after the name. For
// variables x and y and p = 101, the element (x+1)*y^2 + 3 comes out as (x+1)y2+3: the coefficient
// of y2 has two terms and gets parentheses, while 3 has one and does not.
void ARingTower::elem_text_out(buffer &o, int level, const ARingPolynomial f, bool print_one,
                               bool print_plus, bool print_parens) const
{
  if (f == nullptr)
    {
      o << "0";
      return;
    }
  int nterms = 0;
  for (int i = 0; i <= f->deg; i++)
    if (level == 0 ? f->coeffs[i] != 0.0 : f->polys[i] != nullptr) nterms++;
  const bool parens = print_parens && nterms > 1;
  if (parens)
    {
      if (print_plus) o << "+";
      o << "(";
    }
  // print_one matters only for an element that is exactly one; nested coefficients are written
  // with it set to true.
  if (is_one(level, f))
    {
      if (print_plus) o << "+";
      if (print_one) o << "1";
      return;
    }
  bool first = true;
  const std::string &name = mVarNames[static_cast<size_t>(level)];
  for (int d = f->deg; d >= 0; d--)
    {
      bool nonzero = (level == 0) ? f->coeffs[d] != 0.0 : f->polys[d] != nullptr;
      if (!nonzero) continue;
      // With parentheses the leading plus was already written before the opening one.
      if (!first || (print_plus && !parens)) o << "+";
      first = false;
      if (d == 0)
        {
          if (level == 0)
            mBaseField->elem_text_out(o, f->coeffs[0], true, false, false);
          else
            elem_text_out(o, level - 1, f->polys[0], true, false, true);
          continue;
        }
      if (level == 0)
        {
          if (f->coeffs[d] != 1.0) mBaseField->elem_text_out(o, f->coeffs[d], true, false, false);
        }
      else if (!is_one(level - 1, f->polys[d]))
        elem_text_out(o, level - 1, f->polys[d], true, false, true);
      o << name;
      if (d > 1) o << d;
    }
  if (parens) o << ")";
}

// ---- coefficient-ring interface ---------------------------------------------------------

void ARingTower::copy(ElementType &r, const ElementType &a) const
{
  if (r == a) return;
  // The copy is made before r is cleared, and r then owns nodes that a does not share.
  ElementType c = copy(mStartLevel, a);
  clear(r);
  r = c;
}

// Moves only the top node: the collected node takes over the array pointer, children included, and
// the old node is deleted without touching them. live_node_count stays as it is, since the moved
// node still counts as one until its finaliser runs.
ring_elem ARingTower::hand_out(ElementType &f) const
{
  if (f == nullptr) return ring_elem::from_ptr(nullptr);
  auto *top = static_cast<ARingPolynomial>(getmem(sizeof(ARingPolynomialStruct)));
  top->deg = f->deg;
  top->len = f->len;
  top->polys = f->polys;
  delete f;  // the node moves; its array and children stay
  f = nullptr;
  // The collector does not manage the array or the children, so without this finaliser they would
  // never be freed.
  GC_register_finalizer_ignore_self(top, finalize_top_node,
                                    reinterpret_cast<void *>(static_cast<intptr_t>(mStartLevel)),
                                    nullptr, nullptr);
  return ring_elem::from_ptr(top);
}

void ARingTower::to_ring_elem(ring_elem &result, const ElementType &a) const
{
  ElementType c = copy(mStartLevel, a);
  result = hand_out(c);
}

void ARingTower::from_ring_elem(ElementType &result, const ring_elem &a) const
{
  // The nodes behind a word must not change, so result gets its own copy that may be altered in
  // place.
  copy(result, view_ring_elem(a));
}

void ARingTower::set_from_long(ElementType &r, long n) const
{
  // A multiple of p reduces to 0.0, for which constant returns null.
  ElementType c = constant(mStartLevel, [&] {
    double v;
    mBaseField->set_from_long(v, n);
    return v;
  }());
  clear(r);
  r = c;
}

void ARingTower::set_from_mpz(ElementType &r, mpz_srcptr n) const
{
  double v;
  mBaseField->set_from_mpz(v, n);
  ElementType c = constant(mStartLevel, v);
  clear(r);
  r = c;
}

bool ARingTower::set_from_mpq(ElementType &r, mpq_srcptr q) const
{
  double v;
  // On failure r keeps its old value.
  if (!mBaseField->set_from_mpq(v, q)) return false;
  ElementType c = constant(mStartLevel, v);
  clear(r);
  r = c;
  return true;
}

void ARingTower::set_var(ElementType &r, int v) const
{
  ElementType c = var(mStartLevel, v);
  clear(r);
  r = c;
}

bool ARingTower::is_unit(const ElementType &a) const
{
  return a != nullptr && is_constant(mStartLevel, a);
}

void ARingTower::negate(ElementType &r, const ElementType &a) const
{
  ElementType c = copy(mStartLevel, a);
  negate_in_place(mStartLevel, c);
  clear(r);
  r = c;
}

void ARingTower::add(ElementType &r, const ElementType &a, const ElementType &b) const
{
  // r may be the same variable as a or b, so the sum is built in c and r is cleared only
  // afterwards.
  ElementType c = copy(mStartLevel, a);
  add_in_place(mStartLevel, c, b);
  clear(r);
  r = c;
}

void ARingTower::subtract(ElementType &r, const ElementType &a, const ElementType &b) const
{
  ElementType c = copy(mStartLevel, a);
  subtract_in_place(mStartLevel, c, b);
  clear(r);
  r = c;
}

ring_elem ARingTower::add_words(ring_elem a, ring_elem b) const
{
  ElementType f = view_ring_elem(a), g = view_ring_elem(b);
  // Since words are never changed, an operand can be returned as it is, without a copy or a new
  // finaliser.
  if (f == nullptr) return b;
  if (g == nullptr) return a;
  ElementType c = copy(mStartLevel, f);
  add_in_place(mStartLevel, c, g);
  return hand_out(c);
}

ring_elem ARingTower::subtract_words(ring_elem a, ring_elem b) const
{
  // If a is zero the copy is null, and subtract_in_place then makes c the negated copy of b.
  ElementType c = copy(mStartLevel, view_ring_elem(a));
  subtract_in_place(mStartLevel, c, view_ring_elem(b));
  return hand_out(c);
}

ring_elem ARingTower::negate_word(ring_elem a) const
{
  ElementType c = copy(mStartLevel, view_ring_elem(a));
  negate_in_place(mStartLevel, c);
  return hand_out(c);
}

void ARingTower::mult(ElementType &, const ElementType &, const ElementType &) const
{
  not_offered("multiplication");
}

void ARingTower::subtract_multiple(ElementType &, const ElementType &, const ElementType &) const
{
  not_offered("multiplication");
}

void ARingTower::invert(ElementType &, const ElementType &) const { not_offered("inversion"); }

void ARingTower::divide(ElementType &, const ElementType &, const ElementType &) const
{
  not_offered("division");
}

void ARingTower::power(ElementType &, const ElementType &, int) const { not_offered("power"); }

void ARingTower::power_mpz(ElementType &, const ElementType &, mpz_srcptr) const
{
  not_offered("power");
}

void ARingTower::syzygy(const ElementType &, const ElementType &, ElementType &,
                        ElementType &) const
{
  not_offered("syzygy");
}

void ARingTower::eval(const RingMap *, const ElementType &, int, ring_elem &) const
{
  not_offered("evaluation under a ring map");
}

ARingPolynomial ARingTower::random_poly(int level) const
{
  // Each node draws its own degree, so sibling coefficients can differ in degree.
  int deg = rawRandomInt(3);
  ARingPolynomial f;
  if (level == 0)
    {
      f = alloc_poly_0(deg);
      for (int i = 0; i <= deg; i++) mBaseField->random(f->coeffs[i]);
    }
  else
    {
      f = alloc_poly_n(deg);
      for (int i = 0; i <= deg; i++) f->polys[i] = random_poly(level - 1);
    }
  // Random coefficients may be zero at the top or throughout; this trims the degree or makes f
  // null. The children were already normalised by their own calls.
  reset_degree(f);
  return f;
}

void ARingTower::random(ElementType &r) const
{
  ElementType c = random_poly(mStartLevel);
  clear(r);
  r = c;
}

}  // namespace Xq
