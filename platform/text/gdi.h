// The text half of GDI that the engine uses: fonts by LOGFONTA, memory device contexts, text
// metrics and 1-bit glyph outlines. All of it sits behind one interface so that tests of the
// text code can put a fake in place of the real fonts.
#pragma once
#include <cerrno>

#include "platform/win/win.h"

namespace platform {

class TextBackend {
public:
    virtual ~TextBackend() = default;
    // Null when no face can be found for the name.
    virtual HFONT CreateFontIndirect(const LOGFONTA& font) = 0;
    virtual bool DeleteObject(HGDIOBJ object) = 0;
    virtual HDC CreateCompatibleDC(HDC dc) = 0;
    virtual bool DeleteDC(HDC dc) = 0;
    // The object selected before, or null when `object` is not a font of this backend.
    virtual HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) = 0;
    virtual bool GetTextMetrics(HDC dc, TEXTMETRICA* metrics) = 0;
    // GGO_BITMAP: rows 4-byte aligned, most significant bit leftmost. Without a buffer, the
    // size the bitmap needs; GDI_ERROR on failure, including a buffer smaller than that.
    virtual DWORD GetGlyphOutline(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size,
                                  void* buffer, const MAT2* matrix) = 0;
    // The code of the last failure: the font library's own error code, marked with
    // kOwnCodeBit (platform/system/system_error.h).
    virtual DWORD LastError() = 0;
};

// What a program without a system answers: nothing can be made. Fakes in tests derive
// from it for what they change.
class NoText : public TextBackend {
public:
    HFONT CreateFontIndirect(const LOGFONTA&) override { return nullptr; }
    bool DeleteObject(HGDIOBJ) override { return false; }
    HDC CreateCompatibleDC(HDC) override { return nullptr; }
    bool DeleteDC(HDC) override { return false; }
    HGDIOBJ SelectObject(HDC, HGDIOBJ) override { return nullptr; }
    bool GetTextMetrics(HDC, TEXTMETRICA*) override { return false; }
    DWORD GetGlyphOutline(HDC, UINT, UINT, GLYPHMETRICS*, DWORD, void*, const MAT2*) override {
        return GDI_ERROR;
    }
    DWORD LastError() override { return ENOSYS; }
};

// The backend in use: a fake while one is set, else the installed system's; without a
// system every call fails.
TextBackend& text_backend();
// Null puts the back end's own backend back.
void set_text_backend(TextBackend* fake);
// A number that changes whenever the backend in use changes (a fake set or removed, a system
// installed or uninstalled); caches of glyphs key on it, never on the backend's address.
uint64_t text_backend_generation();
// Called by install() and uninstall(): the system's glyph back end comes or goes.
void note_text_backend_changed();

inline HFONT CreateFontIndirect(const LOGFONTA* font) {
    return text_backend().CreateFontIndirect(*font);
}
inline bool DeleteObject(HGDIOBJ object) { return text_backend().DeleteObject(object); }
inline HDC CreateCompatibleDC(HDC dc) { return text_backend().CreateCompatibleDC(dc); }
inline bool DeleteDC(HDC dc) { return text_backend().DeleteDC(dc); }
inline HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    return text_backend().SelectObject(dc, object);
}
inline bool GetTextMetrics(HDC dc, TEXTMETRICA* metrics) {
    return text_backend().GetTextMetrics(dc, metrics);
}
inline DWORD GetGlyphOutline(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size,
                             void* buffer, const MAT2* matrix) {
    return text_backend().GetGlyphOutline(dc, code, format, metrics, size, buffer, matrix);
}
inline DWORD LastError() { return text_backend().LastError(); }

}  // namespace platform
