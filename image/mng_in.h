// MNG animations and layered pictures: embedded PNG images, object definitions and moves,
// SHOW, FRAM delays and names, TERM, and a global palette with its transparency. Other chunks
// are skipped once their CRC matches.
#pragma once
#include <cstdint>

#include "base/stream.h"
#include "image/image.h"
#include "image/png_io.h"

// The top-level PLTE and tRNS, which embedded images with an empty PLTE borrow.
struct mng_global_palette {
    uint8_t rgb[768] = {};
    int count = 0;
    uint8_t alpha[256] = {};
    int alpha_count = 0;
};

// An embedded PNG image: starts after the signature and may borrow the global palette.
class mng_in : public png_in {
public:
    mng_in(stream_in& in, const mng_global_palette& global);
    ~mng_in() override = default;

    // Loads like png_in::Load, except that an image which borrowed the palette and has no
    // transparency of its own takes its alpha from the global tRNS.
    void LoadEmbedded(Frame& out);

    static int unknown_fn(png_structp png, png_unknown_chunkp chunk);

private:
    void take_palette(const png_unknown_chunk& chunk);
    void load_borrowed_indices(Frame& out);
    int palette_limit() const;

    const mng_global_palette* global_;
    bool used_global_ = false;
};

// Most frames one file may produce: SHOW appends copies, so a few bytes could otherwise ask
// for millions.
inline constexpr size_t max_mng_frames = 65536;

void ReadMng(Frames& out, stream_in& in);
