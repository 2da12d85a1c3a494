// The two actors (three and two expressions, dimmer night variants) and the small props.
// Actor pictures stand bottom-centred unless they carry their own offset.
#include "demo/gen/paint.h"
#include "demo/gen/pictures.h"

namespace mkdemo {

namespace {

// Filled by position in the constants below and in at_night, so reordering the fields would swap
// colours without an error.
struct palette {
    uint32_t hair, skin, clothes, trim, eyes;
};

constexpr palette mina_colours = {rgba(70, 40, 40), rgba(250, 224, 200), rgba(200, 80, 90),
                                  rgba(250, 236, 220), rgba(60, 40, 40)};
constexpr palette sora_colours = {rgba(40, 50, 80), rgba(240, 214, 190), rgba(70, 110, 170),
                                  rgba(230, 230, 240), rgba(30, 40, 60)};

enum class face { normal, smile, sad };

// Darkens every colour for the night variants.
palette at_night(const palette& day) {
    const uint32_t dusk = rgba(20, 24, 60);
    return {mix(day.hair, dusk, 90), mix(day.skin, dusk, 90), mix(day.clothes, dusk, 90),
            mix(day.trim, dusk, 90), mix(day.eyes, dusk, 90)};
}

constexpr int actor_width = 420, actor_height = 640;

// Paints back to front, since each shape covers the ones before it. The clothes ellipse spans y
// 340 to 860, so its lower part falls outside the 640 px picture.
Frame figure(const palette& colours, face expression, bool long_hair) {
    Frame frame;
    frame.Create(4, actor_width, actor_height);  // transparent around the figure
    frame.alpha = true;
    const int cx = actor_width / 2;
    fill_ellipse(frame, cx, 600, 170, 260, colours.clothes);
    fill_rect(frame, cx - 120, 600, 240, 40, colours.clothes);
    fill_triangle(frame, cx - 60, 340, cx + 60, 340, cx, 430, colours.trim);
    // Comes after the clothes and before neck and face, so long hair falls over the shoulders but
    // stays behind the head.
    if (long_hair) fill_ellipse(frame, cx, 250, 120, 150, colours.hair);
    fill_rect(frame, cx - 30, 300, 60, 60, colours.skin);
    fill_ellipse(frame, cx, 200, 96, 110, colours.skin);
    // Covers the top of the face: it spans y 64 to 176, and the eyes begin at 200 - 16 = 184, just
    // below it.
    fill_ellipse(frame, cx, 120, 104, 56, colours.hair);
    fill_ellipse(frame, cx - 36, 200, 10, 16, colours.eyes);
    fill_ellipse(frame, cx + 36, 200, 10, 16, colours.eyes);
    const uint32_t mouth = rgba(180, 70, 70);
    switch (expression) {
        case face::normal:
            fill_rect(frame, cx - 16, 258, 32, 5, mouth);
            break;
        case face::smile:
            fill_ellipse(frame, cx, 258, 22, 10, mouth);
            break;
        case face::sad:
            // The tip at y 254 lies above the base at 266, so the corners turn down. The two bars
            // that follow are brows, mirrored about cx: 22 to 50 px on either side.
            fill_triangle(frame, cx - 20, 266, cx + 20, 266, cx, 254, mouth);
            fill_rect(frame, cx - 50, 176, 28, 4, colours.hair);
            fill_rect(frame, cx + 22, 176, 28, 4, colours.hair);
            break;
    }
    return frame;
}

Frame lantern_prop() {
    Frame frame;
    frame.Create(4, 80, 120);
    frame.alpha = true;
    fill_rect(frame, 38, 0, 4, 16, rgba(50, 40, 40));
    fill_ellipse(frame, 40, 66, 36, 48, rgba(255, 190, 90));
    fill_ellipse(frame, 40, 66, 26, 38, rgba(255, 150, 60));
    // Cap and foot are drawn last to hide the ends of the outer ellipse, which spans y 18 to 114;
    // the cap also covers the end of the cord.
    fill_rect(frame, 24, 14, 32, 6, rgba(50, 40, 40));
    fill_rect(frame, 24, 112, 32, 6, rgba(50, 40, 40));
    return frame;
}

Frame bird_prop() {
    Frame frame;
    frame.Create(4, 64, 40);
    frame.alpha = true;
    const uint32_t ink = rgba(40, 36, 50);
    fill_triangle(frame, 0, 8, 32, 24, 24, 30, ink);
    fill_triangle(frame, 63, 8, 32, 24, 40, 30, ink);
    // Hides the joint at (32, 24) where the two wings meet.
    fill_ellipse(frame, 32, 26, 8, 6, ink);
    return frame;
}

}  // namespace

std::vector<generated_file> actors() {
    // The offset must be set before png_bytes encodes the frame. This is the smiling Sora, and its
    // file name comes from offset_actor.
    Frame offset_sora = figure(sora_colours, face::smile, false);
    offset_sora.x = offset_actor_x;
    offset_sora.y = offset_actor_y;
    return {
        {"image/actor/mina_normal.png", png_bytes(figure(mina_colours, face::normal, true))},
        {"image/actor/mina_smile.png", png_bytes(figure(mina_colours, face::smile, true))},
        {"image/actor/mina_sad.png", png_bytes(figure(mina_colours, face::sad, true))},
        {"image/actor/sora_normal.png", png_bytes(figure(sora_colours, face::normal, false))},
        {offset_actor, png_bytes(offset_sora)},
        {"image/actor/night/mina_normal.png",
         png_bytes(figure(at_night(mina_colours), face::normal, true))},
        {"image/actor/night/mina_smile.png",
         png_bytes(figure(at_night(mina_colours), face::smile, true))},
        {"image/actor/night/sora_normal.png",
         png_bytes(figure(at_night(sora_colours), face::normal, false))},
        {"image/actor/lantern.png", png_bytes(lantern_prop())},
        {"image/actor/bird.png", png_bytes(bird_prop())},
    };
}

}  // namespace mkdemo
