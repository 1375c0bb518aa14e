// Mutable matrices driven through their boundary functions, as the host
// drives them: small matrices over ZZ/101 (or another ring) from integer
// rows, entries as text, the pending message.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine.hpp"
#include "interface/aring.hpp"
#include "interface/mutable-matrix.hpp"
#include "interface/xq-types.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/rings/ring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "support/collected-fixture.hpp"

namespace mmtest {

inline std::string text(Xq_string_const s)
{
  return s == nullptr ? "<null>" : std::string(s->array, static_cast<size_t>(s->len));
}

// The pending message, cleared ("" when none).
inline std::string message() { return take_error_message(); }

inline Xq_arrayint ints(std::initializer_list<int> v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  int i = 0;
  for (int x : v) a->array[i++] = x;
  return a;
}

inline std::vector<int> to_vector(Xq_arrayint_const a)
{
  std::vector<int> v;
  if (a != nullptr)
    for (int i = 0; i < a->len; i++) v.push_back(a->array[i]);
  return v;
}

class BoundaryTest : public xqtest::CollectedTest
{
 protected:
  void SetUp() override
  {
    IXq_initialize();
    clear_error();
    R = rawARingZZp(101);
    ASSERT_NE(R, nullptr);
  }

  const RingElement *el(long n) const { return el(R, n); }
  static const RingElement *el(const Ring *S, long n)
  {
    return RingElement::make_raw(S, S->from_long(n));
  }

  // A matrix of the given rows over S, filled through set_entry.
  static MutableMatrix *mat(const Ring *S, std::initializer_list<std::initializer_list<long>> rows,
                            bool dense = true)
  {
    int m = static_cast<int>(rows.size());
    int n = m == 0 ? 0 : static_cast<int>(rows.begin()->size());
    MutableMatrix *M = IXq_MutableMatrix_make(S, m, n, dense);
    int r = 0;
    for (auto &row : rows)
      {
        int c = 0;
        for (long v : row)
          {
            EXPECT_TRUE(IXq_MutableMatrix_set_entry(M, r, c, el(S, v)));
            c++;
          }
        r++;
      }
    return M;
  }
  MutableMatrix *mat(std::initializer_list<std::initializer_list<long>> rows,
                     bool dense = true) const
  {
    return mat(R, rows, dense);
  }

  // Entries row by row, "a b; c d" in the ring's element text.
  static std::string entries(const MutableMatrix *M)
  {
    if (M == nullptr) return "<null>";
    std::string s;
    int m = IXq_MutableMatrix_n_rows(M), n = IXq_MutableMatrix_n_cols(M);
    for (int r = 0; r < m; r++)
      {
        if (r > 0) s += "; ";
        for (int c = 0; c < n; c++)
          {
            if (c > 0) s += " ";
            s += str(IXq_MutableMatrix_get_entry(M, r, c));
          }
      }
    return s;
  }
  static std::string str(const RingElement *f)
  {
    if (f == nullptr) return "<null>";
    buffer o;
    f->get_ring()->elem_text_out(o, f->get_value());
    return o.to_std_string();
  }

  const Ring *R = nullptr;
};

}  // namespace mmtest
