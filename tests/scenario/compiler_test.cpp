/*
 * Compiles small scripts and checks them from two sides: what they do when a TestHost runs them,
 * and which words, labels and log lines the compiler produces. Running tests add a source to the
 * host, load or run it, then read the shared transcript and the host's variables. Golden tests
 * call ScriptCompiler::Compile directly and compare the code vector. The probe commands register
 * themselves during static initialization, so scripts can name them in the same way as built-in
 * commands.
 */
#include <gtest/gtest.h>

#include "scenario/script_compiler.h"
#include "tests/scenario/scenario_test_util.h"
#include "tests/scenario/support/stub_commands.h"
#include "tests/scenario/support/test_host.h"
#include "tests/support/log_capture.h"
#include "tests/support/raised.h"
#include "tests/support/text.h"

namespace {

using namespace script_op;
using test::join_lines;
using test::word;
using test::word_imm;

// Compile-time probes of the context: what ReadBlock and ReadLines hand over, and where the
// compiler then stands.
class BlockProbe : public ScriptCommand {
public:
    // Registration happens in the constructor, so the global object below is enough to make
    // ".readblock" known before a test starts.
    BlockProbe() { Register("readblock", this); }
    void Compile(Context& context, Arg&) override {
        std::string text;
        context.ReadBlock(text);
        // The position is taken after the read, so it shows the last line that ReadBlock consumed
        // rather than the line of the command.
        test::transcript().records.push_back("block[" + text + "]@" + context.Position());
        Param param;
        context.Emit(param);
    }
    void Execute(Instance&, Param&) override {}
};
class LinesProbe : public ScriptCommand {
public:
    LinesProbe() { Register("readlines", this); }
    void Compile(Context& context, Arg&) override {
        // A fresh Arg collects the lines that follow the command; the command's own arguments are
        // not used.
        Arg lines;
        context.ReadLines(lines);
        std::string record = "lines[";
        for (const std::string& line : lines) record += line + "|";
        test::transcript().records.push_back(record + "]@" + context.Position() + " " +
                                             context.FileName());
    }
    void Execute(Instance&, Param&) override {}
};
// Opens a plain block the way a command may: no code of its own, closed by ".end".
class PlainProbe : public ScriptCommand {
public:
    PlainProbe() { Register("plain", this); }
    void Compile(Context& context, Arg&) override {
        Param param;
        context.Emit(param);
        // Called after Emit, so the command's own two words stand before whatever the block
        // contains. The block itself adds no jump or closing word.
        context.BeginBlock();
    }
    void Execute(Instance&, Param&) override {}
};
BlockProbe block_probe;
LinesProbe lines_probe;
PlainProbe plain_probe;

struct RunCase {
    const char* name;
    std::string source;
    std::vector<std::string> records;
    std::vector<std::pair<uint32_t, int32_t>> variables;
};

class Compiler : public ::testing::Test {
protected:
    // Runs one script to its end on a fresh host, so variables do not carry over between cases. An
    // empty raised message means that nothing was thrown. The transcript is compared as a whole
    // and is not cleared here, so a caller with several cases must clear it before each one.
    void check(const RunCase& c) {
        test::TestHost host;
        host.add_file("f", c.source);
        EXPECT_EQ(test::raised_message([&] { host.run(); }), "") << c.name;
        EXPECT_EQ(test::transcript().records, c.records) << c.name;
        for (auto [index, value] : c.variables)
            EXPECT_EQ(host.GetVar(index), value) << c.name << " var " << index;
        EXPECT_TRUE(host.instances().empty()) << c.name;
    }
    test::LogCapture log;
};

// Expressions combine in a particular order. In S5, 1 - 2 * 3 + 4 is -9: the product 6 is formed
// first, 4 is added to it, and only then is the waiting 1 - applied, giving 1 - 10. The second
// line works the same way: 1 + (6 == 8) is 1. Operators of one rank still go left to right, which
// "case minimum" needs: 0 - 2147483647 - 1 reaches the smallest int32. S4 shows that assignment
// goes right to left, storing 5 in both variables.
TEST_F(Compiler, ScenariosRun) {
    // Bytes must be scanned as two-byte characters. Otherwise S3b would end its macro in the
    // middle of this character, and S3, whose trail byte is "[", would open one.
    const std::string dash = "\x81\x5D";  // its trail byte is "]"
    // In these rows variables a, b and c have the indexes 2000, 2001 and 2002, and TWO is the
    // constant 2. A retry in a switch evaluates the subject again: in "retry in switch", a becomes
    // 1, case 1 retries, a becomes 2 and case 2 runs. In "case literals", -017 matches minus
    // seventeen, so a signed literal is read as decimal despite its leading zero. An "if" with
    // nothing after it counts as true, both after a command and after "return".
    const RunCase cases[] = {
        {"S1",
         join_lines({"Hello", "World", "", "Next"}),
         {"text(\"Hello\",\"World\")", "text(\"Next\")"},
         {}},
        {"S2",
         join_lines({"A[x]B", "C"}),
         {"mode(\"nobreak\",\"nowait\")", "text(\"A\")", "macro(\"x\")", "mode()",
          "text(\"B\",\"C\")"},
         {}},
        {"S3", "\x81\x5B\x41", {"text(\"\x81\x5B\x41\")"}, {}},
        {"S3b",
         "[a" + dash + "b]",
         {"mode(\"nobreak\",\"nowait\")", "macro(\"a" + dash + "b\")", "mode()"},
         {}},
        {"S4", "?a = b = 5", {}, {{2000, 5}, {2001, 5}}},
        {"S5",
         join_lines({"?a = 1 - 2 * 3 + 4", "?b = 1 + 2 * 3 == 8"}),
         {},
         {{2000, -9}, {2001, 1}}},
        {"S6", join_lines({"?a = 3", "?b = 0 - 7", "?c = (a) + b"}), {}, {{2002, -4}}},
        {"S6b", join_lines({"?a = 3", "?b = 0 - 7", "?c = (a + b) - a"}), {}, {{2002, -7}}},
        {"S6c", join_lines({"?b = 0 - 7", "?c = (b == 1 + b * 2)"}), {}, {{2002, 0}}},
        {"S6d", "?\x83\x5B\x83\x8D = 7", {}, {{2003, 7}}},
        {"S7",
         join_lines({"?a = 6", ".if a == 5", ".rec five", ".elsif a == 6", ".rec six", ".else",
                     ".rec other", ".end"}),
         {"rec(\"six\")"},
         {}},
        {"S7 else",
         join_lines({"?a = 7", ".if a == 5", ".rec five", ".elsif a == 6", ".rec six", ".else",
                     ".rec other", ".end"}),
         {"rec(\"other\")"},
         {}},
        {"S8",
         join_lines(
             {"?a = 0", ".loop", "?a = a + 1", ".retry if a < 3", ".break", ".end", ".rec done"}),
         {"rec(\"done\")"},
         {{2000, 3}}},
        {"S9",
         join_lines({"?a = 2", ".switch a", ".rec skipped", ".case 1", ".rec one", ".case TWO 3",
                     ".rec two", ".case", ".rec dflt", ".end"}),
         {"rec(\"two\")"},
         {}},
        {"S9 default",
         join_lines({"?a = 9", ".switch a", ".case 1", ".rec one", ".case TWO 3", ".rec two",
                     ".case", ".rec dflt", ".end"}),
         {"rec(\"dflt\")"},
         {}},
        {"S9 none",
         join_lines({"?a = 9", ".switch a", ".case 1", ".rec one", ".end", ".rec after"}),
         {"rec(\"after\")"},
         {}},
        {"S10",
         join_lines({".gosub s", ".rec back", ".goto done", ".sub s", ".rec in", ".return",
                     ".rec never", ".end", "#done", ".rec end"}),
         {"rec(\"in\")", "rec(\"back\")", "rec(\"end\")"},
         {}},
        {"S11", join_lines({"?a = 0", ".rec x if a == 1", ".rec y if a == 0"}), {"rec(\"y\")"}, {}},
        {"S12",
         join_lines({".sel 2", ".case 1", ".rec one", ".case 2", ".rec two", ".end"}),
         {"rec(\"two\")"},
         {}},
        {"S20", join_lines({"?a = 1", "?b = a + 1"}), {}, {{2000, 1}, {2001, 2}}},
        {"S21",
         join_lines({"?a = 0", ".gosub s", ".rec after", ".goto e", ".sub s", ".return if a == 1",
                     ".rec insub", ".end", "#e"}),
         {"rec(\"insub\")", "rec(\"after\")"},
         {}},
        {"S21 a=1",
         join_lines({"?a = 1", ".gosub s", ".rec after", ".goto e", ".sub s", ".return if a == 1",
                     ".rec insub", ".end", "#e"}),
         {"rec(\"after\")"},
         {}},
        {"return if nothing",
         join_lines({".gosub s", ".rec after", ".goto e", ".sub s", ".return if", ".rec insub",
                     ".end", "#e"}),
         {"rec(\"after\")"},
         {}},
        {"S22", "x[y", {"text(\"x[y\")"}, {}},
        // Text just before a block's line is shown once: the block starts after it.
        {"text before a loop",
         join_lines({"?a = 0", "Hello", ".loop", "?a = a + 1", ".break if a == 3", ".end"}),
         {"text(\"Hello\")"},
         {{2000, 3}}},
        {"text before a retried loop",
         join_lines({"?a = 0", "Hi", ".loop", "?a = a + 1", ".retry if a < 2", ".break", ".end",
                     ".rec done"}),
         {"text(\"Hi\")", "rec(\"done\")"},
         {{2000, 2}}},
        {"[ without ] after a macro",
         "[m]a[b",
         {"mode(\"nobreak\",\"nowait\")", "macro(\"m\")", "mode()", "text(\"a[b\")"},
         {}},
        {"macro words and condition",
         "[m p q if a == 0]",
         {"mode(\"nobreak\",\"nowait\")", "macro(\"m\",\"p\",\"q\")", "mode()"},
         {}},
        {"text lines keep their blanks",
         join_lines({"Two words", "  and  more  "}),
         {"text(\"Two words\",\"and  more\")"},
         {}},
        {"text around a macro is not trimmed",
         "say [m a] it",
         {"mode(\"nobreak\",\"nowait\")", "text(\"say \")", "macro(\"m\",\"a\")", "mode()",
          "text(\" it\")"},
         {}},
        {"blank line ends text", join_lines({"A", "   ", "B"}), {"text(\"A\")", "text(\"B\")"}, {}},
        {"comment ends text", join_lines({"A", "; note", "B"}), {"text(\"A\")", "text(\"B\")"}, {}},
        // Files of one or two bytes fail the length test, so the short rows end in a line feed.
        {"dot alone is text", ".\n\n", {"text()"}, {}},
        {"goto #x",
         join_lines({".goto #x", ".rec skipped", "#x", ".rec one"}),
         {"rec(\"one\")"},
         {}},
        {"goto x", join_lines({".goto x", ".rec skipped", "#x", ".rec one"}), {"rec(\"one\")"}, {}},
        {"goto if taken",
         join_lines({"?a = 1", ".goto x if a == 1", ".rec skipped", "#x", ".rec one"}),
         {"rec(\"one\")"},
         {}},
        {"goto if not taken",
         join_lines({"?a = 0", ".goto x if a == 1", ".rec passed", "#x", ".rec one"}),
         {"rec(\"passed\")", "rec(\"one\")"},
         {}},
        {"label and sub share a name",
         join_lines({".gosub x", ".goto x", ".sub x", ".rec insub", ".end", "#x", ".rec atlabel"}),
         {"rec(\"insub\")", "rec(\"atlabel\")"},
         {}},
        {"if assigns",
         join_lines({".if a = 1", ".rec yes", ".end"}),
         {"rec(\"yes\")"},
         {{2000, 1}}},
        {"retry in switch",
         join_lines(
             {"?a = 0", ".switch a = a + 1", ".case 1", ".retry", ".case 2", ".rec two", ".end"}),
         {"rec(\"two\")"},
         {{2000, 2}}},
        {"retry in a command's switch",
         join_lines({".sel 1", ".case 1", "?a = a + 1", ".retry if a < 3", ".end"}),
         {},
         {{2000, 3}}},
        {"break in if in loop",
         join_lines(
             {"?a = 0", ".loop", "?a = a + 1", ".if a == 3", ".break", ".end", ".end", ".rec out"}),
         {"rec(\"out\")"},
         {{2000, 3}}},
        {"trailing if", ".rec x if", {"rec(\"x\")"}, {}},
        {"case literals",
         join_lines({"?a = 0 - 17", ".switch a", ".case 017", ".rec octal", ".case -017",
                     ".rec minus", ".end"}),
         {"rec(\"minus\")"},
         {}},
        {"case minimum",
         join_lines(
             {"?a = 0 - 2147483647 - 1", ".switch a", ".case -2147483648", ".rec min", ".end"}),
         {"rec(\"min\")"},
         {}},
        {"gosub if",
         join_lines({"?a = 1", ".gosub s if a", ".gosub s if a == 0", ".goto e", ".sub s",
                     ".rec in", ".end", "#e"}),
         {"rec(\"in\")"},
         {}},
        {"else attaches to the if",
         join_lines({"?a = 0", ".if a == 1", ".loop", ".else", ".rec else", ".end", ".end"}),
         {"rec(\"else\")"},
         {}},
    };
    for (const RunCase& c : cases) {
        // The transcript outlives the host, and check compares the whole record list, so leftovers
        // of the previous case would fail this one.
        test::transcript().clear();
        check(c);
    }
}

// The first text block sees page 0 and the second page 1, because the count goes up when a block
// is complete. The pages are there after Load alone, without a step being run, so they are
// gathered while compiling.
TEST_F(Compiler, PageCountsCompletedTextBlocks) {
    test::TestHost host;
    host.add_file("f", join_lines({"Hello", "World", "", "Next", ";", "[m]"}));
    host.Load("f");
    EXPECT_EQ(test::transcript().pages, (std::vector<int>{0, 1}));  // "[m]" alone calls no text
}

TEST_F(Compiler, LoopAndSubEndsAtTheEndOfTheFileAreClosedAndReported) {
    struct Case {
        std::string source;
        std::vector<bool> steps;
        std::vector<std::string> log;
    } cases[] = {
        {join_lines({".if a == 1", ".rec in"}),
         {true, true, false},
         {"ブロック終端が無い「f[1]」"}},
        {join_lines({".sub s", ".rec x"}), {true, false}, {"ブロック終端が無い「f[1]」"}},
        {join_lines({"?a = 0", ".loop", ".if a == 1", "?a = 5"}),
         {},
         {"ブロック終端が無い「f[3]」", "ブロック終端が無い「f[2]」"}},
    };
    for (const Case& c : cases) {
        test::TestHost host;
        log.clear();
        host.add_file("f", c.source);
        host.Load("f");
        EXPECT_EQ(log.lines(), c.log) << c.source;
        // The third case has no steps listed because it would not finish: a stays 0, so the "if"
        // is skipped and the loop starts over.
        if (!c.steps.empty()) {
            EXPECT_EQ(host.step_all(), c.steps) << c.source;
            // Both bodies were passed over by a jump, so the command inside did not run.
            EXPECT_TRUE(test::transcript().records.empty());
        }
    }
}

// The closing jump back to the start must be added at the end of the file too, and the break must
// land behind it. Without the jump, a would stop at 1.
TEST_F(Compiler, OpenLoopClosedAtTheEndStillLoops) {
    test::TestHost host;
    host.add_file("f", join_lines({"?a = 0", ".loop", "?a = a + 1", ".break if a == 4"}));
    host.run();
    EXPECT_EQ(host.var("a"), 4);
}

// A failing compile logs the specific cause first and raises a second message that gives the file
// and line. Unresolved labels are the exception: they can be known only after the last line, so no
// line is given and the cause itself is raised. "?2147483648" fails because the digits alone
// exceed the largest int32, although the negative literal is accepted in a case.
TEST_F(Compiler, ErrorRows) {
    std::string many;
    for (int i = 1; i <= 897; ++i) many += "?a = " + std::to_string(i) + "\n";
    struct Case {
        std::string source;
        std::string first;
        std::string raised;
    } cases[] = {
        {".end", "不正なブロック終端", "compile error: f[1]"},
        {join_lines({".rec", ".else"}), "対応するブロックが無い", "compile error: f[2]"},
        {".elsif a", "対応するブロックが無い", "compile error: f[1]"},
        {".case 1", "対応するブロックが無い", "compile error: f[1]"},
        {".break", "対応するブロックが無い", "compile error: f[1]"},
        {".if", "式が必要", "compile error: f[1]"},
        {".switch", "式が必要", "compile error: f[1]"},
        {"?\n\n", "式が必要", "compile error: f[1]"},
        {".loop x", "不正なパラメータ", "compile error: f[1]"},
        {".sub a b", "不正なパラメータ", "compile error: f[1]"},
        {".sub", "不正なパラメータ", "compile error: f[1]"},
        {".end x", "不正なパラメータ", "compile error: f[1]"},
        {join_lines({".if a", ".else x"}), "不正なパラメータ", "compile error: f[2]"},
        {join_lines({".loop", ".retry x"}), "不正なパラメータ", "compile error: f[2]"},
        {".goto a b", "不正なパラメータ", "compile error: f[1]"},
        {".gosub", "不正なパラメータ", "compile error: f[1]"},
        {".return x", "不正なパラメータ", "compile error: f[1]"},
        {".goto nowhere", "未解決ラベル「nowhere」", "未解決ラベル「nowhere」"},
        {".gosub nosub", "未解決ラベル「nosub」", "未解決ラベル「nosub」"},
        {join_lines({"#x", "#x"}), "重複定義「x」", "compile error: f[2]"},
        {".nosuch", "未定義のコマンド", "compile error: f[1]"},
        {"?1 2 3", "演算子が必要", "compile error: f[1]"},
        {"?1 2", "不正な終端", "compile error: f[1]"},
        {"?)\n", "不正な閉じ括弧", "compile error: f[1]"},
        {"?*2", "値が必要", "compile error: f[1]"},
        {"?08", "数値表記「08」が不正", "compile error: f[1]"},
        {"?2147483648", "数値表記「2147483648」が不正", "compile error: f[1]"},
        {"?zz", "未定義の識別子「zz」", "compile error: f[1]"},
        {"?a = [", "未定義の識別子「[」", "compile error: f[1]"},
        {"?5 = a", "不正な代入", "compile error: f[1]"},
        {"?(1 + 2", "ネスト不整合", "compile error: f[1]"},
        {"?1 + 2)", "ネスト不整合", "compile error: f[1]"},
        {join_lines({".switch a", ".case q"}), "「q」は定数ではない", "compile error: f[2]"},
        {join_lines({".switch a", ".case 08"}), "数値表記「08」が不正", "compile error: f[2]"},
        {join_lines({"Text", "more", "", ".rec x if zz"}), "未定義の識別子「zz」",
         "compile error: f[4]"},
        {join_lines({"Text", "[m if qq]"}), "未定義の識別子「qq」", "compile error: f[2]"},
        {many, "定数オーバー", "compile error: f[897]"},
    };
    for (const Case& c : cases) {
        test::TestHost host;
        // The capture belongs to the fixture and lives through the whole loop, so the lines of the
        // previous case have to go.
        log.clear();
        host.add_file("f", c.source);
        std::string raised = test::raised_message([&] { host.Load("f"); });
        // Only the first 40 characters are shown, since the source with 897 lines would swamp the
        // failure output.
        EXPECT_EQ(raised, c.raised) << c.source.substr(0, 40);
        std::vector<std::string> lines = log.lines();
        ASSERT_FALSE(lines.empty()) << c.source;
        EXPECT_EQ(lines.front(), c.first) << c.source.substr(0, 40);
        EXPECT_EQ(lines.back(), c.raised) << c.source.substr(0, 40);
        // Equal texts mean that the cause was raised directly and logged once; otherwise the cause
        // and the position make two lines.
        EXPECT_EQ(lines.size(), c.first == c.raised ? 1u : 2u) << c.source.substr(0, 40);
        EXPECT_TRUE(host.instances().empty());
        // A failed load must leave neither a running instance nor a cached code behind.
        EXPECT_TRUE(host.codes().empty());
    }
}

TEST_F(Compiler, FieldsTooLargeAreEmitErrors) {
    // A case with n values starts with an IFEQ that skips n words, so 1024 values need a skip of
    // 1024 where 1023 is the limit. These values would also exceed the 896 constants, but the
    // first IFEQ is refused before that point.
    std::string values;
    for (int i = 0; i < 1024; ++i) values += " " + std::to_string(i);
    struct Case {
        std::string source;
        std::string raised;
        std::string logged;
    } cases[] = {
        // a skip of 1024 does not fit the B field
        {join_lines({".switch a", ".case" + values}), "compile error: f[2]",
         "runtime error: ScriptCoder::Emit[27]"},
        // an index of 2^20 does not fit the immediate
        {"?big = 1", "compile error: f[1]", "runtime error: ScriptCoder::Emit[21]"},
    };
    for (const Case& c : cases) {
        test::TestHost host;
        // Gives the script a variable whose index is one past the largest 20-bit immediate,
        // 1048575.
        host.variable_ids["big"] = 1 << 20;
        log.clear();
        host.add_file("f", c.source);
        EXPECT_EQ(test::raised_message([&] { host.Load("f"); }), c.raised);
        EXPECT_EQ(log.lines().front(), c.logged);
    }
}

// The first word announces no integer pairs and two string pairs; the second is the hash of
// "call". The pairs follow in ascending key order, not in source order: the hash of "tag" is
// 162496 and that of "file" is 5314448. So "back" becomes string 0 and "sub" string 1.
TEST_F(Compiler, GoldenCallWords) {
    test::TestHost host;
    ScriptCode code;
    ScriptCompiler::Compile(host, code, "f", ".call sub#back");
    EXPECT_EQ(code.code,
              (std::vector<uint32_t>{0x08000002, 0x004E9B38, 0x00027AC0, 0, 0x00511790, 1}));
    EXPECT_EQ(code.strings, (std::vector<std::string>{"back", "sub"}));
}

// Jump immediates are absolute word indexes, and skips count from the word after the test. In the
// switch row, the IFEQ at 3 skips 2 words and the one at 4 skips 1, so both reach word 6, the body
// of the first case. That body is empty, so only its jump to the end at 7 is there. The default
// body is empty as well, which makes T2 and END the same index. In the first row the constant 1 is
// used twice but takes one pool entry, so both uses are operand 128.
TEST_F(Compiler, GoldenShapes) {
    struct Case {
        std::string source;
        std::vector<uint32_t> words;
    } cases[] = {
        {join_lines({"?a = 1", "?b = a + 1"}),
         {0x18020000, 0xB80007D0, 0xB00007D0, 0x30000080, 0xB80007D1}},
        // E, JPZ L1, body, JP END, L1: F, JPZ L2, body, JP END, L2: body, END:
        {join_lines({".if a", ".elsif b", ".else", ".end"}),
         {word_imm(LOAD, 0, 2000), word_imm(JPZ, 0, 3), word_imm(JP, 0, 6), word_imm(LOAD, 0, 2001),
          word_imm(JPZ, 0, 6), word_imm(JP, 0, 6)}},
        // START: body, JP START, END:
        {join_lines({".loop", ".break", ".retry", ".end"}),
         {word_imm(JP, 0, 3), word_imm(JP, 0, 0), word_imm(JP, 0, 0)}},
        // START: E, JP T1, JP END, T1: IFEQ 1 skip 2, IFEQ 2 skip 1, JP T2, body, JP END, T2: END:
        {join_lines({".switch a", ".case 1 2", ".case", ".end"}),
         {word_imm(LOAD, 0, 2000), word_imm(JP, 0, 3), word_imm(JP, 0, 7), word(IFEQ, 0, 128, 2),
          word(IFEQ, 0, 129, 1), word_imm(JP, 0, 7), word_imm(JP, 0, 7)}},
        // JP END, name: body, RET, END:
        {join_lines({".sub s", ".end", ".gosub s"}),
         {word_imm(JP, 0, 2), word(RET, 0, 0, 0), word_imm(CO, 0, 1)}},
        // a guarded return
        {join_lines({".return if a"}),
         {word_imm(LOAD, 0, 2000), word_imm(JPZ, 0, 3), word(RET, 0, 0, 0)}},
        // E, JPZ L, the command's code, L: (no argument bytes make a named-values call)
        {".rec if a",
         {word_imm(LOAD, 0, 2000), word_imm(JPZ, 0, 4), word(COM, 0, 0, 0), CommandHash("rec")}},
        // the stub writes "ab" as the bytes 02 61 62: one data word, its last byte 0
        {".rec ab", {word_imm(CODE, 0, 3), CommandHash("rec"), 0x00626102}},
        // a conditional goto jumps when the condition holds
        {join_lines({".goto x if a", "#x"}), {word_imm(LOAD, 0, 2000), word_imm(JPNZ, 0, 2)}},
    };
    for (const Case& c : cases) {
        test::TestHost host;
        ScriptCode code;
        // Calls the compiler without loading, so the words can be read from a local ScriptCode and
        // nothing is run.
        ScriptCompiler::Compile(host, code, "f", c.source);
        EXPECT_EQ(code.code, c.words) << c.source;
    }
}

// In the loop row, the plain call fills words 0 and 1, the break is word 2 and the loop's jump
// back is word 3, so the break goes to 4. The ".end" of the plain block adds no word. An "else"
// finds no "if" through the plain block and fails. A plain block left open at the end of the file
// is only logged, and the compile still succeeds.
TEST_F(Compiler, PlainBlocksOfACommandCloseAtEndAndHideFromSearches) {
    const uint32_t plain = CommandHash("plain");
    struct Case {
        std::string source;
        std::vector<uint32_t> words;  // empty: the compile fails
        std::vector<std::string> log;
    } cases[] = {
        {join_lines({".plain", ".end"}), {word(COM, 0, 0, 0), plain}, {}},
        // "break" looks past the plain block for the loop: JP END, then the loop's JP START.
        {join_lines({".loop", ".plain", ".break", ".end", ".end"}),
         {word(COM, 0, 0, 0), plain, word_imm(JP, 0, 4), word_imm(JP, 0, 0)},
         {}},
        {join_lines({".plain", ".break"}), {}, {"対応するブロックが無い", "compile error: f[2]"}},
        {join_lines({".plain", ".else"}), {}, {"対応するブロックが無い", "compile error: f[2]"}},
        {join_lines({"?a = 1", ".plain"}),
         {word(MOVE, 0, 128, 0), word_imm(SAVE, 0, 2000), word(COM, 0, 0, 0), plain},
         {"ブロック終端が無い「f[2]」"}},
    };
    for (const Case& c : cases) {
        test::TestHost host;
        ScriptCode code;
        log.clear();
        std::string error =
            test::raised_message([&] { ScriptCompiler::Compile(host, code, "f", c.source); });
        // Ties the two outcomes together: expected words require an empty error, and an empty list
        // requires a raised one.
        EXPECT_EQ(error.empty(), !c.words.empty()) << c.source;
        if (!c.words.empty()) {
            EXPECT_EQ(code.code, c.words) << c.source;
        }
        EXPECT_EQ(log.lines(), c.log) << c.source;
    }
}

// The blank after "#" is kept, so " x" and "x" would be different labels. Both labels here get
// address 2, the index after the MOVE and SAVE of the assignment.
TEST_F(Compiler, LabelsAreEverythingAfterTheHash) {
    test::TestHost host;
    ScriptCode code;
    ScriptCompiler::Compile(host, code, "f", join_lines({"?a = 1", "# x", "#y"}));
    EXPECT_EQ(code.labels, (std::map<std::string, uint32_t>{{" x", 2}, {"y", 2}}));
}

// ReadBlock keeps blank and comment lines as they stand, while ReadLines drops both. Each stops
// before the next line that starts with a dot and leaves it to be compiled, which is why ".rec z"
// still runs. The positions are those of the last lines read, 5 and 10.
TEST_F(Compiler, ContextReadsLines) {
    test::TestHost host;
    host.add_file("f", join_lines({".readblock", "one", "", ";c", "two", ".readlines", "x", "",
                                   ";c", "y", ".rec z"}));
    host.run();
    EXPECT_EQ(test::transcript().records,
              (std::vector<std::string>{"block[one\n\n;c\ntwo\n]@f[5]", "lines[x|y|]@f[10] f",
                                        "rec(\"z\")"}));
}

// The end of the file ends the list just as a command line does. The blanks around "y" are
// removed, and the reported name follows the loaded file, "g".
TEST_F(Compiler, ContextReadsToTheEndOfTheFile) {
    test::TestHost host;
    host.add_file("g", join_lines({".readlines", "x", "  y  "}));
    host.Load("g");
    EXPECT_EQ(test::transcript().records, (std::vector<std::string>{"lines[x|y|]@g[3] g"}));
}

}  // namespace
