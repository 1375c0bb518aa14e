/*
 * Formats numbers through MPFR's own printf and appends the text to a buffer.
 */
#include "platform/text/buffer-real.hpp"

void put_mpfr(buffer &o, mpfr_srcptr a, int digits)
{
  char *s = nullptr;
  int k = digits > 0 ? mpfr_asprintf(&s, "%.*Rg", digits, a) : mpfr_asprintf(&s, "%Rg", a);
  if (k > 0 && s != nullptr) o.put(s, k);
  // Text from mpfr_asprintf must be released with mpfr_free_str, not free.
  if (s != nullptr) mpfr_free_str(s);
}

void put_mpfi(buffer &o, mpfi_srcptr a, int digits)
{
  o.put('[');
  put_mpfr(o, &a->left, digits);
  o.put(',');
  put_mpfr(o, &a->right, digits);
  o.put(']');
}
