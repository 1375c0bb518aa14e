// Module vectors made from many Groebner vectors one after another, such as
// a basis handed out whole.
#pragma once

#include "groebner-computations/gbvector.hpp"
#include "newdelete.hpp"
#include "platform/rings/polyring-arith-terms.hpp"
#include "ring-elem.hpp"

class FreeModule;
class PolyRing;
class PolyRingFlat;

// Translates like PolyRingFlat::translate_gbvector_to_vec, but the vectors
// made share their term storage: once they hold many terms together, the
// terms are laid out one after another in collected chunks, each taking
// the room of the term alone (a collected object of its own takes a
// quarter more in the usual rings: its size class holds an extra byte, and
// every page of them a header with mark bytes), and the collector marks
// them chunk by chunk.  A term keeps its whole chunk alive, so the vectors
// are meant to be kept and dropped together.  Lives on the stack or in
// scanned memory (it holds terms not yet handed out).
class GBVectorBatch : public our_new_delete
{
 public:
  GBVectorBatch(const PolyRingFlat *R, const FreeModule *F);
  GBVectorBatch(const GBVectorBatch &) = delete;
  GBVectorBatch &operator=(const GBVectorBatch &) = delete;

  vec translate(const gbvector *v);

 private:
  const PolyRingFlat *R_;
  const PolyRing *P_;  // the ring whose terms are made, or null: R_ translates alone
  const FreeModule *F_;
  long n_terms_ = 0;  // terms made so far
  polyring_terms::TermSource many_;  // chunks
};
