// The entry of both executables: the wiring that needs every subsystem, then one game run.
#include "app/startup_list.h"
#include "game/win_main.h"
#include "platform/system/startup_report.h"
#include "platform/system/system.h"
#include "squirrel/script_paths.h"

int main() {
    // The back end linked into this executable, before anything else touches the platform.
    platform::report_startup("main");
    platform::InstalledSystem system(platform::make_system());
    use_engine_paths_for_scripts();
    try {
        StartupList units;
        return WinMain();
    } catch (...) {
        // Only a window that could not be made gets here; its raiser logged why, and nothing
        // was written over "static.sav".
        return 1;
    }
}
