/*
 * Turns the exception being handled into message text by rethrowing it and matching its type, so
 * even a catch (...) block gets a specific message.
 */
#include "exceptions.hpp"

#include <cstring>
#include <exception>
#include <new>

namespace exc {

namespace {

// The standard library's default texts name the exception's type
// ("std::bad_cast", "bad_function_call", "bad optional access").
bool names_a_type(const char *text)
{
  return text == nullptr || *text == '\0' || std::strncmp(text, "std::", 5) == 0 ||
         std::strncmp(text, "bad_", 4) == 0 || std::strncmp(text, "bad ", 4) == 0;
}

}  // namespace

std::string current_message(const std::string &where)
{
  std::string failure = "unexpected failure in " + where;
  try
    {
      throw;
    }
  catch (const engine_error &e)
    {
      // Must come before the std::exception handler, which would also match and add the failure
      // prefix.
      return e.what();
    }
  catch (const std::bad_alloc &)  // bad_array_new_length too
    {
      return "out of memory in " + where;
    }
  catch (const std::length_error &)
    {
      return "out of memory in " + where;
    }
  catch (const std::exception &e)
    {
      // For example, "std::bad_cast" is dropped, while "stoi" gives "unexpected failure in WHERE:
      // stoi".
      if (names_a_type(e.what())) return failure;
      return failure + ": " + e.what();
    }
  catch (...)
    {
      return failure;
    }
}

}  // namespace exc
