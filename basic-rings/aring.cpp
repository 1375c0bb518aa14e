/*
 * Copies GMP numbers into records on the collected heap and prints GMP numbers in decimal. The
 * copying functions all fill their records through fill_collected, a rational doing so once for
 * each part. Both printers work out an upper bound for the text first and leave the choice of
 * storage to put_digits.
 */
#include "basic-rings/aring.hpp"

#include <cstring>

#include "interface/xq-mem.hpp"
#include "platform/text/buffer.hpp"

namespace Xq {

namespace {

// Sets the record r to the given magnitude and sign; at least one limb is
// allocated so that the record is a valid GMP integer even for zero.
void fill_collected(__mpz_struct *r, const mp_limb_t *limbs, mp_size_t size, bool negative)
{
  mp_size_t n = size > 0 ? size : 1;
  auto *d = static_cast<mp_limb_t *>(getmem_atomic(static_cast<size_t>(n) * sizeof(mp_limb_t)));
  if (size > 0)
    std::memcpy(d, limbs, static_cast<size_t>(size) * sizeof(mp_limb_t));
  else
    d[0] = 0;
  r->_mp_alloc = static_cast<int>(n);
  // GMP keeps the sign in the size field and the magnitude in the limbs: a one-limb -5 has size
  // -1.
  r->_mp_size = static_cast<int>(negative ? -size : size);
  r->_mp_d = d;
}

void fill_collected(__mpz_struct *r, mpz_srcptr a)
{
  mp_size_t size = a->_mp_size < 0 ? -a->_mp_size : a->_mp_size;
  fill_collected(r, a->_mp_d, size, a->_mp_size < 0);
}

}  // namespace

mpz_srcptr collected_mpz(mpz_srcptr a)
{
  auto *r = static_cast<__mpz_struct *>(getmem(sizeof(__mpz_struct)));
  fill_collected(r, a);
  return r;
}

mpz_srcptr collected_mpz(const mp_limb_t *limbs, mp_size_t size, bool negative)
{
  auto *r = static_cast<__mpz_struct *>(getmem(sizeof(__mpz_struct)));
  fill_collected(r, limbs, size, negative && size > 0);
  return r;
}

mpq_srcptr collected_mpq(mpq_srcptr a) { return collected_mpq(mpq_numref(a), mpq_denref(a)); }

mpq_srcptr collected_mpq(mpz_srcptr num, mpz_srcptr den)
{
  auto *r = static_cast<__mpq_struct *>(getmem(sizeof(__mpq_struct)));
  fill_collected(mpq_numref(r), num);
  fill_collected(mpq_denref(r), den);
  return r;
}

namespace {
constexpr size_t stack_text_limit = 1000;

template <typename Write>
void put_digits(buffer &o, size_t bound, Write write)
{
  if (bound <= stack_text_limit)
    {
      char text[stack_text_limit + 1];
      write(text);
      o.put(text);
    }
  else
    {
      char *text = static_cast<char *>(getmem_atomic(bound + 1));
      write(text);
      o.put(text);
      freemem(text);
    }
}
}  // namespace

void put_mpz(buffer &o, mpz_srcptr a)
{
  // The digit count may be one too large but never too small; the extra 2 are for the sign and the
  // terminator, so -123 needs 3 + 2 = 5.
  size_t bound = mpz_sizeinbase(a, 10) + 2;
  put_digits(o, bound, [a](char *text) { mpz_get_str(text, 10, a); });
}

void put_mpq(buffer &o, mpq_srcptr a)
{
  // Sign, slash and terminator take 3 more: -3/7 needs 1 + 1 + 3 = 5.
  size_t bound = mpz_sizeinbase(mpq_numref(a), 10) + mpz_sizeinbase(mpq_denref(a), 10) + 3;
  put_digits(o, bound, [a](char *text) { mpq_get_str(text, 10, a); });
}

}  // namespace Xq
