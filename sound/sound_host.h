// What the sound system asks of the game: its restore and skip states, the access flags of
// looping sounds, the Config settings, and the opening of resource files. The game installs
// its own host; until then an idle one answers (no flags, every setting 0, no file found).
#pragma once
#include <string>

#include "base/proxy_stream.h"

class SoundHost {
public:
    virtual ~SoundHost() = default;

    virtual bool InRestore() = 0;
    virtual bool InSkip() = 0;
    virtual void AccessFlag(const std::string& name) = 0;
    // A missing key or a value that is not a number reads 0.
    virtual int GetConfig(const char* key) = 0;
    // Opens `name` of `folder` into `stream`, trying the extension "ogg" first when the name
    // has none; false when nothing was found, `stream` then unchanged.
    virtual bool OpenResource(pack_in& stream, const std::string& folder,
                              const std::string& name) = 0;
};

// Null puts the idle host back. The host must outlive its installation.
void set_sound_host(SoundHost* host);
SoundHost& sound_host();
