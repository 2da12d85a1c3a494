// The sound channels' part of a saved game and of the game's stops, handed to the game core
// through its section hooks.
#include <memory>

#include "game/section_hooks.h"
#include "sound/sound_port.h"
#include "sound/sound_state.h"

namespace {

struct StagedSound : StagedSection {
    explicit StagedSound(SoundState::Saved value) : saved(std::move(value)) {}
    SoundState::Saved saved;
};

class SoundHooks final : public SoundSectionHooks {
public:
    void Save(stream_out& out) override { SoundState::Save(out); }
    std::unique_ptr<StagedSection> Parse(stream_in& in) override {
        return std::make_unique<StagedSound>(SoundState::Parse(in));
    }
    void Commit(StagedSection& staged) override {
        SoundState::Commit(static_cast<StagedSound&>(staged).saved);
    }
    void StopAll() override { SoundState::StopAll(); }
    void Shutdown() override { SoundPort::Shutdown(); }
};

SoundHooks hooks;

}  // namespace

void install_sound_section_hooks() { install_sound_hooks(&hooks); }

void remove_sound_section_hooks() { install_sound_hooks(nullptr); }
