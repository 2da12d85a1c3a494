// The text backend over FreeType: Windows-style metrics from the OS/2 table and 1-bit glyph
// bitmaps at the caller's 8x scale, rotated by the font's escapement.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <utility>

#include "platform/media/face_resolver.h"
#include "platform/media/freetype_text.h"
#include "platform/media/glyph_codes.h"
#include "platform/system/never_destroyed.h"
#include "platform/system/system_error.h"
#include "platform/text/gdi.h"

namespace platform {

struct Face;

struct FontRecord {
    Face* face = nullptr;
    bool vertical = false;
    LONG escapement = 0;
    FT_F26Dot6 em = 0;  // the final em size, exact, in 26.6 pixels
    TEXTMETRICA metrics{};
    int selections = 0;  // device contexts that hold it
};

struct DeviceContext {
    FontRecord* font = nullptr;
};

struct Face {
    FT_Face ft = nullptr;
    hb_font_t* shaper = nullptr;
    int64_t units_per_em = 0;
    int64_t win_ascent = 0;
    int64_t win_descent = 0;
    int64_t typo_ascender = 0;
    std::map<FT_F26Dot6, FT_Size> sizes;  // one per 8x em

    ~Face() {
        if (shaper) hb_font_destroy(shaper);
        if (ft) FT_Done_Face(ft);  // frees the sizes too
    }
};

namespace {

// The largest bitmap an outline may be drawn at: beyond it a script's text size would only
// exhaust memory.
constexpr int64_t kMaxOutlinePixels = 16384;
// A cell height of 0 means the system's default size.
constexpr LONG kDefaultCellHeight = 16;

LONG nearest_long(int64_t value) {
    return LONG(std::clamp<int64_t>(value, std::numeric_limits<LONG>::min(),
                                    std::numeric_limits<LONG>::max()));
}

int64_t round_div(int64_t numerator, int64_t denominator) {
    return (2 * numerator + denominator) / (2 * denominator);
}

LONG round_26_6(FT_Pos value) { return LONG((value + 32) >> 6); }

bool is_8x(const MAT2* m) {
    return m && m->eM11.value == 8 && m->eM11.fract == 0 && m->eM22.value == 8 &&
           m->eM22.fract == 0 && m->eM12.value == 0 && m->eM12.fract == 0 && m->eM21.value == 0 &&
           m->eM21.fract == 0;
}

FT_Matrix rotation(LONG tenths_of_degrees) {
    const double angle = double(tenths_of_degrees) / 10.0 * std::numbers::pi / 180.0;
    const FT_Fixed c = FT_Fixed(std::lround(std::cos(angle) * 65536.0));
    const FT_Fixed s = FT_Fixed(std::lround(std::sin(angle) * 65536.0));
    return FT_Matrix{c, -s, s, c};
}

class FreeTypeText : public TextBackend {
public:
    FreeTypeText() { error_ = FT_Init_FreeType(&library_); }

    HFONT CreateFontIndirect(const LOGFONTA& font) override {
        std::string name(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
        std::optional<FaceFile> file = resolve_face(name);
        if (!file) {
            error_ = FT_Err_Cannot_Open_Resource;
            return nullptr;
        }
        Face* face = open_face(*file);
        if (!face) return nullptr;
        auto record = std::make_unique<FontRecord>();
        record->face = face;
        record->vertical = file->vertical;
        record->escapement = font.lfEscapement;
        set_size(*record, font);
        record->metrics.tmWeight = font.lfWeight ? font.lfWeight : FW_NORMAL;
        record->metrics.tmCharSet = font.lfCharSet;
        HFONT handle = record.get();
        fonts_.emplace(handle, std::move(record));
        return handle;
    }

    bool DeleteObject(HGDIOBJ object) override {
        auto it = fonts_.find(static_cast<FontRecord*>(object));
        if (it == fonts_.end() || it->second->selections > 0) return false;
        if (last_query_.font == it->first) last_query_ = {};  // the address may be reused
        fonts_.erase(it);
        return true;
    }

    HDC CreateCompatibleDC(HDC) override {
        auto dc = std::make_unique<DeviceContext>();
        HDC handle = dc.get();
        dcs_.emplace(handle, std::move(dc));
        return handle;
    }

    bool DeleteDC(HDC dc) override {
        auto it = dcs_.find(dc);
        if (it == dcs_.end()) return false;
        if (dc->font) --dc->font->selections;
        dcs_.erase(it);
        return true;
    }

    HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) override {
        auto font = fonts_.find(static_cast<FontRecord*>(object));
        if (!dcs_.count(dc) || font == fonts_.end()) return nullptr;
        FontRecord* previous = dc->font ? dc->font : default_font();
        if (dc->font) --dc->font->selections;
        dc->font = font->second.get();
        ++dc->font->selections;
        return previous;
    }

    bool GetTextMetrics(HDC dc, TEXTMETRICA* metrics) override {
        FontRecord* font = selected(dc);
        if (!font) return false;
        *metrics = font->metrics;
        return true;
    }

    DWORD GetGlyphOutline(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size,
                          void* buffer, const MAT2* matrix) override;

    DWORD LastError() override { return own_code(uint32_t(error_)); }

private:
    Face* open_face(const FaceFile& file);
    void set_size(FontRecord& record, const LOGFONTA& font);
    FontRecord* selected(HDC dc) {
        if (!dcs_.count(dc)) return nullptr;
        return dc->font ? dc->font : default_font();
    }
    FontRecord* default_font() {
        if (!default_font_) {
            LOGFONTA zero{};
            default_font_ = static_cast<FontRecord*>(CreateFontIndirect(zero));
        }
        return default_font_;
    }
    FT_UInt vertical_glyph(Face& face, uint32_t unicode);
    DWORD render(FontRecord* font, Face& face, UINT code, FT_F26Dot6 em8, GLYPHMETRICS* metrics);

    FT_Library library_ = nullptr;
    FT_Error error_ = 0;
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
    std::map<FontRecord*, std::unique_ptr<FontRecord>> fonts_;
    std::map<DeviceContext*, std::unique_ptr<DeviceContext>> dcs_;
    FontRecord* default_font_ = nullptr;
    // The glyph of the last size query, whose rendering is still in its face's slot.
    struct GlyphKey {
        FontRecord* font = nullptr;
        UINT code = 0;
        FT_F26Dot6 em8 = 0;
    };
    GlyphKey last_query_;
    GLYPHMETRICS last_query_kept_metrics_{};
    bool last_query_kept_bits_ = false;
};

Face* FreeTypeText::open_face(const FaceFile& file) {
    auto key = std::make_pair(file.path, file.index);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.get();
    if (!library_) return nullptr;
    auto face = std::make_unique<Face>();
    error_ = FT_New_Face(library_, file.path.c_str(), file.index, &face->ft);
    if (error_) return nullptr;
    face->units_per_em = face->ft->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face->ft, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF) {
        face->win_ascent = os2->usWinAscent;
        face->win_descent = os2->usWinDescent;
        face->typo_ascender = os2->sTypoAscender;
    } else {
        face->win_ascent = face->ft->ascender;
        face->win_descent = -int64_t(face->ft->descender);
        face->typo_ascender = face->ft->ascender;
    }
    if (face->units_per_em <= 0 || face->win_ascent + face->win_descent <= 0) {
        error_ = FT_Err_Invalid_Table;
        return nullptr;
    }
    face->shaper = hb_ft_font_create_referenced(face->ft);
    return faces_.emplace(key, std::move(face)).first->second.get();
}

// Windows sizes a font by its em for a negative height and by its whole cell for a positive
// one; the cell is the OS/2 table's win ascent plus win descent.
void FreeTypeText::set_size(FontRecord& record, const LOGFONTA& font) {
    const Face& face = *record.face;
    const int64_t cell = face.win_ascent + face.win_descent;
    TEXTMETRICA& tm = record.metrics;
    const int64_t height = font.lfHeight == 0 ? kDefaultCellHeight : int64_t(font.lfHeight);
    // In 64 bits: near the ends of the LONG range the sums do not fit; the metrics then hold
    // the nearest LONG, and GetGlyphOutline refuses such sizes.
    int64_t ascent = 0, descent = 0, cell_height = 0;
    if (height < 0) {
        const int64_t em = -height;
        record.em = FT_F26Dot6(em * 64);
        ascent = round_div(face.win_ascent * em, face.units_per_em);
        descent = round_div(face.win_descent * em, face.units_per_em);
        cell_height = ascent + descent;
    } else {
        record.em = FT_F26Dot6(height * face.units_per_em * 64 / cell);
        cell_height = height;
        ascent = round_div(face.win_ascent * height, cell);
        descent = cell_height - ascent;
    }
    tm.tmAscent = nearest_long(ascent);
    tm.tmDescent = nearest_long(descent);
    tm.tmHeight = nearest_long(cell_height);
    tm.tmInternalLeading = nearest_long(cell_height - int64_t((record.em + 32) >> 6));
}

FT_UInt FreeTypeText::vertical_glyph(Face& face, uint32_t unicode) {
    hb_buffer_t* text = hb_buffer_create();
    hb_buffer_add_codepoints(text, &unicode, 1, 0, 1);
    hb_buffer_guess_segment_properties(text);
    hb_buffer_set_direction(text, HB_DIRECTION_TTB);
    hb_feature_t vert;
    hb_feature_from_string("vert", -1, &vert);
    hb_shape(face.shaper, text, &vert, 1);
    unsigned count = 0;
    hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(text, &count);
    FT_UInt glyph = count == 1 ? glyphs[0].codepoint : FT_Get_Char_Index(face.ft, unicode);
    hb_buffer_destroy(text);
    return glyph;
}

// Loads and renders `code` into the face's glyph slot and fills `metrics`: 1 when the slot
// holds bits, 0 for a blank, GDI_ERROR when FreeType fails.
std::atomic<uint64_t> renderings{0};

DWORD FreeTypeText::render(FontRecord* font, Face& face, UINT code, FT_F26Dot6 em8,
                           GLYPHMETRICS* metrics) {
    ++renderings;
    const uint32_t unicode = glyph_code_to_unicode(code);
    // Double-byte characters of an "@" face stand upright in vertical text: their vertical
    // form, turned a quarter against the text direction.
    const bool upright = font->vertical && code > 0xFF;
    FT_UInt glyph = unicode ? FT_Get_Char_Index(face.ft, unicode) : 0;
    if (upright && unicode) glyph = vertical_glyph(face, unicode);

    const LONG angle = font->escapement + (upright ? 900 : 0);
    FT_Matrix turn = rotation(angle);
    FT_Vector shift{0, 0};
    if (upright) {
        // The em box, its top at the typo ascender, centred across the cell that the text
        // direction turns sideways, with its top at the pen.
        const FT_Pos centre = FT_Pos(font->metrics.tmAscent - font->metrics.tmDescent) * 64 * 8 / 2;
        shift.x = centre - em8 / 2;
        shift.y = -FT_Pos(face.typo_ascender * em8 / face.units_per_em);
        FT_Vector_Transform(&shift, &turn);
    }
    FT_Set_Transform(face.ft, &turn, &shift);
    error_ =
        FT_Load_Glyph(face.ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO);
    FT_GlyphSlot slot = face.ft->glyph;
    if (error_) {
        FT_Set_Transform(face.ft, nullptr, nullptr);
        return GDI_ERROR;
    }
    if (upright) {
        metrics->gmCellIncX = 0;
        metrics->gmCellIncY = short((slot->linearHoriAdvance + 0x8000) >> 16);
    } else {
        metrics->gmCellIncX = short(round_26_6(slot->advance.x));
        metrics->gmCellIncY = short(-round_26_6(slot->advance.y));
    }
    const bool blank = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours == 0;
    if (!blank) error_ = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
    FT_Set_Transform(face.ft, nullptr, nullptr);
    if (error_) return GDI_ERROR;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (blank || bitmap.rows == 0 || bitmap.width == 0) {
        // GDI reports a blank as a 1x1 box at the pen with no bits.
        metrics->gmBlackBoxX = metrics->gmBlackBoxY = 1;
        metrics->gmptGlyphOrigin = POINT{0, 0};
        return 0;
    }
    metrics->gmBlackBoxX = bitmap.width;
    metrics->gmBlackBoxY = bitmap.rows;
    metrics->gmptGlyphOrigin = POINT{slot->bitmap_left, slot->bitmap_top};
    return 1;
}

DWORD FreeTypeText::GetGlyphOutline(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics,
                                    DWORD size, void* buffer, const MAT2* matrix) {
    FontRecord* font = selected(dc);
    if (!font || format != GGO_BITMAP || !metrics || !is_8x(matrix)) {
        error_ = FT_Err_Invalid_Argument;
        return GDI_ERROR;
    }
    Face& face = *font->face;
    const FT_F26Dot6 em8 = font->em * 8;
    if (em8 > kMaxOutlinePixels * 64 || em8 <= 0) {
        error_ = FT_Err_Invalid_Pixel_Size;
        return GDI_ERROR;
    }
    auto size_it = face.sizes.find(em8);
    if (size_it == face.sizes.end()) {
        FT_Size ft_size = nullptr;
        if ((error_ = FT_New_Size(face.ft, &ft_size))) return GDI_ERROR;
        size_it = face.sizes.emplace(em8, ft_size).first;
        FT_Activate_Size(ft_size);
        if ((error_ = FT_Set_Char_Size(face.ft, 0, em8, 72, 72))) return GDI_ERROR;
    }
    FT_Activate_Size(size_it->second);

    // The size query renders the glyph; the bitmap call that follows it for the same glyph
    // takes the rendering still in the slot instead of making it again. (Format and matrix
    // are the only ones accepted above, so the font and the code identify the glyph.)
    const bool kept =
        buffer && last_query_.font == font && last_query_.code == code && last_query_.em8 == em8;
    last_query_ = {};
    bool has_bits = false;
    if (kept) {
        *metrics = last_query_kept_metrics_;
        has_bits = last_query_kept_bits_;
    } else {
        const DWORD rendered = render(font, face, code, em8, metrics);
        if (rendered == GDI_ERROR) return GDI_ERROR;
        has_bits = rendered != 0;
    }
    if (!buffer) {
        last_query_ = {font, code, em8};
        last_query_kept_metrics_ = *metrics;
        last_query_kept_bits_ = has_bits;
    }
    if (!has_bits) return 0;
    const FT_Bitmap& bitmap = face.ft->glyph->bitmap;

    // GDI rows are 4-byte aligned where FreeType's are 2.
    const uint64_t pitch = (uint64_t(bitmap.width) + 31) / 32 * 4;
    const uint64_t needed = pitch * bitmap.rows;
    if (!buffer) return DWORD(needed);
    if (size < needed) {
        error_ = FT_Err_Invalid_Argument;
        return GDI_ERROR;
    }
    const uint64_t row_bytes = (uint64_t(bitmap.width) + 7) / 8;
    const uint64_t source_pitch = uint64_t(std::abs(bitmap.pitch));
    auto* out = static_cast<uint8_t*>(buffer);
    std::memset(out, 0, needed);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned source_row = bitmap.pitch >= 0 ? row : bitmap.rows - 1 - row;
        std::memcpy(out + row * pitch, bitmap.buffer + source_row * source_pitch, row_bytes);
    }
    return DWORD(needed);
}

}  // namespace

uint64_t glyph_renderings() { return renderings.load(); }

// Never destroyed: fonts owned by other units' statics are deleted during their finalisers.
TextBackend& freetype_text() {
    static NeverDestroyed<FreeTypeText> instance;
    return instance.get();
}

}  // namespace platform
