// Error recording of the engine core: one pending message per process.
// A boundary function records a failure with ERROR and returns its failure
// value; the host fetches the text through IXq_last_error_message, which
// clears it.
#pragma once

#include <string>

extern "C" {
void ERROR(const char *format, ...) __attribute__((format(printf, 1, 2)));
void INTERNAL_ERROR(const char *format, ...) __attribute__((format(printf, 1, 2)));
}

// Nonzero while a message is pending.
int error();
// The pending text ("" when none); stays valid until the next ERROR or clear.
const char *error_message();
// Drops the pending message; computations call this before they start.
void clear_error();
// Returns the pending text and clears it.
std::string take_error_message();

// Internal-error reports, observable by tests: every INTERNAL_ERROR text is
// appended here (and written to standard error).
int internal_error_count();
const std::string &last_internal_error();

namespace safe {
// Called when a 32-bit exponent sum or product overflows: counts the report
// and throws exc::overflow_error with the message (never returns; no wrapped
// value is ever used).
[[noreturn]] void ov(const char *message);
// Test hooks: how many reports, and the last text.
int ov_count();
const std::string &last_ov();
}  // namespace safe
