// The integers on GMP integers.  Only text and syzygies: no engine ring is
// made over this class (the engine's integer rings are globalZZ and ARingZZ).
#pragma once

#include <gmp.h>

#include "basic-rings/aring.hpp"

class buffer;

namespace Xq {

class ARingZZGMP : public RingInterface
{
 public:
  using ElementType = __mpz_struct;
  using elem = ElementType;

  ARingZZGMP() {}
  ~ARingZZGMP() {}

  // The same text as ARingZZ.
  void elem_text_out(buffer &o,
                     const ElementType &a,
                     bool print_one = true,
                     bool print_plus = false,
                     bool print_parens = false) const;
  // The same result as ARingZZ::syzygy; x and y must be initialised.
  void syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const;
};

}  // namespace Xq
