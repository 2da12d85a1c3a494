#include "base/com_init.h"

#include "platform/time/com_apartment.h"

namespace {

thread_local bool com_started = false;

}  // namespace

void com_init() {
    if (com_started) return;
    platform::com_initialize_thread();
    // Set whatever the start-up reported: a failed start is not retried before every creation.
    com_started = true;
}

void com_uninit() {
    if (com_started) platform::com_uninitialize_thread();
}
