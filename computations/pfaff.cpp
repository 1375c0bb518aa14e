/*
 * Computes Pfaffians by a recursion that permutes one index array in place instead of copying
 * subsets. The constructor sets up the first index set or marks the work as done; each step then
 * expands one set, stores a non-zero value as a column and advances the set. Matrix::pfaffians
 * drives these steps, while Matrix::pfaffian calls the recursion once on the full index set.
 */
#include "computations/pfaff.hpp"

#include <algorithm>
#include <utility>

#include "interrupted.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/text/error.hpp"

PfaffianComputation::PfaffianComputation(const Matrix *M0, int p0)
    : R(M0->get_ring()),
      M(M0),
      pfaffs(R->make_FreeModule(1), 0),
      p(p0),
      done(false),
      n(static_cast<size_t>(std::min(M0->n_rows(), M0->n_cols())))
{
  // The empty Pfaffian is 1, so p = 0 yields one column; a negative, odd or too large p yields
  // none.
  if (p == 0)
    {
      pfaffs.append(R->make_vec(0, R->from_long(1)));
      done = true;
    }
  else if (p < 0 || p % 2 == 1 || static_cast<size_t>(p) > n)
    done = true;
  else
    for (int i = 0; i < p; i++) I.push_back(static_cast<size_t>(i));
}

ring_elem PfaffianComputation::calc_pfaff(size_t *set, int q) const
{
  if (q == 2) return M->elem(static_cast<int>(set[0]), static_cast<int>(set[1]));
  ring_elem sum = R->from_long(0);
  const int last = static_cast<int>(set[q - 1]);
  // Before the step of i, positions 0..q-3 hold the set less s_i and s_(q-1)
  // in increasing order, position q-2 holds s_i.
  for (int i = q - 2; i >= 0; i--)
    {
      // Brings s_i to position q-2 and puts the previously removed index back in its place. For
      // {a,b,c,d} the removed index runs c, b, a, giving M(c,d)M(a,b) - M(b,d)M(a,c) +
      // M(a,d)M(b,c).
      if (i < q - 2) std::swap(set[i], set[q - 2]);
      ring_elem f = M->elem(static_cast<int>(set[q - 2]), last);
      if (R->is_zero(f)) continue;
      ring_elem g = calc_pfaff(set, q - 2);
      ring_elem h = R->mult(f, g);
      if ((q - 2 - i) % 2 == 0)
        R->add_to(sum, h);
      else
        R->subtract_to(sum, h);
    }
  // Undoes the swaps in reverse order; the caller's own expansion relies on finding its positions
  // unchanged.
  for (int i = 1; i <= q - 2; i++) std::swap(set[i - 1], set[q - 2]);
  return sum;
}

ring_elem PfaffianComputation::calc_pfaff() { return calc_pfaff(I.data(), p); }

int PfaffianComputation::step()
{
  if (done) return 6;
  ring_elem f = calc_pfaff();
  if (!R->is_zero(f)) pfaffs.append(R->make_vec(0, f));
  if (Subsets::increment(n, I)) return 17;
  done = true;
  return 6;
}

int PfaffianComputation::calc(int nsteps)
{
  for (;;)
    {
      if (step() == 6) return 6;
      // A negative nsteps counts away from 1, so it never ends the loop here.
      if (nsteps == 1) return 15;
      nsteps--;
      if (system_interrupted()) return 3;
    }
}

Matrix *Matrix::pfaffians(int p) const
{
  const Ring *R = get_ring();
  if (R->get_precision() != 0)
    {
      ERROR("pfaffian computations over RR or CC not yet implemented");
      return nullptr;
    }
  PfaffianComputation C(this, p);
  while (C.step() != 6 && !system_interrupted())
    {
    }
  return C.result();
}

ring_elem Matrix::pfaffian() const
{
  const Ring *R = get_ring();
  const int n = n_cols();
  if (n == 0) return R->from_long(1);
  if (n % 2 == 1 || n > n_rows()) return R->from_long(0);
  // Size 0 makes construction trivial; the object serves just to reach the expansion.
  PfaffianComputation C(this, 0);
  Subset all;
  for (int i = 0; i < n; i++) all.push_back(static_cast<size_t>(i));
  return C.calc_pfaff(all.data(), n);
}
