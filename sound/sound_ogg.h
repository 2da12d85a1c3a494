// Ogg Vorbis decoding through vorbisfile over the engine's streams, with the loop points of the
// "LoopStart" and "LoopEnd" comments.
//
// Each decoder keeps its own position in the source: the channel's decoder and a port's decoder
// read the same shared stream, and vorbisfile never seeks before it reads. No exception crosses
// vorbisfile's frames: the callbacks keep the first one and it is raised again once the library
// call has returned.
#pragma once
#include <cstdint>
#include <exception>
#include <memory>

#include "base/proxy_stream.h"
#include "sound/sound_loader.h"

struct OggVorbis_File;

class SoundOGG : public SoundLoader {
public:
    // A loop region shorter than this many samples is not looped: every lap costs a seek.
    static constexpr int64_t kShortestLoop = 1024;

    static SoundOGG* New(proxy_in& source);
    explicit SoundOGG(proxy_in& source);
    ~SoundOGG() override;
    SoundOGG(const SoundOGG&) = delete;
    SoundOGG& operator=(const SoundOGG&) = delete;

    void Seek(int sample) override;
    bool Read(char* buffer, unsigned bytes, bool loop) override;

    // The loop points in force, in samples; LoopEnd 0 means none (loop at the real end).
    int64_t LoopStart() const { return loop_start_; }
    int64_t LoopEnd() const { return loop_end_; }

    static size_t read_fn(void* pointer, size_t size, size_t count, void* source);
    static int seek_fn(void* source, int64_t offset, int whence);
    static int close_fn(void* source);
    static long tell_fn(void* source);

private:
    void Open();
    void ReadLoopPoints();
    void SettleLoopPoints(int64_t total);
    // ov_read of up to `bytes`; raises its errors except a hole, which is logged once.
    long Decode(char* at, size_t bytes);
    void SeekToLoopStart();
    void RethrowKept();

    std::unique_ptr<OggVorbis_File> file_;
    int bitstream_ = 0;
    int64_t loop_start_ = 0;
    int64_t loop_end_ = 0;
    proxy_in& source_;
    uint32_t position_;
    std::exception_ptr kept_;
    bool hole_logged_ = false;
};
