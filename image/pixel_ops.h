// Drawing between 4-byte images with clipping and opacity, and the row functions under it.
// Every operation silently does nothing unless each image involved has 4 bytes per pixel.
// Opacity: 0 or less draws nothing, 255 and above draw fully. Pixels are handled in aligned
// pairs where a row function says so, and that pairing is part of each function's result.
#pragma once
#include <cstdint>

#include "image/image.h"

// Adds src's offsets, then chooses by alpha: no source alpha copies, source alpha over an
// alpha-keeping destination composites, over an opaque destination blends.
void blit(Image& dest, bool destAlpha, int x, int y, const Sprite& src, bool srcAlpha, int opacity);

// The three modes without offsets; the source's top-left pixel lands at (x, y).
void blit_copy(Image& dest, int x, int y, const Image& src, int opacity);
void blit_blend(Image& dest, int x, int y, const Image& src, int opacity);
void blit_composite(Image& dest, int x, int y, const Image& src, int opacity);
void blit_blend_full(Image& dest, int x, int y, const Image& src);

// Clips the rectangle (x, y, w, h) of dest, drawn from source origin (sx, sy), to both images.
// Callers start with w, h the source size and sx = sy = 0. Works in 64 bits because positions
// plus offsets come from files and scripts; on true every value fits an int.
bool clip_blit(const Image& dest, const Image& src, int64_t& x, int64_t& y, int64_t& w, int64_t& h,
               int64_t& sx, int64_t& sy);
// Clips a fill rectangle to the image; true when something is left.
bool clip_rect(const Image& image, int64_t& x, int64_t& y, int64_t& w, int64_t& h);

// Row functions over count pixels of 0xAARRGGBB values; dest and src rows do not overlap.
// They go through the implementation chosen for this processor (image/pixel_rows.h).
void copy_row(uint32_t* dest, const uint32_t* src, int count, int opacity);
void blend_row(uint32_t* dest, const uint32_t* src, int count, int opacity);
void blend_row_full(uint32_t* dest, const uint32_t* src, int count);
void composite_row(uint32_t* dest, const uint32_t* src, int count, int opacity);
void composite_row_full(uint32_t* dest, const uint32_t* src, int count);
void fill_row(uint32_t* pixels, uint32_t value, int count);
void blend_fill_row(uint32_t* pixels, uint32_t colour, int count, int alpha);
