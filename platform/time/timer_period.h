// The multimedia timer's period calls. The clock here is always millisecond-exact, so asking
// for a finer period changes nothing: the calls succeed and do nothing.
#pragma once
#include "platform/win/win.h"

struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};

inline constexpr UINT TIMERR_NOERROR = 0;
inline constexpr UINT TIMERR_NOCANDO = 97;

namespace platform {

inline UINT timeGetDevCaps(TIMECAPS* caps, UINT size) {
    if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
    caps->wPeriodMin = 1;
    caps->wPeriodMax = 1000000;
    return TIMERR_NOERROR;
}
inline UINT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
inline UINT timeEndPeriod(UINT) { return TIMERR_NOERROR; }

}  // namespace platform
