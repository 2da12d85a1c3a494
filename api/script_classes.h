// The registrations of the Script API, each taking the VM with the root table on top; the
// stack is as it was afterwards. BindScriptApi runs them all in their fixed order.
#pragma once
#include <squirrel.h>

void BindSystem(HSQUIRRELVM v);
void BindScreen(HSQUIRRELVM v);
void BindSprite(HSQUIRRELVM v);
void BindImages(HSQUIRRELVM v);
void BindSpot(HSQUIRRELVM v);
void BindSpots(HSQUIRRELVM v);
void BindGlyph(HSQUIRRELVM v);
void BindTimer(HSQUIRRELVM v);
void BindVar(HSQUIRRELVM v);

void BindScriptApi(HSQUIRRELVM v);
