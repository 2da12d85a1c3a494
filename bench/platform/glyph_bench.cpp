// GetGlyphOutline at lfHeight -24 (an 8x bitmap) over 1000 kanji, next to the same glyphs drawn
// by the text backend at 1x (192 vs 24 px em): the peer shows what the 8x outline costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gdi.h"

namespace {

constexpr MAT2 kEightTimes{{0, 8}, {0, 0}, {0, 0}, {0, 8}};

// The first 1000 codes of the level-1 kanji rows (0x889F on), skipping unused trail bytes.
std::vector<UINT> kanji() {
    std::vector<UINT> codes;
    for (UINT lead = 0x88; codes.size() < 1000; ++lead)
        for (UINT trail = lead == 0x88 ? 0x9F : 0x40; trail <= 0xFC && codes.size() < 1000; ++trail)
            if (trail != 0x7F) codes.push_back(lead * 256 + trail);
    return codes;
}

void run(benchmark::State& state, LONG height) {
    LOGFONTA font{};
    font.lfHeight = height;
    std::strcpy(font.lfFaceName, "MS Gothic");
    HFONT handle = platform::CreateFontIndirect(&font);
    HDC dc = platform::CreateCompatibleDC(nullptr);
    HGDIOBJ previous = platform::SelectObject(dc, handle);
    const std::vector<UINT> codes = kanji();
    std::vector<uint8_t> bits(1 << 20);
    for (auto _ : state) {
        for (UINT code : codes) {
            GLYPHMETRICS gm;
            DWORD size = platform::GetGlyphOutline(dc, code, GGO_BITMAP, &gm, 0, nullptr,
                                                   &kEightTimes);
            if (size != GDI_ERROR && size > 0)
                platform::GetGlyphOutline(dc, code, GGO_BITMAP, &gm, DWORD(bits.size()),
                                          bits.data(), &kEightTimes);
            benchmark::DoNotOptimize(bits.data());
        }
    }
    platform::SelectObject(dc, previous);
    platform::DeleteObject(handle);
    platform::DeleteDC(dc);
}

void BM_GlyphOutline8x(benchmark::State& state) { run(state, -24); }
BENCHMARK(BM_GlyphOutline8x)->Unit(benchmark::kMillisecond);

// The same calls at an eighth of the size: the 24 px bitmap a plain renderer would draw.
void BM_GlyphOutline24px(benchmark::State& state) { run(state, -3); }
BENCHMARK(BM_GlyphOutline24px)->Unit(benchmark::kMillisecond);

}  // namespace
