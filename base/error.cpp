/*
 * Builds length-limited messages, logs them and, in the raisers, throws them. The printf-style
 * functions share one formatter and the two fixed-prefix raisers another; the logging paths meet
 * in write_error_log, which picks the debugger or the log file. A raiser logs before it throws and
 * throws the same string, so the message is on record even when a caller swallows the exception.
 */
#include "base/error.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/files/append_file.h"
#include "platform/system/debug.h"
#include "platform/system/system_error.h"
#include "platform/time/clock.h"

namespace {

// The bounds count bytes without the terminator. The buffer in format_bounded is sized by this
// one, so no caller may pass it a larger bound.
constexpr size_t formatted_bound = 2047;
constexpr size_t context_bound = 255;
constexpr size_t windows_bound = 511;
constexpr size_t system_text_bound = 255;

// vsnprintf cuts at the buffer's size, which is the bound plus the terminator.
std::string format_bounded(size_t bound, const char* format, va_list args) {
    char text[formatted_bound + 1];
    int n = std::vsnprintf(text, bound + 1, format, args);
    if (n < 0) return {};
    // vsnprintf returns the length the whole text would have had: for a 3000-byte result n is
    // 3000, and without the clamp to 2047 the string would be read past the buffer.
    return std::string(text, std::min(size_t(n), bound));
}

std::string format_context(const char* prefix, const char* context, int code) {
    char text[context_bound + 1];
    // The code is printed last, so a context that takes the text past 255 bytes loses its code
    // first.
    int n = std::snprintf(text, sizeof text, "%s%s[%d]", prefix, context, code);
    if (n < 0) return {};
    return std::string(text, std::min(size_t(n), context_bound));
}

}  // namespace

void write_error_log(const char* text) {
    if (platform::debugger_attached()) {
        platform::debugger_output(text);
        return;
    }
    platform::LocalTime now = platform::local_time_now();
    std::string line(32, '\0');
    // The stamp takes 18 bytes, as in "24/03/09 07:05:02 ", and fits the 32 with its terminator.
    // The resize below drops the unused zero bytes, which would otherwise stand between stamp and
    // message.
    int n = std::snprintf(line.data(), line.size(), "%02d/%02d/%02d %02d:%02d:%02d ",
                          now.year % 100, now.month, now.day, now.hour, now.minute, now.second);
    line.resize(n > 0 ? size_t(n) : 0);
    line += text;
    // The log is a text file on the systems the data comes from: lines end in CR LF.
    line += "\r\n";
    platform::append_to_file("ERROR.txt", line);
}

void debug_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_bounded(formatted_bound, format, args);
    va_end(args);
    platform::debugger_output(text);
}

void log_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_bounded(formatted_bound, format, args);
    va_end(args);
    write_error_log(text.c_str());
}

void throw_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_bounded(formatted_bound, format, args);
    va_end(args);
    write_error_log(text.c_str());
    throw std::runtime_error(text);
}

void throw_logical_error(const char* context, int code) {
    std::string text = format_context("logical error: ", context, code);
    write_error_log(text.c_str());
    throw std::logic_error(text);
}

void throw_runtime_error(const char* context, int code) {
    std::string text = format_context("runtime error: ", context, code);
    write_error_log(text.c_str());
    throw std::runtime_error(text);
}

void throw_windows_error(const char* context, int code, uint32_t error) {
    char prefix[windows_bound + 1];
    int n =
        std::snprintf(prefix, sizeof prefix, "windows error: %s[%d] 0x%08X ", context, code, error);
    std::string text(prefix, n > 0 ? std::min(size_t(n), windows_bound) : 0);
    // Only system error numbers have a system text: a library's own code of the same value
    // (FreeType's 0x17) would otherwise read as an unrelated system message.
    std::string system_text =
        platform::is_system_error_number(error) ? platform::system_error_text(error) : "";
    // The length is tested before the cut at the line break, so a system text over 255 bytes is
    // left out whole, even when its first line is short.
    if (!system_text.empty() && system_text.size() <= system_text_bound) {
        size_t cut = system_text.find_first_of("\r\n");
        if (cut != std::string::npos) system_text.resize(cut);
        // Keeps the whole message within 511 bytes: after a 500-byte prefix, 11 bytes of system
        // text still fit. The inner min keeps the unsigned subtraction from wrapping.
        text += system_text.substr(0, windows_bound - std::min(windows_bound, text.size()));
    }
    write_error_log(text.c_str());
    throw std::runtime_error(text);
}
