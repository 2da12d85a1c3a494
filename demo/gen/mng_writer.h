// Writes an animation as MNG: MHDR at 1000 ticks per second, an endless TERM loop over every
// frame, then per frame a FRAM with its name and delay and the frame's PNG without its
// signature, and MEND.
#pragma once
#include <string>
#include <vector>

#include "image/image.h"

namespace mkdemo {

struct mng_frame {
    std::string name;
    Frame picture;
    int delay_ms = 100;
};

std::string write_mng(int width, int height, const std::vector<mng_frame>& frames);

}  // namespace mkdemo
