// pngcmp A B [--regions R] [--ignore-alpha] [--skip-volatile] [--diff D]
// Compares two pictures under the demo checks' one tolerance (see image_compare.h). Exit 0
// when they count as equal, 1 when not (one line per failed rule on stderr), 2 when the
// command line or a file is wrong.
#include <cstdio>
#include <string>

#include "base/memory_stream.h"
#include "image/load.h"
#include "platform/system/debug.h"
#include "tools/file_bytes.h"
#include "tools/png_out.h"
#include "tools/pngcmp/image_compare.h"
#include "tools/report_failures.h"

namespace {

constexpr const char* usage_text =
    "usage: pngcmp A B [--regions R] [--ignore-alpha] [--skip-volatile] [--diff D]\n";
constexpr int different = 1;
constexpr int misused = 2;

// Takes only the first frame of a file that holds several. On false the reason is already on
// stderr, so the caller adds no line of its own.
bool load_picture(const std::string& path, Image& out) {
    std::string bytes;
    if (!tools::read_whole_file_or_say("pngcmp", path, bytes)) return false;
    memory_in in(bytes.data(), uint32_t(bytes.size()));
    in.set_name(path);
    Frames frames;
    ReadFrames(frames, in);
    // The empty test must come first, as frames[0] does not exist without it.
    if (frames.frames.empty() || !frames.frames[0].Data()) {
        std::fprintf(stderr, "pngcmp: %s: no picture\n", path.c_str());
        return false;
    }
    out = frames.frames[0];
    return true;
}

int run(int argc, char** argv) {
    std::string files[2], regions_path, diff_path;
    int named = 0;
    pngcmp::options how;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that comes last, without its value, fails this test and every later one, the
        // last because of its leading "--", and so ends in the usage text.
        if (arg == "--regions" && i + 1 < argc) {
            regions_path = argv[++i];
        } else if (arg == "--diff" && i + 1 < argc) {
            diff_path = argv[++i];
        } else if (arg == "--ignore-alpha") {
            how.ignore_alpha = true;
        } else if (arg == "--skip-volatile") {
            how.skip_volatile = true;
        } else if (arg.rfind("--", 0) != 0 && named < 2) {
            // Pictures may stand before, between or after the options. The first is A and the
            // second B; a third fails the `named < 2` test and gives the usage text.
            files[named++] = arg;
        } else {
            std::fputs(usage_text, stderr);
            return misused;
        }
    }
    if (named != 2) {
        std::fputs(usage_text, stderr);
        return misused;
    }
    pngcmp::regions where;
    // Without a region file both lists stay empty, so every pixel has to match.
    if (!regions_path.empty()) {
        std::string text, reason;
        if (!tools::read_whole_file_or_say("pngcmp", regions_path, text)) return misused;
        if (!pngcmp::parse_regions(text, where, reason)) {
            std::fprintf(stderr, "pngcmp: %s: %s\n", regions_path.c_str(), reason.c_str());
            return misused;
        }
    }
    Image a, b;
    // Stops at the first picture that fails, so a bad A hides a bad B.
    if (!load_picture(files[0], a) || !load_picture(files[1], b)) return misused;
    const pngcmp::verdict result = pngcmp::compare(a, b, where, how);
    // The reasons are printed before the difference picture is written, so they appear even when
    // that write fails.
    for (const std::string& reason : result.reasons)
        std::fprintf(stderr, "pngcmp: %s\n", reason.c_str());
    // Written for equal pictures as well. After a size mismatch there is no difference data, so no
    // file appears and the status stays 1; a failed write gives 2 whatever the verdict.
    if (!diff_path.empty() && result.difference.Data() &&
        !tools::write_png_file(result.difference, diff_path)) {
        std::fprintf(stderr, "pngcmp: %s: cannot write\n", diff_path.c_str());
        return misused;
    }
    return result.equal ? 0 : different;
}

}  // namespace

int main(int argc, char** argv) {
    // The loader's log lines go to stderr rather than into an ERROR.txt.
    platform::set_debugger_attached_override(true);
    return report_failures("pngcmp", [&] { return run(argc, argv); });
}
