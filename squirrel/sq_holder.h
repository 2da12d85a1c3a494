// The holder of the game's one script VM, and the engine's three ways into the scripts: the
// integer settings of their table "Config", writing one back (their "SaveConfig" then runs),
// and passing a text through one of their functions by name.
#pragma once
#include <string>

#include "squirrel/veltra.h"

class SQ_ {
public:
    // Opens the VM and registers the Script API (through the embedding host) and "com". A
    // later holder starts afresh: a new VM, and every "com" command emptied.
    SQ_();
    // Closes the VM; the entry points then do nothing.
    ~SQ_();
    SQ_(const SQ_&) = delete;
    SQ_& operator=(const SQ_&) = delete;

    // A number of "Config"; 0 for a missing key or a value that is not a number.
    static int GetConfig(const char* key);
    // Changes a key "Config" already holds, then calls "SaveConfig".
    static void SetConfig(const char* key, int value);
    // What the named script function makes of `text`; the text unchanged when the function is
    // missing or fails.
    static void CallStringFunction(std::string& result, const char* name, const char* text);

    // The open VM; nullptr while no holder lives.
    static Veltra* vm();

    // Creates the root object "com" in the root table on top of the stack.
    static void BindCom(Veltra& vm);

private:
    Veltra vm_;
};
