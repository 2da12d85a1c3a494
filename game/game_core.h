// The game core's objects, alive from init_game_core to exit_game_core: the game window, the
// scenario host, the pack storage and the read history (built in that order, destroyed in
// reverse). Start-up and teardown may repeat in one process.
#pragma once

class GameWindowI;
class GameScriptI;
class PackStorage;
struct ReadHistory;

void init_game_core();
void exit_game_core();

// Raise a logical error outside init_game_core .. exit_game_core.
GameWindowI& game_window();
GameScriptI& game_script();
PackStorage& pack_storage();
ReadHistory& read_history();

// Asks the game window to close (WM_CLOSE through the queue) when it has a handle.
void close_game_window();
