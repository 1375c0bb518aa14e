/*
 * Loads the columns of a matrix over a polynomial ring into a SchreyerFrame, runs that frame, and
 * hands its levels back as engine modules, matrices and Betti tables. createF4Res checks the ring,
 * then fills level 0 from the matrix's rows and level 1 from its columns, closing each with
 * endLevel; the computation it returns is ready for start_computation. The getters hold no results
 * of their own: they read the frame and convert through ResF4toXqInterface on each call. Errors
 * leave createF4Res and rawMinimalBetti as a null result with ERROR set.
 */
#include "interface/xq-types.hpp"
#include "newdelete.hpp"
#include "schreyer-resolutions/res-f4-computation.hpp"

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "interface/monomial-ordering.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "schreyer-resolutions/res-f4-xq-interface.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"

std::atomic<int64_t> F4ResComputation::nres{0};
std::atomic<int64_t> F4ResComputation::nres_destruct{0};

// Takes ownership of ring through mRing, while the frame is built on the same object. R and m are
// kept as plain pointers and are not deleted here.
F4ResComputation::F4ResComputation(const PolynomialRing *R, ResPolyRing *ring, const Matrix *m,
                                   int maxLevel, int numThreads, bool parallelizeByDegree)
    : mOriginalRing(R),
      mInputGroebnerBasis(m),
      mRing(ring),
      mComp(std::make_unique<SchreyerFrame>(*ring, maxLevel, numThreads, parallelizeByDegree))
{
  ++nres;
}

F4ResComputation::~F4ResComputation()
{
  ++nres_destruct;
  // The frame was built on *mRing, so it has to go before the ring does.
  mComp.reset();
  mRing.reset();
}

int F4ResComputation::complete_thru_degree() const
{
  throw exc::engine_error("complete_thru_degree not implemented");
}

void F4ResComputation::start_computation()
{
  clear_error();
  SchreyerFrame::FillResult r = SchreyerFrame::FillDone;
  // When the step fails, r still holds its initial FillDone. The return must therefore come before
  // the switch, which would report the failed run as StatusDone.
  if (!mFailure.run([&] { r = mComp->start_computation(stop_conditions()); }))
    {
      set_status(StatusFailed);
      return;
    }
  switch (r)
    {
      case SchreyerFrame::FillDone:
        set_status(StatusDone);
        break;
      case SchreyerFrame::FillDegreeLimit:
        set_status(StatusDegreeBound);
        break;
      case SchreyerFrame::FillInterrupted:
        set_status(StatusInterrupted);
        break;
    }
}

void F4ResComputation::text_out(buffer &o) const { o << "F4 resolution computation\n"; }

const FreeModule *F4ResComputation::get_free(int level)
{
  KeepReachable keep(this);
  // A level outside the frame gives the module of rank 0, not null. get_matrix(0) relies on this:
  // its target is get_free(-1).
  if (level < 0 || level > mComp->maxLevel()) return mOriginalRing->make_FreeModule(0);
  // Level 0 is the input's own row module, so the first map ends in the same object as the input
  // matrix does.
  if (level == 0) return mInputGroebnerBasis->rows();
  return ResF4toXqInterface::to_Xq_freemodule(mOriginalRing, mInputGroebnerBasis->rows(), *mComp, level);
}

const Matrix *F4ResComputation::get_matrix(int level)
{
  KeepReachable keep(this);
  return ResF4toXqInterface::to_Xq_matrix(*mComp, level, get_free(level - 1), get_free(level));
}

const Matrix *F4ResComputation::get_matrix(int level, int degree)
{
  KeepReachable keep(this);
  MutableMatrix *M = ResF4toXqInterface::to_Xq_MutableMatrix(*mComp, mOriginalRing->getCoefficients(), level, degree);
  // No matrix for this level and degree is passed on as null; to_matrix must not be called through
  // it.
  if (M == nullptr) return nullptr;
  return M->to_matrix();
}

MutableMatrix *F4ResComputation::get_mutable_matrix(const Ring *K, int level)
{
  return ResF4toXqInterface::to_Xq_MutableMatrix(*mComp, K, level);
}

// The degree comes before the level here, the reverse of get_matrix(level, degree), and the call
// below swaps them. Both are ints, so the compiler notices no mix-up.
MutableMatrix *F4ResComputation::get_mutable_matrix(const Ring *K, int degree, int level)
{
  return ResF4toXqInterface::to_Xq_MutableMatrix(*mComp, K, level, degree);
}

Xq_arrayint F4ResComputation::get_betti(int type) const { return mComp->getBetti(type); }

Xq_arrayint F4ResComputation::minimal_betti(Xq_arrayint_const slantedDegreeLimit,
                                            Xq_arrayint_const lengthLimit)
{
  // A limit counts just when its array has exactly one entry; null, empty or longer arrays mean no
  // limit. With maxLevel() = 5 and no length limit, length is 4.
  bool useTop = slantedDegreeLimit != nullptr && slantedDegreeLimit->len == 1;
  int top = useTop ? slantedDegreeLimit->array[0] : 0;
  int length = (lengthLimit != nullptr && lengthLimit->len == 1) ? lengthLimit->array[0]
                                                                   : mComp->maxLevel() - 1;
  return mComp->minimalBettiNumbers(useTop, top, length).getBetti();
}

namespace {

// A field of positive characteristic can still be infinite, as the rational functions over ZZ/p
// are, so the kind of its arithmetic decides in the end.
bool finite_field(const Ring *K)
{
  if (K == nullptr || K->characteristic() <= 0 || !K->is_field()) return false;
  VectorArithmetic V(K);
  // Kinds: 0 ZZ/p FLINT, 1-2 GF FLINT, 4 ZZ/p ffpack, 5 ZZ/p tables, 6 GF, 8 classic ZZ/p.
  size_t k = V.kind();
  return k == 0 || k == 1 || k == 2 || k == 4 || k == 5 || k == 6 || k == 8;
}

}  // namespace

// The checks on the ring all come before the first allocation, and each refusal sets ERROR and
// returns null. The unnamed third parameter has no effect.
ResolutionComputation *createF4Res(const Matrix *m, int maxLevel, int, int numThreads,
                                   bool parallelizeByDegree)
{
  try
    {
      // A null m gives a null R and so ends in the same error as a ring of the wrong type.
      const PolynomialRing *R = m == nullptr ? nullptr : m->get_ring()->cast_to_PolynomialRing();
      if (R == nullptr)
        {
          ERROR("expected polynomial ring");
          return nullptr;
        }
      if (R->is_quotient_ring())
        {
          ERROR("cannot use res(...,FastNonminimal=>true) for quotient rings");
          return nullptr;
        }
      if (R->is_weyl_algebra())
        {
          ERROR("cannot use res(...,FastNonminimal=>true) over Weyl algebras");
          return nullptr;
        }
      if (R->is_solvable_algebra())
        {
          ERROR("cannot use res(...,FastNonminimal=>true) over non-commutative algebras");
          return nullptr;
        }
      const Monoid *M = R->getMonoid();
      if (!M->primary_degrees_of_vars_positive())
        {
          ERROR("expected the degree of each variable to be positive");
          return nullptr;
        }
      if (!finite_field(R->getCoefficients()))
        {
          ERROR("res(...,FastNonminimal=>true) requires a finite coefficient field");
          return nullptr;
        }
      if (M->n_vars() > kResBlockInts / 2 - 1)
        {
          ERROR("res(...,FastNonminimal=>true) handles at most %d variables", kResBlockInts / 2 - 1);
          return nullptr;
        }
      // Level 1 is filled below whatever the caller asked for, so the frame needs at least that
      // one.
      if (maxLevel < 1) maxLevel = 1;
      const MonomialOrdering *mo = M->getMonomialOrdering();
      MonomialOrderingType type = moIsLex(mo) ? Lex : (moIsGRevLex(mo) ? GRevLex : Weights);
      std::vector<int> weights;
      auto RM = std::make_unique<ResMonoidDense>(M->n_vars(), M->primary_degree_of_vars(), weights, type);
      const SkewMultiplication *skew = R->is_skew_commutative_ring() ? &R->getSkewInfo() : nullptr;
      auto *ring = new ResPolyRing(R->getCoefficients(), std::move(RM), M, skew);
      // From here on ring belongs to C; the local pointer is just a shortcut to it.
      auto *C = new F4ResComputation(R, ring, m, maxLevel, numThreads, parallelizeByDegree);
      SchreyerFrame &F = C->frame();
      const ResMonoidDense &RMon = ring->monoid();
      const FreeModule *F0 = m->rows();
      const int slots = RMon.max_monomial_size();
      // One element per row: the monomial 1 in component i, with slot 1 holding the component and
      // the other slots 0. Row 2 gives 0, 2, 0, and so on. The block is written between reserve
      // and intern, and inserted after that.
      for (int i = 0; i < F0->rank(); i++)
        {
          int *mon = F.monomialBlockReserve();
          for (int j = 0; j < slots; j++) mon[j] = 0;
          mon[1] = i;
          F.monomialBlockIntern();
          F.insertLevelZero(mon, F0->primary_degree(i));
        }
      F.endLevel();
      Matrix *lead = m->lead_term(-1);
      // perm lists column indices in the sorted order of their lead terms, whereas polys is
      // indexed by the original column.
      Xq_arrayint perm = lead->sort(1, -1);
      std::vector<ResPolynomial> polys(static_cast<size_t>(m->n_cols()));
      for (int c = 0; c < m->n_cols(); c++)
        ResF4toXqInterface::from_Xq_vec(*ring, F0, m->elem(c), polys[static_cast<size_t>(c)]);
      // Groups the columns by the component of their lead monomial and keeps the order of perm
      // inside each group. If perm is 2, 0, 1 and columns 0, 1, 2 lead in components 0, 1, 1, they
      // go in as 0, 2, 1.
      for (int i = 0; i < F0->rank(); i++)
        for (int k = 0; k < static_cast<int>(perm->len); k++)
          {
            size_t c = static_cast<size_t>(perm->array[k]);
            ResPolynomial &f = polys[c];
            // The length is tested first because a zero column has no lead monomial to read. Such
            // columns are not inserted.
            if (f.len == 0 || RMon.get_component(f.monoms.data()) != i) continue;
            int *mon = F.monomialBlockReserve();
            RMon.copy(f.monoms.data(), mon);
            F.monomialBlockIntern();
            if (!F.insertLevelOne(mon, m->cols()->primary_degree(static_cast<int>(c)), f))
              {
                ERROR("input polynomials/vectors were computed in a non-compatible monomial order");
                return nullptr;
              }
          }
      // Frees the coefficient arrays that polys still holds after the inserts; a null array has
      // nothing to free.
      for (ResPolynomial &f : polys)
        if (!f.coeffs.isNull()) ring->vectorArithmetic().deallocateElementArray(f.coeffs);
      F.endLevel();
      return C;
    }
  catch (const std::exception &e)
    {
      ERROR("%s", e.what());
      return nullptr;
    }
}

extern "C" Xq_arrayint rawMinimalBetti(Computation *C, Xq_arrayint slantedDegreeLimit,
                                       Xq_arrayint lengthLimit)
{
  try
    {
      // The cast of a null C is null too, so null and a computation of another class get the same
      // error.
      auto *G = dynamic_cast<F4ResComputation *>(C);
      if (G == nullptr)
        {
          ERROR("expected resolution computed via res(...,FastNonminimal=>true)");
          return nullptr;
        }
      return G->minimal_betti(slantedDegreeLimit, lengthLimit);
    }
  catch (const std::exception &e)
    {
      ERROR("%s", e.what());
      return nullptr;
    }
  catch (...)
    {
      // An exception must not cross the C interface, so those not derived from std::exception are
      // turned into an error as well.
      ERROR("unknown exception in rawMinimalBetti");
      return nullptr;
    }
}
