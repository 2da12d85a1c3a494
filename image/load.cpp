/*
 * Chooses a reader from the first four bytes, rewinds the stream and runs the reader under a fresh
 * pixel budget. ReadImage and ReadSprite decode into a local Frames through ReadFrames and then
 * take one picture from it; the handle they assign shares the pixel store, which therefore
 * outlives the local.
 */
#include "image/load.h"

#include "base/error.h"
#include "image/bmp_in.h"
#include "image/byte_fields.h"
#include "image/decode_budget.h"
#include "image/jpeg_in.h"
#include "image/mng_in.h"
#include "image/png_io.h"
#include "image/psd_in.h"

namespace {

using reader_fn = void (*)(Frames&, stream_in&);

// The bitmap test comes first and looks at two bytes only; the others take all four.
reader_fn find_reader(const uint8_t* signature) {
    // Signatures are compared as little-endian numbers: the bytes 42 4D read as 0x4D42.
    if (le16(signature) == 0x4D42) return ReadBmp;
    switch (le32(signature)) {
        case 0x474E4D8A:
            return ReadMng;
        case 0x474E5089:
            return ReadPng;
        case 0x53504238:
            return ReadPsd;
        case 0xE0FFD8FF:
        case 0xE1FFD8FF:
            return ReadJpeg;
        default:
            return nullptr;
    }
}

void read_any(Frames& out, stream_in& in) {
    decode_budget budget;
    const uint32_t start = in.tell();
    uint8_t signature[4] = {};
    const uint32_t got = in.read(signature, sizeof signature);
    // Readers parse the signature again themselves, so they must start on it.
    in.seek(start);
    // A stream with fewer than four bytes left counts as an unknown format.
    reader_fn reader = got == sizeof signature ? find_reader(signature) : nullptr;
    if (!reader) throw_error("unknown format");
    reader(out, in);
}

// The picture a single-image caller gets: the merged image, else frame 0, else nothing.
const Sprite* chosen_picture(const Frames& frames) {
    if (frames.Data()) return &frames;
    if (!frames.frames.empty()) return &frames.frames[0];
    return nullptr;
}

}  // namespace

void ReadFrames(Frames& out, stream_in& in) {
    out = Frames();
    try {
        read_any(out, in);
    } catch (...) {
        // The position is taken after the failure, so it tells where reading stopped, not where
        // the file began.
        throw_error("load error: %s[%d]", in.name(), int(in.tell()));
    }
}

void ReadImage(Image& out, stream_in& in) {
    Frames frames;
    ReadFrames(frames, in);
    if (const Sprite* picture = chosen_picture(frames)) {
        // Only the Image part is assigned; the alpha flag and offsets are dropped.
        out = *picture;
    } else {
        out.Release();
    }
}

void ReadSprite(Sprite& out, stream_in& in) {
    Frames frames;
    ReadFrames(frames, in);
    if (const Sprite* picture = chosen_picture(frames)) {
        out = *picture;
    } else {
        out = Sprite();
    }
}
