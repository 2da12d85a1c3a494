// "movie NAME [skip]": plays a movie file of the program folder in the game window and waits,
// polling once a second, until it ends, the player cancels it (Escape, right click; with "skip"
// also Return or left click) or the game quits. The "Movie" setting 0 turns movies off.
#include <strings.h>

#include <string>

#include "base/fs.h"
#include "base/pack_storage.h"
#include "base/path.h"
#include "game/event_codes.h"
#include "game/game_core.h"
#include "game/game_main.h"
#include "game/game_window.h"
#include "game/section_hooks.h"
#include "scenario/command.h"
#include "squirrel/sq_holder.h"

namespace {

class MovieCommand : public ScriptCommand, public GameMain {
public:
    MovieCommand() { Register("movie", this); }

    void Compile(Context& context, Arg& arg) override {
        Param param;
        param["name"].text = arg.empty() ? std::string() : arg[0];
        param["skip"].number = arg.size() > 1 && strcasecmp(arg[1].c_str(), "skip") == 0;
        context.Emit(param);
    }

    void Execute(Instance&, Param& param) override {
        sound_hooks().StopAll();
        if (SQ_::GetConfig("Movie") == 0) return;
        const std::string& name = param["name"].text;
        bool skip = param["skip"].number != 0;
        if (name.empty()) return;
        GameWindowI& window = game_window();
        // The name comes from scenario data: one that would leave the game folder is treated
        // as a movie that is not there.
        if (pack_name_is_confined(name))
            window.PlayMovie(path_join(path_directory(fs_module_path()), name).c_str());
        for (;;) {
            window.WaitMovie(1000);
            if (!Pump(0, true)) break;
            if (skip && GetEvent() == ID_OK) break;
            if (GetEvent() == ID_CANCEL) break;
            if (!window.IsMoviePlaying()) break;
        }
        window.StopMovie();
    }
};

MovieCommand movie_command;

}  // namespace
