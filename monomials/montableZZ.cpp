/*
 * Stores monomials with integer coefficients, one circular list per module component, and finds
 * the stored terms that divide a given one. Entries point at the caller's coefficients and
 * exponent vectors without copying them, so both must outlive the table. Membership comes in two
 * strengths: strong needs a single entry dividing both monomial and coefficient, while weak needs
 * only the gcd of the coefficients of the entries whose monomials divide. The generator routines
 * sort their input and pass it through a scratch table, keeping each term that is not yet a
 * member.
 */
#include "monomials/montableZZ.hpp"

#include <algorithm>
#include <cstring>

#include "interface/xq-mem.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"

namespace {

// -1, 0, 1: lexicographic comparison from variable 0.
int lex_compare(int nvars, const_exponents a, const_exponents b)
{
  // The first difference decides: (1,5) against (2,0) gives -1 whatever follows.
  for (int i = 0; i < nvars; i++)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

bool equal_exponents(int nvars, const_exponents a, const_exponents b)
{
  return lex_compare(nvars, a, b) == 0;
}

// mpz_divisible_p(n, 0) is true only for n = 0, as wanted.
bool coefficient_divides(mpz_srcptr d, mpz_srcptr n) { return mpz_divisible_p(n, d) != 0; }

}  // namespace

MonomialTableZZ *MonomialTableZZ::make(int nvars)
{
  MonomialTableZZ *T = new MonomialTableZZ;
  T->_nvars = nvars;
  T->_count = 0;
  T->_head.push_back(nullptr);  // slot 0 is never used
  return T;
}

// Gives up only the storage of the head vector; the nodes came from getmem one by one and are not
// freed here.
MonomialTableZZ::~MonomialTableZZ() { gc_vector<mon_term *>().swap(_head); }

MonomialTableZZ::mon_term *MonomialTableZZ::make_list_head()
{
  auto t = static_cast<mon_term *>(getmem(sizeof(mon_term)));
  t->_next = t;
  t->_prev = t;
  t->_lead = nullptr;
  t->_mask = 0;
  t->_val = -1;
  t->_coeff = nullptr;
  return t;
}

void MonomialTableZZ::insert(mpz_srcptr coeff, exponents_t exp, int comp, int id)
{
  if (comp <= 0)
    {
      INTERNAL_ERROR("monomial table: component %d out of range (components start at 1)", comp);
      return;
    }
  while (static_cast<int>(_head.size()) <= comp) _head.push_back(make_list_head());
  auto t = static_cast<mon_term *>(getmem(sizeof(mon_term)));
  t->_lead = exp;
  t->_mask = mask_of(_nvars, exp);
  t->_val = id;
  t->_coeff = coeff;
  mon_term *head = _head[comp];
  // The list runs from the lexicographically largest exponents down, and the walk also passes
  // equal ones, so terms with the same monomial stay in insertion order. With (2,0), (1,1) stored,
  // (1,2) goes between them and a second (1,1) goes to the end.
  mon_term *before = head->_next;
  while (before != head && lex_compare(_nvars, before->_lead, exp) >= 0) before = before->_next;
  t->_next = before;
  t->_prev = before->_prev;
  // The old predecessor is reached through before->_prev, so that link may change only after this
  // line.
  before->_prev->_next = t;
  before->_prev = t;
  _count++;
}

void MonomialTableZZ::trace_search(const char *what, mpz_srcptr coeff, const_exponents exp,
                                   int comp, int nmatches,
                                   const gc_vector<mon_term *> *result) const
{
  // A null coefficient is left out of the printout. All of result is printed, so matches a caller
  // had gathered there earlier appear as well.
  buffer o;
  o << what << " called on ";
  show_mon_term(o, coeff, exp, comp);
  o << " #matches=" << nmatches << newline;
  if (result != nullptr)
    for (const mon_term *t : *result) show_mon_term(o, t);
  o << newline;
  emit(o.str());
}

int MonomialTableZZ::find_monomial_divisors(int max, const_exponents exp, int comp,
                                            gc_vector<mon_term *> *result) const
{
  // A max of 0 has to be caught here, because the loop counts a match before it tests the bound. A
  // negative max never meets that bound and collects all matches.
  if (max == 0 || comp <= 0 || comp >= static_cast<int>(_head.size())) return 0;
  uint64_t expmask = mask_of(_nvars, exp);
  int nmatches = 0;
  mon_term *head = _head[comp];
  for (mon_term *t = head->_next; t != head; t = t->_next)
    if (divides(t, expmask, exp))
      {
        nmatches++;
        if (result != nullptr) result->push_back(t);
        if (max > 0 && nmatches >= max) break;
      }
  if (Xq_gbTrace == 15 && nmatches >= 2)
    trace_search("find_monomial_divisors", nullptr, exp, comp, nmatches, result);
  return nmatches;
}

int MonomialTableZZ::find_term_divisors(int max, mpz_srcptr coeff, const_exponents exp, int comp,
                                        gc_vector<mon_term *> *result) const
{
  if (max == 0 || comp <= 0 || comp >= static_cast<int>(_head.size())) return 0;
  uint64_t expmask = mask_of(_nvars, exp);
  int nmatches = 0;
  mon_term *head = _head[comp];
  // Both tests must pass on the same entry: with 4x and 6x stored, 8x^2 has the one divisor 4x,
  // and 2x^2 has none.
  for (mon_term *t = head->_next; t != head; t = t->_next)
    if (divides(t, expmask, exp) && coefficient_divides(t->_coeff, coeff))
      {
        nmatches++;
        if (result != nullptr) result->push_back(t);
        if (max > 0 && nmatches >= max) break;
      }
  if (Xq_gbTrace == 15 && nmatches >= 2)
    trace_search("find_term_divisors", coeff, exp, comp, nmatches, result);
  return nmatches;
}

bool MonomialTableZZ::is_strong_member(mpz_srcptr coeff, const_exponents exp, int comp) const
{
  return find_term_divisors(1, coeff, exp, comp) > 0;
}

bool MonomialTableZZ::is_weak_member(mpz_srcptr coeff, const_exponents exp, int comp) const
{
  if (comp <= 0 || comp >= static_cast<int>(_head.size())) return false;
  uint64_t expmask = mask_of(_nvars, exp);
  // g needs mpz_clear on the way out, so the loop below leaves by break instead of returning.
  mpz_t g;
  mpz_init(g);
  bool first = true, found = false;
  mon_term *head = _head[comp];
  for (mon_term *t = head->_next; t != head; t = t->_next)
    {
      if (!divides(t, expmask, exp)) continue;
      if (first)
        {
          // The coefficient is copied because mpz_gcd later writes into g and the stored number
          // must not change. Its sign does not matter for divisibility.
          mpz_set(g, t->_coeff);
          first = false;
        }
      else
        mpz_gcd(g, g, t->_coeff);
      // Testing after each entry allows an early stop: a further gcd would only divide g, so
      // success cannot be undone. With 4x and 6x stored and 2x^2 asked for, g = 4 fails, then
      // gcd(4,6) = 2 divides 2, although neither entry is a divisor alone.
      if (coefficient_divides(g, coeff))
        {
          found = true;
          break;
        }
    }
  mpz_clear(g);
  return found;
}

int MonomialTableZZ::find_smallest_coeff_divisor(const_exponents exp, int comp) const
{
  if (comp <= 0 || comp >= static_cast<int>(_head.size())) return -1;
  uint64_t expmask = mask_of(_nvars, exp);
  const mon_term *best = nullptr;
  mon_term *head = _head[comp];
  // Sizes are compared without sign, so -2 beats 3. The strict comparison keeps the first of equal
  // sizes, which in this list is the one with the lexicographically larger exponents.
  for (mon_term *t = head->_next; t != head; t = t->_next)
    if (divides(t, expmask, exp) && (best == nullptr || mpz_cmpabs(t->_coeff, best->_coeff) < 0))
      best = t;
  return best == nullptr ? -1 : best->_val;
}

MonomialTableZZ::mon_term *MonomialTableZZ::find_exact(mpz_srcptr coeff, const_exponents exp,
                                                       int comp) const
{
  if (comp <= 0 || comp >= static_cast<int>(_head.size())) return nullptr;
  uint64_t expmask = mask_of(_nvars, exp);
  mon_term *head = _head[comp];
  // The coefficient must agree in sign too: 3 and -3 count as different terms here.
  for (mon_term *t = head->_next; t != head; t = t->_next)
    if (t->_mask == expmask && equal_exponents(_nvars, t->_lead, exp) &&
        mpz_cmp(t->_coeff, coeff) == 0)
      return t;
  return nullptr;
}

MonomialTableZZ::mon_term *MonomialTableZZ::find_exact_monomial(const_exponents exp, int comp,
                                                                int least_value) const
{
  if (comp <= 0 || comp >= static_cast<int>(_head.size())) return nullptr;
  uint64_t expmask = mask_of(_nvars, exp);
  mon_term *first = nullptr;
  int nmatches = 0;
  mon_term *head = _head[comp];
  // Entries with a value below least_value are neither returned nor counted. Several entries may
  // share a monomial, so the scan goes on after the first match to count the others for the
  // message below.
  for (mon_term *t = head->_next; t != head; t = t->_next)
    if (t->_val >= least_value && t->_mask == expmask && equal_exponents(_nvars, t->_lead, exp))
      {
        if (first == nullptr) first = t;
        nmatches++;
      }
  if (nmatches > 1)
    {
      printf("number of exact matches: %d\n", nmatches);
      fflush(stdout);
    }
  return first;
}

void MonomialTableZZ::change_coefficient(mon_term *t, mpz_srcptr coeff, int id)
{
  // The list is ordered by exponents alone, so the entry can keep its place when its coefficient
  // changes. Only the pointer is stored, and the new number must stay alive as long as the old one
  // had to.
  t->_coeff = coeff;
  t->_val = id;
}

void MonomialTableZZ::show_mon_term(buffer &o, mpz_srcptr coeff, const_exponents exp,
                                    int comp) const
{
  if (coeff != nullptr)
    {
      // Given a null buffer, mpz_get_str allocates the string with GMP's current allocator. It
      // must therefore go back through the matching free function, which also wants the allocated
      // size, the length plus the final zero byte.
      char *s = mpz_get_str(nullptr, 10, coeff);
      o << s;
      void (*freefunc)(void *, size_t);
      mp_get_memory_functions(nullptr, nullptr, &freefunc);
      freefunc(s, strlen(s) + 1);
    }
  o << "[";
  for (int i = 0; i < _nvars; i++)
    {
      if (i > 0) o << ",";
      o << exp[i];
    }
  o << "] (" << comp << ")" << newline;
}

void MonomialTableZZ::show_mon_term(buffer &o, const mon_term *t) const
{
  // For a stored entry the number printed in parentheses is its value.
  show_mon_term(o, t->_coeff, t->_lead, t->_val);
}

void MonomialTableZZ::show_mon_term(FILE *fil, mpz_srcptr coeff, const_exponents exp,
                                    int comp) const
{
  buffer o;
  show_mon_term(o, coeff, exp, comp);
  fputs(o.str(), fil);
}

void MonomialTableZZ::show_mon_term(FILE *fil, const mon_term *t) const
{
  show_mon_term(fil, t->_coeff, t->_lead, t->_val);
}

void MonomialTableZZ::show_weak(FILE *fil, mpz_srcptr coeff, const_exponents exp, int comp,
                                int id) const
{
  fprintf(fil, " elem coeff=");
  mpz_out_str(fil, 10, coeff);
  fprintf(fil, " exp=");
  fprintf(fil, "[");
  for (int i = 0; i < _nvars; i++) fprintf(fil, "%d ", exp[i]);
  fprintf(fil, "]");
  fprintf(fil, " comp=%d val=%d\n", comp, id);
}

void MonomialTableZZ::show(FILE *fil) const
{
  fprintf(fil, "monomial table: %d vars, %d components, %d elements\n", _nvars,
          static_cast<int>(_head.size()), _count);
  for (size_t i = 1; i < _head.size(); i++)
    {
      mon_term *head = _head[i];
      if (head == nullptr || head->_next == head) continue;
      fprintf(fil, "  -- component %d --\n", static_cast<int>(i));
      for (mon_term *t = head->_next; t != head; t = t->_next) show_mon_term(fil, t);
    }
  fprintf(fil, "\n");
}

void MonomialTableZZ::showmontable() const { show(stdout); }

namespace {

// Orders indices by exponents, then component, then coefficient. It refers to the caller's lists
// instead of copying them, so it must not outlive them, and an index must be valid in all three.
struct montable_sorter_ZZ
{
  int nvars;
  const gc_vector<mpz_srcptr> &coeffs;
  const gc_vector<exponents_t> &exps;
  const std::vector<int> &comps;
  bool operator()(int a, int b) const
  {
    int c = lex_compare(nvars, exps[a], exps[b]);
    if (c != 0) return c < 0;
    if (comps[a] != comps[b]) return comps[a] < comps[b];
    // The sign counts in this comparison: -3 sorts before 2.
    return mpz_cmp(coeffs[a], coeffs[b]) < 0;
  }
};

std::vector<int> sorted_terms(int nvars, const gc_vector<mpz_srcptr> &coeffs,
                              const gc_vector<exponents_t> &exps, const std::vector<int> &comps,
                              bool stable)
{
  std::vector<int> order(exps.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = static_cast<int>(i);
  montable_sorter_ZZ less{nvars, coeffs, exps, comps};
  // Terms equal in all three keys compare as equivalent. Only the stable sort promises that the
  // earliest index comes first among them and so is the one that survives in the result.
  if (stable)
    std::stable_sort(order.begin(), order.end(), less);
  else
    std::sort(order.begin(), order.end(), less);
  return order;
}

}  // namespace

void MonomialTableZZ::find_strong_generators(int nvars, const gc_vector<mpz_srcptr> &coeffs,
                                             const gc_vector<exponents_t> &exps,
                                             const std::vector<int> &comps,
                                             std::vector<int> &result)
{
  MonomialTableZZ *T = make(nvars);
  // With positive coefficients a divisor sorts before its multiples, so a kept term never has to
  // be withdrawn. For 4x, 6x, 2x^2, 8x^2 the first three are kept, since neither 4 nor 6 divides
  // 2, and 8x^2 is dropped because of 4x.
  for (int i : sorted_terms(nvars, coeffs, exps, comps, true))
    {
      if (T->find_term_divisors(1, coeffs[i], exps[i], comps[i]) > 0) continue;
      result.push_back(i);
      T->insert(coeffs[i], exps[i], comps[i], i);
    }
  delete T;
}

void MonomialTableZZ::find_weak_generators(int nvars, const gc_vector<mpz_srcptr> &coeffs,
                                           const gc_vector<exponents_t> &exps,
                                           const std::vector<int> &comps, std::vector<int> &result,
                                           bool use_stable_sort)
{
  MonomialTableZZ *T = make(nvars);
  // For 4x, 6x, 2x^2, 8x^2 only the first two are kept: gcd(4,6) = 2 already covers 2x^2, which
  // the strong version keeps. Without the stable sort, which index stands for a repeated term is
  // not fixed.
  for (int i : sorted_terms(nvars, coeffs, exps, comps, use_stable_sort))
    {
      if (T->is_weak_member(coeffs[i], exps[i], comps[i])) continue;
      result.push_back(i);
      // The index is stored as the value, and the term goes in only after its own test, since it
      // would otherwise count as its own divisor.
      T->insert(coeffs[i], exps[i], comps[i], i);
    }
  delete T;
}
