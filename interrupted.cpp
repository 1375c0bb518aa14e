/*
 * Reads the host's thread-local flag afresh on each call, without clearing it.
 */
#include "interrupted.hpp"

#include "platform/host/host.hpp"

bool system_interrupted()
{
  return *static_cast<int *>(TS_Get_Local(interrupts_interruptedFlag_id)) != 0;
}
