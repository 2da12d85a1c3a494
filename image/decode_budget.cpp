/*
 * Keeps a per-thread chain of budgets: constructing one makes it current and destroying it
 * restores the previous one, so they must end in reverse order of creation, as locals do.
 */
#include "image/decode_budget.h"

#include <climits>

#include "base/error.h"

namespace {
thread_local decode_budget* current_budget = nullptr;
}

decode_budget::decode_budget() : previous_(current_budget) { current_budget = this; }

decode_budget::~decode_budget() { current_budget = previous_; }

void decode_budget::charge(int64_t width, int64_t height) {
    if (width > INT_MAX || height > INT_MAX) throw_error("image too large");
    if (width <= 0 || height <= 0) return;
    // Both factors are below 2^31, so their product fits in 64 bits; four times it may not.
    const int64_t pixels = width * height;
    // With 2^30 bytes left, 16384 × 16384 pixels just pass and leave 0.
    if (pixels > left_ / 4) throw_error("image too large");
    left_ -= 4 * pixels;
}

void charge_decoded_pixels(int64_t width, int64_t height) {
    if (current_budget) {
        current_budget->charge(width, height);
        return;
    }
    decode_budget alone;
    alone.charge(width, height);
}
