// Engine exceptions: thrown below the boundary, caught by boundary functions
// and turned into the pending error message.
#pragma once

#include <cstddef>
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

// The engine's message for the exception being handled, to be called in a
// catch block of `where` (a phrase such as "the F4 computation"): the text
// of an engine error; "out of memory in WHERE" when an allocation failed or
// a size exceeded what can be allocated; otherwise "unexpected failure in
// WHERE", with the library's own text after a colon when it has one.  A
// C++ type name never reaches the message.
std::string current_message(const std::string &where);

}  // namespace exc

// A syntax error of the text parsers.  position() is the 0-based byte
// offset in the line (or the one string parsed); line() is 1-based in
// lists and msolve text, 0 for a single string.  Callers that show it
// prefix "line L, column C: " (C = position + 1).
struct parsing_error : public exc::engine_error
{
  explicit parsing_error(const std::string &msg, size_t position = 0, size_t line = 0)
      : exc::engine_error(msg), mPosition(position), mLine(line)
  {
  }
  size_t position() const { return mPosition; }
  size_t line() const { return mLine; }

 private:
  size_t mPosition;
  size_t mLine;
};
