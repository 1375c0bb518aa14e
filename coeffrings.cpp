/*
 * Prints ZZ/p coefficients as signed residues, and does the printing and the multiply-and-subtract
 * step of the other coefficient class through its engine ring.
 */
#include "coeffrings.hpp"

#include "platform/text/buffer.hpp"

void CoefficientRingZZp::elem_text_out(buffer &o, elem a, bool p_one, bool p_plus,
                                       bool) const
{
  // For p = 7, residue 5 prints as -2 and residue 3 as 3.
  int v = exp_table[a];
  if (v > p / 2) v -= p;
  if (v < 0)
    {
      o << '-';
      v = -v;
    }
  else if (p_plus)
    o << '+';
  if (v != 1 || p_one) o << v;
}

void CoefficientRingR::subtract_multiple(elem &result, elem a, elem b) const
{
  ring_elem ab = R->mult(a, b);
  result = R->subtract(result, ab);
}

void CoefficientRingR::elem_text_out(buffer &o, elem a, bool p_one, bool p_plus,
                                     bool p_parens) const
{
  R->elem_text_out(o, a, p_one, p_plus, p_parens);
}
