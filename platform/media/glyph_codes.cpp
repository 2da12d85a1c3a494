/*
 * Turns glyph codes into Unicode with a 65536-entry table, built on the first lookup by passing
 * the candidate CP932 bytes and byte pairs through the converter. Later lookups cost one bounds
 * check and one array read.
 */
#include "platform/media/glyph_codes.h"

#include <array>
#include <memory>
#include <string>

#include "cp932/cp932.h"
#include "platform/text/cp932_convert.h"

namespace platform {
namespace {

// The one code point of a UTF-8 text, or 0 when it holds anything else.
uint32_t single_code_point(const std::string& utf8) {
    if (utf8.empty()) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t length;
    uint32_t value;
    if (s[0] < 0x80) {
        length = 1;
        value = s[0];
    } else if ((s[0] & 0xE0) == 0xC0) {
        length = 2;
        value = s[0] & 0x1F;
    } else if ((s[0] & 0xF0) == 0xE0) {
        length = 3;
        value = s[0] & 0x0F;
    } else if ((s[0] & 0xF8) == 0xF0) {
        length = 4;
        value = s[0] & 0x07;
    } else {
        return 0;
    }
    // The length named by the first byte must be the whole text, so a second code point gives 0.
    // For E3 81 82 the value runs 0x3, 0xC1, 0x3042.
    if (utf8.size() != length) return 0;
    for (size_t i = 1; i < length; ++i) value = (value << 6) | (s[i] & 0x3F);
    return value;
}

using Table = std::array<uint32_t, 0x10000>;

std::unique_ptr<Table> build_table() {
    auto table = std::make_unique<Table>();
    table->fill(0);
    std::string utf8;
    auto add = [&](uint32_t code, std::string_view bytes) {
        if (cp932_to_utf8(bytes, utf8)) (*table)[code] = single_code_point(utf8);
    };
    for (uint32_t byte = 1; byte < 0x100; ++byte) {
        // A lead byte gets no entry of its own, so a lone lead stays 0; lead 0x82 with trail 0xA0
        // lands at index 0x82A0.
        if (cp932_is_lead(uint8_t(byte))) {
            for (uint32_t trail = 0x40; trail <= 0xFC; ++trail) {
                const char pair[2] = {char(byte), char(trail)};
                add(byte * 256 + trail, std::string_view(pair, 2));
            }
        } else {
            const char single = char(byte);
            add(byte, std::string_view(&single, 1));
        }
    }
    return table;
}

}  // namespace

uint32_t glyph_code_to_unicode(uint32_t code) {
    static const std::unique_ptr<Table> table = build_table();
    return code < table->size() ? (*table)[code] : 0;
}

}  // namespace platform
