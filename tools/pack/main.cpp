// ruvima-pack [--key TEXT] [--version N] OUT.dat ROOT: packs every regular file below ROOT.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "pack_key.h"
#include "platform/text/cp932_convert.h"
#include "tools/pack/pack_writer.h"

namespace {

int usage() {
    std::fputs("usage: ruvima-pack [--key TEXT] [--version N] OUT.dat ROOT\n", stderr);
    return 2;
}

bool parse_version(std::string_view text, uint32_t& version) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), version);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    // The key is a secret of the build: it is never printed, not even in messages.
    std::string key = ruvima_pack_key;
    uint32_t version = 1;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        std::string_view option = argv[i];
        if (option == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc) return usage();
        if (option == "--key") {
            // The engine holds its key as CP932, as it holds all its text; the command line
            // is UTF-8, so a key typed here must be converted to give the same packs.
            if (!platform::utf8_to_cp932(argv[++i], key)) {
                std::fputs("ruvima-pack: the key has no CP932 form\n", stderr);
                return 2;
            }
        } else if (option == "--version") {
            if (!parse_version(argv[++i], version)) return usage();
        } else {
            return usage();
        }
    }
    if (argc - i != 2) return usage();

    std::string error;
    if (!pack_folder(argv[i + 1], argv[i], key, version, error)) {
        std::fprintf(stderr, "ruvima-pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
