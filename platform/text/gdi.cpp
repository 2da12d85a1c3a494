#include "platform/text/gdi.h"

#include <atomic>
#include <cerrno>

#include "platform/system/system.h"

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
    DWORD LastError() override { return ENOSYS; }
};

NoTextBackend no_backend;
TextBackend* fake_backend = nullptr;
// Counts every change of the backend in use, so caches of its answers can tell a new one from
// an old one at a reused address.
std::atomic<uint64_t> generation{1};

}  // namespace

TextBackend& text_backend() {
    if (fake_backend) return *fake_backend;
    System* system = installed();
    return system ? system->glyphs() : no_backend;
}

void set_text_backend(TextBackend* fake) {
    fake_backend = fake;
    ++generation;
}

uint64_t text_backend_generation() { return generation.load(); }

void note_text_backend_changed() { ++generation; }

}  // namespace platform
