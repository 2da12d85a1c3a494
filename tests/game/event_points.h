// Scripted input points for the game window's event codes: every key and button the
// accelerators turn into a code, then chords and keys that must leave none, and Alt+Return
// last, which switches to full screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace test {

// One scripted point: its input lines (all at one time) and the event it leaves, 0 for none.
struct EventPoint {
    std::vector<std::string> lines;
    uint16_t event;
};

inline const std::vector<EventPoint>& event_points() {
    static const std::vector<EventPoint> points = {
        {{"key RETURN"}, 0xFF01},      {{"key ESCAPE"}, 0xFF03},
        {{"key SPACE"}, 0xFF04},       {{"key LEFT"}, 0xFF06},
        {{"key RIGHT"}, 0xFF07},       {{"key UP"}, 0xFF08},
        {{"key DOWN"}, 0xFF09},        {{"key NEXT"}, 0xFF0A},
        {{"key PRIOR"}, 0xFF0B},       {{"key HOME"}, 0xFF10},
        {{"key END"}, 0xFF11},         {{"key INSERT"}, 0xFF12},
        {{"key DELETE"}, 0xFF13},      {{"key TAB"}, 0xFF1C},
        {{"key F1"}, 0xFF20},          {{"key F12"}, 0xFF2B},
        {{"click L 640 360"}, 0xFF01}, {{"click R 10 10"}, 0xFF03},
        {{"click M 10 10"}, 0xFF05},   {{"down L 100 100", "move 120 110"}, 0xFF02},
        {{"up L 120 110"}, 0},         {{"wheel 1"}, 0xFF0B},
        {{"wheel -1"}, 0xFF0A},        {{"keydown NEXT"}, 0xFF0A},
        {{"repeat NEXT 1"}, 0xFF0A},   {{"repeat NEXT 1"}, 0xFF0A},
        {{"keyup NEXT"}, 0},           {{"key CONTROL+RETURN"}, 0},
        {{"key SHIFT+SPACE"}, 0},      {{"key A"}, 0},
        {{"move 300 300"}, 0},         {{"key RETURN", "key MENU"}, 0},
        {{"key MENU+RETURN"}, 0},
    };
    return points;
}

// The points as a headless input script, 10 ms apart from 100 ms on (after the first present,
// which moves the clock on by one frame).
inline std::string event_points_input() {
    std::string script;
    const std::vector<EventPoint>& points = event_points();
    for (size_t i = 0; i < points.size(); ++i)
        for (const auto& line : points[i].lines)
            script += std::to_string(100 + 10 * i) + " " + line + "\n";
    return script;
}

}  // namespace test
