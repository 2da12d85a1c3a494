/*
 * Changes the images and flags of one clickable region: Complete gives a fresh spot its starting
 * state, and the setters and Move alter it afterwards.
 */
#include "stage/spot.h"

#include "stage/int32_arithmetic.h"

namespace {

// Offsets come from files and scripts: they wrap instead of overflowing.
void shift(Sprite& sprite, int dx, int dy) {
    sprite.x = wrapping_add(sprite.x, dx);
    sprite.y = wrapping_add(sprite.y, dy);
}

void share_normal_if_empty(Sprite& image, const Sprite& normal) {
    if (!image.Data()) image = normal;
}

}  // namespace

Spot::Spot() = default;
Spot::~Spot() = default;

void Spot::Move(int dx, int dy) {
    for (Sprite* image : {&normal, &disable, &hover, &active, &mask}) shift(*image, dx, dy);
}

void Spot::SetVisible(bool on) { visible_flag = on; }

// Switching off leaves visible_flag as it was.
void Spot::SetEnable(bool on) {
    enable_flag = on;
    if (on) visible_flag = 1;
}

void Spot::SetActive(bool on) {
    active_flag = on;
    if (on) visible_flag = 1;
}

void Spot::Complete() {
    share_normal_if_empty(hover, normal);
    share_normal_if_empty(active, normal);
    share_normal_if_empty(mask, normal);
    // Must follow the sharing above, so that a spot without a mask is centred on its normal image:
    // offset 10 and width 5 give 2 + 10 = 12.
    x = wrapping_add(mask.Width() / 2, mask.x);
    y = wrapping_add(mask.Height() / 2, mask.y);
    visible_flag = 1;
    active_flag = 0;
}
