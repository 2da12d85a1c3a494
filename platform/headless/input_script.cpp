/*
 * Turns the text of an input script into a list of timed steps for the back end to replay. Each
 * line holds a time, a verb and its arguments; blank lines and "#" comments are skipped. A
 * LineParser made for the line checks it and appends the steps, often more than one for a single
 * verb. The first bad line stops the parse with its number and text, and a good script is sorted
 * by time at the end.
 */
#include "platform/headless/input_script.h"

#include <algorithm>
#include <sstream>

#include "platform/win/input_translator.h"

namespace platform::headless {
namespace {

using Kind = InputEvent::Kind;

// Takes digits with an optional leading minus: "-12" starts at index 1, gathers 12 and negates it.
// A lone "-" or a "+" is refused, and value is left alone on failure.
bool to_int(const std::string& text, int& value) {
    if (text.empty() || text.size() > 10) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    value = int(text[0] == '-' ? -v : v);
    return true;
}

// Digits only, so a time cannot be negative; twelve of them fit easily in 64 bits.
bool to_time(const std::string& text, uint64_t& value) {
    if (text.empty() || text.size() > 12) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint64_t(c - '0');
    }
    return true;
}

// A key by name: names may carry the "VK_" prefix too, and digits and letters are
// themselves. "EXT_" first marks the extended key of the name (EXT_RETURN is keypad Enter,
// EXT_CONTROL and EXT_MENU the right Ctrl and Alt, EXT_LEFT the Left of the arrow block).
struct NamedKey {
    WORD vk = 0;
    bool extended = false;
};

// The prefixes come off in this order, so "EXT_VK_RETURN" works and looks up "RETURN". Callers
// take a vk of 0 as an unknown name.
NamedKey key_named(const std::string& name) {
    NamedKey key;
    std::string bare = name;
    if (bare.rfind("EXT_", 0) == 0) {
        key.extended = true;
        bare = bare.substr(4);
    }
    if (bare.rfind("VK_", 0) == 0) bare = bare.substr(3);
    key.vk = vk_from_name(bare.c_str());
    return key;
}

bool to_button(const std::string& text, int& button) {
    if (text == "L")
        button = InputEvent::Left;
    else if (text == "R")
        button = InputEvent::Right;
    else if (text == "M")
        button = InputEvent::Middle;
    else
        return false;
    return true;
}

// Serves one line and appends to the caller's list, which must outlive it. Each verb checks its
// arguments before it appends anything, so a refused line leaves no half of itself behind.
class LineParser {
public:
    LineParser(uint64_t time, int line, std::vector<ScriptStep>& steps)
        : time_(time), line_(line), steps_(steps) {}

    // Stamps a new step with the line's time and number; fill then sets just the event fields this
    // kind uses.
    void input(Kind kind, auto&& fill) {
        ScriptStep step;
        step.time = time_;
        step.line = line_;
        step.event.kind = kind;
        fill(step.event);
        steps_.push_back(step);
    }
    void key(Kind kind, NamedKey named, bool repeat = false) {
        input(kind, [&](InputEvent& e) {
            e.vk = named.vk;
            e.extended = named.extended;
            e.repeat = repeat;
        });
    }

    // A known verb with the wrong number of arguments matches no branch and ends at the final
    // false, like an unknown verb.
    bool parse(const std::string& verb, const std::vector<std::string>& args) {
        auto count = [&](size_t n) { return args.size() == n; };
        if (verb == "key" && count(1)) {
            // The names are gathered first, so one bad name refuses the chord before a key goes
            // down.
            std::vector<NamedKey> keys;
            std::stringstream chord(args[0]);
            for (std::string name; std::getline(chord, name, '+');) {
                NamedKey named = key_named(name);
                if (!named.vk) return false;
                keys.push_back(named);
            }
            if (keys.empty()) return false;
            for (NamedKey named : keys) key(Kind::KeyDown, named);
            // Released in reverse, as fingers would: "CONTROL+S" gives CONTROL down, S down, S up,
            // CONTROL up, all at the same time.
            for (auto it = keys.rbegin(); it != keys.rend(); ++it) key(Kind::KeyUp, *it);
            return true;
        }
        if ((verb == "keydown" || verb == "keyup") && count(1)) {
            NamedKey named = key_named(args[0]);
            if (!named.vk) return false;
            key(verb == "keydown" ? Kind::KeyDown : Kind::KeyUp, named);
            return true;
        }
        if (verb == "repeat" && count(2)) {
            NamedKey named = key_named(args[0]);
            int n = 0;
            if (!named.vk || !to_int(args[1], n) || n < 0) return false;
            // Only key-downs marked as repeats, with no first press and no release; a script adds
            // those with keydown and keyup. A count of 0 is accepted and adds nothing.
            for (int i = 0; i < n; ++i) key(Kind::KeyDown, named, true);
            return true;
        }
        if (verb == "move" && count(2)) {
            int x = 0, y = 0;
            if (!to_int(args[0], x) || !to_int(args[1], y)) return false;
            input(Kind::MouseMove, [&](InputEvent& e) {
                e.x = x;
                e.y = y;
            });
            return true;
        }
        if ((verb == "down" || verb == "up" || verb == "click") && count(3)) {
            int button = 0, x = 0, y = 0;
            if (!to_button(args[0], button) || !to_int(args[1], x) || !to_int(args[2], y))
                return false;
            auto press = [&](Kind kind) {
                input(kind, [&](InputEvent& e) {
                    e.button = button;
                    e.x = x;
                    e.y = y;
                });
            };
            // A click passes both tests and gives a press and a release at the same point and
            // time.
            if (verb != "up") press(Kind::ButtonDown);
            if (verb != "down") press(Kind::ButtonUp);
            return true;
        }
        if (verb == "wheel" && count(1)) {
            int n = 0;
            if (!to_int(args[0], n)) return false;
            // The count may be negative. The position is filled in at delivery, from where the
            // cursor is then.
            input(Kind::Wheel, [&](InputEvent& e) { e.steps = n; });
            return true;
        }
        if (verb == "focus" && count(1) && (args[0] == "on" || args[0] == "off")) {
            input(args[0] == "on" ? Kind::FocusGained : Kind::FocusLost, [](InputEvent&) {});
            return true;
        }
        if (count(0)) {
            // The comma runs input() for its effect and then returns true.
            if (verb == "minimise") return input(Kind::Minimised, [](InputEvent&) {}), true;
            if (verb == "maximise") return input(Kind::Maximised, [](InputEvent&) {}), true;
            if (verb == "expose") return input(Kind::Exposed, [](InputEvent&) {}), true;
            if (verb == "close") return input(Kind::CloseRequest, [](InputEvent&) {}), true;
        }
        if ((verb == "winmove" || verb == "display") && count(2)) {
            int a = 0, b = 0;
            if (!to_int(args[0], a) || !to_int(args[1], b)) return false;
            // A window may move to negative coordinates, but a display needs a positive size.
            if (verb == "display" && (a <= 0 || b <= 0)) return false;
            input(verb == "winmove" ? Kind::Moved : Kind::DisplayChanged, [&](InputEvent& e) {
                e.x = a;
                e.y = b;
            });
            // input() does not set the step's kind, so it is marked here; delivery then changes
            // the desktop size as well as passing the event on.
            if (verb == "display") steps_.back().kind = ScriptStep::Kind::Display;
            return true;
        }
        if (verb == "snap" && count(1)) {
            const std::string& name = args[0];
            // The name becomes a file in the capture folder: keep it a plain file name.
            if (name.find('/') != std::string::npos || name == "." || name == "..") return false;
            // Built by hand because a snapshot has no input event, just a time and a name.
            ScriptStep step;
            step.time = time_;
            step.line = line_;
            step.kind = ScriptStep::Kind::Snap;
            step.name = name;
            steps_.push_back(step);
            return true;
        }
        return false;
    }

private:
    uint64_t time_;
    int line_;
    std::vector<ScriptStep>& steps_;
};

}  // namespace

bool parse_input_script(const std::string& text, std::vector<ScriptStep>& steps,
                        std::string& error) {
    steps.clear();
    std::stringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counts blank and comment lines too, so the number in an error matches a text editor's.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::stringstream words(line);
        std::string time_text, verb;
        if (!(words >> time_text) || time_text[0] == '#') continue;
        std::vector<std::string> args;
        // A line with a time alone leaves verb empty, which is refused below.
        words >> verb;
        // A word that starts with "#" begins a comment to the end of the line.
        for (std::string arg; words >> arg && arg[0] != '#';) args.push_back(arg);
        uint64_t time = 0;
        // The order matters: to_time has to fill time before the parser is built with it.
        if (!to_time(time_text, time) || verb.empty() ||
            !LineParser(time, number, steps).parse(verb, args)) {
            error = "line " + std::to_string(number) + ": " + line;
            return false;
        }
    }
    // Lines may stand in any order in the file, but delivery walks the list once and takes its
    // last entry as the latest. The sort is stable so that steps with equal times, such as the
    // downs and ups of a chord, keep their order.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.time < b.time; });
    return true;
}

}  // namespace platform::headless
