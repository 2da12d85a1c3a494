// Whole runs of ruvima-headless that check what reaches the disk: the global variables in
// static.sav across runs, a damaged or unwritable static.sav, where the save folder ends up,
// and which pack a scenario comes from.
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/pack_format.h"
#include "pack_key.h"
#include "tests/game/game_run_fixture.h"
#include "tools/pack/pack_writer.h"

namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::folder_names;
using test::GameRunResult;
using Names = std::vector<std::string>;

// Adds one to a global, which static.sav carries from run to run, and quits.
constexpr char kCounter[] = ".var G0 runs\n?runs = runs + 1\n.quit\n";

// Low byte first whatever the machine: 300 gives 2C 01 00 00.
std::string le32(uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += char(value >> (8 * i));
    return out;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned, since a negative char would index before the table of digits.
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// static.sav with G0 = `g0`, then `rest` (the second magic and the history).
std::string static_file(int32_t g0, const std::string& rest) {
    // Magic, G0 and 1999 zero variables fill 4 + 4 + 7996 = 8004 bytes, so rest starts at 8004.
    return "RUVI" + le32(uint32_t(g0)) + std::string(7996, '\0') + rest;
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class SaveRun : public test::GameRunTest {
protected:
    fs::path S() const { return game() / "save" / "static.sav"; }

    // The user's folders stay the same over the runs of one test.
    test::GameRunOptions Options(const std::string& input = "") const {
        test::GameRunOptions options = GameRunTest::Options(input);
        for (const char* name : {"home", "data", "config"}) {
            std::error_code made_already;  // or a file put there on purpose
            // Without the error code, a file standing at data or config would make this throw, and
            // the runs that block those folders could not start.
            fs::create_directories(root() / name, made_already);
        }
        options.environment = {"HOME=" + (root() / "home").string(),
                               "XDG_DATA_HOME=" + (root() / "data").string(),
                               "XDG_CONFIG_HOME=" + (root() / "config").string()};
        return options;
    }
    GameRunResult Run(const test::GameRunOptions& options) const {
        return GameRunTest::Run(options);
    }
    GameRunResult Run() const { return Run(Options()); }

    void MakeFile(const fs::path& path) const {
        fs::remove_all(path);
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs("keep", file);
        std::fclose(file);
    }
};

TEST_F(SaveRun, TheCounterGrowsByOneEachRun) {
    WriteStart(kCounter);
    for (uint32_t run = 1; run <= 3; ++run) {
        GameRunResult r = Run();
        EXPECT_EQ(r.status, 0);
        std::string saved = file_bytes(S());
        // Magic and variables up to 8004, a second magic and the zero byte that ends an empty
        // history: 8004 + 4 + 1 = 8009.
        ASSERT_EQ(saved.size(), 8009u) << run;
        EXPECT_EQ(hex(saved.substr(4, 4)), hex(le32(run)));
        EXPECT_EQ(saved.substr(8004), "RUVI" + std::string(1, '\0'));
    }
    EXPECT_EQ(folder_names(game() / "save"), Names{"static.sav"});
}

// The globals take the first 16 bytes of variables, in the order named. 3000000000 is held at
// 2147483647, FF FF FF 7F, and -3000000000 at -2147483648, 00 00 00 80. A local is not in
// static.sav, so x is copied to a global on either side of .reset: 7, then 0.
TEST_F(SaveRun, DefSaturatesAndResetClearsOnlyLocals) {
    WriteStart(
        ".def BIG 3000000000\n"
        ".def NEG -3000000000\n"
        ".var G0 big neg before after\n"
        ".var L0 x\n"
        "?big = BIG\n"
        "?neg = NEG\n"
        "?x = 7\n"
        "?before = x\n"
        ".reset\n"
        "?after = x\n"
        ".quit\n");
    GameRunResult r = Run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(hex(file_bytes(S()).substr(4, 16)),
              "FF FF FF 7F 00 00 00 80 07 00 00 00 00 00 00 00");
}

TEST_F(SaveRun, ADamagedStaticSavIsKeptAsABackup) {
    WriteStart(kCounter);
    struct Case {
        const char* what;
        std::string seed;
        bool kept;
    };
    // One record: file "a", blocks 0 to 0. The literal is split because a hex escape takes every
    // digit that follows: "\x01a" would be the single byte 1A.
    const std::string history = std::string(
                                    "\x01"
                                    "a",
                                    2) +
                                le32(0) + le32(0);
    for (const Case& c : {
             Case{"damaged", static_file(5, "XXXX" + history + std::string(1, '\0')), true},
             Case{"valid", static_file(5, "RUVI" + history + std::string(1, '\0')), false},
             Case{"no end record", static_file(5, "RUVI" + history), false},
         }) {
        // The backup and the log of the case before would otherwise be counted for this one.
        fs::remove_all(game() / "save");
        fs::remove(game() / "ERROR.txt");
        Write("save/static.sav", c.seed);
        GameRunResult r = Run();
        EXPECT_EQ(r.status, 0) << c.what;
        std::string saved = file_bytes(S());
        // All three cases count on from 5: the damage lies after the variables, which are kept
        // even when the history is not.
        EXPECT_EQ(hex(saved.substr(4, 4)), "06 00 00 00") << c.what;
        EXPECT_EQ(saved.substr(8004, 4), "RUVI") << c.what;
        if (c.kept) {
            EXPECT_EQ(saved.size(), 8009u) << c.what;
            EXPECT_EQ(file_bytes(game() / "save" / "static.sav.bak"), c.seed) << c.what;
            EXPECT_NE(r.error_log.find("無効なセーブデータ"), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(folder_names(game() / "save"), Names{"static.sav"}) << c.what;
        }
    }
}

TEST_F(SaveRun, AWriteThatFailsLeavesStaticSavAsItWas) {
    WriteStart(kCounter);
    std::string seed = static_file(5, "RUVI" + std::string(1, '\0'));
    Write("save/static.sav", seed);
    test::GameRunOptions options = Options();
    options.trace = false;
    // Less than the 8009 bytes of a full file, so the new one cannot be completed. The run still
    // ends with status 0 and leaves no partial file beside the old one.
    options.file_size_limit = 4096;
    GameRunResult r = Run(options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(file_bytes(S()), seed);
    EXPECT_EQ(folder_names(game() / "save"), Names{"static.sav"});
    EXPECT_NE(r.error_log.find("FIO error: "), std::string::npos) << r.error_log;
}

// Each block is added to the ones before, so the runs move from save to the data folder, the
// config folder and last the current folder, where static.sav has no subfolder.
TEST_F(SaveRun, TheSaveFolderIsTheFirstCandidateThatTakesFiles) {
    WriteStart(".quit\n");
    MakeFile(game() / "save");
    GameRunResult r = Run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(file_bytes(root() / "data" / "ZUDOVE" / "static.sav").size(), 8009u);
    EXPECT_EQ(folder_names(root() / "data" / "ZUDOVE"), Names{"static.sav"});
    EXPECT_EQ(file_bytes(game() / "save"), "keep");

    MakeFile(root() / "data");
    EXPECT_EQ(Run().status, 0);
    EXPECT_EQ(file_bytes(root() / "config" / "ZUDOVE" / "static.sav").size(), 8009u);
    EXPECT_EQ(folder_names(root() / "config" / "ZUDOVE"), Names{"static.sav"});

    MakeFile(root() / "config");
    EXPECT_EQ(Run().status, 0);
    EXPECT_EQ(file_bytes(game() / "static.sav").size(), 8009u);  // the current folder
}

TEST_F(SaveRun, APlantedProbeNameIsNeverFollowed) {
    WriteStart(".quit\n");
    fs::create_directories(game() / "save");
    MakeFile(root() / "victim");
    fs::create_symlink(root() / "victim", game() / "save" / ".____testdata____");
    EXPECT_EQ(Run().status, 0);
    EXPECT_EQ(file_bytes(S()).size(), 8009u);
    EXPECT_EQ(file_bytes(root() / "victim"), "keep");
    // The link itself has to survive too: the run settles on this folder without using or removing
    // the name that was taken.
    EXPECT_EQ(fs::read_symlink(game() / "save" / ".____testdata____"), root() / "victim");
}

class PackRun : public SaveRun {
protected:
    void WritePack(const std::string& file, std::string_view key, uint32_t version,
                   int which) const {
        // The script leaves its own number in G0, so static.sav tells which pack it was started
        // from.
        std::string start = ".var G0 which\n?which = " + std::to_string(which) + "\n.quit\n";
        Write(file, pack_build(key, version, {{"script", {{"start.txt", start}}}}));
    }
    std::string Which() const { return hex(file_bytes(S()).substr(4, 4)); }
};

TEST_F(PackRun, TheHighestVersionWinsThenTheFirstName) {
    WriteStart(".var G0 which\n?which = 1\n.quit\n");
    // a.dat and b.dat share version 1, so the name decides, and b is written first so that
    // creation order cannot pass for it. other.dat has version 9 but another key, and junk.dat is
    // random bytes: both are passed over without an ERROR.txt. The script from WriteStart, number
    // 1, loses to the packs.
    WritePack("b.dat", ruvima_pack_key, 1, 3);
    WritePack("a.dat", ruvima_pack_key, 1, 2);
    WritePack("other.dat", "another key", 9, 9);
    std::string junk(4096, '\0');
    std::mt19937 random(12);
    for (char& byte : junk) byte = char(random());
    Write("junk.dat", junk);

    GameRunResult r = Run();
    EXPECT_EQ(Which(), "02 00 00 00");
    EXPECT_FALSE(fs::exists(game() / "ERROR.txt")) << r.error_log;

    // Version 2 beats both, and the capitals show that the extension is matched without case.
    WritePack("HI.DAT", ruvima_pack_key, 2, 4);
    Run();
    EXPECT_EQ(Which(), "04 00 00 00");

    fs::remove(game() / "HI.DAT");
    // Cut to four bytes past a block header, a.dat no longer holds its contents, so b.dat wins
    // with 3. The damage is reported once.
    fs::resize_file(game() / "a.dat", pack_header_size + pack_block_header_size + 4);
    r = Run();
    EXPECT_EQ(Which(), "03 00 00 00");
    EXPECT_EQ(count_of(r.error_log, "FIO error: "), 1u) << r.error_log;
}

}  // namespace
