#include "game/game_main.h"

bool GameMain::SaveState(stream_out&) { return false; }

bool GameMain::LoadState(stream_in&) {
    restore_ = true;
    return false;
}
