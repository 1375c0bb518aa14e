/*
 * Keeps three separate process-wide records: the pending message, internal errors and overflow
 * reports. A new ERROR replaces the pending text, while the two counts only rise.
 */
#include "platform/text/error.hpp"

#include "exceptions.hpp"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
std::string pending;
// Kept apart from the text so that an ERROR with an empty message still counts as pending.
bool has_pending = false;
int internal_count = 0;
std::string last_internal;
int ov_reports = 0;
std::string last_ov_text;

std::string vformat(const char *format, va_list ap)
{
  // A va_list can be walked only once, so the measuring pass uses a copy and the writing pass uses
  // ap.
  va_list copy;
  va_copy(copy, ap);
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  vsnprintf(buf.data(), buf.size(), format, ap);
  return std::string(buf.data(), static_cast<size_t>(n));
}
}  // namespace

extern "C" void ERROR(const char *format, ...)
{
  va_list ap;
  va_start(ap, format);
  pending = vformat(format, ap);
  va_end(ap);
  has_pending = true;
}

extern "C" void INTERNAL_ERROR(const char *format, ...)
{
  va_list ap;
  va_start(ap, format);
  // Only the latest text is kept; the count covers all reports.
  last_internal = vformat(format, ap);
  va_end(ap);
  internal_count++;
  fprintf(stderr, "internal error: %s\n", last_internal.c_str());
}

int error() { return has_pending ? 1 : 0; }

const char *error_message() { return has_pending ? pending.c_str() : ""; }

void clear_error()
{
  has_pending = false;
  pending.clear();
}

std::string take_error_message()
{
  std::string s = has_pending ? pending : std::string();
  clear_error();
  return s;
}

int internal_error_count() { return internal_count; }
const std::string &last_internal_error() { return last_internal; }

namespace safe {
void ov(const char *message)
{
  // Recorded before the throw, so the tests can read both after catching the exception.
  ov_reports++;
  last_ov_text = message == nullptr ? "" : message;
  throw exc::overflow_error(last_ov_text);
}
int ov_count() { return ov_reports; }
const std::string &last_ov() { return last_ov_text; }
}  // namespace safe
