// A sum of module vectors kept in 15 bins of capacities heap_size (4, 16,
// ..., 4^15): a vector joins the lowest bin whose capacity exceeds its
// length, and a bin that reaches its capacity is carried into the next one.
// The top bin takes everything carried into it, whatever its length.
#pragma once

#include "engine.hpp"
#include "platform/rings/ring.hpp"

class vec_bucket
{
  static constexpr int kBins = 15;
  const Ring *R;
  vec bins[kBins];
  long lengths[kBins];  // upper bounds of the bins' lengths
  int top = -1;

 public:
  explicit vec_bucket(const Ring *R0) : R(R0)
  {
    for (int i = 0; i < kBins; i++)
      {
        bins[i] = nullptr;
        lengths[i] = 0;
      }
  }

  // Adds v (consumed).
  void add(vec v)
  {
    if (v == nullptr) return;
    int n = R->n_nonzero_terms(v);
    int i = 0;
    while (i < kBins - 1 && n >= heap_size[i]) i++;
    R->add_vec_to(bins[i], v);
    lengths[i] += n;
    while (i < kBins - 1 && lengths[i] >= heap_size[i])
      {
        lengths[i] = R->n_nonzero_terms(bins[i]);
        if (lengths[i] < heap_size[i]) break;
        R->add_vec_to(bins[i + 1], bins[i]);
        lengths[i + 1] += lengths[i];
        bins[i] = nullptr;
        lengths[i] = 0;
        i++;
      }
    if (i > top) top = i;
  }

  // The whole sum (null for zero); the bucket is empty afterwards.
  vec value()
  {
    vec result = nullptr;
    for (int i = 0; i <= top; i++)
      if (bins[i] != nullptr)
        {
          R->add_vec_to(result, bins[i]);
          bins[i] = nullptr;
          lengths[i] = 0;
        }
    top = -1;
    return result;
  }
};
