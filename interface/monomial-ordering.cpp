/*
 * Lets the host build monomial orderings and ask about them, by translating between boundary
 * arrays and the vectors and pointers that MonomialOrderings works with. Constructors check their
 * arguments, then run one MonomialOrderings call under guarded; product and join combine orderings
 * made earlier. The bad_ helpers return true after recording the error, so a caller leaves at once
 * with its own failure value: null, -1, 0 or false.
 */
#include "interface/monomial-ordering.hpp"

#include <exception>
#include <vector>

#include "exceptions.hpp"
#include "interface/boundary-checks.hpp"
#include "platform/text/error.hpp"

namespace {

// Copies the entries, so the vector does not depend on the host's array. The argument must not be
// null; callers test that first. A length of 0 or less gives an empty vector.
std::vector<int> to_vector(Xq_arrayint_const a)
{
  return std::vector<int>(a->array, a->array + (a->len > 0 ? a->len : 0));
}

Xq_arrayint to_arrayint(const std::vector<int> &v)
{
  Xq_arrayint result = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) result->array[i] = v[i];
  return result;
}

// Runs f, turning an escaping exception into the pending error and the
// failure value.
template <typename T, typename F>
T guarded(T failure, F f)
{
  return boundary::guarded(failure, "a monomial-ordering operation", f);
}

bool bad_count(int nvars)
{
  if (nvars >= 0) return false;
  ERROR("monomial ordering: expected a nonnegative number of variables");
  return true;
}

bool bad_ordering(const MonomialOrdering *mo)
{
  if (mo != nullptr) return false;
  ERROR("expected a monomial ordering");
  return true;
}

// A null list is reported through bad_ordering(nullptr), which records the message and yields
// true. A negative length skips the loop and passes here; need_entries refuses it later in the
// callers.
bool bad_list(engine_RawMonomialOrderingArray mos)
{
  if (mos == nullptr) return bad_ordering(nullptr);
  for (int i = 0; i < mos->len; i++)
    if (bad_ordering(mos->array[i])) return true;
  return false;
}

}  // namespace

extern "C" {

const MonomialOrdering *rawLexMonomialOrdering(int nvars, int packing)
{
  if (bad_count(nvars)) return nullptr;
  return guarded<const MonomialOrdering *>(nullptr, [&] {
    // Packing values other than 2 and 4 choose plain Lex without an error.
    return packing == 2   ? MonomialOrderings::Lex2(nvars)
           : packing == 4 ? MonomialOrderings::Lex4(nvars)
                          : MonomialOrderings::Lex(nvars);
  });
}

const MonomialOrdering *rawGRevLexMonomialOrdering(Xq_arrayint degs, int packing)
{
  // Null has to be refused here: length_ok takes null as an empty array and would let it through
  // to to_vector, which dereferences it. An array of length 0 is accepted and gives an empty
  // degree vector.
  if (degs == nullptr)
    {
      ERROR("grevlex: expected a list of degrees");
      return nullptr;
    }
  return guarded<const MonomialOrdering *>(nullptr, [&] {
    boundary::length_ok(degs, "an integer array");
    return MonomialOrderings::GRevLex(to_vector(degs), packing);
  });
}

const MonomialOrdering *rawRevLexMonomialOrdering(int nvars)
{
  if (bad_count(nvars)) return nullptr;
  return guarded<const MonomialOrdering *>(nullptr,
                                           [&] { return MonomialOrderings::RevLex(nvars); });
}

const MonomialOrdering *rawGroupLexMonomialOrdering(int nvars)
{
  if (bad_count(nvars)) return nullptr;
  return guarded<const MonomialOrdering *>(nullptr,
                                           [&] { return MonomialOrderings::GroupLex(nvars); });
}

const MonomialOrdering *rawGroupRevLexMonomialOrdering(int nvars)
{
  if (bad_count(nvars)) return nullptr;
  return guarded<const MonomialOrdering *>(nullptr,
                                           [&] { return MonomialOrderings::GroupRevLex(nvars); });
}

const MonomialOrdering *rawNClexMonomialOrdering(int nvars)
{
  if (bad_count(nvars)) return nullptr;
  return guarded<const MonomialOrdering *>(nullptr,
                                           [&] { return MonomialOrderings::NCLex(nvars); });
}

const MonomialOrdering *rawWeightsMonomialOrdering(Xq_arrayint wts)
{
  if (wts == nullptr)
    {
      ERROR("weights: expected a list of weights");
      return nullptr;
    }
  return guarded<const MonomialOrdering *>(nullptr, [&] {
    boundary::length_ok(wts, "an integer array");
    return MonomialOrderings::Weights(to_vector(wts));
  });
}

const MonomialOrdering *rawPositionMonomialOrdering(bool up)
{
  return guarded<const MonomialOrdering *>(nullptr, [&] {
    return up ? MonomialOrderings::PositionUp() : MonomialOrderings::PositionDown();
  });
}

const MonomialOrdering *rawProductMonomialOrdering(engine_RawMonomialOrderingArray mos)
{
  if (bad_list(mos)) return nullptr;
  return guarded<const MonomialOrdering *>(nullptr, [&] {
    // This check throws on a negative length, which bad_list lets through; an empty list passes
    // both and reaches product with a count of 0.
    boundary::need_entries(mos, "an array of monomial orderings");
    return MonomialOrderings::product(mos->array, static_cast<size_t>(mos->len > 0 ? mos->len : 0));
  });
}

const MonomialOrdering *rawJoinMonomialOrdering(engine_RawMonomialOrderingArray mos)
{
  if (bad_list(mos)) return nullptr;
  return guarded<const MonomialOrdering *>(nullptr, [&] {
    boundary::need_entries(mos, "an array of monomial orderings");
    return MonomialOrderings::join(mos->array, static_cast<size_t>(mos->len > 0 ? mos->len : 0));
  });
}

int rawNumberOfVariables(const MonomialOrdering *mo)
{
  if (bad_ordering(mo)) return -1;
  return MonomialOrderings::numberOfVariables(mo);
}

int rawNumberOfInvertibleVariables(const MonomialOrdering *mo)
{
  // A count cannot be negative, so -1 marks the failure.
  if (bad_ordering(mo)) return -1;
  return MonomialOrderings::numberOfInvertibleVariables(mo);
}

int rawMonomialOrderingHash(const MonomialOrdering *mo)
{
  if (bad_ordering(mo)) return 0;
  return MonomialOrderings::hash(mo);
}

bool moIsLex(const MonomialOrdering *mo)
{
  if (bad_ordering(mo)) return false;
  return MonomialOrderings::isLex(mo);
}

bool moIsGRevLex(const MonomialOrdering *mo)
{
  if (bad_ordering(mo)) return false;
  return MonomialOrderings::isGRevLex(mo);
}

Xq_string IXq_MonomialOrdering_to_string(const MonomialOrdering *mo)
{
  if (bad_ordering(mo)) return nullptr;
  return guarded<Xq_string>(nullptr, [&] {
    boundary::need(mo, "a monomial ordering");
    return Xq_tostring(MonomialOrderings::toString(mo).c_str());
  });
}

Xq_arrayint rawNonTermOrderVariables(const MonomialOrdering *mo)
{
  if (bad_ordering(mo)) return nullptr;
  return guarded<Xq_arrayint>(nullptr, [&] {
    boundary::need(mo, "a monomial ordering");
    return to_arrayint(MonomialOrderings::nonTermOrderVariables(mo));
  });
}

Xq_arrayint moGetWeightValues(const MonomialOrdering *mo)
{
  if (bad_ordering(mo)) return nullptr;
  // The length test must come first, as an ordering without parts has no array[0]. Only the
  // leading part is looked at: weights further back still give null. This null carries no error
  // from here, unlike the one for a null ordering.
  if (mo->len == 0 || !isWeightsPart(mo->array[0])) return nullptr;
  return guarded<Xq_arrayint>(
      nullptr, [&] { return to_arrayint(MonomialOrderings::firstWeightVector(mo)); });
}

Xq_arrayint rawMonomialOrderingToMatrix(const MonomialOrdering *mo)
{
  if (bad_ordering(mo)) return nullptr;
  return guarded<Xq_arrayint>(nullptr, [&]() -> Xq_arrayint {
    boundary::need(mo, "a monomial ordering");
    std::vector<int> mat;
    bool base_is_revlex;
    int direction, position;
    // On false the flag, direction and position may be unset, so they are read only after this
    // test.
    if (!monomialOrderingToMatrix(*mo, mat, base_is_revlex, direction, position)) return nullptr;
    // The three extra values go behind the matrix entries in a fixed order, and a reader finds
    // them from the end. A matrix of 6 entries gives an array of length 9: entries at 0..5, the
    // revlex flag at 6, direction at 7, position at 8.
    mat.push_back(base_is_revlex ? 1 : 0);
    mat.push_back(direction);
    mat.push_back(position);
    return to_arrayint(mat);
  });
}

}  // extern "C"
