// The matrix kinds the mutable-matrix tests run over: every coefficient
// ring with dense and sparse storage, and small helpers that read and write
// entries through the ring interface.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine.hpp"
#include "interface/aring-mutablemat.hpp"
#include "interface/aring.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/rings/ring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "support/collected-fixture.hpp"
#include "tests/support/qrings.hpp"

namespace mattest {

struct RingCase
{
  const char *name;
  const Ring *(*make)();
  bool is_ZZ;  // division is exact division, nothing is raised
  bool is_tower = false;  // sums and differences only: no products or quotients
  bool with_linalg = true;  // run by the linear-algebra tests
};

inline const Ring *make_ZZp() { return rawARingZZp(101); }
inline const Ring *make_ZZpFlint() { return rawARingZZpFlint(101); }
inline const Ring *make_ZZpFFPACK() { return rawARingGaloisField(101, 1); }
inline const Ring *make_ZZ() { return rawARingZZFlint(); }
inline const Ring *make_QQGMP()
{
  return Xq::ConcreteRing<Xq::ARingQQGMP>::create(std::unique_ptr<Xq::ARingQQGMP>(new Xq::ARingQQGMP));
}
inline const Ring *make_QQFlint() { return rawARingQQFlint(); }
// GF(101^2), a primitive
inline const Ring *make_GFXq() { return xqtest::galois_field(8, 101, "a^2+4a+2"); }
inline const Ring *make_GFFlintBig() { return xqtest::galois_field(9, 101, "a^2+4a+2"); }
inline const Ring *make_GFFlint() { return xqtest::galois_field(10, 101, "a^2+4a+2"); }
// ZZ/101[a, b] as a tower
inline const Ring *make_Tower()
{
  auto *names = static_cast<Xq_ArrayString>(
      getmem(sizeof(Xq_ArrayString_struct) + 2 * sizeof(Xq_string)));
  names->len = 2;
  names->array[0] = Xq_tostring("a");
  names->array[1] = Xq_tostring("b");
  return rawARingTower1(rawARingGaloisField(101, 1), names);
}

inline const std::vector<RingCase> &ring_cases()
{
  static const std::vector<RingCase> cases = {
      {"ZZp", make_ZZp, false},         {"ZZpFlint", make_ZZpFlint, false},
      {"ZZpFFPACK", make_ZZpFFPACK, false}, {"ZZ", make_ZZ, true},
      {"QQGMP", make_QQGMP, false},     {"QQFlint", make_QQFlint, false},
      {"GFXq", make_GFXq, false},
      {"GFFlintBig", make_GFFlintBig, false},
      {"GFFlint", make_GFFlint, false},
      {"Tower", make_Tower, false, true, false},
  };
  return cases;
}

// (ring index, dense)
using Kind = std::tuple<size_t, bool>;

inline std::string kind_name(const testing::TestParamInfo<Kind> &info)
{
  return std::string(ring_cases()[std::get<0>(info.param)].name) +
         (std::get<1>(info.param) ? "_dense" : "_sparse");
}

// Every ring, both storage kinds (20 kinds).
inline std::vector<Kind> all_kinds()
{
  std::vector<Kind> k;
  for (size_t i = 0; i < ring_cases().size(); i++)
    {
      k.emplace_back(i, true);
      k.emplace_back(i, false);
    }
  return k;
}

// The kinds over rings with products and quotients (all but towers).
inline std::vector<Kind> kinds_with_products()
{
  std::vector<Kind> k;
  for (const Kind &x : all_kinds())
    if (!ring_cases()[std::get<0>(x)].is_tower) k.push_back(x);
  return k;
}

// A boundary int array holding the given values.
inline Xq_arrayint ints(std::initializer_list<int> v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  int i = 0;
  for (int x : v) a->array[i++] = x;
  return a;
}

// The pending message, cleared.
inline std::string message() { return take_error_message(); }

class MatrixTest : public xqtest::Collected<testing::TestWithParam<Kind>>
{
 protected:
  void SetUp() override
  {
    IXq_initialize();
    clear_error();
    const RingCase &rc = ring_cases()[std::get<0>(GetParam())];
    R = rc.make();
    ASSERT_NE(R, nullptr);
    dense = std::get<1>(GetParam());
    is_ZZ = rc.is_ZZ;
    is_tower = rc.is_tower;
  }

  MutableMatrix *make(size_t nrows, size_t ncols) const
  {
    return MutableMatrix::zero_matrix(R, nrows, ncols, dense);
  }
  ring_elem e(long n) const { return R->from_long(n); }
  // n / d in the ring (d a unit there)
  ring_elem q(long n, long d) const { return R->divide(R->from_long(n), R->from_long(d)); }

  // A matrix with the given rows of integers.
  MutableMatrix *matrix(std::initializer_list<std::initializer_list<long>> rows) const
  {
    size_t m = rows.size(), n = m == 0 ? 0 : rows.begin()->size();
    MutableMatrix *M = make(m, n);
    size_t r = 0;
    for (auto &row : rows)
      {
        size_t c = 0;
        for (long v : row) M->set_entry(r, c++, e(v));
        r++;
      }
    return M;
  }

  ring_elem at(const MutableMatrix *M, size_t r, size_t c) const
  {
    ring_elem a;
    M->get_entry(r, c, a);
    return a;
  }
  bool entry_is(const MutableMatrix *M, size_t r, size_t c, long v) const
  {
    return R->is_equal(at(M, r, c), e(v));
  }
  // Every entry equals the integer given (read in the ring).
  void expect_entries(const MutableMatrix *M,
                      std::initializer_list<std::initializer_list<long>> rows) const
  {
    ASSERT_EQ(M->n_rows(), rows.size());
    size_t r = 0;
    for (auto &row : rows)
      {
        ASSERT_EQ(M->n_cols(), row.size());
        size_t c = 0;
        for (long v : row)
          {
            EXPECT_TRUE(entry_is(M, r, c, v)) << "entry (" << r << "," << c << ") should be " << v
                                              << ", is " << text(at(M, r, c));
            c++;
          }
        r++;
      }
  }
  std::string text(ring_elem a) const
  {
    buffer o;
    R->elem_text_out(o, a);
    return o.to_std_string();
  }
  // Same shape and equal entries, whatever the storage.
  bool same_entries(const MutableMatrix *A, const MutableMatrix *B) const
  {
    if (A->n_rows() != B->n_rows() || A->n_cols() != B->n_cols()) return false;
    for (size_t r = 0; r < A->n_rows(); r++)
      for (size_t c = 0; c < A->n_cols(); c++)
        if (!R->is_equal(at(A, r, c), at(B, r, c))) return false;
    return true;
  }

  const Ring *R = nullptr;
  bool dense = true;
  bool is_ZZ = false;
  bool is_tower = false;
};

}  // namespace mattest
