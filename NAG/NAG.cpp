/*
 * Runs small arithmetic programs over complex doubles and uses them to follow solution paths of
 * polynomial systems. A polynomial becomes a list of sum and product nodes by a Horner scheme;
 * concatenate joins the programs of several equations, and jacobian adds nodes for their
 * derivatives. PathTracker holds such programs, and track moves each start point from t = 0
 * towards t = 1 by predicting the next point and correcting it with Newton steps, solving the
 * linear systems with LAPACK. Parameters must be set before track, and the solution getters read
 * what track left behind.
 */
#include "NAG/NAG.hpp"

#include <dlfcn.h>
#include <gc.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "interrupted.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/real-rings.hpp"
#include "platform/services/lapack.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "rings/ringelem.hpp"

using Xq::cc_doubles_struct;

namespace {

// Programs from host arrays name at most this many slots.
constexpr long kMaxSlots = 1L << 26;

// The shared library of a compiled program; copies of the program share it,
// and the last one destroyed closes it.
std::string &library_prefix()
{
  static std::string prefix;
  return prefix;
}

// The second product is rounded before the fused step, so each part has two roundings.
// (1+2i)(3+4i) gives fma(1, 3, -8) = -5 and fma(1, 4, 6) = 10. Plain arithmetic could change the
// last bits of evaluated products.
inline complex fma_product(complex a, complex b)
{
  return {std::fma(a.re, b.re, -(a.im * b.im)), std::fma(a.re, b.im, a.im * b.re)};
}

Xq_arrayint make_array(const std::vector<int> &v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) a->array[i] = v[i];
  return a;
}

// The index of the end marker of a node list from entry 4 (relative or
// absolute, known opcodes only), or -1.
int end_marker(Xq_arrayint_const a)
{
  // Entries 0 to 3 are the header: constants, inputs, output rows and output columns. From entry 4
  // on a node is 1 with one operand (copy), 2 with a count and that many operands (sum), or 3 with
  // two operands (product); 0 ends the list and the output positions follow. If entry 4 starts the
  // words 3 0 -1 0 8, the marker is at index 7 and the single output position is 8.
  int i = 4;
  while (i < a->len)
    {
      int op = a->array[i];
      if (op == 0) return i;
      if (op == 1)
        i += 2;
      else if (op == 2)
        {
          if (i + 1 >= a->len) return -1;
          i += 2 + std::max(a->array[i + 1], 0);
        }
      else if (op == 3)
        i += 3;
      else
        return -1;
    }
  return -1;
}

}  // namespace

template <class Field>
struct SLP<Field>::Library
{
  void *handle;
  int users;
};

// Only make for host arrays enters programs here, and it refuses further ones at kCatalogSize;
// programs made from polynomials, copies and joined programs are not entered.
template <class Field>
SLP<Field> *SLP<Field>::catalog[SLP<Field>::kCatalogSize];
template <class Field>
int SLP<Field>::num_slps = 0;

template <class Field>
SLP<Field>::SLP()
{
}

template <class Field>
SLP<Field>::~SLP()
{
  if (library != nullptr && --library->users == 0)
    {
      std::printf("closing library\n");
      std::fflush(stdout);
      dlclose(library->handle);
    }
}

template <class Field>
void SLP<Field>::setLibraryPrefix(const std::string &prefix)
{
  library_prefix() = prefix;
}

template <class Field>
const std::string &SLP<Field>::libraryPrefix()
{
  return library_prefix();
}

template <class Field>
void SLP<Field>::allocateValues(size_t count)
{
  num_values = count;
  values = count == 0 ? nullptr : static_cast<element *>(getmem_atomic_clear(count * sizeof(element)));
}

template <class Field>
SLP<Field> *SLP<Field>::blank(const ComplexRing *ring, int inputs, int rows, int cols)
{
  auto *P = new StraightLineProgram;
  P->ring = ring;
  P->relative_operands = true;
  P->num_inputs = inputs;
  P->out_rows = rows;
  P->out_cols = cols;
  return P;
}

// ---- making programs ---------------------------------------------------------------------

template <class Field>
bool SLP<Field>::validateArray() const
{
  // Checks a program with absolute operands, so that run can index values without tests of its
  // own. The header numbers are widened to long so that r * q and c + n are not computed in int.
  Xq_arrayint_const a = program;
  const int *p = a->array;
  long L = a->len;
  if (L < 5) return false;
  long c = p[0], n = p[1], r = p[2], q = p[3];
  if (c < 0 || n < 0 || r < 0 || q < 0 || c + n > kMaxSlots || r * q > kMaxSlots) return false;
  int mode = p[4];
  if (mode == 100) return L >= 6;
  if (mode == 101 || mode == 102) return true;
  long slot = c + n;
  long i = 4;
  // slot is captured by reference and grows with each node, so an operand may name only slots
  // filled earlier. With 2 constants and 1 input, the first node has slot 3 and may use 0 to 2.
  auto operand_ok = [&](long x) { return x >= 0 && x < slot; };
  for (;;)
    {
      if (i >= L) return false;  // no end marker
      int op = p[i];
      if (op == 0) break;
      if (op == 1)
        {
          if (i + 1 >= L || !operand_ok(p[i + 1])) return false;
          i += 2;
        }
      else if (op == 2)
        {
          if (i + 1 >= L) return false;
          long k = std::max(p[i + 1], 0);
          if (i + 2 + k > L) return false;
          for (long j = 0; j < k; j++)
            if (!operand_ok(p[i + 2 + j])) return false;
          i += 2 + k;
        }
      else if (op == 3)
        {
          if (i + 2 >= L || !operand_ok(p[i + 1]) || !operand_ok(p[i + 2])) return false;
          i += 3;
        }
      else
        return false;
      if (++slot > kMaxSlots) return false;
    }
  if (L - (i + 1) < r * q) return false;
  for (long k = 0; k < r * q; k++)
    if (p[i + 1 + k] < 0 || p[i + 1 + k] >= slot) return false;
  return true;
}

template <class Field>
SLP<Field> *SLP<Field>::make(const Matrix *constants, Xq_arrayint prog)
{
  if (num_slps >= kCatalogSize)
    {
      ERROR("max number of slps exceeded");
      return nullptr;
    }
  if (prog == nullptr || prog->len <= 2)
    {
      ERROR("invalid SLP");
      return nullptr;
    }
  if (constants == nullptr)
    {
      ERROR("different number of constants expected");
      return nullptr;
    }
  auto *P = new StraightLineProgram;
  P->ring = dynamic_cast<const ComplexRing *>(constants->get_ring());
  // Host arrays carry absolute slot numbers already, so evaluate skips the conversion, and
  // concatenate and jacobian refuse such programs.
  P->relative_operands = false;
  P->num_constants = prog->array[0];
  if (prog->array[0] != constants->n_cols())
    {
      ERROR("different number of constants expected");
      return nullptr;
    }
  P->program = prog;
  if (!P->validateArray())
    {
      ERROR("invalid SLP");
      return nullptr;
    }
  if (P->ring == nullptr && constants->n_cols() > 0)
    {
      ERROR("complex coefficients expected");
      return nullptr;
    }
  P->num_inputs = prog->array[1];
  P->out_rows = prog->array[2];
  P->out_cols = prog->array[3];
  int mode = prog->array[4];
  size_t nvalues = static_cast<size_t>(P->num_constants) + static_cast<size_t>(P->num_inputs);
  // A node takes at least two words, so prog->len is more than the number of nodes; modes 100 to
  // 102 get one slot per output instead, right after the inputs.
  nvalues += (mode >= 100 && mode <= 102) ? static_cast<size_t>(P->out_rows) * P->out_cols
                                           : static_cast<size_t>(prog->len);
  P->allocateValues(nvalues);

  if (mode == 100)
    {
      char path[100];
      // snprintf returns the length it wanted to write, so a cut path is noticed: 99 characters
      // fit, 100 are refused. Prefix abc and number 7 give abc7.dylib.
      int len = std::snprintf(path, sizeof path, "%s%d.dylib", library_prefix().c_str(),
                              prog->array[5]);
      if (len < 0 || static_cast<size_t>(len) >= sizeof path)
        {
          ERROR("SLP library path too long");
          return nullptr;
        }
      std::printf("loading slpFN from %s\n", path);
      std::fflush(stdout);
      // The library is the user's compiled program: loading it is the job.
      void *handle = GC_dlopen(path, RTLD_LAZY | RTLD_GLOBAL);
      if (handle == nullptr)
        {
          ERROR("can't load library %s", path);
          return nullptr;
        }
      auto fn = reinterpret_cast<LibraryFunction>(dlsym(handle, "slpFN"));
      if (fn == nullptr)
        {
          dlclose(handle);
          ERROR("can't link function %s from library %s", "slpFN", path);
          return nullptr;
        }
      P->library = static_cast<Library *>(getmem(sizeof(Library)));
      P->library->handle = handle;
      P->library->users = 1;
      P->library_function = fn;
    }

  for (int i = 0; i < P->num_constants; i++)
    {
      ring_elem z = constants->elem(0, i);
      const auto *v = z.get_ptr<const cc_doubles_struct>();
      P->values[i] = v == nullptr ? complex{0, 0} : complex{v->re, v->im};
    }
  catalog[num_slps++] = P;
  return P;
}

template <class Field>
typename SLP<Field>::HornerTerm *SLP<Field>::extract_divisible_by_x(HornerTerm *&terms, int k)
{
  // Moves each term with a nonzero entry k to a new list and lowers that entry by one, that is,
  // divides the term by the variable. keep points at the link to rewrite, so the head needs no
  // special case. No term is allocated or copied, and the taken ones end up in reverse order. From
  // x^2, 3x, 5 it returns 3, x and leaves 5.
  HornerTerm *split = nullptr;
  HornerTerm **keep = &terms;
  while (*keep != nullptr)
    {
      HornerTerm *t = *keep;
      if (t->exps[k] != 0)
        {
          *keep = t->next;
          t->exps[k]--;
          t->next = split;
          split = t;
        }
      else
        keep = &t->next;
    }
  return split;
}

template <class Field>
typename SLP<Field>::HornerTerm *SLP<Field>::monomials_to_conventional_expvectors(
    const PolyRing *R, const Nterm *terms)
{
  // Exponents through the monoid: any monomial order's encoding works.
  const Monoid *M = R->getMonoid();
  int n = R->n_vars();
  std::vector<int> e(static_cast<size_t>(std::max(n, 1)));
  HornerTerm *result = nullptr, **last = &result;
  for (const Nterm *t = terms; t != nullptr; t = t->next)
    {
      auto *h = static_cast<HornerTerm *>(getmem(sizeof(HornerTerm)));
      h->exps = static_cast<int *>(getmem_atomic(sizeof(int) * e.size()));
      M->to_expvector(t->monom, e.data());
      // The exponents are stored in reverse, so poly_to_horner_slp, which splits by entry 0 first,
      // factors out the last variable first and turns entry k back into input n - 1 - k.
      for (int k = 0; k < n; k++) h->exps[k] = e[static_cast<size_t>(n - 1 - k)];
      const auto *c = t->coeff.get_ptr<const cc_doubles_struct>();
      h->coeff = complex{c->re, c->im};
      h->next = nullptr;
      *last = h;
      last = &h->next;
    }
  return result;
}

template <class Field>
int SLP<Field>::newNode(std::vector<int> &nodes)
{
  // Call this before the node's words are appended: the recorded start is the current end of
  // nodes. Starts count from the first node word, which is entry 4 of the finished array.
  node_starts.push_back(static_cast<int>(nodes.size()));
  return num_nodes++;
}

template <class Field>
int SLP<Field>::poly_to_horner_slp(int n, std::vector<int> &nodes, std::vector<complex> &constants,
                                   HornerTerm *&terms)
{
  // The recursion of the construction on an explicit stack: its depth is the
  // degree of the polynomial.  A frame splits its terms by entry k; the
  // product nodes of its children so far are children[first..].
  struct Frame
  {
    HornerTerm *terms;
    int k;
    size_t first;
  };
  gc_vector<Frame> stack;  // the term lists are collected
  std::vector<int> children;
  // x^2 + 3x + 5 in one variable splits into x(x + 3) + 5, and x + 3 into x(1) + 3. The frames
  // finish from the inside: node 0 is the sum of the constant 1 alone, node 1 is x times node 0,
  // node 2 is 3 plus node 1, node 3 is x times node 2, node 4 is 5 plus node 3. The root is 4 and
  // the constants are stored as 1, 3, 5.
  stack.push_back({terms, 0, 0});
  int done = -1;  // the root of the frame just finished
  bool returning = false;
  for (;;)
    {
      // top refers into stack, so it is fetched anew each round and not used after push_back or
      // pop_back.
      Frame &top = stack.back();
      if (returning)
        {
          // A child frame has just finished with root done. Its product with the split variable is
          // added here, the child being stored as a distance back: node 1 over node 0 stores 0 - 1
          // = -1. No term with a nonzero entry k is left in this frame, so k advances.
          int m = newNode(nodes);
          nodes.insert(nodes.end(), {3, n - 1 - top.k, done - m});
          children.push_back(m);
          top.k++;
          returning = false;
        }
      HornerTerm *sub = nullptr;
      while (top.k < n && (sub = extract_divisible_by_x(top.terms, top.k)) == nullptr) top.k++;
      if (sub != nullptr)
        {
          size_t first = children.size();
          stack.push_back({sub, 0, first});
          continue;
        }
      // All n splits done: what is left is the constant term, if any.
      const HornerTerm *constant = top.terms;
      size_t first = top.first;
      int present = static_cast<int>(children.size() - first);
      int count = present + (constant != nullptr ? 1 : 0);
      // Only the zero polynomial ends with nothing, since a pushed frame holds at least one term.
      // A lone product is passed on as it is; a lone constant still gets a sum node, because done
      // must name a node.
      if (count == 0)
        done = -1;
      else if (count == 1 && constant == nullptr)
        done = children[first];
      else
        {
          done = newNode(nodes);
          nodes.push_back(2);
          nodes.push_back(count);
          if (constant != nullptr)
            {
              constants.push_back(constant->coeff);
              nodes.push_back(4095 + static_cast<int>(constants.size()));
            }
          for (size_t j = first; j < children.size(); j++) nodes.push_back(children[j] - done);
        }
      children.resize(first);
      if (stack.size() == 1)
        {
          terms = top.terms;  // the caller's list keeps its constant term, as split
          return done;
        }
      stack.pop_back();
      returning = true;
    }
}

template <class Field>
SLP<Field> *SLP<Field>::make(const PolyRing *R, ring_elem f)
{
  if (R == nullptr)
    {
      ERROR("polynomial ring expected");
      return nullptr;
    }
  const auto *K = dynamic_cast<const ComplexRing *>(R->getCoefficients());
  if (K == nullptr)
    {
      ERROR("complex coefficients expected");
      return nullptr;
    }
  int n = R->n_vars();
  // Operands below kMaxRelativeInputs are inputs and those from there on are constants, so more
  // variables would collide with the codes of constants.
  if (n > kMaxRelativeInputs)
    {
      ERROR("too many variables for a straight-line program");
      return nullptr;
    }
  SLP *P = blank(K, n, 1, 1);

  HornerTerm *terms = monomials_to_conventional_expvectors(R, f.get_poly());

  std::vector<int> nodes;
  std::vector<complex> constants;
  int root = P->poly_to_horner_slp(n, nodes, constants, terms);
  // The zero polynomial gets one sum node without operands, which evaluates to 0, so that the
  // output position has a slot to name.
  if (root == -1)
    {
      root = P->newNode(nodes);
      nodes.insert(nodes.end(), {2, 0});
    }
  int c = static_cast<int>(constants.size());
  P->num_constants = c;
  std::vector<int> a = {c, n, 1, 1};
  a.insert(a.end(), nodes.begin(), nodes.end());
  a.push_back(0);
  // Output positions are absolute slots even while operands are relative. For x^2 + 3x + 5, root 4
  // with 3 constants and 1 input gives slot 8.
  a.push_back(root + c + n);
  P->program = make_array(a);
  P->allocateNodeValues();
  for (int i = 0; i < c; i++) P->values[i] = constants[static_cast<size_t>(i)];
  return P;
}

template <class Field>
SLP<Field> *SLP<Field>::copy() const
{
  auto *C = new StraightLineProgram;
  C->ring = ring;
  C->relative_operands = relative_operands;
  C->num_constants = num_constants;
  C->num_inputs = num_inputs;
  C->num_nodes = num_nodes;
  C->out_rows = out_rows;
  C->out_cols = out_cols;
  C->library = library;
  if (library != nullptr) library->users++;
  C->library_function = library_function;
  C->eval_ticks = eval_ticks;
  C->eval_count = eval_count;
  C->node_starts = node_starts;
  // The array is copied as well, because convert_to_absolute_position rewrites it in place. Of the
  // value slots only the constants are copied, as evaluate fills the rest.
  C->program = Xq_makearrayint(program->len);
  for (int i = 0; i < program->len; i++) C->program->array[i] = program->array[i];
  C->allocateValues(num_values);
  for (int i = 0; i < num_constants; i++) C->values[i] = values[i];
  return C;
}

// ---- evaluation --------------------------------------------------------------------------

template <class Field>
void SLP<Field>::convert_to_absolute_position()
{
  // Rewrites a program once; afterwards concatenate and jacobian no longer accept it. slot is the
  // number of the node being read: with 3 constants and 1 input, node 1 has slot 5, so operand -1
  // becomes 4, operand 0 (the input) becomes 3, and kMaxRelativeInputs + 2 becomes constant 2. The
  // output positions after the marker are absolute already and stay.
  if (!relative_operands) return;
  relative_operands = false;
  int *a = program->array;
  int len = program->len;
  int c = num_constants, n = num_inputs;
  int slot = c + n;
  auto convert = [&](int &x) {
    if (x < 0)
      x = slot + x;
    else if (x < kMaxRelativeInputs)
      x = c + x;
    else
      x = x - kMaxRelativeInputs;
  };
  int i = 4;
  while (i < len && a[i] != 0)
    {
      switch (a[i])
        {
          case 1:
            convert(a[i + 1]);
            i += 2;
            break;
          case 2:
            {
              int k = std::max(a[i + 1], 0);
              for (int j = 0; j < k; j++) convert(a[i + 2 + j]);
              i += 2 + k;
              break;
            }
          case 3:
            convert(a[i + 1]);
            convert(a[i + 2]);
            i += 3;
            break;
          default:
            ERROR("unknown SLP operation");
            std::printf("i = %d, a[i] = %d\n", i, a[i]);
            return;
        }
      slot++;
    }
}

template <class Field>
bool SLP<Field>::run()
{
  const int *a = program->array;
  int len = program->len;
  size_t slot = static_cast<size_t>(num_constants + num_inputs);
  int i = 4;
  while (i < len && a[i] != 0)
    {
      switch (a[i])
        {
          case 1:
            values[slot] = values[a[i + 1]];
            i += 2;
            break;
          case 2:
            {
              int k = a[i + 1];
              element s{0, 0};
              for (int j = 0; j < k; j++) s = s + values[a[i + 2 + j]];
              values[slot] = s;
              i += 2 + std::max(k, 0);
              break;
            }
          case 3:
            values[slot] = fma_product(values[a[i + 1]], values[a[i + 2]]);
            i += 3;
            break;
          default:
            ERROR("unknown SLP operation");
            return false;
        }
      slot++;
    }
  return true;
}

template <class Field>
bool SLP<Field>::evaluate(int n, const element *inputs, element *outputs)
{
  if (n != num_inputs)
    {
      ERROR("wrong number of inputs");
      return false;
    }
  int c = num_constants;
  // Inputs go straight after the constants. values belongs to the program and is overwritten by
  // each call, so two evaluations of one program must not overlap in time.
  for (int i = 0; i < n; i++) values[c + i] = inputs[i];
  std::clock_t start = std::clock();
  size_t nout = static_cast<size_t>(out_rows) * static_cast<size_t>(out_cols);
  // The library gets the inputs at values + c and the place right behind them for its outputs,
  // which are picked up from there below; no node list is used.
  if (library_function != nullptr)
    library_function(values + c, values + c + n);
  else
    {
      // The first evaluation of a relative program rewrites its operands, so anything that needs
      // them relative must be built before.
      if (relative_operands) convert_to_absolute_position();
      if (!run()) return false;
    }
  eval_ticks += static_cast<long>(std::clock() - start);
  eval_count++;
  if (library_function != nullptr)
    for (size_t k = 0; k < nout; k++) outputs[k] = values[static_cast<size_t>(c + n) + k];
  else
    {
      const int *outpos = program->array + end_marker(program) + 1;
      for (size_t k = 0; k < nout; k++) outputs[k] = values[outpos[k]];
    }
  return true;
}

template <class Field>
Matrix *SLP<Field>::evaluate(const Matrix *inputs)
{
  if (inputs == nullptr || inputs->n_cols() != num_inputs)
    {
      ERROR("different number of inputs expected");
      return nullptr;
    }
  const auto *CC = dynamic_cast<const ComplexRing *>(inputs->get_ring());
  if (CC == nullptr)
    {
      ERROR("complex coordinates expected");
      return nullptr;
    }
  std::vector<element> in(static_cast<size_t>(num_inputs));
  for (int i = 0; i < num_inputs; i++)
    {
      const auto *v = inputs->elem(0, i).template get_ptr<const cc_doubles_struct>();
      in[static_cast<size_t>(i)] = v == nullptr ? element{0, 0} : element{v->re, v->im};
    }
  std::vector<element> out(static_cast<size_t>(out_rows) * static_cast<size_t>(out_cols));
  if (!evaluate(num_inputs, in.data(), out.data())) return nullptr;
  MatrixConstructor mat(CC->make_FreeModule(out_rows), out_cols);
  for (int i = 0; i < out_rows; i++)
    for (int j = 0; j < out_cols; j++)
      {
        const element &z = out[static_cast<size_t>(i * out_cols + j)];
        ring_elem e;
        CC->ring().to_ring_elem(e, cc_doubles_struct{z.re, z.im});
        mat.set_entry(i, j, e);
      }
  return mat.to_matrix();
}

// ---- stacking and differentiation ----------------------------------------------------------

template <class Field>
SLP<Field> *SLP<Field>::concatenate(const SLP *other) const
{
  // Both programs need relative operands: distances back to earlier nodes stay right when a block
  // of nodes is moved as a whole, while absolute slots would not. The outputs of other become
  // extra columns on the right.
  if (other == nullptr || !relative_operands || !other->relative_operands ||
      num_inputs != other->num_inputs || out_rows != other->out_rows)
    {
      ERROR("slps unstackable");
      return nullptr;
    }
  const int cA = num_constants, cB = other->num_constants, n = num_inputs;
  const int *a = program->array, *b = other->program->array;
  int endA = end_marker(program), endB = end_marker(other->program);
  SLP *C = blank(ring, n, out_rows, out_cols + other->out_cols);
  C->num_nodes = num_nodes + other->num_nodes;
  C->num_constants = cA + cB;
  std::vector<int> arr = {cA + cB, n, C->out_rows, C->out_cols};
  arr.insert(arr.end(), a + 4, a + endA);
  int shiftStart = static_cast<int>(arr.size()) - 4;
  // The other's nodes with their constant operands moved past ours.
  for (int i = 4; i < endB;)
    {
      int op = b[i];
      int operands = op == 1 ? 1 : op == 2 ? std::max(b[i + 1], 0) : 2;
      int first = op == 2 ? i + 2 : i + 1;
      arr.insert(arr.end(), b + i, b + first);
      for (int j = 0; j < operands; j++)
        {
          // Only codes of constants change, as the other's constants are placed after ours; inputs
          // are shared, and negative distances stay within the other's nodes.
          int x = b[first + j];
          arr.push_back(x >= kMaxRelativeInputs ? x + cA : x);
        }
      i = first + operands;
    }
  arr.push_back(0);
  const int *outA = a + endA + 1, *outB = b + endB + 1;
  // Slots in the result run: our constants, the other's, the inputs, our nodes, the other's nodes.
  // With cA = 2, cB = 1, n = 3 and 4 nodes of ours, our first node moves from 5 to 6 and the
  // other's first node from 4 to 10.
  auto mapA = [&](int s) { return s < cA ? s : s + cB; };
  auto mapB = [&](int s) {
    if (s < cB) return cA + s;
    if (s < cB + n) return s + cA;
    return s + cA + num_nodes;
  };
  for (int i = 0; i < out_rows; i++)
    {
      for (int j = 0; j < out_cols; j++) arr.push_back(mapA(outA[i * out_cols + j]));
      for (int j = 0; j < other->out_cols; j++)
        arr.push_back(mapB(outB[i * other->out_cols + j]));
    }
  C->program = make_array(arr);
  C->node_starts = node_starts;
  for (int s : other->node_starts) C->node_starts.push_back(s + shiftStart);
  C->allocateNodeValues();
  for (int i = 0; i < cA; i++) C->values[i] = values[i];
  for (int i = 0; i < cB; i++) C->values[cA + i] = other->values[i];
  return C;
}

template <class Field>
int SLP<Field>::operandOf(int derivative, int m)
{
  // A unit inside a new node: the constant 1, added to the program's
  // constants when the Jacobian is finished.
  if (derivative == -2)
    {
      // jacobian reads this flag to learn that the constant 1 must be stored, as the unit may
      // occur in a sum without any entry being 1 itself.
      mUsesUnit = true;
      return mUnitOperand;
    }
  return derivative - m;
}

template <class Field>
int SLP<Field>::diffNodeInput(int node, int v, std::vector<int> &nodes)
{
  // The recursion over node operands on an explicit stack: a chain of nodes
  // (the Horner program of a high power) is as deep as it is long.  A frame
  // holds a node whose operands' derivatives are being collected in
  // derivs[first..]; next is the operand to differentiate next.
  struct Frame
  {
    int node;
    int next;
    size_t first;
  };
  // The result is the node that holds the derivative by input v, or a code: -1 for zero and -2 for
  // one. New nodes are appended to nodes, existing ones are reused where they fit, and no result
  // is remembered, so a node reached twice is differentiated twice.
  std::vector<Frame> stack;
  std::vector<int> derivs;
  stack.push_back({node, 0, 0});
  for (;;)
    {
      Frame &top = stack.back();
      const int at = node_starts[static_cast<size_t>(top.node)];
      const int op = nodes[static_cast<size_t>(at)];
      int count, from;  // the operands: nodes[from .. from + count)
      switch (op)
        {
          case 1: count = 1, from = at + 1; break;
          case 2: count = std::max(nodes[static_cast<size_t>(at + 1)], 0), from = at + 2; break;
          case 3: count = 2, from = at + 1; break;
          default: count = 0, from = at;
        }
      if (top.next < count)
        {
          // A negative operand is a node and gets its own frame; an input gives one when it is v
          // and zero otherwise, and a constant gives zero. next is raised before push_back, which
          // may move the frame top refers to.
          int x = nodes[static_cast<size_t>(from + top.next++)];
          if (x < 0)
            stack.push_back({top.node + x, 0, derivs.size()});
          else
            derivs.push_back(x < kMaxRelativeInputs && x == v ? -2 : -1);
          continue;
        }
      int d = finishDerivative(top.node, at, op, derivs.data() + top.first, nodes);
      derivs.resize(top.first);
      stack.pop_back();
      if (stack.empty()) return d;
      derivs.push_back(d);
    }
}

template <class Field>
int SLP<Field>::finishDerivative(int node, int start, int op, const int *d, std::vector<int> &nodes)
{
  // Rebases an operand of node for use in the new node m: operand -1 of node 3 is node 2, and for
  // m = 7 it becomes -1 + 3 - 7 = -5. Inputs and constants are not relative and stay.
  auto rewrite = [&](int x, int m) { return x < 0 ? x + node - m : x; };
  switch (op)
    {
      case 1:
        return d[0];
      case 2:
        {
          int k = std::max(nodes[static_cast<size_t>(start + 1)], 0);
          std::vector<int> ds;
          for (int j = 0; j < k; j++)
            if (d[j] != -1) ds.push_back(d[j]);
          if (ds.empty()) return -1;
          if (ds.size() == 1) return ds[0];
          int s = newNode(nodes);
          nodes.push_back(2);
          nodes.push_back(static_cast<int>(ds.size()));
          for (int x : ds) nodes.push_back(operandOf(x, s));
          return s;
        }
      case 3:
        {
          // Product rule: t1 is da * b and t2 is a * db. A derivative of one leaves the other
          // operand as it is, so for x times node 0 the derivative by x is node 0 and nothing is
          // added. Both operands are copied out first, since appending to nodes may move its
          // words.
          int a = nodes[static_cast<size_t>(start + 1)], b = nodes[static_cast<size_t>(start + 2)];
          int da = d[0], db = d[1];
          // Each term: absent, "x itself" (the operand x), or a new product.
          struct TermRef
          {
            bool present = false;
            bool itself = false;
            int value = 0;  // the operand (relative to node) or the product node
          } t1, t2;
          if (da != -1)
            {
              t1.present = true;
              if (da == -2)
                t1 = {true, true, b};
              else
                {
                  int p = newNode(nodes);
                  nodes.insert(nodes.end(), {3, da - p, rewrite(b, p)});
                  t1 = {true, false, p};
                }
            }
          if (db != -1)
            {
              if (db == -2)
                t2 = {true, true, a};
              else
                {
                  int p = newNode(nodes);
                  nodes.insert(nodes.end(), {3, db - p, rewrite(a, p)});
                  t2 = {true, false, p};
                }
            }
          if (!t1.present && !t2.present) return -1;
          if (t1.present != t2.present)
            {
              TermRef t = t1.present ? t1 : t2;
              if (!t.itself) return t.value;
              if (t.value < 0) return node + t.value;
              // A constant or an input as the whole derivative: a copy node.
              int c = newNode(nodes);
              nodes.insert(nodes.end(), {1, t.value});
              return c;
            }
          int s = newNode(nodes);
          auto write = [&](const TermRef &t) { return t.itself ? rewrite(t.value, s) : t.value - s; };
          nodes.insert(nodes.end(), {2, 2, write(t1), write(t2)});
          return s;
        }
      default:
        ERROR("unknown SLP operation");
        std::printf("i = %d, a[i] = %d\n", start + 4, op);
        return -1;
    }
}

template <class Field>
SLP<Field> *SLP<Field>::jacobian(bool with_values_row, SLP *&values_row_program,
                                 bool with_extra_row, SLP *&extra_row_program) const
{
  if (out_rows != 1)
    {
      ERROR("1-row slp expected");
      return nullptr;
    }
  if (!relative_operands)
    {
      ERROR("slps unstackable");
      return nullptr;
    }
  const int cF = num_constants, n = num_inputs, m = out_cols;
  const int *a = program->array;
  int endF = end_marker(program);
  const int *outF = a + endF + 1;

  // Row i of the result holds the derivatives by input i, one per output of this program. Stored
  // row by row, that is the usual Jacobian column by column, which is the order LAPACK expects, so
  // track solves without transposing.
  SLP *J = blank(ring, n, n, m);
  J->num_nodes = num_nodes;
  J->node_starts = node_starts;
  // New constants go after the old ones, 0 at index cF and 1 at cF + 1, so the codes of existing
  // constants stay valid. The operand for 1 is fixed before it is known whether the 1 is needed.
  J->mUnitOperand = kMaxRelativeInputs + cF + 1;
  std::vector<int> nodes(a + 4, a + endF);
  std::vector<int> d(static_cast<size_t>(n) * static_cast<size_t>(m));
  bool needs_one = false;
  for (int j = 0; j < m; j++)
    for (int i = 0; i < n; i++)
      {
        int s = outF[j];
        int r;
        // Slots from cF + n on are nodes. An output that is an input or a constant has no node to
        // differentiate, so its derivative is 1 or 0 at once.
        if (s >= cF + n)
          r = J->diffNodeInput(s - cF - n, i, nodes);
        else
          r = (s >= cF && s - cF == i) ? -2 : -1;
        d[static_cast<size_t>(i * m + j)] = r;
        if (r == -2) needs_one = true;
      }
  if (J->mUsesUnit) needs_one = true;  // a unit inside a sum
  const int cJ = cF + (needs_one ? 2 : 1);
  J->num_constants = cJ;
  std::vector<int> arr = {cJ, n, n, m};
  arr.insert(arr.end(), nodes.begin(), nodes.end());
  arr.push_back(0);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < m; j++)
      {
        int r = d[static_cast<size_t>(i * m + j)];
        // Codes -1 and -2 become the constants 0 and 1, and node r lies behind cJ constants and n
        // inputs. With cF = 3, a unit needed and n = 1, cJ is 5 and node 6 is at slot 12.
        arr.push_back(r == -1 ? cF : r == -2 ? cF + 1 : r + cJ + n);
      }
  J->program = make_array(arr);
  J->allocateNodeValues();
  for (int i = 0; i < cF; i++) J->values[i] = values[i];
  J->values[cF] = element{0, 0};
  if (needs_one) J->values[cF + 1] = element{1, 0};
  J->mUnitOperand = -1;

  // F's outputs in J's slots (constants stay, the rest move by the added constants).
  auto mapF = [&](int s) { return s < cF ? s : s + (cJ - cF); };
  if (with_values_row)
    {
      // V has J's nodes, but its last row, the derivative by the last input, gives the outputs of
      // this program instead. For a homotopy whose last input is t this is [H_x | H]. The outputs
      // are the last n * m entries of the array.
      SLP *V = J->copy();
      int *out = V->program->array + static_cast<int>(arr.size()) - n * m;
      for (int j = 0; j < m; j++) out[(n - 1) * m + j] = mapF(outF[j]);
      values_row_program = V;
    }
  if (with_extra_row)
    {
      // E keeps all rows of J and adds one with the values, which gives [H_x | H_t | H] for a
      // homotopy. The row count in ext[2] and out_rows have to change together. No node is added,
      // so the value slots copied from J suffice.
      std::vector<int> ext = arr;
      for (int j = 0; j < m; j++) ext.push_back(mapF(outF[j]));
      ext[2] = n + 1;
      SLP *E = J->copy();
      E->program = make_array(ext);
      E->out_rows = n + 1;
      extra_row_program = E;
    }
  return J;
}

// ---- text ------------------------------------------------------------------------------------

template <class Field>
void SLP<Field>::text_out(buffer &o) const
{
  const int *a = program->array;
  int len = program->len;
  int mode = len > 4 ? a[4] : 0;
  bool absolute = !relative_operands;
  if (absolute && (mode == 101 || mode == 102)) return;
  bool precompiled = absolute && mode == 100;
  if (precompiled) o << "(SLP is precompiled) " << newline;
  char num[64];
  o << "CONSTANT (count = " << num_constants << ") nodes:" << newline;
  for (int i = 0; i < num_constants; i++)
    {
      std::snprintf(num, sizeof num, "(%lf) + i*(%lf)", values[i].re, values[i].im);
      o << num << ", ";
    }
  o << newline;
  o << "INPUT (count = " << num_inputs << ") nodes:" << newline;
  for (int i = 0; i < num_inputs; i++) o << num_constants + i << " ";
  o << newline;
  // Nodes are listed under their slot numbers. Operands are printed as stored, so a relative
  // program shows distances and codes, and after its first evaluation the same program shows
  // slots.
  int slot = num_constants + num_inputs;
  int i = 4;
  if (!precompiled)
    while (i < len && a[i] != 0)
      {
        int op = a[i];
        if (op == 1 && i + 1 < len)
          {
            o << slot << " => copy " << a[i + 1];
            i += 2;
          }
        else if (op == 2 && i + 1 < len)
          {
            int k = std::max(a[i + 1], 0);
            o << slot << " => sum";
            for (int j = 0; j < k && i + 2 + j < len; j++) o << " " << a[i + 2 + j];
            i += 2 + k;
          }
        else if (op == 3 && i + 2 < len)
          {
            o << slot << " => product " << a[i + 1] << " " << a[i + 2];
            i += 3;
          }
        else
          {
            o << "BLA i=" << i;
            i++;
            o << newline;
            continue;
          }
        o << newline;
        slot++;
      }
  o << "OUTPUT (" << out_rows << "x" << out_cols << ") nodes:" << newline;
  for (int r = 0; r < out_rows; r++)
    {
      for (int c = 0; c < out_cols; c++)
        {
          int k = r * out_cols + c;
          if (precompiled)
            o << num_constants + num_inputs + k << " ";
          else if (i + 1 + k < len)
            o << a[i + 1 + k] << " ";
        }
      o << newline;
    }
}

template class SLP<ComplexField>;

// ---- linear algebra ----------------------------------------------------------------------------

bool solve_via_lapack(int n, const complex *A, int nrhs, const complex *b, complex *x)
{
  // A is row-major and stays unchanged: zgesv expects columns and overwrites its matrix with the
  // factors, so entry (i, j) is copied to j * n + i. b is copied to x, where zgesv leaves the
  // solution.
  std::vector<int> pivots(static_cast<size_t>(std::max(n, 1)));
  std::vector<complex> work(static_cast<size_t>(n) * static_cast<size_t>(n));
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      work[static_cast<size_t>(j * n + i)] = A[static_cast<size_t>(i * n + j)];
  for (int i = 0; i < n; i++) x[i] = b[i];
  int info = 0, ld = std::max(n, 1);
  zgesv_(&n, &nrhs, work.data(), &ld, pivots.data(), x, &ld, &info);
  if (info > 0)
    {
      ERROR("according to zgesv, matrix is singular");
      return false;
    }
  if (info < 0)
    {
      ERROR("argument passed to zgesv had an illegal value");
      return false;
    }
  return true;
}

bool solve_via_lapack_without_transposition(int n, complex *A, int nrhs, const complex *b,
                                            complex *x)
{
  // A must be column-major already and holds the LU factors afterwards, so a caller that needs the
  // matrix again must evaluate it again. A singular matrix returns false without ERROR, and track
  // takes that as a failed step of one path.
  std::vector<int> pivots(static_cast<size_t>(std::max(n, 1)));
  for (int i = 0; i < n; i++) x[i] = b[i];
  int info = 0, ld = std::max(n, 1);
  zgesv_(&n, &nrhs, A, &ld, pivots.data(), x, &ld, &info);
  if (info < 0)
    {
      ERROR("argument passed to zgesv had an illegal value");
      return false;
    }
  return info == 0;
}

namespace {
// The singular values of the column-major n x n A (destroyed), decreasing.
bool singular_values(int n, complex *A, std::vector<double> &s)
{
  if (n <= 0)
    {
      ERROR("expected a matrix with positive dimensions");
      return false;
    }
  size_t nn = static_cast<size_t>(n);
  s.assign(nn, 0.0);
  std::vector<complex> U(nn * nn), VT(nn * nn), work(6 * nn);
  std::vector<double> rwork(5 * nn);
  // 6n is above the 3n that zgesvd needs for a square matrix. The two 1s that end the call are the
  // lengths of the character arguments, which Fortran passes out of sight.
  int lwork = 6 * n, info = 0;
  zgesvd_("A", "A", &n, &n, A, &n, s.data(), U.data(), &n, VT.data(), &n, work.data(), &lwork,
          rwork.data(), &info, 1, 1);
  if (info < 0)
    {
      ERROR("argument passed to zgesvd had an illegal value");
      return false;
    }
  if (info > 0)
    {
      ERROR("zgesvd did not converge");
      return false;
    }
  return true;
}
}  // namespace

bool cond_number_via_svd(int n, complex *A, double &cond)
{
  std::vector<double> s;
  if (!singular_values(n, A, s)) return false;
  // Largest over smallest singular value. An exactly singular matrix other than zero gives
  // infinity, not a failure. The contents of A are destroyed.
  cond = s[0] / s[static_cast<size_t>(n - 1)];
  return true;
}

bool norm_of_inverse_via_svd(int n, complex *A, double &norm)
{
  std::vector<double> s;
  if (!singular_values(n, A, s)) return false;
  double smallest = s[static_cast<size_t>(n - 1)];
  // The largest singular value of the inverse is 1 over the smallest of A, so a smallest value of
  // 0.25 means norm 4. At 0 the function fails and norm must not be used.
  norm = 1 / smallest;
  if (smallest == 0)
    {
      ERROR("invertible matrix expected");
      return false;
    }
  return true;
}

int degree_ring_elem(const PolyRing *R, ring_elem f)
{
  const Monoid *D = R->getDegreeMonoid();
  std::vector<int> d(static_cast<size_t>(std::max(D == nullptr ? 1 : D->n_vars(), 1)), 0);
  R->multi_degree(f, d.data());
  return d[0];
}

void print_complex_matrix(int n, const double *m)
{
  static int remaining = 5;
  if (remaining-- <= 0) return;
  for (int i = 0; i < n; i++)
    {
      for (int j = 0; j < n; j++)
        std::printf("(%lf %lf) ", m[2 * (i * n + j)], m[2 * (i * n + j) + 1]);
      std::printf("\n");
    }
}

void mpfr_reallocate_limbs(mpfr_ptr x)
{
  size_t limbs = (static_cast<size_t>(mpfr_get_prec(x)) + 63) / 64;
  auto *d = static_cast<mp_limb_t *>(getmem_atomic(limbs * sizeof(mp_limb_t)));
  for (size_t i = 0; i < limbs; i++) d[i] = x->_mpfr_d[i];
  // old keeps the pointer to MPFR's own limbs, so that clearing it frees them after x was pointed
  // at the new ones; clearing x itself would lose the number. Precision, sign and exponent stay in
  // x.
  __mpfr_struct old = *x;
  x->_mpfr_d = d;
  mpfr_clear(&old);
}

// ---- solutions and the path tracker ---------------------------------------------------------

void Solution::make(int n, const complex *start)
{
  num_coordinates = n;
  size_t bytes = sizeof(complex) * static_cast<size_t>(std::max(n, 1));
  x = static_cast<complex *>(getmem_atomic_clear(bytes));
  start_x = static_cast<complex *>(getmem_atomic_clear(bytes));
  for (int i = 0; i < n; i++) start_x[i] = start[i];
}

namespace {

using Program = SLP<ComplexField>;

// The concatenated Horner programs of the entries of a one-row matrix.
Program *entries_program(const PolyRing *R, const Matrix *m)
{
  Program *all = nullptr;
  // Joins one program per column, so output j is equation j. This has to happen before any of them
  // is evaluated, as concatenate needs relative operands. A matrix without columns gives null.
  for (int c = 0; c < m->n_cols(); c++)
    {
      Program *p = Program::make(R, m->elem(0, c));
      if (p == nullptr) return nullptr;
      all = all == nullptr ? p : all->concatenate(p);
      if (all == nullptr) return nullptr;
    }
  return all;
}

// The polynomial ring over the complex numbers of a system, or null with
// the message recorded.
const PolyRing *complex_poly_ring(const Matrix *m, const ComplexRing *&CC)
{
  const PolyRing *R = m->get_ring()->cast_to_PolyRing();
  if (R == nullptr)
    {
      ERROR("polynomial ring expected");
      return nullptr;
    }
  CC = dynamic_cast<const ComplexRing *>(R->getCoefficients());
  if (CC == nullptr)
    {
      ERROR("complex coefficients expected");
      return nullptr;
    }
  return R;
}

double sqnorm(int n, const complex *v)
{
  double s = 0;
  for (int i = 0; i < n; i++) s += norm2(v[i]);
  return s;
}

double to_double(mpfr_srcptr x) { return mpfr_get_d(x, MPFR_RNDN); }

}  // namespace

PathTracker::PathTracker() {}

PathTracker::~PathTracker() {}

PathTracker *PathTracker::make(const Matrix *H)
{
  if (H == nullptr || H->n_rows() != 1)
    {
      ERROR("1-row matrix expected");
      return nullptr;
    }
  const ComplexRing *CC = nullptr;
  const PolyRing *R = complex_poly_ring(H, CC);
  if (R == nullptr) return nullptr;
  if (H->n_cols() == 0)
    {
      ERROR("expected at least one equation");
      return nullptr;
    }
  auto *T = new PathTracker;
  T->homotopy = H;
  T->poly_ring = R;
  T->complex_ring = CC;
  T->homotopy_program = entries_program(R, H);
  if (T->homotopy_program == nullptr) return nullptr;
  // The ring of H has the n coordinates first and t last, as track appends t to the point. One
  // call gives three programs: [H_x | H_t], then [H_x | H] for the corrector and [H_x | H_t | H]
  // for predictor 3.
  T->hxt_program = T->homotopy_program->jacobian(true, T->hxh_program, true, T->hxth_program);
  if (T->hxt_program == nullptr) return nullptr;
  return T;
}

PathTracker *PathTracker::make(const Matrix *S, const Matrix *T, mpfr_srcptr c)
{
  if (S == nullptr || T == nullptr || S->n_rows() != 1 || T->n_rows() != 1)
    {
      ERROR("1-row matrices expected");
      return nullptr;
    }
  const ComplexRing *CC = nullptr;
  const PolyRing *R = complex_poly_ring(S, CC);
  if (R == nullptr) return nullptr;
  if (T->get_ring() != S->get_ring())
    {
      ERROR("expected start and target systems over the same ring");
      return nullptr;
    }
  // One equation fewer than coordinates: evaluateProjective fills the last row of the square
  // system with the conjugate of the point.
  if (S->n_cols() == 0 || S->n_cols() != T->n_cols() || S->n_cols() != R->n_vars() - 1)
    {
      ERROR("expected n-1 equations in n homogeneous coordinates");
      return nullptr;
    }
  double cv = c == nullptr ? std::nan("") : to_double(c);
  // Written so that NaN fails too, which covers a null c. At -1 or 1 the sine of the angle would
  // be 0, and evaluateProjective divides by it.
  if (!(cv > -1 && cv < 1))
    {
      ERROR("expected the cosine of the arc angle strictly between -1 and 1");
      return nullptr;
    }
  auto *P = new PathTracker;
  P->start_system = S;
  P->target_system = T;
  P->poly_ring = R;
  P->complex_ring = CC;
  P->product_st = cv;
  P->theta = std::acos(cv);
  int m = S->n_cols();
  P->num_degree_scales = m + 1;
  P->degree_scales =
      static_cast<double *>(getmem_atomic(sizeof(double) * static_cast<size_t>(m + 1)));
  int dmax = 0;
  for (int i = 0; i < m; i++)
    {
      int d = degree_ring_elem(R, S->elem(0, i));
      dmax = std::max(dmax, d);
      // For degree 4 the scale is 1/sqrt(4) = 0.5, and with 4 as the highest degree degree_factor
      // becomes 4 * 2 = 8. Degree 0 and below use 1, which avoids the division; the extra last
      // entry is for the row of the conjugated point. Predictor 4 uses these.
      P->degree_scales[i] = d > 0 ? 1 / std::sqrt(static_cast<double>(d)) : 1.0;
    }
  P->degree_scales[m] = 1.0;
  P->degree_factor = dmax * std::sqrt(static_cast<double>(dmax));
  P->start_program = entries_program(R, S);
  P->target_program = entries_program(R, T);
  if (P->start_program == nullptr || P->target_program == nullptr) return nullptr;
  Program *unused = nullptr;
  // The programs with the extra row are the ones evaluateProjective runs: the derivatives by the n
  // coordinates and then the values, (n + 1)(n - 1) numbers.
  P->start_jacobian = P->start_program->jacobian(false, unused, true, P->start_jacobian_values);
  P->target_jacobian = P->target_program->jacobian(false, unused, true, P->target_jacobian_values);
  if (P->start_jacobian == nullptr || P->target_jacobian == nullptr) return nullptr;
  P->projective = true;
  return P;
}

PathTracker *PathTracker::make(StraightLineProgram *hxt, StraightLineProgram *hxh)
{
  if (hxt == nullptr || hxh == nullptr)
    {
      ERROR("expected two straight-line programs");
      return nullptr;
    }
  auto *P = new PathTracker;
  P->hxt_program = hxt;
  // With ready-made programs hxt also fills the place of hxth. track compares its size before
  // predictor 3 uses it, which asks for n(n + 2) entries where hxt has to have n(n + 1).
  P->hxth_program = hxt;
  P->hxh_program = hxh;
  return P;
}

void PathTracker::setParameters(bool proj, mpfr_srcptr t_step_, mpfr_srcptr dt_min_,
                                mpfr_srcptr inc, mpfr_srcptr dec, int successes, mpfr_srcptr eps,
                                int max_corr, mpfr_srcptr end_zone, mpfr_srcptr infinity,
                                int predictor)
{
  mParametersSet = true;
  // A null argument is only noted here, and the old values stay; track reports it through
  // checkParameters.
  mParametersNull = t_step_ == nullptr || dt_min_ == nullptr || inc == nullptr ||
                    dec == nullptr || eps == nullptr || end_zone == nullptr || infinity == nullptr;
  if (mParametersNull) return;
  projective = proj;
  t_step = to_double(t_step_);
  dt_min = to_double(dt_min_);
  dt_increase_factor = to_double(inc);
  dt_decrease_factor = to_double(dec);
  successes_before_increase = successes;
  epsilon = to_double(eps);
  max_corrector_steps = max_corr;
  end_zone_factor = to_double(end_zone);
  infinity_threshold = to_double(infinity);
  predictor_type = predictor;
}

bool PathTracker::checkParameters()
{
  if (!mParametersSet)
    {
      ERROR("path tracker: parameters not set");
      return false;
    }
  if (mParametersNull)
    {
      ERROR("path tracker: a parameter is missing");
      return false;
    }
  // NaN is refused for all seven numbers first, since epsilon, end_zone_factor and
  // infinity_threshold have no range test below.
  for (double v : {t_step, dt_min, dt_increase_factor, dt_decrease_factor, epsilon,
                   end_zone_factor, infinity_threshold})
    if (std::isnan(v))
      {
        ERROR("path tracker: a parameter is not a number");
        return false;
      }
  if (!(t_step > 0))
    ERROR("path tracker: expected a positive t_step");
  else if (!(dt_min > 0))
    ERROR("path tracker: expected a positive dt_min");
  else if (!(dt_decrease_factor > 0 && dt_decrease_factor < 1))
    ERROR("path tracker: expected a decrease factor between 0 and 1");
  else if (!(dt_increase_factor >= 1))
    ERROR("path tracker: expected an increase factor of at least 1");
  else
    return true;
  return false;
}

// Whether the programs take n coordinates (and t) and give the matrices the
// track reads.
bool PathTracker::programsFit(int n)
{
  // evaluate writes outRows * outCols numbers without knowing the buffer, so this test keeps it
  // inside the arrays of track and refine. For n = 2 a homotopy program needs 3 inputs and 6
  // outputs.
  auto fits = [&](const Program *p, int inputs, int entries) {
    return p != nullptr && p->numInputs() == inputs && p->outRows() * p->outCols() == entries;
  };
  bool ok;
  if (projective)
    ok = n >= 1 && fits(start_jacobian_values, n, (n + 1) * (n - 1)) &&
         fits(target_jacobian_values, n, (n + 1) * (n - 1));
  else
    ok = fits(hxt_program, n + 1, n * (n + 1)) && fits(hxh_program, n + 1, n * (n + 1));
  if (!ok) ERROR("the start points do not fit the homotopy");
  return ok;
}

bool PathTracker::evaluateProjective(int n, const complex *xt, complex *out, bool with_ht)
{
  int m = n - 1;
  size_t sz = static_cast<size_t>(n + 1) * static_cast<size_t>(std::max(m, 0));
  std::vector<complex> A(sz), B(sz);
  if (!start_jacobian_values->evaluate(n, xt, A.data())) return false;
  if (!target_jacobian_values->evaluate(n, xt, B.data())) return false;
  double c = product_st;
  // The homotopy is a T + b S along an arc, with phi = t * theta, c the cosine and sth the sine of
  // theta. At t = 0, a = 0 and b = 1, the start system; at t = 1, a = 1 and b = c - c = 0, the
  // target. da and db are the derivatives of a and b by phi.
  double phi = xt[n].re * theta;
  double s = std::sin(phi), co = std::cos(phi), sth = std::sqrt(1 - c * c);
  double a = s / sth, b = co - c * s / sth;
  double da = co / sth, db = -s - c * co / sth;
  for (int i = 0; i < n; i++)
    {
      for (int j = 0; j < m; j++)
        {
          complex Bv = B[static_cast<size_t>(i * m + j)], Av = A[static_cast<size_t>(i * m + j)];
          out[i * n + j] = {a * Bv.re + b * Av.re, a * Bv.im + b * Av.im};
        }
      // The last equation of the square system: the conjugated point times the step is 0, so a
      // correction is orthogonal to the point and does not merely rescale it. Its right-hand side
      // is the 0 set at the end.
      out[i * n + n - 1] = {xt[i].re, -xt[i].im};
    }
  for (int j = 0; j < m; j++)
    {
      complex Tj = B[static_cast<size_t>(n * m + j)], Sj = A[static_cast<size_t>(n * m + j)];
      double x = with_ht ? da : a, y = with_ht ? db : b;
      out[n * n + j] = {x * Tj.re + y * Sj.re, x * Tj.im + y * Sj.im};
    }
  out[n * n + n - 1] = {0, 0};
  return true;
}

bool PathTracker::evaluate_slpHxt(int n, const complex *xt, complex *out)
{
  if (projective) return evaluateProjective(n, xt, out, true);
  return hxt_program->evaluate(n + 1, xt, out);
}

bool PathTracker::evaluate_slpHxH(int n, const complex *xt, complex *out)
{
  if (projective) return evaluateProjective(n, xt, out, false);
  return hxh_program->evaluate(n + 1, xt, out);
}

bool PathTracker::evaluate_slpHxtH(int n, const complex *xt, complex *out)
{
  return hxth_program->evaluate(n + 1, xt, out);
}

int PathTracker::track(const Matrix *start_solutions)
{
  if (start_solutions == nullptr)
    {
      ERROR("expected a matrix of start points");
      return -1;
    }
  if (!checkParameters()) return -1;
  const auto *CC = dynamic_cast<const ComplexRing *>(start_solutions->get_ring());
  if (CC == nullptr)
    {
      ERROR("complex coordinates expected");
      return -1;
    }
  // A tracker made from ready programs has no ring of its own and takes that of its first start
  // points; later runs keep it.
  if (complex_ring == nullptr) complex_ring = CC;
  const int n = start_solutions->n_cols();
  const int rows = start_solutions->n_rows();
  if (rows == 0)
    {
      num_coordinates = n;
      num_solutions = 0;
      solutions = nullptr;
      return 0;
    }
  if (!programsFit(n)) return -1;
  const double epsilon2 = epsilon * epsilon;
  const double infinity2 = infinity_threshold * infinity_threshold;
  if (Xq_numericalAlgebraicGeometryTrace > 1)
    std::printf(
        "epsilon2 = %e, t_step = %lf, dt_min_dbl = %lf, dt_increase_factor_dbl = %lf, "
        "dt_decrease_factor_dbl = %lf\n",
        epsilon2, t_step, dt_min, dt_increase_factor, dt_decrease_factor);

  num_coordinates = n;
  // num_solutions counts finished paths and is raised at the end of each, so after an interrupt
  // getAllSolutions returns the complete ones.
  num_solutions = 0;
  solutions = rows == 0 ? nullptr
                        : static_cast<Solution *>(getmem(sizeof(Solution) * static_cast<size_t>(rows)));
  const size_t N = static_cast<size_t>(n);
  std::vector<complex> starts(N * static_cast<size_t>(rows));
  for (int r = 0; r < rows; r++)
    for (int j = 0; j < n; j++)
      {
        const auto *v = start_solutions->elem(r, j).get_ptr<const cc_doubles_struct>();
        starts[static_cast<size_t>(r) * N + static_cast<size_t>(j)] =
            v == nullptr ? complex{0, 0} : complex{v->re, v->im};
      }
  // Scratch, reused by every path: points with t appended, evaluated matrices.
  std::vector<complex> x0(N + 1), x1(N + 1), xt(N + 1), dx(N, {0, 0}), rhs(N, {0, 0}),
      s1(N), s2(N), s3(N), s4(N), v(N);
  // Columns of n numbers: n for H_x, then H_t or H, or both for predictor 3. For n = 2 that is 6
  // or 8 numbers; each buffer has one to spare, so that none is empty for n = 0.
  std::vector<complex> HxH(N * (N + 1) + 1), Hxt(N * (N + 1) + 1), HxtH(N * (N + 2) + 1);
  bool interrupted = false;

  for (int k = 0; k < rows; k++)
    {
      Solution &sol = solutions[k];
      sol.make(n, starts.data() + static_cast<size_t>(k) * N);
      sol.status = PROCESSING;
      for (size_t i = 0; i < N; i++) x0[i] = sol.start_x[i];
      complex t0{0, 0}, dt{t_step, 0};
      bool end_zone = false;
      int steps = 0, successes = 0;
      const char *path_message = nullptr;

      // k(x, t): the solution of H_x v = -H_t at (x, t) into out.
      auto tangent = [&](const complex *x, complex t, std::vector<complex> &out) {
        for (size_t i = 0; i < N; i++) xt[i] = x[i];
        xt[N] = t;
        if (!evaluate_slpHxt(n, xt.data(), Hxt.data())) return false;
        for (size_t i = 0; i < N; i++) rhs[i] = -Hxt[N * N + i];
        return solve_via_lapack_without_transposition(n, Hxt.data(), 1, rhs.data(), out.data());
      };

      while (sol.status == PROCESSING)
        {
          if (system_interrupted())
            {
              interrupted = true;
              break;
            }
          // t advances by rounded additions, so 1 is taken as reached within 1e-13.
          if (1 - t0.re <= 1e-13)
            {
              sol.status = REGULAR;
              break;
            }
          // Steps are cut to land on the border of the end zone first and on t = 1 later. With a
          // factor of 0.05, t = 0.9 and dt = 0.1 take a step of 0.05 to 0.95, and then steps of at
          // most 0.05. Once set, end_zone stays set for the path, and the 1e-13 keeps rounding at
          // the border from producing a tiny extra step.
          if (end_zone || 1 - t0.re <= end_zone_factor + 1e-13)
            {
              end_zone = true;
              if (dt.re > 1 - t0.re) dt = {1 - t0.re, 0};
            }
          else if (dt.re > 1 - end_zone_factor - t0.re)
            dt = {1 - end_zone_factor - t0.re, 0};
          if (projective && n >= 1)
            {
              // Homogeneous coordinates may be scaled freely, so the point is brought to length 1
              // before each step; a zero vector is left alone to avoid dividing by 0.
              double nrm = std::sqrt(sqnorm(n, x0.data()));
              if (nrm > 0)
                for (size_t i = 0; i < N; i++) x0[i] = {x0[i].re / nrm, x0[i].im / nrm};
            }

          // Predict.
          bool ok = true;
          switch (predictor_type)
            {
              case 1:
                {
                  // Fourth-order Runge-Kutta with weights 1, 2, 2, 1. s1 and s2 are taken with the
                  // half step h, s3 and s4 with dt, which is why the sum below uses 2, 4, 2 and 1:
                  // 2 * (dt/2) k1 = dt k1 and 4 * (dt/2) k2 = 2 dt k2. The scaled values double as
                  // the offsets of the next points.
                  complex h = dt * complex{0.5, 0};
                  std::vector<complex> y(N);
                  ok = tangent(x0.data(), t0, v);
                  for (size_t i = 0; i < N; i++) s1[i] = h * v[i];
                  for (size_t i = 0; i < N; i++) y[i] = x0[i] + s1[i];
                  if (ok) ok = tangent(y.data(), t0 + h, v);
                  for (size_t i = 0; i < N; i++) s2[i] = h * v[i];
                  for (size_t i = 0; i < N; i++) y[i] = x0[i] + s2[i];
                  if (ok) ok = tangent(y.data(), t0 + h, v);
                  for (size_t i = 0; i < N; i++) s3[i] = dt * v[i];
                  for (size_t i = 0; i < N; i++) y[i] = x0[i] + s3[i];
                  if (ok) ok = tangent(y.data(), t0 + dt, v);
                  for (size_t i = 0; i < N; i++) s4[i] = dt * v[i];
                  const complex two{2, 0}, four{4, 0}, sixth{1.0 / 6, 0};
                  for (size_t i = 0; i < N; i++)
                    dx[i] = (((s4[i] + two * s1[i]) + four * s2[i]) + two * s3[i]) * sixth;
                  break;
                }
              case 2:
                {
                  ok = tangent(x0.data(), t0, v);
                  for (size_t i = 0; i < N; i++) dx[i] = dt * v[i];
                  break;
                }
              case 3:
                {
                  if (projective)
                    {
                      path_message = "not implemented";
                      ok = false;
                      break;
                    }
                  for (size_t i = 0; i < N; i++) xt[i] = x0[i];
                  xt[N] = t0;
                  if (!(hxth_program->numInputs() == n + 1 &&
                        hxth_program->outRows() * hxth_program->outCols() == n * (n + 2)) ||
                      !evaluate_slpHxtH(n, xt.data(), HxtH.data()))
                    {
                      path_message = "predictor 3 needs the matrix [H_x | H_t | H]";
                      ok = false;
                      break;
                    }
                  // Solves H_x dx = -(H + dt H_t) at the current point, so one solve both removes
                  // the leftover error and moves along the path. In the buffer H_t starts at n * n
                  // and H at n * (n + 1).
                  for (size_t i = 0; i < N; i++)
                    rhs[i] = -(HxtH[N * (N + 1) + i] + dt * HxtH[N * N + i]);
                  ok = solve_via_lapack_without_transposition(n, HxtH.data(), 1, rhs.data(),
                                                              dx.data());
                  break;
                }
              case 4:
                {
                  if (degree_scales == nullptr)
                    {
                      path_message = "predictor 4 needs the degrees of a start system";
                      ok = false;
                      break;
                    }
                  for (size_t i = 0; i < N; i++) xt[i] = x0[i];
                  xt[N] = t0;
                  if (!evaluate_slpHxt(n, xt.data(), Hxt.data()))
                    {
                      ok = false;
                      break;
                    }
                  std::vector<complex> Ht(Hxt.begin() + static_cast<long>(N * N),
                                          Hxt.begin() + static_cast<long>(N * N + N));
                  // Only the length of v is used, so H_t goes in without the minus sign that
                  // tangent gives it.
                  ok = solve_via_lapack_without_transposition(n, Hxt.data(), 1, Ht.data(), v.data());
                  double chi2 = std::sqrt(sqnorm(n, v.data()) + sqnorm(n, Ht.data()));
                  // The solve above replaced H_x by its factors, so the matrix is evaluated again
                  // before its rows are scaled.
                  if (ok) ok = evaluate_slpHxt(n, xt.data(), Hxt.data());
                  double mu = 0;
                  if (ok)
                    {
                      for (size_t i = 0; i < N; i++)
                        for (size_t j = 0; j < N; j++)
                          Hxt[i + j * N] = Hxt[i + j * N] * complex{degree_scales[i], 0};
                      ok = norm_of_inverse_via_svd(n, Hxt.data(), mu);
                    }
                  if (ok)
                    {
                      // Predictor 4 computes its own step and ignores the old dt: the larger the
                      // norm of the inverse (mu) or chi2, the shorter the step. dt_min is tested
                      // before the cut at t = 1, so a short last step is no failure. dx is set to
                      // 0 below: the point is carried over unchanged and corrected at the new t.
                      dt = {0.04804448 / (degree_factor * mu * chi2 * theta), 0};
                      if (dt.re < dt_min) sol.status = MIN_STEP_FAILED;
                      if (dt.re > 1 - t0.re) dt = {1 - t0.re, 0};
                    }
                  for (size_t i = 0; i < N; i++) dx[i] = {0, 0};
                  break;
                }
              default:
                path_message = "unknown predictor";
                ok = false;
            }
          // Not a numerical failure but a choice of predictor that cannot run; the text is
          // recorded at the end of the path, after clear_error, which would remove it if it were
          // recorded here.
          if (path_message != nullptr)
            {
              sol.status = SINGULAR;
              break;
            }

          // Correct.
          for (size_t i = 0; i < N; i++) x1[i] = x0[i] + dx[i];
          complex t1 = t0 + dt;
          bool accepted = false;
          // Newton's method at fixed t1, started from the predicted point. At least one correction
          // is tried, and the last dx is the error estimate: with epsilon 1e-6 the step passes
          // when dx is shorter than a millionth of x1. Lengths are compared squared, which saves
          // the roots. Predictor 4 accepts after a single correction.
          for (int count = 1;; count++)
            {
              for (size_t i = 0; i < N; i++) xt[i] = x1[i];
              xt[N] = t1;
              if (ok && !evaluate_slpHxH(n, xt.data(), HxH.data())) ok = false;
              if (ok)
                {
                  for (size_t i = 0; i < N; i++) rhs[i] = -HxH[N * N + i];
                  ok = solve_via_lapack_without_transposition(n, HxH.data(), 1, rhs.data(),
                                                              dx.data());
                }
              if (!ok) break;  // the step fails (status 3 below)
              for (size_t i = 0; i < N; i++) x1[i] = x1[i] + dx[i];
              if (predictor_type == 4 || sqnorm(n, dx.data()) < epsilon2 * sqnorm(n, x1.data()))
                {
                  accepted = true;
                  break;
                }
              if (count >= max_corrector_steps) break;
            }
          if (ok && accepted)
            {
              steps++;
              successes++;
              for (size_t i = 0; i < N; i++) x0[i] = x1[i];
              t0 = t1;
              // The step grows only after successes_before_increase accepted steps in a row, since
              // a rejection resets the count.
              if (successes == successes_before_increase)
                {
                  successes = 0;
                  dt = dt * complex{dt_increase_factor, 0};
                }
            }
          else if (ok)
            {
              // Rejected: x0 and t0 are unchanged, and the loop predicts again from them with a
              // shorter step, 0.1 becoming 0.05 for a factor of 0.5.
              dt = dt * complex{dt_decrease_factor, 0};
              successes = 0;
              if (dt.re < dt_min) sol.status = MIN_STEP_FAILED;
            }
          if (sqnorm(n, x0.data()) > infinity2)
            {
              sol.status = ok ? INFINITY_FAILED : SINGULAR;
              break;
            }
          if (!ok)
            {
              sol.status = SINGULAR;
              break;
            }
        }
      if (interrupted) break;

      // Finish the path.
      for (size_t i = 0; i < N; i++) sol.x[i] = x0[i];
      sol.t = t0.re;
      sol.cond = 0;
      for (size_t i = 0; i < N; i++) xt[i] = x0[i];
      xt[N] = t0;
      // Condition number of H_x at the last point; it stays 0 when it cannot be computed.
      // clear_error then drops a message of the SVD, so that a bad end point does not fail the
      // whole call.
      if (n > 0 && evaluate_slpHxH(n, xt.data(), HxH.data()))
        {
          double cond = 0;
          if (cond_number_via_svd(n, HxH.data(), cond)) sol.cond = cond;
          clear_error();
        }
      sol.num_steps = steps;
      num_solutions = k + 1;
      if (Xq_numericalAlgebraicGeometryTrace > 0)
        {
          if (k % 50 == 0) std::putchar('\n');
          static const char status_chars[] = "--.SIM";
          int st = sol.status;
          std::putchar(st >= 0 && st <= 5 ? status_chars[st] : '-');
          std::fflush(stdout);
        }
      if (path_message != nullptr) ERROR("%s", path_message);
    }
  if (interrupted)
    {
      ERROR("interrupted");
      return -1;
    }
  if (Xq_numericalAlgebraicGeometryTrace > 0)
    {
      std::putchar('\n');
      std::fflush(stdout);
    }
  return rows;
}

// ---- results ------------------------------------------------------------------------------

Matrix *PathTracker::points_matrix(int first, int count) const
{
  MatrixConstructor mat(complex_ring->make_FreeModule(count), num_coordinates);
  for (int r = 0; r < count; r++)
    for (int j = 0; j < num_coordinates; j++)
      {
        const complex &z = solutions[first + r].x[j];
        ring_elem e;
        complex_ring->ring().to_ring_elem(e, cc_doubles_struct{z.re, z.im});
        mat.set_entry(r, j, e);
      }
  return mat.to_matrix();
}

Matrix *PathTracker::getSolution(int i) const
{
  return valid(i) ? points_matrix(i, 1) : nullptr;
}

Matrix *PathTracker::getAllSolutions() const
{
  if (complex_ring == nullptr) return nullptr;
  return points_matrix(0, num_solutions);
}

int PathTracker::getSolutionStatus(int i) const { return valid(i) ? solutions[i].status : -1; }

int PathTracker::getSolutionSteps(int i) const { return valid(i) ? solutions[i].num_steps : -1; }

mpfr_ptr PathTracker::make_number(double v) const
{
  // Uses the ring's precision, or 53 bits without a ring; v itself is a double, so more precision
  // adds no digits.
  mpfr_prec_t prec =
      complex_ring == nullptr ? 53 : static_cast<mpfr_prec_t>(complex_ring->get_precision());
  auto *x = static_cast<mpfr_ptr>(getmem(sizeof(__mpfr_struct)));
  mpfr_init2(x, prec);
  mpfr_set_d(x, v, MPFR_RNDN);
  mpfr_reallocate_limbs(x);
  return x;
}

mpfr_ptr PathTracker::getSolutionLastT(int i) const
{
  return valid(i) ? make_number(solutions[i].t) : nullptr;
}

mpfr_ptr PathTracker::getSolutionRcond(int i) const
{
  // The value is the condition number from track, largest over smallest singular value, and 0 if
  // it was not computed.
  return valid(i) ? make_number(solutions[i].cond) : nullptr;
}

Matrix *PathTracker::refine(const Matrix *points, mpfr_srcptr tolerance, int max_corr)
{
  if (points == nullptr || dynamic_cast<const ComplexRing *>(points->get_ring()) == nullptr)
    {
      ERROR("complex coordinates expected");
      return nullptr;
    }
  // num_coordinates is set by track, so the points must have as many columns as the last start
  // points.
  if (points->n_cols() != num_coordinates)
    {
      ERROR("incorrect number of coordinates");
      return nullptr;
    }
  if (tolerance == nullptr)
    {
      ERROR("expected a tolerance");
      return nullptr;
    }
  const int n = num_coordinates, rows = points->n_rows();
  const ComplexRing *CC = complex_ring != nullptr
                              ? complex_ring
                              : dynamic_cast<const ComplexRing *>(points->get_ring());
  if (n > 0 && !programsFit(n)) return nullptr;
  const double tol = to_double(tolerance);
  const size_t N = static_cast<size_t>(n);
  std::vector<complex> result(N * static_cast<size_t>(rows));
  for (int r = 0; r < rows; r++)
    for (int j = 0; j < n; j++)
      {
        const auto *v = points->elem(r, j).get_ptr<const cc_doubles_struct>();
        result[static_cast<size_t>(r) * N + static_cast<size_t>(j)] =
            v == nullptr ? complex{0, 0} : complex{v->re, v->im};
      }
  std::vector<complex> xt(N + 1), HxH(N * (N + 1) + 1), rhs(N), dx(N);
  for (int s = 0; s < rows && n > 0; s++)
    {
      complex *x1 = result.data() + static_cast<size_t>(s) * N;
      for (int count = 1;; count++)
        {
          for (size_t i = 0; i < N; i++) xt[i] = x1[i];
          // Newton steps with t fixed at 1, so the points are refined as solutions of the end
          // system.
          xt[N] = {1, 0};
          if (!evaluate_slpHxH(n, xt.data(), HxH.data())) break;
          for (size_t i = 0; i < N; i++) rhs[i] = -HxH[N * N + i];
          // A failed solve keeps the last iterate.
          if (!solve_via_lapack_without_transposition(n, HxH.data(), 1, rhs.data(), dx.data()))
            break;
          for (size_t i = 0; i < N; i++) x1[i] = x1[i] + dx[i];
          // Relative test after the step was applied: tolerance 1e-8 stops once dx is shorter than
          // 1e-8 times the point. A point that reaches max_corr is still returned, with a note on
          // stdout.
          if (sqnorm(n, dx.data()) < tol * tol * sqnorm(n, x1))
            break;
          if (count >= max_corr)
            {
              std::printf("max number of corrector steps exceeded for solution %d", s);
              std::fflush(stdout);
              break;
            }
        }
    }
  MatrixConstructor mat(CC->make_FreeModule(rows), n);
  for (int r = 0; r < rows; r++)
    for (int j = 0; j < n; j++)
      {
        const complex &z = result[static_cast<size_t>(r) * N + static_cast<size_t>(j)];
        ring_elem e;
        CC->ring().to_ring_elem(e, cc_doubles_struct{z.re, z.im});
        mat.set_entry(r, j, e);
      }
  return mat.to_matrix();
}

void PathTracker::text_out(buffer &o) const { o << "path tracker #" << number; }
