/*
 * Builds the length-prefixed arrays and strings passed to and from the host, each as one block
 * from getmem_atomic. Such a block is not zeroed, so every function sets the length and copies the
 * bytes itself, except that array entries are left to the caller.
 */
#include "interface/xq-types.hpp"

#include <cstring>

#include "interface/xq-mem.hpp"

extern "C" {

int Xq_gbTrace = 0;
int Xq_numericalAlgebraicGeometryTrace = 0;
int Xq_numTBBThreads = 0;
void *thread_prepare_list = nullptr;
char newline[2] = "\n";

Xq_arrayint Xq_makearrayint(int n)
{
  // A negative length is kept as the array's length only when it is zero or
  // more; the block is never smaller than its header.
  int64_t count = n < 0 ? 0 : static_cast<int64_t>(n);
  // Computed in 64 bits, as 4 * n could overflow an int; n = 3 gives 16 bytes.
  size_t bytes = static_cast<size_t>(4 * count + 4);
  Xq_arrayint a = static_cast<Xq_arrayint>(getmem_atomic(bytes));
  a->len = static_cast<int32_t>(count);
  return a;
}

Xq_string Xq_tostringn(const char *s, int n)
{
  if (n < 0) n = 0;
  Xq_string r =
      static_cast<Xq_string>(getmem_atomic(sizeof(int32_t) + static_cast<size_t>(n)));
  r->len = n;
  // With n zero or negative, s is never read and may be null.
  if (n > 0) memcpy(r->array, s, static_cast<size_t>(n));
  return r;
}

Xq_string Xq_tostring(const char *s)
{
  if (s == nullptr) return Xq_tostringn("", 0);
  return Xq_tostringn(s, static_cast<int32_t>(strlen(s)));
}

// The extra byte holds the terminator that boundary strings lack; a null str gives an empty C
// string.
char *Xq_tocharstar(Xq_string_const str)
{
  int32_t len = (str == nullptr || str->len < 0) ? 0 : str->len;
  char *r = static_cast<char *>(getmem_atomic(static_cast<size_t>(len) + 1));
  if (len > 0) memcpy(r, str->array, static_cast<size_t>(len));
  r[len] = '\0';
  return r;
}

// A null argument counts as empty; lengths 2 and 3 give length 5, with b copied from offset 2.
Xq_string Xq_join(Xq_string_const a, Xq_string_const b)
{
  int32_t la = a == nullptr ? 0 : a->len;
  int32_t lb = b == nullptr ? 0 : b->len;
  Xq_string r = static_cast<Xq_string>(
      getmem_atomic(sizeof(int32_t) + static_cast<size_t>(la) + static_cast<size_t>(lb)));
  r->len = la + lb;
  if (la > 0) memcpy(r->array, a->array, static_cast<size_t>(la));
  if (lb > 0) memcpy(r->array + la, b->array, static_cast<size_t>(lb));
  return r;
}

}  // extern "C"
