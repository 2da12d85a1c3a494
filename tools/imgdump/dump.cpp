/*
 * Formats a decoded file as plain text, one line each for the file, its frames and their
 * properties. Names and properties are raw bytes, so they pass through the quoting, which keeps a
 * newline or a quote in them from breaking the line layout.
 */
#include "tools/imgdump/dump.h"

#include "base/strings.h"

namespace imgdump {

std::string quoted(const std::string& bytes) {
    std::string out = "\"";
    // Unsigned, so a byte such as 0x95 prints as \x95 and not as a sign-extended int. A quote
    // inside the text becomes \x22.
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c <= 0x7E && c != '"' && c != '\\') {
            out += char(c);
        } else {
            out += string_format("\\x%02X", c);
        }
    }
    return out + "\"";
}

namespace {

std::string size_of(const Image& image) {
    return string_format("%dx%d", image.Width(), image.Height());
}

}  // namespace

std::string describe(const std::string& path, const Frames& frames) {
    // The base image counts as present only if it has pixel data; otherwise "none" stands in place
    // of its size.
    std::string out = string_format("file %s frames %zu canvas %dx%d loop %d %d base %s\n",
                                    path.c_str(), frames.frames.size(), frames.canvas_width,
                                    frames.canvas_height, frames.loop_start, frames.loop_count,
                                    frames.Data() ? size_of(frames).c_str() : "none");
    for (size_t i = 0; i < frames.frames.size(); ++i) {
        const Frame& f = frames.frames[i];
        out += string_format("frame %zu %s at %d,%d delay %d alpha %d name %s\n", i,
                             size_of(f).c_str(), f.x, f.y, f.delay, f.alpha ? 1 : 0,
                             quoted(f.name).c_str());
        for (const auto& [key, value] : f.properties) {
            out += "  prop " + quoted(key) + " " + quoted(value) + "\n";
        }
    }
    return out;
}

}  // namespace imgdump
