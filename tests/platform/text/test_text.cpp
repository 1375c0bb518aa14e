/*
 * Covers the text layer: appending to a growing buffer, printing big reals and intervals into it,
 * capturing emitted output, and the stash allocators. Buffer contents are read back as a C string,
 * an engine string or a std::string. Emitted text goes to the string given to emit_capture_begin
 * until the matching end call.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text/buffer-real.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/stash.hpp"

TEST(Buffer, AppendsEveryKindOfValue)
{
  buffer o;
  EXPECT_EQ(o.size(), 0);
  EXPECT_EQ(o.capacity(), 100);
  o << "a" << 12 << ' ' << -3L << ' ' << 7u << ' ' << 8ul;
  o.put("xyz", 2);
  // The second number is a width: 5 is padded on the left to four characters.
  o.put(5, 4);
  EXPECT_STREQ(o.str(), "a12 -3 7 8xy   5");
  Xq_string s = o.to_string();
  EXPECT_EQ(std::string(s->array, s->len), "a12 -3 7 8xy   5");
}

TEST(Buffer, GrowsPastItsFirstCapacity)
{
  buffer o;
  std::string expect;
  // This writes 2890 digits and 1000 commas, far beyond the initial 100.
  for (int i = 0; i < 1000; i++)
    {
      o << i << ",";
      expect += std::to_string(i) + ",";
    }
  EXPECT_EQ(o.to_std_string(), expect);
  EXPECT_LT(o.size(), o.capacity());
  EXPECT_EQ(std::string(o.str()), expect);
}

TEST(Buffer, BigRealsAndIntervals)
{
  mpfr_t x;
  mpfr_init2(x, 53);
  // 0.5 is exact in binary, so rounding cannot disturb the printed text.
  mpfr_set_d(x, 0.5, MPFR_RNDN);
  buffer o;
  put_mpfr(o, x, 5);
  EXPECT_STREQ(o.str(), "0.5");
  mpfi_t i;
  mpfi_init2(i, 53);
  mpfi_interv_d(i, 1.0, 2.0);
  // Without the reset the interval would be appended to "0.5".
  o.reset();
  put_mpfi(o, i, 5);
  EXPECT_STREQ(o.str(), "[1,2]");
  mpfi_clear(i);
  mpfr_clear(x);
}

TEST(Emit, CaptureAndWrapping)
{
  std::string out;
  emit_capture_begin(&out);
  emit("{2}");
  emit_wrapped("(3)");
  // emit_line first ends the unfinished line, hence the newline before "done".
  emit_line("done");
  emit_capture_end();
  EXPECT_EQ(out, "{2}(3)\ndone\n");
}

// Each capture starts at the beginning of a line, whatever the output before
// it left unfinished.
TEST(Emit, CaptureStartsAtTheBeginningOfALine)
{
  std::string first, second;
  emit_capture_begin(&first);
  emit("{2}");
  emit_capture_end();
  emit_capture_begin(&second);
  emit_line("line");
  emit_capture_end();
  EXPECT_EQ(first, "{2}");
  EXPECT_EQ(second, "line\n");
}

TEST(Stash, BlocksAreZeroedAndSized)
{
  stash s("terms", 24);
  char *p = static_cast<char *>(s.new_elem());
  for (int i = 0; i < 24; i++) EXPECT_EQ(p[i], 0);
  s.delete_elem(p);
  buffer o;
  s.stats(o);
  EXPECT_NE(o.to_std_string().find("terms"), std::string::npos);
  doubling_stash d;
  EXPECT_NE(d.new_elem(100), nullptr);
}
