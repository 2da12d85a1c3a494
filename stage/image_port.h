// One image layer: the name of its picture, the sub-folder it is loaded from and where it
// stands. The picture itself is loaded lazily, the first time the layer is drawn after its name
// or sub-folder changed; actor pictures are tinted by the filter colours as they load.
#pragma once
#include <cstdint>
#include <string>

#include "base/stream.h"
#include "image/image.h"

class ImagePort {
public:
    ImagePort(bool actor, const char* folder);
    ImagePort(const ImagePort&) = delete;
    ImagePort& operator=(const ImagePort&) = delete;

    // A non-actor layer first empties all eleven layers. An actor layer not yet in the draw
    // order joins it in front.
    void Load(const std::string& image_name);
    // Empties this actor layer, or every layer when called on a non-actor one. Queued actions,
    // the pending order and the filter colours stay.
    void Clear();
    // Loads the picture when needed, then draws it onto the opaque target.
    void Draw(Image& target);
    // One record of the layer section: the name, then x and y.
    void Write(stream_out& out) const;

    const std::string folder;
    const bool actor;
    Sprite picture;
    std::string dir;
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    int32_t drawn_x = 0;
    int32_t drawn_y = 0;

private:
    // This layer alone, as an actor layer clears itself.
    void Empty();
};
