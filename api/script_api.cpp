#include "api/script_classes.h"

// The order is fixed: later classes find the earlier ones in the root table.
void BindScriptApi(HSQUIRRELVM v) {
    BindSystem(v);
    BindScreen(v);
    BindSprite(v);
    BindImages(v);
    BindSpot(v);
    BindSpots(v);
    BindGlyph(v);
    BindTimer(v);
    BindVar(v);
}
