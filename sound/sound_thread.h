// The sound system's one worker thread: every tick (250 ms) it walks the port registry under
// the sound lock, refilling streamed rings and applying fades. A failing port never ends it.
//
// Tests and the render tool may run it by hand (manual mode): Play then starts no thread and
// the caller runs Tick, one pass of the body.
#pragma once
#include <cstdint>

#include "base/thread.h"

class SoundThread : public Thread {
public:
    static constexpr uint32_t kDefaultPeriodMs = 250;

    ~SoundThread() { Stop(); }

    // One pass of the body: every registered port's Update, each on its own.
    static void Tick();

protected:
    void run() override;
};

// Made on first use and never destroyed; exit_sound_system stops it.
SoundThread& sound_thread();
// Stops and joins the thread when one was ever made. Never call it under the sound lock.
void stop_sound_thread();

void set_sound_thread_manual(bool manual);
bool sound_thread_manual();
void set_sound_tick_period(uint32_t ms);
