// libxqengine_ntl.so: the engine's LLL reduction through NTL.
#include <NTL/LLL.h>
#include <gmp.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "computations/ntl-internal.hpp"
#include "platform/services/modules/modules.hpp"

namespace {

// NTL is built without exceptions: an error in it (a bad argument, numbers
// too large for the floating-point variants, memory) ends the process after
// calling the thread's message callback.  While the module runs, that
// callback throws instead, and the failure comes back to the caller.
struct NtlFailure
{
  std::string text;
};

[[noreturn]] void raise_ntl_failure(const char *message)
{
  throw NtlFailure{message != nullptr ? message : "unknown NTL error"};
}

class NtlErrorsThrow
{
 public:
  NtlErrorsThrow() : previous_(NTL::ErrorMsgCallback) { NTL::ErrorMsgCallback = raise_ntl_failure; }
  ~NtlErrorsThrow() { NTL::ErrorMsgCallback = previous_; }
  NtlErrorsThrow(const NtlErrorsThrow &) = delete;
  NtlErrorsThrow &operator=(const NtlErrorsThrow &) = delete;

 private:
  void (*previous_)(const char *);
};

// A GMP integer for the duration of a scope.
struct ScopedMpz
{
  ScopedMpz() { mpz_init(value); }
  ~ScopedMpz() { mpz_clear(value); }
  ScopedMpz(const ScopedMpz &) = delete;
  ScopedMpz &operator=(const ScopedMpz &) = delete;
  mpz_t value;
};

bool refuse(const std::string &text, char *error, size_t errorSize)
{
  if (errorSize > 0) std::snprintf(error, errorSize, "%s", text.c_str());
  return false;
}

// NTL's floating-point variants, which share their signatures.
using PlainFn = long (*)(NTL::mat_ZZ &, double, long, NTL::LLLCheckFct, long);
using TrackedFn = long (*)(NTL::mat_ZZ &, NTL::mat_ZZ &, double, long, NTL::LLLCheckFct, long);
struct FloatingVariant
{
  int strategy;
  PlainFn plain;
  TrackedFn tracked;
};
const FloatingVariant floatingVariants[] = {
    {3, NTL::LLL_FP, NTL::LLL_FP},
    {5, NTL::LLL_QP, NTL::LLL_QP},
    {6, NTL::LLL_XD, NTL::LLL_XD},
    {7, NTL::LLL_RR, NTL::LLL_RR},
};

// Reduces the rows of B (the caller's columns), tracking T when asked.
void reduce(NTL::mat_ZZ &B, NTL::mat_ZZ *T, int strategy, long a, long b)
{
  if (strategy == 2)
    {
      NTL::ZZ det2;
      if (T != nullptr)
        NTL::LLL(det2, B, *T, a, b);
      else
        NTL::LLL(det2, B, a, b);
      return;
    }
  const double delta = static_cast<double>(a) / static_cast<double>(b);
  for (const FloatingVariant &v : floatingVariants)
    if (v.strategy == strategy)
      {
        if (T != nullptr)
          v.tracked(B, *T, delta, 0, nullptr, 0);
        else
          v.plain(B, delta, 0, nullptr, 0);
        return;
      }
  throw NtlFailure{"unknown strategy " + std::to_string(strategy)};
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool xq_ntl_lll(
    size_t rows, size_t columns, const mpz_srcptr *entries, int strategy, long a, long b,
    xq_ntl_entry_consumer reduced, xq_ntl_entry_consumer transform, void *context, char *error,
    size_t errorSize)
{
  const long n = static_cast<long>(columns), m = static_cast<long>(rows);
  auto entry = [&](long r, long c) {
    return entries[static_cast<size_t>(r) * columns + static_cast<size_t>(c)];
  };
  try
    {
      NtlErrorsThrow errorsThrow;
      // The columns of the caller's matrix are the rows of B.
      NTL::mat_ZZ B;
      B.SetDims(n, m);
      for (long c = 0; c < n; c++)
        for (long r = 0; r < m; r++)
          mat_ZZ_set_entry(&B, c, r, entry(r, c));
      NTL::mat_ZZ T;
      reduce(B, transform != nullptr ? &T : nullptr, strategy, a, b);

      ScopedMpz z;
      for (long c = 0; c < n; c++)
        for (long r = 0; r < m; r++)
          {
            ntl_ZZ_to_mpz(z.value, B[c][r]);
            reduced(context, static_cast<size_t>(r), static_cast<size_t>(c), z.value);
          }
      if (transform != nullptr)
        for (long k = 0; k < n; k++)
          for (long j = 0; j < n; j++)
            {
              ntl_ZZ_to_mpz(z.value, T[k][j]);
              transform(context, static_cast<size_t>(j), static_cast<size_t>(k), z.value);
            }
  } catch (const NtlFailure &f)
    {
      return refuse(f.text, error, errorSize);
  } catch (const std::bad_alloc &)
    {
      return refuse("out of memory", error, errorSize);
  } catch (const std::exception &e)
    {
      return refuse(e.what(), error, errorSize);
  } catch (...)
    {
      return refuse("unknown error", error, errorSize);
  }
  return true;
}
