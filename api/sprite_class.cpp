// "Sprite": the scripts' picture object. Every method fetches the instance's own Sprite first.
#include "api/sprite_class.h"

#include <sqstdio.h>

#include <exception>

#include "api/native_class.h"
#include "api/script_args.h"
#include "api/script_classes.h"
#include "game/game_main.h"
#include "game/image_resources.h"
#include "image/load.h"
#include "image/pixel_ops.h"
#include "image/png_file.h"
#include "image/reduce.h"
#include "squirrel/script_file_replacement.h"
#include "squirrel/sqfile_stream.h"
#include "stage/layers.h"

namespace {

constexpr int default_opacity = 255;
// Fill and FillRect fall back to 256, Draw and Blt to 255, so merging the two defaults would
// change a value that is passed on.
constexpr int default_fill_alpha = 256;
constexpr int screen_width = 1280;
constexpr int screen_height = 720;

SQInteger no_sprite(HSQUIRRELVM v) { return Veltra(v).Error("Sprite expected"); }

// The exception text goes in through "%s", so a percent sign inside it is printed and not read as
// a format.
SQInteger refused(HSQUIRRELVM v, const std::exception& error) {
    return Veltra(v).Error("%s", error.what());
}

// Runs `body` on the instance's Sprite; -1 when the instance holds none.
template <class Body>
SQInteger with_sprite(HSQUIRRELVM v, Body&& body) {
    Sprite* self = sprite_arg(v, 1);
    if (!self) return no_sprite(v);
    return body(*self);
}

// The same with the Sprite argument at index 2; -1 when it is none.
template <class Body>
SQInteger with_source(HSQUIRRELVM v, Body&& body) {
    return with_sprite(v, [v, &body](Sprite& s) -> SQInteger {
        const Sprite* source = sprite_arg(v, 2);
        if (!source) return no_sprite(v);
        return body(s, *source);
    });
}

SQInteger create(HSQUIRRELVM v) {
    return with_sprite(v, [v](Sprite& s) -> SQInteger {
        const int width = int_arg(v, 2, 0);
        const int height = int_arg(v, 3, 0);
        // A size of 0 or below changes nothing.
        if (width <= 0 || height <= 0) return 0;
        try {
            s.Create(4, width, height);
        } catch (const std::exception& error) {
            return refused(v, error);
        }
        return 0;
    });
}

SQInteger destroy(HSQUIRRELVM v) {
    return with_sprite(v, [](Sprite& s) -> SQInteger {
        // Only the picture goes. The Sprite object stays attached until the release hook deletes
        // it, so a script can call Create on the same instance afterwards.
        s.Release();
        return 0;
    });
}

SQInteger screen(HSQUIRRELVM v) {
    return with_sprite(v, [](Sprite& s) -> SQInteger {
        s.Copy(GameMain::screen());
        return 0;
    });
}

// The layers as the screen would show them; an empty sprite gets a screen-sized store first.
SQInteger base(HSQUIRRELVM v) {
    return with_sprite(v, [](Sprite& s) -> SQInteger {
        if (!s.Data()) s.Create(4, screen_width, screen_height);
        // Has to come before DrawLayers, so that the layers are drawn with their actions finished.
        // A sprite that already has pixels is drawn into as it is.
        FinishLayerActions();
        DrawLayers(s);
        return 0;
    });
}

SQInteger snap(HSQUIRRELVM v) {
    return with_sprite(v, [](Sprite& s) -> SQInteger {
        s.Copy(GameMain::snapshot());
        return 0;
    });
}

// A missing picture leaves the sprite empty and answers false; a damaged one raises.
bool load_picture(HSQUIRRELVM v, Sprite& s) {
    // The answer depends on this: without it, the pixels of an earlier picture would make the test
    // below true even when nothing was loaded.
    s.Release();
    // The script gives the name first and the folder second, the reverse of this call: Load("a",
    // "b") looks for "a" in the folder "b", and Load("a") looks in "system".
    LoadSpriteResource(s, string_arg(v, 3, "system").c_str(), string_arg(v, 2).c_str());
    return s.Data() != nullptr;
}

SQInteger load(HSQUIRRELVM v) {
    return with_sprite(v, [v](Sprite& s) -> SQInteger {
        sq_pushbool(v, load_picture(v, s));
        return 1;
    });
}

SQInteger copy(HSQUIRRELVM v) {
    return with_source(v, [](Sprite& s, const Sprite& source) -> SQInteger {
        s.Copy(source);
        s.alpha = source.alpha;
        s.x = source.x;
        s.y = source.y;
        return 0;
    });
}

SQInteger save_file(HSQUIRRELVM v) {
    return with_sprite(v, [v](Sprite& s) -> SQInteger {
        SQFILE file = nullptr;
        // sqstd_getfile has already set the error text when the argument is no file, so returning
        // -1 is enough to raise it.
        if (SQ_FAILED(sqstd_getfile(v, 2, &file))) return -1;
        try {
            // The stream lives inside the try block, so it is destroyed before the handler
            // abandons the file.
            sqfile_stream out(file);
            WritePng(static_cast<const Image&>(s), out, false);
        } catch (const std::exception& error) {
            // A half-written picture must not replace the file the script opened.
            abandon_script_file(v, 2);
            return refused(v, error);
        }
        return 0;
    });
}

SQInteger load_file(HSQUIRRELVM v) {
    return with_sprite(v, [v](Sprite& s) -> SQInteger {
        SQFILE file = nullptr;
        if (SQ_FAILED(sqstd_getfile(v, 2, &file))) return -1;
        try {
            sqfile_stream in(file);
            ReadSprite(s, in);
        } catch (const std::exception& error) {
            return refused(v, error);
        }
        return 0;
    });
}

SQInteger draw(HSQUIRRELVM v) {
    return with_source(v, [v](Sprite& s, const Sprite& source) -> SQInteger {
        // Only the source is required: Draw(src) becomes s.Draw(0, 0, src, 255).
        s.Draw(int_arg(v, 3, 0), int_arg(v, 4, 0), source, int_arg(v, 5, default_opacity));
        return 0;
    });
}

SQInteger blt(HSQUIRRELVM v) {
    return with_source(v, [v](Sprite& s, const Sprite& source) -> SQInteger {
        blit_blend(s, int_arg(v, 3, 0), int_arg(v, 4, 0), source, int_arg(v, 5, default_opacity));
        return 0;
    });
}

SQInteger clear(HSQUIRRELVM v) {
    return with_sprite(v, [](Sprite& s) -> SQInteger {
        s.Clear();
        return 0;
    });
}

SQInteger fill(HSQUIRRELVM v) {
    return with_sprite(v, [v](Sprite& s) -> SQInteger {
        // The top byte is forced to 0xFF whatever the script passes: 0x00102030 and 0x80102030
        // both become 0xFF102030. FillRect passes its colour on as given.
        const uint32_t colour = uint32_t(int_arg(v, 2, 0)) | 0xFF000000u;
        s.Fill(colour, int_arg(v, 3, default_fill_alpha));
        return 0;
    });
}

SQInteger fill_rect(HSQUIRRELVM v) {
    return with_sprite(v, [v](Sprite& s) -> SQInteger {
        s.FillRect(int_arg(v, 2, 0), int_arg(v, 3, 0), int_arg(v, 4, 0), int_arg(v, 5, 0),
                   uint32_t(int_arg(v, 6, 0)), int_arg(v, 7, default_fill_alpha));
        return 0;
    });
}

SQInteger reduction(HSQUIRRELVM v) {
    return with_source(v, [](Sprite& s, const Sprite& source) -> SQInteger {
        ReduceImage(s, source);
        return 0;
    });
}

SQInteger get_property(HSQUIRRELVM v) {
    return with_sprite(v, [v](Sprite& s) -> SQInteger {
        // Squirrel calls _get only for a name it does not find among the class's own members, so
        // methods such as Draw do not come through here.
        const std::string name = string_arg(v, 2);
        if (name == "avail")
            sq_pushbool(v, s.Data() != nullptr);
        else if (name == "width")
            sq_pushinteger(v, s.Width());
        else if (name == "height")
            sq_pushinteger(v, s.Height());
        else if (name == "alpha")
            sq_pushbool(v, s.alpha);
        else if (name == "x")
            sq_pushinteger(v, s.x);
        else if (name == "y")
            sq_pushinteger(v, s.y);
        else
            return Veltra(v).Error("unknown property %s", name.c_str());
        return 1;
    });
}

SQInteger set_property(HSQUIRRELVM v) {
    return with_sprite(v, [v](Sprite& s) -> SQInteger {
        const std::string name = string_arg(v, 2);
        // Refused before the chain below, which would report them as unknown. They follow from the
        // picture, so a script changes them through Create, Load and the like.
        if (name == "avail" || name == "width" || name == "height")
            return Veltra(v).Error("%s is read-only", name.c_str());
        if (name == "alpha")
            s.alpha = bool_arg(v, 3, false);
        else if (name == "x")
            s.x = int_arg(v, 3, 0);
        else if (name == "y")
            s.y = int_arg(v, 3, 0);
        else
            return Veltra(v).Error("unknown property %s", name.c_str());
        return 0;
    });
}

SQInteger release(SQUserPointer sprite, SQInteger) {
    // Matches the heap Sprite that attach_new made. Squirrel calls this hook when the instance
    // goes, so nothing else may delete that pointer.
    delete static_cast<Sprite*>(sprite);
    return 1;
}

bool is_file(HSQUIRRELVM v, SQInteger index) {
    SQFILE file = nullptr;
    return SQ_SUCCEEDED(sqstd_getfile(v, index, &file));
}

// The overload is chosen by the exact argument signature.
SQInteger construct(HSQUIRRELVM v) {
    Veltra vm(v);
    // Has to run first: the methods called below look up the Sprite at index 1 and would fail with
    // "Sprite expected" before it is attached.
    if (!attach_new<Sprite>(v, SpriteTypeTag(), &release))
        return vm.Error("constructor needs a Sprite instance");
    // One letter per stack value, the instance first: Sprite(640, 480) gives "xii" and runs create
    // with the same indices as a call of the method.
    const std::string signature = vm.Signature();
    if (signature == "x") return 0;
    if (signature == "xii") return create(v);
    // A file and a Sprite are both instances and both read "xx", so the file probe decides. Any
    // other instance goes to copy, which raises "Sprite expected".
    if (signature == "xx") return is_file(v, 2) ? load_file(v) : copy(v);
    if (signature == "xs" || signature == "xss") {
        // The pointer needs no null test because attach_new succeeded above. The answer is
        // dropped: a missing picture still gives an instance, an empty one, which the script can
        // tell from "avail".
        load_picture(v, *sprite_arg(v, 1));
        return 0;
    }
    return vm.Error("not exists match for %s", signature.c_str());
}

}  // namespace

SQUserPointer SpriteTypeTag() {
    // Only the address counts; the byte is never read. Being static, it is the same on every call,
    // so the tag given at binding matches the one asked for later.
    static char tag;
    return &tag;
}

void BindSprite(HSQUIRRELVM v) {
    // The number beside each mask counts the instance too. SQ_MATCHTYPEMASKSTRING demands as many
    // values as the mask names; a negative number is a minimum. Fill's -2 needs the instance and a
    // colour, and FillRect's -6 leaves only the alpha optional.
    bind_native_class(v, "Sprite", SpriteTypeTag(),
                      {
                          {"Create", &create, "xii", SQ_MATCHTYPEMASKSTRING},
                          {"Destroy", &destroy, "x", SQ_MATCHTYPEMASKSTRING},
                          {"Screen", &screen, "x", SQ_MATCHTYPEMASKSTRING},
                          {"Copy", &copy, "xx", SQ_MATCHTYPEMASKSTRING},
                          {"Load", &load, "xss", -2},
                          {"SaveFile", &save_file, "xx", SQ_MATCHTYPEMASKSTRING},
                          {"LoadFile", &load_file, "xx", SQ_MATCHTYPEMASKSTRING},
                          {"Draw", &draw, "xxiii", -2},
                          {"Blt", &blt, "xxiii", -2},
                          {"Clear", &clear, "x", SQ_MATCHTYPEMASKSTRING},
                          {"Fill", &fill, "xii", -2},
                          {"FillRect", &fill_rect, "xiiiiii", -6},
                          {"Base", &base, "x", SQ_MATCHTYPEMASKSTRING},
                          {"Snap", &snap, "x", SQ_MATCHTYPEMASKSTRING},
                          {"Reduction", &reduction, "xx", SQ_MATCHTYPEMASKSTRING},
                          {"_get", &get_property, "xs", SQ_MATCHTYPEMASKSTRING},
                          {"_set", &set_property, "xsi|b", SQ_MATCHTYPEMASKSTRING},
                      },
                      &construct);
}
