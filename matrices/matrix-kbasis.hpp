// k-bases: the standard monomials of a module given by lead terms.
//
// The columns of a Matrix generate a monomial submodule of its target free
// module over a polynomial ring; KBasis enumerates the monomials times basis
// vectors outside it, component by component: all of them (type 0, which
// requires a finite set), or those whose heft weight lies in [lo, hi]
// (type 1, a heft of one entry), or those of the multidegree lo (type 2).
// The enumeration raises the listed variables in turn and backtracks when a
// monomial falls into the submodule or beyond the upper degree.
#pragma once

#include <vector>

#include "interface/xq-types.hpp"
#include "matrices/matrix-con.hpp"

class Matrix;
class Monoid;
class MonomialIdeal;
class PolynomialRing;

class KBasis
{
 public:
  // Null after a message (the errors of Matrix::basis) or an interrupt.
  static Matrix *k_basis(const Matrix *bottom, const std::vector<int> &lo_degree,
                         const std::vector<int> &hi_degree, const std::vector<int> &heft,
                         const std::vector<int> &vars, bool do_truncation, int limit);

 private:
  KBasis(const Matrix *bottom, const std::vector<int> &lo_degree,
         const std::vector<int> &hi_degree, const std::vector<int> &heft,
         const std::vector<int> &vars, bool do_truncation, int limit);

  void compute();
  // The enumeration of the current component.
  void enumerate();
  // What to do with a reached monomial outside the submodule: whether it is
  // listed, and whether the enumeration goes on raising from it.
  void judge(bool &insert_it, bool &go_on) const;
  bool backtrack(int &i);
  void raise(int i);
  void lower(int i, int times);
  void insert();
  int weight(const int *degree) const;  // of the first length(heft) entries
  static bool all_have_pure_powers(const MonomialIdeal *I, const std::vector<int> &vars);

  const PolynomialRing *P;
  const Monoid *D;  // degree monoid
  const Monoid *M;
  MatrixConstructor mat;
  int computation_type;  // 0 no bounds, 1 one heft entry, 2 several
  const Matrix *bottom_matrix;
  std::vector<int> heft_vector;
  std::vector<int> vars;
  std::vector<int> var_wts;               // per listed position
  std::vector<std::vector<int>> var_degs;  // per listed position, length(heft)
  bool do_truncation;
  int limit;  // negative: no limit
  bool var_wts_has_zero;
  bool has_lo, has_hi;
  std::vector<int> lo_degree, hi_degree;
  std::vector<int> kb_exp;  // one entry per ring variable
  int kb_exp_weight;
  int kb_target_lo_weight;
  int kb_target_hi_weight;
  std::vector<int> kb_exp_multidegree;  // length(heft)
  int kb_comp;
  int *kb_mon;
  const MonomialIdeal *kb_monideal;
  bool kb_error;
};
