// The script side's configuration and string hooks as the engine calls them: the table
// "Config" of the game's scripts and its "SaveConfig" function, and named string functions.
//
// This is the stand-in that serves until the Squirrel VM holder lands: its values come from
// sq_holder_stand_in.h (tests) or, for keys no test set, from RUVIMA_TEST_CONFIG ("KEY=N" pairs
// separated by commas).
#pragma once
#include <string>

class SQ_ {
public:
    // A number of "Config"; 0 for a missing key or a value that is not a number.
    static int GetConfig(const char* key);
    // Changes a key "Config" already holds, then calls "SaveConfig".
    static void SetConfig(const char* key, int value);
    // What the named script function makes of `text`; the text unchanged when the function is
    // missing or fails.
    static void CallStringFunction(std::string& result, const char* name, const char* text);
};
