/*
 * Turns the words of a sound command into a parameter record and later acts on it. Compile runs
 * Parse and emits the record; Execute reads it back under the same keys and drives the command's
 * channel. A named file replaces what the channel plays, while a nameless command adjusts or stops
 * it. The channel also remembers its expression, its pan and the name of a looping sound.
 */
#include "sound/sound_command.h"

#include <algorithm>

#include "base/strings.h"
#include "platform/system/never_destroyed.h"
#include "platform/time/idle.h"
#include "sound/sound_host.h"
#include "sound/sound_resource.h"
#include "sound/sound_state.h"

namespace {

// Ignores ASCII case in the word only, so the keyword must be given in lower case. Both must end
// together: "loops" does not match "loop".
bool is_word(const std::string& word, const char* keyword) {
    size_t i = 0;
    for (; i < word.size() && keyword[i]; ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != keyword[i]) return false;
    }
    return i == word.size() && !keyword[i];
}

// The first character alone decides, so a word starting with a digit or minus sign is never taken
// as the file name.
bool is_number(const std::string& word) {
    return !word.empty() && (word[0] == '-' || (word[0] >= '0' && word[0] <= '9'));
}

// Seconds to milliseconds without wrapping.
int32_t seconds_to_ms(int32_t seconds) {
    // 3000000 seconds would be 3000000000 ms and is held at 2147483647.
    return int32_t(std::clamp<int64_t>(int64_t(seconds) * 1000, INT32_MIN, INT32_MAX));
}

struct Commands {
    SoundCommand bgm{"bgm", true, SoundState::bgm, "sound/bgm", 50};
    SoundCommand env{"env", true, SoundState::env, "sound/env", 50};
    SoundCommand se{"se", false, SoundState::se, "sound/se", 100};
    SoundCommand voice{"voice", false, SoundState::voice, "voice", 100};
    SoundCommand sound{"sound", false, SoundState::system, "system", 100};
};

}  // namespace

SoundCommand::SoundCommand(const char* keyword, bool loops, int channel, const char* folder,
                           int default_expression)
    : loops_(loops), channel_(channel), folder_(folder), default_expression_(default_expression) {
    // Registers its own address, so the object must outlive any lookup of the command.
    Register(keyword, this);
}

// A number belongs to the last "pan" or "fade" still waiting for one, otherwise to the expression.
// The words "title 80 fade 2" give name title, expression 80 and fade 2000.
void SoundCommand::Parse(const Arg& words, Param& param) const {
    enum class Pending { nothing, pan, fade };
    bool loop = loops_;
    int32_t expression = 0;
    int32_t pan = 0;
    int32_t fade = 0;
    std::string name;
    bool expression_given = false;
    bool pan_given = false;
    Pending pending = Pending::nothing;
    for (const std::string& word : words) {
        if (is_number(word)) {
            const int32_t number = atol32(word.c_str());
            if (pending == Pending::pan) {
                pan = number;
                pan_given = true;
            } else if (pending == Pending::fade) {
                fade = seconds_to_ms(number);
            } else {
                expression = number;
                expression_given = true;
            }
            pending = Pending::nothing;
        } else if (is_word(word, "loop")) {
            loop = true;
        } else if (is_word(word, "once")) {
            loop = false;
        } else if (is_word(word, "pan")) {
            pan = 0;
            pending = Pending::pan;
        } else if (is_word(word, "fade")) {
            // Four seconds stand unless a number follows.
            fade = 4000;
            pending = Pending::fade;
        } else {
            // A later name replaces an earlier one.
            name = word;
        }
    }
    bool set_expression = expression_given;
    if (!name.empty() && !expression_given) expression = default_expression_;
    // With a name it fades in to its default; without one it fades the running sound out.
    if (fade != 0 && !expression_given && !pan_given) set_expression = true;
    param["loop"].number = loop ? 1 : 0;
    // The flags let Execute tell a given 0 from a value left out.
    param["exp_"].number = set_expression ? 1 : 0;
    param["pan_"].number = pan_given ? 1 : 0;
    param["exp"].number = expression;
    param["pan"].number = pan;
    param["fade"].number = fade;
    param["name"].text = name;
}

void SoundCommand::Compile(Context& context, Arg& words) {
    Param param;
    Parse(words, param);
    context.Emit(param);
}

void SoundCommand::Execute(Instance&, Param& param) {
    const bool loop = param["loop"].number != 0;
    const int expression = param["exp"].number;
    const int pan = param["pan"].number;
    const int fade = param["fade"].number;
    const std::string name = param["name"].text;
    SoundState& channel = SoundState::Channel(channel_);
    SoundHost& host = sound_host();
    if (name.empty()) {
        const bool set_expression = param["exp_"].number != 0;
        const bool set_pan = param["pan_"].number != 0;
        if (set_expression) {
            channel.SetVolume2(expression, fade);
            channel.expression = expression;
        }
        if (set_pan) {
            channel.SetPan(pan, fade);
            channel.pan = pan;
        }
        // A bare command stops the channel. "fade" alone does not come here: Parse flags
        // expression 0, so the sound ramps down over 4000 ms.
        if (!set_expression && !set_pan) {
            channel.Stop();
            channel.name.clear();
        }
        return;
    }
    // Depends on the command's default, not on a "loop" or "once" word, so only bgm and env report
    // their names.
    if (loops_) host.AccessFlag(name);
    channel.Stop();
    // While skipping, a one-shot sound is not loaded, but its volume and pan are still applied. A
    // looping one starts as usual, since it would still be heard afterwards.
    if (host.InSkip() && !loops_ && !loop) {
        channel.SetVolume2(expression, 0);
        channel.SetPan(pan, 0);
    } else {
        channel.Sound::Reset();
        LoadSoundResource(channel, folder_, name);
        // Set on the idle slot before the start, so the sound begins at its own values rather
        // than at the previous command's until the next tick.
        channel.SetVolume2(fade != 0 ? 0 : expression, 0);
        channel.SetPan(pan, 0);
        channel.Play(channel, loop);
        // The volume was set to 0 before the start, so this ramp rises from silence to the
        // expression.
        if (fade != 0) channel.SetVolume2(expression, fade);
        // After Play has let the sound lock go: under a virtual clock the sound thread may
        // need it to reach its deadline.
        platform::SleepMs(10);
    }
    channel.expression = expression;
    channel.pan = pan;
    // A one-shot sound leaves the name empty, so the channel names only sounds that loop.
    channel.name = loop ? name : std::string();
}

void init_sound_commands() {
    // Made once per process: the command registry keeps their addresses for good.
    static platform::NeverDestroyed<Commands> commands;
    // Runs on every call, while the commands above are constructed and registered only on the
    // first.
    install_sound_section_hooks();
}
