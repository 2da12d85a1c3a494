/*
 * Pairs a source stream with a decoder made later. Load replaces the source and notes its offset,
 * Open seeks there and builds the decoder, and Read and the queries go through it, giving false or
 * zero while there is none.
 */
#include "sound/sound.h"

#include <climits>

#include "base/buffer_io.h"
#include "base/memory_stream.h"
#include "sound/section.h"
#include "sound/sound_ogg.h"

Sound::Sound(const Sound& other) : source_(other.source_), start_(other.start_) {}

Sound::~Sound() { Reset(); }

void Sound::Load(stream_in& source) {
    Section::Lock lock;
    Reset();
    if (auto* proxy = dynamic_cast<proxy_in*>(&source))
        source_.target = proxy->target;
    else if (auto* memory = dynamic_cast<memory_in*>(&source))
        source_.target = smart_ptr<stream_in>(new memory_in(*memory));
    else
        source_.target = smart_ptr<stream_in>(new buffer_io);
    // The caller's current position becomes the start of the data.
    start_ = source.tell();
}

void Sound::Reset() {
    // The decoder reads through source_, so it goes first.
    decoder_ = smart_ptr<SoundLoader>();
    source_.target = smart_ptr<stream_in>();
}

void Sound::Open() {
    // An existing decoder is kept, so a repeated call does not rewind.
    if (source_.size() == 0 || decoder_) return;
    source_.seek(start_);
    decoder_ = smart_ptr<SoundLoader>(SoundOGG::New(source_));
}

bool Sound::Read(char* buffer, unsigned bytes, bool loop) {
    return decoder_ ? decoder_->Read(buffer, bytes, loop) : false;
}

int Sound::Channels() const { return decoder_ ? decoder_->channels() : 0; }

uint32_t Sound::Rate() const { return decoder_ ? decoder_->rate() : 0; }

int Sound::Size() const {
    const int64_t bytes = Bytes();
    return bytes > INT_MAX ? INT_MAX : int(bytes);
}

int64_t Sound::Bytes() const { return decoder_ ? decoder_->bytes() : 0; }

uint64_t Sound::Decoded() const { return decoder_ ? decoder_->decoded() : 0; }
