// Which font file stands behind a Windows face name. The game's scripts name the Japanese faces
// of Windows; each is mapped to the IPA face of the same design before fontconfig is asked.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct FaceFile {
    std::string path;
    int index = 0;
    bool vertical = false;  // the name began with "@": double-byte glyphs are set upright
};

// `face` is the LOGFONTA face name in CP932. Cached per name. nullopt when no font is found.
std::optional<FaceFile> resolve_face(std::string_view face);

}  // namespace platform
