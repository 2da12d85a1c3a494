// Scenario commands: the keyword registry that ties the compiler to the interpreter, the
// parameter record that travels from a command's compile hook to its run hook, and the two
// interfaces a command sees (the compiler at compile time, the running file at run time).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/buffer_io.h"

// h := h * 37 + byte, modulo 2^32, over the bytes up to the first zero.
uint32_t CommandHash(const char* name);
uint32_t CommandHash(const std::string& name);

struct ScriptBlock;

class ScriptCommand {
public:
    // One option value: a number and a text share the key's slot.
    struct Any {
        int32_t number = 0;
        std::string text;
    };

    // A call is encoded either as its raw bytes (when the stream holds any) or as its named
    // values; the run hook gets back only the half that was encoded.
    class Param : public buffer_io {
    public:
        std::map<uint32_t, Any> values;

        // Reading an option that the call does not carry gives 0 and "".
        Any& operator[](const char* name) { return values[CommandHash(name)]; }
    };

    using Arg = std::vector<std::string>;

    // What a compile hook may ask of the compiler of the file being compiled.
    class Context {
    public:
        virtual std::string Position() = 0;
        virtual std::string FileName() = 0;
        virtual int32_t Page() = 0;
        virtual ScriptBlock& BeginBlock() = 0;
        virtual void BeginSwitch() = 0;
        virtual void ReadBlock(std::string& out) = 0;
        virtual void ReadLines(Arg& out) = 0;
        virtual void Emit(Param& param) = 0;

    protected:
        ~Context() = default;
    };

    // What a running command may ask of the virtual machine that runs its file.
    class Instance {
    public:
        virtual void Load(const std::string& file) = 0;
        virtual void Call(const std::string& file) = 0;
        virtual void Goto(const std::string& label) = 0;
        virtual int32_t SetResult(int32_t value) = 0;
        virtual int32_t GetResult() = 0;

    protected:
        ~Instance() = default;
    };

    virtual void Compile(Context& context, Arg& arg) = 0;
    virtual void Execute(Instance& instance, Param& param) = 0;

    // Stores the name's hash in the command even when the hash is taken; a taken hash is
    // logged and the first command keeps it.
    static void Register(const std::string& name, ScriptCommand* command);
    static void Register(ScriptCommand* command, const char* name);
    // Raises "未定義のコマンド" for a hash nobody registered.
    static ScriptCommand* Find(const std::string& name);
    static ScriptCommand* Find(uint32_t hash);

    uint32_t hash() const { return hash_; }

protected:
    // Commands are global objects destroyed as their own class.
    ~ScriptCommand() = default;

private:
    uint32_t hash_;
};
