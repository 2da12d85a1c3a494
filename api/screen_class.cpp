// "Screen": drawing on the game screen, and a transition of the script's own from the picture
// the layers showed when the instance was made to what they show afterwards.
#include "api/script_args.h"
#include "api/script_classes.h"
#include "api/sprite_class.h"
#include "api/veltra_class.h"
#include "game/game_main.h"
#include "stage/image_view.h"
#include "stage/layers.h"

namespace {

using ScreenClass = VeltraClass<ImageView>;

// Used when the script leaves the last argument out. Draw and the two fills have different
// defaults, 255 and 256, so one constant cannot stand in for the other.
constexpr int default_opacity = 255;
constexpr int default_fill_alpha = 256;

int clear(ImageView&, ScreenClass::Param&) {
    GameMain::screen().Clear();
    return 0;
}

// Render and Commit work on the ImageView this instance owns, while the drawing methods ignore it
// and change the one game screen that all instances share.
int render(ImageView& view, ScreenClass::Param& param) {
    sq_pushbool(param.vm(), view.Render());
    return 1;
}

int commit(ImageView& view, ScreenClass::Param&) {
    view.Commit();
    return 0;
}

// Only the Sprite is required: Draw(s) draws at 0, 0 with opacity 255. The mask lets an instance
// of another class through, hence the null check.
int draw(ImageView&, ScreenClass::Param& param) {
    HSQUIRRELVM v = param.vm();
    const Sprite* sprite = sprite_arg(v, 2);
    if (!sprite) return param.Error("Sprite expected");
    GameMain::screen().Draw(int_arg(v, 3, 0), int_arg(v, 4, 0), *sprite,
                            int_arg(v, 5, default_opacity));
    return 0;
}

// The colour arrives as a signed script integer and is cast to unsigned with its bits kept, so -1
// becomes 0xFFFFFFFF.
int fill(ImageView&, ScreenClass::Param& param) {
    HSQUIRRELVM v = param.vm();
    GameMain::screen().Fill(uint32_t(int_arg(v, 2, 0)), int_arg(v, 3, default_fill_alpha));
    return 0;
}

// The check count of -6 covers the instance, four rectangle numbers and the colour; the alpha
// alone may be missing.
int fill_rect(ImageView&, ScreenClass::Param& param) {
    HSQUIRRELVM v = param.vm();
    GameMain::screen().FillRect(int_arg(v, 2, 0), int_arg(v, 3, 0), int_arg(v, 4, 0),
                                int_arg(v, 5, 0), uint32_t(int_arg(v, 6, 0)),
                                int_arg(v, 7, default_fill_alpha));
    return 0;
}

// The layer actions are finished before the base layers are drawn, so the order of these two calls
// decides which state reaches the screen.
int base_fast(ImageView&, ScreenClass::Param&) {
    FinishLayerActions();
    DrawBaseLayers(GameMain::screen());
    return 0;
}

int snap(ImageView&, ScreenClass::Param&) {
    GameMain::Snap();
    return 0;
}

int update(ImageView&, ScreenClass::Param&) {
    GameMain::Present();
    return 0;
}

// Prepare runs once per construction, before the script can call Render or Commit on the instance.
int construct(ImageView& view, ScreenClass::Param&) {
    view.Prepare();
    return 0;
}

}  // namespace

void BindScreen(HSQUIRRELVM v) {
    constexpr SQInteger exact = SQ_MATCHTYPEMASKSTRING;
    ScreenClass::Binder binder(v, "Screen");
    binder.Method("Clear", &clear, "x", exact);
    binder.Method("Render", &render, "x", exact);
    binder.Method("Commit", &commit, "x", exact);
    binder.Method("Draw", &draw, "xxiii", -2);
    binder.Method("Fill", &fill, "xii", -2);
    binder.Method("FillRect", &fill_rect, "xiiiiii", -6);
    binder.Method("BaseFast", &base_fast, "x", exact);
    binder.Method("Snap", &snap, "x", exact);
    binder.Method("Update", &update, "x", exact);
    binder.Method("constructor", &construct, nullptr, exact);
}
