/*
 * Refuses windows with ENODEV, yet waits and sleeps still block the calling thread through
 * sleep_ms.
 */
#include "platform/system/no_display.h"

#include <cerrno>

#include "platform/time/clock.h"

namespace platform {

bool NoDisplay::CreateNative(HWND, const std::string&, int, int, int, int, std::string&) {
    errno = ENODEV;
    return false;
}

// Cast unchecked, -1 would sleep for about 49.7 days.
void NoDisplay::Wait(int ms) { sleep_ms(ms < 0 ? 10u : uint32_t(ms)); }

void NoDisplay::Sleep(uint32_t ms) { sleep_ms(ms); }

}  // namespace platform
