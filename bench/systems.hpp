// Benchmark inputs: the cyclic-n and katsura-n systems as polynomials of a
// ring, in the collector's storage (the polynomials are collected).
#pragma once

#include "newdelete.hpp"
#include "platform/rings/polyring.hpp"

namespace bench_systems {

inline ring_elem power(const PolyRing *R, int v, int e)
{
  ring_elem t = R->from_long(1);
  for (int k = 0; k < e; k++) t = R->mult(t, R->var(v));
  return t;
}

// cyclic-n in the first n variables; with homog the last entry is
// a_0...a_{n-1} - h^n, h the variable n.
inline gc_vector<ring_elem> cyclic(const PolyRing *R, int n, bool homog = false)
{
  gc_vector<ring_elem> result;
  for (int d = 1; d < n; d++)
    {
      ring_elem f = R->from_long(0);
      for (int i = 0; i < n; i++)
        {
          ring_elem t = R->from_long(1);
          for (int k = 0; k < d; k++) t = R->mult(t, R->var((i + k) % n));
          f = R->add(f, t);
        }
      result.push_back(f);
    }
  ring_elem t = R->from_long(1);
  for (int i = 0; i < n; i++) t = R->mult(t, R->var(i));
  result.push_back(R->subtract(t, homog ? power(R, n, n) : R->from_long(1)));
  return result;
}

// katsura-n in u_0..u_n (u_{-i} = u_i, u_i = 0 for i > n); with homog the
// linear terms get the variable n + 1.
inline gc_vector<ring_elem> katsura(const PolyRing *R, int n, bool homog = false)
{
  auto u = [&](int i) { return R->var(i < 0 ? -i : i); };
  ring_elem h = homog ? R->var(n + 1) : R->from_long(1);
  gc_vector<ring_elem> result;
  for (int m = 0; m < n; m++)
    {
      ring_elem f = R->negate(R->mult(u(m), h));
      for (int l = -n; l <= n; l++)
        {
          int k = m - l;
          if (k < -n || k > n) continue;
          f = R->add(f, R->mult(u(l), u(k)));
        }
      result.push_back(f);
    }
  ring_elem f = R->negate(h);
  for (int l = -n; l <= n; l++) f = R->add(f, u(l));
  result.push_back(f);
  return result;
}

}  // namespace bench_systems
