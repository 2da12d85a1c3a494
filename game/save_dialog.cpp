// The dialog the scripts open to choose a save file, starting in the documents folder.
#include "base/path.h"
#include "game/file_dialog.h"
#include "game/game_core.h"
#include "game/game_main.h"
#include "game/game_window.h"
#include "game/save_path.h"

std::string GameMain::SaveDialog(const std::string& title, const std::string& name) {
    FileDialog dialog(title, "sav");
    dialog.AddFilter("セーブデータ(*.sav)", "*.sav");
    bool save = !name.empty();
    std::string path = path_join(MyDocumentsPath(), save ? name : "*.sav");
    return dialog.Show(game_window().hwnd, path, save) ? path : std::string();
}
