#include "game/section_hooks.h"

#include <cstdint>
#include <vector>

#include "scenario/save_io.h"

namespace {

// What an idle section parses to: nothing to put into force.
struct IdleRecords : StagedSection {};

// Streams raise their own errors when a write fails.
void write_zeros(stream_out& out, uint32_t count) {
    std::vector<uint8_t> zeros(count, 0);
    out.write(zeros.data(), count);
}

// Reads `records` records of a name (length byte and bytes) and two 32-bit numbers; a record
// cut short is damage.
void read_records(stream_in& in, int records) {
    for (int i = 0; i < records; ++i) {
        uint8_t length = 0;
        if (in.read(&length, 1) != 1 || in.remaining() < uint32_t(length) + 8) fail_invalid_save();
        in.skip(length);
        save_read_u32(in);
        save_read_u32(in);
    }
}

// Four sound channels at their start values: an empty name, expression 0, pan 0.
class IdleSound final : public SoundSectionHooks {
public:
    void Save(stream_out& out) override { write_zeros(out, 4 * 9); }
    std::unique_ptr<StagedSection> Parse(stream_in& in) override {
        read_records(in, 4);
        return std::make_unique<IdleRecords>();
    }
    void Commit(StagedSection&) override {}
    void StopAll() override {}
    void Shutdown() override {}
};

// Two filter colours, then eleven empty layers resting at (0, 0).
class IdleLayers final : public LayerSectionHooks {
public:
    void Save(stream_out& out) override { write_zeros(out, 8 + 11 * 9); }
    std::unique_ptr<StagedSection> Parse(stream_in& in) override {
        save_read_u32(in);
        save_read_u32(in);
        read_records(in, 11);
        return std::make_unique<IdleRecords>();
    }
    void Commit(StagedSection&) override {}
    void Clear() override {}
};

IdleSound idle_sound;
IdleLayers idle_layers;
SoundSectionHooks* installed_sound = nullptr;
LayerSectionHooks* installed_layers = nullptr;

}  // namespace

void install_sound_hooks(SoundSectionHooks* hooks) { installed_sound = hooks; }
void install_layer_hooks(LayerSectionHooks* hooks) { installed_layers = hooks; }

SoundSectionHooks& sound_hooks() { return installed_sound ? *installed_sound : idle_sound; }
LayerSectionHooks& layer_hooks() { return installed_layers ? *installed_layers : idle_layers; }
