/*
 * Decodes Ogg Vorbis to 16-bit PCM and jumps back to the loop start when a looping read reaches
 * the loop end. Construction opens the file, sets the format and settles the loop points;
 * afterwards Read fills buffers through Decode. vorbisfile reaches the source only through the
 * four static callbacks, which work from position_. After a library call that may read the source,
 * RethrowKept comes before the result check, so the stream's own exception wins over a vorbisfile
 * code.
 */
#include "sound/sound_ogg.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "base/error.h"
#include "base/strings.h"

namespace {

// ov_read takes an int count; whole frames of any supported layout fit this.
constexpr size_t kLargestDecode = size_t(1) << 30;

SoundOGG& decoder_of(void* source) { return *static_cast<SoundOGG*>(source); }

}  // namespace

SoundOGG* SoundOGG::New(proxy_in& source) { return new SoundOGG(source); }

// The source is held by reference and must outlive the decoder: ov_clear still reaches it through
// close_fn.
SoundOGG::SoundOGG(proxy_in& source)
    : file_(std::make_unique<OggVorbis_File>()), source_(source), position_(source.tell()) {
    try {
        Open();
    } catch (...) {
        // The destructor does not run for a constructor that throws, so vorbisfile's memory is
        // freed here.
        ov_clear(file_.get());
        throw;
    }
}

SoundOGG::~SoundOGG() { ov_clear(file_.get()); }

void SoundOGG::Open() {
    const ov_callbacks callbacks = {read_fn, seek_fn, close_fn, tell_fn};
    const int opened = ov_open_callbacks(this, file_.get(), nullptr, 0, callbacks);
    // A seek that throws makes vorbisfile take the source for unseekable, and opening can then
    // succeed: only the kept exception shows the failure.
    RethrowKept();
    if (opened < 0) throw_runtime_error("SoundOGG::Open", 75);
    const vorbis_info* info = ov_info(file_.get(), -1);
    if (!info) throw_error("ogg: ov_info");
    // A half of the streaming ring holds whole frames only of one or two channels.
    if (info->channels > 2) throw_error("ogg: unsupported channel count %d", info->channels);
    channels_ = info->channels;
    rate_ = uint32_t(info->rate);
    const int64_t total = ov_pcm_total(file_.get(), -1);
    RethrowKept();
    if (total < 0) throw_error("ogg: ov_pcm_total");
    bytes_ = std::min<int64_t>(total, INT64_MAX / 4) * channels_ * 2;
    ReadLoopPoints();
    SettleLoopPoints(total);
}

void SoundOGG::ReadLoopPoints() {
    vorbis_comment* comment = ov_comment(file_.get(), -1);
    if (!comment) return;
    if (const char* start = vorbis_comment_query(comment, "LoopStart", 0))
        loop_start_ = atol32(start);
    if (const char* end = vorbis_comment_query(comment, "LoopEnd", 0)) loop_end_ = atol32(end);
}

// Points that cannot be looped would make a looping read spin without progress, so they are
// mended to the nearest playable meaning rather than refused: the file still plays.
void SoundOGG::SettleLoopPoints(int64_t total) {
    if (loop_start_ < 0 || loop_start_ >= total) loop_start_ = 0;
    if (loop_end_ <= loop_start_ || loop_end_ > total) loop_end_ = 0;
    const int64_t region_end = loop_end_ ? loop_end_ : total;
    // With 100,000 samples, points 5,000 to 5,500 span only 500: the end is dropped and the loop
    // runs from 5,000 to the real end. A start of 99,500 leaves 500 even then, so the whole file
    // loops.
    if (region_end - loop_start_ < kShortestLoop) {
        loop_end_ = 0;
        if (total - loop_start_ < kShortestLoop) loop_start_ = 0;
    }
}

void SoundOGG::RethrowKept() {
    if (!kept_) return;
    std::exception_ptr kept = kept_;
    // Cleared before the throw, or the next library call would raise it again.
    kept_ = nullptr;
    std::rethrow_exception(kept);
}

void SoundOGG::Seek(int sample) {
    const int result = ov_pcm_seek_lap(file_.get(), sample);
    RethrowKept();
    if (result < 0) throw_error("ogg: ov_pcm_seek");
}

// ov_read often hands out less than asked, so Read calls this in a loop. 0 means the end of the
// stream.
long SoundOGG::Decode(char* at, size_t bytes) {
    for (;;) {
        const long got =
            ov_read(file_.get(), at, int(std::min(bytes, kLargestDecode)), 0, 2, 1, &bitstream_);
        RethrowKept();
        if (got == OV_HOLE) {
            // A gap in the data is recoverable: decoding goes on after it.
            if (!hole_logged_) log_error("ov_read(%d)", int(got));
            hole_logged_ = true;
            continue;
        }
        if (got < 0) throw_error("ov_read(%d)", int(got));
        decoded_ += uint64_t(got);
        return got;
    }
}

void SoundOGG::SeekToLoopStart() {
    const int result = ov_pcm_seek(file_.get(), loop_start_);
    RethrowKept();
    if (result < 0) throw_error("ov_pcm_seek(%d)", result);
}

bool SoundOGG::Read(char* buffer, unsigned bytes, bool loop) {
    if (!buffer || bytes == 0) return true;
    char* at = buffer;
    char* const end = buffer + bytes;
    const size_t frame = size_t(channels_) * 2;
    // Seeks to the loop start since the last decoded byte: a file whose length lies can
    // leave nothing to decode there.
    int idle_seeks = 0;
    bool more = true;
    try {
        while (at < end) {
            const size_t want = size_t(end - at);
            // vorbisfile refuses a count below one frame.
            if (want < frame) break;
            // Bytes up to the loop end, or -1 without one, measured before Decode moves the
            // position. Stereo, loop end 10,000, position 9,900: left is 400, so of 4,096 decoded
            // bytes 400 are kept, and the next decode or the final zero fill overwrites the rest.
            int64_t left = -1;
            if (loop && loop_end_ > 0)
                left = std::max<int64_t>(0, loop_end_ - ov_pcm_tell(file_.get())) * int64_t(frame);
            long got = Decode(at, want);
            if (got == 0 && !loop) {
                more = false;
                break;
            }
            if (got == 0 || (left >= 0 && left < got)) {
                if (left >= 0 && left < got) got = long(left);
                // One empty pass is normal when the last decode stopped exactly at the loop end.
                // The third in a row, after two seeks, ends the read instead of spinning.
                if (got == 0 && idle_seeks == 2) {
                    more = false;
                    break;
                }
                SeekToLoopStart();
                if (got == 0) ++idle_seeks;
            }
            if (got > 0) idle_seeks = 0;
            at += got;
        }
    } catch (...) {
        // Whatever the buffer held before must not replay as if it were new sound.
        std::memset(at, 0, size_t(end - at));
        throw;
    }
    std::memset(at, 0, size_t(end - at));
    return more;
}

size_t SoundOGG::read_fn(void* pointer, size_t size, size_t count, void* source) {
    SoundOGG& self = decoder_of(source);
    if (size == 0) return 0;
    try {
        const uint64_t wanted = std::min<uint64_t>(uint64_t(size) * count, UINT32_MAX);
        // The stream is shared, so it may stand where another decoder left it.
        self.source_.seek(self.position_);
        const uint32_t got = self.source_.read(pointer, uint32_t(wanted));
        self.position_ += got;
        return got / size;
    } catch (...) {
        if (!self.kept_) self.kept_ = std::current_exception();
        // vorbisfile takes 0 bytes with errno set as a read error, and without it as the end of
        // the file.
        errno = EIO;
        return 0;
    }
}

int SoundOGG::seek_fn(void* source, int64_t offset, int whence) {
    SoundOGG& self = decoder_of(source);
    try {
        stream_in& stream = self.source_;
        stream.seek(self.position_);
        const uint32_t low = uint32_t(uint64_t(offset));
        if (whence == SEEK_SET)
            stream.seek(low);
        else if (whence == SEEK_CUR)
            stream.skip(int32_t(low));
        else if (whence == SEEK_END)
            stream.seek(stream.size() + low);
        self.position_ = stream.tell();
        return 0;
    } catch (...) {
        if (!self.kept_) self.kept_ = std::current_exception();
        return -1;
    }
}

int SoundOGG::close_fn(void* source) {
    decoder_of(source).source_.target = smart_ptr<stream_in>();
    return 0;
}

long SoundOGG::tell_fn(void* source) { return long(decoder_of(source).position_); }
