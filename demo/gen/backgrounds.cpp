// Backgrounds, the event picture, the wipe masks and the movie frames: flat evening scenes of
// one hillside town.
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/buffer_io.h"
#include "demo/gen/paint.h"
#include "demo/gen/pictures.h"
#include "image/png_file.h"

namespace mkdemo {

std::string png_bytes(const Frame& frame) {
    buffer_io png;
    WritePng(frame, png, true);
    return std::string(png.bytes().begin(), png.bytes().end());
}

namespace {

std::string png_of(const Image& image) {
    Frame frame;
    // Only the Image part is assigned, so the frame's own fields, such as its offset, keep their
    // defaults.
    static_cast<Image&>(frame) = image;
    return png_bytes(frame);
}

constexpr int W = screen_width, H = screen_height;

// A row of houses along the bottom: walls, roofs and lit windows.
void houses(Image& image, noise& random, int ground, uint32_t wall, uint32_t roof,
            uint32_t window) {
    // Starts left of the picture so the first house is cut by the edge. Each house draws its
    // width, height and then gap from random, so one more draw would change the houses after it.
    for (int x = -40; x < W; x += 150 + random.below(60)) {
        const int w = 110 + random.below(50), h = 120 + random.below(90);
        fill_rect(image, x, ground - h, w, h, wall);
        fill_triangle(image, x - 12, ground - h, x + w + 12, ground - h, x + w / 2, ground - h - 50,
                      roof);
        // Rows start 24 px below the wall's top and must begin more than 40 px above ground: with
        // ground 720 and h 150 the rows are at 594 and 642, and 690 is past the limit of 680.
        for (int wy = ground - h + 24; wy < ground - 40; wy += 48) {
            fill_rect(image, x + 18, wy, 26, 22, window);
            fill_rect(image, x + w - 44, wy, 26, 22, window);
        }
    }
}

// A hanging paper lantern: a warm ellipse with a dark cap and foot.
void paper_lantern(Image& image, int cx, int cy, int size, uint32_t glow) {
    // Halo first, then the glow over it. With size 6 the radii are 12 by 18 and 9 by 15, and the
    // cap and foot are 12 px wide.
    fill_ellipse(image, cx, cy, size * 2, size * 3, mix(glow, rgba(255, 255, 255), 40));
    fill_ellipse(image, cx, cy, size * 3 / 2, size * 5 / 2, glow);
    fill_rect(image, cx - size, cy - size * 3 - 4, size * 2, 6, rgba(40, 30, 30));
    fill_rect(image, cx - size, cy + size * 3 - 2, size * 2, 6, rgba(40, 30, 30));
}

Image title_back() {
    Image image = blank(W, H, 0);
    fill_vertical(image, 0, H, rgba(40, 44, 96), rgba(236, 146, 96));
    fill_triangle(image, -200, H, 900, 380, 1500, H, rgba(52, 40, 64));
    noise random(11);
    for (int i = 0; i < 9; ++i) {
        paper_lantern(image, 120 + i * 90 + random.below(20), 560 - i * 20 + random.below(16), 6,
                      rgba(250, 180, 80));
    }
    return image;
}

Image street() {
    Image image = blank(W, H, 0);
    fill_vertical(image, 0, 460, rgba(120, 170, 220), rgba(236, 220, 200));
    fill_rect(image, 0, 460, W, H - 460, rgba(150, 140, 130));
    noise random(23);
    houses(image, random, 470, rgba(190, 160, 130), rgba(90, 70, 70), rgba(110, 130, 150));
    // The road goes over the houses, its tip on their ground line at 470.
    fill_triangle(image, 500, H, 780, H, 640, 470, rgba(170, 160, 150));
    return image;
}

Image slope() {
    Image image = blank(W, H, 0);
    fill_vertical(image, 0, H, rgba(250, 170, 110), rgba(130, 70, 90));
    fill_disc(image, 980, 300, 70, rgba(255, 214, 150));
    fill_triangle(image, -100, H, 1380, 260, 1380, H, rgba(90, 60, 70));
    for (int i = 0; i < 8; ++i) {
        // Follows the hill's edge, which rises 460 px over the 1480 px from x = -100 to 1380; at x
        // = 140 the rise is 240 * 460 / 1480 = 74.
        const int x = 140 + i * 150, y = H - (x + 100) * 460 / 1480 - 30;
        fill_rect(image, x - 2, y - 60, 4, 60, rgba(50, 40, 40));
        paper_lantern(image, x, y - 70, 7, rgba(240, 150, 70));
    }
    return image;
}

Image room() {
    Image image = blank(W, H, rgba(214, 196, 168));
    fill_rect(image, 0, 520, W, 200, rgba(160, 120, 90));
    fill_rect(image, 760, 120, 360, 280, rgba(120, 90, 70));
    fill_rect(image, 776, 136, 328, 248, rgba(250, 190, 130));
    fill_rect(image, 936, 136, 8, 248, rgba(120, 90, 70));
    fill_rect(image, 140, 380, 420, 30, rgba(120, 84, 60));
    fill_rect(image, 160, 410, 20, 140, rgba(120, 84, 60));
    fill_rect(image, 520, 410, 20, 140, rgba(120, 84, 60));
    return image;
}

Image night() {
    Image image = blank(W, H, 0);
    fill_vertical(image, 0, H, rgba(10, 14, 40), rgba(40, 40, 80));
    noise random(37);
    // Stars go before the moon and houses, which cover them. The houses take their numbers from
    // the same noise, so another star count could move them.
    scatter_dots(image, random, 160, 0, 0, W, 420, 0, rgba(230, 230, 255));
    fill_disc(image, 260, 140, 46, rgba(240, 236, 210));
    // A second disc in the top sky colour, shifted right and up, leaves a crescent.
    fill_disc(image, 280, 128, 44, rgba(10, 14, 40));
    houses(image, random, 720, rgba(30, 30, 50), rgba(20, 20, 36), rgba(250, 200, 110));
    return image;
}

// The event picture and the movie share one scene: lanterns rising over the night town.
// `step` moves them up; the event picture is the movie's last frame.
Image lanterns_scene(int step) {
    Image image = night();
    // Seeded anew in each call, so a lantern keeps its x, base, speed and size in every frame and
    // only step moves it. At step 29 a lantern with speed 6 has risen 174 px. The sequence of
    // draws must not depend on step.
    noise random(41);
    for (int i = 0; i < 14; ++i) {
        const int x = 80 + random.below(W - 160), base = 520 + random.below(180);
        const int y = base - step * (6 + random.below(6));
        paper_lantern(image, x, y, 5 + random.below(4), rgba(255, 170, 70));
    }
    return image;
}

constexpr int movie_frame_count = 30;

Image grey(int value) { return blank(W, H, rgba(value, value, value)); }

// Horizontal bands that each open from their top row.
Image blinds_mask() {
    Image image = grey(0);
    for (int y = 0; y < H; ++y) {
        // Dividing by 59, the last row of a band, makes the range exact: row 0 gives 255, row 30
        // gives 126 and row 59 gives 0.
        const int v = 255 - (y % 60) * 255 / 59;
        fill_rect(image, 0, y, W, 1, rgba(v, v, v));
    }
    return image;
}

// Bright at the centre: the picture opens outwards.
Image radial_mask() {
    Image image = grey(0);
    // Squared distance from the centre to the top-left corner, the farthest pixel, so v runs from
    // 255 at the centre down to 0 there.
    const int max_d2 = (W / 2) * (W / 2) + (H / 2) * (H / 2);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int dx = x - W / 2, dy = y - H / 2;
            const int v = 255 - int(int64_t(dx * dx + dy * dy) * 255 / max_d2);
            const uint32_t pixel = rgba(v, v, v);
            std::copy_n(reinterpret_cast<const uint8_t*>(&pixel), 4, image.PixelAt(x, y));
        }
    }
    return image;
}

// From the top-left corner to the bottom-right one.
Image diagonal_mask() {
    Image image = grey(0);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // W + H - 2 is x + y at the last pixel, so v reaches exactly 0 there.
            const int v = 255 - (x + y) * 255 / (W + H - 2);
            const uint32_t pixel = rgba(v, v, v);
            std::copy_n(reinterpret_cast<const uint8_t*>(&pixel), 4, image.PixelAt(x, y));
        }
    }
    return image;
}

}  // namespace

std::vector<generated_file> backgrounds() {
    return {
        {"image/back/title.png", png_of(title_back())},
        {std::filesystem::path(u8"image/back/\u8868\u901a\u308a.png"), png_of(street())},
        {"image/back/slope.png", png_of(slope())},
        {"image/back/room.png", png_of(room())},
        {"image/back/night.png", png_of(night())},
        {"image/visual/lanterns.png", png_of(lanterns_scene(movie_frame_count - 1))},
    };
}

std::vector<generated_file> masks() {
    return {
        {"image/mask/blinds.png", png_of(blinds_mask())},
        {"image/mask/radial.png", png_of(radial_mask())},
        {"image/mask/diagonal.png", png_of(diagonal_mask())},
    };
}

std::vector<generated_file> movie_frames() {
    std::vector<generated_file> frames;
    for (int i = 0; i < movie_frame_count; ++i) {
        char name[32];
        // Three padded digits keep the names in frame order when sorted, and frame029.png fits
        // easily in 32 bytes. The name carries no folder.
        std::snprintf(name, sizeof name, "frame%03d.png", i);
        frames.push_back({name, png_of(lanterns_scene(i))});
    }
    return frames;
}

}  // namespace mkdemo
