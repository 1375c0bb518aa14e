// A small host program: starts the engine and walks its basic roads,
// printing what it does.
#include <cstdio>
#include <string>

#include "engine.hpp"
#include "interface/aring.hpp"
#include "interface/mutable-matrix.hpp"
#include "interface/xq-types.hpp"
#include "platform/services/random.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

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

  // The road of one request: the rank of a random 1000 x 1000 matrix over
  // ZZ/101, entry by entry through the boundary.
  const int n = 1000;
  MutableMatrix *M = IXq_MutableMatrix_make(R, n, n, true);
  std::printf("IXq_MutableMatrix_make(ZZ/101, %d, %d, dense): %d x %d matrix\n", n, n,
              IXq_MutableMatrix_n_rows(M), IXq_MutableMatrix_n_cols(M));
  rawSetRandomSeed(101);
  long set = 0;
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++)
      {
        const RingElement *a = RingElement::make_raw(R, R->from_long(rawRandomInt(101)));
        set += IXq_MutableMatrix_set_entry(M, r, c, a) ? 1 : 0;
      }
  std::printf("IXq_MutableMatrix_set_entry: %ld entries set\n", set);
  long rank = rawLinAlgRank(M);
  if (rank >= 0)
    std::printf("rawLinAlgRank: %ld\n", rank);
  else
    std::printf("rawLinAlgRank: -1, \"%s\"\n", text(IXq_last_error_message()).c_str());

  // A failing call records its message; the host fetches it afterwards.
  MutableMatrix *S = IXq_MutableMatrix_make(R, 2, 2, false);
  std::printf("rawLinAlgRank of a sparse matrix: %ld\n", rawLinAlgRank(S));
  std::printf("last error message: \"%s\"\n", text(IXq_last_error_message()).c_str());
  if (IXq_MutableMatrix_make(R, -1, 3, true) == nullptr)
    std::printf("IXq_MutableMatrix_make(ZZ/101, -1, 3, dense): \"%s\"\n",
                text(IXq_last_error_message()).c_str());
  return 0;
}
