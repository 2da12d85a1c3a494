#include "stage/glyph_rasterizer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/error.h"
#include "platform/text/gdi.h"
#include "stage/coverage_rows.h"
#include "stage/glyph_cache.h"
#include "stage/object_link.h"

namespace {

constexpr char kContext[] = "GlyphRasterizer::Rasterize";
constexpr MAT2 kEightTimes{{0, 8}, {0, 0}, {0, 0}, {0, 8}};
// The reduction reads 8 columns at a time, so up to 7 bytes past the last row.
constexpr size_t kSlack = 8;
constexpr uint64_t kKeptScratch = 1 << 20;

[[noreturn]] void raise_backend_error(int line) {
    throw_windows_error(kContext, line, platform::LastError());
}

void use_entry(Glyph& out, const GlyphCache::Entry& entry) {
    out.advance = entry.advance;
    out.origin_x = entry.origin_x;
    out.origin_y = entry.origin_y;
    if (entry.coverage.Data()) out.coverage = entry.coverage;
}

}  // namespace

GlyphRasterizer::GlyphRasterizer() = default;
GlyphRasterizer::~GlyphRasterizer() = default;

void GlyphRasterizer::Rasterize(Glyph& out, unsigned code) {
    ObjectLink link(dc.dc, static_cast<void*>(font));
    TEXTMETRICA tm{};
    if (!platform::GetTextMetrics(dc.dc, &tm)) raise_backend_error(65);
    out.cell_height = tm.tmHeight;
    out.ascent = tm.tmAscent;

    if (const GlyphCache::Entry* hit = GlyphCache::Find(font.logfont, bold, code)) {
        use_entry(out, *hit);
        return;
    }

    GLYPHMETRICS gm{};
    const DWORD size =
        platform::GetGlyphOutline(dc.dc, code, GGO_BITMAP, &gm, 0, nullptr, &kEightTimes);
    if (size == GDI_ERROR) raise_backend_error(73);
    GlyphCache::Entry entry;
    entry.advance = std::max(gm.gmCellIncX, gm.gmCellIncY) / 8;
    entry.origin_x = gm.gmptGlyphOrigin.x / 8;
    entry.origin_y = gm.gmptGlyphOrigin.y / 8;
    use_entry(out, entry);  // a failure below leaves these next to the old coverage
    if (size == 0) {
        GlyphCache::Store(font.logfont, bold, code, entry);
        return;
    }

    const int spread = bold && tm.tmHeight / 50 + 1 > 0 ? tm.tmHeight / 50 + 1 : 0;
    // In 64 bits: a box near 2^32 must not wrap to a small mask.
    const uint64_t w = (uint64_t(gm.gmBlackBoxX) + 7) / 8;
    const uint64_t h = (uint64_t(gm.gmBlackBoxY) + 7) / 8;
    const uint64_t pitch = (w + 3) / 4 * 4;
    const uint64_t bytes = std::max<uint64_t>(size, pitch * 8 * h);
    if (bytes + kSlack > UINT32_MAX || w + spread > INT32_MAX || h > INT32_MAX)
        throw_windows_error("Buffer::Create", 1, ENOMEM);

    // Every byte the reduction reads is zero unless the backend writes it: a kept buffer still
    // holds the previous glyph, whose bits would show up as ink.
    // Huge glyphs get a buffer of their own, so that no rasterizer keeps megabytes around.
    std::vector<uint8_t> own;
    std::vector<uint8_t>& scratch = bytes <= kKeptScratch ? scratch_ : own;
    scratch.assign(bytes + kSlack, 0);
    if (platform::GetGlyphOutline(dc.dc, code, GGO_BITMAP, &gm, DWORD(bytes), scratch.data(),
                                  &kEightTimes) == GDI_ERROR)
        raise_backend_error(92);

    Image coverage;
    coverage.Create(1, int(w + spread), int(h));
    std::vector<uint8_t> reduced(spread > 0 ? w : 0);
    for (uint64_t r = 0; coverage.Data() && r < h; ++r) {
        uint8_t* row = coverage.Data() + r * (w + spread);
        const uint8_t* source = scratch.data() + r * 8 * pitch;
        if (spread == 0) {
            reduce_coverage_row(source, pitch, w, row);
        } else {
            reduce_coverage_row(source, pitch, w, reduced.data());
            spread_coverage_row(reduced.data(), w, spread, row);
        }
    }
    entry.coverage = coverage;
    use_entry(out, entry);
    GlyphCache::Store(font.logfont, bold, code, entry);
}
