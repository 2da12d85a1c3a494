// The two sections of a saved game that other subsystems own, the sound channels and the image
// layers, reached through hooks those subsystems install at start-up. Reading is staged: Parse
// reads a whole section and raises "無効なセーブデータ" on damage without changing anything;
// Commit then puts the parsed value into force. Until an owner installs its hooks, idle
// stand-ins serve: they write the sections as the idle state would, so the save format is the
// same with or without the owners.
#pragma once
#include <memory>

#include "base/stream.h"

// A parsed section, waiting for its Commit.
class StagedSection {
public:
    virtual ~StagedSection() = default;
};

class SoundSectionHooks {
public:
    virtual ~SoundSectionHooks() = default;
    virtual void Save(stream_out& out) = 0;
    virtual std::unique_ptr<StagedSection> Parse(stream_in& in) = 0;
    virtual void Commit(StagedSection& staged) = 0;
    // Stops channels 0 to 3; the system sound channel keeps playing.
    virtual void StopAll() = 0;
    // The sound ports let go of the port registry before the sound system is torn down.
    virtual void Shutdown() = 0;
};

class LayerSectionHooks {
public:
    virtual ~LayerSectionHooks() = default;
    virtual void Save(stream_out& out) = 0;
    virtual std::unique_ptr<StagedSection> Parse(stream_in& in) = 0;
    virtual void Commit(StagedSection& staged) = 0;
    // Both filter colours 0 and every layer empty.
    virtual void Clear() = 0;
};

// Null puts the idle stand-in back. The caller keeps the installed object alive until it is
// replaced.
void install_sound_hooks(SoundSectionHooks* hooks);
void install_layer_hooks(LayerSectionHooks* hooks);
SoundSectionHooks& sound_hooks();
LayerSectionHooks& layer_hooks();
