// Saved games over an in-memory stream: the layout, a round trip, and damaged files that must
// change nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <vector>

#include "base/buffer_io.h"
#include "base/error.h"
#include "game/game_core.h"
#include "game/game_main.h"
#include "game/game_script.h"
#include "game/game_window.h"
#include "game/section_hooks.h"
#include "platform/system/trace.h"
#include "tests/game/hold_command.h"
#include "tests/game/saves_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/text.h"

namespace {

using test::from_hex;

test::HoldCommand hold_command;

// The idle sections, counting what reaches them; Save can be made to raise.
template <class Hooks>
class Counting : public Hooks {
public:
    explicit Counting(Hooks& idle) : idle_(idle) {}
    void Save(stream_out& out) override {
        if (raise_on_save) throw_error("FIO error: %s", "x.sav");
        idle_.Save(out);
    }
    std::unique_ptr<StagedSection> Parse(stream_in& in) override { return idle_.Parse(in); }
    void Commit(StagedSection& staged) override {
        ++commits;
        idle_.Commit(staged);
    }
    bool raise_on_save = false;
    int commits = 0;

protected:
    Hooks& idle_;
};

class CountingSound : public Counting<SoundSectionHooks> {
public:
    using Counting::Counting;
    void StopAll() override { idle_.StopAll(); }
    void Shutdown() override { idle_.Shutdown(); }
};

class CountingLayers : public Counting<LayerSectionHooks> {
public:
    using Counting::Counting;
    void Clear() override { idle_.Clear(); }
};

std::string bytes_of(const buffer_io& io) {
    return std::string(io.bytes().begin(), io.bytes().end());
}

class SaveState : public ::testing::Test {
protected:
    // The members, and with them the game core, exist by now. The single Step runs the script to
    // its first .hold, which leaves one instance alive with x at 5 for the tests to save.
    SaveState() {
        platform::set_trace_sink([this](const std::string& line) {
            if (line.find(" present ") != std::string::npos) ++presents;
        });
        game_window().Create();
        install_sound_hooks(&sound);
        install_layer_hooks(&layers);
        folder.write("script/main.txt", ".var L0 x\n?x = 5\n.hold\n.hold\n");
        game_script().Load("main");
        game_script().Step();
    }
    // The hooks and the sink point into this object, so they are taken out here, before the
    // members they use are destroyed.
    ~SaveState() override {
        install_sound_hooks(nullptr);
        install_layer_hooks(nullptr);
        platform::set_trace_sink(nullptr);
    }

    // Locals follow the 2000 globals in one array, so L0 is element 2000.
    int32_t& x() { return game_script().variables()[2000]; }

    std::string save() {
        buffer_io out;
        EXPECT_TRUE(GameMain::SaveState(out));
        return bytes_of(out);
    }

    // The state a failed load must leave as it was.
    struct Observed {
        int32_t x;
        std::string vm;
        int commits;
        uint8_t pixel;
        int presents;
        bool operator==(const Observed&) const = default;
    };
    Observed observe() {
        buffer_io vm;
        game_script().Save(vm);
        return {x(), bytes_of(vm), sound.commits + layers.commits,
                GameMain::screen().PixelAt(0, 0)[0], presents.load()};
    }

    test::LogCapture log;
    test::GameFolder folder;
    // Each wrapper picks up the idle hooks here, before the constructor body installs the
    // wrappers. Taken later, the reference would lead back to the wrapper itself and a call would
    // recurse without end.
    CountingSound sound{sound_hooks()};
    CountingLayers layers{layer_hooks()};
    std::atomic<int> presents{0};
};

// A magic starts each of the four sections. The first holds 2000 locals: 4 + 8000 = 8004 bytes.
// The second has a count, then for main a length byte, 4 letters, the pc at 8017 and the depth at
// 8021, up to 8025. Sound has 36 bytes after its magic and layers 107, which ends the file at 8069
// + 107 = 8176.
TEST_F(SaveState, LayoutOfTheSections) {
    std::string saved = save();
    ASSERT_EQ(saved.size(), 8176u);
    for (size_t at : {0u, 8004u, 8025u, 8065u}) EXPECT_EQ(saved.substr(at, 4), "RUVI") << at;
    EXPECT_EQ(saved.substr(4, 4), from_hex("05000000"));
    EXPECT_EQ(saved.substr(8008, 9), from_hex("01000000 04") + "main");
    EXPECT_EQ(saved.substr(8029, 36), std::string(36, '\0'));
    EXPECT_EQ(saved.substr(8069), std::string(107, '\0'));

    game_script().Load("main");
    while (!game_script().instances().empty()) game_script().Step();
    // With no instance left, its record of 1 + 4 + 4 + 4 = 13 bytes is gone: 8176 - 13 = 8163.
    EXPECT_EQ(save().size(), 8163u);
}

TEST_F(SaveState, LoadPutsTheSavedStateBackAndClearsTheScreen) {
    std::string saved = save();
    x() = 1;
    GameMain::screen().FillSolid(0x01020304);
    int before = presents;
    buffer_io in;
    in.write(saved.data(), uint32_t(saved.size()));
    // Bytes after the saved state have to stay unread; tell shows below that the load stopped at
    // 8176.
    in.write(std::string(100, 'z').data(), 100);
    in.seek(0);
    EXPECT_TRUE(GameMain::LoadState(in));
    EXPECT_EQ(in.tell(), 8176u);
    EXPECT_EQ(x(), 5);
    ASSERT_EQ(game_script().instances().size(), 1u);
    EXPECT_EQ(game_script().instances()[0]->name(), "main");
    EXPECT_EQ(save(), saved);  // the same pc, the same everything
    EXPECT_TRUE(GameMain::InRestore());
    EXPECT_EQ(sound.commits, 1);
    EXPECT_EQ(layers.commits, 1);
    const Image& screen = GameMain::screen();
    EXPECT_EQ(std::string(screen.Size(), '\0'),
              std::string(reinterpret_cast<const char*>(screen.PixelAt(0, 0)), screen.Size()));
    EXPECT_EQ(presents - before, 1);
}

TEST_F(SaveState, DamagedFilesChangeNothing) {
    std::string saved = save();
    std::string head = saved.substr(0, 8008);
    std::string tail = saved.substr(8025);  // the sound and layer sections
    // Builds a file with one instance: a count of 1, then name, pc and depth. head and tail stay
    // valid, so only this record can cause a refusal.
    auto vm_record = [&](const std::string& name, const std::string& pc_and_depth) {
        return head + from_hex("01000000") + char(name.size()) + name + pc_and_depth + tail;
    };
    std::string depth_huge = saved;
    depth_huge.replace(8021, 4, from_hex("FFFFFFFF"));
    std::string pc_past = saved;
    pc_past.replace(8017, 4, from_hex("FFFF0000"));
    // The name in the "outside" case leads here from the script folder. Opening a fifo for reading
    // waits for a writer, so a load that followed the name would hang the test.
    ASSERT_EQ(mkfifo((folder.root() / "outside.txt").c_str(), 0600), 0);

    struct Case {
        const char* what;
        std::string bytes;
    };
    // The two short cases cut whole 9-byte records: 27 sound bytes are three channels of four, and
    // the last 9 layer bytes are one layer.
    for (const Case& c : {
             Case{"empty", ""},
             Case{"short locals", "RUVI" + std::string(4000, '\x01')},
             Case{"second magic", "RUVI" + std::string(8000, '\x01') + "XXXX"},
             Case{"vm count", head + from_hex("FFFFFFFF") + tail},
             Case{"depth", depth_huge},
             Case{"missing file", vm_record("nothere", from_hex("00000000 00000000"))},
             Case{"outside", vm_record("..\\..\\outside", from_hex("00000000 00000000"))},
             Case{"pc past the code", pc_past},
             Case{"sound short", saved.substr(0, 8029 + 27) + saved.substr(8065)},
             Case{"layers short", saved.substr(0, 8176 - 9)},
             Case{"no layer magic", saved.substr(0, 8065)},
         }) {
        // Neither x nor the fill is what a load or a cleared screen would leave, so a partial load
        // shows. ResetServices comes before the snapshot, so its own effects are not taken for the
        // load's.
        x() = 1;
        GameMain::screen().FillSolid(0x01020304);
        GameMain::ResetServices();
        Observed before = observe();
        buffer_io in;
        in.write(c.bytes.data(), uint32_t(c.bytes.size()));
        in.seek(0);
        EXPECT_FALSE(GameMain::LoadState(in)) << c.what;
        EXPECT_TRUE(GameMain::InRestore()) << c.what;
        EXPECT_TRUE(observe() == before) << c.what;
    }
}

TEST_F(SaveState, ASectionThatRaisesWritesNothing) {
    sound.raise_on_save = true;
    buffer_io out;
    EXPECT_FALSE(GameMain::SaveState(out));
    // The sound section lies after the locals and the script, yet not one byte of those has
    // reached the stream either.
    EXPECT_EQ(out.size(), 0u);
    EXPECT_EQ(log.last(), "FIO error: x.sav");
}

}  // namespace
