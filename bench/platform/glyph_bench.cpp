// GetGlyphOutline at lfHeight -24 (an 8x bitmap) over 1000 kanji, next to FreeType's own grey
// rendering of the same glyphs from the same font file at 24 px: the peer shows what the 8x
// mono outline and its repacking cost against the plain renderer. The same calls at lfHeight -3
// (a 24 px em at 8x) are kept as a third line.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <optional>
#include <vector>

#include "bench/platform/glyph_inputs.h"
#include "platform/media/face_resolver.h"
#include "platform/media/glyph_codes.h"
#include "platform/text/gdi.h"

namespace {

using bench_glyphs::first_kanji;
using bench_glyphs::outline_pairs;

void run(benchmark::State& state, LONG height) {
    LOGFONTA font{};
    font.lfHeight = height;
    std::strcpy(font.lfFaceName, "MS Gothic");
    HFONT handle = platform::CreateFontIndirect(&font);
    HDC dc = platform::CreateCompatibleDC(nullptr);
    HGDIOBJ previous = platform::SelectObject(dc, handle);
    const std::vector<UINT> codes = first_kanji(1000);
    std::vector<uint8_t> bits(1 << 20);
    for (auto _ : state) outline_pairs(dc, codes, bits);
    platform::SelectObject(dc, previous);
    platform::DeleteObject(handle);
    platform::DeleteDC(dc);
}

void BM_GlyphOutline8x(benchmark::State& state) { run(state, -24); }
BENCHMARK(BM_GlyphOutline8x)->Unit(benchmark::kMillisecond);

// The same calls at an eighth of the size: the 24 px bitmap a plain renderer would draw.
void BM_GlyphOutline24px(benchmark::State& state) { run(state, -3); }
BENCHMARK(BM_GlyphOutline24px)->Unit(benchmark::kMillisecond);

// FreeType alone: the face GetGlyphOutline resolves for "MS Gothic", 24 px, hinted grey
// bitmaps, as a text renderer that draws at screen size would.
struct FreeTypeLibrary {
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~FreeTypeLibrary() {
        if (library) FT_Done_FreeType(library);
    }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
    FT_Library library = nullptr;
};

struct FreeTypeFace {
    FreeTypeFace(FT_Library library, const platform::FaceFile& file) {
        if (!library || FT_New_Face(library, file.path.c_str(), file.index, &face) != 0)
            face = nullptr;
    }
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    FT_Face face = nullptr;
};

void BM_FreeTypeGrey24px(benchmark::State& state) {
    std::optional<platform::FaceFile> file = platform::resolve_face("MS Gothic");
    if (!file) {
        state.SkipWithError("no font for MS Gothic");
        return;
    }
    FreeTypeLibrary library;
    FreeTypeFace face(library.library, *file);
    if (!face.face || FT_Set_Pixel_Sizes(face.face, 0, 24) != 0) {
        state.SkipWithError("FreeType cannot open the face");
        return;
    }
    std::vector<FT_UInt> glyphs;
    for (UINT code : first_kanji(1000))
        glyphs.push_back(FT_Get_Char_Index(face.face, platform::glyph_code_to_unicode(code)));
    for (auto _ : state) {
        for (FT_UInt glyph : glyphs) {
            if (FT_Load_Glyph(face.face, glyph, FT_LOAD_DEFAULT) == 0 &&
                FT_Render_Glyph(face.face->glyph, FT_RENDER_MODE_NORMAL) == 0)
                benchmark::DoNotOptimize(face.face->glyph->bitmap.buffer);
        }
    }
}
BENCHMARK(BM_FreeTypeGrey24px)->Unit(benchmark::kMillisecond);

}  // namespace
