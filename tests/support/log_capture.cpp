/*
 * Sends debugger output to the newest living capture, whose lines are guarded by a mutex because
 * other threads may log. Captures form a chain through previous_ and have to end in the reverse
 * order of their creation.
 */
#include "tests/support/log_capture.h"

#include <atomic>

#include "platform/system/debug.h"

namespace test {

namespace {
std::atomic<LogCapture*> newest{nullptr};
}

LogCapture::LogCapture() : previous_(newest.load()) {
    newest = this;
    platform::set_debugger_attached_override(true);
    // The sink looks up the newest capture at each message instead of binding this one, so it
    // works for nested captures.
    platform::set_debugger_sink([](std::string_view text) {
        if (LogCapture* capture = newest.load()) capture->add(text);
    });
}

LogCapture::~LogCapture() {
    newest = previous_;
    // Only the outermost capture removes the sink and the override.
    if (previous_) return;
    platform::set_debugger_sink({});
    platform::set_debugger_attached_override(std::nullopt);
}

void LogCapture::add(std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(text);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string LogCapture::last() const {
    std::lock_guard lock(mutex_);
    return lines_.empty() ? std::string() : lines_.back();
}

bool LogCapture::empty() const {
    std::lock_guard lock(mutex_);
    return lines_.empty();
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace test
