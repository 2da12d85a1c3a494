/*
 * Builds a screen's clickable spots from named picture layers, then hit-tests and draws them.
 * Building leaves new spots disabled with id 0, so they take no part in Check until Bind or the
 * enable setters switch them on. Check records the hit in the hit_ fields, and Draw and the GetPos
 * methods read that record, so a pointer move shows only after Check has run again.
 */
#include "stage/spot_map.h"

#include <algorithm>
#include <string>

#include "base/strings.h"
#include "cp932/cp932.h"

namespace {

// The state image a layer-name prefix sets; null for any other byte.
Sprite Spot::*state_image(char prefix) {
    // Pointers to members let one table serve every spot: the caller applies the result to
    // whichever spot the layer names.
    static const struct {
        char prefix;
        Sprite Spot::*image;
    } prefixes[] = {{'=', &Spot::normal}, {'-', &Spot::disable}, {'?', &Spot::popup},
                    {'&', &Spot::label},  {'+', &Spot::hover},   {'@', &Spot::active},
                    {'*', &Spot::mask}};
    for (const auto& entry : prefixes)
        if (entry.prefix == prefix) return entry.image;
    return nullptr;
}

template <class Match>
void erase_spots(std::vector<Spot>& spots, Match match) {
    spots.erase(std::remove_if(spots.begin(), spots.end(), match), spots.end());
}

// The setter on every spot, or on those of one id.
void set_each(std::vector<Spot>& spots, void (Spot::*set)(bool), bool on, const int* id = nullptr) {
    // A null id means every spot; otherwise all spots with that id are set, since several may
    // share one.
    for (Spot& spot : spots)
        if (!id || spot.id == *id) (spot.*set)(on);
}

// Only a 4-byte mask is read; any other store can never be hit.
bool opaque_at(const Sprite& mask, int64_t lx, int64_t ly) {
    if (mask.Bpp() != 4 || lx < 0 || ly < 0 || lx >= mask.Width() || ly >= mask.Height())
        return false;
    // Byte 3 of the pixel is its alpha, so even a faintly visible pixel counts as a hit.
    return mask.PixelAt(int(lx), int(ly))[3] != 0;
}

int scaled(int scale, int local, int extent) {
    if (extent == 0) return 0;
    // The product is taken in 64 bits before dividing. With scale 100, local 30 and extent 120 the
    // result is 25; the last pixel, 119, gives 99, so a hit never reaches the full scale.
    return int(int64_t(scale) * local / extent);
}

}  // namespace

SpotMap::SpotMap() = default;
SpotMap::~SpotMap() = default;

void SpotMap::BuildFromLayers(const Frames& picture) {
    // An index rather than an iterator, because adding spots may reallocate the vector.
    const size_t first_new = spots.size();
    for (const Frame& frame : picture.frames) {
        Sprite Spot::*image = frame.name.empty() ? nullptr : state_image(frame.name[0]);
        if (!image) continue;
        // The reference from FindOrAdd is used at once, as a later addition may invalidate it.
        // Only the Sprite part of the frame is kept; its name has done its work.
        FindOrAdd(frame.name.c_str() + 1).*image = static_cast<const Sprite&>(frame);
    }
    // Completion waits until all frames are read, since a hover or mask layer may come after the
    // normal one. Spots that were there before get new images but are not completed again, so
    // their centre stays.
    for (size_t i = first_new; i < spots.size(); ++i) {
        spots[i].Complete();
        spots[i].id = 0;
        spots[i].enable_flag = 0;
    }
}

Spot& SpotMap::FindOrAdd(const char* name) {
    const std::string trimmed = string_trim(name);
    for (Spot& spot : spots)
        if (string_iequal(spot.name, trimmed)) return spot;
    spots.emplace_back();
    spots.back().name = trimmed;
    return spots.back();
}

Spot& SpotMap::FindOrAdd(int id) {
    for (Spot& spot : spots)
        if (spot.id == id) return spot;
    spots.emplace_back();
    spots.back().id = id;
    return spots.back();
}

void SpotMap::Add(const Spot& spot) {
    // Complete makes the copy visible and not active whatever the source's flags were; its id and
    // enable_flag carry over.
    spots.push_back(spot);
    spots.back().Complete();
}

void SpotMap::Remove(const char* name) {
    erase_spots(spots, [name](const Spot& spot) { return string_iequal(spot.name, name); });
}

void SpotMap::Remove(int id) {
    erase_spots(spots, [id](const Spot& spot) { return spot.id == id; });
}

void SpotMap::Bind(const char* name, int id) {
    for (Spot& spot : spots)
        if (string_iequal(spot.name, name)) {
            spot.id = id;
            spot.enable_flag = 1;
            spot.visible_flag = 1;
        }
}

void SpotMap::VisibleAll(bool on) { set_each(spots, &Spot::SetVisible, on); }
void SpotMap::EnableAll(bool on) { set_each(spots, &Spot::SetEnable, on); }
void SpotMap::ActiveAll(bool on) { set_each(spots, &Spot::SetActive, on); }
void SpotMap::Visible(int id, bool on) { set_each(spots, &Spot::SetVisible, on, &id); }
void SpotMap::Enable(int id, bool on) { set_each(spots, &Spot::SetEnable, on, &id); }
void SpotMap::Active(int id, bool on) { set_each(spots, &Spot::SetActive, on, &id); }

int SpotMap::Check(int x, int y) {
    // A miss leaves hit_x and hit_y stale. The zero width and height make GetPosH and GetPosV
    // return 0 without using them.
    hit_id = 0;
    hit_width = 0;
    hit_height = 0;
    for (const Spot& spot : spots) {
        const bool candidate = spot.enable_flag && spot.visible_flag &&
                               (switch_mode || !spot.active_flag) && spot.mask.Data();
        if (!candidate) continue;
        // Widened to 64 bits so that a mask offset near the int limits cannot overflow the
        // subtraction.
        const int64_t lx = int64_t(x) - spot.mask.x;
        const int64_t ly = int64_t(y) - spot.mask.y;
        if (!opaque_at(spot.mask, lx, ly)) continue;
        hit_id = spot.id;
        hit_x = int(lx);
        hit_y = int(ly);
        hit_width = spot.mask.Width();
        hit_height = spot.mask.Height();
        // The first match in list order wins, even where masks overlap.
        break;
    }
    return hit_id;
}

void SpotMap::Draw(Image& target, int x, int y, bool popup) {
    for (const Sprite& sprite : sprites) target.Draw(x, y, sprite);
    for (const Spot& spot : spots) {
        if (!spot.visible_flag) continue;
        if (!spot.enable_flag) {
            target.Draw(x, y, spot.disable);
        } else if (switch_mode) {
            // In switch mode the hit has no effect on the look; only active_flag chooses the
            // image.
            target.Draw(x, y, spot.active_flag ? spot.active : spot.normal);
        } else if (spot.active_flag) {
            target.Draw(x, y, spot.active);
        } else if (spot.id != hit_id) {
            // Compared by id, so every spot bound to the hit id lights up, not just the one under
            // the pointer.
            target.Draw(x, y, spot.normal);
        } else {
            // Drawn bottom to top: the label lies under the hover image, and the popup covers
            // both.
            target.Draw(x, y, spot.label);
            target.Draw(x, y, spot.hover);
            if (popup) target.Draw(x, y, spot.popup);
        }
    }
}

int SpotMap::GetPosH(int scale) const { return scaled(scale, hit_x, hit_width); }

int SpotMap::GetPosV(int scale) const { return scaled(scale, hit_y, hit_height); }
