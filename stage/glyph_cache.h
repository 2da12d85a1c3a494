// The process-wide cache of rasterised glyphs: what the 8x outline and its reduction gave for
// one font, bold flag and code. A hit is byte-identical to rasterising again; coverage stores
// are shared read-only with every glyph that got them.
//
// Least recently used entries go first once the entries would hold more than the budget. The
// cache belongs to the text backend it was filled from and empties itself when another one is
// in use. Main thread only.
#pragma once
#include <cstdint>

#include "image/image.h"
#include "platform/win/win.h"

class GlyphCache {
public:
    struct Entry {
        int advance = 0;
        int origin_x = 0;
        int origin_y = 0;
        Image coverage;  // no store for a blank
    };

    // What the entries occupy: each coverage store by the whole pages it is allocated in, plus
    // a fixed charge per entry, so that blanks cannot grow it unbounded.
    static constexpr uint64_t kBudget = 32ull << 20;
    static constexpr uint64_t kEntryCharge = 128;
    static constexpr uint64_t kPageBytes = 4096;

    // The entry for the key, or null; a hit becomes the most recently used.
    static const Entry* Find(const LOGFONTA& font, int bold, unsigned code);
    // Never holds an entry larger than the whole budget.
    static void Store(const LOGFONTA& font, int bold, unsigned code, const Entry& entry);
    static void Clear();

    static uint64_t ChargedBytes();
    static size_t Count();
};
