// "img", "img0" to "img9": words that queue layer actions; "imgx": the actor order of the next
// commit; "filter": the tint of actor pictures loaded from now on. Registered in that order.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/error.h"
#include "base/strings.h"
#include "cp932/cp932.h"
#include "platform/system/never_destroyed.h"
#include "scenario/command.h"
#include "squirrel/sq_holder.h"
#include "stage/image_action.h"
#include "stage/image_port.h"
#include "stage/int32_arithmetic.h"
#include "stage/layers.h"

namespace {

// Compares only the prefix and ignores case, so whatever follows it does not matter: "Left2" and
// "leftover" both count as "left".
bool starts_with_folded(const std::string& word, const char* prefix) {
    return strncasecmp(word.c_str(), prefix, strlen(prefix)) == 0;
}

// Carries an action from compile time to run time as named parameters. action_of reads the same
// keys back, so a field added to Action needs a line in both functions.
void emit_action(ScriptCommand::Context& context, const Action& action) {
    ScriptCommand::Param param;
    param["delay"].number = action.duration;
    param["accel"].number = action.curve;
    param["absolute"].number = action.absolute;
    param["mx"].number = action.dx;
    param["my"].number = action.dy;
    param["sx"].number = action.swing_x;
    param["sy"].number = action.swing_y;
    param["swing"].number = action.wave;
    param["order"].number = action.order;
    param["name"].text = action.name;
    param["dir"].text = action.dir;
    context.Emit(param);
}

// The reverse of emit_action, called when the compiled command executes. The curve and the order
// are narrowed to a byte here.
Action action_of(ScriptCommand::Param& param) {
    Action action;
    action.duration = param["delay"].number;
    action.curve = uint8_t(param["accel"].number);
    action.absolute = param["absolute"].number != 0;
    action.dx = param["mx"].number;
    action.dy = param["my"].number;
    action.swing_x = param["sx"].number;
    action.swing_y = param["sy"].number;
    action.wave = param["swing"].number;
    action.order = uint8_t(param["order"].number);
    action.name = param["name"].text;
    action.dir = param["dir"].text;
    return action;
}

// A count after a symbol: the digits' value, 1 when none follow.
int32_t read_count(const char*& p) {
    // Only a missing number becomes 1; a written 0 stays 0, so ">0" does not move the layer,
    // unlike the 0 in a word read by word_number.
    if (*p < '0' || *p > '9') return 1;
    // The value is read without moving p, so the loop below has to step over the digits before the
    // next symbol can be read.
    const int32_t n = atol32(p);
    while (*p >= '0' && *p <= '9') ++p;
    return n;
}

// Symbols and counts of a movement word, summed per axis.
void read_movement(const std::string& word, Action& action) {
    // Counts are gathered in steps and scaled once after the loop. Repeated symbols add up and
    // opposite ones cancel: ">3<" is 3 - 1 = 2 steps, which gives dx = 100.
    int32_t x = 0, y = 0, swing_x = 0, swing_y = 0, wave = 0;
    for (const char* p = word.c_str(); *p;) {
        const char symbol = *p++;
        const int32_t n = read_count(p);
        switch (symbol) {
            case '>':
                x = wrapping_add(x, n);
                break;
            case '<':
                x = wrapping_sub(x, n);
                break;
            case '-':
                // Screen y grows downward, so '-' moves the layer down and '+' moves it up.
                y = wrapping_add(y, n);
                break;
            case '+':
                y = wrapping_sub(y, n);
                break;
            case ']':
                swing_x = wrapping_add(swing_x, n);
                break;
            case '[':
                swing_x = wrapping_sub(swing_x, n);
                break;
            case '_':
                swing_y = wrapping_add(swing_y, n);
                break;
            case '^':
                swing_y = wrapping_sub(swing_y, n);
                break;
            case '$':
                wave = wrapping_add(wave, n);
                break;
            case '!':
                // Replaces the curve for this word alone; the one Compile carries from word to
                // word is untouched.
                action.curve = 1;
                break;
            case '@':
                // Replaces the speed Compile had filled in, so the distance is applied at once.
                // Its place in the word does not matter, since no other symbol sets the duration.
                action.duration = 0;
                break;
            default:
                // Compile checks only the first byte of the word, so a wrong symbol further on
                // ends up here and raises the error.
                throw_error("不正な記号");
        }
    }
    // One step is 50 pixels for distances and swings but 10 for the wave: ">2$3" gives dx = 100
    // and wave = 30.
    action.dx = wrapping_mul(x, 50);
    action.dy = wrapping_mul(y, 50);
    action.swing_x = wrapping_mul(swing_x, 50);
    action.swing_y = wrapping_mul(swing_y, 50);
    action.wave = wrapping_mul(wave, 10);
}

// The number after a word's first `skip` bytes; 0 or none counts as 1.
int32_t word_number(const std::string& word, size_t skip) {
    const int32_t n = atol32(word.c_str() + skip);
    return n == 0 ? 1 : n;
}

// "slowN" and "fastN": a count that is not above 0 counts as 1, and the speed stays a positive
// int32 whatever the count.
int32_t speed_of(const std::string& word) {
    if (word == "normal") return 250;
    // Both "slow" and "fast" are four letters long, so the count starts at the same byte for
    // either.
    int64_t n = atol32(word.c_str() + 4);
    if (n <= 0) n = 1;
    // Milliseconds per movement: "slow2" gives 250 + 500 = 750, "fast" gives 250 / 2 = 125 and
    // "fast4" gives 250 / 5 = 50. The sum is done in 64 bits, so a large count reaches the cap
    // instead of wrapping.
    const int64_t speed = starts_with_folded(word, "slow")
                              ? std::min<int64_t>(250 + 250 * n, INT32_MAX)
                              : 250 / (n + 1);
    // Division can reach 0, as "fast300" does with 250 / 301, and a duration of 0 would turn the
    // movement into a jump.
    return int32_t(speed == 0 ? 1 : speed);
}

// One instance serves one keyword and one layer. Compile emits an action for each word that does
// something, while words such as "slow" or "accel" emit nothing and only change how later words
// are read. Execute then appends the action to the layer's queue.
class ActionCommand : public ScriptCommand {
public:
    ActionCommand(const char* keyword, int layer) : layer_(layer) { Register(keyword, this); }

    void Compile(Context& context, Arg& arg) override {
        // A command without words emits a single clear. Its duration stays 0, so the queue runs on
        // past it.
        if (arg.empty()) {
            Action clear;
            clear.order = order_clear;
            return emit_action(context, clear);
        }
        std::vector<std::string> words;
        for (const std::string& word : arg) {
            std::string hooked;
            // The script function may turn one argument into several words, so its result is split
            // again before the words are read.
            SQ_::CallStringFunction(hooked, "ImageHook", word.c_str());
            for (std::string& piece : string_split(hooked, " \t\n\r"))
                words.push_back(std::move(piece));
        }
        // These four carry over from word to word and start afresh with each command. In "slow2 to
        // right left" the speed becomes 750, "to" hands it to "right", which takes 750 ms, and
        // "left" then jumps because to_time is back at 0.
        int32_t speed = 250, to_time = 0;
        uint8_t curve = 0;
        bool keep = false;
        for (const std::string& word : words) {
            Action action;
            action.duration = speed;
            if (word[0] == '/') {
                // The slash stays in the value, because ImagePort::Draw joins the folder and this
                // text directly. A lone "/" is one character long and so returns the layer to no
                // sub-folder.
                action.dir = word;
                action.duration = 0;
            } else if (strchr("!@$<>-+[]^_", word[0])) {
                action.curve = curve;
                read_movement(word, action);
            } else if (word == "center" || starts_with_folded(word, "right") ||
                       starts_with_folded(word, "left")) {
                action.absolute = true;
                if (word != "center") {
                    const bool right = starts_with_folded(word, "right");
                    const int32_t n = word_number(word, right ? 5 : 4);
                    // Positions are offsets from the centre in units of 160 pixels: "right2" gives
                    // 320 and "left" gives -160. "center" skips this and keeps dx = 0.
                    action.dx = wrapping_mul(n, right ? 160 : -160);
                }
                // Without a "to" before it, to_time is 0 and the layer is placed at once. One "to"
                // serves one position word.
                action.duration = to_time;
                to_time = 0;
                action.curve = curve;
            } else if (word == "clear" || word == "front" || word == "back") {
                action.order = word == "clear"   ? order_clear
                               : word == "front" ? order_front
                                                 : order_back;
                action.duration = 0;
            } else if (word == "flat" || word == "accel" || word == "decel") {
                curve = word == "flat" ? 1 : word == "accel" ? 2 : 3;
                continue;
            } else if (word == "normal" || starts_with_folded(word, "slow") ||
                       starts_with_folded(word, "fast")) {
                speed = speed_of(word);
                // A speed word between "to" and the position still counts: "to fast right" takes
                // 125 ms.
                if (to_time != 0) to_time = speed;
                continue;
            } else if (word == "to") {
                to_time = speed;
                continue;
            } else if (word == "keep") {
                keep = true;
                continue;
            } else {
                // Whatever matches no word above is a picture name. It brings the layer to the
                // front unless "keep" came earlier, and "keep" is used up by this one picture.
                action.name = word;
                action.order = keep ? order_none : order_front;
                keep = false;
                action.duration = 0;
            }
            emit_action(context, action);
        }
    }

    void Execute(Instance&, Param& param) override {
        image_action(layer_).queue.push_back(action_of(param));
    }

private:
    const int layer_;
};

// Notes a new order of the actor layers in pending_order(), without touching the draw order
// itself; without words it queues a clear on the actor layers instead.
class ImgxCommand : public ScriptCommand {
public:
    ImgxCommand() { Register("imgx", this); }

    void Compile(Context& context, Arg& arg) override {
        Param param;
        const int size = int(arg.size());
        param["size"].number = size;
        // Stored from the last word to the first, with 1 added because "img1" drives layer 2.
        // "imgx 3 1" gives id0 = 2 and id1 = 4, so the first word ends up last in the pending
        // order.
        for (int k = 0; k < size; ++k)
            param[("id" + std::to_string(k)).c_str()].number =
                wrapping_add(atol32(arg[size - 1 - k].c_str()), 1);
        context.Emit(param);
    }

    void Execute(Instance&, Param& param) override {
        FinishLayerActions();
        const int size = param["size"].number;
        // The clears are queued like other actions, so they take effect when the queues are
        // played, not here.
        if (size == 0) {
            Action clear;
            clear.order = order_clear;
            for (int i = first_actor_layer; i < layer_count; ++i)
                image_action(i).queue.push_back(clear);
            return;
        }
        // Only actor layers may stand in the draw order: the back or visual layer there would
        // be drawn again, opaque, over every actor.
        for (int k = 0; k < size; ++k) {
            // A number that names no actor layer is skipped without an error.
            const int32_t index = param[("id" + std::to_string(k)).c_str()].number;
            if (index >= first_actor_layer && index < layer_count)
                pending_order().push_back(&image_port(index));
        }
    }
};

// Holds a named tint as one colour to add and one to subtract. Executing it changes only the
// stored colours, so a picture that is already loaded keeps its look until it is released and
// loaded again.
class FilterCommand : public ScriptCommand {
public:
    FilterCommand() { Register("filter", this); }

    void Compile(Context& context, Arg& arg) override {
        struct Tint {
            const char* word;
            int32_t add;
            int32_t sub;
        };
        // Colours are 0xRRGGBB: the third entry has nothing to add and 0x44 to subtract in each
        // channel.
        static const Tint tints[] = {
            {"夜", 0x000011, 0x111600},
            {"夕", 0x220000, 0x001022},
            {"闇", 0x000000, 0x444444},
        };
        const std::string word = arg.empty() ? std::string() : arg[0];
        Param param;
        for (const Tint& tint : tints) {
            if (!string_iequal(word, tint.word)) continue;
            param["add"].number = tint.add;
            param["sub"].number = tint.sub;
        }
        context.Emit(param);
    }

    void Execute(Instance&, Param& param) override {
        filter_add() = uint32_t(param["add"].number);
        filter_sub() = uint32_t(param["sub"].number);
    }
};

// Never destroyed: the command registry keeps their addresses for the whole process.
platform::NeverDestroyed<ActionCommand> img_command("img", visual_layer);
// Globals in one source file are constructed from top to bottom, so moving one of these lines
// changes the order of registration.
platform::NeverDestroyed<ActionCommand> img0_command("img0", back_layer);
// From here on the layer index is the number in the keyword plus one, the same shift ImgxCommand
// applies to its arguments.
platform::NeverDestroyed<ActionCommand> img1_command("img1", 2);
platform::NeverDestroyed<ActionCommand> img2_command("img2", 3);
platform::NeverDestroyed<ActionCommand> img3_command("img3", 4);
platform::NeverDestroyed<ActionCommand> img4_command("img4", 5);
platform::NeverDestroyed<ActionCommand> img5_command("img5", 6);
platform::NeverDestroyed<ActionCommand> img6_command("img6", 7);
platform::NeverDestroyed<ActionCommand> img7_command("img7", 8);
platform::NeverDestroyed<ActionCommand> img8_command("img8", 9);
platform::NeverDestroyed<ActionCommand> img9_command("img9", 10);
platform::NeverDestroyed<ImgxCommand> imgx_command;
platform::NeverDestroyed<FilterCommand> filter_command;

}  // namespace
