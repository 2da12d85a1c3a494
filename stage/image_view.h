// One screen transition: the picture the layers showed before a change and the one after it,
// rendered frame by frame into the game screen, either by letting the layers' queued movements
// play (type 0) or by mixing the two pictures: 1 cross-fade, 2 mask wipe, 3 soft mask wipe.
//
// Each view owns its two pictures, taken from a shared pool when first needed and given back
// when it goes, so views prepared one after the other each keep their own. The wipe mask is one
// picture for the whole run and keeps its content between transitions.
#pragma once
#include <cstdint>

#include "base/timer.h"
#include "game/game_main.h"
#include "image/image.h"

class ImageView : public GameMain {
public:
    ImageView();
    virtual ~ImageView();
    ImageView(const ImageView&) = delete;
    ImageView& operator=(const ImageView&) = delete;

    // Blends a picture of "image/mask" onto the mask by its alpha; the rest of the mask stays.
    void LoadMask(const char* name);
    // With "Effect" off the duration becomes 0.
    void Start(int type, int duration);
    // Captures both pictures and starts the clock.
    void Prepare();
    // The current frame into the game screen; false once the transition is complete.
    bool Render();
    // Ends the transition at once: every layer at rest at its end.
    void Commit();

    Image& old_picture();
    Image& new_picture();

    uint8_t type = 0;
    Timer timer;
    int32_t duration = 500;

private:
    Image old_;
    Image new_;
};

// The wipe mask: 1280x720, zero at first.
Image& transition_mask();

// Pictures the pool has made in this process, for tests and benchmarks.
int transition_pictures_made();
// How many given-back pictures wait in the pool (at most 4).
int transition_pictures_free();

// The transition unit's start-up and teardown: teardown frees the pool's spare pictures and
// zeroes the mask, which both outlive it (views owned by scripts may still give pictures back).
void init_transitions();
void exit_transitions();
