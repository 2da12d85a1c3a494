// Pictures of a named folder, loaded into the object that holds them. A missing file leaves the
// target as it was; decoding errors raise.
#pragma once
#include "image/image.h"

// Default extension "png".
void LoadImageResource(Image& image, const char* folder, const char* name);
void LoadSpriteResource(Sprite& sprite, const char* folder, const char* name);
// Default extensions "mng", then "psd".
void LoadFramesResource(Frames& frames, const char* folder, const char* name);
