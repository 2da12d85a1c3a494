#include "game/image_resources.h"

void LoadImageResource(Image&, const char*, const char*) {}

void LoadSpriteResource(Sprite&, const char*, const char*) {}

void LoadFramesResource(Frames&, const char*, const char*) {}
