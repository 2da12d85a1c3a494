// The decoded-pixel budget of one file: every store a reader is about to create is charged
// 4 * width * height bytes first, so a small hostile file cannot make the engine allocate
// without bound. ReadFrames opens one budget per call; readers charge whichever is open.
#pragma once
#include <cstdint>

#ifndef RUVIMA_DECODED_PIXEL_BUDGET
#define RUVIMA_DECODED_PIXEL_BUDGET (int64_t(1) << 30)
#endif

inline constexpr int64_t decoded_pixel_budget = RUVIMA_DECODED_PIXEL_BUDGET;

class decode_budget {
public:
    decode_budget();
    ~decode_budget();
    decode_budget(const decode_budget&) = delete;
    decode_budget& operator=(const decode_budget&) = delete;

    void charge(int64_t width, int64_t height);

private:
    int64_t left_ = decoded_pixel_budget;
    decode_budget* previous_;
};

// Charges the open budget, or checks the one store alone when no budget is open (a reader
// called directly). A dimension above INT_MAX, or a store past what is left, raises
// "image too large". Zero or negative dimensions cost nothing: Image::Create ignores or
// refuses them itself.
void charge_decoded_pixels(int64_t width, int64_t height);
