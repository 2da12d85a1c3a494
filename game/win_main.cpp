#include "game/win_main.h"

#include "game/game_core.h"
#include "game/game_main.h"
#include "game/game_script.h"
#include "game/game_window.h"
#include "game/resources.h"
#include "game/section_hooks.h"
#include "platform/files/instance_lock.h"
#include "platform/system/startup_report.h"
#include "platform/time/timer_period.h"

int WinMain() {
    auto instance_lock = platform::AcquireInstanceLock("RUVIMA_SYSTEM");
    if (!instance_lock) return 0;

    game_window().Create();
    MountPacks();
    platform::report_startup("mounted");
    try {
        GameMain::LoadStatic();
        platform::report_startup("static");
        game_script().Load("start");
        platform::report_startup("started");
    } catch (...) {
        // Logged by the raiser; the window stays open with nothing to run.
    }

    TIMECAPS caps{1, 1};
    platform::timeGetDevCaps(&caps, sizeof caps);
    platform::timeBeginPeriod(caps.wPeriodMin);
    // Never waits: pacing comes from the commands that take time and run loops of their own.
    while (GameMain::Pump(0, false)) {
        try {
            game_script().Step();
        } catch (...) {
            close_game_window();
        }
    }
    platform::timeEndPeriod(caps.wPeriodMin);

    sound_hooks().StopAll();
    sound_hooks().Shutdown();
    GameMain::SaveStatic();
    instance_lock.reset();
    return 0;
}
