// The headless back end: no display and no sound card. Configured only by RUVIMA_HEADLESS_*
// (see config.h); input comes from the script, time is virtual unless asked otherwise, and
// actions go to the trace.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/headless/config.h"
#include "platform/headless/virtual_clock.h"

namespace platform {
class System;
}  // namespace platform

namespace platform::headless {

// The headless system; its configuration is read when it is first made.
std::unique_ptr<System> make_system();

const Config& config();

bool clock_is_virtual();
// The run's virtual clock (it stands still under the real clock). Sound and movie code listen
// to it to move in step with the picture.
VirtualClock& clock();

// Starts over as at process start: the environment is read again, the clock, script, trace and
// present counter begin anew, and the message queue is emptied. Windows are not touched.
void restart();

}  // namespace platform::headless
