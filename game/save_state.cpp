// A saved game: the local variables, the VM, the sound channels and the image layers, each
// section headed by the magic. Saving assembles the whole file before writing any of it;
// loading reads and checks every section before putting any into force.
#include <algorithm>
#include <array>
#include <memory>

#include "base/buffer_io.h"
#include "game/game_core.h"
#include "game/game_main.h"
#include "game/game_script.h"
#include "game/save_magic.h"
#include "game/section_hooks.h"
#include "game/variable_block.h"

namespace {

constexpr uint32_t kLocalCount = GameScriptI::kVariableCount - GameScriptI::kLocalFirst;

}  // namespace

bool GameMain::SaveState(stream_out& out) {
    try {
        GameScriptI& script = game_script();
        buffer_io data;
        WriteSaveMagic(data);
        write_variable_block(data, script.variables().data() + GameScriptI::kLocalFirst,
                             kLocalCount);
        WriteSaveMagic(data);
        script.Save(data);
        WriteSaveMagic(data);
        sound_hooks().Save(data);
        WriteSaveMagic(data);
        layer_hooks().Save(data);
        return out.write(data.bytes().data(), data.size()) == data.size();
    } catch (...) {
        return false;  // logged by the raiser
    }
}

bool GameMain::LoadState(stream_in& in) {
    // Running loops give up at their next check, whatever the outcome.
    restore_ = true;
    GameScriptI* script = nullptr;
    std::array<int32_t, kLocalCount> locals;
    Script::Restored vm;
    std::unique_ptr<StagedSection> sound, layers;
    try {
        script = &game_script();
        CheckSaveMagic(in);
        read_variable_block(in, locals.data(), kLocalCount);
        CheckSaveMagic(in);
        vm = script->ReadRestore(in);
        CheckSaveMagic(in);
        sound = sound_hooks().Parse(in);
        CheckSaveMagic(in);
        layers = layer_hooks().Parse(in);
    } catch (...) {
        return false;  // logged by the raiser; nothing has changed
    }
    try {
        std::copy(locals.begin(), locals.end(),
                  script->variables().begin() + GameScriptI::kLocalFirst);
        script->CommitRestore(vm);
        sound_hooks().Commit(*sound);
        layer_hooks().Commit(*layers);
        screen().Clear();
        Present();
        return true;
    } catch (...) {
        // A sound of the game's own that fails to start: the earlier sections stay in force.
        return false;
    }
}
