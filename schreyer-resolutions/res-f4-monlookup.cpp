#include "schreyer-resolutions/res-f4-monlookup.hpp"

#include <algorithm>
#include <map>

#include "schreyer-resolutions/res-monoid-dense.hpp"

template <typename Key>
std::vector<int> ResF4MonomialLookupTableT<Key>::expvector(const int *vp) const
{
  int top = mNumVars;
  for (int j = 0; j < vp[0]; j++) top = std::max(top, vp[1 + 2 * j] + 1);
  std::vector<int> e(static_cast<size_t>(top), 0);
  for (int j = 0; j < vp[0]; j++) e[static_cast<size_t>(vp[1 + 2 * j])] = vp[2 + 2 * j];
  return e;
}

template <typename Key>
bool ResF4MonomialLookupTableT<Key>::divides(const Entry &e, const std::vector<int> &exps) const
{
  for (size_t j = 0; j < e.vp.size(); j += 2)
    {
      size_t v = static_cast<size_t>(e.vp[j]);
      if (v >= exps.size() || exps[v] < e.vp[j + 1]) return false;
    }
  return true;
}

template <typename Key>
void ResF4MonomialLookupTableT<Key>::insert_minimal_vp(long comp, const int *vp, Key val)
{
  if (comp >= static_cast<long>(mTables.size())) mTables.resize(static_cast<size_t>(comp) + 1);
  mTables[static_cast<size_t>(comp)].push_back(Entry{std::vector<int>(vp + 1, vp + 1 + 2 * vp[0]), val});
  mCount++;
}

template <typename Key>
bool ResF4MonomialLookupTableT<Key>::insert_vp(long comp, const int *vp, Key &val)
{
  Key found;
  if (find_one_divisor_vp(comp, vp, found))
    {
      val = found;
      return false;
    }
  insert_minimal_vp(comp, vp, val);
  return true;
}

template <typename Key>
bool ResF4MonomialLookupTableT<Key>::find_one_divisor_vp(long comp, const int *vp, Key &result) const
{
  if (comp < 0 || comp >= static_cast<long>(mTables.size())) return false;
  std::vector<int> e = expvector(vp);
  for (const Entry &x : mTables[static_cast<size_t>(comp)])
    if (divides(x, e))
      {
        result = x.value;
        return true;
      }
  return false;
}

template <typename Key>
bool ResF4MonomialLookupTableT<Key>::find_one_divisor_packed(const ResMonoidDense *M, const int *m,
                                                             Key &result) const
{
  long comp = M->get_component(m);
  if (comp < 0 || comp >= static_cast<long>(mTables.size())) return false;
  std::vector<int> e(static_cast<size_t>(M->n_vars()));
  M->to_expvector(m, e.data());
  for (const Entry &x : mTables[static_cast<size_t>(comp)])
    if (divides(x, e))
      {
        result = x.value;
        return true;
      }
  return false;
}

template <typename Key>
void ResF4MonomialLookupTableT<Key>::find_all_divisors_vp(long comp, const int *vp,
                                                         std::vector<Key> &result) const
{
  if (comp < 0 || comp >= static_cast<long>(mTables.size())) return;
  std::vector<int> e = expvector(vp);
  for (const Entry &x : mTables[static_cast<size_t>(comp)])
    if (divides(x, e)) result.push_back(x.value);
}

template class ResF4MonomialLookupTableT<int>;

void minimalize_res_varpower_monomials(const std::vector<int *> &elems, std::vector<int> &result)
{
  std::map<int, std::vector<int>> bins;
  for (size_t i = 0; i < elems.size(); i++)
    {
      int deg = 0;
      for (int j = 0; j < elems[i][0]; j++) deg += elems[i][2 + 2 * j];
      bins[deg].push_back(static_cast<int>(i));
    }
  ResF4MonomialLookupTableT<int> T(10);
  for (auto &b : bins)
    for (int i : b.second)
      {
        int found;
        if (T.find_one_divisor_vp(0, elems[static_cast<size_t>(i)], found)) continue;
        T.insert_minimal_vp(0, elems[static_cast<size_t>(i)], 0);
        result.push_back(i);
      }
}
