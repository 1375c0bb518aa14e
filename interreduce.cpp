/*
 * Keeps a list of vectors with the ring and module needed to print them, and writes a chosen one
 * to the engine's output.
 */
#include "interreduce.hpp"

#include "groebner-computations/gbring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"

Interreducer::Interreducer(const GBRing *R, const FreeModule *F,
                           const gc_vector<gbvector *> &elems)
    : gb_ring(R), module(F), elements(elems)
{
}

void Interreducer::showElem(int i, int nterms) const
{
  // Checked while i is still signed, before the cast to size_t.
  if (i < 0 || i >= n_elements())
    {
      ERROR("element index out of range");
      return;
    }
  buffer o;
  gb_ring->gbvector_text_out(o, module, elements[static_cast<size_t>(i)], nterms);
  emit(o.str());
}
