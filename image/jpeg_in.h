// JPEG (JFIF and Exif) through libjpeg over an in-memory copy of the stream.
#pragma once
#include "base/stream.h"
#include "image/image.h"

void ReadJpeg(Frames& out, stream_in& in);
