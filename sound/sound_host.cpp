/*
 * Keeps one pointer to the current host that is never null, so callers of sound_host() need no
 * check before anything is installed.
 */
#include "sound/sound_host.h"

namespace {

class IdleHost : public SoundHost {
public:
    bool InRestore() override { return false; }
    bool InSkip() override { return false; }
    void AccessFlag(const std::string&) override {}
    int GetConfig(const char*) override { return 0; }
    bool OpenResource(pack_in&, const std::string&, const std::string&) override { return false; }
};

IdleHost idle_host;
SoundHost* installed = &idle_host;

}  // namespace

// The pointer is borrowed and never deleted here.
void set_sound_host(SoundHost* host) { installed = host ? host : &idle_host; }

SoundHost& sound_host() { return *installed; }
