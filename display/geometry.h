// Where the game picture goes in full screen, as pure functions of the sizes involved. All
// arithmetic is signed and truncates toward zero.
#pragma once
#include <vector>

#include "platform/win/win.h"

struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The game size, or with `aspect` the widest of `modes` with exactly the desktop's aspect ratio
// (the desktop itself when none is wider).
SIZE ChooseMode(SIZE desktop, const std::vector<SIZE>& modes, bool aspect, SIZE game);

// The largest centred rectangle of the game's aspect ratio within W x H, at least one pixel a
// side when W and H are.
Placement Letterbox(int W, int H, int gw, int gh);

// A point on the screen in game pixels; points on the bars fall outside the game and are not
// clamped.
void ScreenToGame(const Placement& letterbox, int gw, int gh, int& x, int& y);
