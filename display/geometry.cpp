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
    // An output a pixel wide or high still shows a pixel of the picture: a side truncated to 0
    // would leave nothing to map mouse points back through.
    p.width = int(std::clamp<int64_t>(int64_t(H) * gw / gh, std::min(W, 1), W));
    p.height = int(std::clamp<int64_t>(int64_t(W) * gh / gw, std::min(H, 1), H));
    p.x = (W - p.width) / 2;
    p.y = (H - p.height) / 2;
    return p;
}

void ScreenToGame(const Placement& letterbox, int gw, int gh, int& x, int& y) {
    // An empty placement (an output of no pixels) maps as if it were one pixel.
    x = int(int64_t(x - letterbox.x) * gw / std::max(letterbox.width, 1));
    y = int(int64_t(y - letterbox.y) * gh / std::max(letterbox.height, 1));
}
