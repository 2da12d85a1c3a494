// The engine's thin binding over one script VM. Every operation logs a failure as
// "<context>: <last error>" and goes on; none raises on its own. Exceptions raised by engine
// code inside a script call pass through untouched; `Section` still restores the stack.
#pragma once
#include <squirrel.h>

#include <string>
#include <vector>

#include "base/stream.h"

class Veltra {
public:
    using Strings = std::vector<std::string>;

    // Saves the stack top and sets it back on leaving, also when an exception passes.
    class Section {
    public:
        explicit Section(HSQUIRRELVM v) : v_(v), top_(sq_gettop(v)) {}
        ~Section() { sq_settop(v_, top_); }
        Section(const Section&) = delete;
        Section& operator=(const Section&) = delete;

    private:
        HSQUIRRELVM v_;
        SQInteger top_;
    };

    // Opens a VM (1024 stack slots) with the engine's error handlers and the string, math,
    // io and system libraries; the root table is left pushed.
    Veltra();
    // Wraps a VM owned elsewhere.
    explicit Veltra(HSQUIRRELVM v) : v_(v), owning_(false) {}
    ~Veltra();
    Veltra(const Veltra&) = delete;
    Veltra& operator=(const Veltra&) = delete;

    HSQUIRRELVM vm() const { return v_; }

    // Table indices refer to the stack as it is before the operation. Each returns whether
    // the VM accepted it.
    bool Find(SQInteger table, const char* name);
    bool AsignInt(SQInteger table, const char* name, SQInteger value);
    bool BindInt(SQInteger table, const char* name, SQInteger value);
    bool SetString(SQInteger table, const char* name, const char* value);
    bool NewClass();
    bool Bind(SQInteger table, const char* name, SQInteger value);
    bool Func(SQInteger table, const char* name, SQFUNCTION function, const char* mask,
              SQInteger params);
    bool Func(SQInteger table, const char* name, SQFUNCTION function);

    // One letter per value from stack index 1 to the top; types without a letter give NUL.
    std::string Signature() const;
    // Raises a script error with the formatted text (cut to 255 bytes); natives return it.
    SQInteger Error(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Writes the top value as one record; the stack is left as it was.
    void WriteValue(stream_out& out);
    // Reads one record and pushes exactly one value (null for anything unreadable).
    void ReadValue(stream_in& in);

    // Writes the compiled closure of `text`, or the compile error's text when it fails.
    void Compile(stream_out& out, const char* source, const char* text);
    // The stored closure called with the root table as `this`; its number result, else 0.
    int Call(stream_in& in);
    int CallWithArgs(stream_in& in, const Strings& args, const Strings& items);
    int CallWithArgsNoResult(stream_in& in, const Strings& args);

    // Calls the value below the `params` pushed ones (the first being `this`), errors going
    // to the error handler; a failure is logged as "Veltra::Call". The arguments are popped
    // and, with `result`, the returned value is pushed.
    bool CallPushed(SQInteger params, bool result);

    // Logs the VM's last error under the context name; nothing when it is null.
    void LogLastError(const char* context) const;
    // The value at `index` as an integer when it is a number (floats truncated), else 0.
    int NumberAt(SQInteger index) const;

    static void OnCompileError(HSQUIRRELVM v, const SQChar* description, const SQChar* source,
                               SQInteger line, SQInteger column);
    static SQInteger OnError(HSQUIRRELVM v);
    static void Print(HSQUIRRELVM v, const SQChar* format, ...);

private:
    SQInteger absolute(SQInteger index) const;
    // sq_set (`existing`) or sq_newslot of the pushed name and value into the table.
    bool StorePushed(SQInteger table, bool existing, const char* context);
    // Calls the value read from `in` with the root table and `arrays` string arrays.
    bool CallStored(stream_in& in, const Strings* arrays[], int count, bool result);

    HSQUIRRELVM v_;
    bool owning_;
};

// The byte-count callbacks of the closure stream; `up` is a stream_out* or a stream_in*.
SQInteger closure_write_fn(SQUserPointer up, SQUserPointer buffer, SQInteger size);
SQInteger closure_read_fn(SQUserPointer up, SQUserPointer buffer, SQInteger size);
