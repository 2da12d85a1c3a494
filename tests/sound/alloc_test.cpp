// A tick of the sound thread allocates nothing: refills and fades run on what Play made.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "sound/sound_resource.h"
#include "sound/sound_state.h"
#include "tests/sound/support/sound_fixtures.h"
#include "tests/sound/support/sound_rig.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

}  // namespace

// GCC takes the replacement's own free for a mismatch with the operator new it pairs with.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

namespace {

TEST(SoundTick, RefillsAndFadesAllocateNothing) {
    test::SoundRig rig;
    platform::SoundDevice::Get().SetCapture(false);
    test::place(test::ogg_fixture("seam"), "sound/bgm", "seam.ogg");
    test::place(test::ogg_fixture("short"), "sound/se", "short.ogg");
    SoundState& bgm = SoundState::Channel(SoundState::bgm);
    SoundState& se = SoundState::Channel(SoundState::se);
    LoadSoundResource(bgm, "sound/bgm", "seam");
    bgm.Play(bgm, true);
    LoadSoundResource(se, "sound/se", "short");
    se.Play(se, true);
    rig.ticks(2);  // the streamed start makes its buffer and decoder
    bgm.SetVolume2(0, 1000000);
    se.SetPan(100, 1000000);
    const uint32_t before = bgm.port()->buffer.GetPosition();
    int refills = 0;
    int last_half = int(before >> 18);
    for (int i = 0; i < 100; ++i) {
        rig.advance(250);
        counting = true;
        rig.tick();
        counting = false;
        const int half = int(bgm.port()->buffer.GetPosition() >> 18);
        if (half != last_half) ++refills;
        last_half = half;
    }
    EXPECT_GE(refills, 10);
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_NE(bgm.port()->buffer.volume(), 0) << "the fade ran";
}

}  // namespace
