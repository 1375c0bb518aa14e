// The stages of algorithms 2 and 3 and their driver: the emitter's degree
// protocol, syzygy parts of stage 1, progress letters, closing degrees,
// the getters and refusals of gbres_comp, stop conditions and interrupts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring.hpp"
#include "monomials/monideal.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "platform/text/stash.hpp"
#include "res-support.hpp"
#include "resolution/comp-res.hpp"
#include "resolutions/res-a2.hpp"
#include "rings/polyquotient.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

using namespace restest;

namespace {

// A stage that records the numbers of the generators it receives.
class Recorder : public gb_node
{
 public:
  // Column numbers in the order of arrival, which shows both the choice and the order of what the
  // emitter sends.
  std::vector<int> received;
  // Stays null, since nothing in these tests sets it.
  const FreeModule *F = nullptr;
  void set_output(gb_node *) override {}
  // The same 6 that the tests expect from an emitter that has finished a degree.
  int calc_gb(int) override { return 6; }
  int calc_gens(int) override { return 6; }
  bool is_done() override { return true; }
  // Only the number is kept; the vector and the coefficient are ignored. Every generator is
  // accepted.
  bool receive_generator(gbvector *, int n, ring_elem) override
  {
    received.push_back(n);
    return true;
  }
  void reduce(gbvector *&, gbvector *&) override {}
  RingElement *hilbertNumerator() override { return nullptr; }
  int n_gb_elems() const override { return 0; }
  const FreeModule *output_free_module() const override { return F; }
  Matrix *min_gens_matrix() override { return nullptr; }
  Matrix *get_matrix() override { return nullptr; }
  Matrix *initial_matrix(int) override { return nullptr; }
  Matrix *gb_matrix() override { return nullptr; }
  Matrix *change_matrix() override { return nullptr; }
  void text_out(buffer &) const override {}
  void stats() const override {}
};

// Null from resolve passes through the cast, so one ASSERT_NE in the test covers a failed set-up
// and a wrong type.
gbres_comp *resolve2(const Matrix *m, int algorithm, int strategy = 0, int level = 10)
{
  return dynamic_cast<gbres_comp *>(resolve(m, algorithm, strategy, level));
}

// The cast is not checked, so i must name a gb2_comp stage. Loops over the stages here start at 1
// or later.
gb2_comp *stage(gbres_comp *C, int i) { return static_cast<gb2_comp *>(C->stage(i)); }

// Rows are degree minus level: the 3 in row 1, level 1 are quadrics, and the 2 in row 1, level 2
// are syzygies of degree 3. The bracket holds the sum 1 + 3 + 2.
const char *kTwistedCubic =
    "total       1      3      2  [6]\n"
    "    0:      1      -      - \n"
    "    1:      -      3      2 \n";

}  // namespace

TEST(ResA2, EmitterHandsOutOneDegreeAtATime)
{
  const PolyRing *R = ring({"a", "b", "c"});
  // Degrees 2, 1, 2, 2, 2, 2, 1.
  gb_emitter E(xqtest::matrix(R, "a^2, a, b^2, c^2, a*b, a*c, b"));
  Recorder out;
  E.set_output(&out);
  // Columns 1 and 6, the variables a and b, are the ones of degree 1. They arrive in column order
  // although five quadrics lie between them.
  EXPECT_EQ(E.calc_gb(1), 6);
  EXPECT_EQ(out.received, (std::vector<int>{1, 6}));
  EXPECT_EQ(E.calc_gb(1), 6);  // the same degree goes on where it was
  // The repeated call sent nothing a second time.
  EXPECT_EQ(out.received.size(), 2u);

  out.received.clear();
  // The degree 2 columns are 0, 2, 3, 4 and 5. The interrupt lets 0 and 2 through and calc_gb
  // returns 3 instead of 6, which leaves 3, 4 and 5.
  host::raise_interrupt_after(3);
  EXPECT_EQ(E.calc_gb(2), 3);
  host::clear_interrupt();
  EXPECT_EQ(out.received, (std::vector<int>{0, 2}));
  EXPECT_EQ(E.columns_left(), 3);
  // Returns how many columns were still waiting and leaves none, which makes the emitter done.
  EXPECT_EQ(E.flush(), 3);
  EXPECT_EQ(E.columns_left(), 0);
  EXPECT_TRUE(E.is_done());

  // After an interrupt the rest only.
  gb_emitter E2(xqtest::matrix(R, "a^2, b^2, c^2"));
  Recorder out2;
  E2.set_output(&out2);
  host::raise_interrupt_after(2);
  EXPECT_EQ(E2.calc_gb(2), 3);
  host::clear_interrupt();
  // The record is not cleared between the two calls, so 0, 1, 2 shows that no column was lost or
  // sent twice.
  EXPECT_EQ(E2.calc_gb(2), 6);
  EXPECT_EQ(out2.received, (std::vector<int>{0, 1, 2}));

  // With no columns the emitter is done before any call, and any degree asked for finishes at
  // once.
  gb_emitter empty(xqtest::zero_matrix(R, 1, 0));
  EXPECT_TRUE(empty.is_done());
  EXPECT_EQ(empty.calc_gb(4), 6);
  EXPECT_EQ(empty.hilbertNumerator(), nullptr);
}

// Stage 1 starts the first origsyz generators with denom * e_i.
TEST(ResA2, StageOneSyzygyParts)
{
  const PolyRing *R = ring({"a", "b", "c", "d"});
  // The arguments after the matrix are length 2, three generators with syzygy parts, and strategy
  // 0.
  gbres_comp C(xqtest::matrix(R, "a, b, c, d"), 2, 3, 0);
  C.start_computation();
  EXPECT_EQ(C.status(), StatusDone);
  EXPECT_EQ(stage(&C, 1)->n_gb_elems(), 4);
  // Three rows for the three tracked generators and four columns for the basis elements. The last
  // column is zero because d is the fourth generator and gets no part.
  EXPECT_EQ(xqtest::str(C.change_matrix(1)), "1, 0, 0, 0; 0, 1, 0, 0; 0, 0, 1, 0");
  EXPECT_EQ(C.free_module(1)->rank(), 3);
}

// One letter per pair taken, in that order.
TEST(ResA2, ProgressLetters)
{
  const PolyRing *R = ring({"a", "b", "c", "d"});
  ResolutionComputation *C =
      ResolutionComputation::choose_res(twisted_cubic(R), true, 5, false, 0, 2, 0, 0, false);
  ASSERT_NE(C, nullptr);
  std::string out;
  // The trace level is global, so the old value is put back once the run is over.
  int saved = Xq_gbTrace;
  Xq_gbTrace = 3;
  emit_capture_begin(&out);
  C->start_computation();
  emit_capture_end();
  Xq_gbTrace = saved;
  EXPECT_EQ(C->status(), StatusDone);
  auto *G = dynamic_cast<gbres_comp *>(C);
  int pairs = 0;
  // Stage 0 is left out of the sum: the pairs are counted in the gb2_comp stages from 1 on.
  for (int i = 1; i < G->n_stages(); i++) pairs += stage(G, i)->n_pairs_computed();
  EXPECT_GT(pairs, 0);
  // Counts these four letters anywhere in the output, so any other trace text containing one of
  // them would break the equality below.
  long letters = std::count_if(out.begin(), out.end(),
                               [](char c) { return c == 'm' || c == 'z' || c == 'u' || c == 'o'; });
  EXPECT_EQ(letters, pairs) << out;
  EXPECT_NE(out.find("{2}"), std::string::npos) << out;
  EXPECT_NE(out.find("[1,"), std::string::npos) << out;
}

// A generator already in the module reduces to zero at a middle stage;
// degrees below the stage's current one return done and change nothing.
TEST(ResA2, MiddleStageAndClosedDegrees)
{
  const PolyRing *R = ring({"a", "b", "c", "d"});
  gbres_comp *C = resolve2(twisted_cubic(R), 2);
  ASSERT_NE(C, nullptr);
  gb2_comp *S = stage(C, 2);
  ASSERT_GT(S->n_gb_elems(), 0);
  const GBRing *G = R->get_gb_ring();
  // A copy of a basis element lies in the module already, so the stage must report that it is no
  // new generator. The copy keeps the stored element itself out of the call.
  EXPECT_FALSE(S->receive_generator(G->gbvector_copy(S->basis_elem(0)->f), 0, G->one()));
  int before = S->current_degree();
  int n = S->n_gb_elems();
  // Two degrees below the current one are closed. The call must report 6 without moving the degree
  // back or adding elements.
  EXPECT_EQ(S->calc_gb(before - 2), 6);
  EXPECT_EQ(S->current_degree(), before);
  EXPECT_EQ(S->n_gb_elems(), n);
  // Every stage is done; so is a further call.
  C->start_computation();
  EXPECT_EQ(C->status(), StatusDone);
}

TEST(ResA2, SortedDegrees)
{
  const PolyRing *R = ring({"a", "b", "c", "d"});
  // The minors in increasing lead monomial order.
  const Matrix *m = xqtest::matrix(R, "b*d-c^2, a*d-b*c, a*c-b^2");
  for (int strategy : {0, 2})
    {
      gbres_comp *C = resolve2(m, 2, strategy);
      ASSERT_NE(C, nullptr);
      gb2_comp *S = stage(C, 1);
      const Monoid *M = R->getMonoid();
      bool decreasing = true;
      // Three basis elements make two neighbouring comparisons. Strategy 0 keeps the increasing
      // order of the input, and strategy 2 must turn it into a decreasing one.
      for (int i = 0; i + 1 < 3; i++)
        decreasing = decreasing && M->compare(S->basis_elem(i)->f->monom,
                                              S->basis_elem(i + 1)->f->monom) > 0;
      EXPECT_EQ(decreasing, strategy == 2);
      // Sorting must leave each element's index equal to its position.
      for (int i = 0; i < S->n_gb_elems(); i++) EXPECT_EQ(S->basis_elem(i)->index, i);
      // The order of the generators must not change the Betti numbers.
      EXPECT_EQ(betti_text(C->get_betti(0)), kTwistedCubic);
    }
}

TEST(ResA2, GettersAndRefusals)
{
  const PolyRing *R = ring({"a", "b", "c", "d"});
  const Matrix *m = twisted_cubic(R);
  // Level bound 1: the input itself, and an empty driver stage.
  ResolutionComputation *C1 = resolve(m, 2, 0, 1);
  ASSERT_NE(C1, nullptr);
  // Compares pointers: level 1 is the very matrix passed in, not an equal copy.
  EXPECT_EQ(C1->get_matrix(1), m);
  EXPECT_EQ(C1->get_matrix(2)->n_cols(), 0);
  // The empty map still has a target of the right rank, one row for each of the 3 input columns.
  EXPECT_EQ(C1->get_matrix(2)->n_rows(), 3);
  EXPECT_EQ(betti_text(C1->get_betti(0)),
            "total       1      3  [4]\n"
            "    0:      1      - \n"
            "    1:      -      3 \n");
  ResolutionComputation *C3 = resolve(m, 3, 0, 1);
  ASSERT_NE(C3, nullptr);
  // With level bound 1, algorithm 3 leaves Hilbert control off at stage 1; with the default bound
  // of 10 below, it is on.
  EXPECT_FALSE(stage(dynamic_cast<gbres_comp *>(C3), 1)->hilbert_control_on());

  gbres_comp *C = resolve2(m, 3);
  ASSERT_NE(C, nullptr);
  EXPECT_TRUE(stage(C, 1)->hilbert_control_on());
  EXPECT_EQ(C->get_matrix(0)->n_rows(), 0);
  EXPECT_EQ(C->get_matrix(0)->n_cols(), 1);
  // One past the last stage gives a matrix without columns instead of null.
  EXPECT_EQ(C->get_matrix(C->n_stages())->n_cols(), 0);
  // Type 0 is the table used throughout these tests. These others are refused with one message,
  // and 4 has its own.
  for (int type : {1, 2, 3, -1})
    {
      clear_error();
      EXPECT_EQ(C->get_betti(type), nullptr);
      EXPECT_EQ(take_error_message(), "received unsupported betti type for this algorithm");
    }
  EXPECT_EQ(C->get_betti(4), nullptr);
  EXPECT_EQ(take_error_message(),
            "cannot use Minimize=>true unless res(...,FastNonminimal=>true) was used");
  EXPECT_EQ(C->get_matrix(2, 3), nullptr);
  EXPECT_EQ(take_error_message(), "this function not defined for this resolution type");

  // Even a length shorter than the one chosen at the start is refused here.
  Xq_arrayint len = Xq_makearrayint(1);
  len->array[0] = 3;
  EXPECT_EQ(C->set_stop_conditions(false, nullptr, 0, 0, 0, -1, 0, false, len), nullptr);
  EXPECT_EQ(take_error_message(), "cannot change length of resolution using this algorithm");

  const Matrix *lift = nullptr;
  // Two rows against an input with one row: no remainder is returned, only the error.
  EXPECT_EQ(C->reduce(xqtest::matrix(R, "a; b"), lift), nullptr);
  EXPECT_EQ(take_error_message(), "expected matrices to have same number of rows");
  // The first column is bd(ac - b^2), so it reduces to zero. The second, a^3, is divisible by none
  // of the lead terms b^2, bc and c^2 and stays as it is.
  const Matrix *rem = C->reduce(xqtest::matrix(R, "a*b*c*d - b^3*d, a^3"), lift);
  ASSERT_NE(rem, nullptr);
  ASSERT_NE(lift, nullptr);
  EXPECT_EQ(xqtest::str(rem), "0, a3");
  // One row for each of the 3 generators and one column for each of the 2 reduced columns.
  EXPECT_EQ(lift->n_rows(), 3);
  EXPECT_EQ(lift->n_cols(), 2);

  buffer o;
  C->text_out(o);
  // Searching backwards from position 0 can match only at the start, so this checks a prefix.
  EXPECT_EQ(o.to_std_string().rfind("  #gb #pair #comp     m     z     o     u #hilb  #gcd #mons  #chg", 0), 0u);
  int saved = Xq_gbTrace;
  // The higher trace level is set only for this second text, which is checked for no more than a
  // line break.
  Xq_gbTrace = 4;
  buffer o4;
  C->text_out(o4);
  Xq_gbTrace = saved;
  EXPECT_NE(o4.to_std_string().find("\n"), std::string::npos);
  EXPECT_EQ(C->complete_thru_degree() >= 3, true);
}

TEST(ResA2, InterruptsAndDegreeBound)
{
  const PolyRing *R = ring({"a", "b", "c", "d", "e"});
  const Matrix *m = minors2(R, {{"a", "b", "c", "d"}, {"b", "c", "d", "e"}});
  // The table from algorithm 1 serves as the reference for algorithms 2 and 3.
  const std::string want = betti_text(resolve(m, 1)->get_betti(0));
  for (int algorithm : {2, 3})
    for (long k : {1, 3, 7, 20, 60})
      {
        ResolutionComputation *C =
            ResolutionComputation::choose_res(m, true, 10, false, 0, algorithm, 0, 0, false);
        ASSERT_NE(C, nullptr);
        host::raise_interrupt_after(k);
        C->start_computation();
        // Cleared before the second start, which has to run to the end.
        host::clear_interrupt();
        if (C->status() == StatusInterrupted)
          {
            // Only the generators of closed degrees.
            auto *G = dynamic_cast<gbres_comp *>(C);
            for (int l = 2; l < G->n_stages(); l++)
              EXPECT_EQ(G->min_gens_matrix(l)->n_cols(), G->free_module(l)->rank());
          }
        // The second start goes on with the same computation, and the result must match the
        // reference as if nothing had stopped it.
        C->start_computation();
        EXPECT_EQ(C->status(), StatusDone) << algorithm << " " << k;
        EXPECT_EQ(betti_text(C->get_betti(0)), want) << algorithm << " " << k;
        EXPECT_EQ(nonzero_products(C, 5), 0);
      }
  ResolutionComputation *C = ResolutionComputation::choose_res(m, true, 10, false, 0, 2, 0, 0, false);
  // Degree limit 1 stops the run early. The later call with the default -1 passes a null degree
  // array, which lifts the limit so that the same computation can finish.
  set_limits(C, 0, 0, 1);
  C->start_computation();
  EXPECT_EQ(C->status(), StatusDegreeBound);
  set_limits(C, 0);
  C->start_computation();
  EXPECT_EQ(C->status(), StatusDone);
  EXPECT_EQ(betti_text(C->get_betti(0)), want);
}

TEST(ResA2, QuotientRings)
{
  // Since x^2 is zero, the kernel of multiplication by x is generated by x again, and the
  // resolution never ends. Length 4 cuts it after levels 0 to 4, each of rank 1, which gives the
  // total of 5.
  const PolyRingQuotient *Q = xqtest::quotient_ring("ZZ/32003", {"x", "y"}, {"x^2"});
  for (int algorithm : {2, 3})
    {
      ResolutionComputation *C = resolve(xqtest::matrix(Q, "x"), algorithm, 0, 4);
      ASSERT_NE(C, nullptr);
      std::string t = betti_text(C->get_betti(0));
      // Only the first line of the table, the totals, is compared.
      EXPECT_EQ(t.substr(0, t.find('\n')), "total       1      1      1      1      1  [5]") << t;
      EXPECT_EQ(nonzero_products(C, 4), 0);
    }
  const PolyRingQuotient *QZ = xqtest::quotient_ring("ZZ", {"x", "y"}, {"x^2"});
  for (int algorithm : {2, 3})
    {
      // The refusal comes from choose_res itself, as null with a message, so there is no
      // computation to start.
      EXPECT_EQ(ResolutionComputation::choose_res(xqtest::matrix(QZ, "x"), true, 4, false, 0,
                                                  algorithm, 0, 0, false),
                nullptr);
      EXPECT_EQ(take_error_message(),
                "free resolutions over quotient rings over ZZ not yet implemented");
    }
  // Over ZZ itself the stages cancel lead terms by cross multiplication.
  const PolyRing *Z = ring({"a", "b", "c", "d"}, "ZZ");
  ResolutionComputation *C = resolve(twisted_cubic(Z), 2);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(betti_text(C->get_betti(0)), kTwistedCubic);
  EXPECT_EQ(nonzero_products(C, 4), 0);
}

TEST(ResA2, UnusualSetUps)
{
  const PolyRing *R = ring({"a", "b", "c", "d"});
  const Matrix *m = twisted_cubic(R);

  // A stage over a ring that is no polynomial ring does nothing.
  clear_error();
  gb_emitter E(m);
  // The stage gets pointers to this stash and to the emitter. Both are declared before it and so
  // are destroyed after it.
  stash mi("test mi nodes", sizeof(Nmi_node));
  gb2_comp S(globalZZ->make_FreeModule(0), &mi, &E, 2, -1, 2, 0);
  EXPECT_EQ(take_error_message(), "internal error - ring is not a polynomial ring");
  EXPECT_FALSE(S.usable());
  // The 2 differs from the 6 of a finished degree, and the stage never counts as done.
  EXPECT_EQ(S.calc_gb(2), 2);
  EXPECT_EQ(S.calc_gens(2), 2);
  EXPECT_EQ(S.hilbertNumerator(), nullptr);
  EXPECT_EQ(S.min_gens_matrix(), nullptr);
  EXPECT_FALSE(S.is_done());

  // Length 0 is taken as 1, with the message pending until the start.
  gbres_comp C0(m, 0, 3, 0);
  EXPECT_EQ(std::string(error_message()), "resolution length must be at least 1");
  // Two stages are what length 1 gives: stage 0 and the single gb2_comp stage 1, which still finds
  // the 3 basis elements.
  EXPECT_EQ(C0.n_stages(), 2);
  C0.start_computation();
  // The start must drop the pending message; otherwise it could be taken for a failure of the run.
  EXPECT_FALSE(error());
  EXPECT_EQ(C0.status(), StatusDone);
  EXPECT_EQ(stage(&C0, 1)->n_gb_elems(), 3);

  // Length 1 with syzygy parts asked: none are made.
  gbres_comp C1(m, 1, 3, 0);
  C1.start_computation();
  EXPECT_EQ(C1.status(), StatusDone);
  EXPECT_EQ(C1.gb_matrix(1)->n_cols(), 3);
  EXPECT_EQ(C1.free_module(1)->rank(), 0);
}
