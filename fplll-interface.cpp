/*
 * Stub that reports an error and returns false, leaving both matrices untouched.
 */
#include "fplll-interface.hpp"

#include "platform/text/error.hpp"

bool fp_LLL(MutableMatrix *, MutableMatrix *, int)
{
  ERROR("fplll is not available (configure Xq with fplll!)");
  return false;
}
