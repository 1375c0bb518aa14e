/*
 * Packs monomials into fixed-length word arrays and unpacks, measures and prints them. Word 0 is a
 * hash, word 1 the component, then come the weights and finally the exponents. Hash and weights
 * are derived from the exponents at packing time, so code that changes an exponent must update
 * them too. The constructor fixes the layout and the random hash multipliers, which every packed
 * monomial of this object depends on.
 */
#include "f4/moninfo.hpp"

#include <cstdio>
#include <cstdlib>

#include "exceptions.hpp"
#include "monomials/monordering.hpp"

// With 3 variables and 2 weight vectors, firstvar is 4 and nslots is 7.
MonomialInfo::MonomialInfo(int nvars0, const MonomialOrdering *mo, const std::vector<int> &heft,
                           const std::vector<int> &module_heft)
    : nvars(nvars0),
      nslots(0),
      hashfcn(nullptr),
      mask(0x10000000),
      firstvar(0),
      nweights(0),
      heft_vector(heft),
      module_heft_vector(module_heft),
      tiebreaker(true),
      component_direction(0),
      component_position(-2),
      order_is_expressible(true),
      ncalls_compare(0),
      ncalls_mult(0),
      ncalls_get_component(0),
      ncalls_from_exponent_vector(0),
      ncalls_to_exponent_vector(0),
      ncalls_to_varpower(0),
      ncalls_from_varpower(0),
      ncalls_is_equal(0),
      ncalls_is_equal_true(0),
      ncalls_divide(0),
      ncalls_weight(0),
      ncalls_unneeded(0),
      ncalls_quotient_as_vp(0)
{
  hashfcn = new monomial_word[static_cast<size_t>(nvars > 0 ? nvars : 1)];
  // The multipliers are random per object, so hash words packed by different objects must not be
  // compared.
  for (int i = 0; i < nvars; i++) hashfcn[i] = rand();
  if (mo != nullptr)
    order_is_expressible = monomialOrderingToMatrix(*mo, weight_vectors, tiebreaker,
                                                    component_direction, component_position);
  // weight_vectors holds its rows end to end, nvars entries each: 6 entries for 3 variables make 2
  // weights. The test avoids dividing by zero when there are no variables.
  nweights = nvars == 0 ? 0 : static_cast<int>(weight_vectors.size()) / nvars;
  firstvar = nweights + 2;
  nslots = nvars + nweights + 2;
}

MonomialInfo::~MonomialInfo() { delete[] hashfcn; }

// Adds the component's own heft to the weighted exponents. A component heft of 2, hefts (1, 3) and
// exponents (4, 5) give 2 + 4 + 15 = 21.
int MonomialInfo::monomial_heft(const_packed_monomial m) const
{
  bump(ncalls_weight);
  monomial_word comp = get_component(m);
  if (comp < 0 || comp >= static_cast<monomial_word>(module_heft_vector.size()))
    throw exc::engine_error("internal error: F4 monomial component out of range");
  int64_t sum = module_heft_vector[static_cast<size_t>(comp)];
  const monomial_word *e = m + firstvar;
  // Variables beyond the end of a short heft vector count as zero.
  size_t n = heft_vector.size() < static_cast<size_t>(nvars) ? heft_vector.size()
                                                              : static_cast<size_t>(nvars);
  for (size_t v = 0; v < n; v++) sum += heft_vector[v] * e[v];
  // The sum is kept in 64 bits so that a result too large for int is caught before the cast.
  if (sum > INT32_MAX || sum < INT32_MIN)
    throw exc::engine_error("monomial degree overflow");
  return static_cast<int>(sum);
}

// The hash is a linear sum over the exponents and leaves out the component, so the same monomial
// in two components has the same word 0.
void MonomialInfo::from_exponent_vector(const int64_t *e, monomial_word comp,
                                        packed_monomial result) const
{
  bump(ncalls_from_exponent_vector);
  monomial_word h = 0;
  result[1] = comp;
  for (int j = 0; j < nweights; j++) result[2 + j] = 0;
  for (int v = 0; v < nvars; v++)
    {
      monomial_word a = e[v];
      result[firstvar + v] = a;
      // Such an exponent is already stored; it just adds nothing to the hash or the weights.
      if (a <= 0) continue;
      // Unsigned arithmetic lets the hash wrap around, where signed overflow would be undefined.
      h = static_cast<monomial_word>(static_cast<uint64_t>(h) +
                                     static_cast<uint64_t>(a) * static_cast<uint64_t>(hashfcn[v]));
      // w points at this variable's entry in the first weight row; steps of nvars reach the same
      // variable in later rows.
      const int *w = weight_vectors.data() + v;
      for (int j = 0; j < nweights; j++) result[2 + j] += a * w[j * nvars];
    }
  result[0] = h;
}

// Widens the exponents and delegates, so the call is counted once, in the 64-bit version.
void MonomialInfo::from_exponent_vector(const int *e, monomial_word comp,
                                        packed_monomial result) const
{
  std::vector<int64_t> wide(e, e + nvars);
  from_exponent_vector(wide.data(), comp, result);
}

monomial_word MonomialInfo::to_exponent_vector(const_packed_monomial m, int64_t *e) const
{
  bump(ncalls_to_exponent_vector);
  for (int v = 0; v < nvars; v++) e[v] = m[firstvar + v];
  return m[1];
}

// Exponents are narrowed, so they must fit an int.
monomial_word MonomialInfo::to_exponent_vector(const_packed_monomial m, int *e) const
{
  bump(ncalls_to_exponent_vector);
  for (int v = 0; v < nvars; v++) e[v] = static_cast<int>(m[firstvar + v]);
  return m[1];
}

// Reads a count followed by variable and exponent pairs: 2, 3, 1, 0, 4 sets variable 3 to 1 and
// variable 0 to 4. The component is left at 0.
void MonomialInfo::from_varpower(const_varpower_monomial vp, packed_monomial result) const
{
  bump(ncalls_from_varpower);
  // Variables absent from the list are never written below, and the weights are accumulated, so
  // every slot has to start at zero.
  for (int i = 0; i < nslots; i++) result[i] = 0;
  monomial_word n = *vp++;
  uint64_t h = 0;
  for (monomial_word k = 0; k < n; k++, vp += 2)
    {
      monomial_word v = vp[0];
      monomial_word a = vp[1];
      result[firstvar + v] = a;
      h += static_cast<uint64_t>(a) * static_cast<uint64_t>(hashfcn[v]);
      for (int j = 0; j < nweights; j++)
        result[2 + j] += a * weight_vectors[static_cast<size_t>(j * nvars + v)];
    }
  result[0] = static_cast<monomial_word>(h);
}

void MonomialInfo::show(const_packed_monomial m) const
{
  fprintf(stderr, "[");
  // Starts at 1 to leave out the hash word, which depends on the random multipliers.
  for (int i = 1; i < nslots; i++)
    {
      if (i > 1) fprintf(stderr, " ");
      fprintf(stderr, "%ld", static_cast<long>(m[i]));
    }
  fprintf(stderr, "]");
}

// Exponents (2, 0, 1) in component 1 print as a2c<1>: absent variables are skipped and an exponent
// of 1 is implied.
void MonomialInfo::showAlpha(const_packed_monomial m) const
{
  for (int v = 0; v < nvars; v++)
    {
      monomial_word a = m[firstvar + v];
      if (a == 0) continue;
      fprintf(stdout, "%c", static_cast<char>(97 + v));
      if (a > 1) fprintf(stdout, "%ld", static_cast<long>(a));
    }
  fprintf(stdout, "<%ld>", static_cast<long>(get_component(m)));
}

void MonomialInfo::show() const
{
  fprintf(stderr, "monomial info\n");
  fprintf(stderr, "  nvars  = %d", nvars);
  fprintf(stderr, "  nslots = %d", nslots);
  fprintf(stderr, "  firstvar = %d", firstvar);
  fprintf(stderr, "  nweights = %d", nweights);
  fprintf(stderr, "  tiebreaker = %d", tiebreaker ? 1 : 0);
  fprintf(stderr, "  mask   = %ld", static_cast<long>(mask));
  fprintf(stderr, "  hash values for each variable\n");
  for (int i = 0; i < nvars; i++) fprintf(stderr, "    %ld\n", static_cast<long>(hashfcn[i]));
  // Reads each counter separately, so the figures are not one consistent snapshot if other threads
  // are still counting.
  auto v = [](const counter &c) { return static_cast<unsigned long>(c.load()); };
  fprintf(stderr, "  #calls compare = %lu\n", v(ncalls_compare));
  fprintf(stderr, "  #calls mult    = %lu\n", v(ncalls_mult));
  fprintf(stderr, "  #calls get comp= %lu\n", v(ncalls_get_component));
  fprintf(stderr, "  #calls fromexp = %lu\n", v(ncalls_from_exponent_vector));
  fprintf(stderr, "  #calls toexp   = %lu\n", v(ncalls_to_exponent_vector));
  fprintf(stderr, "  #calls fromvp  = %lu\n", v(ncalls_from_varpower));
  fprintf(stderr, "  #calls tovp    = %lu\n", v(ncalls_to_varpower));
  fprintf(stderr, "  #calls is equal= %lu\n", v(ncalls_is_equal));
  fprintf(stderr, "  #calls eq true = %lu\n", v(ncalls_is_equal_true));
  fprintf(stderr, "  #calls divide  = %lu\n", v(ncalls_divide));
  fprintf(stderr, "  #calls weight  = %lu\n", v(ncalls_weight));
  fprintf(stderr, "  #calls unneeded= %lu\n", v(ncalls_unneeded));
  fprintf(stderr, "  #calls vp quot = %lu\n", v(ncalls_quotient_as_vp));
}
