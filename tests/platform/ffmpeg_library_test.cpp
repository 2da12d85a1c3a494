// FFmpeg is loaded by name when the first movie opens: the names follow the major versions the
// program was built against, and a library or function that is missing is named.
#include "platform/media/ffmpeg_library.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(FfmpegLibrary, NamesCarryTheBuiltMajorVersions) {
    const platform::FfmpegNames names = platform::ffmpeg_library_names();
    const char* bases[] = {"avutil", "swresample", "swscale", "avcodec", "avformat"};
    for (size_t part = 0; part < names.size(); ++part)
        EXPECT_TRUE(std::regex_match(
            names[part], std::regex(std::string("lib") + bases[part] + "\\.so\\.[0-9]+")))
            << names[part];
}

TEST(FfmpegLibrary, LoadsOnceWithEveryFunction) {
    std::string failure;
    const platform::FfmpegLibrary* first = platform::ffmpeg(failure);
    ASSERT_NE(first, nullptr) << failure;
    EXPECT_EQ(failure, "");
    EXPECT_EQ(platform::ffmpeg(failure), first);
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    EXPECT_EQ(first->av_strerror(AVERROR_EOF, text, sizeof text), 0);
    EXPECT_STREQ(text, "End of file");
}

TEST(FfmpegLibrary, AMissingLibraryOrFunctionIsNamed) {
    struct Case {
        platform::FfmpegPart part;
        std::string name;  // what that part is loaded as; empty: the avutil library
        std::string failure_start;
    };
    const platform::FfmpegNames real = platform::ffmpeg_library_names();
    const Case cases[] = {
        {platform::avcodec, "libruvima-no-such.so.1", "cannot load libruvima-no-such.so.1"},
        // The avutil library holds none of the demuxer's functions.
        {platform::avformat, "", real[platform::avutil] + " has no avio_alloc_context"},
    };
    for (const Case& c : cases) {
        platform::FfmpegNames names = real;
        names[c.part] = c.name.empty() ? real[platform::avutil] : c.name;
        std::string failure;
        EXPECT_FALSE(platform::load_ffmpeg_library(names, failure).has_value());
        EXPECT_EQ(failure.rfind(c.failure_start, 0), 0u) << failure;
    }
}

}  // namespace
