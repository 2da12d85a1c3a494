// Area-average reduction: maps the whole source onto the destination (which keeps its size);
// each destination pixel becomes the coverage-weighted mean of the source pixels under it,
// alpha 255. False, with dst untouched, unless both images have 4 bytes per pixel.
#pragma once

#include "image/image.h"

bool ReduceImage(Image& dst, const Image& src);
