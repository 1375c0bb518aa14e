#include "platform/text/emit.hpp"

#include <cstdio>
#include <cstring>

namespace {
std::string *capture = nullptr;
int column = 0;  // current column of wrapped output
int stdout_column = 0;  // the column of standard output while a capture is installed
const int wrap_width = 100;

void out(const char *s)
{
  if (capture != nullptr)
    capture->append(s);
  else
    fputs(s, stdout);
  const char *nl = strrchr(s, '\n');
  column = nl != nullptr ? static_cast<int>(strlen(nl + 1)) : column + static_cast<int>(strlen(s));
}
}  // namespace

void emit(const char *s)
{
  if (s == nullptr) return;
  out(s);
  if (capture == nullptr) fflush(stdout);
}

void emit_line(const char *s)
{
  if (column > 0) out("\n");
  if (s != nullptr) out(s);
  out("\n");
  if (capture == nullptr) fflush(stdout);
}

void emit_wrapped(const char *s)
{
  if (s == nullptr) return;
  int len = static_cast<int>(strlen(s));
  if (column > 0 && column + len > wrap_width) out("\n");
  out(s);
  if (capture == nullptr) fflush(stdout);
}

// A capture is an output of its own: it starts at the beginning of a line,
// and standard output goes on where it was.
void emit_capture_begin(std::string *sink)
{
  if (capture == nullptr) stdout_column = column;
  capture = sink;
  column = 0;
}
void emit_capture_end()
{
  if (capture != nullptr) column = stdout_column;
  capture = nullptr;
}
