// Interreducer: a list of vectors of one free module over a GBRing, kept
// for reducing its members by each other; for now it prints single members.
#pragma once

#include "groebner-computations/gbvector.hpp"
#include "newdelete.hpp"

class FreeModule;
class GBRing;

class Interreducer : public our_new_delete
{
  const GBRing *gb_ring;
  const FreeModule *module;
  gc_vector<gbvector *> elements;  // the caller's vectors, shared, in order

 public:
  // Copies the list (not the vectors).
  Interreducer(const GBRing *R, const FreeModule *F, const gc_vector<gbvector *> &elems);

  int n_elements() const { return static_cast<int>(elements.size()); }
  // Emits vector i with at most nterms terms (-1: all), without a line
  // break; an index outside the list is an ERROR.
  void showElem(int i, int nterms) const;
};
