/*
 * Answers a request for this resolution by recording an error and returning null.
 */
#include "platform/res-f4.hpp"

#include "platform/error.hpp"

ResolutionComputation *createF4Res(const Matrix *, int, int, int, bool)
{
  ERROR("res(...,FastNonminimal=>true) (resolution Strategy=>4 or 5) is not available in this build");
  return nullptr;
}
