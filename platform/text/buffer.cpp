/*
 * Builds text in one growing character block. The typed put overloads end in put(const char *,
 * long), which appends the bytes and calls expand when room runs out. The NUL is written only by
 * str(), and a pointer it returned no longer refers to the buffer's text after a later expansion.
 */
#include "platform/text/buffer.hpp"

#include <cstdio>
#include <cstring>

#include "interface/xq-mem.hpp"

buffer::buffer() : _size(0), _capacity(100)
{
  _buf = static_cast<char *>(getmem_atomic(static_cast<size_t>(_capacity)));
}

buffer::~buffer() { freemem(_buf); }

void buffer::expand(int64_t needed)
{
  // The capacity must exceed needed to leave a byte for the NUL: needed 100 at capacity 100 gives
  // 200.
  int64_t newcap = _capacity;
  while (newcap <= needed) newcap *= 2;
  if (newcap > INT32_MAX) outofmem2(static_cast<size_t>(newcap));
  char *nb = static_cast<char *>(getmem_atomic(static_cast<size_t>(newcap)));
  memcpy(nb, _buf, static_cast<size_t>(_size));
  freemem(_buf);
  _buf = nb;
  _capacity = static_cast<int32_t>(newcap);
}

char *buffer::str()
{
  _buf[_size] = '\0';
  return _buf;
}

char *buffer::truncate(int newsize)
{
  // Only shortens; a negative or larger newsize leaves the text whole.
  if (newsize >= 0 && newsize < _size) _size = newsize;
  return str();
}

Xq_string buffer::to_string() { return Xq_tostringn(_buf, _size); }

void buffer::put(const char *s, long len)
{
  if (len <= 0) return;
  int64_t needed = static_cast<int64_t>(_size) + len;
  if (needed >= _capacity) expand(needed);
  memcpy(_buf + _size, s, static_cast<size_t>(len));
  _size = static_cast<int32_t>(needed);
}

void buffer::put(const char *s)
{
  if (s != nullptr) put(s, static_cast<long>(strlen(s)));
}

void buffer::put(char c) { put(&c, 1); }

void buffer::put(int n)
{
  char s[32];
  int k = snprintf(s, sizeof(s), "%d", n);
  put(s, k);
}

void buffer::put(int n, int width)
{
  char s[64];
  int k = snprintf(s, sizeof(s), "%*d", width, n);
  put(s, k);
}

void buffer::put(long n)
{
  char s[32];
  int k = snprintf(s, sizeof(s), "%ld", n);
  put(s, k);
}

void buffer::put(unsigned int n)
{
  char s[32];
  int k = snprintf(s, sizeof(s), "%u", n);
  put(s, k);
}

void buffer::put(unsigned long n)
{
  char s[32];
  int k = snprintf(s, sizeof(s), "%lu", n);
  put(s, k);
}

void buffer::put(double d)
{
  char s[64];
  // 17 significant digits let a double be read back unchanged.
  int k = snprintf(s, sizeof(s), "%.17g", d);
  put(s, k);
}

