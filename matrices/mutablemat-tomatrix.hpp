// Conversion of a mutable matrix to an immutable Matrix.
#pragma once

#include "matrices/mutablemat.hpp"

template <typename T>
Matrix *MutableMat<T>::to_matrix() const
{
  ERROR("conversion of mutable matrices to matrices is not available");
  return nullptr;
}
