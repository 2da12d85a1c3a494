// RUVIMA_REPORT_STARTUP=1: how long start-up takes, as stderr lines
// "startup <phase> <CLOCK_MONOTONIC nanoseconds>", one per phase, for timing tools. The phases
// are main, mounted, static, started and first-present; without the variable nothing is written.
#pragma once

namespace platform {

void report_startup(const char* phase);
// "first-present", the first time only; every present calls it.
void report_first_present();

}  // namespace platform
