/*
 * Keeps the interrupt flag and its countdown per thread, both read through TS_Get_Local, while the
 * intern hooks only bump one process-wide total and hand their argument back.
 */
#include "platform/host/host.hpp"

extern "C" {
int interrupts_interruptedFlag_id = 1;
}

namespace {
thread_local int interrupted_flag = 0;
thread_local long polls_until_interrupt = 0;
long interned = 0;
thread_local int other_locals[8] = {};
}  // namespace

extern "C" void *TS_Get_Local(int id)
{
  if (id == interrupts_interruptedFlag_id)
    {
      // The countdown drops before the flag is handed out: with the flag clear, after
      // raise_interrupt_after(3) two reads see 0 and the third sees 1.
      if (polls_until_interrupt > 0 && --polls_until_interrupt == 0) interrupted_flag = 1;
      return &interrupted_flag;
    }
  // The unsigned cast keeps a negative id in range: -1 maps to slot 7.
  return &other_locals[static_cast<unsigned>(id) % 8];
}

MonomialIdeal *intern_monideal(MonomialIdeal *m)
{
  interned++;
  return m;
}
SchreyerOrder *intern_SchreyerOrder(SchreyerOrder *s)
{
  interned++;
  return s;
}
ResolutionComputation *intern_res(ResolutionComputation *r)
{
  interned++;
  return r;
}
MutableMatrix *internMutableMatrix(MutableMatrix *m)
{
  interned++;
  return m;
}

namespace host {
void raise_interrupt() { interrupted_flag = 1; }
void clear_interrupt()
{
  interrupted_flag = 0;
  polls_until_interrupt = 0;
}
void raise_interrupt_after(long k) { polls_until_interrupt = k < 0 ? 0 : k; }
long interned_count() { return interned; }
}  // namespace host
