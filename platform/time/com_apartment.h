// Per-thread start-up of the component runtime. Nothing here needs one, so these only count
// the calls; the per-thread bookkeeping above them stays, and tests can see how often a thread
// started and ended it.
#pragma once
#include <cstdint>

namespace platform {

void com_initialize_thread();
void com_uninitialize_thread();

// Calls so far, over all threads.
uint32_t com_initialize_count();
uint32_t com_uninitialize_count();

}  // namespace platform
