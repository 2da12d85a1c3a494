// Debugger detection and debugger output: where log text goes while a developer watches.
#pragma once
#include <functional>
#include <optional>
#include <string_view>

namespace platform {

// True while a tracer is attached to the process (TracerPid in /proc/self/status).
bool debugger_attached();

// Sends one message to the debugger output: stderr, one write with a trailing newline.
void debugger_output(std::string_view text);

// Test seams. An override replaces the attached test; a sink replaces stderr.
void set_debugger_attached_override(std::optional<bool> attached);
using DebugSink = std::function<void(std::string_view)>;
void set_debugger_sink(DebugSink sink);

}  // namespace platform
