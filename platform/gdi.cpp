/*
 * Chooses which text backend serves the GDI calls. A fake wins while set; otherwise the registered
 * backend answers, or a stub that fails each call. The pointers are not owned, so a backend must
 * outlive its use here.
 */
#include "platform/gdi.h"

#include <cerrno>

namespace platform {
namespace {

// What a build without fonts answers: nothing can be made.
class NoTextBackend : public TextBackend {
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
    // The other methods record no error, so one fixed code explains each failure.
    DWORD LastError() override { return ENOSYS; }
};

NoTextBackend no_backend;
TextBackend* own_backend = &no_backend;
TextBackend* fake_backend = nullptr;

}  // namespace

TextBackend& text_backend() { return fake_backend ? *fake_backend : *own_backend; }

void set_text_backend(TextBackend* fake) { fake_backend = fake; }

// Null brings back the stub, so `own_backend` can always be dereferenced.
void register_text_backend(TextBackend* own) { own_backend = own ? own : &no_backend; }

}  // namespace platform
