// Reads the names a shared library exports (its defined dynamic symbols).
#pragma once

#include <set>
#include <string>

std::set<std::string> dynamic_symbols(const std::string &library_path);
