// One random sequence of operations applied to a dense and to a sparse
// matrix over each ring must give equal entries and equal answers, and
// every sparse column must stay well formed.  Also the list primitives of
// the sparse storage and the values read from ring_elem arguments.
#include <algorithm>
#include <random>

#include <gc.h>

#include "mutablemat-cases.hpp"

using namespace mattest;

namespace {

// Sparse invariants: rows strictly decrease along each column, every row is
// in range, no stored zero.
template <typename RT>
bool check_sparse(const MutableMatrix *M, bool &seen)
{
  const SMat<RT> *S = M->coerce_const<SMat<RT>>();
  // A failed cast leaves seen as it was, so the caller can tell "well formed" from "not examined".
  if (S == nullptr) return true;
  seen = true;
  for (size_t c = 0; c < S->numColumns(); c++)
    {
      const auto *v = S->column(c);
      for (; v != nullptr; v = v->next)
        {
          if (v->row >= S->numRows()) return false;
          if (S->ring().is_zero(v->coeff)) return false;
          // The comparison is strict, so two nodes for the same row also count as malformed.
          if (v->next != nullptr && v->next->row >= v->row) return false;
        }
    }
  return true;
}

// Runs the check for each listed ring class; the one whose cast succeeds does the work. Requiring
// seen as well keeps a dense matrix, or a sparse one over an unlisted ring, from passing merely
// because every cast failed.
bool sparse_well_formed(const MutableMatrix *M)
{
  bool seen = false;
  bool ok = check_sparse<Xq::ARingZZp>(M, seen) && check_sparse<Xq::ARingZZpFlint>(M, seen) &&
            check_sparse<Xq::ARingZZpFFPACK>(M, seen) && check_sparse<Xq::ARingZZ>(M, seen) &&
            check_sparse<Xq::ARingQQGMP>(M, seen) && check_sparse<Xq::ARingQQFlint>(M, seen) &&
            check_sparse<Xq::ARingGFXq>(M, seen) && check_sparse<Xq::ARingGFFlintBig>(M, seen) &&
            check_sparse<Xq::ARingGFFlint>(M, seen);
  return ok && seen;
}

}  // namespace

// Supplies the random draws for the comparison. googletest builds a new fixture object for each
// test, so the generator starts from the same seed for each ring.
class CrossCheck : public MatrixTest
{
 protected:
  // The fixed seed makes a failing step repeatable. The distributions are implementation-defined,
  // so another standard library may give another sequence.
  std::mt19937 gen{12345};
  // Uniform in 0..n-1. n must be at least 1, because n - 1 wraps around for an unsigned zero.
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(gen); }
  // Zero is among the seven values, so scalars that erase entries turn up regularly.
  long small() { return std::uniform_int_distribution<long>(-3, 3)(gen); }
  ring_elem scalar() { return e(small()); }
  // Draws a divisor. The integers are nonzero, but they stay nonzero in R only if the
  // characteristic is not 2, 3 or 5. Over the integers most of them have no inverse, and the test
  // then asks only that both storage kinds give the same result.
  ring_elem unit()
  {
    long choices[] = {1, -1, 2, 3, -5};
    return e(choices[pick(5)]);
  }
  // A shuffled 0..len-1, in the array type the permutation methods take. Length 0 gives the empty
  // permutation.
  Xq_arrayint random_perm(size_t len)
  {
    std::vector<int> v(len);
    for (size_t i = 0; i < len; i++) v[i] = static_cast<int>(i);
    std::shuffle(v.begin(), v.end(), gen);
    Xq_arrayint a = Xq_makearrayint(static_cast<int>(len));
    for (size_t i = 0; i < len; i++) a->array[i] = v[i];
    return a;
  }
  // Indices may repeat, so a submatrix can contain the same row or column more than once. bound
  // must be positive unless len is 0.
  Xq_arrayint random_indices(size_t len, size_t bound)
  {
    Xq_arrayint a = Xq_makearrayint(static_cast<int>(len));
    for (size_t i = 0; i < len; i++) a->array[i] = static_cast<int>(pick(bound));
    return a;
  }
};

TEST_P(CrossCheck, DenseAndSparseAgree)
{
  // Both matrices start as 5 x 4 zero matrices and receive the same operations with the same
  // arguments; the dense one serves as the reference for the sparse one.
  MutableMatrix *D = MutableMatrix::zero_matrix(R, 5, 4, true);
  MutableMatrix *S = MutableMatrix::zero_matrix(R, 5, 4, false);
  for (int step = 0; step < 600; step++)
    {
      size_t m = D->n_rows(), n = D->n_cols();
      // Draws from 0..m, where m itself lies just past the last row. Both kinds must refuse such
      // an index alike, and insertion may use it to append.
      size_t i = pick(m + 1), j = pick(m + 1);  // sometimes out of range
      size_t a = pick(n + 1), b = pick(n + 1);
      // Of the 19 values three lead to set_entry and two to row_op, and each other operation has
      // one.
      int op = static_cast<int>(pick(19));
      // Stay true when a step finds nothing to do, so such a step still passes the comparison.
      bool rd = true, rs = true;
      std::string what;
      // The same operation on both matrices; its name for the messages.
      auto run = [&](const char *name, auto operation) {
        // The operation is called twice, so random arguments must be drawn before run is called. A
        // draw inside the lambda would give the two matrices different arguments.
        rd = operation(D);
        rs = operation(S);
        what = name;
      };
      switch (op)
        {
          case 0:
          case 1:
          case 2:
            {
              ring_elem v = scalar();
              run("set_entry", [&](MutableMatrix *M) { return M->set_entry(i, a, v); });
              break;
            }
          case 3:
            // i and j can coincide, which must work alike in both kinds.
            run("interchange_rows", [&](MutableMatrix *M) { return M->interchange_rows(i, j); });
            break;
          case 4:
            run("interchange_columns", [&](MutableMatrix *M) {
              return M->interchange_columns(a, b);
            });
            break;
          case 5:
            {
              ring_elem v = scalar();
              run("scale_row", [&](MutableMatrix *M) { return M->scale_row(i, v); });
              break;
            }
          case 6:
            {
              ring_elem v = scalar();
              run("scale_column", [&](MutableMatrix *M) { return M->scale_column(a, v); });
              break;
            }
          case 7:
            {
              // A divisor comes from unit() and not scalar(), because over a field a zero divisor
              // throws and would end the test.
              ring_elem v = unit();
              run("divide_row", [&](MutableMatrix *M) { return M->divide_row(i, v); });
              break;
            }
          case 8:
            {
              ring_elem v = unit();
              run("divide_column", [&](MutableMatrix *M) { return M->divide_column(a, v); });
              break;
            }
          case 9:
          case 10:
            {
              ring_elem v = scalar();
              // Adds v times row j to row i. When i equals j, source and target are the same row,
              // and both kinds have to agree there too.
              run("row_op", [&](MutableMatrix *M) { return M->row_op(i, v, j); });
              break;
            }
          case 11:
            {
              ring_elem v = scalar();
              run("column_op", [&](MutableMatrix *M) { return M->column_op(a, v, b); });
              break;
            }
          case 12:
            {
              // No condition is put on the four coefficients, so the 2 by 2 combination may be
              // singular and wipe out entries.
              ring_elem x1 = scalar(), x2 = scalar(), y1 = scalar(), y2 = scalar();
              run("row2by2", [&](MutableMatrix *M) { return M->row2by2(i, j, x1, x2, y1, y2); });
              break;
            }
          case 13:
            {
              ring_elem x1 = scalar(), x2 = scalar(), y1 = scalar(), y2 = scalar();
              run("column2by2", [&](MutableMatrix *M) {
                return M->column2by2(a, b, x1, x2, y1, y2);
              });
              break;
            }
          case 14:
            {
              // The length is limited by what remains after start. With m = 5 and start = 3 it is
              // 0..2, and with start = m the permutation is empty.
              size_t start = pick(m + 1);
              Xq_arrayint p = random_perm(pick(m - start + 1));
              run("row_permute", [&](MutableMatrix *M) { return M->row_permute(start, p); });
              break;
            }
          case 15:
            {
              size_t start = pick(n + 1);
              Xq_arrayint p = random_perm(pick(n - start + 1));
              run("column_permute", [&](MutableMatrix *M) { return M->column_permute(start, p); });
              break;
            }
          case 16:
            {
              size_t k = pick(3);
              // Growth stops at 8: from 7 rows an insertion of two gives at most 9. If the row
              // branch is not taken, columns are tried, and if they are at the limit as well, the
              // step does nothing.
              if (pick(2) == 0 && m < 8)
                {
                  rd = D->insert_rows(i, k);
                  rs = S->insert_rows(i, k);
                }
              else if (n < 8)
                {
                  rd = D->insert_columns(a, k);
                  rs = S->insert_columns(a, k);
                }
              what = "insert";
              break;
            }
          case 17:
            {
              // At most two rows go at once, and only when there are more than two, so at least
              // one row is left. The draws below rely on this, since random_indices needs a
              // positive bound. Columns are handled the same way.
              if (pick(2) == 0 && m > 2)
                {
                  size_t last = i + pick(2);
                  rd = D->delete_rows(i, last);
                  rs = S->delete_rows(i, last);
                }
              else if (n > 2)
                {
                  size_t last = a + pick(2);
                  rd = D->delete_columns(a, last);
                  rs = S->delete_columns(a, last);
                }
              what = "delete";
              break;
            }
          case 18:
            {
              ring_elem x, y;
              rd = D->dot_product(a, b, x);
              rs = S->dot_product(a, b, y);
              // The sums are compared only when both calls succeeded; after a refusal x and y were
              // never assigned.
              if (rd && rs)
                {
                  EXPECT_TRUE(R->is_equal(x, y)) << "dot_product at step " << step;
                }
              // Up to three rows and columns, possibly none and possibly repeated. A repeated row
              // must yield separate nodes in the sparse result.
              Xq_arrayint rows = random_indices(pick(4), m), cols = random_indices(pick(4), n);
              MutableMatrix *Ds = D->submatrix(rows, cols);
              MutableMatrix *Ss = S->submatrix(rows, cols);
              // Submatrix has to fail for both or for neither.
              ASSERT_EQ(Ds == nullptr, Ss == nullptr);
              if (Ds != nullptr)
                {
                  EXPECT_TRUE(same_entries(Ds, Ss));
                  EXPECT_TRUE(sparse_well_formed(Ss));
                }
              what = "dot_product";
              break;
            }
        }
      ASSERT_EQ(rd, rs) << what << " at step " << step;
      // A refused operation leaves its message pending; without this it would carry over into the
      // next step.
      clear_error();
      // Comparing after each step makes the message name the first operation where the two part
      // ways, not a later consequence.
      ASSERT_TRUE(same_entries(D, S)) << what << " at step " << step;
      ASSERT_TRUE(sparse_well_formed(S)) << what << " at step " << step;
      // The lead row is the largest row with a nonzero entry, or -1 for a zero column. Sparse
      // storage can answer from the list head, so this also tests the order of the list.
      for (size_t c = 0; c < S->n_cols(); c++) ASSERT_EQ(D->lead_row(c), S->lead_row(c));
      ASSERT_EQ(D->is_zero(), S->is_zero());
    }
  EXPECT_TRUE(same_entries(D->clone(), S->clone()));
}

// One case per ring but towers (the sparse kind of the parameter; both
// kinds run).
static std::vector<Kind> one_per_ring()
{
  // The test builds both kinds itself and ignores the dense parameter. Keeping only the sparse
  // entries avoids running the identical comparison twice per ring.
  std::vector<Kind> k;
  for (const Kind &x : kinds_with_products())
    if (!std::get<1>(x)) k.push_back(x);
  return k;
}
INSTANTIATE_TEST_SUITE_P(AllRings, CrossCheck, testing::ValuesIn(one_per_ring()), kind_name);

// ---- values read from ring_elem arguments ----------------------------------------

// A zero read from the ring_elem form of ZZ and QQ (a pointer to a collected
// GMP number) tests zero, so a product with it stores nothing and a quotient
// by it is a division by zero.
TEST(ScalarValues, ZeroFromBigNumberWordsIsZero)
{
  IXq_initialize();
  const Ring *rings[] = {rawARingZZFlint(), rawARingQQFlint(), mattest::make_QQGMP()};
  for (const Ring *R : rings)
    {
      ring_elem zero = R->from_long(0);
      for (bool dense : {true, false})
        {
          MutableMatrix *M = MutableMatrix::zero_matrix(R, 2, 2, dense);
          M->set_entry(0, 0, R->from_long(3));
          M->set_entry(1, 0, R->from_long(4));
          M->set_entry(1, 1, R->from_long(5));
          // Row 1 is (4, 5) and row 0 is (3, 0). If the scalar were not recognised as zero, a zero
          // node would appear at (0, 1).
          M->row_op(0, zero, 1);
          ring_elem a;
          EXPECT_FALSE(M->get_entry(0, 1, a));
          M->scale_column(0, zero);
          // Column 0 held two entries; scaling by zero must empty it, which shows as lead row -1.
          EXPECT_EQ(M->lead_row(0), -1);
          M->set_entry(1, 1, zero);
          EXPECT_TRUE(M->is_zero());
          M->set_entry(0, 0, R->from_long(6));
          // Over the integers a row division by zero reports success and leaves the 6 in place,
          // whereas over the rationals it throws.
          if (R->ringID() == Xq::ring_ZZ)
            {
              EXPECT_TRUE(M->divide_row(0, zero));
              EXPECT_TRUE(M->get_entry(0, 0, a));
              EXPECT_TRUE(R->is_equal(a, R->from_long(6)));
            }
          else
            EXPECT_THROW(M->divide_row(0, zero), exc::division_by_zero_error);
        }
    }
}

TEST(ScalarValues, BigEntriesSurvivePermutationsAndShapeChanges)
{
  const Ring *R = rawARingZZFlint();
  mpz_t big;
  mpz_init_set_str(big, "-98765432109876543210987654321", 10);
  for (bool dense : {true, false})
    {
      MutableMatrix *M = MutableMatrix::zero_matrix(R, 3, 3, dense);
      // Puts three distinct numbers on the antidiagonal. big is raised before each use, so a
      // swapped or shared entry would be noticed.
      for (size_t k = 0; k < 3; k++)
        {
          mpz_add_ui(big, big, 1);
          M->set_entry(k, 2 - k, R->from_int(big));
        }
      MutableMatrix *orig = M->clone();
      // Every change is undone later. {2, 0, 1} and {1, 2, 0} are inverse permutations, the
      // inserted rows 1 and 2 are deleted again, and so is the appended column 3. The matrix must
      // therefore end up equal to its copy.
      EXPECT_TRUE(M->row_permute(0, mattest::ints({2, 0, 1})));
      EXPECT_TRUE(M->column_permute(0, mattest::ints({1, 2, 0})));
      EXPECT_TRUE(M->insert_rows(1, 2));
      EXPECT_TRUE(M->delete_rows(1, 2));
      EXPECT_TRUE(M->insert_columns(3, 1));
      EXPECT_TRUE(M->delete_columns(3, 3));
      EXPECT_TRUE(M->column_permute(0, mattest::ints({2, 0, 1})));
      EXPECT_TRUE(M->row_permute(0, mattest::ints({1, 2, 0})));
      EXPECT_TRUE(M->is_equal(orig));
    }
  mpz_clear(big);
}

// ---- list primitives of the sparse storage ----------------------------------------

class SparseLists : public testing::Test
{
 protected:
  using S = SMat<Xq::ARingZZp>;
  using node = S::sparsevec;
  // Must be declared before M, which is constructed from it.
  Xq::ARingZZp K{101};
  // Only lends its list methods: the lists in these tests are free-standing and are not columns of
  // M.
  S M{K, 10, 2};

  // Turns an integer into the ring's stored form, which the list methods take as coefficient.
  int code(long n) const
  {
    int c;
    K.set_from_long(c, n);
    return c;
  }
  // a list with the rows in the given order (not necessarily sorted)
  node *list(std::initializer_list<std::pair<size_t, long>> entries)
  {
    node *head = nullptr;
    // tail points at the link to fill next, so nodes are appended in the order given. That allows
    // unsorted lists and repeated rows, which vec_sort needs as input.
    node **tail = &head;
    for (auto &e : entries)
      {
        *tail = M.vec_new(e.first, code(e.second));
        tail = &(*tail)->next;
      }
    return head;
  }
  // The symmetric residue modulo 101 lies in -50..50, so expected values can be written with their
  // sign.
  std::vector<std::pair<size_t, long>> read(const node *v) const
  {
    std::vector<std::pair<size_t, long>> out;
    for (; v != nullptr; v = v->next) out.emplace_back(v->row, K.symmetric_residue(v->coeff));
    return out;
  }
  using Entries = std::vector<std::pair<size_t, long>>;
};

TEST_F(SparseLists, SortCombinesEqualRows)
{
  node *v = list({{1, 1}, {3, 2}, {2, 3}});
  M.vec_sort(v);
  EXPECT_EQ(read(v), (Entries{{3, 2}, {2, 3}, {1, 1}}));
  // Row 2 occurs twice, and its coefficients are added: 4 + 6 = 10 in a single node.
  node *w = list({{2, 4}, {5, 1}, {2, 6}, {0, 2}});
  M.vec_sort(w);
  EXPECT_EQ(read(w), (Entries{{5, 1}, {2, 10}, {0, 2}}));
  // 4 - 4 = 0, so the combined node disappears and the head becomes null.
  node *x = list({{2, 4}, {2, -4}});
  M.vec_sort(x);
  EXPECT_EQ(x, nullptr);
  node *one = list({{7, 1}});
  M.vec_sort(one);
  EXPECT_EQ(read(one), (Entries{{7, 1}}));
  node *none = nullptr;
  M.vec_sort(none);
  EXPECT_EQ(none, nullptr);
}

TEST_F(SparseLists, MergeMovesNodes)
{
  node *v = list({{5, 1}, {2, 2}});
  node *empty = nullptr;
  M.vec_add_to(v, empty);
  EXPECT_EQ(read(v), (Entries{{5, 1}, {2, 2}}));
  node *w = list({{4, 3}});
  // Remembers the node's address to show that merging relinks existing nodes and does not copy
  // them. The second list is then set to null, so no node belongs to two lists.
  node *w_node = w;
  node *u = nullptr;
  M.vec_add_to(u, w);
  EXPECT_EQ(u, w_node);
  EXPECT_EQ(w, nullptr);
  // Row 3 cancels (2 - 2) and is dropped, row 1 becomes 5 + 1 = 6, and rows 6, 2 and 0 come from
  // one list each.
  node *a = list({{6, 1}, {3, 2}, {1, 5}});
  node *b = list({{3, -2}, {2, 7}, {1, 1}, {0, 4}});
  M.vec_add_to(a, b);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(read(a), (Entries{{6, 1}, {2, 7}, {1, 6}, {0, 4}}));
  node *c = list({{3, 1}, {1, 2}});
  node *d = list({{3, -1}, {1, -2}});
  M.vec_add_to(c, d);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(d, nullptr);
}

TEST_F(SparseLists, SetEntryAndRowOperationKeepOrder)
{
  node *v = nullptr;
  // The four calls cover an empty list, a new head (7), a new tail (0) and replacement of an
  // existing coefficient (row 4 from 2 to 5).
  M.vec_set_entry(v, 4, code(2));
  M.vec_set_entry(v, 7, code(1));
  M.vec_set_entry(v, 0, code(3));
  M.vec_set_entry(v, 4, code(5));
  EXPECT_EQ(read(v), (Entries{{7, 1}, {4, 5}, {0, 3}}));
  // In this ring the stored form of zero is 0 itself, unlike its ring_elem word. Setting it
  // removes row 4, and does nothing for row 2, which is absent.
  M.vec_set_entry(v, 4, 0);
  M.vec_set_entry(v, 2, 0);
  EXPECT_EQ(read(v), (Entries{{7, 1}, {0, 3}}));
  int t;
  // Row 5 is absent and row 0 holds 3, so a node with 2 * 3 = 6 is linked in between rows 7 and 0.
  M.vec_row_op(v, 5, code(2), 0, t);  // new row 5 after row 7
  EXPECT_EQ(read(v), (Entries{{7, 1}, {5, 6}, {0, 3}}));
  M.vec_row_op(v, 9, code(1), 7, t);  // new head
  // 3 + (-3) * 1 = 0, so the node of row 0 is removed.
  M.vec_row_op(v, 0, code(-3), 7, t);
  EXPECT_EQ(read(v), (Entries{{9, 1}, {7, 1}, {5, 6}}));
  M.vec_row_op(v, 5, code(1), 3, t);  // row 3 absent: nothing
  EXPECT_EQ(read(v), (Entries{{9, 1}, {7, 1}, {5, 6}}));
  node *c = M.vec_copy(v);
  EXPECT_EQ(read(c), read(v));
  EXPECT_NE(c, v);
  M.vec_remove(c);
  EXPECT_EQ(c, nullptr);
}

TEST_F(SparseLists, ScaleAndDotProduct)
{
  node *v = list({{6, 2}, {3, 4}, {1, 1}});
  node *w = list({{5, 9}, {3, 2}, {1, 3}, {0, 8}});
  int s;
  // Only rows 3 and 1 occur in both lists: 4 * 2 + 1 * 3 = 11.
  M.vec_dot_product(v, w, s);
  EXPECT_EQ(K.symmetric_residue(s), 11);
  M.vec_scale(v, code(-1));
  EXPECT_EQ(read(v), (Entries{{6, -2}, {3, -4}, {1, -1}}));
  M.vec_scale(v, 0);
  EXPECT_EQ(v, nullptr);
}

// Entries and list nodes stay reachable through the matrix object alone:
// collections in between leave every value intact.
TEST(Collection, MatricesSurviveCollections)
{
  IXq_initialize();
  const Ring *rings[] = {rawARingZZFlint(), mattest::make_QQGMP(), rawARingZZp(101)};
  for (const Ring *R : rings)
    for (bool dense : {true, false})
      {
        MutableMatrix *M = MutableMatrix::zero_matrix(R, 30, 30, dense);
        // Over the integers and rationals 7^60 takes 169 bits, so the entries own memory that the
        // collector has to find; over Z/101 they are plain words.
        ring_elem big = R->power(R->from_long(7), 60);
        // 7 and 30 have no common factor, so 7k mod 30 meets each column exactly once.
        for (size_t k = 0; k < 30; k++)
          M->set_entry(k, (7 * k) % 30, R->add(big, R->from_long(static_cast<long>(k))));
        for (int round = 0; round < 3; round++)
          {
            // Discarded matrices of the other kind create garbage. In later rounds new ones may
            // reuse freed memory and overwrite an entry that was wrongly collected.
            for (int j = 0; j < 200; j++) MutableMatrix::zero_matrix(R, 20, 20, !dense);
            GC_gcollect();
            // Adding zero times a row, then inserting and deleting a row, leaves the values
            // unchanged while working on the storage right after a collection.
            M->row_op(1, R->from_long(0), 2);
            M->insert_rows(0, 1);
            M->delete_rows(0, 0);
          }
        for (size_t k = 0; k < 30; k++)
          {
            ring_elem a;
            ASSERT_TRUE(M->get_entry(k, (7 * k) % 30, a));
            EXPECT_TRUE(R->is_equal(a, R->add(big, R->from_long(static_cast<long>(k)))));
          }
      }
}
