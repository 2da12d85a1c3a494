// libFuzzer target for one image decoder: the input's first bytes are overwritten with the
// format's signature, so the fuzzer spends its time inside that reader.
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include "base/memory_stream.h"
#include "image/load.h"
#include "platform/system/debug.h"

#if defined(FUZZ_BMP)
static const char signature[] = "BM";
#elif defined(FUZZ_PNG)
static const char signature[] = "\x89PNG\r\n\x1A\n";
#elif defined(FUZZ_JPEG)
static const char signature[] = "\xFF\xD8\xFF\xE0";
#elif defined(FUZZ_PSD)
static const char signature[] = "8BPS";
#elif defined(FUZZ_MNG)
static const char signature[] = "\x8AMNG\r\n\x1A\n";
#else
#error "define the format to fuzz"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every rejected input logs two lines; they go nowhere instead of into ERROR.txt.
    platform::set_debugger_attached_override(true);
    platform::set_debugger_sink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t n = std::min(bytes.size(), sizeof signature - 1);
    std::memcpy(bytes.data(), signature, n);
    memory_in in(bytes.data(), uint32_t(bytes.size()));
    in.set_name("fuzz");
    Frames frames;
    try {
        ReadFrames(frames, in);
    } catch (const std::exception&) {
    }
    return 0;
}
