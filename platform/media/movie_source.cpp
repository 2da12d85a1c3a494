/*
 * Demuxes and decodes one movie file into scaled pictures and resampled sound. Open loads FFmpeg,
 * checks the descriptor, sets up input, demuxer, decoders and resampler in that order, then works
 * out the length. Next pulls one unit at a time and asks both decoders for output before it reads
 * another packet. Both work on the single packet and single decoded frame kept in State, so calls
 * on one source must not overlap.
 */
#include "platform/media/movie_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/media/ffmpeg_library.h"

namespace platform {
namespace {

// Only ever called once Open has loaded FFmpeg: nothing holds an FFmpeg object before that.
// Found once, as the decoding loop calls it for every packet and frame.
const FfmpegLibrary& ff() {
    static const FfmpegLibrary* const library = [] {
        std::string unused;
        return ffmpeg(unused);
    }();
    return *library;
}

// FFmpeg codes are negative, so the unsigned field holds their wrapped value: on Linux
// AVERROR(EINVAL) is -22 and is stored as 4294967274.
MovieError ffmpeg_error(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff().av_strerror(code, text, sizeof text);
    return MovieError{uint32_t(code), text};
}

// A unique_ptr skips its deleter when it is null, so a source destroyed before Open never reaches
// ff(). Where FFmpeg wants the address of the pointer, the deleter passes that of its own
// parameter, and the nulling FFmpeg does stays local.
struct FormatCloser {
    void operator()(AVFormatContext* format) const { ff().avformat_close_input(&format); }
};
struct CodecFreer {
    void operator()(AVCodecContext* codec) const { ff().avcodec_free_context(&codec); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { ff().av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { ff().av_frame_free(&frame); }
};
struct ScalerFreer {
    void operator()(SwsContext* scaler) const { ff().sws_freeContext(scaler); }
};
struct ResamplerFreer {
    void operator()(SwrContext* resampler) const { ff().swr_free(&resampler); }
};

// Rounds to the nearest millisecond: 3003 ticks of 1/90000 s are 33.37 ms and give 33.
int64_t to_ms(int64_t value, AVRational base) { return ff().av_rescale_q(value, base, {1, 1000}); }

// The movie file as FFmpeg reads it: the descriptor that was checked to be a regular file, so
// no other file can take the path's place between the check and the reads.
class FileInput {
public:
    ~FileInput() { reset(-1); }
    // Owns the descriptor: the old one is closed before the new one is stored, and -1 means none,
    // which is why the destructor is just reset(-1).
    void reset(int fd) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }
    int fd() const { return fd_; }

    static int read(void* self, uint8_t* buffer, int size) {
        const int fd = static_cast<FileInput*>(self)->fd_;
        ssize_t n;
        // A signal can interrupt the read before any byte arrives; the retry keeps that from
        // looking like a broken file. A read of 0 bytes has to become AVERROR_EOF below, as that
        // is how FFmpeg learns of the end.
        do n = ::read(fd, buffer, size_t(size));
        while (n < 0 && errno == EINTR);
        if (n < 0) return AVERROR(errno);
        return n == 0 ? AVERROR_EOF : int(n);
    }
    static int64_t seek(void* self, int64_t offset, int whence) {
        const int fd = static_cast<FileInput*>(self)->fd_;
        // With AVSEEK_SIZE FFmpeg asks for the file size and expects the position to stay where it
        // is.
        if (whence == AVSEEK_SIZE) {
            struct stat file {};
            return fstat(fd, &file) == 0 ? int64_t(file.st_size) : AVERROR(errno);
        }
        // AVSEEK_FORCE is a flag mixed into whence that lseek does not know, so it is masked off.
        const off_t at = lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : int64_t(at);
    }

private:
    int fd_ = -1;
};

struct InputFreer {
    void operator()(AVIOContext* io) const {
        // FFmpeg may have replaced the buffer since it was allocated, so the context's current one
        // is freed, not the pointer Open got. avio_context_free leaves the buffer alone, so this
        // must come first.
        ff().av_freep(&io->buffer);
        ff().avio_context_free(&io);
    }
};

constexpr int kInputBufferBytes = 64 * 1024;

}  // namespace

struct MovieSource::State {
    // Before the format, so that it is closed after the demuxer that reads through it.
    FileInput file;
    // Also declared before the format: closing a demuxer with custom I/O leaves this context to
    // its owner, and it must outlive the demuxer.
    std::unique_ptr<AVIOContext, InputFreer> input;
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    std::unique_ptr<AVCodecContext, CodecFreer> video;
    std::unique_ptr<AVCodecContext, CodecFreer> audio;
    std::unique_ptr<AVPacket, PacketFreer> packet;
    std::unique_ptr<AVFrame, FrameFreer> decoded;
    std::unique_ptr<SwsContext, ScalerFreer> scaler;
    std::unique_ptr<SwrContext, ResamplerFreer> resampler;
    // Indexes into format->streams; negative when there is no such stream.
    int video_stream = -1;
    int audio_stream = -1;
    bool read_all = false;
    // The done flags start true so that a missing stream counts as finished; Open clears the flag
    // of each decoder it has.
    bool video_done = true;
    bool audio_done = true;
    int64_t start_ms = 0;
    MovieInfo info;

    bool open_decoder(int stream, std::unique_ptr<AVCodecContext, CodecFreer>& out,
                      MovieError& error);
    uint32_t last_timestamp_ms();
    bool receive(AVCodecContext* codec, bool& done, MovieError& error, bool& failed);
};

bool MovieSource::State::open_decoder(int stream, std::unique_ptr<AVCodecContext, CodecFreer>& out,
                                      MovieError& error) {
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    const AVCodec* codec = ff().avcodec_find_decoder(parameters->codec_id);
    if (!codec) {
        error = ffmpeg_error(AVERROR_DECODER_NOT_FOUND);
        return false;
    }
    out.reset(ff().avcodec_alloc_context3(codec));
    if (!out) {
        error = ffmpeg_error(AVERROR(ENOMEM));
        return false;
    }
    int result = ff().avcodec_parameters_to_context(out.get(), parameters);
    if (result >= 0) result = ff().avcodec_open2(out.get(), codec, nullptr);
    if (result < 0) {
        error = ffmpeg_error(result);
        // A decoder that failed to open must not stay here, as Open tests these pointers to decide
        // which streams play.
        out.reset();
        return false;
    }
    return true;
}

// For containers that state no duration: the end of the last packet, then back to the start.
uint32_t MovieSource::State::last_timestamp_ms() {
    // Reads every packet without decoding. The maximum is kept because packets need not come in
    // display order. An end at 183000 ticks of 1/90000 s is 2033 ms; with start_ms 33 the length
    // is 2000.
    int64_t last = 0;
    while (ff().av_read_frame(format.get(), packet.get()) >= 0) {
        const AVStream* stream = format->streams[packet->stream_index];
        if (packet->pts != AV_NOPTS_VALUE)
            last = std::max(last, to_ms(packet->pts + packet->duration, stream->time_base));
        ff().av_packet_unref(packet.get());
    }
    ff().av_seek_frame(format.get(), -1, 0, AVSEEK_FLAG_BACKWARD);
    // Clamped at 0 first, since a negative difference would turn into a huge unsigned length.
    return uint32_t(std::max<int64_t>(0, last - start_ms));
}

MovieSource::MovieSource() : state_(std::make_unique<State>()) {}
MovieSource::~MovieSource() = default;

const MovieInfo& MovieSource::info() const { return state_->info; }

bool MovieSource::Open(const std::string& path, MovieError& error) {
    std::string missing;
    if (!ffmpeg(missing)) {
        error = MovieError{uint32_t(AVERROR(ENOSYS)), missing};
        return false;
    }
    // Failures come back through MovieError; FFmpeg's own chatter would only reach stderr.
    ff().av_log_set_level(AV_LOG_QUIET);
    State& s = *state_;
    if (!s.packet) s.packet.reset(ff().av_packet_alloc());
    if (!s.decoded) s.decoded.reset(ff().av_frame_alloc());
    s.format.reset();  // it reads through the input replaced below
    s.input.reset();
    // Non-blocking, so that opening a FIFO returns at once; then refused below.
    s.file.reset(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (s.file.fd() < 0) {
        error = ffmpeg_error(AVERROR(errno));
        return false;
    }
    // A FIFO or a device would block or never end.
    struct stat file {};
    if (fstat(s.file.fd(), &file) != 0 || !S_ISREG(file.st_mode)) {
        error = ffmpeg_error(AVERROR(EINVAL));
        return false;
    }
    if (!s.packet || !s.decoded) {
        error = ffmpeg_error(AVERROR(ENOMEM));
        return false;
    }
    // The buffer must come from av_malloc, because FFmpeg may free or reallocate it by itself.
    auto* buffer = static_cast<unsigned char*>(ff().av_malloc(kInputBufferBytes));
    AVIOContext* input = buffer
                             ? ff().avio_alloc_context(buffer, kInputBufferBytes, 0, &s.file,
                                                       &FileInput::read, nullptr, &FileInput::seek)
                             : nullptr;
    AVFormatContext* format = input ? ff().avformat_alloc_context() : nullptr;
    // Without a context nothing owns the buffer, so it is freed here; with one, InputFreer does
    // it. av_free accepts null, the case where the buffer itself could not be allocated.
    if (!input) ff().av_free(buffer);
    s.input.reset(input);
    if (!format) {
        error = ffmpeg_error(AVERROR(ENOMEM));
        return false;
    }
    format->pb = input;
    // Tells FFmpeg that pb belongs to the caller, so that closing the format does not close it
    // too.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Files a demuxer opens by itself (playlists) stay local files too.
    AVDictionary* options = nullptr;
    ff().av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The name only helps the format guess; the bytes come from the checked descriptor.
    int result = ff().avformat_open_input(&format, path.c_str(), nullptr, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
    // success and failure alike.
    ff().av_dict_free(&options);
    if (result < 0) {
        error = ffmpeg_error(result);
        return false;
    }
    // Ownership passes only now: on failure avformat_open_input has already freed the context, and
    // holding it earlier would free it twice.
    s.format.reset(format);
    result = ff().avformat_find_stream_info(format, nullptr);
    if (result < 0) {
        error = ffmpeg_error(result);
        return false;
    }
    s.video_stream = ff().av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    s.audio_stream = ff().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (s.video_stream < 0 && s.audio_stream < 0) {
        error = ffmpeg_error(AVERROR_STREAM_NOT_FOUND);
        return false;
    }
    if (s.audio_stream >= 0 && !s.open_decoder(s.audio_stream, s.audio, error)) return false;
    if (s.video_stream >= 0) {
        const AVCodecParameters* video = format->streams[s.video_stream]->codecpar;
        const bool showable = video->width > 0 && video->height > 0 &&
                              video->width <= kMaxVideoSide && video->height <= kMaxVideoSide;
        // Preset for a picture outside the size limits; open_decoder overwrites it when the
        // decoder is what fails. A 10000x720 video with sound skips open_decoder, sets
        // video_refused and plays on as sound; without sound Open fails with ERANGE.
        MovieError video_error = ffmpeg_error(AVERROR(ERANGE));
        if (!showable || !s.open_decoder(s.video_stream, s.video, video_error)) {
            // Without sound there is nothing left to play.
            if (!s.audio) {
                error = video_error;
                return false;
            }
            // Packet indexes are never negative, so Next drops the packets of the refused stream.
            s.video_stream = -1;
            s.info.video_refused = true;
        }
    }
    if (s.audio) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* resampler = nullptr;
        result = ff().swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, 44100,
                                          &s.audio->ch_layout, s.audio->sample_fmt,
                                          s.audio->sample_rate, 0, nullptr);
        // Stored before the result is checked, so that the early return below frees it.
        s.resampler.reset(resampler);
        if (result >= 0) result = ff().swr_init(resampler);
        if (result < 0) {
            error = ffmpeg_error(result);
            return false;
        }
        s.info.audio_rate = s.audio->sample_rate;
        s.info.audio_channels = s.audio->ch_layout.nb_channels;
    }
    if (s.video) {
        s.info.video_width = s.video->width;
        s.info.video_height = s.video->height;
    }
    s.video_done = !s.video;
    s.audio_done = !s.audio;
    // Must be set before the duration is worked out, because last_timestamp_ms subtracts it.
    s.start_ms =
        format->start_time != AV_NOPTS_VALUE ? to_ms(format->start_time, AV_TIME_BASE_Q) : 0;
    const int main_stream = s.video ? s.video_stream : s.audio_stream;
    const AVStream* stream = format->streams[main_stream];
    // The container's duration is preferred, then that of the main stream; the scan comes last
    // because it reads the whole file.
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        s.info.duration_ms = uint32_t(to_ms(format->duration, AV_TIME_BASE_Q));
    else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        s.info.duration_ms = uint32_t(to_ms(stream->duration, stream->time_base));
    else
        s.info.duration_ms = s.last_timestamp_ms();
    return true;
}

// True means a frame waits in decoded. False has three meanings: the decoder ended (done), it
// broke (failed), or, with neither set, it needs another packet.
bool MovieSource::State::receive(AVCodecContext* codec, bool& done, MovieError& error,
                                 bool& failed) {
    if (!codec || done) return false;
    const int result = ff().avcodec_receive_frame(codec, decoded.get());
    if (result == 0) return true;
    if (result == AVERROR_EOF) {
        done = true;
    } else if (result != AVERROR(EAGAIN)) {
        error = ffmpeg_error(result);
        failed = true;
    }
    return false;
}

MovieSource::Unit MovieSource::Next(MovieFrame& frame, std::vector<int16_t>& sound,
                                    MovieError& error) {
    State& s = *state_;
    if (!s.format) return Unit::end;
    for (;;) {
        bool failed = false;
        if (s.receive(s.video.get(), s.video_done, error, failed)) {
            AVFrame* f = s.decoded.get();
            // The old scaler is released into the call, which returns it if size and format still
            // match, or else frees it and makes a new one. A video that changes size midway
            // therefore keeps working.
            s.scaler.reset(ff().sws_getCachedContext(s.scaler.release(), f->width, f->height,
                                                     AVPixelFormat(f->format), MovieFrame::kWidth,
                                                     MovieFrame::kHeight, AV_PIX_FMT_BGRA,
                                                     SWS_BILINEAR, nullptr, nullptr, nullptr));
            if (!s.scaler) {
                error = ffmpeg_error(AVERROR(EINVAL));
                return Unit::error;
            }
            // 5120 bytes a row times 720 rows is 3686400 bytes; a caller that passes the same
            // frame again reuses the allocation.
            frame.bgra.resize(size_t(MovieFrame::kPitch) * MovieFrame::kHeight);
            uint8_t* planes[1] = {frame.bgra.data()};
            const int pitches[1] = {MovieFrame::kPitch};
            ff().sws_scale(s.scaler.get(), f->data, f->linesize, 0, f->height, planes, pitches);
            const int64_t pts = f->best_effort_timestamp;
            frame.time_ms =
                pts == AV_NOPTS_VALUE
                    ? 0
                    : to_ms(pts, s.format->streams[s.video_stream]->time_base) - s.start_ms;
            ff().av_frame_unref(f);
            return Unit::video;
        }
        if (failed) return Unit::error;
        if (s.receive(s.audio.get(), s.audio_done, error, failed)) {
            AVFrame* f = s.decoded.get();
            // An upper bound per channel that includes samples still held in the resampler. With
            // room 1000 and 940 delivered, the vector is first 2000 values long, then cut to 1880.
            const int room = ff().swr_get_out_samples(s.resampler.get(), f->nb_samples);
            sound.resize(size_t(std::max(room, 0)) * 2);
            uint8_t* out[1] = {reinterpret_cast<uint8_t*>(sound.data())};
            const int got =
                ff().swr_convert(s.resampler.get(), out, room,
                                 const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
            ff().av_frame_unref(f);
            if (got < 0) {
                error = ffmpeg_error(got);
                return Unit::error;
            }
            sound.resize(size_t(got) * 2);
            return Unit::audio;
        }
        if (failed) return Unit::error;
        if (s.video_done && s.audio_done) return Unit::end;
        if (s.read_all) {
            // Both decoders were flushed; whatever is not done yet has nothing left to give.
            s.video_done = s.audio_done = true;
            continue;
        }
        const int result = ff().av_read_frame(s.format.get(), s.packet.get());
        if (result == AVERROR_EOF) {
            s.read_all = true;
            // A null packet starts draining: the decoder hands out the frames it held back, then
            // reports the end, which sets its done flag.
            if (s.video) ff().avcodec_send_packet(s.video.get(), nullptr);
            if (s.audio) ff().avcodec_send_packet(s.audio.get(), nullptr);
            continue;
        }
        if (result < 0) {
            error = ffmpeg_error(result);
            return Unit::error;
        }
        AVCodecContext* target = s.packet->stream_index == s.video_stream   ? s.video.get()
                                 : s.packet->stream_index == s.audio_stream ? s.audio.get()
                                                                            : nullptr;
        // Packets of other streams, such as subtitles, have no target and count as sent.
        int sent = target ? ff().avcodec_send_packet(target, s.packet.get()) : 0;
        ff().av_packet_unref(s.packet.get());
        // A damaged packet is skipped, as players do; only a failure to decode at all counts.
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
            error = ffmpeg_error(sent);
            return Unit::error;
        }
    }
}

// Consumes what it decodes: the picture found and any sound before it are discarded, and a later
// Next continues after them. A file that ends without a picture is reported as invalid data.
bool MovieSource::DecodeFirstPicture(MovieError& error) {
    MovieFrame frame;
    std::vector<int16_t> sound;
    for (;;) {
        switch (Next(frame, sound, error)) {
            case Unit::video:
                return true;
            case Unit::audio:
                continue;
            case Unit::error:
                return false;
            case Unit::end:
                error = ffmpeg_error(AVERROR_INVALIDDATA);
                return false;
        }
    }
}

}  // namespace platform
