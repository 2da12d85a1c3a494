/*
 * Creates, copies and releases the pixel stores that image handles share. Create and Copy build a
 * complete new store before assigning it to the handle, so other handles on the old store keep
 * their pixels, while Clear writes into the shared store itself.
 */
#include "image/image.h"

#include <cerrno>
#include <cstring>

#include "base/error.h"

namespace {

// Stores are addressed with int pitches and 32-bit sizes everywhere, so anything larger is
// refused up front with the very error an allocation failure gives.
constexpr int64_t largest_store = INT32_MAX;

[[noreturn]] void refuse_store() { throw_windows_error("Buffer::Create", 1, ENOMEM); }

}  // namespace

Image::I::I(int bpp_, int width_, int height_) {
    if (bpp_ < 0 || width_ < 0 || height_ < 0) refuse_store();
    // The row size is capped before it is multiplied by the height, so neither 64-bit product can
    // overflow.
    const int64_t row_bytes = int64_t(bpp_) * width_;
    if (row_bytes > largest_store) refuse_store();
    const int64_t bytes = row_bytes * height_;
    if (bytes > largest_store) refuse_store();
    pixels.Create(uint32_t(bytes));
    bpp = bpp_;
    width = width_;
    height = height_;
    pitch = int(row_bytes);
}

Image::I::I(const I& source)
    : bpp(source.bpp), width(source.width), height(source.height), pitch(source.pitch) {
    const uint32_t bytes = source.pixels.size();
    pixels.Create(bytes);
    if (bytes) std::memcpy(pixels.data(), source.pixels.data(), bytes);
}

Image::I::~I() { pixels.Free(); }

Image::~Image() = default;

void Image::Create(int bpp, int width, int height) {
    // Zero is tested first, so a negative argument beside a zero is ignored; otherwise the store's
    // constructor refuses it.
    if (bpp == 0 || width == 0 || height == 0) return;
    smart_ptr<I> fresh(new I(bpp, width, height));
    store_ = fresh;
}

void Image::Release() { store_ = smart_ptr<I>(); }

void Image::Copy(const Image& source) {
    if (!source.store_) {
        Release();
        return;
    }
    // Copying an image onto itself is fine and gives it a store of its own.
    smart_ptr<I> fresh(new I(*source.store_));
    store_ = fresh;
}

void Image::Clear() {
    if (store_ && store_->pixels.size())
        std::memset(store_->pixels.data(), 0, store_->pixels.size());
}

Sprite::~Sprite() = default;
Frame::~Frame() = default;
Frames::~Frames() = default;
