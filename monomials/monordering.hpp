// Monomial orderings in descriptive form.
//
// A MonomialOrdering is a list of parts: blocks of variables each with its
// own rule, weight vectors, and the place of the module component.  The
// variables of an ordering are those of its non-Weights parts, in order; a
// Weights part takes no variables of its own and weighs the whole exponent
// vector from variable 0 (combining orderings pads it with leading zeros).
//
// Position parts place the module component among the blocks.  Position Up
// means that a larger component index compares larger; Position Down the
// reverse.  Without a Position part the component is compared after every
// block, as Down.
//
// Orderings live in collected memory and never change once built; parts are
// shared between orderings.  Each new ordering takes the next value of a
// hash counter that starts at 23023421.
//
// Building one in C++:
//   MonomialOrderings::GRevLex(3)                        grevlex, 3 variables
//   MonomialOrderings::join({MonomialOrderings::Weights({1, 2}),
//                            MonomialOrderings::Lex(2),
//                            MonomialOrderings::PositionUp()})
//   MonomialOrderings::fromString("Weights{1,2},Lex,Position=>Up", 2)
// (see fromString for the short description syntax).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "interface/xq-types.hpp"

enum MonomialOrdering_type {
  MO_LEX = 1,
  MO_LEX_SMALL = 2,
  MO_LEX_TINY = 3,
  MO_GREVLEX = 4,
  MO_GREVLEX_SMALL = 5,
  MO_GREVLEX_TINY = 6,
  MO_GREVLEX_WTS = 7,
  MO_GREVLEX_SMALL_WTS = 8,
  MO_GREVLEX_TINY_WTS = 9,
  MO_REVLEX = 10,
  MO_WEIGHTS = 11,
  MO_GROUP_LEX = 12,
  MO_GROUP_REVLEX = 13,
  MO_NC_LEX = 14,
  MO_POSITION_UP = 15,
  MO_POSITION_DOWN = 16
};

struct MonomialOrderingPart
{
  int32_t type;            // a MonomialOrdering_type
  int32_t variable_count;  // block size; weight count for Weights; 0 for Position
  int32_t *weights;        // null, or variable_count values (pointer-free memory)
};

struct MonomialOrdering
{
  int32_t hash;
  int32_t len;
  MonomialOrderingPart *array[];  // len parts
};

// Lists of orderings handed in by the host: length at byte 0, pointers from
// byte 8.
typedef Xq_array_of<const MonomialOrdering> engine_RawMonomialOrderingArray_struct;
typedef engine_RawMonomialOrderingArray_struct *engine_RawMonomialOrderingArray;

class MonomialOrderings
{
 public:
  // One-part orderings with a fresh hash.
  static const MonomialOrdering *Lex(int nvars);
  static const MonomialOrdering *Lex2(int nvars);  // two exponents per word
  static const MonomialOrdering *Lex4(int nvars);  // four exponents per word
  static const MonomialOrdering *RevLex(int nvars);
  static const MonomialOrdering *GroupLex(int nvars);     // invertible variables
  static const MonomialOrdering *GroupRevLex(int nvars);  // invertible variables
  static const MonomialOrdering *NCLex(int nvars);
  static const MonomialOrdering *PositionUp();
  static const MonomialOrdering *PositionDown();
  static const MonomialOrdering *Weights(const std::vector<int> &wts);

  // Graded reverse lex with the given variable degrees (each >= 1; else
  // ERROR "grevlex: expected all degrees to be positive" and null).  Packing
  // 2 selects the Small form, 4 the Tiny form, anything else the plain one.
  static const MonomialOrdering *GRevLex(const std::vector<int> &degs, int packing);
  static const MonomialOrdering *GRevLex(const std::vector<int> &degs) { return GRevLex(degs, 1); }
  static const MonomialOrdering *GRevLex2(const std::vector<int> &degs) { return GRevLex(degs, 2); }
  static const MonomialOrdering *GRevLex4(const std::vector<int> &degs) { return GRevLex(degs, 4); }
  static const MonomialOrdering *GRevLex(int nvars);
  static const MonomialOrdering *GRevLex2(int nvars);
  static const MonomialOrdering *GRevLex4(int nvars);

  // join: the parts in order, blocks of no variables dropped, Weights parts
  // padded with the variables placed before them.  product: every part
  // copied, each ordering's parts shifted past the variables of the
  // orderings before it.
  static const MonomialOrdering *join(const MonomialOrdering *const *mos, size_t count);
  static const MonomialOrdering *product(const MonomialOrdering *const *mos, size_t count);
  static const MonomialOrdering *join(std::initializer_list<const MonomialOrdering *> mos)
  {
    return join(mos.begin(), mos.size());
  }
  static const MonomialOrdering *product(std::initializer_list<const MonomialOrdering *> mos)
  {
    return product(mos.begin(), mos.size());
  }
  // Lists of orderings built up before joining belong in a gc_vector: the
  // collector does not scan std::vector storage.
  template <typename Container>
  static const MonomialOrdering *join(const Container &mos)
  {
    return join(mos.data(), mos.size());
  }
  template <typename Container>
  static const MonomialOrdering *product(const Container &mos)
  {
    return product(mos.data(), mos.size());
  }

  // A short description, joined: comma-separated items, names in any case:
  //   Lex Lex2 Lex4 RevLex GroupLex GroupRevLex NCLex GRevLex GRevLex2 GRevLex4
  //     optionally with a count "(n)"; without one the block takes all
  //     variables not yet placed (of nvars);
  //   GRevLex{d1,...,dk} (also GRevLex2{..}, GRevLex4{..}): variable degrees;
  //   Weights{w1,...,wk};
  //   Position=>Up, Position=>Down (also PositionUp, PositionDown, Up, Down).
  // Examples: "grevlex", "lex(2),grevlex", "weights{1,1,0},revlex".
  // Throws exc::engine_error on a malformed description or when the blocks
  // do not hold exactly nvars variables.
  static const MonomialOrdering *fromString(const std::string &description, int nvars);

  static int hash(const MonomialOrdering *mo) { return mo->hash; }
  static int numberOfVariables(const MonomialOrdering *mo);
  static int numberOfInvertibleVariables(const MonomialOrdering *mo);
  // Exactly one Lex-family (GRevLex-family) part, every other part a Position.
  static bool isLex(const MonomialOrdering *mo);
  static bool isGRevLex(const MonomialOrdering *mo);
  // Empty unless the first part is Weights; then its weights cut or padded
  // with zeros to numberOfVariables entries.
  static std::vector<int> firstWeightVector(const MonomialOrdering *mo);
  // The variables (ascending) that the order makes smaller than 1.
  static std::vector<int> nonTermOrderVariables(const MonomialOrdering *mo);
  static std::string toString(const MonomialOrdering *mo);
};

bool isPositionPart(const MonomialOrderingPart *p);
bool isWeightsPart(const MonomialOrderingPart *p);

// The order as weight rows (numberOfVariables ints each), appended to mat:
// comparing the row values of two monomials in turn, then their exponents
// reverse-lexicographically (base_is_revlex) or lexicographically, gives
// the order.  component_direction: 1 Up, -1 Down, 0 no Position part;
// component_position: the row count before the Position part, -1 when it
// comes after every row, -2 without one.  False for orderings with group or
// noncommutative blocks (the rows of the blocks before them are written).
bool monomialOrderingToMatrix(const MonomialOrdering &mo, std::vector<int> &mat,
                              bool &base_is_revlex, int &component_direction,
                              int &component_position);
