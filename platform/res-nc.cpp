/*
 * Records an error and returns null, whatever the arguments are.
 */
#include "platform/res-nc.hpp"

#include "platform/error.hpp"

ResolutionComputation *createNCRes(const Matrix *, int, int)
{
  ERROR("resolutions over free algebras and their quotients are not available in this build");
  return nullptr;
}
