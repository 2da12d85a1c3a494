// The headless back end's settings, all from RUVIMA_HEADLESS_* environment variables: the engine
// reads no command line, so tests steer a run through the environment alone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/win.h"

namespace platform::headless {

struct Config {
    bool virtual_clock = true;  // _CLOCK: "virtual" (default), "virtual:<start>" or "real"
    uint64_t clock_start = 0;
    uint32_t frame_ms = 16;         // _FRAME: what a present adds to the virtual clock
    std::string input;              // _INPUT: the input script
    std::string trace;              // _TRACE: the trace file
    std::string capture;            // _CAPTURE: the folder snapshots go to
    bool capture_presents = false;  // _CAPTURE_PRESENTS=1
    std::string dialog;             // _DIALOG: answers for file dialogs
    SIZE desktop{1920, 1080};       // _DESKTOP: WxH
    std::vector<SIZE> modes;        // _MODES: WxH,...; default 1280x720 and the desktop
    std::string audio = "clock";    // _AUDIO: "clock" or "none"
    std::string audio_capture;      // _AUDIO_CAPTURE: the WAV file the mix goes to
    bool fail_window = false;       // _FAIL: any of "window", "fullscreen", "audio"
    bool fail_fullscreen = false;
    bool fail_audio = false;
};

Config read_config();

// "1920x1080" to a size; false when it is not two positive numbers joined by "x".
bool parse_size(const std::string& text, SIZE& size);

}  // namespace platform::headless
