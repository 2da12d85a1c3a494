/*
 * Passes each of the three transition mixes on to the row routines that active_pixel_rows() gives
 * at the time of the call, so callers need not know which set is in use.
 */
#include "stage/mixes.h"

#include "image/pixel_rows.h"

void blend_crossfade(uint8_t* target, const uint8_t* old, const uint8_t* fresh, int a, int bytes) {
    active_pixel_rows().crossfade_bytes(target, old, fresh, a, bytes);
}

void blend_wipe(uint8_t* target, const uint8_t* old, const uint8_t* fresh, const uint8_t* mask,
                int a, int bytes) {
    active_pixel_rows().wipe_bytes(target, old, fresh, mask, a, bytes);
}

void blend_soft_wipe(uint8_t* target, const uint8_t* old, const uint8_t* fresh, const uint8_t* mask,
                     int a, int bytes) {
    active_pixel_rows().soft_wipe_bytes(target, old, fresh, mask, a, bytes);
}
