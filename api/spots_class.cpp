// "Spots": a hot-spot map built from a layered picture, bound, switched and hit-tested by the
// scripts.
#include "api/script_args.h"
#include "api/script_classes.h"
#include "api/spot_class.h"
#include "api/sprite_class.h"
#include "api/veltra_class.h"
#include "game/game_main.h"
#include "game/image_resources.h"
#include "stage/spot_map.h"

namespace {

using SpotsClass = VeltraClass<SpotMap>;

// After every load all spots, old and new, stay hidden until the script binds or shows them.
int load(SpotMap& map, SpotsClass::Param& param) {
    HSQUIRRELVM v = param.vm();
    if (sq_gettype(v, 2) == OT_STRING) {
        Frames picture;
        LoadFramesResource(picture, "system", string_arg(v, 2).c_str());
        map.BuildFromLayers(picture);
    } else if (const Frames* images = instance_arg<Frames>(v, 2, VeltraClass<Frames>::TypeTag())) {
        map.BuildFromLayers(*images);
    }
    map.VisibleAll(false);
    return 0;
}

int remove(SpotMap& map, SpotsClass::Param& param) {
    HSQUIRRELVM v = param.vm();
    if (sq_gettype(v, 2) == OT_INTEGER)
        map.Remove(int_arg(v, 2, 0));
    else
        map.Remove(string_arg(v, 2).c_str());
    return 0;
}

int bind(SpotMap& map, SpotsClass::Param& param) {
    map.Bind(string_arg(param.vm(), 2).c_str(), int_arg(param.vm(), 3, 0));
    return 0;
}

// Always onto the game screen, whatever the first argument.
int draw(SpotMap& map, SpotsClass::Param& param) {
    HSQUIRRELVM v = param.vm();
    map.Draw(GameMain::screen(), int_arg(v, 3, 0), int_arg(v, 4, 0), bool_arg(v, 5, true));
    return 0;
}

// The mouse relative to where the map is drawn.
int check(SpotMap& map, SpotsClass::Param& param) {
    HSQUIRRELVM v = param.vm();
    sq_pushinteger(
        v, map.Check(GameMain::MouseX() - int_arg(v, 2, 0), GameMain::MouseY() - int_arg(v, 3, 0)));
    return 1;
}

int add(SpotMap& map, SpotsClass::Param& param) {
    const Spot* spot = spot_arg(param.vm(), 2);
    if (!spot) return param.Error("Spot expected");
    map.Add(*spot);
    return 0;
}

int get_pos_h(SpotMap& map, SpotsClass::Param& param) {
    sq_pushinteger(param.vm(), map.GetPosH(int_arg(param.vm(), 2, 0)));
    return 1;
}

int get_pos_v(SpotMap& map, SpotsClass::Param& param) {
    sq_pushinteger(param.vm(), map.GetPosV(int_arg(param.vm(), 2, 0)));
    return 1;
}

// The flag arguments count only as bools; anything else, or none, means on.
bool flag_at(SpotsClass::Param& param, SQInteger index) {
    return bool_arg(param.vm(), index, true);
}

template <void (SpotMap::*all)(bool)>
int for_all(SpotMap& map, SpotsClass::Param& param) {
    (map.*all)(flag_at(param, 2));
    return 0;
}

template <void (SpotMap::*one)(int, bool)>
int for_id(SpotMap& map, SpotsClass::Param& param) {
    (map.*one)(int_arg(param.vm(), 2, 0), flag_at(param, 3));
    return 0;
}

int switch_mode(SpotMap& map, SpotsClass::Param& param) {
    map.switch_mode = flag_at(param, 2) ? 1 : 0;
    return 0;
}

// Anything but a Sprite adds nothing, without an error.
int add_sprite(SpotMap& map, SpotsClass::Param& param) {
    if (const Sprite* sprite = sprite_arg(param.vm(), 2)) {
        map.sprites.emplace_back();
        share_sprite(map.sprites.back(), *sprite);
    }
    return 0;
}

// A copy of the spot, which is added to the map first when it has none of that id or name.
int get_spot(SpotMap& map, SpotsClass::Param& param) {
    HSQUIRRELVM v = param.vm();
    const Spot& spot = sq_gettype(v, 2) == OT_INTEGER ? map.FindOrAdd(int_arg(v, 2, 0))
                                                      : map.FindOrAdd(string_arg(v, 2).c_str());
    return push_script_spot(v, spot) ? 1 : -1;
}

}  // namespace

void BindSpots(HSQUIRRELVM v) {
    SpotsClass::Binder binder(v, "Spots");
    binder.Method("Load", &load, "xs|x", SQ_MATCHTYPEMASKSTRING);
    binder.Method("Remove", &remove, "xs|i", SQ_MATCHTYPEMASKSTRING);
    binder.Method("Bind", &bind, "xsi", SQ_MATCHTYPEMASKSTRING);
    binder.Method("Draw", &draw, "xxiib", -1);
    binder.Method("Add", &add, "xx", SQ_MATCHTYPEMASKSTRING);
    binder.Method("Check", &check, "xii", -1);
    binder.Method("GetPosH", &get_pos_h, "xi", SQ_MATCHTYPEMASKSTRING);
    binder.Method("GetPosV", &get_pos_v, "xi", SQ_MATCHTYPEMASKSTRING);
    binder.Method("VisibleAll", &for_all<&SpotMap::VisibleAll>, "xb", -1);
    binder.Method("EnableAll", &for_all<&SpotMap::EnableAll>, "xb", -1);
    binder.Method("ActiveAll", &for_all<&SpotMap::ActiveAll>, "xb", -1);
    binder.Method("Visible", &for_id<&SpotMap::Visible>, "xib", -2);
    binder.Method("Enable", &for_id<&SpotMap::Enable>, "xib", -2);
    binder.Method("Active", &for_id<&SpotMap::Active>, "xib", -2);
    binder.Method("SwitchMode", &switch_mode, "xb", -1);
    binder.Method("AddSprite", &add_sprite, "xx", SQ_MATCHTYPEMASKSTRING);
    binder.Method("_get", &get_spot, "xi|s", SQ_MATCHTYPEMASKSTRING);
    binder.Method("constructor", &load, nullptr, SQ_MATCHTYPEMASKSTRING);
}
