// The script class "Spot", bound by hand: each instance owns one heap Spot, a copy never
// connected to any map.
#pragma once
#include <squirrel.h>

#include "stage/spot.h"

SQUserPointer SpotTypeTag();

// The Spot of the script Spot at `index`; null for any other value.
Spot* spot_arg(HSQUIRRELVM v, SQInteger index);

// Pushes a new script Spot holding a copy of `source` (images sharing their pixels); false
// when none can be made (the failure is logged).
bool push_script_spot(HSQUIRRELVM v, const Spot& source);
