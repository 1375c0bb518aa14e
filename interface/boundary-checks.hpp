// Argument checks of the boundary functions.  Each check throws
// exc::engine_error with its message; the function's guard turns that into
// the pending error message and the function's failure value.  Checks come
// first in a function, so a refused call changes nothing.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "exceptions.hpp"
#include "platform/text/error.hpp"

namespace boundary {

// An engine object, number or array that the host passed as null.
inline void need(const void *p, const char *what)
{
  if (p == nullptr) throw exc::engine_error(std::string("expected ") + what + ", got null");
}

// A boundary array: not null, no negative length.
template <typename Array>
void need_array(const Array *a, const char *what)
{
  need(a, what);
  if (a->len < 0) throw exc::engine_error(std::string("negative length of ") + what);
}

// An array that may be null (taken as empty) but not of negative length.
template <typename Array>
void length_ok(const Array *a, const char *what)
{
  if (a != nullptr && a->len < 0)
    throw exc::engine_error(std::string("negative length of ") + what);
}

// An array of engine objects: need_array, and no null entry.
template <typename Array>
void need_entries(const Array *a, const char *what)
{
  need_array(a, what);
  for (int i = 0; i < a->len; i++)
    if (a->array[i] == nullptr)
      throw exc::engine_error(std::string("null entry ") + std::to_string(i) + " in " + what);
}

// Dense storage of rows x cols entries: refused before any allocation when
// even 4 bytes an entry exceed the machine's memory (the process would end
// in the out-of-memory exit).
inline void dense_size_ok(uint64_t rows, uint64_t cols)
{
  if (rows == 0 || cols == 0) return;
  long pages = sysconf(_SC_PHYS_PAGES);
  long page = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return;
  uint64_t memory = static_cast<uint64_t>(pages) * static_cast<uint64_t>(page);
  uint64_t bytes;
  if (__builtin_mul_overflow(rows, cols, &bytes) || __builtin_mul_overflow(bytes, 4, &bytes) ||
      bytes > memory)
    throw exc::engine_error("not enough memory for a dense " + std::to_string(rows) + " x " +
                            std::to_string(cols) + " matrix");
}

// Runs body; an exception escaping it becomes the pending error message
// (its text is data, never a format) and the result is failure.  `where`
// names the operation for the messages of exceptions that are not engine
// errors ("out of memory in WHERE", see exc::current_message).
template <typename Result, typename Body>
Result guarded(Result failure, const char *where, Body &&body)
{
  try
    {
      return body();
    }
  catch (...)
    {
      ERROR("%s", exc::current_message(where).c_str());
    }
  return failure;
}

}  // namespace boundary
