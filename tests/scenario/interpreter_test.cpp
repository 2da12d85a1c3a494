/*
 * Feeds hand-assembled words to a script state and checks registers, return stack, position and
 * host variables after each Run. One Run goes on through plain operations until an operation
 * yields, which returns true, or until the position is past the last word, which returns false.
 * Tests fill the fixture's code and build the state on it and the host. Calls to commands end in
 * the probe, whose records are kept in a global list that SetUp empties.
 */
#include <gtest/gtest.h>

#include <climits>

#include "scenario/script_state.h"
#include "tests/scenario/scenario_test_util.h"
#include "tests/scenario/support/test_host.h"
#include "tests/support/log_capture.h"
#include "tests/support/raised.h"

namespace {

using namespace script_op;
using test::word;
using test::word_imm;

// Records what a named-values call carried; "goto" makes it jump from inside its run.
struct ProbeRecord {
    int32_t number;
    std::string text;
};
std::vector<ProbeRecord> probe_records;

class ProbeCommand : public ScriptCommand {
public:
    ProbeCommand() { Register("probe", this); }
    // Does nothing, since the tests write the probe's call words by hand.
    void Compile(Context&, Arg&) override {}
    void Execute(Instance& instance, Param& param) override {
        // A size above zero marks a raw call. Its bytes are recorded with the number -1, and the
        // named values are not looked at.
        if (param.size() > 0) {
            std::string bytes(param.size(), '\0');
            param.read(bytes.data(), param.size());
            probe_records.push_back({-1, bytes});
            return;
        }
        probe_records.push_back({param["k"].number, param["k"].text});
        // Runs for named-values calls without a "goto" option too; the text is then empty, and
        // Goto with an empty name does nothing.
        instance.Goto(param["goto"].text);
    }
};
ProbeCommand probe_command;

using State = test::TestState;

class Interpreter : public ::testing::Test {
protected:
    void SetUp() override { probe_records.clear(); }

    test::TestHost host;
    ScriptCode code;
    test::LogCapture log;
};

TEST_F(Interpreter, EmptyProgramEndsAtOnce) {
    State state(host, code);
    EXPECT_FALSE(state.Run());
    EXPECT_EQ(state.pc(), 0u);
}

// With nothing to return to, the position becomes 3, the size of the code, so neither 31 is
// executed. The RET itself still yields, and only the next Run reports the end.
TEST_F(Interpreter, ReturnWithEmptyStackEndsTheFile) {
    code.code = {word(RET, 0, 0, 0), word(31, 0, 0, 0), word(31, 0, 0, 0)};
    State state(host, code);
    EXPECT_TRUE(state.Run());
    EXPECT_EQ(state.pc(), 3u);
    EXPECT_FALSE(state.Run());
}

// CO pushes 1, the index of the word after it, and RET takes it back, so the SAVE runs after the
// routine has loaded 42.
TEST_F(Interpreter, GosubAndReturnUseTheStack) {
    // 0: CO 3; 1: SAVE r0 -> 2000; 2: JP 9 (past the end); 3: MOVE r0 := const 0; 4: RET
    code.constants = {42};
    code.code = {word_imm(CO, 0, 3), word_imm(SAVE, 0, 2000), word_imm(JP, 0, 9),
                 word(MOVE, 0, 128, 0), word(RET, 0, 0, 0)};
    State state(host, code);
    EXPECT_TRUE(state.Run());  // CO
    EXPECT_EQ(state.return_stack().size(), 1u);
    EXPECT_TRUE(state.Run());  // MOVE, RET
    EXPECT_TRUE(state.return_stack().empty());
    EXPECT_TRUE(state.Run());  // SAVE
    EXPECT_EQ(host.variables[2000], 42);
    EXPECT_TRUE(state.Run());   // a jump past the end yields ...
    EXPECT_FALSE(state.Run());  // ... and ends the file at the next step
}

// Register 0 is zero, so the skip goes from 1 to 6 in a program of two words. Unlike a jump, a
// skip does not yield, so the same Run already returns false.
TEST_F(Interpreter, SkipPastTheEndEndsWithinTheStep) {
    code.code = {word(IFZ, 0, 0, 5), word(31, 0, 0, 0)};
    State state(host, code);
    EXPECT_FALSE(state.Run());
}

TEST_F(Interpreter, ArithmeticTable) {
    struct Case {
        uint32_t op;
        int32_t b, c, result;
    } cases[] = {
        {ADD, INT32_MAX, 1, INT32_MIN},  // wraps
        {SUB, INT32_MIN, 1, INT32_MAX},
        {MUL, 65536, 65536, 0},
        {MUL, -3, 7, -21},
        {DIV, -7, 2, -3},
        {MOD, -7, 2, -1},
        {MOD, 7, -2, 1},
        {NEG, INT32_MIN, 0, INT32_MIN},
        {NEG, 5, 0, -5},
        {NOT, 0, 0, 1},
        {NOT, -4, 0, 0},
        {EQ, 3, 3, 1},
        {NE, 3, 3, 0},
        {LT, -1, 0, 1},
        {LE, 0, 0, 1},
        {LE, 1, 0, 0},
        {OR, 0, 5, 1},
        {OR, 0, 0, 0},
        {AND, 2, 5, 1},
        {AND, 2, 0, 0},
        {XOR, 2, 0, 1},
        {XOR, 2, 5, 0},
    };
    for (const Case& c : cases) {
        code = ScriptCode();
        code.constants = {c.b, c.c};
        // Operands 128 and 129 are the two constants just set. The SAVE is there to yield: without
        // it the operation would run off the end and Run would return false.
        code.code = {word(c.op, 3, 128, 129), word_imm(SAVE, 3, 7)};
        State state(host, code);
        EXPECT_TRUE(state.Run());
        EXPECT_EQ(state.reg(3), c.result) << "op " << c.op << " " << c.b << " " << c.c;
    }
}

// The MOVE puts 99 in register 2 first, so an unchanged 99 proves that the fault came before the
// write. The smallest int32 divided by -1 has no int32 result, and MOD refuses the same pair.
TEST_F(Interpreter, DivisionFaultsLeaveTheTargetUnwritten) {
    struct Case {
        uint32_t op;
        int32_t b, c;
        const char* message;
    } cases[] = {
        {DIV, 1, 0, "ゼロ除算"},
        {MOD, 1, 0, "ゼロ除算"},
        {DIV, INT32_MIN, -1, "オーバーフロー"},
        {MOD, INT32_MIN, -1, "オーバーフロー"},
    };
    for (const Case& c : cases) {
        code = ScriptCode();
        code.constants = {c.b, c.c, 99};
        code.code = {word(MOVE, 2, 130, 0), word(c.op, 2, 128, 129)};
        State state(host, code);
        EXPECT_EQ(test::raised_message([&] { state.Run(); }), c.message);
        EXPECT_EQ(state.reg(2), 99);
        EXPECT_EQ(log.last(), c.message);
    }
}

// Operands from 128 up name constant number operand - 128. So 131 is number 3 and 1023 is number
// 895, both beyond a pool of one entry.
TEST_F(Interpreter, ConstantOperandPastThePoolReadsZero) {
    code.constants = {5};
    // r1 := 5; r2 := r1 + const#3 (absent); r3 := const#3 + r1; MOVE r4 := const#3
    code.code = {word(MOVE, 1, 128, 0), word(ADD, 2, 131, 1), word(ADD, 3, 1, 131),
                 word(MOVE, 4, 1023, 0), word_imm(SAVE, 0, 1)};
    State state(host, code);
    EXPECT_TRUE(state.Run());
    EXPECT_EQ(state.reg(2), 5);
    EXPECT_EQ(state.reg(3), 5);
    EXPECT_EQ(state.reg(4), 0);
}

// The third Run starts at 3: IFNZ does not skip, IFEQ compares 0 with constant 0 and skips word 5,
// IFZ skips word 7, and LOAD yields.
TEST_F(Interpreter, ConditionalJumpsYieldTakenOrNotAndSkipsNever) {
    // r0 = 0. JPZ taken to 2, JPNZ not taken, IFNZ/IFEQ/IFZ run on without a yield.
    code.constants = {0};
    code.code = {word_imm(JPZ, 0, 2), word(31, 0, 0, 0),     word_imm(JPNZ, 0, 0),
                 word(IFNZ, 0, 0, 1), word(IFEQ, 0, 128, 1), word(31, 0, 0, 0),
                 word(IFZ, 0, 0, 1),  word(31, 0, 0, 0),     word_imm(LOAD, 5, 3)};
    host.variables[3] = 8;
    State state(host, code);
    EXPECT_TRUE(state.Run());
    EXPECT_EQ(state.pc(), 2u);
    EXPECT_TRUE(state.Run());
    EXPECT_EQ(state.pc(), 3u);
    EXPECT_TRUE(state.Run());  // the skips pass the two yielding 31s and reach LOAD
    EXPECT_EQ(state.reg(5), 8);
    EXPECT_FALSE(state.Run());
}

TEST_F(Interpreter, NoOperationsRunOnAndThe31stYields) {
    // NOP and 21 do nothing and go on; 31 does nothing and yields; MOVE reads a register.
    code.code = {word(NOP, 0, 0, 0), word(21, 0, 0, 0), word_imm(LOAD, 1, 3), word(31, 0, 0, 0),
                 word(MOVE, 2, 1, 0)};
    host.variables[3] = 8;
    State state(host, code);
    EXPECT_TRUE(state.Run());
    EXPECT_EQ(state.pc(), 3u);
    EXPECT_EQ(state.reg(1), 8);
    EXPECT_TRUE(state.Run());
    EXPECT_EQ(state.pc(), 4u);
    EXPECT_EQ(state.reg(2), 0);
    EXPECT_FALSE(state.Run());
    // The last Run returned false, yet the MOVE before the end was carried out.
    EXPECT_EQ(state.reg(2), 8);
}

// CONZ yields although it is not taken and leaves the stack empty. COZ at index 1 then pushes 2
// and goes to 3.
TEST_F(Interpreter, ConditionalGosubs) {
    code.constants = {1};
    // r0 = 0: COZ taken, CONZ not.
    code.code = {word_imm(CONZ, 0, 9), word_imm(COZ, 0, 3), word(31, 0, 0, 0), word(RET, 0, 0, 0)};
    State state(host, code);
    EXPECT_TRUE(state.Run());
    EXPECT_TRUE(state.return_stack().empty());
    EXPECT_TRUE(state.Run());
    ASSERT_EQ(state.return_stack().size(), 1u);
    EXPECT_EQ(state.return_stack().back(), 2u);
    EXPECT_EQ(state.pc(), 3u);
}

// The call takes 2 words plus 2 for each announced pair, so 6 here. The same key appears in the
// integer and the string group, and both land in one value that holds -5 and "txt".
TEST_F(Interpreter, NamedValuesCallRebuildsTheParam) {
    const uint32_t k = CommandHash("k");
    code.strings = {"txt"};
    code.code = {word(COM, 0, 1, 1), CommandHash("probe"), k, uint32_t(-5), k, 0};
    State state(host, code);
    EXPECT_TRUE(state.Run());
    ASSERT_EQ(probe_records.size(), 1u);
    EXPECT_EQ(probe_records[0].number, -5);
    EXPECT_EQ(probe_records[0].text, "txt");
    EXPECT_EQ(state.pc(), 6u);
}

// The first call passes 0 and an empty string explicitly, and the second passes no pairs. The
// probe must not be able to tell them apart.
TEST_F(Interpreter, ZeroAndEmptyReadLikeAbsentKeys) {
    const uint32_t k = CommandHash("k");
    code.strings = {""};
    code.code = {word(COM, 0, 1, 1), CommandHash("probe"), k, 0, k, 0,
                 word(COM, 0, 0, 0), CommandHash("probe")};
    State state(host, code);
    EXPECT_TRUE(state.Run());
    EXPECT_TRUE(state.Run());
    ASSERT_EQ(probe_records.size(), 2u);
    EXPECT_EQ(probe_records[0].number, probe_records[1].number);
    EXPECT_EQ(probe_records[0].text, probe_records[1].text);
}

// Five bytes take two data words, low byte first. The three 0xEE bytes that fill the last word lie
// beyond the announced length and must not reach the command.
TEST_F(Interpreter, RawCallRebuildsTheBytesAtPositionZero) {
    code.code = {word_imm(CODE, 0, 5), CommandHash("probe"), 0x04030201, 0xEEEEEE05};
    State state(host, code);
    EXPECT_TRUE(state.Run());
    ASSERT_EQ(probe_records.size(), 1u);
    EXPECT_EQ(probe_records[0].text, std::string("\x01\x02\x03\x04\x05"));
    EXPECT_EQ(state.pc(), 4u);
}

// The call covers words 0 to 3, so the position would normally become 4. The label's 5 must
// survive the end of the call, which leaves the 31 at word 4 unexecuted.
TEST_F(Interpreter, GotoFromACommandTakesEffectAtTheNextStep) {
    const uint32_t g = CommandHash("goto");
    code.strings = {"there"};
    code.labels = {{"there", 5}};
    code.code = {word(COM, 0, 0, 1), CommandHash("probe"), g, 0,
                 word(31, 0, 0, 0),  word_imm(LOAD, 0, 1)};
    host.variables[1] = 77;
    State state(host, code);
    EXPECT_TRUE(state.Run());
    EXPECT_EQ(state.pc(), 5u);
    EXPECT_TRUE(state.Run());
    EXPECT_EQ(state.GetResult(), 77);
}

TEST_F(Interpreter, GotoOfAnUnknownLabelRaises) {
    State state(host, code);
    state.Goto("");  // nothing
    EXPECT_EQ(state.pc(), 0u);
    EXPECT_EQ(test::raised_message([&] { state.Goto("nowhere"); }), "未定義のラベル「nowhere」");
}

// Announced counts are checked against the words present: two integer pairs need 2 + 4 = 6 words
// and there are 5, while 5 raw bytes need 4 words and there are 3.
TEST_F(Interpreter, MalformedCallsRaise) {
    const uint32_t probe = CommandHash("probe");
    struct Case {
        std::vector<uint32_t> words;
        const char* message;
    } cases[] = {
        // two integer pairs announced, one present
        {{word(COM, 0, 2, 0), probe, 1, 2, 3}, "コマンド・オーバーラン"},
        // hash word missing
        {{word(COM, 0, 0, 0)}, "コマンド・オーバーラン"},
        // string index 5 in a file with one string
        {{word(COM, 0, 0, 1), probe, 1, 5}, "コマンド・オーバーラン"},
        // 5 bytes need 2 data words
        {{word_imm(CODE, 0, 5), probe, 0}, "コード・オーバーラン"},
        {{word(COM, 0, 0, 0), 12345}, "未定義のコマンド"},
        {{word_imm(CODE, 0, 1), 12345, 7}, "未定義のコマンド"},
    };
    for (const Case& c : cases) {
        code = ScriptCode();
        code.strings = {"one"};
        code.code = c.words;
        State state(host, code);
        EXPECT_EQ(test::raised_message([&] { state.Run(); }), c.message) << c.words.size();
    }
    // The faults in calls to the probe were found before it was executed, so no partly filled
    // param was delivered.
    EXPECT_TRUE(probe_records.empty());
}

// SetResult also returns the value it stored. Since the result is register 0, a later operation
// that writes that register replaces it.
TEST_F(Interpreter, ResultIsRegisterZero) {
    State state(host, code);
    EXPECT_EQ(state.SetResult(-9), -9);
    EXPECT_EQ(state.GetResult(), -9);
    EXPECT_EQ(state.reg(0), -9);
}

}  // namespace
