#include "image/image.h"

namespace {

// Byte-wise: names are CP932, and only the ASCII letters A to Z fold.
char fold_ascii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold_ascii(a[i]) != fold_ascii(b[i])) return false;
    return true;
}

}  // namespace

Frame Frames::Find(const std::string& name) const {
    for (const Frame& frame : frames)
        if (same_name(frame.name, name)) return frame;
    return Frame();
}
