/*
 * Translates scenario source line by line into instruction words. CompileLines goes by a line's
 * first character: text gathers in pending_text_ until FlushText turns it into commands, and "."
 * lines go to Statement, which handles control keywords itself and passes the rest to
 * command_line. Entries of blocks_ hold the jumps still waiting for a next branch, a start or an
 * end. Command hooks call back into Emit, BeginSwitch, ReadBlock and ReadLines, which share
 * line_number_ and command_hash_ with the code that called the hook.
 */
#include "scenario/script_compiler.h"

#include "base/error.h"
#include "base/strings.h"
#include "cp932/cp932.h"
#include "scenario/calc_compiler.h"
#include "scenario/script.h"

namespace {

constexpr const char* word_breaks = "\r\n\t ";

}  // namespace

void ScriptCompiler::Compile(Script& host, ScriptCode& code, const std::string& file_name,
                             const std::string& source) {
    ScriptCompiler compiler(host, code, file_name);
    compiler.CompileLines(source);
}

ScriptCompiler::ScriptCompiler(Script& host, ScriptCode& code, std::string file_name)
    : ScriptCoder(code), file_name_(std::move(file_name)), host_(host) {}

void ScriptCompiler::CompileLines(const std::string& source) {
    lines_ = string_split_lines(source);
    line_number_ = 0;
    page_ = 0;
    try {
        while (size_t(line_number_) < lines_.size()) {
            // The number moves on before the line is handled, so Position counts from 1 and
            // ReadBlock and ReadLines begin at the line after the command.
            const std::string line = lines_[size_t(line_number_++)];
            const char first = line.empty() ? '\0' : line[0];
            if (first == '\0' || first == ';') {
                FlushText();
            } else if (first == '#') {
                FlushText();
                std::string name = line.substr(1);
                // labels_ serves the gotos compiled from this file; DefineLabel stores the name in
                // the code for jumps looked up at run time.
                labels_.Define(name, size());
                DefineLabel(name.c_str());
            } else if (first == '.') {
                FlushText();
                // After the flush: text waiting before a loop or switch line is not part of
                // that block, or every pass of the loop would show it again.
                line_start_ = size();
                Statement(line.substr(1));
            } else if (first == '?') {
                FlushText();
                Expression(line.substr(1));
            } else {
                pending_text_.push_back(line);
            }
        }
        FlushText();
        close_open_blocks();
    } catch (...) {
        throw_error("compile error: %s", Position().c_str());
    }
    // Waits until every line is compiled, since a jump may name a sub or label further down.
    subs_.Resolve(*this);
    labels_.Resolve(*this);
}

// A block left open would keep jumps to address 0 and restart the file; close it as its
// ".end" would have, and say so.
void ScriptCompiler::close_open_blocks() {
    while (!blocks_.empty()) {
        log_error("ブロック終端が無い「%s[%d]」", file_name_.c_str(), int(blocks_.back().line));
        EndBlock();
    }
}

void ScriptCompiler::Expression(const std::string& text) {
    if (string_trim(text).empty()) throw_error("式が必要");
    // The value lands in register 0, which is also the register field of the jumps and tests
    // emitted here, as this compiler's own counter stays 0.
    CalcCompiler::Compile(host_, code_, text.c_str());
}

void ScriptCompiler::SplitArgs(ScriptCommand::Arg& arg, std::string& text) {
    // Stops at "if" and leaves the condition in text: "a b if x > 1" gives the words a and b and
    // leaves "x > 1".
    while (!text.empty()) {
        std::string word = string_split_first(text, word_breaks);
        if (word == "if") return;
        arg.push_back(word);
    }
}

ScriptBlock& ScriptCompiler::PushBlock(int32_t kind) {
    // line_start_ lies before the code of a switch expression, so a "retry" there evaluates the
    // expression again.
    blocks_.push_back(Block{kind, line_start_, {}, {}, {}, line_number_});
    return blocks_.back();
}

ScriptBlock& ScriptCompiler::FindBlock(int32_t mask) {
    // Searched from the innermost block outwards, so a "break" inside an "if" reaches the loop or
    // switch around it.
    for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block)
        if (block->kind & mask) return *block;
    throw_error("対応するブロックが無い");
}

void ScriptCompiler::NextBranch(Block& block) {
    // The jump that closes the finished branch is written before the waiting tests are patched, so
    // a failed test lands behind it, at the new branch.
    block.end.Add(size());
    Emit(script_op::JP, 0);
    block.next.Fix(*this, size());
}

void ScriptCompiler::EndBlock() {
    if (blocks_.empty()) throw_error("不正なブロック終端");
    Block& block = blocks_.back();
    if (block.kind == Block::LOOP) {
        block.back.Add(size());
        Emit(script_op::JP, 0);
    } else if (block.kind == Block::SUB) {
        Emit(script_op::RET);
    }
    // Patched after the closing JP or RET: a "break" aimed at the JP itself would start the loop
    // again. For an "if" without "else", next brings the failed test here.
    block.next.Fix(*this, size());
    block.back.Fix(*this, block.start);
    block.end.Fix(*this, size());
    blocks_.pop_back();
}

int32_t ScriptCompiler::case_value(const std::string& word) {
    if ((word[0] >= '0' && word[0] <= '9') || word[0] == '-')
        return CalcCompiler::ParseNumber(word);
    int32_t value = 0;
    if (!host_.FindConst(word, value)) throw_error("「%s」は定数ではない", word.c_str());
    return value;
}

// "goto", "gosub", "retry" and "break": an optional condition turns the jump into its
// conditional form.
void ScriptCompiler::jump_statement(ScriptCoder::JumpList& jumps, std::string& condition,
                                    uint32_t op, uint32_t conditional_op) {
    if (!condition.empty()) {
        Expression(condition);
        op = conditional_op;
    }
    // Taken after the condition, whose words come before the jump.
    jumps.Add(size());
    Emit(op, 0);
}

void ScriptCompiler::Statement(const std::string& text) {
    std::string arguments = string_trim(text);
    const std::string keyword = string_split_first(arguments, word_breaks);
    auto bad_parameter = [] { throw_error("不正なパラメータ"); };

    if (keyword == "end") {
        if (!arguments.empty()) bad_parameter();
        EndBlock();
    } else if (keyword == "sub") {
        std::vector<std::string> words = string_split(arguments, word_breaks);
        if (words.size() != 1) bad_parameter();
        Block& block = PushBlock(Block::SUB);
        block.end.Add(size());
        Emit(script_op::JP, 0);
        subs_.Define(words[0], size());
    } else if (keyword == "if") {
        Expression(arguments);
        Block& block = PushBlock(Block::IF);
        block.next.Add(size());
        Emit(script_op::JPZ, 0);
    } else if (keyword == "elsif") {
        Block& block = FindBlock(Block::IF);
        NextBranch(block);
        Expression(arguments);
        block.next.Add(size());
        Emit(script_op::JPZ, 0);
    } else if (keyword == "else") {
        if (!arguments.empty()) bad_parameter();
        NextBranch(FindBlock(Block::IF));
    } else if (keyword == "switch") {
        Expression(arguments);
        Block& block = PushBlock(Block::SWITCH);
        // Leads straight to the first case's tests, and each failed set jumps on to the next. No
        // body runs in between, so register 0 still holds the value.
        block.next.Add(size());
        Emit(script_op::JP, 0);
    } else if (keyword == "case") {
        Block& block = FindBlock(Block::SWITCH);
        NextBranch(block);
        std::vector<std::string> words = string_split(arguments, word_breaks);
        const uint32_t n = uint32_t(words.size());
        // n - i is the number of words between this IFEQ and the body: ".case 1 2" gives IFEQ,
        // IFEQ, JP, body, with distances 2 and 1.
        for (uint32_t i = 0; i < n; ++i)
            Emit(script_op::IFEQ, AddConst(case_value(words[i])), n - i);
        // A case with no words has no test, so its body runs for whatever value gets here.
        if (n > 0) {
            block.next.Add(size());
            Emit(script_op::JP, 0);
        }
    } else if (keyword == "loop") {
        if (!arguments.empty()) bad_parameter();
        PushBlock(Block::LOOP);
    } else if (keyword == "retry" || keyword == "break") {
        ScriptCommand::Arg words;
        SplitArgs(words, arguments);
        if (!words.empty()) bad_parameter();
        Block& block = FindBlock(Block::LOOP | Block::SWITCH);
        jump_statement(keyword == "retry" ? block.back : block.end, arguments, script_op::JP,
                       script_op::JPNZ);
    } else if (keyword == "goto" || keyword == "gosub") {
        ScriptCommand::Arg words;
        SplitArgs(words, arguments);
        if (words.size() != 1) bad_parameter();
        std::string name = words[0];
        if (!name.empty() && name[0] == '#') name.erase(0, 1);
        if (keyword == "goto")
            jump_statement(labels_.Refer(name), arguments, script_op::JP, script_op::JPNZ);
        else
            jump_statement(subs_.Refer(name), arguments, script_op::CO, script_op::CONZ);
    } else if (keyword == "return") {
        ScriptCommand::Arg words;
        SplitArgs(words, arguments);
        if (!words.empty()) bad_parameter();
        // A condition guards the return the way it guards a command.
        JumpList skip;
        if (!arguments.empty()) {
            Expression(arguments);
            skip.Add(size());
            Emit(script_op::JPZ, 0);
        }
        Emit(script_op::RET);
        skip.Fix(*this, size());
    } else {
        command_line(keyword, arguments);
    }
}

void ScriptCompiler::command_line(const std::string& keyword, std::string& arguments) {
    ScriptCommand::Arg arg;
    SplitArgs(arg, arguments);
    JumpList skip;
    if (!arguments.empty()) {
        Expression(arguments);
        skip.Add(size());
        Emit(script_op::JPZ, 0);
    }
    ScriptCommand* command = ScriptCommand::Find(keyword);
    // Must be set before the hook runs, because Emit takes the hash from here. The skip jump is
    // patched afterwards, so a false condition passes over all that the hook emitted.
    command_hash_ = command->hash();
    command->Compile(*this, arg);
    skip.Fix(*this, size());
}

void ScriptCompiler::EmitText(ScriptCommand::Arg& pieces) {
    ScriptCommand* command = ScriptCommand::Find(std::string());
    command_hash_ = command->hash();
    command->Compile(*this, pieces);
}

void ScriptCompiler::FlushText() {
    if (pending_text_.empty()) return;
    ScriptCommand::Arg pieces;
    bool macros = false;
    for (const std::string& line : pending_text_) {
        const char* cursor = line.c_str();
        for (;;) {
            // The second byte of a CP932 character can equal "[" or "]" (0x5B, 0x5D), so a plain
            // byte search could cut a character in two.
            const char* open = cp932_find(cursor, '[');
            // A "[" opens a macro only when its "]" is on the same line; else it is text.
            const char* close = open ? cp932_find(open + 1, ']') : nullptr;
            if (!close) break;
            // The mode is set once, before the first macro, and reset before the last piece of
            // text. "Hi [x] there" becomes mode nobreak nowait, text "Hi ", macro x, mode, text "
            // there".
            if (!macros) {
                Statement("mode nobreak nowait");
                macros = true;
            }
            if (open > cursor) pieces.emplace_back(cursor, open);
            if (!pieces.empty()) {
                EmitText(pieces);
                pieces.clear();
            }
            Statement("macro " + std::string(open + 1, close));
            cursor = close + 1;
        }
        if (*cursor) pieces.emplace_back(cursor);
    }
    if (macros) Statement("mode");
    if (!pieces.empty()) EmitText(pieces);
    ++page_;
    pending_text_.clear();
}

std::string ScriptCompiler::Position() {
    return string_format("%s[%d]", file_name_.c_str(), int(line_number_));
}

void ScriptCompiler::BeginSwitch() {
    // Like "switch" without an expression. A hook has to emit its call first: the JP written here
    // passes over whatever follows it up to the first case.
    Block& block = PushBlock(Block::SWITCH);
    block.next.Add(size());
    Emit(script_op::JP, 0);
}

void ScriptCompiler::ReadBlock(std::string& out) {
    while (size_t(line_number_) < lines_.size()) {
        const std::string& line = lines_[size_t(line_number_)];
        // The "." line is left unread, so CompileLines handles it next. Blank and ";" lines before
        // it are kept in the text.
        if (!line.empty() && line[0] == '.') break;
        out += line;
        out += '\n';
        ++line_number_;
    }
}

void ScriptCompiler::ReadLines(ScriptCommand::Arg& out) {
    while (size_t(line_number_) < lines_.size()) {
        const std::string& line = lines_[size_t(line_number_)];
        if (!line.empty() && line[0] == '.') break;
        // Unlike ReadBlock, drops blank and ";" lines; lines starting with "#" or "?" are taken as
        // data too.
        if (!line.empty() && line[0] != ';') out.push_back(line);
        ++line_number_;
    }
}

void ScriptCompiler::Emit(ScriptCommand::Param& param) {
    // A Param with neither bytes nor values still emits a two-word COM, so the command is called.
    if (param.size() > 0)
        EmitCode(command_hash_, param);
    else
        EmitCommand(command_hash_, param);
}
