#include "platform/text/emit.hpp"

#include <cstdio>
#include <cstring>

namespace {
std::string *capture = nullptr;
int column = 0;  // current column of wrapped output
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

void emit_capture_begin(std::string *sink) { capture = sink; }
void emit_capture_end() { capture = nullptr; }
