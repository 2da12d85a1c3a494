// What the glyph benchmarks share: the kanji they draw and the platform's outline calls for
// them, so that every benchmark compares against the same loop.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/text/gdi.h"

namespace bench_glyphs {

inline constexpr MAT2 kEightTimes{{0, 8}, {0, 0}, {0, 0}, {0, 8}};

// The first n codes of the kanji rows (0x889F on, the lead bytes 0x88-0x9F then 0xE0 on),
// skipping the unused trail byte 0x7F.
inline std::vector<UINT> first_kanji(size_t n) {
    std::vector<UINT> codes;
    for (UINT lead = 0x88; codes.size() < n; lead = lead == 0x9F ? 0xE0 : lead + 1)
        for (UINT trail = lead == 0x88 ? 0x9F : 0x40; trail <= 0xFC && codes.size() < n; ++trail)
            if (trail != 0x7F) codes.push_back(lead * 256 + trail);
    return codes;
}

// The size query and the bitmap call at 8x for each code, on a context with a font selected:
// what an outline renderer asks of the platform per character.
inline void outline_pairs(HDC dc, const std::vector<UINT>& codes, std::vector<uint8_t>& bits) {
    for (UINT code : codes) {
        GLYPHMETRICS gm;
        DWORD size = platform::GetGlyphOutline(dc, code, GGO_BITMAP, &gm, 0, nullptr, &kEightTimes);
        if (size != GDI_ERROR && size > 0)
            platform::GetGlyphOutline(dc, code, GGO_BITMAP, &gm, DWORD(bits.size()), bits.data(),
                                      &kEightTimes);
        benchmark::DoNotOptimize(bits.data());
    }
}

}  // namespace bench_glyphs
