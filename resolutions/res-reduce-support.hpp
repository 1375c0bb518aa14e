// What the reductions of resolution algorithms 0 and 1 share: scratch
// vectors, appending to a syzygy, and the search for a quotient element
// dividing a lead term.
#pragma once

#include <cstddef>
#include <vector>

#include "monomials/monideal.hpp"
#include "platform/rings/polyring.hpp"
#include "rings/qring.hpp"

namespace res_support {

// Scratch of n ints, on the stack for small sizes.
class Scratch
{
  int small[64];
  std::vector<int> big;
  int *p;

 public:
  explicit Scratch(int n)
  {
    if (n <= 64)
      p = small;
    else
      {
        big.resize(static_cast<size_t>(n));
        p = big.data();
      }
  }
  int *data() { return p; }
  operator int *() { return p; }
};

// Appends terms to a syzygy, after its current last term.
template <typename Term>
class Appender
{
  Term *&head;
  Term *last;

 public:
  explicit Appender(Term *&h) : head(h), last(h)
  {
    while (last != nullptr && last->next != nullptr) last = last->next;
  }
  void add(Term *t)
  {
    if (last == nullptr)
      head = t;
    else
      last->next = t;
    last = t;
  }
};

// True, with the element in result, when P is a quotient ring and one of
// its quotient elements has a lead monomial dividing the exponent vector.
inline bool find_quotient_divisor(const PolynomialRing *P, const int *exp, const Nterm *&result)
{
  if (!P->is_quotient_ring() || P->get_quotient_info() == nullptr) return false;
  const MonomialIdeal *Rideal = P->get_quotient_info()->get_quotient_monomials();
  if (Rideal == nullptr) return false;
  int_bag *b;
  if (!Rideal->search_expvector(exp, b)) return false;
  result = P->get_quotient_info()->quotient_element(b->basis_elem());
  return true;
}

}  // namespace res_support
