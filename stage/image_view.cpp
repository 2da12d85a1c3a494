/*
 * Shows a change of the layers as a transition between two full-screen pictures. Start sets the
 * type and duration and calls Prepare, which captures the layers before and after the change;
 * Render then draws one frame per call until it returns false. Views borrow their pictures from
 * one pool and share a single mask.
 */
#include "stage/image_view.h"

#include <cstring>
#include <vector>

#include "game/image_resources.h"
#include "image/pixel_ops.h"
#include "platform/system/never_destroyed.h"
#include "squirrel/sq_holder.h"
#include "stage/layers.h"
#include "stage/mixes.h"

namespace {

constexpr int screen_width = 1280;
constexpr int screen_height = 720;
constexpr size_t spare_pictures = 4;

class PicturePool {
public:
    Image Take() {
        Image picture;
        if (free_.empty()) {
            picture.Create(4, screen_width, screen_height);
            ++made_;
        } else {
            // A reused picture still holds what was last drawn on it, so the taker has to fill it.
            picture = free_.back();
            free_.pop_back();
        }
        return picture;
    }
    void GiveBack(Image& picture) {
        // A view that never needed a picture has no data to give back, and beyond four spares a
        // picture is not kept.
        if (picture.Data() && free_.size() < spare_pictures) free_.push_back(picture);
        picture.Release();
    }
    void DropSpares() { free_.clear(); }
    int made() const { return made_; }
    int free() const { return int(free_.size()); }

private:
    std::vector<Image> free_;
    int made_ = 0;
};

// Neither is ever destroyed: script objects released after the transitions' teardown still
// give their pictures back.
PicturePool& pool() {
    static platform::NeverDestroyed<PicturePool> the_pool;
    return the_pool.get();
}

Image& taken(Image& picture) {
    if (!picture.Data()) picture = pool().Take();
    return picture;
}

void copy_picture(Image& target, const Image& source) {
    // The byte count comes from the source alone, so both pictures must have the same pitch and
    // height.
    std::memcpy(target.Data(), source.Data(), size_t(source.Pitch()) * source.Height());
}

int picture_bytes(const Image& picture) { return picture.Pitch() * picture.Height(); }

}  // namespace

Image& transition_mask() {
    static platform::NeverDestroyed<Image> mask;
    if (!mask.get().Data()) mask.get().Create(4, screen_width, screen_height);
    return mask.get();
}

int transition_pictures_made() { return pool().made(); }
int transition_pictures_free() { return pool().free(); }

void init_transitions() { transition_mask(); }

void exit_transitions() {
    pool().DropSpares();
    transition_mask().Clear();
}

ImageView::ImageView() { transition_mask(); }

ImageView::~ImageView() {
    pool().GiveBack(old_);
    pool().GiveBack(new_);
}

Image& ImageView::old_picture() { return taken(old_); }
Image& ImageView::new_picture() { return taken(new_); }

void ImageView::LoadMask(const char* name) {
    Image picture;
    LoadImageResource(picture, "image/mask", name);
    // A mask that cannot be loaded leaves the previous one in place.
    if (picture.Data()) blit_blend_full(transition_mask(), 0, 0, picture);
}

void ImageView::Start(int type, int duration) {
    this->type = uint8_t(type);
    this->duration = SQ_::GetConfig("Effect") == 0 ? 0 : duration;
    Prepare();
}

void ImageView::Prepare() {
    // Must come first: the steps below change what the layers show.
    DrawLayers(old_picture());
    if (type == 0) {
        // When CommitLayers returns false and effects are on, the change is shown as a cross-fade
        // instead.
        if (!CommitLayers() && SQ_::GetConfig("Effect") != 0) type = 1;
    } else {
        FinishLayerActions();
    }
    DrawLayers(new_picture());
    // Reset last, so that the time spent drawing both pictures does not count as progress.
    timer.Reset();
}

bool ImageView::Render() {
    Image& target = screen();
    if (type == 0 || duration <= 0) {
        const bool moving = UpdateLayers();
        DrawLayers(target);
        return moving;
    }
    // In 64 bits: a long transition or a late frame must not wrap the progress.
    const int64_t a = int64_t(timer.Get()) * 256 / duration;
    // Progress is in 256ths: with 500 ms, 250 ms gives 128 and 499 ms gives 255. The two ends copy
    // a whole picture, so the mixes below only see 1 to 254.
    if (a <= 0) {
        copy_picture(target, old_picture());
        return true;
    }
    if (a >= 255) {
        copy_picture(target, new_picture());
        return false;
    }
    const int bytes = picture_bytes(target);
    uint8_t* out = target.Data();
    const uint8_t* old = old_picture().Data();
    const uint8_t* fresh = new_picture().Data();
    if (type == 1) blend_crossfade(out, old, fresh, int(a), bytes);
    if (type == 2) blend_wipe(out, old, fresh, transition_mask().Data(), int(a), bytes);
    if (type == 3) blend_soft_wipe(out, old, fresh, transition_mask().Data(), int(a), bytes);
    return true;
}

void ImageView::Commit() {
    FinishLayerActions();
    // With type 0, a later Render draws the layers themselves instead of the two pictures.
    type = 0;
    duration = 0;
}
