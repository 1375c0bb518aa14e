// Integers and integer matrices between GMP and NTL.
#include "computations/ntl-internal.hpp"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "computations/ntl-debugio.hpp"

TEST(NtlInternal, IntegersRoundTrip)
{
  std::string big(200, '7');
  big[0] = '-';
  // The values cover zero, both signs, the step from one byte to two (255, 256), minus 2^64, and
  // numbers of about 200 digits; big is a minus sign followed by 199 sevens.
  for (const std::string &text :
       {std::string("0"), std::string("-1"), std::string("255"), std::string("256"),
        std::string("-18446744073709551616"), std::string(200, '9'), big})
    {
      mpz_class a(text);
      NTL::ZZ n = ntl_ZZ_from_mpz(a.get_mpz_t());
      std::ostringstream o;
      o << n;
      EXPECT_EQ(o.str(), text);
      mpz_class back;
      ntl_ZZ_to_mpz(back.get_mpz_t(), n);
      EXPECT_EQ(back, a) << text;
    }
}

TEST(NtlInternal, MatrixEntries)
{
  NTL::mat_ZZ *A = makeNTLMatrixZZ(2, 3);
  EXPECT_EQ(A->NumRows(), 2);
  EXPECT_EQ(A->NumCols(), 3);
  mpz_class v("-123456789012345678901234567890"), w;
  // Row 1, column 2 is valid in a 2 by 3 matrix but not with the indices swapped.
  mat_ZZ_set_entry(A, 1, 2, v.get_mpz_t());
  mat_ZZ_get_entry(A, 1, 2, w.get_mpz_t());
  EXPECT_EQ(w, v);
  mat_ZZ_get_entry(A, 0, 0, w.get_mpz_t());
  EXPECT_EQ(w, 0);
  testing::internal::CaptureStdout();
  dntl_matZZ(A);
  NTL::ZZ z(NTL::INIT_VAL, -5);
  dntl_ZZ(&z);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[[0 0 0]\n[0 0 -123456789012345678901234567890]\n]\n-5\n");
  // The caller owns the matrix that makeNTLMatrixZZ returns.
  delete A;
}
