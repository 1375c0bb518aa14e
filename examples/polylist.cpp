// Reads a polynomial list from a file and reports its size: the text
// parsers as a host would call them.
//
//   polylist [--msolve] [--vars x0,x1,...] FILE
//
// Without --msolve the file holds one polynomial per line in the variables
// given by --vars (default x0..x9); with it, msolve output that names its
// own variables.  Prints "polynomials P terms T parse_seconds S".  Errors
// are reported as "FILE:LINE:COLUMN: message" with exit status 1.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BasicPolyListParser.hpp"
#include "exceptions.hpp"
#include "interface/xq-mem.hpp"

int main(int argc, char **argv)
{
  bool msolve = false;
  std::vector<std::string> vars;
  for (int i = 0; i < 10; ++i) vars.push_back("x" + std::to_string(i));
  const char *path = nullptr;
  for (int i = 1; i < argc; ++i)
    {
      if (std::strcmp(argv[i], "--msolve") == 0)
        msolve = true;
      else if (std::strcmp(argv[i], "--vars") == 0 && i + 1 < argc)
        vars = readIdentifierList(argv[++i]);
      else
        path = argv[i];
    }
  if (path == nullptr)
    {
      std::fprintf(stderr, "usage: %s [--msolve] [--vars x,y,...] FILE\n", argv[0]);
      return 2;
    }
  engine_gc_init();
  try
    {
      auto start = std::chrono::steady_clock::now();
      BasicPolyList L = msolve ? parseMsolveFile(path)
                               : parseBasicPolyListFromString(readEntireFile(path), vars);
      double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      size_t terms = 0;
      for (const BasicPoly &f : L) terms += f.numTerms();
      std::printf("polynomials %zu terms %zu parse_seconds %.4f\n", L.size(), terms, seconds);
    }
  catch (const parsing_error &e)
    {
      std::fprintf(stderr, "%s:%zu:%zu: %s\n", path, e.line(), e.position() + 1, e.what());
      return 1;
    }
  catch (...)
    {
      std::fprintf(stderr, "%s\n", exc::current_message("polylist").c_str());
      return 1;
    }
  return 0;
}
