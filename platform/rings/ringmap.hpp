// Ring homomorphisms.  A map is given by the images of the variables of its
// source ring: the entries of the one-row matrix it is made from, in the
// matrix's ring (the target).  Variables of coefficient rings of the source
// take the images after those of the source's own variables.
//
// A source element is mapped term by term: the coefficient through its own
// ring's eval (with first_var the index of the first image belonging to
// that ring), times the images of the variables raised to the exponents.
#pragma once

#include <cstdint>

#include "newdelete.hpp"
#include "ring-elem.hpp"

class Ring;
class PolynomialRing;
class Monoid;
class Matrix;
class FreeModule;
class RingElement;
class buffer;

class RingMap : public EngineObject
{
  struct image
  {
    bool is_zero;
    bool coeff_is_one;
    bool monom_is_one;
    bool bigelem_is_one;
    int *monom;       // when the image is a term of a polynomial target
    ring_elem coeff;  // its coefficient
    ring_elem bigelem;
  };

  const Ring *R;               // the target
  const PolynomialRing *P;     // R as a polynomial ring, or null
  const Ring *K;               // P's coefficient ring, or R
  const Monoid *M;             // P's monoid, or null
  bool mIsMonomial;            // every image a term (or zero)
  int mNumImages;
  image *mImages;

 protected:
  uint32_t computeHashValue() const override;

 public:
  // The map into target that sends every variable to zero (coefficient
  // rings use it for maps out of rings without variables).
  explicit RingMap(const Ring *target);
  // The map whose images are the entries of row 0 of m, in m's ring.
  explicit RingMap(const Matrix *m);
  static const RingMap *make(const Matrix *m);

  const Ring *get_ring() const { return R; }
  int n_images() const { return mNumImages; }
  // The image of variable i (the target's zero beyond the images).
  ring_elem elem(int i) const;
  bool is_zero_image(int i) const { return i >= mNumImages || mImages[i].is_zero; }

  // The image of coeff * x^vp, where coeff lies in coeff_ring (mapped with
  // first_var + nvars) and the variables of vp (a varpower) are numbered
  // from first_var.
  ring_elem eval_term(const Ring *coeff_ring, const ring_elem coeff, const int *vp,
                      int first_var, int nvars) const;

  // The image of a ring element (a new element of the target).
  RingElement *eval(const RingElement *a) const;
  // The image of a matrix: columns mapped entry by entry into newTarget (a
  // free module over the target ring); column degrees are the images'
  // multidegrees.
  Matrix *eval(const FreeModule *newTarget, const Matrix *m) const;

  // Same target, same number of images, equal images.
  bool is_equal(const RingMap *phi) const;
  // "map(" target ", {" images "})".
  void text_out(buffer &o) const;
};
