// The boundary of the Boolean involutive bases: rawBIBasis checks the ring
// and its monomial order, records them in the settings, reads the columns of
// the matrix as Boolean polynomials (every nonzero exponent counts as 1,
// coefficients are not read), runs the computation for the selected order
// and writes the basis as a one-row matrix over the same ring.
#pragma once

class Matrix;

namespace BIBasis {

class Launcher
{
 public:
  // True when the computation may start, after the order and the number of
  // variables have been stored in the settings; otherwise a message is
  // pending and the settings keep their values.
  bool CheckMatrix(const Matrix *matrix) const;
  // The basis matrix, or null after a message.
  const Matrix *GetBIBasisMatrix(const Matrix *matrix, int toGroebner) const;
};

}  // namespace BIBasis

extern "C" {
// An involutive basis (toGroebner 0) or the reduced Groebner basis of the
// ideal of the columns of m in the Boolean ring over ZZ/2; null with a
// message on failure.
const Matrix *rawBIBasis(const Matrix *m, int toGroebner);
}
