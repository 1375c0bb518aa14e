// ring_elem: one 64-bit word, passed by value, holding an element of some
// ring.  Only the owning ring knows its meaning: a small integer (a residue,
// a logarithm code), a library word, or a pointer to collected data (a term
// list, a big number, ...).  Elements never know their ring.
#pragma once

#include <cstdint>

struct Nterm;

struct ring_elem
{
  union
  {
    int64_t int_val;
    uint64_t word_val;
    void *ptr_val;
    Nterm *poly_val;
  };

  ring_elem() : word_val(0) {}
  ring_elem(Nterm *f) : poly_val(f) {}
  static ring_elem from_int(int64_t n)
  {
    ring_elem r;
    r.int_val = n;
    return r;
  }
  static ring_elem from_word(uint64_t w)
  {
    ring_elem r;
    r.word_val = w;
    return r;
  }
  static ring_elem from_ptr(const void *p)
  {
    ring_elem r;
    r.ptr_val = const_cast<void *>(p);
    return r;
  }

  int64_t get_int() const { return int_val; }
  uint64_t get_word() const { return word_val; }
  template <typename T>
  T *get_ptr() const
  {
    return static_cast<T *>(ptr_val);
  }
  Nterm *get_poly() const { return poly_val; }
  operator Nterm *() const { return poly_val; }

  bool same_word(ring_elem b) const { return word_val == b.word_val; }
};

static_assert(sizeof(ring_elem) == 8, "ring_elem is one 64-bit word");
