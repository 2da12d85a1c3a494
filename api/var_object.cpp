// The root object "var": the scenario's variables and named constants by name, through the
// metamethods of one instance of an unnamed class.
#include "api/native_class.h"
#include "api/script_args.h"
#include "api/script_classes.h"
#include "game/game_main.h"

namespace {

// Numbers only; anything else stores 0, a float is truncated.
int number_value(HSQUIRRELVM v) {
    const SQObjectType type = sq_gettype(v, 3);
    return type == OT_INTEGER || type == OT_FLOAT ? int_arg(v, 3, 0) : 0;
}

SQInteger set_variable(HSQUIRRELVM v) {
    const std::string name = string_arg(v, 2);
    if (!GameMain::SetVarByName(name.c_str(), number_value(v)))
        return Veltra(v).Error("unknown variable %s", name.c_str());
    return 0;
}

SQInteger get_variable(HSQUIRRELVM v) {
    const std::string name = string_arg(v, 2);
    int value = 0;
    if (!GameMain::GetVarByName(name.c_str(), value))
        return Veltra(v).Error("unknown variable %s", name.c_str());
    sq_pushinteger(v, value);
    return 1;
}

SQInteger do_nothing(HSQUIRRELVM) { return 0; }

}  // namespace

void BindVar(HSQUIRRELVM v) {
    Veltra vm(v);
    Veltra::Section section(v);
    sq_pushroottable(v);
    const SQInteger root = sq_gettop(v);
    const SQInteger var_class =
        push_native_class(vm,
                          {
                              {"_set", &set_variable, "xs.", SQ_MATCHTYPEMASKSTRING},
                              {"_get", &get_variable, "xs", SQ_MATCHTYPEMASKSTRING},
                          },
                          &do_nothing);
    if (!var_class) return;
    sq_pushroottable(v);
    if (vm.CallPushed(1, true)) vm.Bind(root, "var", -1);
}
