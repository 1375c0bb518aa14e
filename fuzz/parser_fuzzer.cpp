// libFuzzer target for the polynomial-list and msolve parser: every input
// gives well-formed records or a parsing_error; nothing else may escape.
// Built and run by fuzz/run-parser-fuzzer.sh (ASan and UBSan).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "BasicPolyListParser.hpp"
#include "exceptions.hpp"

namespace {

void check(const BasicPolyList &L, size_t nvars)
{
  for (const BasicPoly &f : L)
    {
      size_t p = 0;
      for (size_t i = 0; i < f.numTerms(); ++i) p = f.monomialEnd(p);
      if (p != f.mMonomials.size() || !f.mComponents.empty()) std::abort();
      for (size_t j = 0; j < p; j = f.monomialEnd(j))
        for (int32_t k = 1; k < f.mMonomials[j]; k += 2)
          if (f.mMonomials[j + k] < 0 || static_cast<size_t>(f.mMonomials[j + k]) >= nvars ||
              f.mMonomials[j + k + 1] <= 0)
            std::abort();
      std::vector<std::string> names(nvars, "v");
      (void)f.toString(names, true, true, true);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  const std::vector<std::string> xyz = {"x", "y", "z", "ab", "b_1"};
  try
    {
      switch (data[0] % 3)
        {
          case 0:
            check(parseBasicPolyListFromString(text, xyz), xyz.size());
            break;
          case 1:
            // names come from the input: any index below their count
            check(parseMsolveFromString(text), text.size());
            break;
          default:
            check({parseBasicPoly(text, xyz)}, xyz.size());
        }
    }
  catch (const parsing_error &e)
    {
      if (e.position() > text.size()) std::abort();
    }
  return 0;
}
