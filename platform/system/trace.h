// The test trace: one line per window, picture, sound and movie action, as "<ms> <what>", where
// ms is the clock's tick. Silent unless a sink is set (the headless back end sets one when
// RUVIMA_HEADLESS_TRACE names a file), so the real back end pays one check per call.
#pragma once
#include <functional>
#include <string>

#include "base/error.h"

namespace platform {

bool trace_enabled();

// Formats `what` (printf style, cut to 2047 bytes) and hands "<tick> <what>" to the sink.
void trace(const char* format, ...) RUVIMA_PRINTF(1, 2);

// The sink receives whole lines without the newline; empty turns tracing off.
void set_trace_sink(std::function<void(const std::string& line)> sink);

}  // namespace platform
