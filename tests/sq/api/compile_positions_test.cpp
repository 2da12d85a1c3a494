// Where a compile error is reported: the line, and the characters consumed since the start
// or since the last line break between tokens (which counts as 1), the character looked at
// next not included; breaks inside comments and strings count as characters.
#include <string>

#include "tests/sq/support/vm_fixture.h"

namespace sq_test {
namespace {

// The compiler callback takes no user pointer, so its text is kept in this shared string.
std::string& reported() {
    static std::string text;
    return text;
}

// Source, line, column and description go into one string, so a single comparison checks all four.
void capture_compile_error(HSQUIRRELVM, const SQChar* desc, const SQChar* source, SQInteger line,
                           SQInteger column) {
    reported() = std::string(source) + " line = (" + std::to_string(line) + ") column = (" +
                 std::to_string(column) + ") : error " + desc;
}

// One source and its expected report, written without the source name, which the test puts in
// front as name plus ".nut".
struct PositionCase {
    const char* name;
    const char* source;
    const char* reported;  // empty: the source compiles
};

// In "local 5" the 5 is the seventh character, hence column 7 on the first line; after a line
// break counting starts at 1, so the same text gives 8. In block_comment_lines the breaks lie
// inside a comment: the line rises to 3, but the column runs on from the very start and reaches
// 39. In new_slot_of_local the error is found only after the value has been parsed and the
// semicolon read, so "a <- 2;" gives 1 + 7 = 8.
const PositionCase position_cases[] = {
    {"first_line", "local 5 = 1;\n", "line = (1) column = (7) : error expected 'IDENTIFIER'"},
    {"second_line", "print(\"x\");\nlocal 5 = 1;\n",
     "line = (2) column = (8) : error expected 'IDENTIFIER'"},
    {"blank_line_and_indent", "print(\"x\")\n\n  local a = ;\n",
     "line = (3) column = (14) : error expression expected"},
    {"end_of_input", "local a = (1 +", "line = (1) column = (14) : error expression expected"},
    {"end_after_line_breaks", "local a = (1 +\n\n",
     "line = (3) column = (1) : error expression expected"},
    {"block_comment_lines", "print(\"x\"); /* one\ntwo\nthree */ local 5 = 1;\n",
     "line = (3) column = (39) : error expected 'IDENTIFIER'"},
    {"tab_on_first_line", "\tlocal 5 = 1;\n",
     "line = (1) column = (8) : error expected 'IDENTIFIER'"},
    {"tabs_after_line_break", "print(\"x\");\n\t\tlocal 5 = 1;\n",
     "line = (2) column = (10) : error expected 'IDENTIFIER'"},
    {"line_break_in_string", "local s = \"abc\ndef\";\n",
     "line = (1) column = (14) : error newline in a constant"},
    {"bad_escape", "print(\"x\");\nlocal s = \"ab\\qc\";\n",
     "line = (2) column = (15) : error unrecognised escaper char"},
    {"token_after_verbatim_lines", "local s = @\"a\nbb\nccc\" 5;\n",
     "line = (3) column = (23) : error end of statement expected (; or lf)"},
    {"line_comment", "// comment\nlocal 5 = 1;\n",
     "line = (2) column = (8) : error expected 'IDENTIFIER'"},
    {"crlf", "print(\"x\");\r\nlocal 5 = 1;\r\n",
     "line = (2) column = (8) : error expected 'IDENTIFIER'"},
    {"operator_without_operand", "local x = 1 +* 2;\n",
     "line = (1) column = (14) : error expression expected"},
    {"new_slot_of_local", "local a = 1;\na <- 2;\n",
     "line = (2) column = (8) : error can't 'create' a local slot"},
    {"assigned_outer", "local o = 1;\nlocal f = function() : (o) {\n  o = 2;\n}\n",
     "line = (3) column = (9) : error free variables cannot be modified"},
    {"new_slot_of_outer", "local o = 1;\nlocal f = function() : (o) { o <- 2; }\n",
     "line = (2) column = (37) : error free variables cannot be modified"},
    {"assigned_this", "function f() {\n  this = 1;\n}\n", ""},
    // a statement after a closing brace and ';' on the same line stays accepted
    {"statement_after_brace_and_semicolon", "local t = {a = 1}; print(\"x\\n\");\n", ""},
};

class CompilePositions : public VmTest {};

// All the cases share one VM, so each must leave neither text nor stack values for the next.
TEST_F(CompilePositions, ErrorsReportWhereTheLexerStands) {
    sq_setcompilererrorhandler(v, capture_compile_error);
    for (const PositionCase& c : position_cases) {
        // Without this, a case that reports nothing would be compared with the text of the case
        // before it.
        reported().clear();
        std::string source = c.source;
        std::string name = std::string(c.name) + ".nut";
        SQInteger top = sq_gettop(v);
        // The last argument must be SQTrue, or the callback is not called and there is no position
        // to compare.
        SQRESULT r = sq_compilebuffer(v, source.data(), static_cast<SQInteger>(source.size()),
                                      name.c_str(), SQTrue);
        // A successful compile leaves a closure on the stack and a failed one does not; this evens
        // out both.
        sq_settop(v, top);
        if (*c.reported == 0) {
            EXPECT_TRUE(SQ_SUCCEEDED(r)) << c.name << ": " << reported();
        } else {
            // r needs no check of its own: a source that compiles by mistake leaves the text empty
            // and fails the comparison.
            EXPECT_EQ(reported(), name + " " + c.reported) << c.name;
        }
    }
}

}  // namespace
}  // namespace sq_test
