// The global functions over the image layers.
#include "api/global_functions.h"
#include "api/script_args.h"
#include "stage/layers.h"

namespace global_functions {

SQInteger AssignImage(HSQUIRRELVM v) {
    AssignLayerImage(string_arg(v, 2).c_str());
    return 0;
}

SQInteger ClearImage(HSQUIRRELVM) {
    ClearLayers();
    FinishLayerActions();
    return 0;
}

}  // namespace global_functions
