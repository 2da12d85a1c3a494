// The scenario virtual machine: reads files through its host, compiles them, keeps a stack
// of running files, steps the top one, and writes and reads its state for the save data.
// A game derives from it and supplies the five host operations.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "base/buffer.h"
#include "base/smart_ptr.h"
#include "base/stream.h"
#include "scenario/script_code.h"
#include "scenario/script_state.h"

class Script {
public:
    struct Code : ScriptCode {};

    // One running file. It holds a share of its code, so a command may drop every running
    // file (a "load", a state restore) and still finish what it does with its instance.
    class Inst final : public ScriptState {
    public:
        Inst(Script& owner, const smart_ptr<Code>& code, std::string name);
        ~Inst() = default;

        void Load(const std::string& file) override { owner_.Load(file); }
        void Call(const std::string& file) override { owner_.Call(file); }

        const std::string& name() const { return name_; }
        Script& owner() const { return owner_; }

    private:
        smart_ptr<Code> code_share_;
        std::string name_;
        Script& owner_;
    };

    // A VM state read from a save section, not yet in force.
    struct Restored {
        std::deque<smart_ptr<Code>> codes;
        std::deque<smart_ptr<Inst>> instances;
    };

    Script() = default;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Host interface. ReadFile fills the buffer with the whole file and raises when it is
    // missing; FindConst and VarID answer false (value untouched) for names they lack.
    virtual void ReadFile(const char* name, Buffer& buffer) = 0;
    virtual bool FindConst(const std::string& name, int32_t& value) = 0;
    virtual bool VarID(const std::string& name, int32_t& index) = 0;
    virtual void SetVar(uint32_t index, int32_t value) = 0;
    virtual int32_t GetVar(uint32_t index) = 0;

    // Drops every running and compiled file, then calls the named one.
    void Load(const std::string& name);
    // Reads, compiles and starts the file on top of the running ones; a failure leaves both
    // stacks as they were.
    void Call(const std::string& name);
    // False when nothing ran or the top file ended in this step.
    bool Step();

    void Save(stream_out& out) const;
    // All or nothing: a bad section or a file that fails leaves the VM as it was.
    void Restore(stream_in& in);
    // The two halves of Restore, so that a caller can read every section of a save before
    // putting any into force.
    Restored ReadRestore(stream_in& in);
    void CommitRestore(Restored& restored);

    const std::deque<smart_ptr<Inst>>& instances() const { return instances_; }
    const std::deque<smart_ptr<Code>>& codes() const { return codes_; }

protected:
    // The instances go first: they refer to the codes.
    ~Script();

private:
    smart_ptr<Inst> start(const std::string& name, smart_ptr<Code>& code);

    std::deque<smart_ptr<Code>> codes_;
    std::deque<smart_ptr<Inst>> instances_;
};
