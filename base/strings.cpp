#include "base/strings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "cp932/cp932.h"
#include "platform/text/cp932_convert.h"

namespace {

bool is_white(char c) {
    static constexpr char white[] = {' ', '\t', '\n', '\v', '\f', '\r'};
    for (char w : white)
        if (c == w) return true;
    return false;
}

}  // namespace

std::string string_format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // writing pass.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        // One byte more than the text, for the terminator vsnprintf always writes.
        text.resize(size_t(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(size_t(length));
    }
    va_end(args);
    return text;
}

std::string string_trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && is_white(text[begin])) ++begin;
    while (end > begin && is_white(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string string_split_first(std::string& text, std::string_view delimiters) {
    size_t found = text.find_first_of(delimiters);
    if (found == std::string::npos) {
        std::string whole;
        // The swap empties text, which is what ends the loop in string_split.
        whole.swap(text);
        return whole;
    }
    std::string first = string_trim(text.substr(0, found));
    text = string_trim(text.substr(found + 1));
    return first;
}

// "a,,b" cut at "," gives "a", "" and "b", but "a," gives only "a", because an empty rest ends the
// loop.
std::vector<std::string> string_split(const std::string& text, std::string_view delimiters) {
    std::vector<std::string> pieces;
    std::string rest = text;
    while (!rest.empty()) pieces.push_back(string_split_first(rest, delimiters));
    return pieces;
}

std::vector<std::string> string_split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        lines.push_back(string_trim(text.substr(begin, end - begin)));
        // When no LF was found this steps past the end of the text, which ends the loop.
        begin = end + 1;
    }
    return lines;
}

std::u16string string_to_wide(const std::string& text) {
    return platform::cp932_to_utf16_replacing(text);
}

std::string string_from_wide(const std::u16string& text) {
    return platform::utf16_to_cp932_replacing(text);
}

std::vector<uint16_t> string_to_char_codes(const std::string& text) {
    std::vector<uint16_t> codes;
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t byte = uint8_t(text[i]);
        if (cp932_is_lead(byte)) {
            uint8_t trail = i + 1 < text.size() ? uint8_t(text[++i]) : 0;
            codes.push_back(uint16_t(byte * 256 + trail));
        } else {
            codes.push_back(byte);
        }
    }
    return codes;
}

int32_t atol32(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // Accumulated as a magnitude one past INT32_MAX at most, so both limits saturate exactly.
    const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : INT32_MAX;
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = std::min(limit, value * 10 + (*p - '0'));
    return int32_t(negative ? -value : value);
}
