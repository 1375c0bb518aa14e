// The size switch of the benchmark programs.  With XQ_BENCH_SMALL set (to
// anything but 0) a program registers its smallest cases only and few
// iterations, so that a whole run (every case, in one process) takes
// seconds: the smoke run of scripts/run-tests.sh.
#pragma once

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace bench {

inline bool small()
{
  const char *s = std::getenv("XQ_BENCH_SMALL");
  return s != nullptr && *s != '\0' && std::strcmp(s, "0") != 0;
}

// The sizes, or the first `keep` of them with the switch on.
template <typename T>
std::vector<T> sizes(std::initializer_list<T> all, size_t keep = 1)
{
  std::vector<T> v(all);
  if (small() && v.size() > keep) v.resize(keep);
  return v;
}

// The sizes, or the smaller ones `few` with the switch on.
template <typename T>
std::vector<T> sizes(std::initializer_list<T> all, std::initializer_list<T> few)
{
  return small() ? std::vector<T>(few) : std::vector<T>(all);
}

}  // namespace bench
