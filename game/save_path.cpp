#include "game/save_path.h"

#include "base/path.h"
#include "game/game_main.h"

std::string GameMain::SavePath(const std::string& name) { return path_join(".", name); }

std::string GameMain::SaveDialog(const std::string&, const std::string&) { return {}; }

void forget_save_folder() {}
