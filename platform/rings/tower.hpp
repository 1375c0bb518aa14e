// Towers of field extensions of the engine core, as far as the ring-element
// boundary functions reach them: the ring is found through cast_to_Tower and
// answers these operations.  A concrete tower derives from this class.
#pragma once

#include <gmp.h>

#include "platform/rings/ring.hpp"

class Tower : public Ring
{
 public:
  ~Tower() override {}

  // The degree of f in the variable var.
  virtual int degreeInVariable(int var, const ring_elem f) const = 0;
  // The derivative of f by the variable var.
  virtual ring_elem differentiate(int var, const ring_elem f) const = 0;
  // The degree of the extension made by the variables from nth on
  // (nth >= 0).
  virtual int extension_degree(int nth) const = 0;
  // f with its exponents divided by the characteristic (f must be a p-th
  // power).
  virtual ring_elem lowerP(const ring_elem f) const = 0;
  // f^n modulo g.
  virtual ring_elem power_mod(const ring_elem f, mpz_srcptr n, const ring_elem g) const = 0;

  const Tower *cast_to_Tower() const override { return this; }
  Tower *cast_to_Tower() override { return this; }
};
