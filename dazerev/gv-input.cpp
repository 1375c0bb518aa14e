/*
 * Parses bracketed integer lists from a stream, one character at a time, into vectors. The matrix
 * reader consumes the outer bracket, then hands each inner list to the vector reader, which stops
 * just past the closing bracket so that the next read continues there. The argument reader chains
 * seven such reads on one stream, so the lists must arrive in exactly the order of its calls. A
 * list cut off by the end of input is returned as far as it got, and the following read then fails
 * for want of an opening bracket.
 */
#include "dazerev/gv-input.hpp"

#include <cctype>
#include <iostream>
#include <stdexcept>

namespace gv {

namespace {

bool is_open(char c) { return c == '[' || c == '{' || c == '('; }
bool is_close(char c) { return c == ']' || c == '}' || c == ')'; }
// The cast matters because std::isspace is undefined for negative values other than EOF, which a
// signed char can produce.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::vector<int> ReadVector(std::istream &in)
{
  std::vector<int> result;
  char c;
  in >> std::ws;
  if (!in.get(c) || !is_open(c)) throw std::invalid_argument("Missing vector opening bracket.");
  for (;;) {
    in >> std::ws;
    if (!in.get(c)) {
      // The failed read left error flags set; clearing them lets the caller go on using the
      // stream. "[1, 2" thus yields {1, 2}.
      in.clear();
      return result;
    }
    if (is_close(c)) {
      in.clear();
      return result;
    }
    // Commas are skipped wherever they stand, so "[1,,2,]" also yields {1, 2}.
    if (c == ',' || is_space(c)) continue;
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-')
      throw std::invalid_argument("Failed to parse input as integer.");
    // The character is returned so that the extraction sees the whole number with its sign. A
    // leading "+" has already been refused above.
    in.putback(c);
    int x;
    // A lone "-" or a value outside the int range fails the extraction.
    if (!(in >> x)) throw std::invalid_argument("Failed to parse input as integer.");
    result.push_back(x);
  }
}

std::vector<std::vector<int>> ReadVectors(std::istream &in, bool ragged)
{
  std::vector<std::vector<int>> result;
  char c;
  in >> std::ws;
  if (!in.get(c) || !is_open(c)) throw std::invalid_argument("Missing matrix opening bracket.");
  for (;;) {
    in >> std::ws;
    // "[]" gives an empty list without an error; whether that is acceptable is decided by the
    // caller.
    if (!in.get(c) || is_close(c)) {
      in.clear();
      return result;
    }
    if (c == ',' || is_space(c)) continue;
    if (!is_open(c)) throw std::invalid_argument("Missing vector opening bracket.");
    // ReadVector expects to consume the opening bracket itself.
    in.putback(c);
    std::vector<int> v = ReadVector(in);
    if (v.empty()) throw std::invalid_argument("Read vector with zero size.");
    // The first vector sets the width: "[[1,2],[3]]" is refused unless ragged is set.
    if (!ragged && !result.empty() && v.size() != result.front().size())
      throw std::invalid_argument("All vectors must be the same size.");
    result.push_back(std::move(v));
  }
}

}  // namespace gv

namespace {

void announce(const char *text) { std::cerr << text << std::endl; }

}  // namespace

// Curves, charge matrix and intersection numbers must be non-empty. Light-cone curves, grading and
// nef partition may be empty but still need their brackets, or the reads after them would shift by
// one list.
void readArguments(int argc, char **argv, std::vector<std::vector<int>> &curves,
                   std::vector<std::vector<int>> &lightConeCurves, std::vector<int> &grading,
                   std::vector<std::vector<int>> &glsm, std::vector<std::vector<int>> &nefPartition,
                   std::vector<std::vector<int>> &intersections, std::vector<int> &settings,
                   std::istream &in)
{
  (void)argc;
  (void)argv;
  announce("Reading input curves...");
  curves = gv::ReadVectors(in, false);
  if (curves.empty()) throw std::invalid_argument("Empty curve list.");
  announce("Reading curves whose past light cone will be computed...");
  lightConeCurves = gv::ReadVectors(in, false);
  announce("Reading grading vector...");
  grading = gv::ReadVector(in);
  announce("Reading GLSM charge matrix...");
  glsm = gv::ReadVectors(in, false);
  if (glsm.empty()) throw std::invalid_argument("Empty GLSM charge matrix.");
  announce("Reading nef-partition...");
  nefPartition = gv::ReadVectors(in, true);
  announce("Reading intersection numbers...");
  intersections = gv::ReadVectors(in, false);
  if (intersections.empty()) throw std::invalid_argument("Empty intersection numbers array.");
  announce("Reading computation settings...");
  settings = gv::ReadVector(in);
  // This count also catches settings cut short: "[10, 50, 0" parses as three values and is refused
  // here.
  if (settings.size() != 4)
    throw std::invalid_argument("Computation settings must have exactly 4 entries.");
}

void readArguments(int argc, char **argv, std::vector<std::vector<int>> &curves,
                   std::vector<std::vector<int>> &lightConeCurves, std::vector<int> &grading,
                   std::vector<std::vector<int>> &glsm, std::vector<std::vector<int>> &nefPartition,
                   std::vector<std::vector<int>> &intersections, std::vector<int> &settings)
{
  readArguments(argc, argv, curves, lightConeCurves, grading, glsm, nefPartition, intersections,
                settings, std::cin);
}
