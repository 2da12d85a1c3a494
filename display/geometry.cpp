/*
 * Picks a display mode, fits the game picture into an area and maps screen points back through
 * that fit.
 */
#include "display/geometry.h"

#include <algorithm>

SIZE ChooseMode(SIZE desktop, const std::vector<SIZE>& modes, bool aspect, SIZE game) {
    if (!aspect) return game;
    SIZE chosen = desktop;
    for (const SIZE& mode : modes) {
        // Cross-multiplying compares ratios exactly: 1366x768 against 1920x1080 gives 1475280 and
        // 1474560, so they differ.
        bool same_ratio = int64_t(mode.cx) * chosen.cy == int64_t(chosen.cx) * mode.cy;
        if (same_ratio && chosen.cx < mode.cx) chosen = mode;
    }
    return chosen;
}

Placement Letterbox(int W, int H, int gw, int gh) {
    Placement p;
    // For 1280x720 in 1920x1200 this is min(1920, 2133), then min(1200, 1080), leaving bars of 60
    // rows.
    p.width = int(std::min<int64_t>(W, int64_t(H) * gw / gh));
    p.height = int(std::min<int64_t>(H, int64_t(W) * gh / gw));
    p.x = (W - p.width) / 2;
    p.y = (H - p.height) / 2;
    return p;
}

void ScreenToGame(const Placement& letterbox, int gw, int gh, int& x, int& y) {
    x = int(int64_t(x - letterbox.x) * gw / letterbox.width);
    y = int(int64_t(y - letterbox.y) * gh / letterbox.height);
}
