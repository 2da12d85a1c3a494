// The script class "Sprite", bound by hand: each instance owns one heap Sprite, and every
// class that takes a script Sprite finds it through SpriteTypeTag.
#pragma once
#include <squirrel.h>

#include <vector>

#include "image/image.h"

SQUserPointer SpriteTypeTag();

// The Sprite of the script Sprite at `index`; null for any other value, or one whose
// constructor never ran.
Sprite* sprite_arg(HSQUIRRELVM v, SQInteger index);

// `to` shares the pixels of `from` and takes its alpha flag and offsets.
void share_sprite(Sprite& to, const Sprite& from);

// Pushes a new script Sprite sharing the pixels of `source` and taking its alpha flag and
// offsets; false when none can be made (the failure is logged).
bool push_script_sprite(HSQUIRRELVM v, const Sprite& source);

// Pushes an array of script Sprites, one per sprite: 1, or -1 at the first that cannot be made.
int PushSpriteArray(HSQUIRRELVM v, const std::vector<Sprite>& sprites);
