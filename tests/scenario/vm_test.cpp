/*
 * Checks how the script VM loads, calls, steps, saves and restores files, using an in-memory host.
 * Scripts leave their trace in a shared transcript, which the tests compare with the expected
 * order of commands. Saved sections are compared byte by byte: a count, then for each running file
 * a name with a length byte, a position, and a return stack with its depth in front. Building
 * another host clears the transcript, so tests that make a second one see only what ran
 * afterwards.
 */
#include <gtest/gtest.h>

#include <random>

#include "base/memory_stream.h"
#include "tests/scenario/scenario_test_util.h"
#include "tests/scenario/support/stub_commands.h"
#include "tests/scenario/support/test_host.h"
#include "tests/support/log_capture.h"
#include "tests/support/raised.h"
#include "tests/support/text.h"

namespace {

using test::from_hex;
using test::join_lines;

std::vector<std::string> records() { return test::transcript().records; }

// The stream reads straight from the string, which therefore has to live until Restore returns.
void restore(test::TestHost& host, const std::string& bytes) {
    memory_in in(bytes.data(), uint32_t(bytes.size()));
    host.Restore(in);
}

class Vm : public ::testing::Test {
protected:
    test::TestHost host;
    test::LogCapture log;
};

TEST_F(Vm, EmptyVmStepsFalse) {
    EXPECT_FALSE(host.Step());
    EXPECT_EQ(host.save(), from_hex("00000000"));
}

TEST_F(Vm, CallResumesTheCallerAtItsTag) {
    host.add_file("f", join_lines({".call sub#back", ".rec skipped", "#back", ".rec back"}));
    host.add_file("sub", ".rec insub");
    host.run();
    EXPECT_EQ(records(), (std::vector<std::string>{"rec(\"insub\")", "rec(\"back\")"}));
}

// An empty name before the tag is still a file name: the host is asked for "", and the tag says
// where the caller goes on.
TEST_F(Vm, CallOfTheEmptyNameWithATag) {
    host.add_file("", ".rec empty");
    host.add_file("f", join_lines({".call #x", ".rec skipped", "#x", ".rec atx"}));
    host.run();
    EXPECT_EQ(records(), (std::vector<std::string>{"rec(\"empty\")", "rec(\"atx\")"}));
}

// No file is stored under "", so the host raises. The caller stays as the only instance.
TEST_F(Vm, CallWithoutArgumentAsksForTheEmptyName) {
    host.add_file("f", ".call");
    EXPECT_EQ(test::raised_message([&] { host.run(); }), "ロードエラー");
    EXPECT_EQ(host.instances().size(), 1u);
}

// The tag belongs to the caller and is looked up only after the callee has been pushed, so the
// error leaves both instances on the stack.
TEST_F(Vm, BadTagRaisesAfterTheCalleeIsPushed) {
    host.add_file("f", join_lines({".call sub#nope", ".rec after"}));
    host.add_file("sub", ".rec insub");
    host.Load("f");
    EXPECT_EQ(test::raised_message([&] { host.Step(); }), "未定義のラベル「nope」");
    ASSERT_EQ(host.instances().size(), 2u);
    EXPECT_EQ(host.instances().back()->name(), "sub");
}

TEST_F(Vm, EveryCallCompilesAfresh) {
    host.add_file("f", join_lines({".call sub", ".call sub"}));
    host.add_file("sub", ".rec s");
    host.run();
    EXPECT_EQ(records(), (std::vector<std::string>{"rec(\"s\")", "rec(\"s\")"}));
    // One code for "f" and one for each of the two calls. Codes stay listed after their instances
    // have ended.
    EXPECT_EQ(host.codes().size(), 3u);
}

TEST_F(Vm, LoadDropsEverything) {
    host.add_file("f", join_lines({".load other", ".rec never"}));
    host.add_file("other", ".rec other");
    host.Load("f");
    EXPECT_TRUE(host.Step());
    // One file with a five-byte name, at position 0 with no return addresses: nothing of "f" is
    // left.
    EXPECT_EQ(host.save(), from_hex("01000000 05") + "other" + from_hex("00000000 00000000"));
    EXPECT_EQ(host.codes().size(), 1u);
    host.step_all();
    EXPECT_EQ(records(), (std::vector<std::string>{"rec(\"other\")"}));
}

// The load happens inside a gosub, so the pending return must be dropped with the old instance.
// The host's variables survive: a becomes 1, 2, then 3, where the condition fails, the routine
// returns and "done" is recorded once.
TEST_F(Vm, LoadOfItselfRestartsWithFreshState) {
    host.add_file("f", join_lines({"?a = a + 1", ".gosub s", ".rec done", ".goto e", ".sub s",
                                   ".load f if a < 3", ".end", "#e"}));
    host.run();
    EXPECT_EQ(host.var("a"), 3);
    EXPECT_EQ(records(), (std::vector<std::string>{"rec(\"done\")"}));
}

// The command loads "f" over the instance that is running it and then stores a result on that old
// instance, which must stay alive until the command returns. Each step starts the file again, so
// the count stays at one.
TEST_F(Vm, CommandKeepsItsInstanceThroughALoad) {
    host.add_file("f", ".reload f");
    host.Load("f");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(host.Step());
    EXPECT_EQ(host.instances().size(), 1u);
}

TEST_F(Vm, SaveInsideACallAndRestore) {
    host.add_file("main", join_lines({".call sub", ".rec after"}));
    host.add_file("sub", join_lines({".save", ".rec s2"}));
    host.Load("main");
    host.step_all();
    // "main" waits at word 4, just after its call, and "sub" is at word 0, the save command
    // itself. The size is 4 for the count, 13 for "main" and 12 for "sub", 29 in all.
    const std::string section = from_hex("02000000 04") + "main" +
                                from_hex("04000000 00000000 03") + "sub" +
                                from_hex("00000000 00000000");
    EXPECT_EQ(test::transcript().last_save, section);
    EXPECT_EQ(section.size(), 29u);

    // Building this host clears the transcript, so the "save" expected below comes from the save
    // command running again after the restore.
    test::TestHost fresh;
    fresh.files = host.files;
    restore(fresh, section);
    EXPECT_EQ(fresh.save(), section);
    fresh.step_all();
    EXPECT_EQ(records(), (std::vector<std::string>{"save", "rec(\"s2\")", "rec(\"after\")"}));
}

TEST_F(Vm, ReturnStackIsSavedAndRegistersStartAtZero) {
    host.add_file("f", join_lines({".gosub s", ".rec back", ".goto e", ".sub s", "?a = 5", ".save",
                                   ".end", "#e"}));
    host.run();
    // The return address (1) is the word after the gosub.
    const std::string saved = test::transcript().last_save;
    // Count, length byte and "f", position, depth, and one return address: 18 bytes. From offset
    // 10 come the depth 1 and the return address 1.
    ASSERT_EQ(saved.size(), 4u + 2 + 4 + 4 + 4);
    EXPECT_EQ(saved.substr(0, 6), from_hex("01000000 01") + "f");
    EXPECT_EQ(saved.substr(10), from_hex("01000000 01000000"));
    test::transcript().clear();
    restore(host, saved);
    // Registers are not part of the section, so a restored instance starts with them at zero.
    EXPECT_EQ(host.instances().back()->reg(0), 0);  // it held 5 when the save was made
    host.step_all();
    EXPECT_EQ(records(), (std::vector<std::string>{"save", "rec(\"back\")"}));
}

TEST_F(Vm, EachRunningFileHasItsOwnRegisters) {
    host.add_file("f", join_lines({"?a = 5", ".call sub", "?b = 0 - 1", ".rec after"}));
    host.add_file("sub", join_lines({"?c = 7", ".rec s"}));
    host.Load("f");
    EXPECT_TRUE(host.Step());  // ?a = 5 leaves 5 in register 0
    EXPECT_TRUE(host.Step());  // the call
    ASSERT_EQ(host.instances().size(), 2u);
    // The callee starts with register 0 at zero although the caller's holds 5. Later the callee's
    // 7 must not reach the caller.
    EXPECT_EQ(host.instances().back()->reg(0), 0);
    EXPECT_TRUE(host.Step());  // ?c = 7 in the callee
    EXPECT_EQ(host.instances().back()->reg(0), 7);
    EXPECT_EQ(host.instances().front()->reg(0), 5);
    host.step_all();
    EXPECT_EQ(records(), (std::vector<std::string>{"rec(\"s\")", "rec(\"after\")"}));
    EXPECT_EQ(host.var("c"), 7);
    EXPECT_EQ(host.var("b"), -1);
}

// The length is stored in one byte, so a name of 300 bytes is cut to 255. The restore then asks
// for the cut name, which fails until a file with exactly that name exists.
TEST_F(Vm, LongNameIsCutOnSaving) {
    const std::string name(300, 'n');
    host.add_file(name, ".rec long");
    host.Load(name);
    const std::string saved = host.save();
    ASSERT_EQ(uint8_t(saved[4]), 255);
    test::TestHost other;
    other.add_file(name, ".rec long");
    EXPECT_EQ(test::raised_message([&] { restore(other, saved); }), "ロードエラー");
    other.add_file(name.substr(0, 255), ".rec cut");
    restore(other, saved);
    EXPECT_EQ(other.instances().back()->name(), name.substr(0, 255));
}

// A file that begins with these four bytes loads without an error but has nothing to run: its
// first step returns false and removes the instance.
TEST_F(Vm, MagicFileRunsNothing) {
    host.add_file("f", "RUVI.rec x");
    host.Load("f");
    EXPECT_EQ(host.instances().size(), 1u);
    EXPECT_FALSE(host.Step());
    EXPECT_TRUE(host.instances().empty());
    EXPECT_TRUE(records().empty());
}

// The test is on the buffer size with the host's zero: "ab" makes 3 bytes and is refused, "abc"
// makes 4 and passes. "g0" passes with 5 bytes, though only "ab" before its inner zero is used as
// text.
TEST_F(Vm, LengthTestCountsTheHostsZero) {
    host.add_file("f", "ab");
    host.add_file("g", "abc");
    host.add_file("g0", std::string("ab\0c", 4));
    EXPECT_EQ(test::raised_message([&] { host.Load("f"); }), "runtime error: Script::Call[110]");
    EXPECT_EQ(log.last(), "runtime error: Script::Call[110]");
    host.run("g");
    host.run("g0");  // the text ends at the zero byte
    EXPECT_EQ(records(), (std::vector<std::string>{"text(\"abc\")", "text(\"ab\")"}));
}

TEST_F(Vm, FailedCallLeavesTheStacks) {
    host.add_file("f", ".rec 1");
    host.add_file("bad", ".nosuch");
    host.Load("f");
    const std::string before = host.save();
    // "bad" fails while compiling and "missing" while reading. Both must fail before an instance
    // or a code is added.
    for (const char* name : {"bad", "missing"})
        EXPECT_NE(test::raised_message([&] { host.Call(name); }), "");
    EXPECT_EQ(host.instances().size(), 1u);
    EXPECT_EQ(host.codes().size(), 1u);
    EXPECT_EQ(host.save(), before);
}

// A faulting division must raise before its result is stored. In the second case a becomes
// -2147483648, and dividing that by -1 would give 2147483648, one more than an int32_t can hold.
TEST_F(Vm, RunTimeFaultsLeaveTheVariable) {
    struct Case {
        std::string source;
        const char* message;
        uint32_t variable;
    } cases[] = {
        {"?a = 1 / 0", "ゼロ除算", 2000},
        {join_lines({"?a = 0 - 2147483647 - 1", "?b = a / (0 - 1)"}), "オーバーフロー", 2001},
    };
    for (const Case& c : cases) {
        test::TestHost vm;
        log.clear();
        vm.add_file("f", c.source);
        vm.Load("f");
        std::string error;
        for (int i = 0; i < 10 && error.empty(); ++i)
            error = test::raised_message([&] { vm.Step(); });
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(log.last(), c.message);
        EXPECT_EQ(vm.GetVar(c.variable), 0);
        // The assignment before the fault has taken effect; only the faulting one is missing.
        if (c.variable == 2001) {
            EXPECT_EQ(vm.var("a"), INT32_MIN);
        }
    }
}

TEST_F(Vm, StepsOfASimpleFile) {
    host.add_file("f", join_lines({"?a = 1", "?b = a + 1"}));
    host.Load("f");
    EXPECT_EQ(host.step_all(), (std::vector<bool>{true, true, true, false}));
    // The literal 1 appears in both lines but takes one entry in the constants.
    EXPECT_EQ(host.codes().front()->constants, (std::vector<int32_t>{1}));
}

class Restore : public Vm {
protected:
    // "x" is the running file that a refused restore must leave alone. "main" and "sub" are only
    // stored, for the sections to name.
    void SetUp() override {
        host.add_file("x", join_lines({".rec 1", ".rec 2"}));
        host.add_file("main", join_lines({".call sub", ".rec after"}));
        host.add_file("sub", join_lines({".save", ".rec s2"}));
        host.Load("x");
        host.Step();
        before = host.save();
    }
    void expect_unchanged() {
        EXPECT_EQ(host.save(), before);
        EXPECT_EQ(host.codes().size(), 1u);
    }
    std::string before;
};

// Each row breaks one rule: the data ends early, the depth or count is larger than the data, a
// position or return address is not at the start of an instruction, or the name contains a zero
// byte. All must give the same message and leave the VM as it was.
TEST_F(Restore, BadSectionsAreRefusedAndChangeNothing) {
    const std::string good = from_hex("02000000 04") + "main" + from_hex("04000000 00000000 03") +
                             "sub" + from_hex("00000000 00000000");
    std::string pc_inside = good, pc_past = good;
    // Offset 9 is the low byte of the position of "main": 4 bytes of count, 1 of length and 4 of
    // name come before it.
    pc_inside[9] = 1;  // inside the words of ".call sub"
    pc_past[9] = 99;
    const std::string rows[] = {
        good.substr(0, 20),
        good.substr(0, 3),
        from_hex("01000000 04") + "main" + from_hex("00000000 FFFFFFFF"),
        from_hex("01000000 04") + "main" +
            from_hex("00000000 01000000 01000000"),                        // return inside a call
        from_hex("01000000 04") + "main" + from_hex("00000000 01000000"),  // depth without entries
        pc_inside,
        pc_past,
        from_hex("01000000 04") + std::string("ma\0n", 4) + from_hex("00000000 00000000"),
        from_hex("FFFFFFFF 00"),
        from_hex("01000000 09") + "main",
    };
    for (const std::string& row : rows) {
        log.clear();
        EXPECT_EQ(test::raised_message([&] { restore(host, row); }), "無効なセーブデータ")
            << test::hex_dump(row);
        expect_unchanged();
    }
}

TEST_F(Restore, PcAtTheEndAndOnBoundariesIsAccepted) {
    // "main" is 8 words: a named-values call of 4, a raw call of 4 (6 bytes of data).
    for (uint8_t pc : {0, 4, 8}) {
        // One file with one return address. Offset 9 is the low byte of the position and offset 17
        // that of the return address, so both are tried with each value. 8 is one past the last
        // word and is valid as the end of the code.
        std::string row = from_hex("01000000 04") + "main" + from_hex("00000000 01000000 00000000");
        row[9] = char(pc);
        row[17] = char(pc);
        EXPECT_EQ(test::raised_message([&] { restore(host, row); }), "") << int(pc);
    }
}

// The first entry is good and the second names a file the host doesn't have. The good one must not
// be installed before the whole section has been read.
TEST_F(Restore, MissingFileRaisesTheHostsError) {
    const std::string row = from_hex("02000000 01") + "x" + from_hex("00000000 00000000 04") +
                            "gone" + from_hex("00000000 00000000");
    EXPECT_EQ(test::raised_message([&] { restore(host, row); }), "ロードエラー");
    expect_unchanged();
}

TEST_F(Restore, CountZeroEmptiesTheVm) {
    restore(host, from_hex("00000000"));
    EXPECT_TRUE(host.instances().empty());
    EXPECT_TRUE(host.codes().empty());
    EXPECT_FALSE(host.Step());
}

// ReadRestore builds the new state beside the running one and CommitRestore puts it in place, so a
// caller can still give up between the two.
TEST_F(Restore, ReadingAndCommittingAreSeparate) {
    const std::string row = from_hex("01000000 04") + "main" + from_hex("04000000 00000000");
    memory_in in(row.data(), uint32_t(row.size()));
    Script::Restored restored = host.ReadRestore(in);
    expect_unchanged();
    host.CommitRestore(restored);
    EXPECT_EQ(host.save(), row);
}

TEST_F(Restore, DamagedSectionsNeverRunOutsideTheCode) {
    const std::string good = from_hex("02000000 04") + "main" + from_hex("04000000 00000000 03") +
                             "sub" + from_hex("00000000 00000000");
    // A fixed seed gives the same damaged rows on every run, so a failure can be repeated.
    std::mt19937 random(7);
    int accepted = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string row = good;
        // One to three bytes are overwritten. About a third of the new values are below 12, which
        // makes plausible positions, depths and lengths likelier; the rest can be any byte. About
        // a quarter of the rows are also cut short.
        for (int flips = 1 + int(random() % 3); flips > 0; --flips)
            row[random() % row.size()] = char(random() % 3 == 0 ? random() % 12 : random());
        if (random() % 4 == 0) row.resize(random() % row.size());
        log.clear();
        std::string error = test::raised_message([&] { restore(host, row); });
        if (!error.empty()) {
            EXPECT_TRUE(error == "無効なセーブデータ" || error == "ロードエラー")
                << test::hex_dump(row);
            continue;
        }
        ++accepted;
        // Whatever was accepted runs from instruction starts only; commands may still fail.
        for (int i = 0; i < 20 && !host.instances().empty(); ++i)
            test::raised_message([&] { host.Step(); });
    }
    // Without an accepted row the stepping above would never run and the test would prove nothing
    // about it.
    EXPECT_GT(accepted, 0);
}

}  // namespace
