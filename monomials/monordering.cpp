/*
 * Builds, combines, queries and prints monomial orderings held as flat lists of parts: blocks that
 * place variables, weight vectors that place none, and position markers for components. The
 * single-part constructors feed join or product, which string parts together and pad weight
 * vectors with leading zeros, so that entry j of a vector speaks of variable j of the whole
 * ordering. The sign test and the matrix conversion walk the parts in order and rely on that
 * padding. The parser at the end turns a text description into pieces and hands them to join.
 */
#include "monomials/monordering.hpp"

#include <cctype>
#include <cstring>

#include "exceptions.hpp"
#include "interface/xq-mem.hpp"
#include "newdelete.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

namespace {

// Stepped once per ordering built, so the hash marks one ordering object: two orderings made from
// equal parts still get different hashes.
int32_t next_ordering_hash = 23023421;

// Copies wts, so the caller's array may change or die afterwards. The weights pointer stays null
// when no array is given or nvars is not positive; code that reads weights has to test for that.
MonomialOrderingPart *make_part(int type, int nvars, const int32_t *wts)
{
  auto p = static_cast<MonomialOrderingPart *>(getmem(sizeof(MonomialOrderingPart)));
  p->type = type;
  p->variable_count = nvars;
  p->weights = nullptr;
  if (wts != nullptr && nvars > 0)
    {
      p->weights = newarray_atomic<int32_t>(static_cast<size_t>(nvars));
      memcpy(p->weights, wts, static_cast<size_t>(nvars) * sizeof(int32_t));
    }
  return p;
}

// A Weights part of offset + m entries: offset zeros, then p's weights.
MonomialOrderingPart *shifted_weights(const MonomialOrderingPart *p, int offset)
{
  int m = p->variable_count;
  int total = offset + m;
  auto q = static_cast<MonomialOrderingPart *>(getmem(sizeof(MonomialOrderingPart)));
  q->type = MO_WEIGHTS;
  q->variable_count = total;
  q->weights = nullptr;
  if (total > 0)
    {
      // The cleared block supplies the leading zeros, and the loop writes only from offset on:
      // offset 2 with weights {3,1} gives {0,0,3,1}.
      q->weights = newarray_atomic_clear<int32_t>(static_cast<size_t>(total));
      if (p->weights != nullptr)
        for (int i = 0; i < m; i++) q->weights[offset + i] = p->weights[i];
    }
  return q;
}

const MonomialOrdering *make_ordering(const gc_vector<MonomialOrderingPart *> &parts)
{
  size_t len = parts.size();
  // The part pointers follow the struct in the same block, so the size depends on len and parts
  // cannot be added later.
  auto mo = static_cast<MonomialOrdering *>(
      getmem(sizeof(MonomialOrdering) + len * sizeof(MonomialOrderingPart *)));
  mo->hash = next_ordering_hash++;
  mo->len = static_cast<int32_t>(len);
  for (size_t i = 0; i < len; i++) mo->array[i] = parts[i];
  return mo;
}

const MonomialOrdering *one_part(int type, int nvars, const int32_t *wts = nullptr)
{
  return make_ordering({make_part(type, nvars, wts)});
}

// These range tests hold only while the enumerators of each family stay contiguous between the
// named ends; a new type declared inside a range is accepted by it.
bool is_block_type(int t) { return t >= MO_LEX && t <= MO_NC_LEX; }
bool is_lex_type(int t) { return t >= MO_LEX && t <= MO_LEX_TINY; }
bool is_grevlex_type(int t) { return t >= MO_GREVLEX && t <= MO_GREVLEX_TINY_WTS; }

const char *part_label(int type)
{
  switch (type)
    {
      case MO_LEX: return "Lex";
      case MO_LEX_SMALL: return "LexSmall";
      case MO_LEX_TINY: return "LexTiny";
      case MO_GREVLEX:
      case MO_GREVLEX_WTS: return "GRevLex";
      case MO_GREVLEX_SMALL:
      case MO_GREVLEX_SMALL_WTS: return "GRevLexSmall";
      case MO_GREVLEX_TINY:
      case MO_GREVLEX_TINY_WTS: return "GRevLexTiny";
      case MO_REVLEX: return "RevLex";
      case MO_WEIGHTS: return "Weights";
      case MO_GROUP_LEX: return "GroupLex";
      case MO_GROUP_REVLEX: return "GroupRevLex";
      case MO_NC_LEX: return "NCLex";
      default: return nullptr;
    }
}

}  // namespace

bool isPositionPart(const MonomialOrderingPart *p)
{
  return p->type == MO_POSITION_UP || p->type == MO_POSITION_DOWN;
}
bool isWeightsPart(const MonomialOrderingPart *p) { return p->type == MO_WEIGHTS; }

const MonomialOrdering *MonomialOrderings::Lex(int nvars) { return one_part(MO_LEX, nvars); }
const MonomialOrdering *MonomialOrderings::Lex2(int nvars) { return one_part(MO_LEX_SMALL, nvars); }
const MonomialOrdering *MonomialOrderings::Lex4(int nvars) { return one_part(MO_LEX_TINY, nvars); }
const MonomialOrdering *MonomialOrderings::RevLex(int nvars) { return one_part(MO_REVLEX, nvars); }
const MonomialOrdering *MonomialOrderings::GroupLex(int nvars)
{
  return one_part(MO_GROUP_LEX, nvars);
}
const MonomialOrdering *MonomialOrderings::GroupRevLex(int nvars)
{
  return one_part(MO_GROUP_REVLEX, nvars);
}
const MonomialOrdering *MonomialOrderings::NCLex(int nvars) { return one_part(MO_NC_LEX, nvars); }
// Position parts have variable count 0, so the counting loops below can add them without moving a
// variable offset.
const MonomialOrdering *MonomialOrderings::PositionUp() { return one_part(MO_POSITION_UP, 0); }
const MonomialOrdering *MonomialOrderings::PositionDown() { return one_part(MO_POSITION_DOWN, 0); }

// Here variable_count is the length of the vector, not a number of variables placed, which is why
// code that counts variables has to leave MO_WEIGHTS out.
const MonomialOrdering *MonomialOrderings::Weights(const std::vector<int> &wts)
{
  return one_part(MO_WEIGHTS, static_cast<int>(wts.size()), wts.data());
}

// Answers null, with the message set through ERROR, at the first degree that is not positive.
// Degrees {1,1,1} are stored as an unweighted type without a vector, while {1,2,1} with packing 4
// becomes MO_GREVLEX_TINY_WTS with its own copy of the degrees. A packing other than 2 or 4
// selects the plain type. An empty list counts as all ones.
const MonomialOrdering *MonomialOrderings::GRevLex(const std::vector<int> &degs, int packing)
{
  bool all_one = true;
  for (int d : degs)
    {
      if (d <= 0)
        {
          ERROR("grevlex: expected all degrees to be positive");
          return nullptr;
        }
      if (d > 1) all_one = false;
    }
  int n = static_cast<int>(degs.size());
  int type;
  if (all_one)
    type = packing == 2 ? MO_GREVLEX_SMALL : packing == 4 ? MO_GREVLEX_TINY : MO_GREVLEX;
  else
    type = packing == 2   ? MO_GREVLEX_SMALL_WTS
           : packing == 4 ? MO_GREVLEX_TINY_WTS
                          : MO_GREVLEX_WTS;
  return one_part(type, n, all_one ? nullptr : degs.data());
}

// A negative nvars is clamped to 0, since the cast to size_t would otherwise ask for a huge
// vector.
const MonomialOrdering *MonomialOrderings::GRevLex(int nvars)
{
  return GRevLex(std::vector<int>(static_cast<size_t>(nvars > 0 ? nvars : 0), 1), 1);
}
const MonomialOrdering *MonomialOrderings::GRevLex2(int nvars)
{
  return GRevLex(std::vector<int>(static_cast<size_t>(nvars > 0 ? nvars : 0), 1), 2);
}
const MonomialOrdering *MonomialOrderings::GRevLex4(int nvars)
{
  return GRevLex(std::vector<int>(static_cast<size_t>(nvars > 0 ? nvars : 0), 1), 4);
}

// A weight vector is taken to start at the first variable not yet placed: Lex(2), Weights {3,1},
// GRevLex(2) yields the weights {0,0,3,1}. The running count includes blocks of the same input, so
// a vector that an earlier join has padded behind a block is padded again; product is the one that
// takes finished orderings.
const MonomialOrdering *MonomialOrderings::join(const MonomialOrdering *const *mos, size_t nmos)
{
  gc_vector<MonomialOrderingPart *> parts;
  int count = 0;
  for (size_t m = 0; m < nmos; m++)
    for (int i = 0; i < mos[m]->len; i++)
      {
        MonomialOrderingPart *p = mos[m]->array[i];
        // An empty block orders nothing, and keeping it would make isLex or isGRevLex see a second
        // part.
        if (is_block_type(p->type) && p->variable_count <= 0) continue;
        if (p->type == MO_WEIGHTS)
          parts.push_back(shifted_weights(p, count));
        else
          {
            // The part is shared with the input ordering, not copied, so a part must not be
            // modified once it belongs to an ordering.
            parts.push_back(p);
            count += p->variable_count;
          }
      }
  return make_ordering(parts);
}

// Puts the orderings on consecutive groups of variables. Weights inside an input already count
// from that input's first variable, so the offset moves once per input and not per block: Lex(2)
// with {Weights {1,1}, GRevLex(2)} gives Lex(2), Weights {0,0,1,1}, GRevLex(2). Unlike join, it
// copies each part and keeps blocks of no variables.
const MonomialOrdering *MonomialOrderings::product(const MonomialOrdering *const *mos, size_t nmos)
{
  gc_vector<MonomialOrderingPart *> parts;
  int offset = 0;
  for (size_t m = 0; m < nmos; m++)
    {
      const MonomialOrdering *mo = mos[m];
      // A working copy of this ordering's parts, shifted by the offset.
      gc_vector<MonomialOrderingPart *> copies;
      int nvars = 0;
      for (int i = 0; i < mo->len; i++)
        {
          const MonomialOrderingPart *p = mo->array[i];
          if (p->type == MO_WEIGHTS)
            copies.push_back(shifted_weights(p, offset));
          else
            {
              copies.push_back(make_part(p->type, p->variable_count, p->weights));
              nvars += p->variable_count;
            }
        }
      const MonomialOrdering *copy = make_ordering(copies);
      for (int i = 0; i < copy->len; i++) parts.push_back(copy->array[i]);
      offset += nvars;
    }
  return make_ordering(parts);
}

int MonomialOrderings::numberOfVariables(const MonomialOrdering *mo)
{
  int n = 0;
  for (int i = 0; i < mo->len; i++)
    if (mo->array[i]->type != MO_WEIGHTS) n += mo->array[i]->variable_count;
  return n;
}

int MonomialOrderings::numberOfInvertibleVariables(const MonomialOrdering *mo)
{
  int n = 0;
  for (int i = 0; i < mo->len; i++)
    {
      int t = mo->array[i]->type;
      if (t == MO_GROUP_LEX || t == MO_GROUP_REVLEX) n += mo->array[i]->variable_count;
    }
  return n;
}

namespace {
// Whether mo has, besides position parts, exactly one part, of a type that
// is_type accepts.
bool is_single_block(const MonomialOrdering *mo, bool (*is_type)(int))
{
  // Two accepted blocks in a row also answer false, as does an ordering with position parts alone.
  int found = 0;
  for (int i = 0; i < mo->len; i++)
    {
      const MonomialOrderingPart *p = mo->array[i];
      if (isPositionPart(p)) continue;
      if (!is_type(p->type)) return false;
      found++;
    }
  return found == 1;
}
}  // namespace

bool MonomialOrderings::isLex(const MonomialOrdering *mo)
{
  return is_single_block(mo, is_lex_type);
}

bool MonomialOrderings::isGRevLex(const MonomialOrdering *mo)
{
  return is_single_block(mo, is_grevlex_type);
}

std::vector<int> MonomialOrderings::firstWeightVector(const MonomialOrdering *mo)
{
  std::vector<int> result;
  // Only a vector in the very first place counts; one behind a block or a position part gives the
  // same empty answer as no weights at all.
  if (mo->len == 0 || mo->array[0]->type != MO_WEIGHTS) return result;
  const MonomialOrderingPart *p = mo->array[0];
  int n = numberOfVariables(mo);
  // One entry per variable, whatever the vector's length: Weights {2} over 3 variables gives
  // {2,0,0}, and surplus entries are cut.
  result.assign(static_cast<size_t>(n > 0 ? n : 0), 0);
  if (p->weights != nullptr)
    for (int i = 0; i < n && i < p->variable_count; i++) result[i] = p->weights[i];
  return result;
}

// Collects the variables that the ordering puts below 1. The first part that decides variable j
// fixes the sign in relation[j], and 0 means undecided. With Weights {1,0} and then RevLex(2),
// variable 0 gets 1 from the weights, RevLex can give -1 only to variable 1, and the result is
// {1}.
std::vector<int> MonomialOrderings::nonTermOrderVariables(const MonomialOrdering *mo)
{
  int n = numberOfVariables(mo);
  std::vector<int> relation(static_cast<size_t>(n > 0 ? n : 0), 0);
  int offset = 0;
  for (int i = 0; i < mo->len; i++)
    {
      const MonomialOrderingPart *p = mo->array[i];
      switch (p->type)
        {
            case MO_WEIGHTS: {
              int top = n < p->variable_count ? n : p->variable_count;
              if (p->weights == nullptr) break;
              // Variables before offset already have a sign from their own block, so the scan may
              // start at offset.
              for (int j = offset; j < top; j++)
                if (relation[j] == 0)
                  relation[j] = p->weights[j] > 0 ? 1 : p->weights[j] < 0 ? -1 : 0;
              break;
            }
          case MO_POSITION_UP:
          case MO_POSITION_DOWN: break;
            default: {
              // A block signs each of its undecided variables, and n is the sum of the block
              // sizes, so no entry should still be 0 after the last part; the check below guards
              // this.
              int value = (p->type == MO_REVLEX || p->type == MO_GROUP_REVLEX) ? -1 : 1;
              for (int j = offset; j < offset + p->variable_count && j < n; j++)
                if (j >= 0 && relation[j] == 0) relation[j] = value;
              offset += p->variable_count;
            }
        }
    }
  std::vector<int> result;
  for (int j = 0; j < n; j++)
    {
      if (relation[j] == 0)
        INTERNAL_ERROR("relation[i] should not be 0");
      else if (relation[j] < 0)
        result.push_back(j);
    }
  return result;
}

std::string MonomialOrderings::toString(const MonomialOrdering *mo)
{
  buffer o;
  o << "MonomialOrder => {";
  for (int i = 0; i < mo->len; i++)
    {
      const MonomialOrderingPart *p = mo->array[i];
      o << (i == 0 ? "\n    " : ",\n    ");
      if (p->type == MO_POSITION_UP)
        {
          o << "Position => Up";
          continue;
        }
      if (p->type == MO_POSITION_DOWN)
        {
          o << "Position => Down";
          continue;
        }
      const char *label = part_label(p->type);
      if (label == nullptr)
        {
          o << "UNKNOWN";
          continue;
        }
      o << label << " => ";
      // GRevLex shows one degree per variable, ones when no vector is stored, so its size is read
      // off the list; the remaining blocks print their variable count.
      switch (p->type)
        {
          case MO_GREVLEX:
          case MO_GREVLEX_SMALL:
          case MO_GREVLEX_TINY:
            o << "{";
            for (int j = 0; j < p->variable_count; j++) o << (j == 0 ? "1" : ",1");
            o << "}";
            break;
          case MO_GREVLEX_WTS:
          case MO_GREVLEX_SMALL_WTS:
          case MO_GREVLEX_TINY_WTS:
          case MO_WEIGHTS:
            if (p->weights == nullptr) break;
            o << "{";
            for (int j = 0; j < p->variable_count; j++)
              {
                if (j > 0) o << ",";
                o << p->weights[j];
              }
            o << "}";
            break;
          default: o << p->variable_count;
        }
    }
  o << "\n    }";
  return o.to_std_string();
}

// Appends rows of n integers to mat, to be compared from the first row down, with a base order
// settling ties. The last block's unit rows are cut because the base order does their work:
// GRevLex(3) produces (1,1,1), (0,0,-1), (0,-1,0) and keeps only (1,1,1), with base_is_revlex
// true. A lone Lex block leaves no rows and sets base_is_revlex to false.
bool monomialOrderingToMatrix(const MonomialOrdering &mo, std::vector<int> &mat,
                              bool &base_is_revlex, int &component_direction,
                              int &component_position)
{
  enum { NONE, LEX, REVLEX, WEIGHTS } last = NONE;
  int n = MonomialOrderings::numberOfVariables(&mo);
  if (n < 0) n = 0;
  base_is_revlex = true;
  component_direction = 0;
  // Counts the rows ahead of the position part; -2 means there is none, and -1 that it comes after
  // the base order as well.
  component_position = -2;
  if (mo.len == 0) return true;
  // The size mat is cut back to if the block being read proves to be the last one.
  size_t remembered = mat.size();
  // t is the first variable of the next block; r counts the rows produced, including those cut at
  // the end.
  int t = 0, r = 0;
  auto unit_row = [&](int k, int value) {
    size_t start = mat.size();
    mat.resize(start + static_cast<size_t>(n), 0);
    if (k >= 0 && k < n) mat[start + static_cast<size_t>(k)] = value;
  };
  for (int i = 0; i < mo.len; i++)
    {
      const MonomialOrderingPart *p = mo.array[i];
      int m = p->variable_count;
      switch (p->type)
        {
          case MO_LEX:
          case MO_LEX_SMALL:
          case MO_LEX_TINY:
            remembered = mat.size();
            for (int k = t; k < t + m; k++) unit_row(k, 1);
            t += m;
            r += m;
            last = LEX;
            break;
          case MO_GREVLEX:
          case MO_GREVLEX_SMALL:
          case MO_GREVLEX_TINY:
          case MO_GREVLEX_WTS:
          case MO_GREVLEX_SMALL_WTS:
            case MO_GREVLEX_TINY_WTS: {
              size_t start = mat.size();
              mat.resize(start + static_cast<size_t>(n), 0);
              for (int k = 0; k < m && t + k < n; k++)
                mat[start + static_cast<size_t>(t + k)] = p->weights != nullptr ? p->weights[k] : 1;
              // Marked after the degree row, so that row survives when this block is last.
              remembered = mat.size();
              // The first variable needs no row: once the degree and the other m - 1 exponents
              // agree, so does its own. With the degree row that makes m rows, matching the step
              // of r.
              for (int k = t + m - 1; k >= t + 1; k--) unit_row(k, -1);
              t += m;
              r += m;
              last = REVLEX;
              break;
            }
          case MO_REVLEX:
            // There is no degree row to keep here, so a final RevLex block loses all its rows.
            remembered = mat.size();
            for (int k = t + m - 1; k >= t; k--) unit_row(k, -1);
            t += m;
            r += m;
            last = REVLEX;
            break;
            case MO_WEIGHTS: {
              size_t start = mat.size();
              mat.resize(start + static_cast<size_t>(n), 0);
              if (p->weights != nullptr)
                for (int k = 0; k < m && k < n; k++)
                  mat[start + static_cast<size_t>(k)] = p->weights[k];
              remembered = mat.size();
              r += 1;
              last = WEIGHTS;
              break;
            }
          // Rows already appended for earlier parts stay in mat when the answer is false.
          case MO_GROUP_LEX:
          case MO_GROUP_REVLEX:
          case MO_NC_LEX: return false;
          case MO_POSITION_UP:
          case MO_POSITION_DOWN:
            // Leaves last alone, so a position part behind the final block does not stop that
            // block's rows from being cut. A later position part overwrites an earlier one.
            component_direction = p->type == MO_POSITION_UP ? 1 : -1;
            component_position = r;
            break;
          default: break;
        }
    }
  // Since r still includes the cut rows, it can be compared with component_position: Lex(2),
  // Position Up has both at 2 and gives -1, while Position Up, Lex(2) stays at 0. After a final
  // weight vector nothing is cut and the position remains a row count.
  if (last == LEX)
    {
      mat.resize(remembered);
      base_is_revlex = false;
      if (component_position == r) component_position = -1;
    }
  else if (last == REVLEX)
    {
      mat.resize(remembered);
      if (component_position == r) component_position = -1;
    }
  return true;
}

// Short descriptions --------------------------------------------------------

namespace {

// Cursor over the text for fromString. It holds a reference, so the string must outlive it; pos
// only moves forward and stays within the text. Failures throw exc::engine_error naming the
// current position.
struct DescriptionParser
{
  const std::string &s;
  size_t pos = 0;
  explicit DescriptionParser(const std::string &text) : s(text) {}

  [[noreturn]] void fail(const std::string &what) const
  {
    throw exc::engine_error("monomial ordering description: " + what + " at position " +
                            std::to_string(pos) + " in \"" + s + "\"");
  }
  void skip_space()
  {
    while (pos < s.size() && isspace(static_cast<unsigned char>(s[pos]))) pos++;
  }
  bool accept(char c)
  {
    skip_space();
    if (pos < s.size() && s[pos] == c)
      {
        pos++;
        return true;
      }
    return false;
  }
  // Matches a prefix, not a whole word, and on failure consumes only blanks. The comparison stops
  // at the end of the text, so a short remainder simply does not match.
  bool accept(const char *word)
  {
    skip_space();
    size_t len = strlen(word);
    if (s.compare(pos, len, word) != 0) return false;
    pos += len;
    return true;
  }
  // Lower-cases the word, so names match in any case. Digits belong to it: GRevLex4 arrives as
  // grevlex4, and fromString splits off the suffix. An empty result is left to the caller to
  // reject.
  std::string name()
  {
    skip_space();
    std::string w;
    while (pos < s.size() && (isalnum(static_cast<unsigned char>(s[pos])) || s[pos] == '_'))
      w += static_cast<char>(tolower(static_cast<unsigned char>(s[pos++])));
    return w;
  }
  int integer()
  {
    skip_space();
    size_t start = pos;
    if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) pos++;
    while (pos < s.size() && isdigit(static_cast<unsigned char>(s[pos]))) pos++;
    // The first test catches text with neither sign nor digit, the second a lone sign.
    if (start == pos || (pos == start + 1 && !isdigit(static_cast<unsigned char>(s[start]))))
      fail("expected an integer");
    try
      {
        return std::stoi(s.substr(start, pos - start));
    } catch (const std::exception &)
      {
        fail("integer out of range");
    }
  }
  // Accepts {} as an empty list; {1,} fails, because an integer must follow each comma.
  std::vector<int> int_list()
  {
    std::vector<int> v;
    if (!accept('{')) fail("expected '{'");
    if (accept('}')) return v;
    do v.push_back(integer());
    while (accept(','));
    if (!accept('}')) fail("expected '}'");
    return v;
  }
};

}  // namespace

// Reads comma-separated pieces and joins them, with placed summing the variables of the blocks. A
// block without a count takes all that remain: for nvars 5, "lex(2), grevlex" becomes Lex(2),
// GRevLex(3), whereas "lex, grevlex(2)" places 7 and throws.
const MonomialOrdering *MonomialOrderings::fromString(const std::string &description, int nvars)
{
  DescriptionParser in(description);
  gc_vector<const MonomialOrdering *> pieces;
  int placed = 0;
  in.skip_space();
  if (in.pos == description.size() && nvars == 0) return join(pieces);
  do
    {
      std::string w = in.name();
      if (w.empty()) in.fail("expected an ordering name");
      if (w == "position" || w == "positionup" || w == "positiondown" || w == "up" || w == "down")
        {
          bool up;
          if (w == "position")
            {
              if (!in.accept("=>")) in.fail("expected '=>'");
              std::string dir = in.name();
              if (dir != "up" && dir != "down") in.fail("expected Up or Down");
              up = dir == "up";
            }
          else
            up = (w == "positionup" || w == "up");
          pieces.push_back(up ? PositionUp() : PositionDown());
          // In a do-while, continue jumps to the condition, so the comma after this piece is still
          // consumed.
          continue;
        }
      if (w == "weights")
        {
          // Adds nothing to placed; join later pads the vector to start at the next unplaced
          // variable.
          pieces.push_back(Weights(in.int_list()));
          continue;
        }
      int packing = 1;
      std::string base = w;
      // Splits a packing suffix off the name. Only lex and grevlex have packed forms, so the
      // packing tests below make a name like revlex2 an unknown ordering.
      if (!base.empty() && (base.back() == '2' || base.back() == '4'))
        {
          packing = base.back() - '0';
          base.pop_back();
        }
      in.skip_space();
      if (base == "grevlex" && in.pos < description.size() && description[in.pos] == '{')
        {
          std::vector<int> degs = in.int_list();
          const MonomialOrdering *g = GRevLex(degs, packing);
          // GRevLex signals a bad degree by null and a stored message; taking that message turns
          // it into an exception like the parser's other errors.
          if (g == nullptr) throw exc::engine_error(take_error_message());
          pieces.push_back(g);
          placed += static_cast<int>(degs.size());
          continue;
        }
      // Without a count the remainder is clamped at 0, and join drops the empty block: "lex(3),
      // grevlex" with nvars 3 is just Lex(3).
      int count;
      if (in.accept('('))
        {
          count = in.integer();
          if (count < 0) in.fail("expected a nonnegative count");
          if (!in.accept(')')) in.fail("expected ')'");
        }
      else
        count = nvars - placed > 0 ? nvars - placed : 0;
      const MonomialOrdering *block = nullptr;
      if (base == "lex")
        block = packing == 2 ? Lex2(count) : packing == 4 ? Lex4(count) : Lex(count);
      else if (base == "grevlex")
        block = packing == 2 ? GRevLex2(count) : packing == 4 ? GRevLex4(count) : GRevLex(count);
      else if (packing == 1 && base == "revlex")
        block = RevLex(count);
      else if (packing == 1 && base == "grouplex")
        block = GroupLex(count);
      else if (packing == 1 && base == "grouprevlex")
        block = GroupRevLex(count);
      else if (packing == 1 && base == "nclex")
        block = NCLex(count);
      else
        in.fail("unknown ordering \"" + w + "\"");
      pieces.push_back(block);
      placed += count;
  } while (in.accept(','));
  in.skip_space();
  if (in.pos != description.size()) in.fail("unexpected text");
  if (placed != nvars)
    throw exc::engine_error("monomial ordering description \"" + description + "\" places " +
                            std::to_string(placed) + " variables, expected " +
                            std::to_string(nvars));
  return join(pieces);
}
