// Error reporting: every failure is logged first, then raised as a standard exception whose
// text is exactly the logged line's message.
#pragma once
#include <cstdint>

#define RUVIMA_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))

// The log sink: the debugger output while a debugger is attached, else one line appended to
// "ERROR.txt" in the current folder. Never raises.
void write_error_log(const char* text);

// Formats (cut to 2047 bytes) and sends the text to the debugger output only.
void debug_print(const char* format, ...) RUVIMA_PRINTF(1, 2);

// Formats (cut to 2047 bytes) and logs.
void log_error(const char* format, ...) RUVIMA_PRINTF(1, 2);

// Formats (cut to 2047 bytes), logs and raises std::runtime_error.
[[noreturn]] void throw_error(const char* format, ...) RUVIMA_PRINTF(1, 2);

// The context raisers name the failing operation and a fixed code: one number per raising place,
// chosen once and never derived from the source line, so logs and tests can match the whole text.

// "logical error: %s[%d]", a violated precondition; raises std::logic_error.
[[noreturn]] void throw_logical_error(const char* context, int code);

// "runtime error: %s[%d]", bad data or an unusable state; raises std::runtime_error.
[[noreturn]] void throw_runtime_error(const char* context, int code);

// "windows error: %s[%d] 0x%08X " plus the first line of the system's text for the error;
// raises std::runtime_error. The error is errno or a library's own code.
[[noreturn]] void throw_windows_error(const char* context, int code, uint32_t error);
