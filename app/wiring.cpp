/*
 * Connects the script embedding and the sound system to the game core through callbacks, so
 * neither has to call the game directly. The callbacks hold no state of their own and ask
 * GameMain, SQ_ or the resources afresh on each call.
 */
#include "app/wiring.h"

#include "api/script_classes.h"
#include "game/game_main.h"
#include "game/resources.h"
#include "sound/sound_host.h"
#include "squirrel/embedding_host.h"
#include "squirrel/sq_holder.h"

namespace {

class GameSoundHost final : public SoundHost {
public:
    bool InRestore() override { return GameMain::InRestore(); }
    bool InSkip() override { return GameMain::InSkip(); }
    void AccessFlag(const std::string& name) override { GameMain::AccessFlag(name.c_str()); }
    int GetConfig(const char* key) override { return SQ_::GetConfig(key); }
    bool OpenResource(pack_in& stream, const std::string& folder,
                      const std::string& name) override {
        // The leading :: is needed: inside the class the plain name would find this member and not
        // the global function.
        return ::OpenResource(stream, folder.c_str(), name.c_str(), {"ogg"});
    }
};

// Static, so the pointer given to set_sound_host outlives every unit.
GameSoundHost game_sound_host;

}  // namespace

void fill_embedding_host() {
    EmbeddingHost& host = embedding_host();
    host.bind_api = &BindScriptApi;
    host.read_system_text = [](const std::string& name, std::string& text) {
        return LoadTextResource(text, "system", name.c_str());
    };
    host.in_restore = [] { return GameMain::InRestore(); };
}

void install_game_sound_host() { set_sound_host(&game_sound_host); }
