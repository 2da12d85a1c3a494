// FFmpeg, loaded when the first movie opens rather than when the program starts: its libraries
// and everything they pull in take longer to load and bind than the rest of the program, and
// most runs play no movie at all. A machine without them still plays games; only their movies
// fail, with the reason.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <optional>
#include <string>

namespace platform {

// The functions the movie source calls, each with the library that holds it.
#define RUVIMA_FFMPEG_FUNCTIONS(X)            \
    X(avutil, av_strerror)                    \
    X(avutil, av_rescale_q)                   \
    X(avutil, av_log_set_level)               \
    X(avutil, av_malloc)                      \
    X(avutil, av_free)                        \
    X(avutil, av_freep)                       \
    X(avutil, av_dict_set)                    \
    X(avutil, av_dict_free)                   \
    X(avutil, av_frame_alloc)                 \
    X(avutil, av_frame_free)                  \
    X(avutil, av_frame_unref)                 \
    X(swresample, swr_alloc_set_opts2)        \
    X(swresample, swr_init)                   \
    X(swresample, swr_free)                   \
    X(swresample, swr_get_out_samples)        \
    X(swresample, swr_convert)                \
    X(swscale, sws_getCachedContext)          \
    X(swscale, sws_scale)                     \
    X(swscale, sws_freeContext)               \
    X(avcodec, av_packet_alloc)               \
    X(avcodec, av_packet_free)                \
    X(avcodec, av_packet_unref)               \
    X(avcodec, avcodec_find_decoder)          \
    X(avcodec, avcodec_alloc_context3)        \
    X(avcodec, avcodec_free_context)          \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_open2)                 \
    X(avcodec, avcodec_send_packet)           \
    X(avcodec, avcodec_receive_frame)         \
    X(avformat, avio_alloc_context)           \
    X(avformat, avio_context_free)            \
    X(avformat, avformat_alloc_context)       \
    X(avformat, avformat_open_input)          \
    X(avformat, avformat_close_input)         \
    X(avformat, avformat_find_stream_info)    \
    X(avformat, av_find_best_stream)          \
    X(avformat, av_read_frame)                \
    X(avformat, av_seek_frame)

// The libraries in loading order, each by the name of the major version the program was built
// against ("libavcodec.so.59"), so a library with another interface is never bound.
enum FfmpegPart { avutil, swresample, swscale, avcodec, avformat, ffmpeg_part_count };
using FfmpegNames = std::array<std::string, ffmpeg_part_count>;
FfmpegNames ffmpeg_library_names();

struct FfmpegLibrary {
#define RUVIMA_FFMPEG_POINTER(part, name) decltype(&::name) name = nullptr;
    RUVIMA_FFMPEG_FUNCTIONS(RUVIMA_FFMPEG_POINTER)
#undef RUVIMA_FFMPEG_POINTER
};

// Loads the named libraries and finds every function; on failure, nothing, with `failure`
// naming the library or function that is missing. Loaded libraries stay loaded.
std::optional<FfmpegLibrary> load_ffmpeg_library(const FfmpegNames& names, std::string& failure);

// The program's one FFmpeg, loaded by the first call from any thread; null when it cannot be
// loaded, with the reason in `failure` (the same on every call).
const FfmpegLibrary* ffmpeg(std::string& failure);

}  // namespace platform
