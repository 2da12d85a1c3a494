// ruvima-pack [--key TEXT] [--version N] OUT.dat ROOT: packs every regular file below ROOT.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "pack_key.h"
#include "platform/text/cp932_convert.h"
#include "tools/pack/pack_writer.h"
#include "tools/report_failures.h"

namespace {

constexpr const char* usage_line = "usage: ruvima-pack [--key TEXT] [--version N] OUT.dat ROOT\n";

constexpr const char* help_text =
    "Packs every regular file below the folder ROOT into the pack OUT.dat, which must lie\n"
    "outside ROOT. Folder and file names become the pack's CP932 keys.\n"
    "  --key TEXT   the key the pack is scrambled with (UTF-8; default: the build's key)\n"
    "  --version N  the pack's version, 0 to 4294967295 (default 1); of two packs holding a\n"
    "               file, the engine reads the higher version\n";

// Exit statuses: 1 when packing failed, 2 when the command line was wrong.
constexpr int failed = 1;
constexpr int misused = 2;

int usage() {
    std::fputs(usage_line, stderr);
    return misused;
}

// One line that names what was wrong; option values are shown only when they are not a key.
int bad_option(const std::string& what) {
    std::fprintf(stderr, "ruvima-pack: %s (see ruvima-pack --help)\n", what.c_str());
    return misused;
}

bool parse_version(std::string_view text, uint32_t& version) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), version);
    return ec == std::errc() && end == text.data() + text.size();
}

int run(int argc, char** argv) {
    // The key is a secret of the build: it is never printed, not even in messages.
    std::string key = ruvima_pack_key;
    uint32_t version = 1;
    int i = 1;
    for (; i < argc && (std::strncmp(argv[i], "--", 2) == 0 || std::strcmp(argv[i], "-h") == 0);
         ++i) {
        std::string_view option = argv[i];
        if (option == "--") {
            ++i;
            break;
        }
        if (option == "-h" || option == "--help") {
            std::fputs(usage_line, stdout);
            std::fputs(help_text, stdout);
            return 0;
        }
        if (option != "--key" && option != "--version")
            return bad_option("unknown option '" + std::string(option) + "'");
        if (i + 1 >= argc) return bad_option(std::string(option) + " needs a value");
        if (option == "--key") {
            // The engine holds its key as CP932, as it holds all its text; the command line
            // is UTF-8, so a key typed here must be converted to give the same packs.
            if (!platform::utf8_to_cp932(argv[++i], key)) {
                std::fputs("ruvima-pack: the key has no CP932 form\n", stderr);
                return misused;
            }
        } else if (!parse_version(argv[++i], version)) {
            return bad_option("--version takes a whole number from 0 to 4294967295, not '" +
                              std::string(argv[i]) + "'");
        }
    }
    if (argc - i != 2) return usage();

    std::string error;
    if (!pack_folder(argv[i + 1], argv[i], key, version, error)) {
        std::fprintf(stderr, "ruvima-pack: %s\n", error.c_str());
        return failed;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return report_failures("ruvima-pack", [&] { return run(argc, argv); });
}
