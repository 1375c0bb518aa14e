/*
 * Runs nm in a shell and keeps the last word of each output line in a set, where repeated names
 * collapse to one.
 */
#include "support/exports.hpp"

#include <cstdio>

std::set<std::string> dynamic_symbols(const std::string &library_path)
{
  std::set<std::string> out;
  std::string cmd = "nm -D --defined-only '" + library_path + "' 2>/dev/null";
  FILE *p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char line[4096];
  while (fgets(line, sizeof(line), p) != nullptr)
    {
      std::string s(line);
      while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
      // The name follows the last space: "0000 T foo" gives "foo".
      size_t sp = s.rfind(' ');
      if (sp != std::string::npos) out.insert(s.substr(sp + 1));
    }
  pclose(p);
  return out;
}
