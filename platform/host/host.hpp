// What the host interpreter provides: per-thread variables (the interrupt
// flag among them) and the registration hooks for objects handed out.
#pragma once

class MonomialIdeal;
class SchreyerOrder;
class MutableMatrix;
class ResolutionComputation;

extern "C" {
extern int interrupts_interruptedFlag_id;
// Pointer to the calling thread's variable with the given identifier.
void *TS_Get_Local(int id);
}

// Registration of objects the host keeps; each returns its argument.
MonomialIdeal *intern_monideal(MonomialIdeal *m);
SchreyerOrder *intern_SchreyerOrder(SchreyerOrder *s);
ResolutionComputation *intern_res(ResolutionComputation *r);
MutableMatrix *internMutableMatrix(MutableMatrix *m);

namespace host {
// Interrupt control for tests and example programs, all per thread.
void raise_interrupt();
void clear_interrupt();
// The flag rises on the k-th read from now (k >= 1); 0 cancels the countdown.
void raise_interrupt_after(long k);
// How many objects each hook has seen, in this process.
long interned_count();
}  // namespace host
