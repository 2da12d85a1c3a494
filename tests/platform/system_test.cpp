// The installed platform system: what a program gets without one, how installs nest, and the
// overrides that win over the system's own clock and sound choice.
#include "platform/system/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>

#include "platform/audio/sound_device.h"
#include "platform/audio/sound_lock.h"
#include "platform/movie/movie.h"
#include "platform/system/no_display.h"
#include "platform/text/gdi.h"
#include "platform/time/clock.h"
#include "platform/win/window.h"

namespace {

using platform::AudioKind;

// A window back end that makes every window and shows nothing; it counts what it made.
class FakeWindow final : public platform::NoDisplay {
public:
    // Accepts any size and title. The count lets a test with nested systems tell which of them was
    // asked for the window.
    bool CreateNative(HWND, const std::string&, int, int, int, int, std::string&) override {
        ++created;
        return true;
    }
    int created = 0;
};

// Makes fonts, nothing else.
class FakeGlyphs final : public platform::NoText {
public:
    // The handle is just this object's address: it is not null, nothing is allocated for it, and
    // every call returns the same one.
    HFONT CreateFontIndirect(const LOGFONTA&) override { return reinterpret_cast<HFONT>(this); }
};

// A system whose answers a test can change while it is installed, through the public audio_kind
// and clock. The one window_ object serves as both window back end and dialog runner, so both
// accessors return the same object.
class FakeSystem final : public platform::System {
public:
    platform::Backend& window() override { return window_; }
    platform::TextBackend& glyphs() override { return glyphs_; }
    platform::DialogRunner& dialogs() override { return window_; }
    std::unique_ptr<platform::MoviePlayer> CreateMoviePlayer() override { return nullptr; }
    std::unique_ptr<platform::AudioOutput> OpenAudioDevice(platform::Mixer&,
                                                           std::string& error) override {
        // No card can ever be opened here; the sound device is expected to keep this text as its
        // failure reason.
        error = "fake: no card";
        return nullptr;
    }
    AudioKind DefaultAudioKind() override { return audio_kind; }
    std::optional<uint32_t> Tick() override { return clock; }

    FakeWindow window_;
    FakeGlyphs glyphs_;
    AudioKind audio_kind = AudioKind::null_manual;
    std::optional<uint32_t> clock;
};

// The procedure answers 0 to every message and the window has no user pointer. The result is null
// when no window could be made.
HWND make_window() {
    platform::WindowCreateParams params;
    params.width = 100;
    params.height = 100;
    return platform::CreateWindow(
        params, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }, nullptr);
}

TEST(System, WithoutOneThereIsNoDisplayNoTextNoMoviesAndNoSound) {
    // A system left installed by another test would make the checks below meaningless, so the test
    // stops here.
    ASSERT_EQ(platform::installed(), nullptr);
    EXPECT_EQ(make_window(), nullptr);
    // Read straight after the failed creation, before another call can set a different error.
    EXPECT_EQ(platform::GetLastError(), DWORD(ENODEV));
    LOGFONTA font{};
    EXPECT_EQ(platform::CreateFontIndirect(&font), nullptr);
    platform::MovieError error;
    EXPECT_FALSE(platform::CreateMoviePlayer()->Open("a.mpg", error));
    EXPECT_EQ(error.text, "no movie player in this build");
    EXPECT_EQ(platform::default_audio_kind(), AudioKind::none);
    // The real clock runs.
    const uint32_t start = platform::tick_ms();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The unsigned difference stays right even if the counter wraps between the readings. Asking
    // for 10 after a sleep of 20 leaves room for a coarse clock.
    EXPECT_GE(platform::tick_ms() - start, 10u);
}

TEST(System, InstallsNestAndComeOffInReverse) {
    FakeSystem outer, inner;
    platform::install(outer);
    EXPECT_EQ(platform::installed(), &outer);
    {
        platform::InstalledSystem scope(inner);
        EXPECT_EQ(platform::installed(), &inner);
        // Addresses are compared, since it matters which object answers and not merely what kind
        // it is.
        EXPECT_EQ(&platform::backend(), &inner.window_);
        EXPECT_EQ(&platform::dialog_runner(), &inner.window_);
        EXPECT_EQ(&platform::text_backend(), &inner.glyphs_);
        platform::uninstall(outer);  // not the current one: nothing happens
        EXPECT_EQ(platform::installed(), &inner);
    }
    EXPECT_EQ(platform::installed(), &outer);
    HWND hwnd = make_window();
    EXPECT_NE(hwnd, nullptr);
    EXPECT_EQ(outer.window_.created, 1);
    EXPECT_EQ(inner.window_.created, 0);
    // The window came from outer's back end, so it is destroyed while that system is still
    // installed.
    platform::DestroyWindow(hwnd);
    platform::uninstall(outer);
    EXPECT_EQ(platform::installed(), nullptr);
}

TEST(System, TheClockAndTheSoundKindCanBeOverridden) {
    FakeSystem system;
    platform::InstalledSystem scope(system);
    struct Case {
        std::optional<uint32_t> system_clock;
        bool override_clock;
        uint32_t expected;
    };
    // The first row has no override and gives the system's 5000. In the second the override's 7
    // wins over 5000, and in the third it applies although the system offers no clock.
    for (Case c : {Case{5000, false, 5000}, Case{5000, true, 7}, Case{std::nullopt, true, 7}}) {
        system.clock = c.system_clock;
        if (c.override_clock) platform::set_tick_source([] { return 7u; });
        EXPECT_EQ(platform::tick_ms(), c.expected);
        // An empty function takes the override away, so that none is left for the check after the
        // loop.
        platform::set_tick_source({});
    }
    system.clock = 5000;
    EXPECT_EQ(platform::tick_ms(), 5000u);  // cleared: the system's clock again

    EXPECT_EQ(platform::default_audio_kind(), AudioKind::null_manual);
    // The override wins over the system's null_manual until nullopt clears it. The system's kind
    // is then changed and must show at once, so the answer has to be asked for anew and not
    // remembered.
    platform::set_default_audio_kind(AudioKind::none);
    EXPECT_EQ(platform::default_audio_kind(), AudioKind::none);
    platform::set_default_audio_kind(std::nullopt);
    system.audio_kind = AudioKind::device;
    EXPECT_EQ(platform::default_audio_kind(), AudioKind::device);

    std::lock_guard lock(platform::SoundLock());
    platform::SoundDevice& device = platform::SoundDevice::Get();
    // The default kind is now `device`, which FakeSystem refuses. Open still succeeds, by falling
    // back to the silent real-time device, and keeps the reason.
    EXPECT_TRUE(device.Open());
    EXPECT_EQ(device.kind(), AudioKind::null_realtime);
    EXPECT_EQ(device.device_failure(), "fake: no card");
    device.Close();
}

// Glyph caches key on this number: every change of the backend in use changes it, also when a
// new fake takes the address of an old one.
TEST(System, TheGlyphBackendGenerationChangesWithEveryBackend) {
    std::vector<uint64_t> seen = {platform::text_backend_generation()};
    // Compares the present number with all those seen before, not just the latest, so a number
    // that comes back counts as unchanged. It records the number in either case.
    auto changed = [&] {
        const uint64_t now = platform::text_backend_generation();
        const bool fresh = std::find(seen.begin(), seen.end(), now) == seen.end();
        seen.push_back(now);
        return fresh;
    };
    FakeSystem system;
    platform::install(system);
    EXPECT_TRUE(changed());
    for (int i = 0; i < 2; ++i) {
        FakeGlyphs fake;  // the same stack address both times
        platform::set_text_backend(&fake);
        EXPECT_TRUE(changed()) << i;
        EXPECT_EQ(&platform::text_backend(), &fake);
        // Takes the fake out of use before it goes out of scope, so that no pointer to a dead
        // object stays behind. This is a change of backend as well and needs a new number.
        platform::set_text_backend(nullptr);
        EXPECT_TRUE(changed()) << i;
    }
    // The last number recorded came from the final `changed()` of the loop, with no change of
    // backend since.
    EXPECT_EQ(platform::text_backend_generation(), seen.back());  // asking changes nothing
    platform::uninstall(system);
    EXPECT_TRUE(changed());
}

}  // namespace
