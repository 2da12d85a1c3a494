// What a sound channel holds: the shared source stream of one sound file, where its data
// begins there, and once opened a decoder. A copy shares the source and opens a decoder of its
// own, which keeps its own position in the shared stream.
#pragma once
#include <cstdint>

#include "base/proxy_stream.h"
#include "base/smart_ptr.h"
#include "sound/sound_loader.h"

class Sound {
public:
    Sound() = default;
    // Shares the source and the start position; the copy has no decoder yet.
    Sound(const Sound& other);
    Sound& operator=(const Sound&) = delete;
    virtual ~Sound();

    // Takes over the source by its dynamic type: a proxy stream (a pack entry, a loose file)
    // is shared; a memory stream gets a view of its own; any other stream gives no data.
    void Load(stream_in& source);
    void Reset();
    // Makes the decoder when there is data and none yet; raises what the decoder raises and
    // then keeps none.
    void Open();
    bool Read(char* buffer, unsigned bytes, bool loop);

    int Channels() const;
    uint32_t Rate() const;
    // PCM bytes, saturated at INT32_MAX: a size that big streams anyway.
    int Size() const;
    // The exact size, for reports.
    int64_t Bytes() const;
    uint64_t Decoded() const;

    SoundLoader* decoder() const { return decoder_.get(); }

private:
    smart_ptr<SoundLoader> decoder_;
    proxy_in source_;
    uint32_t start_ = 0;
};
