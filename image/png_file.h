// Reading and writing PNG files over the engine's streams; the libpng details stay inside
// image/ (png_io.h).
#pragma once

#include "base/stream.h"
#include "image/image.h"

void ReadPng(Frames& out, stream_in& in);
void WritePng(const Frame& frame, stream_out& out, bool compress);
void WritePng(const Image& image, stream_out& out, bool compress);
