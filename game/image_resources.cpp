/*
 * Each loader opens its file through OpenResource and decodes it straight from a local stream.
 */
#include "game/image_resources.h"

#include "base/proxy_stream.h"
#include "game/resources.h"
#include "image/load.h"

void LoadImageResource(Image& image, const char* folder, const char* name) {
    pack_in stream;
    if (OpenResource(stream, folder, name, {"png"})) ReadImage(image, stream);
}

void LoadSpriteResource(Sprite& sprite, const char* folder, const char* name) {
    pack_in stream;
    if (OpenResource(stream, folder, name, {"png"})) ReadSprite(sprite, stream);
}

void LoadFramesResource(Frames& frames, const char* folder, const char* name) {
    pack_in stream;
    // With both "a.mng" and "a.psd" present, "a" loads the mng, while "a.psd" loads just that
    // file.
    if (OpenResource(stream, folder, name, {"mng", "psd"})) ReadFrames(frames, stream);
}
