#pragma once
// The engine's debug log: one process-wide output stream for diagnostic
// lines. Lines are dropped until a stream is set and lost silently when the
// stream has failed; nothing here throws. Callers end their formats with
// "\n" (no line end is added).
#include <cstdarg>
#include <cstddef>
#include <ostream>

namespace QN2 {

// Every later line goes to this stream; the caller keeps it alive.
void set_dbglog(std::ostream& out);
// Formats at most 511 characters (a longer line is cut), writes and flushes.
void dbg_lprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void dbg_lvprintf(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// Writes that many characters of the text and flushes.
void dbg_lwrite(const char* text, size_t length);

}  // namespace QN2
