// A glue module that a host program loads next to the engine: it computes
// the classic Groebner basis of a fixture system (the input format of
// examples/gb) and compares it with the expected basis, line by line.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine.hpp"
#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "newdelete.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "rings/ZZp.hpp"
#include "support/polys.hpp"

namespace {

// A file that cannot be opened gives an empty vector, because the first getline already fails.
std::vector<std::string> content_lines(const std::string &path)
{
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

// Splits at commas and drops empty pieces, so "x,,y," gives x and y. Spaces are not trimmed.
std::vector<std::string> split_names(const std::string &s)
{
  std::vector<std::string> names;
  std::stringstream in(s);
  std::string name;
  while (std::getline(in, name, ','))
    if (!name.empty()) names.push_back(name);
  return names;
}

std::string run(const char *input, const char *expected)
{
  std::vector<std::string> lines = content_lines(input);
  // Three header lines and at least one polynomial are required. An unreadable file ends here too,
  // with no lines at all.
  if (lines.size() < 4) return std::string("cannot read ") + input;
  const PolyRing *R = xqtest::make_poly_ring(Z_mod::create(std::stoi(lines[0])),
                                             split_names(lines[1]), lines[2]);
  // The target has rank one, so each polynomial becomes a column with its single entry in
  // component 0.
  MatrixConstructor mat(R->make_FreeModule(1), 0);
  for (size_t i = 3; i < lines.size(); i++)
    mat.append(R->make_vec(0, xqtest::poly(R, lines[i])));
  // Every variable gets weight 1.
  Xq_arrayint w = Xq_makearrayint(R->n_vars());
  for (int i = 0; i < R->n_vars(); i++) w->array[i] = 1;
  GBComputation *G = GBComputation::choose_gb(mat.to_matrix(), false, 0, w, false, -1, 0, 0, 0, 10);
  if (G == nullptr) return "no computation: " + take_error_message();
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  if (G->status() != StatusDone) return "the computation did not finish";
  const Matrix *gb = G->get_gb();
  // Keeps G reachable for the collector until its basis has been fetched.
  GC_reachable_here(G);

  // The elements live in collected memory, so their container must be one the collector scans; a
  // buffer from the host's operator new is not.
  gc_vector<ring_elem> want;
  for (const std::string &line : content_lines(expected)) want.push_back(xqtest::poly(R, line));
  // Comparing the sizes first keeps the index into want within range below.
  if (static_cast<size_t>(gb->n_cols()) != want.size())
    return "basis of " + std::to_string(gb->n_cols()) + " elements, expected " +
           std::to_string(want.size());
  const Ring *K = R->getCoefficients();
  for (int i = 0; i < gb->n_cols(); i++)
    {
      ring_elem f = gb->elem(0, i);
      // Scales the element to leading coefficient 1, so 2x + 4 becomes x + 2. The expected file
      // must therefore list monic polynomials, in the order of the basis.
      f = R->mult_by_coeff(f, K->invert(R->lead_flat_coeff(f)));
      if (!R->is_equal(f, want[static_cast<size_t>(i)]))
        return "element " + std::to_string(i) + " is " + xqtest::str(R, f) + ", expected " +
               xqtest::str(R, want[static_cast<size_t>(i)]);
    }
  return "";
}

}  // namespace

// 0 when the basis is the expected one; otherwise 1 and a message in msg.
extern "C" int xq_host_gb(const char *input, const char *expected, char *msg, size_t msglen)
{
  // Declared outside the try block so that a returned message and an exception's text leave by the
  // same path, and no std::exception crosses the C boundary.
  std::string m;
  try
    {
      IXq_initialize();
      m = run(input, expected);
    }
  catch (const std::exception &e)
    {
      m = e.what();
    }
  // snprintf cuts a long message to msglen and still terminates it.
  snprintf(msg, msglen, "%s", m.c_str());
  return m.empty() ? 0 : 1;
}
