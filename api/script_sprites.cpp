// Script Sprites made by native code: root.Sprite() called with no argument, then given the
// pixels of a native sprite without a copy.
#include "api/native_class.h"
#include "api/script_args.h"
#include "api/sprite_class.h"
#include "squirrel/veltra.h"

Sprite* sprite_arg(HSQUIRRELVM v, SQInteger index) {
    return instance_arg<Sprite>(v, index, SpriteTypeTag());
}

bool push_script_sprite(HSQUIRRELVM v, const Sprite& source) {
    Veltra vm(v);
    if (!push_new_instance(vm, "Sprite")) return false;
    Sprite* made = sprite_arg(v, -1);
    if (!made) return false;
    share_sprite(*made, source);
    return true;
}

void share_sprite(Sprite& to, const Sprite& from) {
    static_cast<Image&>(to) = from;
    to.alpha = from.alpha;
    to.x = from.x;
    to.y = from.y;
}

int PushSpriteArray(HSQUIRRELVM v, const std::vector<Sprite>& sprites) {
    sq_newarray(v, 0);
    for (const Sprite& sprite : sprites) {
        if (!push_script_sprite(v, sprite)) return -1;
        sq_arrayappend(v, -2);
    }
    return 1;
}
