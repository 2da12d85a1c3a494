// Text at 24 px in IPA Gothic, the face the game's Gothic names resolve to:
// - Rasterize with the cache cleared per pass, beside the size-and-bitmap outline pairs alone
//   (what the reduction adds) and FreeType's own grey rendering (for scale);
// - Rasterize on a warm cache, beside FreeType grey of the same glyphs;
// - a cached 100-glyph Print, beside pixman OVER of the same coverage masks as a8 masks
//   through a solid colour onto the same screen. pixman premultiplies; the engine blends the
//   alpha byte like a colour, which is the same work.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/platform/glyph_inputs.h"
#include "bench/stage/benchmark_groups.h"
#include "platform/media/face_resolver.h"
#include "platform/media/glyph_codes.h"
#include "platform/text/gdi.h"
#include "stage/glyph_builder.h"
#include "stage/glyph_cache.h"
#include "stage/glyph_composer.h"

namespace bench_stage {

namespace {

constexpr int repetitions = 10;
constexpr char kFace[] = "IPAGothic";
using bench_glyphs::first_kanji;

// Writes the high byte first, so 0x889F becomes the bytes 88 9F. Codes must be two-byte ones: a
// code below 0x100 would put a NUL first and cut short the C string handed to Print and Add.
std::string text_of(const std::vector<UINT>& codes) {
    std::string text;
    for (UINT code : codes) text += char(code >> 8), text += char(code & 0xFF);
    return text;
}

// Also takes the GlyphComposer of BM_PixmanOver100, so the engine's sides share one font setup.
// GDI reads a negative lfHeight as character height without internal leading, so -24 matches the
// 24 px that FreeTypeFace asks for.
void set_font(GlyphRasterizer& rasterizer) {
    rasterizer.font.SetFace(kFace);
    rasterizer.font.logfont.lfHeight = -24;
}

void BM_RasterizeUncached(benchmark::State& state) {
    const std::vector<UINT> codes = first_kanji(1000);
    GlyphRasterizer rasterizer;
    set_font(rasterizer);
    for (auto _ : state) {
        // Emptying the cache frees a thousand page-allocated stores: not Rasterize's cost.
        state.PauseTiming();
        GlyphCache::Clear();
        state.ResumeTiming();
        for (UINT code : codes) {
            Glyph glyph;
            rasterizer.Rasterize(glyph, code);
            benchmark::DoNotOptimize(glyph.coverage.Data());
        }
    }
}

void BM_OutlinePairs(benchmark::State& state) {
    const std::vector<UINT> codes = first_kanji(1000);
    GlyphRasterizer rasterizer;  // the same font and device context, driven directly
    set_font(rasterizer);
    HDC dc = rasterizer.dc.dc;
    // The raw outline calls read the font selected into the device context. The previous object
    // goes back afterwards, so the rasterizer's font is no longer selected when it is destroyed.
    HGDIOBJ previous = platform::SelectObject(dc, static_cast<void*>(rasterizer.font));
    std::vector<uint8_t> bits(1 << 20);
    for (auto _ : state) bench_glyphs::outline_pairs(dc, codes, bits);
    platform::SelectObject(dc, previous);
}

void BM_RasterizeCached(benchmark::State& state) {
    const std::vector<UINT> codes = first_kanji(1000);
    GlyphRasterizer rasterizer;
    set_font(rasterizer);
    Glyph warm;
    // This untimed pass over the same codes fills the cache, so the timed loop finds them there as
    // long as they all fit its budget.
    for (UINT code : codes) rasterizer.Rasterize(warm, code);
    for (auto _ : state) {
        for (UINT code : codes) {
            Glyph glyph;
            rasterizer.Rasterize(glyph, code);
            benchmark::DoNotOptimize(glyph.coverage.Data());
        }
    }
}

// Owns a FreeType library and the face at 24 px. Any failure in the constructor leaves get() null,
// and callers must test that before use.
class FreeTypeFace {
public:
    FreeTypeFace() {
        const std::optional<platform::FaceFile> file = platform::resolve_face(kFace);
        if (!file || FT_Init_FreeType(&library_) != 0) return;
        if (FT_New_Face(library_, file->path.c_str(), file->index, &face_) != 0) face_ = nullptr;
        // A width of 0 tells FreeType to use the height for both. A face dropped here is still
        // released with the library.
        if (face_ && FT_Set_Pixel_Sizes(face_, 0, 24) != 0) face_ = nullptr;
    }
    ~FreeTypeFace() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    FT_Face get() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

void BM_FreeTypeGrey(benchmark::State& state) {
    FreeTypeFace face;
    if (!face.get()) {
        state.SkipWithError("FreeType cannot open the face");
        return;
    }
    std::vector<FT_UInt> glyphs;
    for (UINT code : first_kanji(1000))
        glyphs.push_back(FT_Get_Char_Index(face.get(), platform::glyph_code_to_unicode(code)));
    for (auto _ : state) {
        for (FT_UInt glyph : glyphs)
            if (FT_Load_Glyph(face.get(), glyph, FT_LOAD_DEFAULT) == 0 &&
                FT_Render_Glyph(face.get()->glyph, FT_RENDER_MODE_NORMAL) == 0)
                benchmark::DoNotOptimize(face.get()->glyph->bitmap.buffer);
    }
}

Image screen() {
    Image image;
    image.Create(4, 1280, 720);
    // Gives the target a varied, repeatable background. i * 7 alone repeats every 256 bytes; i >>
    // 12 shifts the pattern by one at each 4096 bytes, so byte 4096 is 1 where byte 0 is 0.
    for (unsigned i = 0; i < image.Size(); ++i) image.Data()[i] = uint8_t(i * 7 + (i >> 12));
    return image;
}

// Shared by both print benchmarks so the text is placed alike; 40 + 1200 = 1240 stays inside the
// 1280 px screen.
constexpr int kPrintX = 40, kPrintY = 60, kLineWidth = 1200;
constexpr int kColour = 0xF0E0D0;

void BM_Print100Cached(benchmark::State& state) {
    const std::string text = text_of(first_kanji(100));
    GlyphBuilder builder;
    builder.SetFace(kFace);
    builder.SetSize(-24);
    builder.SetColor(kColour);
    builder.SetLineWidth(kLineWidth);
    Image target = screen();
    builder.Print(target, kPrintX, kPrintY, text.c_str());  // fills the cache
    for (auto _ : state) {
        // Timed together with Print. The target is not restored between passes, so later passes
        // blend over earlier text, as in the pixman loop.
        builder.Clear();
        builder.Print(target, kPrintX, kPrintY, text.c_str());
        benchmark::ClobberMemory();
    }
}

// The same glyphs, laid out once; each mask copied into rows of a multiple of 4 bytes, as
// pixman's a8 images need.
struct PixmanMask {
    // The pixman image points into this buffer and does not own it, so the buffer must outlive the
    // image. uint32_t elements give the 4-byte alignment pixman wants.
    std::vector<uint32_t> storage;
    pixman_image_t* image = nullptr;
    int x = 0, y = 0;
};

void BM_PixmanOver100(benchmark::State& state) {
    GlyphComposer composer;
    set_font(composer);
    composer.line_width = kLineWidth;
    composer.Add(text_of(first_kanji(100)).c_str());
    std::vector<Sprite> placed;
    composer.BuildSprites(placed);
    std::vector<PixmanMask> masks(composer.committed.size());
    for (size_t i = 0; i < masks.size(); ++i) {
        const Image& coverage = composer.committed[i].coverage;
        // Rounds the row up to 4 bytes: w = 21 gives 24 / 4 * 4 = 24, and w = 24 stays 24.
        const int w = coverage.Width(), h = coverage.Height(), stride = (w + 3) / 4 * 4;
        // Counts 32-bit words: 24 bytes by 20 rows is 120 words. The extra word keeps the storage
        // from being empty for a glyph without pixels.
        masks[i].storage.assign(size_t(stride) * h / 4 + 1, 0);
        auto* bytes = reinterpret_cast<uint8_t*>(masks[i].storage.data());
        for (int r = 0; r < h; ++r) std::memcpy(bytes + r * stride, coverage.Data() + r * w, w);
        masks[i].image = pixman_image_create_bits(PIXMAN_a8, w, h, masks[i].storage.data(), stride);
        masks[i].x = kPrintX + placed[i].x;
        masks[i].y = kPrintY + placed[i].y;
    }
    Image target = screen();
    // Wraps target's own pixels without a copy, so target must live until dst is released.
    pixman_image_t* dst = pixman_image_create_bits(
        PIXMAN_x8r8g8b8, 1280, 720, reinterpret_cast<uint32_t*>(target.Data()), 1280 * 4);
    // The channels of kColour widened to 16 bits by repeating the byte: 0xF0 becomes 0xF0F0. The
    // two must change together.
    const pixman_color_t colour{0xF0F0, 0xE0E0, 0xD0D0, 0xFFFF};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    for (auto _ : state) {
        for (const PixmanMask& mask : masks)
            if (mask.image)
                pixman_image_composite32(PIXMAN_OP_OVER, solid, mask.image, dst, 0, 0, 0, 0, mask.x,
                                         mask.y, pixman_image_get_width(mask.image),
                                         pixman_image_get_height(mask.image));
        benchmark::ClobberMemory();
    }
    for (PixmanMask& mask : masks)
        if (mask.image) pixman_image_unref(mask.image);
    pixman_image_unref(solid);
    pixman_image_unref(dst);
}

void add(const char* name, void (*run)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, run)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

std::vector<bench_image::goal> register_text_benchmarks() {
    add("Rasterize/uncached", BM_RasterizeUncached);
    add("GetGlyphOutline/pairs", BM_OutlinePairs);
    add("Rasterize/cached", BM_RasterizeCached);
    add("FreeType/grey24", BM_FreeTypeGrey);
    add("Print100/cached", BM_Print100Cached);
    add("pixman/over100", BM_PixmanOver100);
    // Each goal names two benchmarks by the strings registered above, so a rename must be made in
    // both places.
    return {
        {"Rasterize/uncached", "GetGlyphOutline/pairs", 1.10},
        {"Rasterize/cached", "FreeType/grey24", 0.05},
        {"Print100/cached", "pixman/over100", 2.0},
    };
}

void print_text_memory() {
    GlyphCache::Clear();
    GlyphRasterizer rasterizer;
    set_font(rasterizer);
    Glyph glyph;
    const std::vector<UINT> codes = first_kanji(10000);
    uint64_t coverage = 0;
    for (UINT code : codes) {
        rasterizer.Rasterize(glyph, code);
        // Adds up the coverage of each code, whether or not the cache still holds it, so the total
        // can exceed the bytes charged.
        coverage += glyph.coverage.Size();
    }
    std::printf(
        "glyph cache after %zu distinct codes: %zu entries, %.1f MiB charged (limit %.0f MiB; "
        "%.1f MiB of coverage made)\n",
        codes.size(), GlyphCache::Count(), GlyphCache::ChargedBytes() / 1048576.0,
        GlyphCache::kBudget / 1048576.0, coverage / 1048576.0);
    // main prints this before it runs the benchmarks, so they do not start with these glyphs
    // cached.
    GlyphCache::Clear();
}

}  // namespace bench_stage
