#include "platform/sdl/sdl_movie.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/audio/sound_device.h"
#include "platform/audio/sound_lock.h"
#include "platform/media/movie_source.h"
#include "platform/time/clock.h"
#include "platform/win/window.h"

namespace platform {
namespace {

constexpr size_t kQueuedFrames = 4;
// Files interleave their streams loosely: while the sound runs short, pictures may queue
// further ahead so the demuxer can reach the next sound.
constexpr size_t kQueuedFramesForSound = 16;
constexpr uint32_t kFrameBytes = 4;             // 16-bit stereo
constexpr uint32_t kRingFrames = Mixer::kRate;  // one second of sound ahead at most
constexpr uint32_t kPollMs = 5;
constexpr uint64_t kShortOfSound = kRingFrames / 4;

class SdlMoviePlayer : public MoviePlayer {
public:
    explicit SdlMoviePlayer(MoviePresent present)
        : present_(present ? std::move(present) : MoviePresent(&platform::Present)) {}
    ~SdlMoviePlayer() override { Stop(); }

    bool Open(const std::string& path, MovieError& error) override {
        Stop();
        source_ = std::make_unique<MovieSource>();
        if (source_->Open(path, error)) return true;
        source_.reset();
        return false;
    }

    bool Run(MovieError& error) override;
    void Stop() override;
    bool IsPlaying() override;
    void Service() override;
    void Repaint() override {
        if (!shown_.bgra.empty()) show(shown_);
    }
    void SetDestination(const RECT& destination) override { destination_ = destination; }
    const MovieInfo& info() const override { return source_ ? source_->info() : no_info_; }

private:
    void decode();
    bool write_sound(const std::vector<int16_t>& sound);
    void lock_silence_after_end();
    size_t queue_limit();       // under mutex_
    uint64_t sound_consumed();  // frames the mixer has played, under mutex_
    int64_t clock_ms();
    void show(const MovieFrame& frame) {
        present_(frame.bgra.data(), MovieFrame::kWidth, MovieFrame::kHeight, MovieFrame::kPitch,
                 destination_);
    }
    void release_voice() {
        std::lock_guard sound(SoundLock());
        if (voice_) {
            voice_->Stop();
            voice_->Release();
            voice_ = nullptr;
        }
    }

    MoviePresent present_;
    RECT destination_{0, 0, MovieFrame::kWidth, MovieFrame::kHeight};
    std::unique_ptr<MovieSource> source_;
    MovieInfo no_info_;
    MovieFrame shown_;
    uint32_t started_ = 0;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<MovieFrame> frames_;
    bool stopping_ = false;
    bool ended_ = false;
    bool failed_ = false;
    SoundBuffer* voice_ = nullptr;
    uint64_t written_ = 0;  // sound frames handed to the voice
    uint64_t consumed_ = 0;
    bool sounding_ = false;
    uint32_t last_cursor_ = 0;
    std::thread thread_;
};

bool SdlMoviePlayer::Run(MovieError& error) {
    if (!source_) {
        error = {EINVAL, "no movie is open"};
        return false;
    }
    if (source_->info().audio_rate > 0) {
        std::lock_guard sound(SoundLock());
        SoundBuffer* voice = nullptr;
        // A movie on a machine without sound plays silently on the platform clock.
        if (SoundDevice::Get().CreateBuffer(2, Mixer::kRate, kRingFrames * kFrameBytes, &voice) ==
            S_OK) {
            voice_ = voice;  // plays once its first sound is written
        }
    }
    started_ = tick_ms();
    thread_ = std::thread([this] { decode(); });
    return true;
}

void SdlMoviePlayer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    release_voice();
    std::lock_guard lock(mutex_);
    frames_.clear();
    stopping_ = ended_ = failed_ = false;
    written_ = consumed_ = 0;
    sounding_ = false;
    last_cursor_ = 0;
    source_.reset();
}

uint64_t SdlMoviePlayer::sound_consumed() {
    if (!voice_) return 0;
    const uint32_t cursor = voice_->GetPosition() / kFrameBytes;
    consumed_ += (cursor + kRingFrames - last_cursor_) % kRingFrames;
    last_cursor_ = cursor;
    // The ring ran dry: later sound starts at the cursor. The clock runs on regardless, so
    // the pictures never wait for sound that the decoder cannot reach.
    if (consumed_ > written_) written_ = consumed_;
    return consumed_;
}

int64_t SdlMoviePlayer::clock_ms() {
    std::lock_guard lock(mutex_);
    if (voice_ && sounding_) {
        const uint64_t consumed = sound_consumed();
        return int64_t(consumed * 1000 / Mixer::kRate);
    }
    return int64_t(uint32_t(tick_ms() - started_));
}

// Writes after what was handed over before, waiting while the ring holds a second ahead.
bool SdlMoviePlayer::write_sound(const std::vector<int16_t>& sound) {
    if (!voice_) return true;
    size_t done = 0;
    const size_t frames = sound.size() / 2;
    while (done < frames) {
        std::unique_lock lock(mutex_);
        const uint64_t consumed = sound_consumed();
        const uint64_t room = kRingFrames - std::min<uint64_t>(written_ - consumed, kRingFrames);
        if (room < kRingFrames / 8) {
            changed_.wait_for(lock, std::chrono::milliseconds(kPollMs));
            if (stopping_) return false;
            continue;
        }
        const uint32_t count = uint32_t(std::min<uint64_t>(frames - done, room));
        const uint32_t offset = uint32_t(written_ % kRingFrames) * kFrameBytes;
        lock.unlock();
        // The voice is this player's alone: its own mixer locking is enough here.
        void* first;
        void* second;
        uint32_t first_bytes, second_bytes;
        if (voice_->Lock(offset, count * kFrameBytes, &first, &first_bytes, &second,
                         &second_bytes) != S_OK)
            return false;
        const auto* from = reinterpret_cast<const uint8_t*>(sound.data() + done * 2);
        std::memcpy(first, from, first_bytes);
        if (second) std::memcpy(second, from + first_bytes, second_bytes);
        voice_->Unlock(first, first_bytes, second, second_bytes);
        done += count;
        lock.lock();
        written_ += count;
        if (!sounding_) {
            voice_->Play(true);
            sounding_ = true;
        }
    }
    return true;
}

size_t SdlMoviePlayer::queue_limit() {
    if (!voice_) return kQueuedFrames;
    const uint64_t consumed = sound_consumed();
    return written_ - consumed < kShortOfSound ? kQueuedFramesForSound : kQueuedFrames;
}

void SdlMoviePlayer::decode() {
    MovieFrame frame;
    std::vector<int16_t> sound;
    MovieError error;
    for (;;) {
        const MovieSource::Unit unit = source_->Next(frame, sound, error);
        std::unique_lock lock(mutex_);
        if (stopping_) return;
        if (unit == MovieSource::Unit::end || unit == MovieSource::Unit::error) {
            (unit == MovieSource::Unit::end ? ended_ : failed_) = true;
            break;
        }
        if (unit == MovieSource::Unit::video) {
            // Re-checked every poll: the sound may run short while no picture is taken.
            while (!stopping_ && frames_.size() >= queue_limit())
                changed_.wait_for(lock, std::chrono::milliseconds(kPollMs));
            if (stopping_) return;
            frames_.push_back(std::move(frame));
            frame = MovieFrame{};
        } else {
            lock.unlock();
            if (!write_sound(sound)) return;
        }
    }
    lock_silence_after_end();
}

// Silence over the rest of the ring, so it does not play its last second again while the
// remaining sound drains. Not counted as written: the movie ends with its own sound.
void SdlMoviePlayer::lock_silence_after_end() {
    std::lock_guard lock(mutex_);
    if (failed_ || !voice_) return;
    const uint64_t consumed = sound_consumed();
    const uint64_t pending = std::min<uint64_t>(written_ - consumed, kRingFrames);
    const uint32_t count = uint32_t(kRingFrames - pending);
    if (count == 0) return;
    void* first;
    void* second;
    uint32_t first_bytes, second_bytes;
    if (voice_->Lock(uint32_t(written_ % kRingFrames) * kFrameBytes, count * kFrameBytes, &first,
                     &first_bytes, &second, &second_bytes) != S_OK)
        return;
    std::memset(first, 0, first_bytes);
    if (second) std::memset(second, 0, second_bytes);
    voice_->Unlock(first, first_bytes, second, second_bytes);
}

void SdlMoviePlayer::Service() {
    if (!thread_.joinable()) return;
    const int64_t now = clock_ms();
    bool show_new = false;
    {
        std::lock_guard lock(mutex_);
        while (!frames_.empty() && frames_.front().time_ms <= now) {
            shown_ = std::move(frames_.front());
            frames_.pop_front();
            show_new = true;
        }
    }
    if (show_new) {
        changed_.notify_all();
        show(shown_);
    }
}

bool SdlMoviePlayer::IsPlaying() {
    if (!thread_.joinable()) return false;
    std::lock_guard lock(mutex_);
    if (failed_) return false;
    if (!ended_ || !frames_.empty()) return true;
    if (!voice_) return false;
    const uint64_t consumed = sound_consumed();
    return consumed < written_;
}

}  // namespace

std::unique_ptr<MoviePlayer> make_sdl_movie_player(MoviePresent present) {
    return std::make_unique<SdlMoviePlayer>(std::move(present));
}

}  // namespace platform
