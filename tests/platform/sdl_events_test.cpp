// SDL's events, pushed into its queue under the dummy video driver, as the messages the game's
// window procedure receives; and the window title, which SDL wants in UTF-8.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/window.h"
#include "tests/platform/recording_window.h"
#include "tests/platform/sdl_system.h"

namespace {

// Only the scancode is filled in. The event's modifier field stays zero, so in the Alt+Return case
// nothing but the earlier Alt key press says that Alt is down.
SDL_Event key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    return e;
}

// As with the other builders here, the window id stays 0, so the event itself names no window.
SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Carries no button state: the drag case expects MK_LBUTTON because of the press pushed before the
// motion.
SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event wheel(int y, bool flipped) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// For SDL_WINDOWEVENT_MOVED the two data values are the new x and y; the other window events used
// here leave them at 0.
SDL_Event window_event(SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = Uint8(id);
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

SDL_Event display_event() {
    SDL_Event e{};
    e.type = SDL_DISPLAYEVENT;
    e.display.event = SDL_DISPLAYEVENT_ORIENTATION;
    return e;
}

// What a message must look like; only the lParam bits in `mask` are compared (the key
// messages' scan-code byte is left open).
struct Expected {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // The default compares all 32 bits. A mask of 0 accepts any lParam, as the WM_DISPLAYCHANGE
    // row does.
    uint32_t mask = 0xFFFFFFFFu;
};

// Bits 0 to 15, 24, 29, 30 and 31. Bits 16 to 23, the scan code, are masked out, and so are bits
// 25 to 28.
constexpr uint32_t kKeyBits = 0xE100FFFFu;  // count, extended, Alt, previous state, release

// The base class holds the installed SDL system, so it is in place before window_ is constructed
// and is removed only after window_ is destroyed. Tests push SDL events through Deliver and
// compare the messages that reach the window's procedure.
class SdlEvents : public test::SdlSystemTest {
protected:
    // Runs before the first fixture object is constructed. It has to, because window_ is created
    // during that construction and SDL reads the variable when its video part starts.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    // The window is created in a constructor, where a gtest ASSERT cannot be used, so the result
    // is checked here.
    void SetUp() override {
        ASSERT_NE(window_.hwnd, nullptr) << SDL_GetError();
        Drain();  // what SDL itself says about a new window
    }

    // Queues the whole batch before pumping, so the events of one call are translated together and
    // in order. Each event is copied because SDL_PushEvent takes a pointer to non-const. The log
    // is cleared after the move since a moved-from vector has no guaranteed content.
    std::vector<test::Recorded> Deliver(const std::vector<SDL_Event>& events) {
        for (SDL_Event e : events) EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        Pump();
        std::vector<test::Recorded> out = std::move(window_.log);
        window_.log.clear();
        return out;
    }

    // The null window handle takes messages for any window. The loop ends when PeekMessage finds
    // nothing more, so it never blocks.
    static void Pump() {
        MSG msg;
        while (platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            platform::DispatchMessage(&msg);
    }
    void Drain() {
        Pump();
        window_.log.clear();
    }

    // The one SDL window the platform made.
    static SDL_Window* sdl_window() {
        // SDL numbers windows from 1 and 0 is never a valid id. The search stops at 63 and gives
        // null if no window is found.
        for (Uint32 id = 1; id < 64; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
        return nullptr;
    }

    test::RecordingWindow window_;
};

TEST_F(SdlEvents, InputBecomesTheMessagesOfItsMoment) {
    // The window's present position feeds the first MOVED event of the last case: a move to where
    // the window already is must give no WM_MOVE.
    RECT rect{};
    ASSERT_TRUE(platform::GetWindowRect(window_.hwnd, &rect));
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<Expected> expected;
    };
    // The lParams are built by hand. For keys, 0xC0000001 is release, previously down and count 1;
    // 0x01000000 adds extended and 0x20000000 adds Alt. Positions have y in the high word and x in
    // the low one, each 16 bits: (10, 20) is 0x0014000A, (-5, 6) is 0x0006FFFB and a move to (100,
    // 50) is 0x00320064. In WM_ACTIVATE a high word of 1 means minimized, so 0x00010000 is
    // inactive and minimized.
    const Case cases[] = {
        {"Return",
         {key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), key(SDL_KEYUP, SDL_SCANCODE_RETURN)},
         {{WM_KEYDOWN, VK_RETURN, 0x00000001, kKeyBits},
          {WM_KEYUP, VK_RETURN, LPARAM(int32_t(0xC0000001u)), kKeyBits}}},
        {"keypad Enter is extended",
         {key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER), key(SDL_KEYUP, SDL_SCANCODE_KP_ENTER)},
         {{WM_KEYDOWN, VK_RETURN, 0x01000001, kKeyBits},
          {WM_KEYUP, VK_RETURN, LPARAM(int32_t(0xC1000001u)), kKeyBits}}},
        {"auto-repeat",
         {key(SDL_KEYDOWN, SDL_SCANCODE_PAGEDOWN), key(SDL_KEYDOWN, SDL_SCANCODE_PAGEDOWN, true),
          key(SDL_KEYUP, SDL_SCANCODE_PAGEDOWN)},
         {{WM_KEYDOWN, VK_NEXT, 0x01000001, kKeyBits},
          {WM_KEYDOWN, VK_NEXT, 0x41000001, kKeyBits},
          {WM_KEYUP, VK_NEXT, LPARAM(int32_t(0xC1000001u)), kKeyBits}}},
        {"Alt+Return",
         {key(SDL_KEYDOWN, SDL_SCANCODE_LALT), key(SDL_KEYDOWN, SDL_SCANCODE_RETURN),
          key(SDL_KEYUP, SDL_SCANCODE_RETURN), key(SDL_KEYUP, SDL_SCANCODE_LALT)},
         {{WM_SYSKEYDOWN, VK_MENU, 0x20000001, kKeyBits},
          {WM_SYSKEYDOWN, VK_RETURN, 0x20000001, kKeyBits},
          {WM_SYSKEYUP, VK_RETURN, LPARAM(int32_t(0xE0000001u)), kKeyBits},
          {WM_SYSKEYUP, VK_MENU, LPARAM(int32_t(0xE0000001u)), kKeyBits}}},
        {"a key without a VK",
         {key(SDL_KEYDOWN, SDL_SCANCODE_MUTE), key(SDL_KEYUP, SDL_SCANCODE_MUTE)},
         {}},
        {"left button, drag, release",
         {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), motion(-5, 6),
          button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20)},
         {{WM_LBUTTONDOWN, MK_LBUTTON, 0x0014000A},
          {WM_MOUSEMOVE, MK_LBUTTON, 0x0006FFFB},
          {WM_LBUTTONUP, 0, 0x0014000A}}},
        {"right and middle; other buttons give nothing",
         {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 2),
          button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 2),
          button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 2),
          button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 3, 4),
          button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 3, 4)},
         {{WM_RBUTTONDOWN, MK_RBUTTON, 0x00020001},
          {WM_RBUTTONUP, 0, 0x00020001},
          {WM_MBUTTONDOWN, MK_MBUTTON, 0x00040003},
          {WM_MBUTTONUP, 0, 0x00040003}}},
        {"window events",
         {window_event(SDL_WINDOWEVENT_FOCUS_GAINED), window_event(SDL_WINDOWEVENT_FOCUS_LOST),
          window_event(SDL_WINDOWEVENT_MINIMIZED),
          window_event(SDL_WINDOWEVENT_MOVED, rect.left, rect.top),  // where we put it
          window_event(SDL_WINDOWEVENT_MOVED, 100, 50), window_event(SDL_WINDOWEVENT_MAXIMIZED),
          display_event()},
         {{WM_ACTIVATE, WA_ACTIVE, 0},
          {WM_ACTIVATE, WA_INACTIVE, 0},
          {WM_ACTIVATE, 0x00010000, 0},
          {WM_MOVE, 0, 0x00320064},
          {WM_SYSCOMMAND, SC_MAXIMIZE, 0},
          {WM_DISPLAYCHANGE, 32, 0, 0}}},
    };
    // The cases share one window and its input state. Each case therefore releases the keys and
    // the left, right or middle buttons it pressed, or the next one would start with them held.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<test::Recorded> got = Deliver(c.events);
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].message, c.expected[i].message);
            EXPECT_EQ(got[i].wParam, c.expected[i].wParam);
            // Narrowing to 32 bits first drops the sign extension that values such as 0xC0000001
            // pick up in a wider LPARAM.
            EXPECT_EQ(uint32_t(got[i].lParam) & c.expected[i].mask,
                      uint32_t(c.expected[i].lParam) & c.expected[i].mask);
        }
    }
}

TEST_F(SdlEvents, WheelStepsAreSignedAndFollowTheFlippedSetting) {
    struct Case {
        int y;
        bool flipped;
        uint16_t high;
    };
    // One step is 120, kept as a signed 16-bit number in the high word: 1 gives 0x0078, 2 gives
    // 240 or 0x00F0, and -1 gives 0xFF88. Flipped turns the sign round, so 1 gives 0xFF88 too.
    const Case cases[] = {
        {1, false, 0x0078}, {-1, false, 0xFF88}, {1, true, 0xFF88}, {2, false, 0x00F0}};
    for (const Case& c : cases) {
        std::vector<test::Recorded> got = Deliver({wheel(c.y, c.flipped)});
        ASSERT_EQ(got.size(), 1u) << c.y;
        EXPECT_EQ(got[0].message, UINT(WM_MOUSEWHEEL));
        EXPECT_EQ(HIWORD(got[0].wParam), c.high) << c.y << (c.flipped ? " flipped" : "");
    }
    // A wheel event without vertical movement must not become a message with a delta of zero.
    EXPECT_TRUE(Deliver({wheel(0, false)}).empty());
}

TEST_F(SdlEvents, ExposeRepaintsAndACloseRequestClosesOnce) {
    std::vector<test::Recorded> got = Deliver({window_event(SDL_WINDOWEVENT_EXPOSED)});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, UINT(WM_PAINT));
    EXPECT_TRUE(Deliver({}).empty());  // validated by DefWindowProc
    got = Deliver({window_event(SDL_WINDOWEVENT_CLOSE)});
    // Destroying the window may log further messages after WM_CLOSE, so only the first one is
    // fixed; the loop below rules out a second close.
    ASSERT_GE(got.size(), 1u);
    EXPECT_EQ(got[0].message, UINT(WM_CLOSE));
    EXPECT_FALSE(platform::IsWindow(window_.hwnd));  // DefWindowProc destroyed it
    for (size_t i = 1; i < got.size(); ++i) EXPECT_NE(got[i].message, UINT(WM_CLOSE));
}

// The normal shutdown runs for a terminal's Ctrl+C and for a service manager's stop alike,
// also when the signal comes while the game sleeps in an unlimited wait.
TEST_F(SdlEvents, TerminationSignalsBecomeOneClose) {
    struct Case {
        int signal;
        bool while_waiting;
    };
    // Each round ends with its window destroyed, so each makes a new one.
    for (Case c : {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGTERM, true}}) {
        SCOPED_TRACE(c.signal);
        SCOPED_TRACE(c.while_waiting);
        test::RecordingWindow window;  // the newest window has the native one
        Pump();
        window.log.clear();
        if (c.while_waiting) {
            // The delay gives the test's thread time to enter GetMessage, so that the signal
            // arrives during the wait. kill addresses the whole process, so the handler may run on
            // either thread.
            std::thread sender([signal = c.signal] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                kill(getpid(), signal);
            });
            MSG msg;
            ASSERT_EQ(platform::GetMessage(&msg, nullptr, 0, 0), 1);
            sender.join();
            EXPECT_EQ(msg.message, UINT(WM_CLOSE));  // nothing else woke the wait
            platform::DispatchMessage(&msg);
        } else {
            // raise returns only after the handler has run, so the Pump below already finds what
            // the signal left.
            ASSERT_EQ(std::raise(c.signal), 0);
        }
        // In the waiting case the close has been dispatched by now; this pump would bring out a
        // second one, which the count below would catch.
        Pump();
        ASSERT_FALSE(window.log.empty());
        EXPECT_EQ(window.log[0].message, UINT(WM_CLOSE));
        EXPECT_EQ(window.Only(WM_CLOSE).size(), 1u);
        EXPECT_FALSE(platform::IsWindow(window.hwnd));
    }
}

TEST_F(SdlEvents, TheTitleReachesSdlAsUtf8) {
    SDL_Window* native = sdl_window();
    ASSERT_NE(native, nullptr);
    struct Case {
        // The plain literal's bytes follow the compiler's execution character set, while the u8
        // literal is UTF-8 whatever that set is.
        const char* cp932;
        const char8_t* utf8;
    };
    const Case cases[] = {
        {"テスト", u8"テスト"},
        {"ABC 半角ｶﾅ", u8"ABC 半角ｶﾅ"},
        {"", u8""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(platform::SetWindowText(window_.hwnd, c.cp932));
        // char8_t is a type of its own, so the pointer needs a cast before it can be compared as a
        // C string.
        EXPECT_STREQ(SDL_GetWindowTitle(native), reinterpret_cast<const char*>(c.utf8));
    }
}

}  // namespace
