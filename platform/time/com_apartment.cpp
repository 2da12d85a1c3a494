/*
 * Keeps two independent atomic counts, so reading one after the other is no joint snapshot while
 * threads start or end.
 */
#include "platform/time/com_apartment.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<uint32_t> initialized{0};
std::atomic<uint32_t> uninitialized{0};

}  // namespace

void com_initialize_thread() { ++initialized; }
void com_uninitialize_thread() { ++uninitialized; }
uint32_t com_initialize_count() { return initialized; }
uint32_t com_uninitialize_count() { return uninitialized; }

}  // namespace platform
