/*
 * Keeps a layer's picture name, position and place in the shared draw order, and loads the picture
 * when it is drawn. Releasing the picture is what makes the next Draw fetch it again.
 */
#include "stage/image_port.h"

#include "base/saved_string.h"
#include "game/image_resources.h"
#include "scenario/save_io.h"
#include "stage/int32_arithmetic.h"
#include "stage/layers.h"

ImagePort::ImagePort(bool actor, const char* folder) : folder(folder), actor(actor) {}

void ImagePort::Load(const std::string& image_name) {
    // Has to come before the name is set, because emptying the layers wipes this one's name too.
    if (!actor) Clear();
    name = image_name;
    picture.Release();
    if (!actor) return;
    std::list<ImagePort*>& order = draw_order();
    // A layer already listed keeps its place; a new name alone does not raise it.
    for (ImagePort* layer : order)
        if (layer == this) return;
    order.push_back(this);
}

void ImagePort::Empty() {
    draw_order().remove(this);
    picture.Release();
    name.clear();
    dir.clear();
    x = y = drawn_x = drawn_y = 0;
}

void ImagePort::Clear() {
    if (actor) return Empty();
    for (int i = 0; i < layer_count; ++i) image_port(i).Empty();
}

void ImagePort::Draw(Image& target) {
    if (name.empty()) return;
    if (!picture.Data()) {
        const std::string path = folder + dir;
        LoadSpriteResource(picture, path.c_str(), name.c_str());
        // Not found: tried again at the next draw, as long as the name stays.
        if (!picture.Data()) return;
        if (actor) {
            ApplyLayerFilter(picture);
            // A picture without an offset of its own stands bottom-centred.
            if (picture.x == 0 && picture.y == 0) {
                picture.x = -(picture.Width() / 2);
                // A picture 600 high gets y = -240; with the 360 added below, it covers rows 120
                // to 719.
                picture.y = 360 - picture.Height();
            }
        }
        picture.alpha = actor;
    }
    if (actor)
        target.Draw(wrapping_add(drawn_x, 640), wrapping_add(drawn_y, 360), picture);
    else
        target.Draw(drawn_x, drawn_y, picture);
}

void ImagePort::Write(stream_out& out) const {
    write_string(out, name);
    save_write_u32(out, uint32_t(x));
    save_write_u32(out, uint32_t(y));
}
