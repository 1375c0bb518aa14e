// Boundary arrays and strings exchanged with the host, and the trace globals.
// All boundary values live in pointer-free collected memory.
#pragma once

#include <cstddef>
#include <cstdint>

struct Xq_arrayint_struct
{
  int32_t len;
  int32_t array[];
};
typedef Xq_arrayint_struct *Xq_arrayint;
typedef const Xq_arrayint_struct *Xq_arrayint_const;

struct Xq_string_struct
{
  int32_t len;
  char array[];
};
typedef Xq_string_struct *Xq_string;
typedef const Xq_string_struct *Xq_string_const;

// Arrays of engine objects handed in by the host: 32-bit length at byte 0,
// then the pointers from byte 8 on.
template <typename T>
struct Xq_array_of
{
  int32_t len;
  T *array[];
};

struct Xq_ArrayString_struct
{
  int32_t len;
  Xq_string array[];
};
typedef Xq_ArrayString_struct *Xq_ArrayString;

extern "C" {
Xq_arrayint Xq_makearrayint(int n);
Xq_string Xq_tostring(const char *s);
Xq_string Xq_tostringn(const char *s, int n);
char *Xq_tocharstar(Xq_string_const str);
Xq_string Xq_join(Xq_string_const a, Xq_string_const b);

extern int Xq_gbTrace;
extern int Xq_numericalAlgebraicGeometryTrace;
extern int Xq_numTBBThreads;
extern void *thread_prepare_list;
extern char newline[2];
}
