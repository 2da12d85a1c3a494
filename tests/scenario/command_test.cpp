/*
 * Pins down the hash that identifies commands and options, and the registry that maps such hashes
 * to command objects. Registration and lookup share one process-wide table, so a name registered
 * by one test stays taken for later ones. Param uses the same hash for its option keys.
 */
#include "scenario/command.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"
#include "tests/support/text.h"

namespace {

class NullCommand : public ScriptCommand {
public:
    void Compile(Context&, Arg&) override {}
    void Execute(Instance&, Param&) override {}
};

// From 0, each byte gives hash * 37 + byte in 32 bits: "if" is 105 * 37 + 102 = 3987.
TEST(CommandHash, FollowsTheMultiplyBy37Rule) {
    struct Case {
        const char* name;
        uint32_t hash;
    } cases[] = {
        {"", 0},
        {"if", 105 * 37 + 102},
        {"call", 5151544},
        {"tag", 162496},
        {"file", 5314448},
        {"system", 3912348985u},         // wraps past 2^32
        {"\x83\x5B", 0x83 * 37 + 0x5B},  // lead and trail bytes count as unsigned bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandHash(c.name), c.hash) << c.name;
        EXPECT_EQ(CommandHash(std::string(c.name)), c.hash) << c.name;
    }
}

TEST(CommandHash, StringStopsAtAnEmbeddedZero) {
    // The explicit length 4 keeps the zero and the "x" in the string; hashing still ends after
    // "if".
    EXPECT_EQ(CommandHash(std::string("if\0x", 4)), CommandHash("if"));
}

TEST(CommandRegistry, SecondRegistrationOfANameIsLoggedAndLoses) {
    // Static, because the registry hands these pointers out after the test has returned.
    static NullCommand first, second;
    test::LogCapture log;
    ScriptCommand::Register("x", &first);
    ScriptCommand::Register(&second, "x");
    EXPECT_EQ(second.hash(), CommandHash("x"));  // stored even when the name is taken
    EXPECT_EQ(ScriptCommand::Find("x"), &first);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.last(), test::BytesAre(std::string("「x」は定義済みコマンド")));
}

TEST(CommandRegistry, CollidingHashesRunAsTheFirstCommand) {
    // "ba" and "a\x86" hash alike: 98 * 37 + 97 == 97 * 37 + 134.
    static NullCommand first, second;
    // The common prefix leaves both hashes equal before the last two bytes, so the collision
    // carries over.
    ASSERT_EQ(CommandHash("collide\x62\x61"), CommandHash("collide\x61\x86"));
    test::LogCapture log;
    ScriptCommand::Register("collide\x62\x61", &first);
    ScriptCommand::Register("collide\x61\x86", &second);
    EXPECT_EQ(ScriptCommand::Find("collide\x61\x86"), &first);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(CommandRegistry, UnknownHashRaises) {
    test::LogCapture log;
    try {
        ScriptCommand::Find("no-such-command");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(std::string(e.what()), test::BytesAre(std::string("未定義のコマンド")));
    }
    // The failure is reported twice with the same text, once in the log and once in the exception.
    EXPECT_EQ(log.last(), "未定義のコマンド");
}

// Nothing here refers to the code that registers these two, so the test fails if the linker leaves
// it out.
TEST(CommandRegistry, CallAndLoadAreThereWithoutNamingTheirUnit) {
    EXPECT_EQ(ScriptCommand::Find("call")->hash(), 5151544u);
    EXPECT_EQ(ScriptCommand::Find("load")->hash(), CommandHash("load"));
}

TEST(CommandParam, AnAbsentOptionReadsAsZeroAndEmpty) {
    ScriptCommand::Param param;
    // Indexing by name hashes the name first, which is why the entry below is stored under
    // CommandHash("both").
    EXPECT_EQ(param["missing"].number, 0);
    EXPECT_EQ(param["missing"].text, "");
    param.values[CommandHash("both")] = {7, "seven"};
    EXPECT_EQ(param["both"].number, 7);
    EXPECT_EQ(param["both"].text, "seven");
}

}  // namespace
