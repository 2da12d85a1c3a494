#include "game/game_core.h"

#include <memory>

#include "base/error.h"
#include "base/pack_storage.h"
#include "game/game_main.h"
#include "game/game_script.h"
#include "game/game_window.h"
#include "game/read_history.h"
#include "game/save_path.h"
#include "platform/win/window.h"

namespace {

// Members are destroyed in reverse: the read history first, the game window last.
struct GameCore {
    GameWindowI window;
    GameScriptI script;
    PackStorage packs;
    ReadHistory history;
};

std::unique_ptr<GameCore> core;

// The raise code of a service asked for while the game core is not running.
constexpr int not_running_code = 1;

GameCore& running_core() {
    if (!core) throw_logical_error("game_core", not_running_code);
    return *core;
}

}  // namespace

void init_game_core() {
    GameMain::ResetServices();
    core = std::make_unique<GameCore>();
}

void exit_game_core() {
    forget_save_folder();
    core.reset();
}

GameWindowI& game_window() { return running_core().window; }
GameScriptI& game_script() { return running_core().script; }
PackStorage& pack_storage() { return running_core().packs; }
ReadHistory& read_history() { return running_core().history; }

void close_game_window() {
    GameWindowI& window = game_window();
    if (window.hwnd) platform::PostMessage(window.hwnd, WM_CLOSE, 0, 0);
}
