// Readable test input: ring elements written as text.
//
// Grammar (whitespace is ignored):
//   sum     := [+|-] product { (+|-) product }
//   product := power { [*] power | / power }      juxtaposition multiplies
//   power   := primary [ ^ exponent ]             exponent: [-]digits or ([-]digits)
//   primary := digits | variables | ( sum )
// A run of letters and digits is read as a product of variables of the ring,
// longest name first, where digits directly after a name that do not belong to
// a longer name are its exponent: with variables x, y the text "x2y" is x^2*y
// (the printed form of many rings), with variables x1, x2 the text "x1x2" is
// x1*x2.  Numbers are exact rationals until they meet a ring element, so
// "3/4*x" and "x/2" work over QQ and ZZ/p; a quotient by a non-constant uses the
// ring's exact division.
//
// Errors (unknown names, bad syntax, a coefficient the ring cannot take) throw
// std::invalid_argument with the text and the position.
#pragma once

#include <string>
#include <vector>

#include "ring-elem.hpp"

class Ring;

namespace xqtest {

// Parses text as an element of R whose variables are named by names
// (variable i of R is R->var(i)).
ring_elem parse_ring_elem(const Ring *R, const std::vector<std::string> &names,
                          const std::string &text);

}  // namespace xqtest
