#include "fplll-interface.hpp"

#include "platform/error.hpp"

bool fp_LLL(MutableMatrix *, MutableMatrix *, int)
{
  ERROR("fplll is not available (configure Xq with fplll!)");
  return false;
}
