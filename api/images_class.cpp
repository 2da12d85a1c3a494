// "Images": the layers or frames of one layered picture of the folder "system", each handed
// out as a script Sprite sharing its pixels.
#include "api/script_args.h"
#include "api/script_classes.h"
#include "api/sprite_class.h"
#include "api/veltra_class.h"
#include "game/image_resources.h"

namespace {

using ImagesClass = VeltraClass<Frames>;

// A missing file keeps the frames held before; a damaged one raises.
int load(Frames& frames, ImagesClass::Param& param) {
    LoadFramesResource(frames, "system", string_arg(param.vm(), 2).c_str());
    return 0;
}

// A Sprite for a frame by position (out of range: an empty one) or by name ignoring case.
int get_frame(Frames& frames, ImagesClass::Param& param) {
    HSQUIRRELVM v = param.vm();
    Sprite frame;
    if (sq_gettype(v, 2) == OT_INTEGER) {
        const unsigned index = unsigned(int_arg(v, 2, 0));
        if (index < frames.frames.size()) frame = frames.frames[index];
    } else {
        frame = frames.Find(string_arg(v, 2));
    }
    return push_script_sprite(v, frame) ? 1 : -1;
}

}  // namespace

void BindImages(HSQUIRRELVM v) {
    ImagesClass::Binder binder(v, "Images");
    binder.Method("Load", &load, "xs", SQ_MATCHTYPEMASKSTRING);
    binder.Method("_get", &get_frame, "xi|s", SQ_MATCHTYPEMASKSTRING);
    binder.Method("constructor", &load, ".s", SQ_MATCHTYPEMASKSTRING);
}
