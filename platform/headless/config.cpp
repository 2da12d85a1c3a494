/*
 * Builds the settings from environment variables, starting from the defaults in Config and
 * replacing a value only when its text parses and is in range. A malformed number or size is
 * passed over without an error, so the default stays. An unset variable and an empty one are the
 * same here.
 */
#include "platform/headless/config.h"

#include <cstdlib>
#include <sstream>

namespace platform::headless {
namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool parse_number(const std::string& text, uint64_t& value) {
    // Nineteen digits are the most that cannot overflow 64 bits whatever they are.
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint64_t(c - '0');
    }
    return true;
}

}  // namespace

// Splits at the first "x", so "800x600x2" fails on its second part, "600x2". Both sides must be 1
// to 65535, and size is written only on success.
bool parse_size(const std::string& text, SIZE& size) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    if (!parse_number(text.substr(0, x), w) || !parse_number(text.substr(x + 1), h)) return false;
    if (w == 0 || h == 0 || w > 65535 || h > 65535) return false;
    size = {LONG(w), LONG(h)};
    return true;
}

Config read_config() {
    Config config;
    std::string clock = env("RUVIMA_HEADLESS_CLOCK");
    if (clock == "real") {
        config.virtual_clock = false;
    } else if (clock.rfind("virtual:", 0) == 0) {
        uint64_t start = 0;
        // "virtual:5000" starts the clock at 5000; a start beyond 32 bits leaves it at 0.
        if (parse_number(clock.substr(8), start) && start <= 0xFFFFFFFFu)
            config.clock_start = start;
    }
    uint64_t frame = 0;
    if (parse_number(env("RUVIMA_HEADLESS_FRAME"), frame) && frame <= 1000)
        config.frame_ms = uint32_t(frame);
    config.input = env("RUVIMA_HEADLESS_INPUT");
    config.trace = env("RUVIMA_HEADLESS_TRACE");
    config.capture = env("RUVIMA_HEADLESS_CAPTURE");
    config.capture_presents = env("RUVIMA_HEADLESS_CAPTURE_PRESENTS") == "1";
    config.dialog = env("RUVIMA_HEADLESS_DIALOG");
    SIZE desktop{};
    if (parse_size(env("RUVIMA_HEADLESS_DESKTOP"), desktop)) config.desktop = desktop;
    std::stringstream modes(env("RUVIMA_HEADLESS_MODES"));
    for (std::string item; std::getline(modes, item, ',');) {
        SIZE mode{};
        if (parse_size(item, mode)) config.modes.push_back(mode);
    }
    // The desktop must be settled before this, as it is the second default mode, left out when it
    // would repeat 1280x720.
    if (config.modes.empty()) {
        config.modes.push_back({1280, 720});
        if (config.desktop.cx != 1280 || config.desktop.cy != 720)
            config.modes.push_back(config.desktop);
    }
    std::string audio = env("RUVIMA_HEADLESS_AUDIO");
    if (audio == "none") config.audio = "none";
    config.audio_capture = env("RUVIMA_HEADLESS_AUDIO_CAPTURE");
    std::string fail = env("RUVIMA_HEADLESS_FAIL");
    // Blanks for commas let the stream below split on either; unknown words are ignored.
    for (char& c : fail)
        if (c == ',') c = ' ';
    std::stringstream failures(fail);
    for (std::string item; failures >> item;) {
        if (item == "window") config.fail_window = true;
        if (item == "fullscreen") config.fail_fullscreen = true;
        if (item == "audio") config.fail_audio = true;
    }
    return config;
}

}  // namespace platform::headless
