// Loading any supported image file: the format is chosen by the file's first bytes, never by
// its name, and every failure reaches the caller as one "load error" naming the stream.
#pragma once
#include "base/stream.h"
#include "image/image.h"

// Decodes the file that begins at the stream's position. On failure out is reset and may be
// partly filled.
void ReadFrames(Frames& out, stream_in& in);

// The merged image if the file has one, else frame 0. out is untouched when the read fails.
void ReadImage(Image& out, stream_in& in);
// As ReadImage, also taking the alpha flag and offsets of the same source.
void ReadSprite(Sprite& out, stream_in& in);
