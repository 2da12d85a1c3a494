/*
 * Stamps formatted messages with the tick and passes them to one shared sink. The sink runs with
 * the mutex held, so it must not call back into trace, trace_enabled or set_trace_sink.
 */
#include "platform/system/trace.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/time/clock.h"

namespace platform {
namespace {

// The sound and movie threads trace too, so the sink is guarded and lines never interleave.
std::mutex& trace_mutex() {
    static std::mutex mutex;
    return mutex;
}
std::function<void(const std::string&)>& trace_sink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

}  // namespace

bool trace_enabled() {
    std::lock_guard lock(trace_mutex());
    return static_cast<bool>(trace_sink());
}

void trace(const char* format, ...) {
    // With no sink, neither the formatting nor the clock read happens.
    if (!trace_enabled()) return;
    char what[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    std::string line = std::to_string(tick_ms()) + " " + what;
    std::lock_guard lock(trace_mutex());
    // The lock was released after the first check, so the sink may have been removed since.
    if (trace_sink()) trace_sink()(line);
}

void set_trace_sink(std::function<void(const std::string& line)> sink) {
    std::lock_guard lock(trace_mutex());
    trace_sink() = std::move(sink);
}

}  // namespace platform
