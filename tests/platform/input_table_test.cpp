// Neutral input through the translator, the game's accelerator table and DispatchMessage, as the
// game's pump runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/accelerator.h"
#include "platform/win/game_window.h"
#include "platform/win/input_translator.h"
#include "platform/win/window.h"
#include "tests/platform/recording_window.h"

namespace {

using platform::InputEvent;
using Kind = InputEvent::Kind;

using platform::game_accelerators;

// Sets only what a key event uses and leaves the other fields at their defaults, as the helpers
// below do for their kinds.
InputEvent key(Kind kind, WORD vk, bool extended = false, bool repeat = false) {
    InputEvent e;
    e.kind = kind;
    e.vk = vk;
    e.extended = extended;
    e.repeat = repeat;
    return e;
}
InputEvent down(WORD vk) { return key(Kind::KeyDown, vk); }
InputEvent up(WORD vk) { return key(Kind::KeyUp, vk); }
InputEvent button(Kind kind, int which, int x, int y) {
    InputEvent e;
    e.kind = kind;
    e.button = which;
    e.x = x;
    e.y = y;
    return e;
}
InputEvent wheel(int steps) {
    InputEvent e;
    e.kind = Kind::Wheel;
    e.steps = steps;
    return e;
}
InputEvent simple(Kind kind) {
    InputEvent e;
    e.kind = kind;
    return e;
}

// Owns the window, so its log can still be read after run() returns, even if the events destroyed
// the window itself.
struct Outcome {
    test::RecordingWindow window;
    std::vector<MSG> translated;
    bool destroyed = false;
};

// Feeds one case through the whole path: event, translated messages, accelerator table, window.
// Results are added to `r`, which must be a fresh Outcome for each case.
void run(Outcome& r, const std::vector<InputEvent>& events, bool null_table) {
    std::vector<ACCEL> records = game_accelerators();
    HACCEL table = null_table
                       ? nullptr
                       : platform::CreateAcceleratorTable(records.data(), int(records.size()));
    // A new translator for each run, so no key or button is still held from the case before.
    platform::InputTranslator translator;
    // Messages from creating the window are not part of the case.
    r.window.log.clear();
    for (const InputEvent& event : events) {
        platform::TranslatedInput out;
        translator.Translate(event, r.window.hwnd, 0, out);
        // One event can give several messages, or none, and each takes its turn through the table.
        for (const MSG& msg : out.messages) {
            r.translated.push_back(msg);
            // A message that matches an accelerator becomes a WM_COMMAND and is not dispatched.
            // That is why the plain Return case must not see its WM_KEYDOWN. With a null table
            // every message has to reach the window.
            if (!platform::TranslateAccelerator(r.window.hwnd, table, &msg))
                platform::DispatchMessage(&msg);
        }
    }
    // Asked after all events have run, since Alt+F4 destroys the window along the way.
    r.destroyed = !platform::IsWindow(r.window.hwnd);
    platform::DestroyAcceleratorTable(table);
}

struct Step {
    UINT message;
    WPARAM wParam;
};

// `commands` must match exactly, `dispatched` only as an ordered selection from the log. Something
// that must stay away therefore has to be listed in `never`: a surplus message does not fail the
// case by itself.
struct Case {
    std::string name;
    std::vector<InputEvent> events;
    std::vector<WPARAM> commands;  // every WM_COMMAND wParam, in order
    std::vector<Step> dispatched;  // must reach the window in this order (others may come between)
    std::vector<Step> never;       // must not reach the window
    bool null_table = false;
};

TEST(InputTable, TranslatorAcceleratorsAndDispatch) {
    // In a WM_COMMAND wParam the high word 1 marks an accelerator and the low word is the command,
    // so 0x0001FF01 is command 0xFF01 and Alt alone gives command 0. Modifiers must match exactly:
    // Ctrl+Return gives no command. Ctrl held with Alt turns the system key messages for Return
    // back into plain ones. Wheel steps of 120 are in the high word, where -120 is 0xFF88. Alt+F4
    // passes through SC_CLOSE and WM_CLOSE to the end of the window.
    const std::vector<Case> cases = {
        {"Return",
         {down(VK_RETURN), up(VK_RETURN)},
         {0x0001FF01},
         {{WM_KEYUP, VK_RETURN}},
         {{WM_KEYDOWN, VK_RETURN}}},
        {"keypad Enter",
         {key(Kind::KeyDown, VK_RETURN, true), key(Kind::KeyUp, VK_RETURN, true)},
         {0x0001FF01},
         {},
         {}},
        {"Ctrl+Return",
         {down(VK_CONTROL), down(VK_RETURN), up(VK_RETURN), up(VK_CONTROL)},
         {},
         {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_RETURN}},
         {}},
        {"Shift+Space",
         {down(VK_SHIFT), down(VK_SPACE), up(VK_SPACE), up(VK_SHIFT)},
         {},
         {{WM_KEYDOWN, VK_SPACE}},
         {}},
        {"Alt alone", {down(VK_MENU), up(VK_MENU)}, {0x00010000}, {{WM_SYSKEYUP, VK_MENU}}, {}},
        {"Alt+Return",
         {down(VK_MENU), down(VK_RETURN), up(VK_RETURN), up(VK_MENU)},
         {0x00010000},
         {{WM_SYSKEYDOWN, VK_RETURN}, {WM_SYSKEYUP, VK_RETURN}},
         {}},
        {"Ctrl+Alt+Return",
         {down(VK_CONTROL), down(VK_MENU), down(VK_RETURN), up(VK_RETURN), up(VK_MENU),
          up(VK_CONTROL)},
         {},
         {{WM_KEYDOWN, VK_RETURN}, {WM_KEYUP, VK_RETURN}},
         {{WM_SYSKEYUP, VK_RETURN}}},
        {"F10", {down(VK_F10), up(VK_F10)}, {0x0001FF29}, {{WM_SYSKEYUP, VK_F10}}, {}},
        {"Page Down with 2 repeats",
         {down(VK_NEXT), key(Kind::KeyDown, VK_NEXT, false, true),
          key(Kind::KeyDown, VK_NEXT, false, true), up(VK_NEXT)},
         {0x0001FF0A, 0x0001FF0A, 0x0001FF0A},
         {},
         {}},
        {"Alt+F4",
         {down(VK_MENU), down(VK_F4)},
         {0x00010000},
         {{WM_SYSKEYDOWN, VK_F4},
          {WM_SYSCOMMAND, SC_CLOSE},
          {WM_CLOSE, 0},
          {WM_DESTROY, 0},
          {WM_NCDESTROY, 0}},
         {}},
        {"left down",
         {button(Kind::ButtonDown, InputEvent::Left, 10, 20)},
         {},
         {{WM_LBUTTONDOWN, MK_LBUTTON}},
         {}},
        {"two fast clicks",
         {button(Kind::ButtonDown, 0, 5, 5), button(Kind::ButtonUp, 0, 5, 5),
          button(Kind::ButtonDown, 0, 5, 5), button(Kind::ButtonUp, 0, 5, 5)},
         {},
         {{WM_LBUTTONDOWN, MK_LBUTTON},
          {WM_LBUTTONUP, 0},
          {WM_LBUTTONDOWN, MK_LBUTTON},
          {WM_LBUTTONUP, 0}},
         {{WM_LBUTTONDBLCLK, MK_LBUTTON}, {WM_LBUTTONDBLCLK, 0}}},
        {"wheel +1", {wheel(1)}, {}, {{WM_MOUSEWHEEL, 0x00780000}}, {}},
        {"wheel -1", {wheel(-1)}, {}, {{WM_MOUSEWHEEL, 0xFF880000}}, {}},
        {"minimise", {simple(Kind::Minimised)}, {}, {{WM_ACTIVATE, 0x00010000}}, {}},
        {"null table",
         {down(VK_RETURN), down(VK_MENU)},
         {},
         {{WM_KEYDOWN, VK_RETURN}, {WM_SYSKEYDOWN, VK_MENU}},
         {},
         true},
    };
    // The trace names the case in every failure below, since all cases share the same checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r;
        ASSERT_NE(r.window.hwnd, nullptr);
        run(r, c.events, c.null_table);
        std::vector<WPARAM> commands;
        for (const auto& rec : r.window.Only(WM_COMMAND)) {
            commands.push_back(rec.wParam);
            // A command from an accelerator has no control behind it, so its lParam is 0.
            EXPECT_EQ(rec.lParam, 0);
        }
        EXPECT_EQ(commands, c.commands);
        size_t at = 0;
        // `at` moves on only when the next expected step is seen. On a failure it is the index of
        // the first step that did not come in its turn.
        for (const auto& rec : r.window.log)
            if (at < c.dispatched.size() && rec.message == c.dispatched[at].message &&
                rec.wParam == c.dispatched[at].wParam)
                ++at;
        EXPECT_EQ(at, c.dispatched.size()) << "dispatched sequence stopped at step " << at;
        for (const Step& bad : c.never)
            for (const auto& rec : r.window.log)
                EXPECT_FALSE(rec.message == bad.message && rec.wParam == bad.wParam)
                    << std::hex << bad.message;
        // The expectation depends on the case's name, so renaming that case or adding another that
        // closes the window means changing this line.
        EXPECT_EQ(r.destroyed, c.name == "Alt+F4");
    }
}

// The lParam bits that the table above does not look at.
TEST(InputTable, KeyAndMouseParameters) {
    // One translator serves the whole test and remembers held keys and buttons, so the order of
    // the calls matters: a key left down would change the messages after it.
    platform::InputTranslator translator;
    auto translate = [&](const InputEvent& e) {
        platform::TranslatedInput out;
        translator.Translate(e, nullptr, 0, out);
        EXPECT_EQ(out.messages.size(), 1u);
        // An empty MSG keeps a failed count from turning into a read outside the vector.
        return out.messages.empty() ? MSG{} : out.messages[0];
    };
    MSG enter = translate(key(Kind::KeyDown, VK_RETURN, true));
    EXPECT_EQ(enter.message, UINT(WM_KEYDOWN));
    // Bit 24 marks the extended key, here the keypad's Enter, and the low word is a repeat count
    // of 1.
    EXPECT_EQ(uint32_t(enter.lParam), 0x01000001u);
    translate(key(Kind::KeyUp, VK_RETURN, true));

    // Bit 29 says that Alt is held, and it is already set on the press of Alt itself.
    EXPECT_EQ(uint32_t(translate(down(VK_MENU)).lParam), 0x20000001u);
    MSG sys_down = translate(down(VK_RETURN));
    EXPECT_EQ(sys_down.message, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(uint32_t(sys_down.lParam), 0x20000001u);
    MSG sys_up = translate(up(VK_RETURN));
    EXPECT_EQ(sys_up.message, UINT(WM_SYSKEYUP));
    // 0xE is bits 31, 30 and 29: the key is being released, it was down before, and Alt is held.
    // The release of Alt below still carries bit 29.
    EXPECT_EQ(uint32_t(sys_up.lParam), 0xE0000001u);
    MSG alt_up = translate(up(VK_MENU));
    EXPECT_EQ(alt_up.message, UINT(WM_SYSKEYUP));
    EXPECT_EQ(uint32_t(alt_up.lParam), 0xE0000001u);
    EXPECT_FALSE(translator.IsKeyDown(VK_MENU));

    MSG f10 = translate(down(VK_F10));
    EXPECT_EQ(f10.message, UINT(WM_SYSKEYDOWN));
    // F10 gives a system key message without Alt, so bit 29 stays clear. The repeat then sets only
    // bit 30, for a key that was already down.
    EXPECT_EQ(uint32_t(f10.lParam), 0x00000001u);
    EXPECT_EQ(uint32_t(translate(key(Kind::KeyDown, VK_F10, false, true)).lParam), 0x40000001u);
    translate(up(VK_F10));

    MSG left = translate(button(Kind::ButtonDown, InputEvent::Left, 10, 20));
    EXPECT_EQ(left.wParam, MK_LBUTTON);
    // y = 20 is 0x14 in the high word and x = 10 is 0x0A in the low one.
    EXPECT_EQ(uint32_t(left.lParam), 0x0014000Au);
    EXPECT_TRUE(translator.IsKeyDown(VK_LBUTTON));
    // A release outside the client area has negative coordinates, which must keep their sign in 16
    // bits. The button no longer counts as held in its own release message, so wParam is 0.
    MSG outside = translate(button(Kind::ButtonUp, InputEvent::Left, -3, -1));
    EXPECT_EQ(GET_X_LPARAM(outside.lParam), -3);
    EXPECT_EQ(GET_Y_LPARAM(outside.lParam), -1);
    EXPECT_EQ(outside.wParam, WPARAM(0));

    // Keys without a code give nothing.
    platform::TranslatedInput none;
    translator.Translate(down(0), nullptr, 0, none);
    EXPECT_TRUE(none.messages.empty());
}

TEST(InputTable, BothShiftKeysMustBeReleased) {
    platform::InputTranslator translator;
    platform::TranslatedInput out;
    // The sided codes are tracked separately but reach the window as the common VK_SHIFT.
    // Releasing the left key must not end the shift while the right one is still down.
    translator.Translate(down(VK_LSHIFT), nullptr, 0, out);
    translator.Translate(down(VK_RSHIFT), nullptr, 0, out);
    translator.Translate(up(VK_LSHIFT), nullptr, 0, out);
    EXPECT_TRUE(translator.IsKeyDown(VK_SHIFT));
    EXPECT_EQ(out.messages[0].wParam, WPARAM(VK_SHIFT));
    translator.Translate(up(VK_RSHIFT), nullptr, 0, out);
    EXPECT_FALSE(translator.IsKeyDown(VK_SHIFT));
}

}  // namespace
