/*
 * Stamps start-up phases with the monotonic clock and flushes each line at once; when reporting is
 * off, a call ends at a cached check.
 */
#include "platform/system/startup_report.h"

#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

bool reporting() {
    // The environment is read at the first call only, so setting the variable later changes
    // nothing.
    static const bool on = [] {
        const char* value = std::getenv("RUVIMA_REPORT_STARTUP");
        return value && std::strcmp(value, "1") == 0;
    }();
    return on;
}

std::atomic<bool> presented{false};

}  // namespace

void report_startup(const char* phase) {
    if (!reporting()) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long ns =
        (unsigned long long)now.tv_sec * 1000000000ull + (unsigned long long)now.tv_nsec;
    std::fprintf(stderr, "startup %s %llu\n", phase, ns);
    std::fflush(stderr);
}

void report_first_present() {
    // exchange returns the old value, so of several threads presenting at once just one reports.
    if (!reporting() || presented.exchange(true)) return;
    report_startup("first-present");
}

}  // namespace platform
