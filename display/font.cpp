/*
 * Keeps one GDI font behind an editable LOGFONTA: the conversion operator creates it on demand,
 * and Release deletes it. A handle obtained earlier is therefore dead after Release or a real
 * change of face.
 */
#include "display/font.h"

#include <cstring>

#include "base/error.h"
#include "cp932/cp932.h"
#include "platform/text/gdi.h"

Font::Font() { std::memset(&logfont, 0, sizeof logfont); }

Font::~Font() { Release(); }

void Font::Release() {
    if (font_) platform::DeleteObject(font_);
    font_ = nullptr;
}

Font::operator void*() {
    if (!font_) {
        font_ = platform::CreateFontIndirect(&logfont);
        if (!font_) throw_windows_error("Font::operator void *", 182, platform::LastError());
    }
    return font_;
}

void Font::SetFace(const char* name) {
    // Never split a two-byte character: the face name would end in a stray lead byte.
    constexpr size_t limit = LF_FACESIZE - 1;
    size_t kept = 0;
    while (name[kept] != '\0') {
        // A lead byte right before the terminator counts as one, so the loop cannot step past the
        // end.
        size_t step = cp932_is_lead(uint8_t(name[kept])) && name[kept + 1] != '\0' ? 2 : 1;
        if (kept + step > limit) break;
        kept += step;
    }
    // Compares the shortened name, so repeating an overlong one keeps the font.
    if (std::strlen(logfont.lfFaceName) == kept && std::memcmp(logfont.lfFaceName, name, kept) == 0)
        return;
    std::memset(logfont.lfFaceName, 0, sizeof logfont.lfFaceName);
    std::memcpy(logfont.lfFaceName, name, kept);
    logfont.lfCharSet = DEFAULT_CHARSET;
    Release();
}
