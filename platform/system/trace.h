// The test trace: one line per window, picture, sound and movie action, as "<ms> <what>", where
// ms is the clock's tick. Silent unless a sink is set (the headless back end sets one when
// RUVIMA_HEADLESS_TRACE names a file), so the real back end pays one check per call.
#pragma once
#include <functional>
#include <string>

namespace platform {

bool trace_enabled();

// Formats `what` (printf style, cut to 2047 bytes) and hands "<tick> <what>" to the sink.
[[gnu::format(printf, 1, 2)]] void trace(const char* format, ...);

// The sink receives whole lines without the newline; empty turns tracing off.
void set_trace_sink(std::function<void(const std::string& line)> sink);

}  // namespace platform
