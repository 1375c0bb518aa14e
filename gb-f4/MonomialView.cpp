#include "gb-f4/MonomialView.hpp"

#include <ostream>

#include "exceptions.hpp"

namespace newf4 {

void MonomialView::display(std::ostream &o, const std::vector<std::string> &names,
                           const MonomialView &m)
{
  int32_t npairs = m.numPairs();
  for (int32_t i = 0; i < npairs; ++i)
    {
      int32_t v = m.var(i);
      int32_t e = m.exp(i);
      if (v < 0 || static_cast<size_t>(v) >= names.size())
        throw exc::engine_error("variable out of range");
      if (i > 0) o << '*';
      o << names[static_cast<size_t>(v)];
      if (e != 1) o << '^' << e;
    }
}

bool monomialsEqual(const MonomialView &a, const MonomialView &b)
{
  int32_t len = a.size();
  if (len != b.size() || len == 0) return false;
  const int32_t *p = a.data();
  const int32_t *q = b.data();
  for (int32_t i = 1; i < len; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

}  // namespace newf4
