// Numerical path tracking in complex double precision.
//
// StraightLineProgram (SLP<ComplexField>): integer-array programs over
// complex doubles, made from host arrays or from polynomials in Horner
// form, stacked side by side and differentiated into Jacobian programs.
// PathTracker: predictor-corrector continuation of homotopies given by such
// programs, from t = 0 to t = 1, with LAPACK for the linear algebra.
//
// Program array: c (constants), n (inputs), r, q (output shape), the nodes
// from entry 4 until the end marker 0, then r*q output positions.  Nodes:
// [1, a] copy, [2, k, a1..ak] sum, [3, a, b] product.  Slots: constants
// 0..c-1, inputs c..c+n-1, node k at c+n+k.  Programs from arrays name
// slots directly; programs built here use the relative encoding until their
// first evaluation: x < 0 the node x places back, 0..4095 input x, 4096 and
// up constant x-4096.  Entry 4 = 100 marks a program compiled into a shared
// library (entry 5 its number); 101 and 102 are reserved.
#pragma once

#include <mpfr.h>

#include <string>
#include <vector>

#include "interface/xq-types.hpp"
#include "newdelete.hpp"
#include "ring-elem.hpp"

class buffer;
class Matrix;
class PolyRing;
class Ring;
struct Nterm;
namespace Xq {
class ARingCC;
template <typename R>
class ConcreteRing;
}  // namespace Xq

struct complex
{
  double re;
  double im;
};

inline complex operator+(complex a, complex b) { return {a.re + b.re, a.im + b.im}; }
inline complex operator-(complex a, complex b) { return {a.re - b.re, a.im - b.im}; }
inline complex operator-(complex a) { return {-a.re, -a.im}; }
inline complex operator*(complex a, complex b)
{
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline double norm2(complex a) { return a.re * a.re + a.im * a.im; }

struct ComplexField
{
  using element_type = complex;
};

class StraightLineProgram;
using ComplexRing = Xq::ConcreteRing<Xq::ARingCC>;

template <class Field>
class SLP : public MutableEngineObject
{
 public:
  using element = typename Field::element_type;
  // Signature of a compiled program: inputs, then the r*q outputs.
  using LibraryFunction = void (*)(const element *, element *);

  ~SLP() override;

  // A program from a host array and a one-row matrix of complex constants;
  // the program refers to the caller's array.  Null with the message
  // recorded for a malformed array, a full catalogue or a library that does
  // not load.  Only these programs take a catalogue place.
  static SLP *make(const Matrix *constants, Xq_arrayint program);
  // The Horner program of f (the variables of R as inputs, one output).
  // Null with "complex coefficients expected" unless R is over the complex
  // ring, and "polynomial ring expected" for a null ring.
  static SLP *make(const PolyRing *R, ring_elem f);

  SLP *copy() const;
  // n inputs; writes r*q outputs row by row.  False with the message
  // recorded when nothing was evaluated.
  bool evaluate(int n, const element *inputs, element *outputs);
  // The inputs from row 0 of a matrix over the complex ring; an r x q
  // matrix over that ring, or null.
  Matrix *evaluate(const Matrix *inputs);
  // Outputs of this program followed by those of other (relative programs
  // with equal input counts and output rows), or null.
  SLP *concatenate(const SLP *other) const;
  // The Jacobian program of a one-row relative program (n+... rows: row i
  // the derivatives by input i), and on request the variant whose last row
  // is this program's outputs and the variant with those outputs as an
  // extra row.  Null for a program of more than one row.
  SLP *jacobian(bool with_values_row, SLP *&values_row_program, bool with_extra_row,
                SLP *&extra_row_program) const;
  void convert_to_absolute_position();
  void text_out(buffer &o) const;

  int numConstants() const { return num_constants; }
  int numInputs() const { return num_inputs; }
  int outRows() const { return out_rows; }
  int outCols() const { return out_cols; }
  bool isRelative() const { return relative_operands; }
  const ComplexRing *complexRing() const { return ring; }
  Xq_arrayint_const programArray() const { return program; }
  long evaluationTicks() const { return eval_ticks; }
  int evaluationCount() const { return eval_count; }

  // The path prefix of compiled programs ("%s%d.dylib" with entry 5).
  static void setLibraryPrefix(const std::string &prefix);
  static const std::string &libraryPrefix();
  static int numCatalogued() { return num_slps; }
  static SLP *catalogued(int i) { return i >= 0 && i < num_slps ? catalog[i] : nullptr; }
  static constexpr int kCatalogSize = 100;
  static constexpr int kMaxRelativeInputs = 4096;

  // ---- pieces of the Horner and Jacobian constructions
  struct HornerTerm
  {
    HornerTerm *next;
    complex coeff;
    int *exps;  // entry k: the exponent of variable n-1-k
  };
  // Appends the Horner nodes of terms (consumed) to nodes; the root node,
  // or -1 for no terms.
  int poly_to_horner_slp(int n, std::vector<int> &nodes, std::vector<complex> &constants,
                         HornerTerm *&terms);
  // A copy of a term list with each monomial as exponents, variable n-1
  // first (the order the Horner construction splits in).
  static HornerTerm *monomials_to_conventional_expvectors(const PolyRing *R, const Nterm *terms);
  // Splits off the terms with entry k nonzero, each decreased by one there.
  static HornerTerm *extract_divisible_by_x(HornerTerm *&terms, int k);
  // Appends the derivative of node by input v; its node number, -1 for
  // zero, -2 for one.  Both constructions keep their own stack, so the
  // degree of the polynomial (the length of a chain of nodes) is bounded by
  // memory, not by the machine stack.
  int diffNodeInput(int node, int v, std::vector<int> &nodes);

 protected:
  SLP();

 private:
  struct Library;

  int newNode(std::vector<int> &nodes);
  // The derivative of the node at start (opcode op) from the derivatives d
  // of its operands, in operand order.
  int finishDerivative(int node, int start, int op, const int *d, std::vector<int> &nodes);
  int operandOf(int derivative, int m);
  // A program of relative operands with these inputs and outputs, no nodes
  // yet.
  static SLP *blank(const ComplexRing *ring, int inputs, int rows, int cols);
  void allocateValues(size_t count);
  // Values for the constants, inputs and nodes.
  void allocateNodeValues()
  {
    allocateValues(static_cast<size_t>(num_constants + num_inputs + num_nodes));
  }
  bool validateArray() const;
  // Walks the nodes from entry 4; false (with the message) on a bad opcode.
  bool run();

  const ComplexRing *ring = nullptr;
  bool relative_operands = false;
  Xq_arrayint program = nullptr;
  element *values = nullptr;
  size_t num_values = 0;
  gc_vector<int> node_starts;
  int num_constants = 0;
  int num_inputs = 0;
  int num_nodes = 0;
  int out_rows = 0;
  int out_cols = 0;
  Library *library = nullptr;
  LibraryFunction library_function = nullptr;
  long eval_ticks = 0;
  int eval_count = 0;
  // Jacobian construction: the operand of the constant 1, once one is needed.
  int mUnitOperand = -1;
  bool mUsesUnit = false;

  static SLP *catalog[kCatalogSize];
  static int num_slps;
};

// A straight-line program over complex doubles, as the host holds it.
class StraightLineProgram : public SLP<ComplexField>
{
 public:
  static StraightLineProgram *make(const Matrix *constants, Xq_arrayint program)
  {
    return static_cast<StraightLineProgram *>(SLP<ComplexField>::make(constants, program));
  }
  static StraightLineProgram *make(const PolyRing *R, ring_elem f)
  {
    return static_cast<StraightLineProgram *>(SLP<ComplexField>::make(R, f));
  }
};

extern template class SLP<ComplexField>;

// ---- the path tracker -----------------------------------------------------------------

struct Solution
{
  int num_coordinates;
  complex *x;        // the last point
  double t;          // the real part of the last t
  complex *start_x;  // the start point
  double cond;       // condition number at the last point
  int status;
  int num_steps;
  void make(int n, const complex *start);
};

enum SolutionStatus {
  UNDETERMINED = 0,
  PROCESSING = 1,
  REGULAR = 2,
  SINGULAR = 3,
  INFINITY_FAILED = 4,
  MIN_STEP_FAILED = 5
};

class PathTracker : public MutableEngineObject
{
 public:
  // Affine: a one-row matrix of polynomials in the coordinates and t (the
  // last variable) over the complex numbers.
  static PathTracker *make(const Matrix *H);
  // Projective: start and target systems (one row, n-1 entries in n
  // variables) and the cosine c of the arc angle, -1 < c < 1.
  static PathTracker *make(const Matrix *S, const Matrix *T, mpfr_srcptr c);
  // Affine from ready programs: [H_x | H_t] (also used as [H_x | H_t | H])
  // and [H_x | H].
  static PathTracker *make(StraightLineProgram *hxt, StraightLineProgram *hxh);
  ~PathTracker() override;

  // Copies the values; checked by the next track.
  void setParameters(bool projective, mpfr_srcptr t_step, mpfr_srcptr dt_min,
                     mpfr_srcptr dt_increase_factor, mpfr_srcptr dt_decrease_factor,
                     int successes_before_increase, mpfr_srcptr epsilon, int max_corrector_steps,
                     mpfr_srcptr end_zone_factor, mpfr_srcptr infinity_threshold,
                     int predictor_type);
  // Tracks every row of the matrix; the number of rows, or -1 with the
  // message recorded (bad parameters or start points, an interrupt: then
  // the paths finished so far are kept).
  int track(const Matrix *start_solutions);

  Matrix *getSolution(int i) const;
  Matrix *getAllSolutions() const;
  int getSolutionStatus(int i) const;
  int getSolutionSteps(int i) const;
  mpfr_ptr getSolutionLastT(int i) const;
  mpfr_ptr getSolutionRcond(int i) const;
  Matrix *refine(const Matrix *points, mpfr_srcptr tolerance, int max_corrector_steps);
  void text_out(buffer &o) const;

  int numSolutions() const { return num_solutions; }
  const Solution *solution(int i) const { return valid(i) ? &solutions[i] : nullptr; }

  // [H_x | H_t] and [H_x | H] at xt (n coordinates, then t): n(n+1)
  // entries, column-major n x (n+1).  False when a program cannot be
  // evaluated here.
  bool evaluate_slpHxt(int n, const complex *xt, complex *out);
  bool evaluate_slpHxH(int n, const complex *xt, complex *out);

 private:
  PathTracker();
  bool valid(int i) const { return i >= 0 && i < num_solutions; }
  bool evaluate_slpHxtH(int n, const complex *xt, complex *out);
  bool evaluateProjective(int n, const complex *xt, complex *out, bool with_ht);
  Matrix *points_matrix(int first, int count) const;
  mpfr_ptr make_number(double v) const;
  bool checkParameters();
  bool programsFit(int n);

 public:
  int number = 0;

 private:
  const Matrix *homotopy = nullptr;
  const Matrix *start_system = nullptr;
  const Matrix *target_system = nullptr;
  SLP<ComplexField> *homotopy_program = nullptr;
  SLP<ComplexField> *hxt_program = nullptr;
  SLP<ComplexField> *hxth_program = nullptr;
  SLP<ComplexField> *hxh_program = nullptr;
  SLP<ComplexField> *start_program = nullptr;
  SLP<ComplexField> *start_jacobian = nullptr;
  SLP<ComplexField> *start_jacobian_values = nullptr;
  SLP<ComplexField> *target_program = nullptr;
  SLP<ComplexField> *target_jacobian = nullptr;
  SLP<ComplexField> *target_jacobian_values = nullptr;
  double product_st = 0;
  double theta = 0;
  double *degree_scales = nullptr;  // one per equation of S, then 1.0
  int num_degree_scales = 0;
  double degree_factor = 0;
  const ComplexRing *complex_ring = nullptr;
  const PolyRing *poly_ring = nullptr;
  int num_coordinates = 0;
  int num_solutions = 0;
  Solution *solutions = nullptr;
  bool projective = false;

  // Parameters, copied by setParameters.
  bool mParametersSet = false;
  bool mParametersNull = false;
  double t_step = 0, dt_min = 0, dt_increase_factor = 0, dt_decrease_factor = 0;
  int successes_before_increase = 0;
  double epsilon = 0;
  int max_corrector_steps = 0;
  double end_zone_factor = 0, infinity_threshold = 0;
  int predictor_type = 0;
};

// ---- linear algebra (LAPACK) and small services ------------------------------------------

// A x = b for a row-major n x n A (left as it is).
bool solve_via_lapack(int n, const complex *A, int nrhs, const complex *b, complex *x);
// A x = b for a column-major A, factored in place.
bool solve_via_lapack_without_transposition(int n, complex *A, int nrhs, const complex *b,
                                            complex *x);
// Largest over smallest singular value of the column-major A (destroyed).
bool cond_number_via_svd(int n, complex *A, double &cond);
// 1 / smallest singular value of the column-major A (destroyed).
bool norm_of_inverse_via_svd(int n, complex *A, double &norm);
// The degree of f for the degree scales: the first entry of its multidegree.
int degree_ring_elem(const PolyRing *R, ring_elem f);
// Debugging print of an n x n matrix of 2n doubles per row; only the first
// five calls print.
void print_complex_matrix(int n, const double *m);
// Moves the limbs of x into a pointer-free collected block.
void mpfr_reallocate_limbs(mpfr_ptr x);
