/*
 * Builds repeatable test pictures from fixed seeds and wraps the same pixels for pixman.
 * make_source and make_screen first fill the straight-alpha image, then share_with_peer converts a
 * copy and lays a pixman image over it, so later changes to the first image do not reach the
 * second. The other public functions supply solid colours and glyph places.
 */
#include "bench/image/bench_pictures.h"

namespace bench_image {

namespace {

// Xorshift generator: a state of 0 would yield 0 for ever, so the seed must be nonzero.
struct random_bits {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int below(int n) { return int(next() % uint32_t(n)); }
};

// Adding 127 before the division rounds to nearest: colour 201 at alpha 128 gives 25855 / 255 =
// 101, where 25728 / 255 would give 100.
uint32_t premultiply(uint32_t pixel) {
    const uint32_t a = pixel >> 24;
    auto scale = [&](int shift) { return ((((pixel >> shift) & 0xFF) * a + 127) / 255) << shift; };
    return a << 24 | scale(16) | scale(8) | scale(0);
}

void fill_realistic(Sprite& image, random_bits& bits) {
    for (int y = 0; y < image.Height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.PixelAt(0, y));
        for (int x = 0; x < image.Width();) {
            // Partial edges are short runs, so they are picked more often than the long clear
            // and opaque runs: by pixels that makes about 10%, 45% and 45%.
            const int pick = bits.below(100);
            // A partial run averages 7.5 pixels and the others 71.5, so 51 picks in 100 make 382.5
            // pixels against 3503.5, just under 10%.
            const bool partial = pick < 51;
            const int length = partial ? 4 + bits.below(8) : 16 + bits.below(112);
            const uint32_t alpha = partial ? 0 : (pick < 75 ? 0x00u : 0xFFu);
            for (int k = 0; k < length && x < image.Width(); ++k, ++x) {
                const uint32_t colour = bits.next() & 0xFFFFFF;
                const uint32_t a = partial ? uint32_t(1 + bits.below(254)) : alpha;
                row[x] = a << 24 | colour;
            }
        }
    }
}

// Indexes the pixels as one block, so rows must follow each other without padding.
void fill_partial(Sprite& image, random_bits& bits) {
    auto* p = reinterpret_cast<uint32_t*>(image.Data());
    for (int i = 0; i < image.Width() * image.Height(); ++i)
        p[i] = uint32_t(1 + bits.below(254)) << 24 | (bits.next() & 0xFFFFFF);
}

// An anti-aliased ring: a glyph's coverage shape with a solid colour.
void fill_glyph(Sprite& image) {
    const int n = image.Width();
    auto* p = reinterpret_cast<uint32_t*>(image.Data());
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Doubled coordinates put the centre between pixels: for n = 32, dx takes the odd
            // values from -31 to 31. Alpha is 255 for r2 between 256 and 784, and the 128 edge
            // reaches 128 further each way. On row 16, x = 22 has r2 = 169 + 1 = 170 and gets 128.
            const int dx = 2 * x - n + 1, dy = 2 * y - n + 1;
            const int r2 = dx * dx + dy * dy;
            const int outer = (n - 4) * (n - 4), inner = (n / 2) * (n / 2);
            int a = 0;
            if (r2 < outer && r2 > inner)
                a = 255;
            else if (r2 < outer + 4 * n && r2 > inner - 4 * n)
                a = 128;
            p[y * n + x] = uint32_t(a) << 24 | 0xF0F0F0;
        }
}

// pixman uses the vector's memory in place, so premultiplied must not be resized while peer lives;
// moving the picture keeps that buffer.
pixman_ptr peer_image(picture& pic, pixman_format_code_t format) {
    const Image& image = pic.ours;
    return pixman_ptr(pixman_image_create_bits(format, image.Width(), image.Height(),
                                               pic.premultiplied.data(), image.Width() * 4));
}

void share_with_peer(picture& pic, pixman_format_code_t format) {
    const auto* p = reinterpret_cast<const uint32_t*>(pic.ours.Data());
    pic.premultiplied.resize(size_t(pic.ours.Width()) * pic.ours.Height());
    for (size_t i = 0; i < pic.premultiplied.size(); ++i)
        pic.premultiplied[i] = format == PIXMAN_a8r8g8b8 ? premultiply(p[i]) : p[i];
    pic.peer = peer_image(pic, format);
}

}  // namespace

picture make_source(source_kind kind, pixman_format_code_t peer_format) {
    picture pic;
    random_bits bits{0x9E3779B9u};
    if (kind == source_kind::glyph) {
        pic.ours.Create(4, glyph_size, glyph_size);
        fill_glyph(pic.ours);
    } else {
        pic.ours.Create(4, screen_width, screen_height);
        if (kind == source_kind::realistic)
            fill_realistic(pic.ours, bits);
        else
            fill_partial(pic.ours, bits);
    }
    pic.ours.alpha = true;
    share_with_peer(pic, peer_format);
    return pic;
}

picture make_screen(pixman_format_code_t peer_format) {
    picture pic;
    pic.ours.Create(4, screen_width, screen_height);
    random_bits bits{12345};
    auto* p = reinterpret_cast<uint32_t*>(pic.ours.Data());
    // A destination that keeps alpha is a picture with its own transparency: half opaque.
    const bool keeps_alpha = peer_format == PIXMAN_a8r8g8b8;
    for (int i = 0; i < screen_width * screen_height; ++i) {
        // Without kept alpha the short circuit skips both alpha draws, so the colours differ
        // between the two kinds of screen too.
        const uint32_t alpha = keeps_alpha && bits.below(2) ? uint32_t(bits.below(255)) : 0xFFu;
        p[i] = alpha << 24 | (bits.next() & 0xFFFFFF);
    }
    share_with_peer(pic, peer_format);
    return pic;
}

pixman_ptr solid_mask(int alpha) {
    // 255 * 257 = 65535, so 0 to 255 spreads over the full 16-bit range.
    const pixman_color_t colour{0, 0, 0, uint16_t(alpha * 257)};
    return pixman_ptr(pixman_image_create_solid_fill(&colour));
}

pixman_ptr solid_colour(uint32_t rgb, int alpha) {
    // Scaled by alpha because pixman takes premultiplied colours: channel 255 at alpha 128 gives
    // 32896, equal to the alpha field.
    auto channel = [&](int shift) { return uint16_t(((rgb >> shift) & 0xFF) * alpha * 257 / 255); };
    const pixman_color_t colour{channel(16), channel(8), channel(0), uint16_t(alpha * 257)};
    return pixman_ptr(pixman_image_create_solid_fill(&colour));
}

std::vector<std::pair<int, int>> glyph_positions() {
    std::vector<std::pair<int, int>> at;
    // Whole cells only: 40 columns by 22 rows make 880 places, and the last 16 pixel rows get
    // none.
    for (int y = 0; y + glyph_size <= screen_height; y += glyph_size)
        for (int x = 0; x + glyph_size <= screen_width; x += glyph_size) at.emplace_back(x, y);
    return at;
}

}  // namespace bench_image
