// The interface pictures: the title, config and save screens as layered PSD files whose layer
// names give each button's states, the click-wait cursor as an MNG animation, and the message
// window and name box.
#include <string>

#include "demo/gen/mng_writer.h"
#include "demo/gen/paint.h"
#include "demo/gen/pictures.h"
#include "demo/gen/psd_writer.h"

namespace mkdemo {

namespace {

struct rect {
    int x, y, w, h;
};

// A rounded plate with a lighter rim, on a transparent picture of the plate's size.
Image plate(int w, int h, int radius, uint32_t rim, uint32_t fill) {
    Image image = blank(w, h, 0);
    fill_round_rect(image, 0, 0, w, h, radius, rim);
    fill_round_rect(image, 3, 3, w - 6, h - 6, radius > 3 ? radius - 3 : 0, fill);
    return image;
}

psd_layer layer(const std::string& name, const rect& at, Image pixels) {
    return {name, std::move(pixels), at.x, at.y};
}

// The state colours every button of the three screens shares.
constexpr uint32_t rim = rgba(250, 240, 220), normal_fill = rgba(70, 56, 90, 220),
                   hover_fill = rgba(200, 120, 70, 235), active_fill = rgba(250, 190, 90, 245),
                   disabled_fill = rgba(90, 90, 96, 160), popup_fill = rgba(30, 26, 40, 220);

// The fill of each state that is drawn as a plate over the button's rectangle.
uint32_t plate_fill(char state) {
    switch (state) {
        case '+':
            return hover_fill;
        case '@':
            return active_fill;
        case '-':
            return disabled_fill;
        default:
            return normal_fill;
    }
}

// The layers of one button: the states asked for, each a plate of the button's rectangle, its
// pop-up beside it, and its hit mask with the same rounded corners.
void add_button(std::vector<psd_layer>& layers, const std::string& name, const rect& at,
                const std::string& states) {
    const int r = button_corner_radius;
    for (char state : states) {
        const std::string layer_name = state + name;
        if (state == '?') {
            const rect tip = {at.x - 330, at.y + 8, 310, at.h - 16};
            layers.push_back(layer(layer_name, tip, plate(tip.w, tip.h, 8, rim, popup_fill)));
        } else if (state == '*') {
            Image mask = blank(at.w, at.h, 0);
            fill_round_rect(mask, 0, 0, at.w, at.h, r, rgba(255, 255, 255));
            layers.push_back(layer(layer_name, at, std::move(mask)));
        } else {
            layers.push_back(layer(layer_name, at, plate(at.w, at.h, r, rim, plate_fill(state))));
        }
    }
}

// The merged image: the backdrop with every normal state drawn over it.
Image flatten(const Image& backdrop, const std::vector<psd_layer>& layers) {
    Image merged;
    merged.Copy(backdrop);
    for (const psd_layer& l : layers) {
        if (l.name.empty() || l.name[0] != '=') continue;
        Sprite sprite;
        static_cast<Image&>(sprite) = l.pixels;
        sprite.alpha = true;
        merged.Draw(l.left, l.top, sprite);
    }
    return merged;
}

Image dim_backdrop(uint32_t top, uint32_t bottom) {
    Image image = blank(screen_width, screen_height, 0);
    fill_vertical(image, 0, screen_height, top, bottom);
    return image;
}

std::string title_psd() {
    std::vector<psd_layer> layers;
    // Spots skip a layer without a state prefix; the title script shows this one itself.
    const rect logo = {80, 80, 560, 160};
    layers.push_back(layer("logo", logo, plate(logo.w, logo.h, 24, rim, rgba(60, 40, 70, 200))));
    for (const button_place& b : title_buttons) {
        add_button(layers, b.name, {b.x, b.y, b.w, b.h}, "=+@-*?");
    }
    Image backdrop = blank(screen_width, screen_height, rgba(40, 44, 96));
    return write_psd(flatten(backdrop, layers), layers);
}

std::string config_psd() {
    std::vector<psd_layer> layers;
    const char* sliders[] = {"bgm", "env", "se", "voice", "sys"};
    for (int i = 0; i < 5; ++i) {
        add_button(layers, std::string("vol_") + sliders[i], {440, 120 + 64 * i, 600, 32}, "=+*");
    }
    const char* toggles[] = {"effect", "movie", "mutebgm"};
    for (int i = 0; i < 3; ++i)
        add_button(layers, toggles[i], {440 + 200 * i, 460, 160, 48}, "=@*");
    for (int i = 0; i < 3; ++i) {
        add_button(layers, "screen" + std::to_string(i), {440 + 200 * i, 540, 160, 48}, "=@*");
    }
    add_button(layers, "back", {1040, 630, 200, 56}, "=+@*");
    const rect knob = {0, 0, 24, 44};
    layers.push_back(layer("knob", knob, plate(knob.w, knob.h, 8, rim, active_fill)));
    return write_psd(flatten(dim_backdrop(rgba(30, 30, 60), rgba(70, 50, 80)), layers), layers);
}

std::string save_psd() {
    std::vector<psd_layer> layers;
    for (int i = 0; i < 6; ++i) {
        const rect at = {80 + 580 * (i % 2), 60 + 180 * (i / 2), 540, 160};
        add_button(layers, "slot" + std::to_string(i + 1), at, "=+@*");
    }
    add_button(layers, "export", {80, 630, 200, 56}, "=+@*");
    add_button(layers, "import", {300, 630, 200, 56}, "=+@*");
    add_button(layers, "back", {1040, 630, 200, 56}, "=+@*");
    return write_psd(flatten(dim_backdrop(rgba(20, 40, 60), rgba(60, 60, 90)), layers), layers);
}

// Eight frames of a small lantern whose glow swells and fades.
std::string cursor_mng() {
    std::vector<mng_frame> frames;
    for (int i = 0; i < 8; ++i) {
        Frame picture;
        picture.Create(4, 32, 32);
        picture.alpha = true;
        const int glow = i < 4 ? i : 8 - i;
        fill_disc(picture, 16, 16, 8 + 2 * glow, rgba(255, 200, 100, 90 + 30 * glow));
        fill_disc(picture, 16, 16, 7, rgba(255, 150, 60));
        frames.push_back({"cursor" + std::to_string(i), picture, 100});
    }
    return write_mng(32, 32, frames);
}

std::string plate_png(int w, int h, int radius, uint32_t fill) {
    Frame frame;
    static_cast<Image&>(frame) = plate(w, h, radius, rgba(240, 230, 210, 230), fill);
    frame.alpha = true;
    return png_bytes(frame);
}

}  // namespace

std::vector<generated_file> system_pictures() {
    return {
        {"system/title.psd", title_psd()},
        {"system/config.psd", config_psd()},
        {"system/save.psd", save_psd()},
        {"system/cursor.mng", cursor_mng()},
        {"system/msgwin.png", plate_png(1200, 200, 20, rgba(20, 20, 40, 190))},
        {"system/namebox.png", plate_png(240, 48, 12, rgba(60, 40, 70, 220))},
    };
}

}  // namespace mkdemo
