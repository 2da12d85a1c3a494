/*
 * Builds script classes from method tables and creates instances of classes found by name in the
 * root table. Binding makes the class first, then tags it, then stores it in the root table, where
 * push_new_instance later looks it up.
 */
#include "api/native_class.h"

SQInteger push_native_class(Veltra& vm, std::initializer_list<NativeMethod> methods,
                            SQFUNCTION constructor) {
    if (!vm.NewClass()) return 0;
    const SQInteger index = sq_gettop(vm.vm());
    for (const NativeMethod& method : methods)
        vm.Func(index, method.name, method.function, method.mask, method.params);
    vm.Func(index, "constructor", constructor);
    return index;
}

void bind_native_class(HSQUIRRELVM v, const char* name, SQUserPointer tag,
                       std::initializer_list<NativeMethod> methods, SQFUNCTION constructor) {
    Veltra vm(v);
    Veltra::Section section(v);
    const SQInteger index = push_native_class(vm, methods, constructor);
    if (!index) return;
    sq_settypetag(v, index, tag);
    sq_pushroottable(v);
    vm.Bind(-1, name, index);
}

bool push_new_instance(Veltra& vm, const char* class_name) {
    HSQUIRRELVM v = vm.vm();
    sq_pushroottable(v);
    if (!vm.Find(-1, class_name)) return false;
    // Leaves the class alone on the stack; the root table pushed next is the call's one argument,
    // its `this`.
    sq_remove(v, -2);
    sq_pushroottable(v);
    if (!vm.CallPushed(1, true)) return false;
    sq_remove(v, -2);
    return true;
}
