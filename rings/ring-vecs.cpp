// Vectors of ring elements: vecterm lists, components strictly decreasing,
// no zero coefficient.  Every operation works coefficient by coefficient
// through the ring interface, so one body serves every ring.
#include <algorithm>
#include <vector>

#include "engine.hpp"
#include "free-modules/freemod.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "rings/ringelem.hpp"

namespace {
// A new vector over R of the terms (comp, coeff(t)) for the terms t of v in
// their order; with DropZeros the coefficients zero in R are left out.
template <bool DropZeros, typename Coeff>
vec map_terms(const Ring *R, const vecterm *v, Coeff coeff)
{
  // The head node on the stack lets the first term be linked like the others, so an empty input,
  // or one whose terms are all dropped, needs no special case and gives null.
  vecterm head;
  vec tail = &head;
  for (; v != nullptr; v = v->next)
    {
      ring_elem a = coeff(v);
      if (DropZeros && R->is_zero(a)) continue;
      vec u = R->new_vec();
      u->comp = v->comp;
      u->coeff = a;
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return head.next;
}

// Replaces each coefficient c of v by f(c), dropping the terms that become
// zero in R.
template <typename F>
void map_terms_in_place(const Ring *R, vec &v, F f)
{
  vecterm head;
  head.next = v;
  vec p = &head;
  while (p->next != nullptr)
    {
      // After a removal p stays where it is, because its new successor has not been examined yet.
      // Multiplying coefficients 2, 3 by 2 modulo 4 gives 0 and 2: the first node is unlinked and
      // the second is then reached from the same p.
      vec t = p->next;
      t->coeff = f(t->coeff);
      if (R->is_zero(t->coeff))
        {
          p->next = t->next;
          R->remove_vec_node(t);
        }
      else
        p = t;
    }
  v = head.next;
}

// The same for the term of component i alone, where v has one.
template <typename F>
void map_row_in_place(const Ring *R, vec &v, int i, F f)
{
  vecterm head;
  head.next = v;
  for (vec p = &head; p->next != nullptr; p = p->next)
    {
      vec t = p->next;
      // Components decrease along the list, so once one is below i there is no term for i further
      // on.
      if (t->comp < i) break;
      if (t->comp > i) continue;
      t->coeff = f(t->coeff);
      if (R->is_zero(t->coeff))
        {
          p->next = t->next;
          R->remove_vec_node(t);
        }
      // A component occurs at most once, so the search ends with the first match.
      break;
    }
  v = head.next;
}
}  // namespace

// ---- construction and access ----------------------------------------------------

vec Ring::new_vec() const
{
  vec v = static_cast<vec>(getmem(sizeof(vecterm)));
  v->next = nullptr;
  v->comp = 0;
  v->coeff = ring_elem();
  return v;
}

// Frees the node alone; the coefficient is not released, and may be in use by another vector.
void Ring::remove_vec_node(vec n) const { freemem(n); }

void Ring::remove_vec(vec v) const
{
  while (v != nullptr)
    {
      // The link has to be read before its node is freed.
      vec next = v->next;
      remove_vec_node(v);
      v = next;
    }
}

vec Ring::make_vec(int r, ring_elem a) const
{
  // Returning null for zero keeps the rule that no stored coefficient is zero.
  if (is_zero(a)) return nullptr;
  vec v = new_vec();
  v->comp = r;
  v->coeff = a;
  return v;
}

// Goes up through the array and puts each term in front, which yields decreasing components: (p,
// null, q) becomes q at 2, then p at 0. The polynomials themselves become the coefficients,
// without a copy.
vec Ring::make_vec_from_array(int len, Nterm **elems) const
{
  vec result = nullptr;
  for (int i = 0; i < len; i++)
    {
      if (elems[i] == nullptr) continue;
      vec v = new_vec();
      v->comp = i;
      v->coeff = ring_elem(elems[i]);
      v->next = result;
      result = v;
    }
  return result;
}

vec Ring::e_sub_i(int r) const { return make_vec(r, from_long(1)); }

// The nodes are new, while each coefficient is carried over by plain assignment, with no call to a
// copy operation of the ring.
vec Ring::copy_vec(const vecterm *v) const
{
  return map_terms<false>(this, v, [&](const vecterm *t) { return t->coeff; });
}

// Stops at the first component below r. When it returns false, result has not been written.
bool Ring::get_entry(const vecterm *v, int r, ring_elem &result) const
{
  for (; v != nullptr && v->comp >= r; v = v->next)
    if (v->comp == r)
      {
        result = v->coeff;
        return true;
      }
  return false;
}

ring_elem Ring::get_entry(vec v, int r) const
{
  ring_elem a;
  if (get_entry(v, r, a)) return a;
  return from_long(0);
}

void Ring::set_entry(vec &v, int r, ring_elem a) const
{
  vecterm head;
  head.next = v;
  // p comes to rest on the last node whose component exceeds r. Its successor is then either the
  // term for r or the place where a new one belongs, which keeps the order strict.
  vec p = &head;
  while (p->next != nullptr && p->next->comp > r) p = p->next;
  if (p->next != nullptr && p->next->comp == r)
    {
      // Setting an entry to zero removes its node; setting an absent entry to zero changes
      // nothing.
      if (is_zero(a))
        {
          vec t = p->next;
          p->next = t->next;
          remove_vec_node(t);
        }
      else
        p->next->coeff = a;
    }
  else if (!is_zero(a))
    {
      vec t = new_vec();
      t->comp = r;
      t->coeff = a;
      t->next = p->next;
      p->next = t;
    }
  v = head.next;
}

int Ring::n_nonzero_terms(const vecterm *v) const
{
  int n = 0;
  for (; v != nullptr; v = v->next) n++;
  return n;
}

// ---- comparison and text ------------------------------------------------------------

bool Ring::is_equal(const vecterm *a, const vecterm *b) const
{
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
    {
      if (a->comp != b->comp) return false;
      if (!is_equal(a->coeff, b->coeff)) return false;
    }
  return a == nullptr && b == nullptr;
}

// Compares term by term, first the component and then the coefficient, and the first difference
// decides. If one vector is a proper beginning of the other, the longer is greater: {3:a, 1:b}
// against {3:a} gives 1. The size of a nonzero result has no fixed meaning beyond its sign.
int Ring::compare_vecs(vec v, vec w) const
{
  for (; v != nullptr; v = v->next, w = w->next)
    {
      if (w == nullptr) return 1;
      int c = v->comp - w->comp;
      if (c != 0) return c;
      c = compare_elems(v->coeff, w->coeff);
      if (c != 0) return c;
    }
  return w != nullptr ? -1 : 0;
}

void Ring::vec_text_out(buffer &o, const vecterm *v, bool, bool p_plus, bool p_parens) const
{
  if (v == nullptr)
    {
      o << '0';
      return;
    }
  for (const vecterm *t = v; t != nullptr; t = t->next)
    {
      elem_text_out(o, t->coeff, false, p_plus, p_parens);
      o << '<' << t->comp << '>';
      // From the second term on a plus is requested whatever the caller passed, as the terms are
      // written one after another.
      p_plus = true;
    }
}

// ---- arithmetic --------------------------------------------------------------------------

vec Ring::negate_vec(vec v) const
{
  // No zero test is needed, since the negative of a nonzero element is nonzero.
  return map_terms<false>(this, v, [&](const vecterm *t) { return negate(t->coeff); });
}

vec Ring::mult_vec(const ring_elem f, const vec w) const
{
  if (is_zero(f)) return nullptr;
  // Zeros must be dropped even though f is nonzero, because the ring may have zero divisors:
  // modulo 6, 2 times 3 is 0.
  return map_terms<true>(this, w, [&](const vecterm *t) { return mult(f, t->coeff); });
}

vec Ring::mult_vec(int n, vec v) const { return mult_vec(from_long(n), v); }

vec Ring::rightmult_vec(const vec w, const ring_elem f) const
{
  if (is_zero(f)) return nullptr;
  return map_terms<true>(this, w, [&](const vecterm *t) { return mult(t->coeff, f); });
}

// Works on copies because add_vec_to uses up both of its lists; v and w stay intact for the
// caller.
vec Ring::add_vec(vec v, vec w) const
{
  vec a = copy_vec(v);
  vec b = copy_vec(w);
  add_vec_to(a, b);
  return a;
}

vec Ring::subtract_vec(vec v, vec w) const
{
  vec a = copy_vec(v);
  vec b = negate_vec(w);
  add_vec_to(a, b);
  return a;
}

vec Ring::component_shift(int n, vec v) const
{
  vec r = copy_vec(v);
  for (vec t = r; t != nullptr; t = t->next) t->comp += n;
  return r;
}

// Component c becomes n*c + m: with n = 3 and m = 1, components 2 and 0 become 7 and 1. The terms
// are not sorted afterwards, so n must be positive for the components to stay strictly decreasing.
vec Ring::tensor_shift(int n, int m, vec v) const
{
  vec r = copy_vec(v);
  for (vec t = r; t != nullptr; t = t->next) t->comp = n * t->comp + m;
  return r;
}

// Walks both lists once, relying on decreasing components. For each term of w, v advances past
// larger components; only components present in both contribute. With v at 4, 2 and w at 3, 2,
// only component 2 is multiplied. The factor from v stands on the left.
ring_elem Ring::dot_product(const vecterm *v, const vecterm *w) const
{
  ring_elem result = from_long(0);
  for (; w != nullptr; w = w->next)
    {
      while (v != nullptr && v->comp > w->comp) v = v->next;
      if (v == nullptr) break;
      if (v->comp == w->comp) result = add(result, mult(v->coeff, w->coeff));
    }
  return result;
}

vec Ring::mult_vec_matrix(const Matrix *m, vec v, bool opposite_mult) const
{
  vec result = nullptr;
  for (; v != nullptr; v = v->next)
    {
      // The column is copied because the next two calls change and then consume it, and the matrix
      // has to keep its own.
      vec w = copy_vec(m->elem(v->comp));
      // The flag is inverted on purpose of order: by default the matrix entry is the left factor
      // and v's coefficient the right one; opposite_mult swaps them.
      mult_vec_to(w, v->coeff, !opposite_mult);
      add_vec_to(result, w);
    }
  return result;
}

namespace {

// The geobucket of vectors used by tensor.
class vec_geobucket
{
  // Partial sums are held in buckets of growing size, so that a short vector is merged into a
  // short sum rather than into the whole total. A bucket that reaches its limit heap_size[i]
  // spills into the next; the last one, index 14, has no limit.
  const Ring *R;
  vec bucket[15];
  int top;

 public:
  explicit vec_geobucket(const Ring *R0) : R(R0), top(0)
  {
    for (vec &b : bucket) b = nullptr;
  }
  // Takes over the list v, whose nodes are relinked or freed, so the caller must not use it
  // afterwards.
  void add(vec v)
  {
    if (v == nullptr) return;
    int n = R->n_nonzero_terms(v);
    int i = 0;
    while (i < 14 && n >= heap_size[i]) i++;
    R->add_vec_to(bucket[i], v);
    // One spill can fill the next bucket too, so the check climbs until a bucket stays below its
    // limit. Merging may also shorten a sum when terms cancel, which is why the terms are counted
    // anew.
    while (i < 14 && R->n_nonzero_terms(bucket[i]) >= heap_size[i])
      {
        R->add_vec_to(bucket[i + 1], bucket[i]);
        bucket[i] = nullptr;
        i++;
      }
    // top is the highest bucket ever reached; value() does not look beyond it.
    if (i > top) top = i;
  }
  // Merges from the small buckets to the large ones and leaves them empty. The returned list
  // belongs to the caller.
  vec value()
  {
    vec result = nullptr;
    for (int i = 0; i <= top; i++)
      {
        R->add_vec_to(result, bucket[i]);
        bucket[i] = nullptr;
      }
    return result;
  }
};

}  // namespace

vec Ring::tensor(const FreeModule *, vec v, const FreeModule *G, vec w) const
{
  vec_geobucket H(this);
  for (; v != nullptr; v = v->next)
    {
      // Component c of v and d of w meet in component rank(G)*c + d: with rank 3, c = 2 and d = 1
      // give 7. The shift makes a new list, which the bucket can then consume.
      vec w1 = component_shift(G->rank() * v->comp, w);
      mult_vec_to(w1, v->coeff, false);
      H.add(w1);
    }
  return H.value();
}

vec Ring::sub_vector(const vecterm *v, Xq_arrayint_const r) const
{
  if (v == nullptr) return nullptr;
  int top = v->comp;  // the largest component
  // Inverse of the selection: newcomp[c] is the position of c in r, or -1 if it is not selected.
  // For r = (2, 0, 2), component 2 maps to 2, as the later position wins, and component 0 maps to
  // 1. Entries that are negative or above the top component select nothing.
  std::vector<int> newcomp(static_cast<size_t>(top) + 1, -1);
  for (int k = 0; k < r->len; k++)
    {
      int c = r->array[k];
      if (c >= 0 && c <= top) newcomp[static_cast<size_t>(c)] = k;
    }
  vecterm head;
  vec tail = &head;
  for (; v != nullptr; v = v->next)
    {
      int k = newcomp[static_cast<size_t>(v->comp)];
      if (k < 0) continue;
      vec u = new_vec();
      u->comp = k;
      u->coeff = v->coeff;
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  vec result = head.next;
  // The selection may permute components, so the new list can be out of order until sorted.
  vec_sort(result);
  return result;
}

vec Ring::vec_eval(const RingMap *map, const FreeModule *, const vec v) const
{
  const Ring *T = map->get_ring();
  // The images lie in the target ring T, so nodes are made and zeros tested there and not in this
  // ring; a nonzero coefficient may map to zero.
  return map_terms<true>(T, v, [&](const vecterm *t) { return eval(map, t->coeff, 0); });
}

vec Ring::vec_zeroize_tiny(mpfr_srcptr epsilon, const vec v) const
{
  return map_terms<true>(this, v, [&](const vecterm *t) {
    return zeroize_tiny(epsilon, t->coeff);
  });
}

void Ring::vec_increase_maxnorm(mpfr_ptr norm, const vec v) const
{
  for (vec t = v; t != nullptr; t = t->next) increase_maxnorm(norm, t->coeff);
}

vec Ring::vec_diff(vec v, int rankFw, vec w, int use_coeff) const
{
  if (v == nullptr || w == nullptr) return nullptr;
  vec result = nullptr;
  for (vec p = v; p != nullptr; p = p->next)
    for (vec q = w; q != nullptr; q = q->next)
      {
        ring_elem a = diff(p->coeff, q->coeff, use_coeff);
        if (is_zero(a))
          {
            remove(a);
            continue;
          }
        vec u = new_vec();
        // The pair of components (i, j) is numbered rankFw*i + j: with rankFw = 2, the pair (1, 0)
        // gives 2. Distinct pairs get distinct numbers as long as the components of w are below
        // rankFw; equal ones would be added together by the sort.
        u->comp = rankFw * p->comp + q->comp;
        u->coeff = a;
        u->next = result;
        result = u;
      }
  vec_sort(result);
  return result;
}

vec Ring::vec_divide_by_var(int n, int d, const vec v) const
{
  return map_terms<true>(this, v, [&](const vecterm *t) { return divide_by_var(n, d, t->coeff); });
}

vec Ring::vec_divide_by_expvector(const int *exp, const vec v) const
{
  return map_terms<true>(this, v, [&](const vecterm *t) {
    return divide_by_expvector(exp, t->coeff);
  });
}

vec Ring::vec_homogenize(const FreeModule *F, const vec f, int v, int deg,
                         const std::vector<int> &wts) const
{
  return map_terms<true>(this, f, [&](const vecterm *t) {
    int p = F->primary_degree(t->comp);
    // The degree of the generator counts towards the term's total, so the coefficient only has to
    // reach the rest: for deg = 5 and a generator of degree 2, it is homogenized to 3.
    return homogenize(t->coeff, v, deg - p, wts);
  });
}

vec Ring::vec_homogenize(const FreeModule *F, const vec f, int v,
                         const std::vector<int> &wts) const
{
  if (f == nullptr) return nullptr;
  int lo, hi;
  vec_degree_weights(F, f, wts, lo, hi);
  // Multiplying by a variable of positive weight can only raise degrees, so the target is the
  // highest one present; otherwise it is the lowest.
  return vec_homogenize(F, f, v, wts[static_cast<size_t>(v)] > 0 ? hi : lo, wts);
}

vec Ring::vec_remove_monomial_factors(vec f, bool make_squarefree_only) const
{
  const PolynomialRing *P = cast_to_PolynomialRing();
  if (P == nullptr || f == nullptr) return copy_vec(f);
  const Monoid *M = P->getMonoid();
  const PolyRingFlat *PF = cast_to_PolyRingFlat();
  int nvars = M->n_vars();
  std::vector<int> exp(static_cast<size_t>(std::max(nvars, 1)), 0);
  // The lead monomial of the first coefficient is the starting bound, since a common monomial
  // factor must divide it. The loop below then passes the exponents through every coefficient.
  const_monomial lead = PF != nullptr ? PF->lead_flat_monomial(f->coeff) : nullptr;
  if (lead == nullptr) return copy_vec(f);
  M->to_expvector(lead, exp.data());
  for (vec t = f; t != nullptr; t = t->next) monomial_divisor(t->coeff, exp.data());
  if (make_squarefree_only)
    for (int &e : exp)
      if (e > 0) e--;
  return vec_divide_by_expvector(exp.data(), f);
}

// Starts from the content of the first coefficient and adjusts it with each later one. The zero
// vector has content zero.
ring_elem Ring::vec_content(vec f) const
{
  if (f == nullptr) return from_long(0);
  ring_elem c = content(f->coeff);
  for (vec t = f->next; t != nullptr; t = t->next) lower_content(c, t->coeff);
  return c;
}

vec Ring::vec_divide_by_given_content(vec f, ring_elem c) const
{
  // Zeros are not filtered here, so c has to be a value for which no quotient becomes zero, as
  // with the content of f.
  return map_terms<false>(this, f, [&](const vecterm *t) {
    return divide_by_given_content(t->coeff, c);
  });
}

vec Ring::vec_divide_by_content(vec f) const
{
  if (f == nullptr) return nullptr;
  return vec_divide_by_given_content(f, vec_content(f));
}

ring_elem Ring::vec_split_off_content(vec f, vec &result) const
{
  ring_elem c = vec_content(f);
  // For the zero vector c is zero, so the division is bypassed.
  result = f == nullptr ? nullptr : vec_divide_by_given_content(f, c);
  return c;
}

// ---- in place -------------------------------------------------------------------------------

void Ring::mult_vec_to(vec &v, const ring_elem r, bool opposite_mult) const
{
  // Handled apart because the whole list vanishes, so there is no need to multiply term by term.
  if (is_zero(r))
    {
      remove_vec(v);
      v = nullptr;
      return;
    }
  map_terms_in_place(this, v, [&](ring_elem c) {
    return opposite_mult ? mult(c, r) : mult(r, c);
  });
}

void Ring::mult_row(vec &v, const ring_elem r, int i, bool opposite_mult) const
{
  map_row_in_place(this, v, i, [&](ring_elem c) {
    return opposite_mult ? mult(c, r) : mult(r, c);
  });
}

void Ring::divide_vec_to(vec &v, const ring_elem a) const
{
  // A zero divisor empties the vector and does not reach divide. divide_row has no such test and
  // passes a on as it is.
  if (is_zero(a))
    {
      remove_vec(v);
      v = nullptr;
      return;
    }
  map_terms_in_place(this, v, [&](ring_elem c) { return divide(c, a); });
}

void Ring::divide_row(vec &v, int r, const ring_elem a) const
{
  map_row_in_place(this, v, r, [&](ring_elem c) { return divide(c, a); });
}

void Ring::negate_vec_to(vec &v) const
{
  for (vec t = v; t != nullptr; t = t->next) negate_to(t->coeff);
}

// Merges two lists by reusing their nodes, without allocating. Afterwards v owns the sum and w is
// null. The lists must not share nodes, because nodes are relinked and freed on the way. Adding
// {2:a, 0:b} and {2:-a, 1:c} cancels component 2 and leaves {1:c, 0:b}.
void Ring::add_vec_to(vec &v, vec &w) const
{
  if (w == nullptr) return;
  if (v == nullptr)
    {
      v = w;
      w = nullptr;
      return;
    }
  vecterm head;
  vec tail = &head;
  vec a = v;
  vec b = w;
  while (a != nullptr && b != nullptr)
    {
      if (a->comp > b->comp)
        {
          tail->next = a;
          tail = a;
          a = a->next;
        }
      else if (a->comp < b->comp)
        {
          tail->next = b;
          tail = b;
          b = b->next;
        }
      else
        {
          // Both successors are saved before their nodes can be freed. The sum is kept in a's
          // node, which is dropped as well if the sum is zero.
          vec bn = b->next;
          a->coeff = add(a->coeff, b->coeff);
          remove_vec_node(b);
          b = bn;
          vec an = a->next;
          if (is_zero(a->coeff))
            remove_vec_node(a);
          else
            {
              tail->next = a;
              tail = a;
            }
          a = an;
        }
    }
  // At most one list has terms left, all below those already linked, so it is attached whole.
  tail->next = a != nullptr ? a : b;
  v = head.next;
  w = nullptr;
}

// Negates w in place and then consumes it, so w is null on return, as after add_vec_to.
void Ring::subtract_vec_to(vec &v, vec &w) const
{
  negate_vec_to(w);
  add_vec_to(v, w);
}

// Merge sort that deals the nodes alternately onto two lists, sorts each and joins them with
// add_vec_to. Because the join is an addition, terms of equal component are combined and zero sums
// disappear: components 1, 3, 1 end as 3, 1. The input may thus contain duplicates, and the result
// can be shorter than the input, even null.
void Ring::vec_sort(vecterm *&f) const
{
  if (f == nullptr || f->next == nullptr) return;
  vec a = nullptr;
  vec b = nullptr;
  bool to_a = true;
  for (vec t = f; t != nullptr;)
    {
      vec next = t->next;
      if (to_a)
        {
          t->next = a;
          a = t;
        }
      else
        {
          t->next = b;
          b = t;
        }
      to_a = !to_a;
      t = next;
    }
  vec_sort(a);
  vec_sort(b);
  add_vec_to(a, b);
  f = a;
}

// ---- degrees and predicates ----------------------------------------------------------------

bool Ring::vec_in_subring(int n, const vec v) const
{
  const PolynomialRing *P = cast_to_PolynomialRing();
  const PolyRingFlat *PF = cast_to_PolyRingFlat();
  if (P == nullptr || PF == nullptr || v == nullptr) return true;
  const Monoid *M = P->getMonoid();
  for (vec t = v; t != nullptr; t = t->next)
    {
      // Only the lead monomial of each coefficient is tested, so the answer holds for the whole
      // coefficient only under an order where a lead monomial in the subring implies the same for
      // the lower terms.
      const_monomial m = PF->lead_flat_monomial(t->coeff);
      if (m != nullptr && !M->in_subring(n, m)) return false;
    }
  return true;
}

void Ring::vec_degree_of_var(int n, const vec v, int &lo, int &hi) const
{
  if (v == nullptr)
    {
      // On this path lo and hi are not written, so a caller must not read them after the error.
      ERROR("attempting to find degree of zero vector");
      return;
    }
  degree_of_var(n, v->coeff, lo, hi);
  for (vec t = v->next; t != nullptr; t = t->next)
    {
      int l, h;
      degree_of_var(n, t->coeff, l, h);
      lo = std::min(lo, l);
      hi = std::max(hi, h);
    }
}

bool Ring::vec_multi_degree(const FreeModule *F, const vec f, int *degf) const
{
  const Monoid *D = F->degree_monoid();
  D->one(degf);
  if (f == nullptr) return true;
  bool result = multi_degree(f->coeff, degf);
  // A term's degree is that of its coefficient times that of its generator, both written as
  // monomials of the degree monoid.
  D->mult(degf, F->degree(f->comp), degf);
  int *e = D->make_one();
  for (vec t = f->next; t != nullptr; t = t->next)
    {
      D->one(e);
      bool homog = multi_degree(t->coeff, e);
      D->mult(e, F->degree(t->comp), e);
      if (D->is_equal(e, degf))
        result = result && homog;
      else
        {
          // Degrees differ, so f is not homogeneous and degf grows to the lcm of those seen. With
          // a single grading and term degrees 2, 3, 3, the second term sets false; the third
          // matches the new degf, but result stays false through the conjunction.
          D->lcm(degf, e, degf);
          result = false;
        }
    }
  D->remove(e);
  return result;
}

bool Ring::vec_is_homogeneous(const FreeModule *F, const vec f) const
{
  // This test comes first, so over an ungraded ring even the zero vector yields false.
  if (!is_graded()) return false;
  if (f == nullptr) return true;
  const Monoid *D = F->degree_monoid();
  int *d = D->make_one();
  int *e = D->make_one();
  if (!multi_degree(f->coeff, d)) return false;
  D->mult(d, F->degree(f->comp), d);
  for (vec t = f->next; t != nullptr; t = t->next)
    {
      D->one(e);
      if (!multi_degree(t->coeff, e)) return false;
      D->mult(e, F->degree(t->comp), e);
      // Unlike vec_multi_degree, this stops at the first mismatch, as no common degree is wanted.
      if (!D->is_equal(d, e)) return false;
    }
  return true;
}

void Ring::vec_degree_weights(const FreeModule *F, const vec f, const std::vector<int> &wts,
                              int &lo, int &hi) const
{
  if (f == nullptr)
    {
      lo = hi = 0;
      return;
    }
  bool first = true;
  for (vec t = f; t != nullptr; t = t->next)
    {
      int l, h;
      degree_weights(t->coeff, wts, l, h);
      int p = F->primary_degree(t->comp);
      // Shifts the coefficient's range by the degree of its generator: a range of 1 to 4 on a
      // generator of degree 2 counts as 3 to 6.
      l += p;
      h += p;
      if (first)
        {
          lo = l;
          hi = h;
          first = false;
        }
      else
        {
          lo = std::min(lo, l);
          hi = std::max(hi, h);
        }
    }
}

bool Ring::vec_is_scalar_multiple(vec f, vec g) const
{
  if (f == nullptr || g == nullptr) return true;
  const PolynomialRing *P0 = cast_to_PolynomialRing();
  if (P0 == nullptr) return true;
  const PolyRing *R = P0->getNumeratorRing();
  if (R == nullptr) return true;
  const Monoid *M = R->getMonoid();
  const Ring *K = R->getCoefficients();
  const Nterm *f0 = f->coeff.get_poly();
  const Nterm *g0 = g->coeff.get_poly();
  if (f0 == nullptr || g0 == nullptr) return f0 == g0;
  // c and d are the lead coefficients of the first terms and fix the only possible ratio between f
  // and g.
  ring_elem c = f0->coeff;
  ring_elem d = g0->coeff;
  vec p, q;
  for (p = f, q = g; p != nullptr && q != nullptr; p = p->next, q = q->next)
    {
      if (p->comp != q->comp) return false;
      const Nterm *s = p->coeff.get_poly();
      const Nterm *t = q->coeff.get_poly();
      for (; s != nullptr && t != nullptr; s = s->next, t = t->next)
        {
          if (!M->is_equal(s->monom, t->monom)) return false;
          // Cross multiplication compares ratios without dividing. For 2x + 4 and 3x + 6, c = 2
          // and d = 3; the constants give 2*6 = 3*4, so they agree.
          if (!K->is_equal(K->mult(c, t->coeff), K->mult(d, s->coeff))) return false;
        }
      // One coefficient has more terms than the other, so no scalar can relate them.
      if (s != nullptr || t != nullptr) return false;
    }
  return p == nullptr && q == nullptr;
}
