#include "platform/media/face_resolver.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>

#include "platform/text/cp932_convert.h"

namespace platform {
namespace {

struct Alias {
    const char* family;
    const char8_t* names[9];
};

// UTF-8 spellings: the table is compared after the CP932 name has been converted.
const Alias kAliases[] = {
    {"IPAGothic", {u8"ＭＳ ゴシック", u8"MS Gothic", u8""}},
    {"IPAPGothic",
     {u8"ＭＳ Ｐゴシック", u8"MS PGothic", u8"MS UI Gothic", u8"メイリオ", u8"Meiryo",
      u8"Meiryo UI", u8"游ゴシック", u8"Yu Gothic"}},
    {"IPAMincho", {u8"ＭＳ 明朝", u8"MS Mincho"}},
    {"IPAPMincho", {u8"ＭＳ Ｐ明朝", u8"MS PMincho", u8"游明朝", u8"Yu Mincho"}},
};
constexpr const char* kFallbackFamily = "IPAGothic";

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool same_ascii_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

std::string family_for(std::string_view utf8_name) {
    for (const Alias& alias : kAliases)
        for (const char8_t* name : alias.names)
            if (name && same_ascii_folded(utf8_name, reinterpret_cast<const char*>(name)))
                return alias.family;
    return std::string(utf8_name);
}

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The name goes in as a family value, never through FcNameParse, so ":" and "-" in script text
// stay part of the name.
std::optional<FaceFile> match_family(const std::string& family, bool need_kana) {
    Pattern pattern(FcPatternCreate());
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) return std::nullopt;
    if (need_kana) {
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &chars) != FcResultMatch ||
            !FcCharSetHasChar(chars, 0x3042))
            return std::nullopt;
    }
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    FaceFile face;
    face.path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &face.index) != FcResultMatch) face.index = 0;
    return face;
}

std::optional<FaceFile> resolve_uncached(std::string_view face) {
    const bool vertical = !face.empty() && face.front() == '@';
    if (vertical) face.remove_prefix(1);
    std::string utf8;
    if (!cp932_to_utf8(face, utf8)) utf8 = kFallbackFamily;
    std::optional<FaceFile> found = match_family(family_for(utf8), true);
    // A face without kana would draw the script's text as boxes.
    if (!found) found = match_family(kFallbackFamily, false);
    if (found) found->vertical = vertical;
    return found;
}

}  // namespace

std::optional<FaceFile> resolve_face(std::string_view face) {
    static std::map<std::string, std::optional<FaceFile>, std::less<>> cache;
    auto it = cache.find(face);
    if (it == cache.end()) it = cache.emplace(std::string(face), resolve_uncached(face)).first;
    return it->second;
}

}  // namespace platform

// Leak checking (sanitizer builds only consult this): fontconfig's configuration parser keeps
// a few blocks for the life of the process and never frees them, even at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
