/*
 * Prints a save file as text and gathers the variable names used in that text. describe() makes
 * one forward pass through a reader, whose offset is the only parsing state, and adds lines to the
 * caller's string as it goes, so damaged data still leaves the facts read before the fault. The
 * map from variable_names() only labels variables and decides which zero values are worth a line.
 */
#include "tools/savdump/static_dump.h"

#include <cstdint>
#include <sstream>

namespace savdump {

namespace {

constexpr int global_count = 2000;
constexpr std::string_view magic = "RUVI";

class reader {
public:
    explicit reader(std::string_view data) : data_(data) {}
    bool take(size_t count, std::string_view& bytes) {
        // at_ never passes the end, so the subtraction cannot wrap, while at_ + count could. A
        // failed take leaves the offset where it was.
        if (data_.size() - at_ < count) return false;
        bytes = data_.substr(at_, count);
        at_ += count;
        return true;
    }
    bool u32(uint32_t& value) {
        std::string_view bytes;
        if (!take(4, bytes)) return false;
        value = 0;
        // Goes from the last byte to the first, so the result does not depend on the host's byte
        // order: bytes 01 02 00 00 give 2 << 8 | 1 = 513.
        for (int i = 3; i >= 0; --i) value = value << 8 | uint8_t(bytes[size_t(i)]);
        return true;
    }
    bool done() const { return at_ == data_.size(); }
    size_t offset() const { return at_; }

private:
    std::string_view data_;
    size_t at_ = 0;
};

bool damaged(std::string& out, const reader& in, const char* what) {
    out += "damaged: " + std::string(what) + " at byte " + std::to_string(in.offset()) + "\n";
    return false;
}

// The name as bytes, with anything outside printable ASCII as \xNN (names are CP932).
std::string quoted(std::string_view name) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "\"";
    // The unsigned type keeps bytes from 0x80 up positive, so c >> 4 stays a valid index into
    // digits. Quote and backslash are escaped as well, which keeps the closing quote unambiguous:
    // a quote becomes \x22.
    for (unsigned char c : name) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            text += char(c);
        } else {
            text += "\\x";
            text += digits[c >> 4];
            text += digits[c & 15];
        }
    }
    return text + "\"";
}

}  // namespace

std::map<int, std::string> variable_names(std::string_view scenario) {
    std::map<int, std::string> names;
    std::istringstream lines{std::string(scenario)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword, notation, name;
        if (!(words >> keyword >> notation) || keyword != ".var" || notation.size() < 2 ||
            notation[0] != 'G') {
            continue;
        }
        const bool flag = notation[1] == 'F';
        int first = 0;
        try {
            first = std::stoi(notation.substr(flag ? 2 : 1));
        } catch (const std::exception&) {
            // A bare "GF" leaves an empty string, for which stoi throws; such a line is skipped
            // and the rest of the scenario is still read.
            continue;
        }
        // One line names consecutive indices: ".var GF5 a b" sets 1005 to a and 1006 to b. A later
        // line for the same index replaces the name.
        for (int index = first + (flag ? 1000 : 0); words >> name; ++index) names[index] = name;
    }
    return names;
}

bool describe(std::string_view data, const std::map<int, std::string>& names, std::string& out) {
    reader in(data);
    std::string_view bytes;
    // After a wrong magic the reported offset is past its four bytes; after a short read it is
    // where the read began.
    if (!in.take(4, bytes) || bytes != magic) return damaged(out, in, "no section magic");
    out += "magic\n";
    for (int index = 0; index < global_count; ++index) {
        uint32_t value;
        if (!in.u32(value)) return damaged(out, in, "variables cut short");
        const auto named = names.find(index);
        if (named == names.end() && value == 0) continue;
        out += "var " + std::to_string(index);
        if (named != names.end()) out += " " + named->second;
        out += " " + std::to_string(int32_t(value)) + "\n";
    }
    if (!in.take(4, bytes) || bytes != magic) return damaged(out, in, "no section magic");
    out += "magic\n";
    while (!in.done()) {
        std::string_view length, name;
        in.take(1, length);
        if (length[0] == 0) {
            out += "end\n";
            // The empty name must be the last byte of the data.
            return in.done() ? true : damaged(out, in, "bytes after the end record");
        }
        uint32_t first, last;
        if (!in.take(uint8_t(length[0]), name) || !in.u32(first) || !in.u32(last)) {
            return damaged(out, in, "history record cut short");
        }
        out +=
            "run " + quoted(name) + " " + std::to_string(first) + " " + std::to_string(last) + "\n";
    }
    return damaged(out, in, "no end record");
}

}  // namespace savdump
