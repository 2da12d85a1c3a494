// "static.sav" and the read history: the record format, the case rules of the current file,
// bounds on damaged records, and a file that is only ever replaced whole.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "base/buffer_io.h"
#include "game/game_core.h"
#include "game/game_main.h"
#include "game/game_script.h"
#include "game/read_history.h"
#include "tests/game/saves_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/text.h"

namespace {

using test::BytesAre;
using test::from_hex;
using Names = std::vector<std::string>;

std::string le32(uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += char(value >> (8 * i));
    return out;
}

// One run of blocks, both ends included, in 9 bytes plus the name. record("a", 1, 2) is 01 61
// 01000000 02000000.
std::string record(const std::string& name, uint32_t first, uint32_t last) {
    return char(name.size()) + name + le32(first) + le32(last);
}

// "static.sav" with G0 = `g0` and the given second magic and history bytes.
std::string static_file(int32_t g0, const std::string& magic, const std::string& history) {
    // The history starts at 8008, after 8004 bytes of magic and variables and the 4-byte second
    // magic.
    return "RUVI" + le32(uint32_t(g0)) + std::string(7996, '\0') + magic + history;
}

std::string file_of(const test::GameFolder& folder) { return folder.read("save/static.sav"); }

class StaticData : public ::testing::Test {
protected:
    int32_t& g0() { return game_script().variables()[0]; }

    test::LogCapture log;
    test::GameFolder folder;
};

// Sorted, the ids are 0 1 2 5 7, which makes the runs 0-2, 5-5 and 7-7. Three records of 10 bytes
// and an end byte after 8008 give 8039. IsReaded answers whether a block was read before and marks
// it in the same call, hence false for each first call.
TEST_F(StaticData, RunsOfReadBlocksAsRecords) {
    for (int id : {7, 0, 2, 5, 1}) EXPECT_FALSE(GameMain::IsReaded("a", id));
    // Neither an empty set nor the empty name is written.
    read_history().history["e"];
    read_history().history[""] = {1};
    // Has to take in the working set of the current file too: no other name has been asked for
    // since, yet its blocks must be in the file.
    GameMain::SaveStatic();
    std::string saved = file_of(folder);
    ASSERT_EQ(saved.size(), 8039u);
    EXPECT_EQ(saved.substr(0, 4), "RUVI");
    EXPECT_EQ(saved.substr(8004, 4), "RUVI");
    EXPECT_THAT(saved.substr(8008), BytesAre(from_hex("01 61 00000000 02000000"
                                                      "01 61 05000000 05000000"
                                                      "01 61 07000000 07000000 00")));
    EXPECT_TRUE(log.empty());
}

// IsReaded works on a set for the current file and moves to another only when the name differs by
// more than case. Sets are stored under the exact spelling that opened them, so after "b" the name
// "A" starts empty. The last call finds 9 because "A" is still current and its set answers for
// "a".
TEST_F(StaticData, TheCurrentFileSwitchesIgnoringCase) {
    struct Call {
        const char* name;
        int id;
        bool read;
    };
    for (const Call& call : {
             Call{"a", 3, false},
             Call{"a", 3, true},
             Call{"a", 1, false},
             Call{"b", 1, false},
             Call{"a", 1, true},
             Call{"A", 9, false},  // still "a"'s working set
             Call{"b", 2, false},
             Call{"A", 9, false},  // "A" is now a name of its own
             Call{"a", 9, true},
         })
        EXPECT_EQ(GameMain::IsReaded(call.name, call.id), call.read) << call.name << call.id;
    // Another name makes the current set go into history, where the checks can see it.
    GameMain::IsReaded("c", 0);
    const auto& history = read_history().history;
    EXPECT_EQ(history.at("a"), (std::set<int32_t>{1, 3, 9}));
    EXPECT_EQ(history.at("A"), (std::set<int32_t>{9}));
    EXPECT_EQ(history.at("b"), (std::set<int32_t>{1, 2}));
}

// "ア" and "ヂ" differ only in a trail byte that looks like "A" and "a": two files, never one.
TEST_F(StaticData, TwoByteNamesSwitchOnEveryByte) {
    // 41 and 61 differ just as "A" and "a" do, so a comparison that folds case byte by byte would
    // merge the two names and answer true for the second call.
    const std::string a = "\x83\x41", other = "\x83\x61";
    EXPECT_FALSE(GameMain::IsReaded(a.c_str(), 1));
    EXPECT_FALSE(GameMain::IsReaded(other.c_str(), 1));
    EXPECT_TRUE(GameMain::IsReaded(a.c_str(), 1));
    GameMain::IsReaded("c", 0);
    const auto& history = read_history().history;
    EXPECT_EQ(history.at(a), (std::set<int32_t>{1}));
    EXPECT_EQ(history.at(other), (std::set<int32_t>{1}));
}

TEST_F(StaticData, NumbersAtTheEdgesOfTheRangeComeBack) {
    const std::vector<int32_t> numbers = {INT32_MIN, INT32_MIN + 1, -2, -1, 0, 1, INT32_MAX};
    for (int32_t number : numbers) GameMain::IsReaded("n", number);
    g0() = 41;
    GameMain::SaveStatic();
    // -1 and 0 are one run in signed order but not as the unsigned numbers written.
    EXPECT_THAT(
        file_of(folder).substr(8008),
        BytesAre(record("n", 0x80000000, 0x80000001) + record("n", 0xFFFFFFFE, 0xFFFFFFFF) +
                 record("n", 0, 1) + record("n", 0x7FFFFFFF, 0x7FFFFFFF) + std::string(1, '\0')));
    // Restarting the core drops the variables and the history in memory, so the answers below have
    // to come from the file.
    exit_game_core();
    init_game_core();
    GameMain::LoadStatic();
    EXPECT_EQ(g0(), 41);
    // Asking also marks a number, so each is asked once. 2 lies next to the run 0 to 1 and must
    // not have come back with it.
    for (int32_t number : numbers) EXPECT_TRUE(GameMain::IsReaded("n", number)) << number;
    EXPECT_FALSE(GameMain::IsReaded("n", 2));
    EXPECT_FALSE(read_history().unread_file);
}

TEST_F(StaticData, RecordsAddUpUntilTheEndOrDamage) {
    using History = std::map<std::string, std::set<int32_t>>;
    struct Case {
        const char* what;
        std::string bytes;
        History history;
        bool damaged;
    };
    const uint32_t per_file = uint32_t(kMaxReadPerFile);
    // What was read before the damage stays. In "top of the range" the last number is the highest
    // unsigned value, where a 32-bit loop up to and including it would wrap to 0 and go on. "whole
    // range" stands for 4294967296 numbers and is refused without even creating "b". A last below
    // first adds no numbers but does create the name.
    for (const Case& c : {
             Case{"end record",
                  record("a", 1, 2) + '\0' + record("b", 1, 1),
                  {{"a", {1, 2}}},
                  false},
             Case{
                 "no end record", record("a", 1, 2) + record("a", 2, 3), {{"a", {1, 2, 3}}}, false},
             Case{"top of the range",
                  record("a", 0xFFFFFFFE, 0xFFFFFFFF) + record("b", 4, 4),
                  {{"a", {-2, -1}}, {"b", {4}}},
                  false},
             Case{"last before first", record("a", 5, 4), {{"a", {}}}, false},
             Case{"name cut short", record("a", 1, 1) + from_hex("05 62 62"), {{"a", {1}}}, true},
             Case{"one number", record("a", 1, 1) + from_hex("01 62 01000000"), {{"a", {1}}}, true},
             Case{
                 "whole range", record("a", 1, 1) + record("b", 0, 0xFFFFFFFF), {{"a", {1}}}, true},
             Case{"past one file's bound",
                  record("a", 0, per_file - 2) + record("a", 7, 8),
                  {},
                  true},
         }) {
        // Loading adds to what is there, so each case starts from an empty history.
        read_history() = ReadHistory{};
        buffer_io in;
        in.write(c.bytes.data(), uint32_t(c.bytes.size()));
        in.seek(0);
        bool damaged = false;
        try {
            LoadReadHistory(in);
        } catch (const std::runtime_error& error) {
            damaged = true;
            EXPECT_EQ(std::string(error.what()), "無効なセーブデータ") << c.what;
        }
        EXPECT_EQ(damaged, c.damaged) << c.what;
        if (std::string(c.what) == "past one file's bound") {
            // The first record holds per_file - 1 numbers, 7 and 8 among them. The second is still
            // refused, since the bound counts its two numbers without looking for repeats:
            // per_file - 1 + 2 is past per_file.
            EXPECT_EQ(read_history().history.at("a").size(), per_file - 1);
            continue;
        }
        EXPECT_EQ(read_history().history, c.history) << c.what;
    }
}

TEST_F(StaticData, AnUnreadableFileIsKeptBeforeItIsReplaced) {
    struct Case {
        const char* what;
        std::string seed;
        bool kept;
        size_t size;  // the record of a history that was read is written again
    };
    for (const Case& c : {
             Case{"second magic", static_file(5, "XXXX", from_hex("01 61 00000000 00000000 00")),
                  true, 8009},
             Case{"cut record", static_file(5, "RUVI", from_hex("01 61 00000000")), true, 8009},
             Case{"short variables", std::string("RUVI") + le32(5), true, 8009},
             Case{"valid", static_file(5, "RUVI", from_hex("01 61 00000000 00000000 00")), false,
                  8019},
             Case{"no end record", static_file(5, "RUVI", from_hex("01 61 00000000 00000000")),
                  false, 8019},
         }) {
        std::filesystem::remove_all(folder.game() / "save");
        folder.write("save/static.sav", c.seed);
        // A new start each time, or the variables and history of the case before would be saved
        // with this one.
        exit_game_core();
        init_game_core();
        GameMain::LoadStatic();
        ++g0();
        GameMain::SaveStatic();
        std::string saved = file_of(folder);
        // 8009 is a file with an empty history; 8019 has the 10-byte record for "a" as well.
        EXPECT_EQ(saved.size(), c.size) << c.what;
        EXPECT_EQ(saved.substr(8004, 4), "RUVI") << c.what;
        // The short file has a 5 too, but variables are taken whole or not at all: G0 stays 0 and
        // is saved as 1. In the others all variables are read, which gives 6.
        bool five_read = c.seed.size() >= 8004;
        EXPECT_EQ(saved.substr(4, 4), le32(five_read ? 6 : 1)) << c.what;
        if (c.kept) {
            EXPECT_EQ(folder.names_in("save"), (Names{"static.sav", "static.sav.bak"})) << c.what;
            EXPECT_EQ(folder.read("save/static.sav.bak"), c.seed) << c.what;
        } else {
            EXPECT_EQ(folder.names_in("save"), (Names{"static.sav"})) << c.what;
        }
    }
}

TEST_F(StaticData, TheBackupReplacesAnOlderOneAndWithoutItNothingIsReplaced) {
    std::string seed = static_file(5, "XXXX", std::string(1, '\0'));
    folder.write("save/static.sav", seed);
    folder.write("save/static.sav.bak", "an older backup");
    GameMain::LoadStatic();
    GameMain::SaveStatic();
    EXPECT_EQ(folder.read("save/static.sav.bak"), seed);
    EXPECT_EQ(file_of(folder).size(), 8009u);

    // A backup that cannot be made leaves the unread file in place.
    std::filesystem::remove_all(folder.game() / "save");
    folder.write("save/static.sav", seed);
    // A folder with something in it cannot be replaced by a file, so the backup fails. SaveStatic
    // then has to give up the new file as well, since writing it would destroy the only copy of
    // what could not be read.
    folder.write("save/static.sav.bak/inside", "");
    exit_game_core();
    init_game_core();
    GameMain::LoadStatic();
    GameMain::SaveStatic();
    EXPECT_EQ(file_of(folder), seed);
    EXPECT_EQ(folder.names_in("save"), (Names{"static.sav", "static.sav.bak"}));
    EXPECT_EQ(log.last(), "FIO error: static.sav.bak");
}

TEST_F(StaticData, AFailedWriteLeavesTheFileAsItWas) {
    std::string seed = static_file(5, "RUVI", std::string(1, '\0'));
    folder.write("save/static.sav", seed);
    GameMain::LoadStatic();
    // Both parts change, so a file that was replaced after all would differ from the seed.
    ++g0();
    GameMain::IsReaded("x", 1);
    {
        // The new file would pass this size limit.
        struct sigaction ignore {
        }, saved_action{};
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error that can be reported.
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &saved_action);
        rlimit saved_limit{};
        getrlimit(RLIMIT_FSIZE, &saved_limit);
        rlimit small = saved_limit;
        // Only the soft limit is lowered, so it can be raised again afterwards. 4096 is below the
        // 8000 bytes of the variables alone.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        GameMain::SaveStatic();
        setrlimit(RLIMIT_FSIZE, &saved_limit);
        sigaction(SIGXFSZ, &saved_action, nullptr);
    }
    EXPECT_EQ(file_of(folder), seed);
    EXPECT_EQ(folder.names_in("save"), (Names{"static.sav"}));
    EXPECT_EQ(log.last(), "FIO error: static.sav");
}

// Opening a fifo for reading waits for a writer, so the test would hang if LoadStatic tried. The
// fifo is not kept as a backup either: static.sav is the only name left.
TEST_F(StaticData, AFifoIsNeverReadAndIsReplacedByTheFile) {
    std::filesystem::create_directories(folder.game() / "save");
    ASSERT_EQ(mkfifo((folder.game() / "save" / "static.sav").c_str(), 0600), 0);
    GameMain::LoadStatic();
    GameMain::SaveStatic();
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.game() / "save" / "static.sav"));
    EXPECT_EQ(file_of(folder).size(), 8009u);
    EXPECT_EQ(folder.names_in("save"), (Names{"static.sav"}));
}

}  // namespace
