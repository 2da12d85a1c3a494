#include "api/script_classes.h"

void BindScriptApi(HSQUIRRELVM v) { BindTimer(v); }
