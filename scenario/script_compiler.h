// Compiles the text of one scenario file: line kinds, labels, statements and their blocks,
// command lines through the registry, and message-text blocks with inline macros. It is
// also the compile-time interface the command hooks talk to.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenario/command.h"
#include "scenario/script_coder.h"

class Script;

// An open block of statements. The kinds are bits so that searches can take a mask.
struct ScriptBlock {
    enum Kind : int32_t { IF = 1, LOOP = 2, SWITCH = 4, SUB = 8, PLAIN = 16 };

    int32_t kind;
    uint32_t start;
    ScriptCoder::JumpList back;
    ScriptCoder::JumpList next;
    ScriptCoder::JumpList end;
    int32_t line;  // where it opened, for the report of a block never closed
};

class ScriptCompiler : public ScriptCommand::Context, public ScriptCoder {
public:
    using Block = ScriptBlock;

    static void Compile(Script& host, ScriptCode& code, const std::string& file_name,
                        const std::string& source);

    ScriptCompiler(Script& host, ScriptCode& code, std::string file_name);

    void CompileLines(const std::string& source);
    void Statement(const std::string& text);
    void Expression(const std::string& text);
    void FlushText();
    void EmitText(ScriptCommand::Arg& pieces);
    void SplitArgs(ScriptCommand::Arg& arg, std::string& text);
    Block& PushBlock(int32_t kind);
    Block& FindBlock(int32_t mask);
    void EndBlock();
    void NextBranch(Block& block);

    std::string Position() override;
    std::string FileName() override { return file_name_; }
    int32_t Page() override { return page_; }
    ScriptBlock& BeginBlock() override { return PushBlock(Block::PLAIN); }
    void BeginSwitch() override;
    void ReadBlock(std::string& out) override;
    void ReadLines(ScriptCommand::Arg& out) override;
    void Emit(ScriptCommand::Param& param) override;
    using ScriptCoder::Emit;

private:
    void command_line(const std::string& keyword, std::string& arguments);
    void jump_statement(ScriptCoder::JumpList& jumps, std::string& arguments, uint32_t op,
                        uint32_t conditional_op);
    int32_t case_value(const std::string& word);
    void close_open_blocks();

    std::string file_name_;
    Script& host_;
    std::vector<std::string> lines_;
    int32_t line_number_ = 0;
    uint32_t line_start_ = 0;
    int32_t page_ = 0;
    std::vector<std::string> pending_text_;
    uint32_t command_hash_ = 0;
    BindList subs_;
    BindList labels_;
    std::vector<Block> blocks_;
};
