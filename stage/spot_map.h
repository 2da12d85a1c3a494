// The clickable regions of one screen: spots built from the layers of a layered picture, bound
// to script ids, switched on and off, hit-tested pixel by pixel against their masks and drawn
// in the state that their flags and the last hit test select.
//
// A layer's first byte names the state image ("=" normal, "-" disable, "?" popup, "&" label,
// "+" hover, "@" active, "*" mask) of the spot the rest of the name names; names compare by
// string_iequal.
#pragma once
#include <cstdint>
#include <vector>

#include "image/image.h"
#include "stage/spot.h"

class SpotMap {
public:
    SpotMap();
    ~SpotMap();

    // Spots the frames create are completed and come out visible, disabled, not active and
    // unbound; spots that existed keep their flags. The merged image is not used.
    void BuildFromLayers(const Frames& picture);
    // The first spot of that name (trimmed), else a new one of that name appended.
    Spot& FindOrAdd(const char* name);
    // The first spot of that id, else a new, invisible, disabled one with that id appended.
    Spot& FindOrAdd(int id);
    // Appends a copy and completes it.
    void Add(const Spot& spot);
    // Every spot of that name (untrimmed) or id goes.
    void Remove(const char* name);
    void Remove(int id);
    // Every spot of that name (untrimmed) gets the id and becomes enabled and visible.
    void Bind(const char* name, int id);
    void VisibleAll(bool on);
    void EnableAll(bool on);
    void ActiveAll(bool on);
    void Visible(int id, bool on);
    void Enable(int id, bool on);
    void Active(int id, bool on);
    // The id of the first enabled, visible spot (not active, unless in switch mode) whose mask
    // has an opaque pixel at (x, y); 0 when none.
    int Check(int x, int y);
    void Draw(Image& target, int x, int y, bool popup);
    // Where the last hit lies inside its mask, scaled to 0..scale; 0 after a miss.
    int GetPosH(int scale) const;
    int GetPosV(int scale) const;

    std::vector<Spot> spots;  // hit-test and drawing order
    int hit_id = 0;
    int hit_x = 0;  // local to the hit mask
    int hit_width = 0;
    int hit_y = 0;
    int hit_height = 0;
    uint8_t switch_mode = 0;
    std::vector<Sprite> sprites;  // drawn under the spots
};
