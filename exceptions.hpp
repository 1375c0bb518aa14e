// Engine exceptions: thrown below the boundary, caught by boundary functions
// and turned into the pending error message.
#pragma once

#include <stdexcept>
#include <string>

namespace exc {

struct engine_error : public std::runtime_error
{
  explicit engine_error(const std::string &msg) : std::runtime_error(msg) {}
};

struct division_by_zero_error : public engine_error
{
  division_by_zero_error() : engine_error("division by zero") {}
};

// A monomial, exponent or weight operation left the range of its type.
struct overflow_error : public engine_error
{
  explicit overflow_error(const std::string &msg) : engine_error(msg) {}
};

struct internal_error : public engine_error
{
  explicit internal_error(const std::string &msg) : engine_error(msg) {}
};

}  // namespace exc

struct parsing_error : public exc::engine_error
{
  explicit parsing_error(const std::string &msg) : exc::engine_error(msg) {}
};
