// Windows bitmaps with a BITMAPINFOHEADER: 8-bit palette, 24-bit and 32-bit rows, uncompressed.
#pragma once
#include "base/stream.h"
#include "image/image.h"

void ReadBmp(Frames& out, stream_in& in);
