/*
 * Each scalar conversion passes the magnitude through a temporary byte buffer and applies the sign
 * afterwards, because the byte routines of both libraries ignore it. The matrix accessors convert
 * one entry at a time through them.
 */
#include "computations/ntl-internal.hpp"

#include <vector>

void ntl_ZZ_to_mpz(mpz_ptr result, const NTL::ZZ &a)
{
  if (NTL::IsZero(a))
    {
      mpz_set_ui(result, 0);
      return;
    }
  // Rounds the bit count up to whole bytes: 9 bits give (9 + 7) / 8 = 2.
  const long n = (NTL::NumBits(a) + 7) / 8;
  std::vector<unsigned char> bytes(static_cast<size_t>(n));
  NTL::BytesFromZZ(bytes.data(), a, n);
  mpz_import(result, static_cast<size_t>(n), -1, 1, 0, 0, bytes.data());
  if (NTL::sign(a) < 0) mpz_neg(result, result);
}

NTL::ZZ ntl_ZZ_from_mpz(mpz_srcptr a)
{
  NTL::ZZ result;
  if (mpz_sgn(a) == 0) return result;
  // Base 8 digits over-count bytes: room enough for the magnitude.
  std::vector<unsigned char> bytes(mpz_sizeinbase(a, 8));
  size_t count = 0;
  // count receives the bytes really written, often fewer than the buffer holds: 255 has 3 octal
  // digits but fills 1 byte.
  mpz_export(bytes.data(), &count, -1, 1, 0, 0, a);
  NTL::ZZFromBytes(result, bytes.data(), static_cast<long>(count));
  if (mpz_sgn(a) < 0) NTL::negate(result, result);
  return result;
}

void mat_ZZ_set_entry(NTL::mat_ZZ *A, long i, long j, mpz_srcptr a)
{
  (*A)[i][j] = ntl_ZZ_from_mpz(a);
}

void mat_ZZ_get_entry(const NTL::mat_ZZ *A, long i, long j, mpz_ptr result)
{
  NTL::ZZ a = (*A)[i][j];
  ntl_ZZ_to_mpz(result, a);
}

NTL::mat_ZZ *makeNTLMatrixZZ(int nrows, int ncols)
{
  auto *A = new NTL::mat_ZZ;
  A->SetDims(nrows, ncols);
  return A;
}
