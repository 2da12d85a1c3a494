#include "game/read_history.h"

#include "game/game_core.h"

void WriteReadHistory(stream_out& out) {
    uint8_t end = 0;
    out.write(&end, 1);
}

void LoadReadHistory(stream_in&) {}
