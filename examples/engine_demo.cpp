// A small host program: starts the engine and walks its basic roads,
// printing what it does.
#include <cstdio>
#include <string>

#include "engine.hpp"
#include "interface/aring.hpp"
#include "interface/xq-types.hpp"
#include "platform/buffer.hpp"
#include "platform/error.hpp"

static std::string text(Xq_string_const s) { return std::string(s->array, s->len); }

int main()
{
  IXq_initialize();
  std::printf("engine started\n");

  Xq_string a = Xq_tostring("Hello, ");
  Xq_string b = Xq_tostring("engine");
  std::printf("boundary string: \"%s\"\n", text(Xq_join(a, b)).c_str());

  ERROR("example failure %d", 42);
  std::printf("pending error: %s\n", error() ? "yes" : "no");
  std::printf("last error message: \"%s\"\n", text(IXq_last_error_message()).c_str());
  std::printf("pending error after reading: %s\n", error() ? "yes" : "no");

  // A sum of two elements of ZZ/101, printed.
  const Ring *R = rawARingZZp(101);
  buffer o;
  R->text_out(o);
  o << ": 60 + 50 = ";
  R->elem_text_out(o, R->add(R->from_long(60), R->from_long(50)));
  std::printf("%s\n", o.str());
  if (rawARingZZp(0) == nullptr)
    std::printf("rawARingZZp(0): \"%s\"\n", text(IXq_last_error_message()).c_str());
  return 0;
}
