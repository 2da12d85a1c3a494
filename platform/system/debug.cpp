#include "platform/system/debug.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace platform {
namespace {

std::mutex seam_mutex;                            // constant-initialised
constinit std::optional<bool> attached_override;  // constant-initialised
// Function-local: a static constructor elsewhere may set the sink before this file's
// globals would have been initialised.
DebugSink& debug_sink() {
    static DebugSink sink;
    return sink;
}

bool tracer_present() {
    int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[4096];
    ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return false;
    text[n] = 0;
    const char* field = std::strstr(text, "TracerPid:");
    if (!field) return false;
    return std::strtol(field + 10, nullptr, 10) != 0;
}

}  // namespace

bool debugger_attached() {
    {
        std::lock_guard lock(seam_mutex);
        if (attached_override) return *attached_override;
    }
    return tracer_present();
}

void debugger_output(std::string_view text) {
    DebugSink sink;
    {
        std::lock_guard lock(seam_mutex);
        sink = debug_sink();
    }
    if (sink) {
        sink(text);
        return;
    }
    std::string line(text);
    line += '\n';
    // One write per message so that lines from two threads never interleave.
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

void set_debugger_attached_override(std::optional<bool> attached) {
    std::lock_guard lock(seam_mutex);
    attached_override = attached;
}

void set_debugger_sink(DebugSink sink) {
    std::lock_guard lock(seam_mutex);
    debug_sink() = std::move(sink);
}

}  // namespace platform
