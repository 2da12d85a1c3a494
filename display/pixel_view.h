// A borrowed picture: `height` rows of `width` BGRA pixels, `pitch` bytes apart.
#pragma once

struct PixelView {
    const void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};
