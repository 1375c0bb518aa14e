// Growable text in collected memory.  size stays below capacity so that str()
// can always write the terminating NUL.  Big reals and intervals are written
// by the functions of buffer-real.hpp, which keep <mpfr.h> out of this header.
#pragma once

#include <cstdint>
#include <string>

#include "interface/xq-types.hpp"

class buffer
{
  int32_t _size;
  int32_t _capacity;
  char *_buf;

  void expand(int64_t newcap);

 public:
  buffer();
  ~buffer();
  buffer(const buffer &) = delete;
  buffer &operator=(const buffer &) = delete;

  void reset() { _size = 0; }
  int size() const { return _size; }
  int capacity() const { return _capacity; }
  char *str();  // NUL-terminated view of the text
  char *truncate(int newsize);
  std::string to_std_string() const { return std::string(_buf, static_cast<size_t>(_size)); }
  Xq_string to_string();

  void put(const char *s);
  void put(const char *s, long len);
  void put(const std::string &s) { put(s.data(), static_cast<long>(s.size())); }
  void put(char c);
  void put(int n);
  void put(int n, int width);  // right-aligned in a field of the given width
  void put(long n);
  void put(unsigned int n);
  void put(unsigned long n);
  void put(long long n) { put(static_cast<long>(n)); }
  void put(unsigned long long n) { put(static_cast<unsigned long>(n)); }
  void put(double d);

  buffer &operator<<(const char *s) { put(s); return *this; }
  buffer &operator<<(const std::string &s) { put(s); return *this; }
  buffer &operator<<(char c) { put(c); return *this; }
  buffer &operator<<(int n) { put(n); return *this; }
  buffer &operator<<(long n) { put(n); return *this; }
  buffer &operator<<(long long n) { put(n); return *this; }
  buffer &operator<<(unsigned int n) { put(n); return *this; }
  buffer &operator<<(unsigned long n) { put(n); return *this; }
  buffer &operator<<(unsigned long long n) { put(n); return *this; }
  buffer &operator<<(double d) { put(d); return *this; }
};
