/*
 * Binds FFmpeg at run time: versioned file names are built from the compiled headers' major
 * numbers, each library is opened, and each listed function's address goes into a table of
 * pointers. Callers reach that table through ffmpeg(), which keeps the outcome of a single attempt
 * for the whole process.
 */
#include "platform/media/ffmpeg_library.h"

#include <dlfcn.h>

namespace platform {

namespace {

std::string library_name(const char* base, int major) {
    return std::string("lib") + base + ".so." + std::to_string(major);
}

struct LoadedFfmpeg {
    std::optional<FfmpegLibrary> library;
    std::string failure;
};

}  // namespace

FfmpegNames ffmpeg_library_names() {
    FfmpegNames names;
    names[avutil] = library_name("avutil", LIBAVUTIL_VERSION_MAJOR);
    names[swresample] = library_name("swresample", LIBSWRESAMPLE_VERSION_MAJOR);
    names[swscale] = library_name("swscale", LIBSWSCALE_VERSION_MAJOR);
    names[avcodec] = library_name("avcodec", LIBAVCODEC_VERSION_MAJOR);
    names[avformat] = library_name("avformat", LIBAVFORMAT_VERSION_MAJOR);
    return names;
}

std::optional<FfmpegLibrary> load_ffmpeg_library(const FfmpegNames& names, std::string& failure) {
    std::array<void*, ffmpeg_part_count> handles{};
    for (size_t part = 0; part < names.size(); ++part) {
        // RTLD_NOW makes an unresolved symbol fail here, with a reason, instead of at a later
        // call. RTLD_LOCAL keeps the names out of global lookup, so functions are reached through
        // these handles.
        handles[part] = dlopen(names[part].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handles[part]) {
            const char* reason = dlerror();
            failure = "cannot load " + names[part] + (reason ? std::string(": ") + reason : "");
            return std::nullopt;
        }
    }
    FfmpegLibrary library;
// `part` indexes both arrays, so names and handles must stay in FfmpegPart order.
#define RUVIMA_FFMPEG_FIND(part, name)                                                    \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handles[part], #name)); \
    if (!library.name) {                                                                  \
        failure = names[part] + " has no " #name;                                         \
        return std::nullopt;                                                              \
    }
    RUVIMA_FFMPEG_FUNCTIONS(RUVIMA_FFMPEG_FIND)
#undef RUVIMA_FFMPEG_FIND
    return library;
}

const FfmpegLibrary* ffmpeg(std::string& failure) {
    // A failed load is kept too: later calls do not retry.
    static const LoadedFfmpeg loaded = [] {
        LoadedFfmpeg result;
        result.library = load_ffmpeg_library(ffmpeg_library_names(), result.failure);
        return result;
    }();
    // Empties the caller's string after a successful load.
    failure = loaded.failure;
    return loaded.library ? &*loaded.library : nullptr;
}

}  // namespace platform
