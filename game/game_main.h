// GameMain: the base of every object that runs inside the main loop, and the game core's
// services as its static members: the shared screen and its snapshot, the message pump every
// waiting loop uses, presenting, the input state, the skip, auto, restore and quit flags, the
// "Screen" setting, nested scenario runs, the game's reset and quit, the window title, the
// scenario variables by name, and the save data. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/stream.h"
#include "image/image.h"

class GameWindowI;

class GameMain {
public:
    // Makes sure both shared images have their pixels.
    GameMain();

    // The game screen and the copy Snap takes: 1280x720, 4 bytes a pixel, zero at first. Made
    // on first use, so they serve before any unit has started; never remade.
    static Image& screen();
    static Image& snapshot();

    // Drains the message queue after waiting up to `timeout` ms (-1: until a message comes;
    // 0: no wait). With `reset`, the event code and the restore flag are cleared first. False
    // once WM_QUIT has come, for the rest of the run.
    static bool Pump(int timeout, bool reset);
    static void Present();
    static void Snap();

    static void SetEvent(int16_t code);
    static int16_t GetEvent();
    static int MouseX();
    static int MouseY();

    static void SwitchSkip();
    static void SwitchAuto();
    static void CancelSkip();
    static void CancelAuto();
    // Holding Ctrl over the active window skips and ends both latched modes.
    static bool InSkip();
    static bool InAuto();
    // A state change (load, reset, quit) is under way: loops should give up.
    static bool InRestore();

    // Applies the "Screen" setting: 0 windowed, 1 full screen, 2 full screen at the display's
    // aspect ratio, anything else windowed.
    static void RestoreScreen();
    // Runs the file on top of the VM until a file ends, a state change starts or the game
    // quits; raises when the file cannot be read or compiled.
    static void ScriptEval(const char* name);
    static void ScriptReset();
    // Loads "title"; the restore flag is set only when that worked.
    static void ResetGame();
    static void QuitGame();
    static void SetTitle(const char* text);
    static void AccessFlag(const char* name);
    static bool PlaceVars(const std::string& address, const std::vector<std::string>& names);
    static bool GetVarByName(const char* name, int& value);
    static bool SetVarByName(const char* name, int value);

    // Save data: a saved game over the caller's stream; false, with nothing changed, when any
    // part fails.
    static bool SaveState(stream_out& out);
    static bool LoadState(stream_in& in);
    // "static.sav" in the save folder: the global variables and the read history. Never raise.
    static void SaveStatic();
    static void LoadStatic();
    // Whether block `id` of the file had been read; it is read from now on.
    static bool IsReaded(const char* name, int id);
    // A bare file name joined to the save folder (found on the first call); any other name
    // unchanged.
    static std::string SavePath(const std::string& name);
    // The path the player chose, "" when cancelled: an Open dialog for an empty name, else a
    // Save dialog proposing it.
    static std::string SaveDialog(const std::string& title, const std::string& name);

    // Every flag and the input state as at the start of a run (start-up may repeat in one
    // process).
    static void ResetServices();

private:
    friend class GameWindowI;

    static int16_t event_code_;
    static int mouse_x_;
    static int mouse_y_;
    static bool skip_;
    static bool auto_;
    static bool restore_;
    static int quit_;
};

// The named colours of scenario options, compared byte for byte (CP932 names); false, `rgb`
// unchanged, for any other name.
bool ColorByName(const char* name, int& rgb);
