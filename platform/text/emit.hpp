// Trace output of the engine core.  Callers print only when Xq_gbTrace is
// above the level they test.  Output goes to standard output unless a test
// has installed a capture string.
#pragma once

#include <string>

void emit(const char *s);
void emit_line(const char *s);     // the text as one line
void emit_wrapped(const char *s);  // progress tokens continuing the current line

// Test hooks: while a capture is installed, emitted text is appended to it;
// a capture starts at the beginning of a line.
void emit_capture_begin(std::string *sink);
void emit_capture_end();
