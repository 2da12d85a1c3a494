/*
 * Expands a printf-style format against a list of typed arguments, appending to the caller's
 * string. One pass copies plain text and parses each conversion into a spec, then takes the next
 * argument and checks or converts it to the kind the letter wants. Numbers go through snprintf
 * with a rebuilt format, while characters and strings are padded by hand. The result is null on
 * success or a fixed error message, and on an error the text appended so far stays in the output.
 */
#include "sq/stdlib/format.h"

#include <cmath>
#include <cstdio>

namespace sqstd {
namespace {

constexpr int max_spec_digits = 3;

struct spec {
    std::string flags;
    // -1 means not given, which differs from an explicit 0: "%.0f" asks for no decimals, "%f"
    // leaves the C default.
    int width = -1;
    int precision = -1;
    char conversion = 0;
    bool left = false;
};

bool is_flag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads up to max_spec_digits digits; -2 when there are more.
int read_number(std::string_view f, size_t& i) {
    int value = 0, digits = 0;
    while (i < f.size() && is_digit(f[i])) {
        if (++digits > max_spec_digits) return -2;
        value = value * 10 + (f[i] - '0');
        ++i;
    }
    // With no digits at all this is 0, so "%.f" gets precision 0, as in C.
    return value;
}

// Fills with spaces whatever the flags say, so '0' has no effect on %s and %c; a body longer than
// the width is kept whole.
void pad_into(std::string& out, std::string_view body, const spec& s) {
    size_t width = s.width > 0 ? size_t(s.width) : 0;
    size_t fill = body.size() < width ? width - body.size() : 0;
    if (!s.left) out.append(fill, ' ');
    out.append(body);
    if (s.left) out.append(fill, ' ');
}

// The C format is rebuilt from validated pieces only: flags from a fixed set, at most three
// digits each for width and precision, one conversion letter.
template <class T>
void c_format_into(std::string& out, const spec& s, T value) {
    // The longest result is '%', five distinct flags, three width digits, '.', three precision
    // digits, the letter and the terminator: 15 bytes, well within 32.
    char fmt[32];
    int n = 0;
    fmt[n++] = '%';
    for (char c : s.flags) fmt[n++] = c;
    if (s.width >= 0) n += std::snprintf(fmt + n, sizeof fmt - n, "%d", s.width);
    if (s.precision >= 0) n += std::snprintf(fmt + n, sizeof fmt - n, ".%d", s.precision);
    fmt[n++] = s.conversion;
    fmt[n] = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int len = std::snprintf(nullptr, 0, fmt, value);
    // A length of 0 is legitimate, for example "%.0d" with the value 0, and adds nothing.
    if (len <= 0) return;
    size_t at = out.size();
    // snprintf writes a terminator after the text, so one extra byte is reserved here and trimmed
    // off below.
    out.resize(at + size_t(len) + 1);
    std::snprintf(out.data() + at, size_t(len) + 1, fmt, value);
#pragma GCC diagnostic pop
    out.resize(at + size_t(len));
}

}  // namespace

int32_t truncate_to_int32(double value) {
    // The bounds are exclusive and one beyond the int32 range because truncation drops the
    // fraction: 2147483647.9 still gives 2147483647. NaN fails both comparisons and so yields
    // INT32_MIN too, keeping the cast below defined.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

const char* format_values(std::string& out, std::string_view f, std::span<const format_arg> args) {
    size_t next_arg = 0;
    size_t i = 0;
    while (i < f.size()) {
        char c = f[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i < f.size() && f[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        spec s;
        // A leading 0 is taken here as a flag, so "%05d" parses as flag '0' and width 5.
        while (i < f.size() && is_flag(f[i])) {
            if (f[i] == '-') s.left = true;
            // A repeated flag means what it means once; keeping each once also bounds the
            // rebuilt C format, however many flags the script wrote.
            if (s.flags.find(f[i]) == std::string::npos) s.flags += f[i];
            ++i;
        }
        if (i < f.size() && f[i] == '*') return "'*' is not supported in a format";
        if (i < f.size() && is_digit(f[i])) {
            s.width = read_number(f, i);
            if (s.width == -2) return "width format too long";
        }
        if (i < f.size() && f[i] == '.') {
            ++i;
            if (i < f.size() && f[i] == '*') return "'*' is not supported in a format";
            s.precision = read_number(f, i);
            if (s.precision == -2) return "precision format too long";
        }
        if (i >= f.size()) return "incomplete format";
        s.conversion = f[i++];
        enum class want { integer, real, string } w;
        switch (s.conversion) {
            case 'd':
            case 'i':
            case 'c':
            case 'o':
            case 'u':
            case 'x':
            case 'X':
                w = want::integer;
                break;
            case 'f':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
                w = want::real;
                break;
            case 's':
                w = want::string;
                break;
            default:
                return "invalid format";
        }
        if (next_arg >= args.size()) return "not enough paramters for the given format string";
        // Arguments are consumed strictly in order, and any left over once the format ends are
        // ignored.
        const format_arg& a = args[next_arg++];
        switch (w) {
            case want::integer: {
                int32_t v;
                if (a.type == format_arg::kind::integer) {
                    v = a.integer;
                } else if (a.type == format_arg::kind::real) {
                    v = truncate_to_int32(a.real);
                } else {
                    return "integer expected for the specified format";
                }
                if (s.conversion == 'c') {
                    // Only the low byte counts, so 321 prints as 'A' (65). The explicit length of
                    // 1 lets a zero byte through as a character.
                    char byte = static_cast<char>(v & 0xFF);
                    pad_into(out, std::string_view(&byte, 1), s);
                } else if (s.conversion == 'd' || s.conversion == 'i') {
                    c_format_into(out, s, static_cast<int>(v));
                } else {
                    // The unsigned conversions see the two's complement bits: -1 with %x prints
                    // ffffffff.
                    c_format_into(out, s, static_cast<unsigned>(static_cast<uint32_t>(v)));
                }
                break;
            }
            case want::real: {
                double v;
                if (a.type == format_arg::kind::real) {
                    v = a.real;
                } else if (a.type == format_arg::kind::integer) {
                    v = a.integer;
                } else {
                    return "float expected for the specified format";
                }
                c_format_into(out, s, v);
                break;
            }
            case want::string: {
                if (a.type != format_arg::kind::string)
                    return "string expected for the specified format";
                std::string_view text = a.text;
                // Precision caps a string before padding, so "%5.2s" with "abc" gives three spaces
                // and "ab".
                if (s.precision >= 0 && text.size() > size_t(s.precision))
                    text = text.substr(0, size_t(s.precision));
                pad_into(out, text, s);
                break;
            }
        }
    }
    return nullptr;
}

}  // namespace sqstd
