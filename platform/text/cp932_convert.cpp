#include "platform/text/cp932_convert.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>

#include "cp932/cp932.h"

namespace platform {
namespace {

// UTF-16 goes through iconv in the machine's byte order so that the bytes are char16_t values.
constexpr const char* utf16_name =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

bool is_trail(uint8_t byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

// One iconv descriptor, opened on first use per thread (descriptors keep shift state, so they
// cannot be shared between threads) and closed with the thread.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (usable()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool usable() const { return cd_ != iconv_t(-1); }

    // Converts from the start of `in`, appending to `out`, until the input ends or a sequence
    // does not convert. Returns the bytes consumed; `error` is 0, EILSEQ or EINVAL (cut off).
    size_t run(std::string_view in, std::string& out, int& error) {
        error = 0;
        if (!usable()) {
            error = EILSEQ;
            return 0;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* source = const_cast<char*>(in.data());
        size_t source_left = in.size();
        while (source_left > 0) {
            size_t old_size = out.size();
            size_t room = source_left * 4 + 16;
            out.resize(old_size + room);
            char* target = out.data() + old_size;
            size_t target_left = room;
            size_t result = iconv(cd_, &source, &source_left, &target, &target_left);
            int saved = errno;
            out.resize(old_size + (room - target_left));
            if (result != size_t(-1)) break;
            if (saved == E2BIG) continue;
            error = saved == EINVAL ? EINVAL : EILSEQ;
            break;
        }
        return in.size() - source_left;
    }

private:
    iconv_t cd_;
};

Converter& cp932_to_utf8_converter() {
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}
Converter& utf8_to_cp932_converter() {
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}
Converter& cp932_to_utf16_converter() {
    thread_local Converter converter(utf16_name, "CP932");
    return converter;
}
Converter& utf16_to_cp932_converter() {
    thread_local Converter converter("CP932", utf16_name);
    return converter;
}

bool convert_exactly(Converter& converter, std::string_view in, std::string& out) {
    out.clear();
    int error = 0;
    size_t used = converter.run(in, out, error);
    return error == 0 && used == in.size();
}

}  // namespace

bool cp932_to_utf8(std::string_view cp932, std::string& utf8) {
    return convert_exactly(cp932_to_utf8_converter(), cp932, utf8);
}

bool utf8_to_cp932(std::string_view utf8, std::string& cp932) {
    if (!convert_exactly(utf8_to_cp932_converter(), utf8, cp932)) return false;
    // iconv maps a few characters one way only without saying so (U+00A5 to "\", U+2014 to
    // 81 5C, U+301C to 81 60): such a name would come back as another name, or with a
    // separator in it, so only a conversion that returns the same text counts.
    std::string back;
    return convert_exactly(cp932_to_utf8_converter(), cp932, back) && back == utf8;
}

std::u16string cp932_to_utf16_replacing(std::string_view cp932) {
    Converter& converter = cp932_to_utf16_converter();
    std::string bytes;
    std::u16string result;
    while (!cp932.empty()) {
        bytes.clear();
        int error = 0;
        size_t used = converter.run(cp932, bytes, error);
        size_t old_size = result.size();
        result.resize(old_size + bytes.size() / 2);
        std::memcpy(result.data() + old_size, bytes.data(), bytes.size() / 2 * 2);
        cp932.remove_prefix(used);
        if (error == 0) break;
        result += u'\u30FB';
        // A lead byte swallows a plausible trail with it; a stray lead before ASCII does not.
        size_t bad =
            cp932_is_lead(uint8_t(cp932[0])) && cp932.size() > 1 && is_trail(uint8_t(cp932[1])) ? 2
                                                                                                : 1;
        cp932.remove_prefix(bad);
    }
    return result;
}

std::string utf16_to_cp932_replacing(std::u16string_view utf16) {
    Converter& converter = utf16_to_cp932_converter();
    std::string_view bytes(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2);
    std::string result;
    while (!bytes.empty()) {
        int error = 0;
        size_t used = converter.run(bytes, result, error);
        bytes.remove_prefix(used);
        if (error == 0) break;
        result += '?';
        // A surrogate pair is one character and gets one "?".
        char16_t unit;
        std::memcpy(&unit, bytes.data(), 2);
        size_t bad = 2;
        if (unit >= 0xD800 && unit <= 0xDBFF && bytes.size() >= 4) {
            char16_t next;
            std::memcpy(&next, bytes.data() + 2, 2);
            if (next >= 0xDC00 && next <= 0xDFFF) bad = 4;
        }
        bytes.remove_prefix(bad);
    }
    return result;
}

}  // namespace platform
