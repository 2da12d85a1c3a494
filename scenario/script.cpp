/*
 * Drives a stack of running files. Call and ReadRestore both go through start, which reads a file
 * and pairs its code with a new instance; Step runs the back of instances_ and drops it when it
 * ends. Save writes the instances from bottom to top, and a restore builds complete replacement
 * stacks aside before CommitRestore swaps them in.
 */
#include "scenario/script.h"

#include <cstring>

#include "base/error.h"
#include "base/saved_string.h"
#include "scenario/save_io.h"
#include "scenario/script_compiler.h"

namespace {

constexpr char save_magic[4] = {'R', 'U', 'V', 'I'};

}  // namespace

Script::Inst::Inst(Script& owner, const smart_ptr<Code>& code, std::string name)
    : ScriptState(owner, *code), code_share_(code), name_(std::move(name)), owner_(owner) {}

Script::~Script() {
    instances_.clear();
    codes_.clear();
}

smart_ptr<Script::Inst> Script::start(const std::string& name, smart_ptr<Code>& code) {
    Buffer buffer;
    ReadFile(name.c_str(), buffer);
    // The magic comparison below reads four bytes, so a shorter file is refused first.
    if (buffer.size() < 4) throw_runtime_error("Script::Call", 110);
    code = smart_ptr<Code>(new Code);
    if (std::memcmp(buffer.data(), save_magic, 4) != 0) {
        // Cut at the first zero byte, and never past the buffer: a host need not add one.
        const char* text = reinterpret_cast<const char*>(buffer.data());
        std::string source(text, strnlen(text, buffer.size()));
        ScriptCompiler::Compile(*this, *code, name, source);
    }
    return smart_ptr<Inst>(new Inst(*this, code, name));
}

void Script::Load(const std::string& name) {
    // The stacks are emptied before the file is read, so when Call raises, nothing is left
    // running.
    instances_.clear();
    codes_.clear();
    Call(name);
}

void Script::Call(const std::string& name) {
    smart_ptr<Code> code;
    smart_ptr<Inst> inst = start(name, code);
    codes_.push_back(code);
    instances_.push_back(inst);
}

bool Script::Step() {
    if (instances_.empty()) return false;
    // Held for the whole step: the running command may replace every file.
    smart_ptr<Inst> top = instances_.back();
    if (top->Run()) return true;
    instances_.pop_back();
    return false;
}

void Script::Save(stream_out& out) const {
    save_write_u32(out, uint32_t(instances_.size()));
    for (size_t i = 0; i < instances_.size(); ++i) {
        write_string(out, instances_[i]->name());
        // The flag is true for the top instance alone.
        instances_[i]->SaveState(out, i + 1 == instances_.size());
    }
}

Script::Restored Script::ReadRestore(stream_in& in) {
    Restored restored;
    const uint32_t count = save_read_u32(in);
    // A record takes at least 9 bytes: an empty name, pc and depth.
    if (count > in.remaining() / 9) fail_invalid_save();
    for (uint32_t i = 0; i < count; ++i) {
        const std::string name = save_read_name(in);
        // ReadFile takes a C string, so a name with a zero byte inside would be cut to a
        // different, shorter one.
        if (name.find('\0') != std::string::npos) fail_invalid_save();
        smart_ptr<Code> code;
        smart_ptr<Inst> inst = start(name, code);
        inst->LoadState(in);
        restored.codes.push_back(code);
        restored.instances.push_back(inst);
    }
    return restored;
}

void Script::CommitRestore(Restored& restored) {
    instances_.swap(restored.instances);
    codes_.swap(restored.codes);
    // After the swap these are the old stacks; the instances go before the codes they refer to.
    restored.instances.clear();
    restored.codes.clear();
}

void Script::Restore(stream_in& in) {
    Restored restored = ReadRestore(in);
    CommitRestore(restored);
}
