// Readers of the Gopakumar-Vafa input: bracketed integer lists as a
// command-line front end passes them (see readArguments in computeGV.hpp).
#pragma once

#include <istream>
#include <vector>

namespace gv {

// One vector: an opening bracket ("[", "{" or "("), integers separated by
// commas and white space, a closing bracket ("]", "}" or ")"); brackets are
// not paired by kind.  Input that ends inside the vector ends it there.
// Refusals are std::invalid_argument.
std::vector<int> ReadVector(std::istream &in);

// A list of vectors in brackets.  Every vector has at least one entry and,
// unless ragged is set, the length of the first one.
std::vector<std::vector<int>> ReadVectors(std::istream &in, bool ragged);

}  // namespace gv

// Reads the seven inputs of gvcompute, in its argument order, announcing each
// on standard error: curves, light-cone curves, grading vector, GLSM charge
// matrix, nef partition (ragged), intersection numbers, settings (exactly 4
// entries).  The outputs are replaced; refusals are std::invalid_argument and
// leave the outputs read so far filled.  argc and argv are not used.  Meant
// for a command-line front end; the engine never calls it.
void readArguments(int argc, char **argv, std::vector<std::vector<int>> &curves,
                   std::vector<std::vector<int>> &lightConeCurves, std::vector<int> &grading,
                   std::vector<std::vector<int>> &glsm, std::vector<std::vector<int>> &nefPartition,
                   std::vector<std::vector<int>> &intersections, std::vector<int> &settings,
                   std::istream &in);
void readArguments(int argc, char **argv, std::vector<std::vector<int>> &curves,
                   std::vector<std::vector<int>> &lightConeCurves, std::vector<int> &grading,
                   std::vector<std::vector<int>> &glsm, std::vector<std::vector<int>> &nefPartition,
                   std::vector<std::vector<int>> &intersections, std::vector<int> &settings);
