#include "cp932/cp932.h"
#include "image/image.h"

// Names are CP932: single-byte ASCII letters fold, two-byte characters compare exactly.
Frame Frames::Find(const std::string& name) const {
    for (const Frame& frame : frames)
        if (string_iequal(frame.name, name)) return frame;
    return Frame();
}
