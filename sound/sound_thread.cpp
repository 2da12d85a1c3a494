/*
 * Runs each registered port's Update once a period on one worker thread, or by hand through Tick.
 * The worker reads the period before each wait, so a change counts from the next wait.
 */
#include "sound/sound_thread.h"

#include <atomic>

#include "platform/system/never_destroyed.h"
#include "sound/port_registry.h"
#include "sound/section.h"

namespace {

std::atomic<bool> manual_mode{false};
std::atomic<uint32_t> tick_period{SoundThread::kDefaultPeriodMs};
// Lets stop_sound_thread return without making a thread just to stop it.
std::atomic<bool> thread_made{false};

}  // namespace

void SoundThread::Tick() {
    // Held for the whole pass, so no port can enter or leave the registry during the walk.
    Section::Lock lock;
    for (SoundPort::Port* port : port_registry()) {
        try {
            port->Update();
        } catch (...) {
            // Logged by its raiser; the other ports go on.
        }
    }
}

void SoundThread::run() {
    while (Wait(tick_period.load())) Tick();
}

SoundThread& sound_thread() {
    static platform::NeverDestroyed<SoundThread> instance;
    thread_made = true;
    return instance.get();
}

void stop_sound_thread() {
    if (thread_made) sound_thread().Stop();
}

void set_sound_thread_manual(bool manual) { manual_mode = manual; }

bool sound_thread_manual() { return manual_mode; }

void set_sound_tick_period(uint32_t ms) { tick_period = ms; }
