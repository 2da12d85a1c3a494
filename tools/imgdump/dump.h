// The text imgdump prints for one decoded file.
#pragma once
#include <string>

#include "image/image.h"

namespace imgdump {

// Bytes 0x20 to 0x7E print as they are, except '"' and '\'; everything else as \xHH.
std::string quoted(const std::string& bytes);

// The "file ..." line, then per frame its "frame ..." line and one "  prop ..." line per
// property, each ending in a newline.
std::string describe(const std::string& path, const Frames& frames);

}  // namespace imgdump
