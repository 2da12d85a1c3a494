/*
 * Pins down how script_op operations become 32-bit words in a ScriptCode and which inputs the
 * coder refuses. The fixture's coder appends to the code, constants, strings and labels of the one
 * ScriptCode it was built on, so tests call the coder and then compare that shared object. Jump
 * targets may be unknown when a word is emitted, so a word can go out with address 0 and be
 * patched later through FixAddr or a BindList.
 */
#include <gtest/gtest.h>

#include "base/saved_string.h"
#include "scenario/script_coder.h"
#include "tests/scenario/scenario_test_util.h"
#include "tests/support/log_capture.h"
#include "tests/support/raised.h"

namespace {

using namespace script_op;
using test::word;
using test::word_imm;

class Coder : public ::testing::Test {
protected:
    ScriptCode code;
    ScriptCoder coder{code};
    test::LogCapture log;
};

// The operation sits in the top 5 bits, the nesting counter in the next 7, and the rest is one
// 20-bit immediate or two 10-bit fields. ADD at counter 2 with 1 and 129 gives 0x30000000 +
// 0x200000 + 0x400 + 0x81 = 0x30200481.
TEST_F(Coder, WordsCarryTheCounterInFieldA) {
    coder.Emit(RET);
    coder.Nest();
    coder.Emit(LOAD, 2000);
    coder.Nest();
    coder.Emit(ADD, 1, 129);
    EXPECT_EQ(code.code, (std::vector<uint32_t>{0xF0000000, 0xB01007D0, 0x30200481}));
}

// The returned operand is 128 plus the pool index. A 10-bit field ends at 1023, which leaves 1023
// - 127 = 896 constants.
TEST_F(Coder, ConstantsAreSharedAndThe897thRaises) {
    EXPECT_EQ(coder.AddConst(7), 128u);
    EXPECT_EQ(coder.AddConst(-1), 129u);
    EXPECT_EQ(coder.AddConst(7), 128u);
    for (int32_t v = 1000; code.constants.size() < 896; ++v) coder.AddConst(v);
    EXPECT_EQ(coder.AddConst(-1), 129u);  // a value already there still resolves
    EXPECT_EQ(test::raised_message([&] { coder.AddConst(5); }), "定数オーバー");
    EXPECT_EQ(code.constants.size(), 896u);
}

TEST_F(Coder, StringsAreAppendedEvenWhenEqual) {
    EXPECT_EQ(coder.AddString("x"), 0u);
    EXPECT_EQ(coder.AddString("x"), 1u);
}

// The counter has 7 bits in the word, so 127 is its last value. CheckNest raises here because the
// counter is not back at zero.
TEST_F(Coder, NestingIsBoundedAt127) {
    for (int i = 0; i < 127; ++i) coder.Nest();
    EXPECT_EQ(coder.counter(), 127u);
    EXPECT_EQ(test::raised_message([&] { coder.CheckNest(); }), "ネスト不整合");
    EXPECT_EQ(test::raised_message([&] { coder.Nest(); }), "ネスト数オーバー");
    ScriptCode other;
    ScriptCoder fresh(other);
    EXPECT_EQ(test::raised_message([&] { fresh.Unnest(); }), "ネスト不整合");
}

// Integer pairs come first, then string pairs, so key 20 appears in both groups. Key 10 has a zero
// number and gives only a string pair, and key 30 gives nothing.
TEST_F(Coder, NamedValuesCallSkipsZerosAndEmptiesInKeyOrder) {
    ScriptCommand::Param param;
    param.values[30] = {0, ""};
    param.values[20] = {5, "b"};
    param.values[10] = {0, "a"};
    param.values[40] = {-2, ""};
    coder.EmitCommand(0xABCD, param);
    EXPECT_EQ(code.code, (std::vector<uint32_t>{word(COM, 0, 2, 2), 0xABCD, 20, 5, 40, 0xFFFFFFFE,
                                                10, 0, 20, 1}));
    EXPECT_EQ(code.strings, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Coder, EmptyNamedValuesCallIsTheHashAlone) {
    ScriptCommand::Param param;
    param.values[1] = {};
    coder.EmitCommand(77, param);
    EXPECT_EQ(code.code, (std::vector<uint32_t>{word(COM, 0, 0, 0), 77}));
}

TEST_F(Coder, RawCallPacksBytesLittleEndianAndZeroFills) {
    ScriptCommand::Param param;
    param.write("\x01\x02\x03\x04\x05", 5);
    param.values[1] = {9, "ignored"};
    coder.EmitCode(0x1234, param);
    EXPECT_EQ(code.code, (std::vector<uint32_t>{0x10000005, 0x1234, 0x04030201, 0x00000005}));
    EXPECT_TRUE(code.strings.empty());
}

TEST_F(Coder, FixAddrKeepsOpAndRegister) {
    coder.Nest();
    coder.Emit(JPZ, 0);
    // The patch replaces only the low 20 bits, so JPZ and counter 1 survive.
    coder.FixAddr(0, 0xFFFFF);
    EXPECT_EQ(code.code[0], word_imm(JPZ, 1, 0xFFFFF));
    EXPECT_EQ(test::raised_message([&] { coder.FixAddr(1, 0); }),
              "runtime error: ScriptCoder::FixAddr[148]");
    EXPECT_EQ(test::raised_message([&] { coder.FixAddr(0, 1u << 20); }),
              "runtime error: ScriptCoder::FixAddr[148]");
    EXPECT_EQ(code.code[0], word_imm(JPZ, 1, 0xFFFFF));
}

TEST_F(Coder, FieldsThatDoNotFitRaise) {
    const std::string immediate_error = "runtime error: ScriptCoder::Emit[21]";
    const std::string field_error = "runtime error: ScriptCoder::Emit[27]";
    EXPECT_EQ(test::raised_message([&] { coder.Emit(LOAD, 1u << 20); }), immediate_error);
    EXPECT_EQ(test::raised_message([&] { coder.Emit(IFEQ, 128, 1024); }), field_error);
    EXPECT_EQ(test::raised_message([&] { coder.Emit(COM, 1024, 0); }), field_error);
    EXPECT_TRUE(code.code.empty());
    coder.Emit(LOAD, (1u << 20) - 1);
    coder.Emit(IFEQ, 1023, 1023);
    EXPECT_EQ(code.code.size(), 2u);
}

TEST_F(Coder, LabelsAndBindLists) {
    coder.Emit(NOP);
    coder.DefineLabel("x");
    EXPECT_EQ(code.labels.at("x"), 1u);
    EXPECT_EQ(test::raised_message([&] { coder.DefineLabel("x"); }), "重複ラベル「x」");

    ScriptCoder::BindList names;
    // The position is noted before the jump is emitted, so it is the index of the word that
    // Resolve will patch, here 1.
    names.Refer("b").Add(coder.size());
    coder.Emit(JP, 0);
    names.Refer("b").Add(coder.size());
    coder.Emit(CO, 0);
    names.Define("b", 9);
    names.Define("unused", 3);  // defined but never referred to: fine
    EXPECT_EQ(test::raised_message([&] { names.Define("b", 1); }), "重複定義「b」");
    names.Resolve(coder);
    EXPECT_EQ(code.code[1], word_imm(JP, 0, 9));
    EXPECT_EQ(code.code[2], word_imm(CO, 0, 9));

    ScriptCoder::BindList missing;
    // "zz" is referred to first, yet the error names "aa": unresolved names are reported in name
    // order.
    missing.Refer("zz");
    missing.Refer("aa");
    EXPECT_EQ(test::raised_message([&] { missing.Resolve(coder); }), "未解決ラベル「aa」");
}

}  // namespace
