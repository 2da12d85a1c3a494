/*
 * Turns bytes into text for test output and hex text back into bytes. The CP932 conversion goes
 * one character at a time, so a bad byte costs only its own escape and the text around it stays
 * readable; without a converter it falls back to the hex dump.
 */
#include "tests/support/text.h"

#include <iconv.h>

#include <cstdio>

namespace test {

std::string hex_dump(std::string_view bytes) {
    std::string out;
    char cell[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(cell, sizeof cell, i ? " %02X" : "%02X", unsigned(uint8_t(bytes[i])));
        out += cell;
    }
    return out;
}

std::string from_hex(std::string_view hex) {
    std::string out;
    // The pending first digit, or -1 for none. "95 5c" gives the bytes 0x95 and 0x5C; a last digit
    // without a partner is dropped.
    int high = -1;
    for (char c : hex) {
        int v = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out += char(high * 16 + v);
            high = -1;
        }
    }
    return out;
}

std::string cp932_to_utf8(std::string_view bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == iconv_t(-1)) return hex_dump(bytes);
    std::string out;
    size_t i = 0;
    while (i < bytes.size()) {
        char buffer[8];
        char* in = const_cast<char*>(bytes.data() + i);
        uint8_t lead = uint8_t(bytes[i]);
        // A lead byte takes its trail byte along, unless it is the last byte: a final 0x81 goes in
        // alone, fails to convert and shows as \x81.
        size_t in_left = ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) &&
                                 i + 1 < bytes.size()
                             ? 2
                             : 1;
        size_t taken = in_left;
        char* o = buffer;
        size_t out_left = sizeof buffer;
        if (iconv(cd, &in, &in_left, &o, &out_left) == size_t(-1)) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02X", unsigned(lead));
            out += esc;
            // Steps over the lead byte alone, so the byte after it gets its own try.
            i += 1;
        } else {
            out.append(buffer, o);
            i += taken;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace test
