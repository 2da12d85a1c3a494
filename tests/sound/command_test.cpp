// The sound commands through the real scenario compiler and VM: the record their words compile
// to, what running them does to the channels, and the save section of the channels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/buffer_io.h"
#include "base/memory_stream.h"
#include "game/section_hooks.h"
#include "sound/sound_command.h"
#include "sound/sound_state.h"
#include "sound/sound_thread.h"
#include "tests/scenario/support/test_host.h"
#include "tests/sound/support/sound_fixtures.h"
#include "tests/sound/support/sound_rig.h"
#include "tests/support/log_capture.h"
#include "tests/support/text.h"

namespace {

using test::ogg_fixture;

// The fields stand in the order the expected values below are written: the loop flag, the flags
// for expression and pan, the two values, the fade in milliseconds and the name. The defaulted
// comparison lets EXPECT_EQ check a whole record at once.
struct Record {
    int loop, set_expression, set_pan, expression, pan, fade;
    std::string name;
    bool operator==(const Record&) const = default;
};

// gtest prints a mismatching record through this operator, under the keys the command itself uses.
std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << "loop=" << r.loop << " exp_=" << r.set_expression << " pan_=" << r.set_pan
               << " exp=" << r.expression << " pan=" << r.pan << " fade=" << r.fade
               << " name=" << r.name;
}

// A function-local static is built on first use, so it does not depend on the order in which
// namespace-scope objects are constructed. The list outlives a test, which is why compile_and_run
// clears it first.
std::vector<Record>& records() {
    static std::vector<Record> list;
    return list;
}

// A sound command that only records the call its run hook receives.
class RecordingSoundCommand : public SoundCommand {
public:
    using SoundCommand::SoundCommand;
    void Execute(Instance&, Param& param) override {
        records().push_back({param["loop"].number, param["exp_"].number, param["pan_"].number,
                             param["exp"].number, param["pan"].number, param["fade"].number,
                             param["name"].text});
    }
};

// The expected records show what the arguments do: the flag is the loop default, and the last
// number is the expression a named sound gets when its line gives none, 50 here and 100 for the
// other command.
RecordingSoundCommand looping_command("tloop", true, 0, "sound/bgm", 50);
RecordingSoundCommand once_command("tonce", false, 2, "sound/se", 100);

// Runs one line and returns the record it caused. EXPECT is used because the ASSERT macros need a
// void function, and the blank record returned on failure keeps records()[0] from being read on an
// empty list.
Record compile_and_run(const std::string& line) {
    records().clear();
    test::TestHost host;
    host.add_file("f", line + "\n");
    host.run();
    EXPECT_EQ(records().size(), 1u) << line;
    return records().empty() ? Record{} : records()[0];
}

TEST(SoundCommandWords, CompileToTheRecordTheRunHookReads) {
    test::LogCapture log;
    struct Case {
        const char* line;
        Record expected;
    };
    // A fade is given in seconds and kept in milliseconds: "fade 2" gives 2000, and a bare "fade"
    // gives 4000. It also sets exp_, and without a name the expression becomes 0. Words match in
    // either case, and the last of loop and once wins, as does the last name. A number after "pan"
    // goes to the pan even with "loop" between them; a bare "pan" sets nothing. Numbers saturate:
    // 4295011396 becomes INT32_MAX, where wrapping at 32 bits would give 44100. A lone "-" counts
    // as the number 0.
    const Case cases[] = {
        {".tloop town", {1, 0, 0, 50, 0, 0, "town"}},
        {".tonce click", {0, 0, 0, 100, 0, 0, "click"}},
        {".tloop town once", {0, 0, 0, 50, 0, 0, "town"}},
        {".tloop town fade", {1, 1, 0, 50, 0, 4000, "town"}},
        {".tloop fade 2", {1, 1, 0, 0, 0, 2000, ""}},
        {".tonce v1 80 pan -50", {0, 1, 1, 80, -50, 0, "v1"}},
        {".tloop", {1, 0, 0, 0, 0, 0, ""}},
        {".tonce click LOOP", {1, 0, 0, 100, 0, 0, "click"}},
        {".tonce click loop Once", {0, 0, 0, 100, 0, 0, "click"}},
        {".tloop pan", {1, 0, 0, 0, 0, 0, ""}},
        {".tloop pan loop -50 town", {1, 0, 1, 50, -50, 0, "town"}},
        {".tloop town 30 pan -20", {1, 1, 1, 30, -20, 0, "town"}},
        {".tloop fade -2", {1, 1, 0, 0, 0, -2000, ""}},
        {".tloop fade 99999999999", {1, 1, 0, 0, 0, INT32_MAX, ""}},
        {".tloop fade -99999999999", {1, 1, 0, 0, 0, INT32_MIN, ""}},
        {".tloop x pan fade 2", {1, 1, 0, 50, 0, 2000, "x"}},
        {".tloop 4295011396", {1, 1, 0, INT32_MAX, 0, 0, ""}},
        {".tonce a b", {0, 0, 0, 100, 0, 0, "b"}},
        {".tonce 30 pan 20 fade 1", {0, 1, 1, 30, 20, 1000, ""}},
        {".tonce - click", {0, 1, 0, 0, 0, 0, "click"}},
    };
    for (const Case& c : cases) EXPECT_EQ(compile_and_run(c.line), c.expected) << c.line;
}

// The channels are static state behind SoundState, so what one run() leaves in them is still there
// for the next run() of the same test.
class SoundCommands : public testing::Test {
protected:
    // The same short sound goes under the same names into each folder, so a test can pair these
    // names with a command without caring where that command looks.
    void SetUp() override {
        for (const char* name : {"town", "rain", "click"}) {
            test::place(ogg_fixture("short"), "sound/bgm", std::string(name) + ".ogg");
            test::place(ogg_fixture("short"), "sound/env", std::string(name) + ".ogg");
            test::place(ogg_fixture("short"), "sound/se", std::string(name) + ".ogg");
            test::place(ogg_fixture("short"), "system", std::string(name) + ".ogg");
        }
    }
    // Joins the lines into one script, adding the leading dot and the newline. Each call makes a
    // new TestHost, so only the channels carry state from one call to the next.
    void run(const std::vector<std::string>& lines) {
        test::TestHost host;
        std::string text;
        for (const std::string& line : lines) text += "." + line + "\n";
        host.add_file("f", text);
        host.run();
    }
    static SoundState& channel(int index) { return SoundState::Channel(index); }
    // In centibels, where 0 is full volume. A channel without a port also reads as 0, so a test
    // that expects 0 needs IsPlaying() or port() to tell the two apart.
    static int volume(int index) {
        SoundPort::Port* port = channel(index).port();
        return port ? port->buffer.volume() : 0;
    }
    static int pan(int index) {
        SoundPort::Port* port = channel(index).port();
        return port ? port->buffer.pan() : 0;
    }
    static std::string saved() {
        buffer_io out;
        SoundState::Save(out);
        return std::string(out.bytes().begin(), out.bytes().end());
    }

    // Declared before the rig, so it is built first and destroyed last and covers the rig's own
    // start and end.
    test::LogCapture log;
    test::SoundRig rig;
};

TEST_F(SoundCommands, OnlyTheLoopingCommandsAskForTheAccessFlag) {
    run({"bgm town", "env rain", "se click", "voice click", "sound click"});
    EXPECT_EQ(rig.host.access_flags, (std::vector<std::string>{"town", "rain"}));
}

// No tick runs between the command and the checks, so the values must be in the buffer at once.
// Expression 30 is 2000*log10(0.30), cut to -1045. The second run gives no values and gets the
// defaults back, 100 and centre, not those of the first.
TEST_F(SoundCommands, ValuesReachAShortSoundsBufferBeforeItPlays) {
    run({"se click 30 pan -100"});
    EXPECT_EQ(volume(SoundState::se), -1045);
    EXPECT_EQ(pan(SoundState::se), -10000);
    run({"se click"});
    EXPECT_EQ(volume(SoundState::se), 0);
    EXPECT_EQ(pan(SoundState::se), 0);
}

TEST_F(SoundCommands, WithoutANameTheyFadeOrStop) {
    run({"bgm town", "bgm fade 2"});
    EXPECT_EQ(channel(SoundState::bgm).name, "town");
    // Four ticks of 250 ms are half of the two-second fade.
    rig.ticks(4);
    EXPECT_EQ(volume(SoundState::bgm), -1204) << "expression 25, halfway from 50 to 0";
    rig.ticks(4);
    EXPECT_EQ(volume(SoundState::bgm), -10000);
    EXPECT_TRUE(channel(SoundState::bgm).IsPlaying()) << "the music keeps its port";
    run({"bgm fade -2"});
    // A bare command stops its channel and clears the name, while a fade without a name keeps both
    // the port and the name.
    run({"env rain", "env"});
    EXPECT_FALSE(channel(SoundState::env).IsPlaying());
    EXPECT_EQ(channel(SoundState::env).name, "");
    // A "pan" without a number leaves the record of a bare command, so this stops the music.
    run({"bgm pan"});
    EXPECT_FALSE(channel(SoundState::bgm).IsPlaying());
}

// A skipped one-shot gets no port but still leaves its expression and pan in the channel. Whether
// a sound is skipped hangs on the command as well as the flag: "env rain once" plays although it
// does not loop, and "se click loop" plays because it does.
TEST_F(SoundCommands, SkipModeSkipsOnlyOneShots) {
    rig.host.skip = true;
    run({"se click 40 pan 10", "bgm town", "env rain once"});
    EXPECT_EQ(channel(SoundState::se).port(), nullptr);
    EXPECT_EQ(channel(SoundState::se).kept_expression(), 40);
    EXPECT_EQ(channel(SoundState::se).kept_pan(), 10);
    EXPECT_TRUE(channel(SoundState::bgm).IsPlaying());
    EXPECT_TRUE(channel(SoundState::env).IsPlaying()) << "only the one-shot commands skip";
    run({"se click loop"});
    EXPECT_TRUE(channel(SoundState::se).IsPlaying());
    EXPECT_EQ(channel(SoundState::se).name, "click");
}

TEST_F(SoundCommands, AMissingFilePlaysSilenceAndALoopStillRecordsItsName) {
    run({"bgm missing", "se missing"});
    EXPECT_FALSE(channel(SoundState::bgm).IsPlaying());
    EXPECT_EQ(channel(SoundState::bgm).name, "missing");
    EXPECT_EQ(channel(SoundState::se).name, "");
}

// Four records of one length byte, the name, and expression and pan as little-endian 32-bit
// integers: 9 bytes with an empty name, hence 36 zeros at first. "town" takes 13 bytes, with 32
// hex for its default 50; EC FF FF FF is the pan -20. The one-shot saves its 100 but no name.
TEST_F(SoundCommands, SaveSectionBytesAndTheirRestart) {
    EXPECT_EQ(saved(), std::string(36, '\0'));
    run({"bgm town", "env rain 30 pan -20", "se click"});
    const std::string section = saved();
    EXPECT_EQ(section, test::from_hex("04 74 6F 77 6E 32 00 00 00 00 00 00 00"
                                      "04 72 61 69 6E 1E 00 00 00 EC FF FF FF"
                                      "00 64 00 00 00 00 00 00 00"
                                      "00 00 00 00 00 00 00 00 00"));
    // Shuts the commands down first, so the sounds checked below can only come from the section. A
    // record without a name restores its values and starts nothing, which is why saving again
    // gives the same bytes.
    exit_sound_commands();
    memory_in in(section.data(), uint32_t(section.size()));
    SoundState::Commit(SoundState::Parse(in));
    EXPECT_TRUE(channel(SoundState::bgm).IsPlaying());
    EXPECT_EQ(volume(SoundState::bgm), -602);
    EXPECT_EQ(pan(SoundState::bgm), 0);
    EXPECT_TRUE(channel(SoundState::env).IsPlaying());
    EXPECT_EQ(volume(SoundState::env), -1045);
    // Pan -20 leaves 80 percent on the quieter side: 2000*log10(0.80), cut to -193.
    EXPECT_EQ(pan(SoundState::env), -193);
    EXPECT_EQ(channel(SoundState::se).port(), nullptr);
    EXPECT_EQ(channel(SoundState::voice).port(), nullptr);
    EXPECT_EQ(saved(), section);
}

TEST_F(SoundCommands, TheGameReachesTheChannelsThroughItsHooks) {
    run({"bgm town", "sound click"});
    buffer_io out;
    sound_hooks().Save(out);
    const std::string section(out.bytes().begin(), out.bytes().end());
    EXPECT_EQ(section, saved());
    // The system channel is exempt from StopAll, so the click started above plays on.
    sound_hooks().StopAll();
    EXPECT_FALSE(channel(SoundState::bgm).IsPlaying());
    EXPECT_TRUE(channel(SoundState::system).IsPlaying());
    memory_in in(section.data(), uint32_t(section.size()));
    // Parse only builds the staged section; Commit is the step that touches the channels.
    std::unique_ptr<StagedSection> staged = sound_hooks().Parse(in);
    EXPECT_FALSE(channel(SoundState::bgm).IsPlaying()) << "parsing changes nothing";
    sound_hooks().Commit(*staged);
    EXPECT_TRUE(channel(SoundState::bgm).IsPlaying());
}

// The length is one byte, so 255 is the longest name it can hold. The empty first record fills
// bytes 0 to 8, which puts this length at 9 and the name at 10.
TEST_F(SoundCommands, ALongNameIsSavedAsItsFirst255Bytes) {
    const std::string name(300, 'n');
    channel(SoundState::env).name = name;
    const std::string section = saved();
    ASSERT_EQ(section.size(), 36u + 255);
    EXPECT_EQ(uint8_t(section[9]), 255);
    EXPECT_EQ(section.substr(10, 255), name.substr(0, 255));
}

TEST_F(SoundCommands, ACutSectionRaisesAndStopsNothing) {
    run({"bgm town"});
    const std::string section = saved();
    // The first record takes 13 bytes, so 20 bytes cut the second one in the middle of its
    // numbers. Parse raises before there is anything to commit, and the music is left alone.
    memory_in in(section.data(), 20);
    try {
        SoundState::Parse(in);
        ADD_FAILURE() << "parsed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "無効なセーブデータ");
    }
    EXPECT_TRUE(channel(SoundState::bgm).IsPlaying());
    EXPECT_EQ(channel(SoundState::bgm).name, "town");
}

TEST_F(SoundCommands, ASavedNameThatLeavesTheDataFolderOpensNothing) {
    // Where the name leads from the data folder and from the music folder.
    test::place(ogg_fixture("short"), "..", "secret.ogg");
    test::place(ogg_fixture("short"), "sound", "secret.ogg");
    // One record with a nine-byte name and two zero values, then three empty records of 9 bytes.
    // Both places the name could lead to hold a real file, so an empty list of opened files shows
    // a refusal and not a missing file.
    std::string section = std::string(1, '\x09') + "..\\secret" + std::string(8, '\0');
    section += std::string(27, '\0');
    memory_in in(section.data(), uint32_t(section.size()));
    SoundState::Commit(SoundState::Parse(in));
    EXPECT_TRUE(rig.host.opened.empty());
    EXPECT_FALSE(channel(SoundState::bgm).IsPlaying());
}

TEST_F(SoundCommands, ChannelFunctions) {
    test::place(ogg_fixture("short"), "sound/se", "se_a%s.ogg");
    test::place(ogg_fixture("c3"), "sound/bgm", "c3.ogg");
    test::place(ogg_fixture("c3"), "voice", "c3.ogg");
    test::place(ogg_fixture("c3"), "sound/se", "c3.ogg");
    test::place(ogg_fixture("short"), "voice", "v.ogg");
    rig.host.config = {{"VolSYS", 50}, {"VolBGM", 80}, {"MuteBGM", 1}};
    // The name gets the prefix "se_", and the percent sign must come through as plain text. VolSYS
    // 50 gives the -602.
    SoundState::PlaySystem("a%s");
    EXPECT_EQ(rig.host.opened, (std::vector<std::string>{"sound/se|se_a%s"}));
    EXPECT_EQ(volume(SoundState::system), -602);
    EXPECT_EQ(pan(SoundState::system), 0);
    // The music and voice functions swallow what the command passes on.
    SoundState::PlayMusic("c3", true, 100);
    SoundState::PlayVoice("c3");
    EXPECT_THROW(run({"se c3"}), std::runtime_error);
    SoundState::PlayMusic("town", true, 70);
    EXPECT_EQ(channel(SoundState::bgm).name, "") << "music started by script is not saved";
    // 70 percent alone gives -309: the 80 under VolBGM has no part in it.
    EXPECT_EQ(volume(SoundState::bgm), -309);
    channel(SoundState::voice).SetVolume(50, 0);
    SoundState::PlayVoice("v");
    EXPECT_EQ(volume(SoundState::voice), -602) << "the voice keeps its volume";
    // With MuteBGM set to 1 the music is ducked to half: 70 percent of 50 percent is 35 percent,
    // or -911.
    SoundState::MuteBGM();
    rig.tick();
    EXPECT_EQ(volume(SoundState::bgm), -911);
    SoundState::StopAll();
    EXPECT_FALSE(SoundState::IsPlayVoice());
    EXPECT_TRUE(channel(SoundState::system).IsPlaying()) << "the system channel plays on";
    test::place(ogg_fixture("c3"), "sound/se", "se_c3.ogg");
    EXPECT_THROW(SoundState::PlaySystem("c3"), std::runtime_error);
    // A volume missing from the configuration is restored as 0, not as full.
    rig.host.config.erase("VolBGM");
    SoundState::RestoreVolume();
    EXPECT_EQ(channel(SoundState::bgm).kept_volume(), 0);
    EXPECT_EQ(channel(SoundState::system).kept_volume(), 50);
}

TEST_F(SoundCommands, NothingStartsDuringARestoreOrForAnEmptyName) {
    rig.host.restore = true;
    SoundState::PlaySystem("a");
    SoundState::PlayMusic("town", true, 100);
    SoundState::PlayVoice("town");
    // The flag is cleared first, so the two calls with empty names are refused for the name alone.
    rig.host.restore = false;
    SoundState::PlayMusic("", true, 100);
    SoundState::PlayVoice("");
    EXPECT_TRUE(rig.host.opened.empty());
    rig.host.config = {{"MuteBGM", 0}};
    run({"bgm town"});
    channel(SoundState::bgm).Duck(false);
    SoundState::MuteBGM();
    rig.tick();
    // The default expression 50 gives -602; ducked as well, it would be -1204.
    EXPECT_EQ(volume(SoundState::bgm), -602) << "MuteBGM 0 leaves the ducking alone";
}

// The rig is built and torn down in each round, so the second one fails if the first leaves the
// sound system unable to start again. The log stands outside the loop to catch lines written
// during a teardown too.
TEST(SoundStartUp, RunsTwiceInOneProcess) {
    test::LogCapture log;
    for (int round = 0; round < 2; ++round) {
        test::SoundRig rig;
        test::place(ogg_fixture("short"), "sound/se", "click.ogg");
        test::TestHost host;
        host.add_file("f", ".se click\n");
        host.run();
        EXPECT_TRUE(SoundState::Channel(SoundState::se).IsPlaying()) << round;
    }
    EXPECT_TRUE(log.empty()) << log.last();
}

}  // namespace
