/*
 * Turns short strings into engine rings, polynomials, vectors and matrices, and prints them back
 * so that tests can compare plain text. Element text is parsed in poly, which asks variable_names
 * for the names it may contain, so names given through set_variable_names must be stored before
 * the first parse that needs them. The ring makers initialise the engine first and turn null
 * results into std::invalid_argument. Vectors and matrices are cut up by split, and their entries
 * then go through poly one at a time.
 */
#include "support/polys.hpp"

#include <map>
#include <stdexcept>

#include "engine.hpp"
#include "free-modules/freemod.hpp"
#include "interface/aring.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monordering.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "poly-parser.hpp"
#include "ring-elements/ring-element.hpp"

namespace xqtest {
namespace {

// A static map: its nodes hold rings, so they are scanned (and kept).
using NameMap = std::map<const Ring *, std::vector<std::string>, std::less<const Ring *>,
                         traceable_allocator<std::pair<const Ring *const, std::vector<std::string>>>>;

// The map is built on the first call, and callers get a reference, so what set_variable_names
// stores is what variable_names later finds.
NameMap &registered_names()
{
  static NameMap names;
  return names;
}

std::string trim(const std::string &s)
{
  size_t a = s.find_first_not_of(" \t\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\n");
  return s.substr(a, b - a + 1);
}

// Cuts only where the parenthesis depth is 0: "(x,y), z" at ',' gives "(x,y)" and "z". The parts
// come back trimmed, and there is at least one: empty text gives a single empty part.
std::vector<std::string> split(const std::string &s, char sep)
{
  std::vector<std::string> parts;
  size_t start = 0;
  int depth = 0;
  for (size_t i = 0; i < s.size(); i++)
    {
      if (s[i] == '(') depth++;
      if (s[i] == ')') depth--;
      if (s[i] == sep && depth == 0)
        {
          parts.push_back(trim(s.substr(start, i - start)));
          start = i + 1;
        }
    }
  // What follows the last separator is a part too, even when empty: "x," gives "x" and "".
  parts.push_back(trim(s.substr(start)));
  return parts;
}

unsigned long parse_prime(const std::string &digits, const std::string &description)
{
  // std::stoul would skip leading blanks, accept a sign and stop at the first non-digit, so "7x"
  // would pass as 7. Checking each character first rules that out.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
    throw std::invalid_argument("unknown coefficient ring \"" + description + "\"");
  return std::stoul(digits);
}

}  // namespace

const Ring *coefficient_ring(const std::string &description)
{
  IXq_initialize();
  std::string d = trim(description);
  std::string variant;
  // The first colon separates ring and variant: "ZZ/101:flint" becomes d = "ZZ/101" and variant =
  // "flint".
  size_t colon = d.find(':');
  if (colon != std::string::npos)
    {
      variant = trim(d.substr(colon + 1));
      d = trim(d.substr(0, colon));
    }
  const Ring *K = nullptr;
  if (d == "ZZ")
    K = variant.empty() ? static_cast<const Ring *>(globalZZ) : rawARingZZFlint();
  else if (d == "QQ")
    K = variant.empty() ? static_cast<const Ring *>(globalQQ) : rawARingQQFlint();
  else if (d.compare(0, 3, "ZZ/") == 0)
    {
      unsigned long p = parse_prime(d.substr(3), description);
      if (variant.empty())
        K = rawARingZZp(p);
      else if (variant == "flint")
        K = rawARingZZpFlint(p);
    }
  // K is still null when no branch matched, when the variant after ZZ/p is unknown, or when a
  // maker returned null; all three end here.
  if (K == nullptr)
    throw std::invalid_argument("unknown coefficient ring \"" + description + "\"");
  return K;
}

const PolyRing *make_graded_poly_ring(const Ring *K, const std::vector<std::string> &names,
                                      const std::string &ordering, int ndegrees,
                                      const std::vector<int> &degrees,
                                      const std::vector<int> &heft)
{
  IXq_initialize();
  int n = static_cast<int>(names.size());
  const MonomialOrdering *mo = MonomialOrderings::fromString(ordering, n);
  if (mo == nullptr)
    throw std::invalid_argument("bad ordering \"" + ordering + "\"");
  // Works on a copy because the default is filled in: with ndegrees 2 an empty heft becomes {1,
  // 1}.
  std::vector<int> h = heft;
  if (h.empty()) h.assign(static_cast<size_t>(ndegrees), 1);
  const PolynomialRing *D = PolyRing::get_degree_ring(ndegrees);
  Monoid *M = Monoid::create(mo, names, D, degrees, h);
  if (M == nullptr)
    throw std::invalid_argument("cannot make the monoid: " + take_error_message());
  const PolyRing *R = PolyRing::create(K, M);
  if (R == nullptr)
    throw std::invalid_argument("cannot make the ring: " + take_error_message());
  return R;
}

const PolyRing *make_poly_ring(const Ring *K, const std::vector<std::string> &names,
                               const std::string &ordering)
{
  std::vector<int> degrees(names.size(), 1);
  return make_graded_poly_ring(K, names, ordering, 1, degrees, {1});
}

const PolyRing *make_poly_ring(const std::string &coefficients,
                               const std::vector<std::string> &names,
                               const std::string &ordering)
{
  return make_poly_ring(coefficient_ring(coefficients), names, ordering);
}

std::vector<std::string> variable_names(const Ring *R)
{
  // Registered names come first, even for a polynomial ring whose monoid has names of its own.
  // Using find rather than [] keeps a lookup from adding an empty entry for R.
  auto it = registered_names().find(R);
  if (it != registered_names().end()) return it->second;
  if (const PolynomialRing *P = R->cast_to_PolynomialRing())
    return P->getMonoid()->getVariableNames();
  return {};
}

void set_variable_names(const Ring *R, const std::vector<std::string> &names)
{
  // Names set earlier for the same ring are replaced. The key is the ring's address, so two equal
  // rings made separately have separate entries.
  registered_names()[R] = names;
}

ring_elem poly(const Ring *R, const std::string &text)
{
  return parse_ring_elem(R, variable_names(R), text);
}

RingElement *elem(const Ring *R, const std::string &text)
{
  return RingElement::make_raw(R, poly(R, text));
}

std::string str(const Ring *R, ring_elem f)
{
  buffer o;
  R->elem_text_out(o, f, true, false, false);
  return o.to_std_string();
}

std::string str(const RingElement *f)
{
  if (f == nullptr) return "<null>";
  buffer o;
  f->text_out(o);
  return o.to_std_string();
}

std::string str(const FreeModule *F)
{
  if (F == nullptr) return "<null>";
  buffer o;
  F->text_out(o);
  return o.to_std_string();
}

// Starts from the null vector and lets set_entry extend it. An empty part sets nothing but still
// counts as a position: "x,,y" puts x at component 0 and y at 2.
vec vector(const Ring *R, const std::string &entries)
{
  std::vector<std::string> parts = split(entries, ',');
  vec v = nullptr;
  for (size_t i = 0; i < parts.size(); i++)
    {
      if (parts[i].empty()) continue;
      ring_elem a = poly(R, parts[i]);
      R->set_entry(v, static_cast<int>(i), a);
    }
  return v;
}

// The caller chooses how many components are printed, since rank and not the vector sets the
// length of the text.
std::string str(const Ring *R, vec v, int rank)
{
  std::string s;
  for (int i = 0; i < rank; i++)
    {
      if (i > 0) s += ", ";
      s += str(R, R->get_entry(v, i));
    }
  return s;
}

const Matrix *matrix(const Ring *R, const std::vector<std::vector<std::string>> &rows)
{
  int nrows = static_cast<int>(rows.size());
  int ncols = nrows == 0 ? 0 : static_cast<int>(rows[0].size());
  // Row 0 fixes the width, and the other rows are checked against it before any entry is parsed,
  // because the loops below index each row up to ncols.
  for (auto &r : rows)
    if (static_cast<int>(r.size()) != ncols)
      throw std::invalid_argument("matrix rows of different lengths");
  MatrixConstructor mat(R->make_FreeModule(nrows), ncols);
  for (int i = 0; i < nrows; i++)
    for (int j = 0; j < ncols; j++)
      {
        const std::string &t = rows[static_cast<size_t>(i)][static_cast<size_t>(j)];
        ring_elem a = poly(R, t);
        if (!R->is_zero(a)) mat.set_entry(i, j, a);
      }
  // Must follow the loop, as the degrees are computed from the entries set there.
  mat.compute_column_degrees();
  return mat.to_matrix();
}

const Matrix *matrix(const Ring *R, const std::string &text)
{
  std::vector<std::vector<std::string>> rows;
  // split returns one empty part for blank text, which would make a 1 x 1 matrix; the test keeps
  // rows empty instead. A trailing ';' does add a row with one empty entry, so "x, y;" fails the
  // length check.
  if (!trim(text).empty())
    for (const std::string &row : split(text, ';')) rows.push_back(split(row, ','));
  return matrix(R, rows);
}

const Matrix *zero_matrix(const Ring *R, int nrows, int ncols)
{
  MatrixConstructor mat(R->make_FreeModule(nrows), ncols);
  return mat.to_matrix();
}

// Separators go between rows and between entries, never at the end. A matrix with 2 rows and no
// columns therefore prints as "; ".
std::string str(const Matrix *m)
{
  if (m == nullptr) return "<null>";
  const Ring *R = m->get_ring();
  std::string s;
  for (int i = 0; i < m->n_rows(); i++)
    {
      if (i > 0) s += "; ";
      for (int j = 0; j < m->n_cols(); j++)
        {
          if (j > 0) s += ", ";
          s += str(R, m->elem(i, j));
        }
    }
  return s;
}

}  // namespace xqtest
