// "Spot": one hot spot's name, id, position, flags and seven state images as properties.
#include "api/spot_class.h"

#include <string>

#include "api/native_class.h"
#include "api/script_args.h"
#include "api/script_classes.h"
#include "api/sprite_class.h"

namespace {

// Reached when `this` is no Spot, and also when it is one whose constructor never ran, for example
// in a derived class that does not call the base constructor: its user pointer is still null.
SQInteger no_spot(HSQUIRRELVM v) { return Veltra(v).Error("Spot expected"); }

// This lookup and the two below return a pointer into the spot, or null for a name they do not
// know. The getter and setter share them, so a name added here becomes readable and writable at
// once.
Sprite* state_image(Spot& spot, const std::string& name) {
    if (name == "normal") return &spot.normal;
    if (name == "disable") return &spot.disable;
    if (name == "popup") return &spot.popup;
    if (name == "label") return &spot.label;
    if (name == "hover") return &spot.hover;
    if (name == "active") return &spot.active;
    if (name == "mask") return &spot.mask;
    return nullptr;
}

uint8_t* flag(Spot& spot, const std::string& name) {
    if (name == "is_visible") return &spot.visible_flag;
    if (name == "is_enable") return &spot.enable_flag;
    if (name == "is_active") return &spot.active_flag;
    return nullptr;
}

int* number(Spot& spot, const std::string& name) {
    if (name == "id") return &spot.id;
    if (name == "x") return &spot.x;
    if (name == "y") return &spot.y;
    return nullptr;
}

SQInteger move(HSQUIRRELVM v) {
    Spot* spot = spot_arg(v, 1);
    if (!spot) return no_spot(v);
    spot->Move(int_arg(v, 2, 0), int_arg(v, 3, 0));
    return 0;
}

// Tries the text, then the numbers, flags and images; the name sets do not overlap, so the order
// does not affect the result. An image comes back as a new script Sprite on each read: it shares
// the pixels, but its alpha and position are copies, so changing those leaves the spot as it was.
SQInteger get_property(HSQUIRRELVM v) {
    Spot* spot = spot_arg(v, 1);
    if (!spot) return no_spot(v);
    const std::string name = string_arg(v, 2);
    if (name == "name") {
        push_text(v, spot->name);
    } else if (int* value = number(*spot, name)) {
        sq_pushinteger(v, *value);
    } else if (uint8_t* on = flag(*spot, name)) {
        sq_pushbool(v, *on != 0);
    } else if (Sprite* image = state_image(*spot, name)) {
        if (!push_script_sprite(v, *image)) return -1;
    } else {
        return Veltra(v).Error("unknown property %s", name.c_str());
    }
    return 1;
}

// The mask checks the value's type without regard to the property, so a mismatch falls back
// instead of raising: x = "5" stores 0, and is_visible = 1 stores 0 because 1 is no bool. Setting
// x or y writes that field alone and does not go through Move.
SQInteger set_property(HSQUIRRELVM v) {
    Spot* spot = spot_arg(v, 1);
    if (!spot) return no_spot(v);
    const std::string name = string_arg(v, 2);
    if (name == "name") {
        spot->name = string_arg(v, 3);
    } else if (int* value = number(*spot, name)) {
        *value = int_arg(v, 3, 0);
    } else if (uint8_t* on = flag(*spot, name)) {
        // Only a bool counts, and the flag alone changes: no side effect on the others.
        *on = bool_arg(v, 3, false) ? 1 : 0;
    } else if (Sprite* image = state_image(*spot, name)) {
        // Images have no such fallback: a value that is no Sprite raises, and the old image stays.
        const Sprite* source = sprite_arg(v, 3);
        if (!source) return Veltra(v).Error("Sprite expected");
        share_sprite(*image, *source);
    } else {
        return Veltra(v).Error("unknown property %s", name.c_str());
    }
    return 0;
}

// The VM calls this when the instance dies; it frees the Spot that attach_new allocated.
SQInteger release(SQUserPointer spot, SQInteger) {
    delete static_cast<Spot*>(spot);
    return 1;
}

// The constructor is bound without a parameter check, so attach_new does the checking. Calling it
// again on a live instance replaces its Spot with a fresh one and deletes the old.
SQInteger construct(HSQUIRRELVM v) {
    if (!attach_new<Spot>(v, SpotTypeTag(), &release))
        return Veltra(v).Error("constructor needs a Spot instance");
    return 0;
}

}  // namespace

// Only the address of the static matters, as a key unique to this class; its value is not read.
// Binding and reading must both use it, or spot_arg would give null.
SQUserPointer SpotTypeTag() {
    static char tag;
    return &tag;
}

Spot* spot_arg(HSQUIRRELVM v, SQInteger index) {
    return instance_arg<Spot>(v, index, SpotTypeTag());
}

// The class is looked up by name on each call, so if a script has put an untagged class under
// "Spot", the null check makes this return false.
bool push_script_spot(HSQUIRRELVM v, const Spot& source) {
    Veltra vm(v);
    if (!push_new_instance(vm, "Spot")) return false;
    Spot* made = spot_arg(v, -1);
    if (!made) return false;
    *made = source;
    return true;
}

// The tag set here is what spot_arg and attach_new later test for.
void BindSpot(HSQUIRRELVM v) {
    bind_native_class(v, "Spot", SpotTypeTag(),
                      {
                          {"Move", &move, "xii", SQ_MATCHTYPEMASKSTRING},
                          {"_get", &get_property, "xs", SQ_MATCHTYPEMASKSTRING},
                          {"_set", &set_property, "xsi|x|b|s", SQ_MATCHTYPEMASKSTRING},
                      },
                      &construct);
}
