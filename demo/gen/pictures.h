// The demo's pictures, drawn from code. Each function returns whole files, so the generator's
// main only writes them and the tests read the same bytes back through the engine's loaders.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "image/image.h"

namespace mkdemo {

struct generated_file {
    std::filesystem::path path;  // relative to the output folder
    std::string bytes;
};

constexpr int screen_width = 1280;
constexpr int screen_height = 720;

// Where the title menu's buttons lie on the screen; their masks have rounded corners.
struct button_place {
    const char* name;
    int x, y, w, h;
};
inline constexpr button_place title_buttons[] = {
    {"start", 980, 300, 240, 56}, {"load", 980, 370, 240, 56}, {"config", 980, 440, 240, 56},
    {"extra", 980, 510, 240, 56}, {"quit", 980, 580, 240, 56},
};
constexpr int button_corner_radius = 16;

// The actor picture that carries its own drawing offset, and that offset.
inline constexpr char offset_actor[] = "image/actor/sora_smile.png";
constexpr int offset_actor_x = -180;
constexpr int offset_actor_y = -330;

std::vector<generated_file> backgrounds();
std::vector<generated_file> actors();
std::vector<generated_file> masks();
std::vector<generated_file> system_pictures();
// The frames of the lantern movie, "frameNNN.png" from 000, at 10 frames a second.
std::vector<generated_file> movie_frames();

std::string png_bytes(const Frame& frame);

}  // namespace mkdemo
