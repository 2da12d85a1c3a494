/*
 * Opens the script VM, fills its root table and lets engine code reach it through static
 * functions. These go through one shared pointer to the latest holder, and answer with a default
 * while it is null. Each works inside a stack section and starts from a freshly pushed root table.
 */
#include "squirrel/sq_holder.h"

#include "squirrel/com_sq.h"
#include "squirrel/embedding_host.h"

namespace {

SQ_* live_holder = nullptr;

}  // namespace

SQ_::SQ_() {
    // vm_ is already open here, because members are constructed before the body runs.
    ComSQ::EmptyAll();
    HSQUIRRELVM v = vm_.vm();
    Veltra::Section section(v);
    sq_pushroottable(v);
    bind_api(v);
    BindCom(vm_);
    live_holder = this;
}

SQ_::~SQ_() {
    // A newer holder may own the pointer by now; destroying an older one must not detach it.
    if (live_holder == this) live_holder = nullptr;
}

Veltra* SQ_::vm() { return live_holder ? &live_holder->vm_ : nullptr; }

// Each step checks its result: a failed lookup pushes nothing, and going on would read or
// write the root table itself (a class "Screen", a global "Effect").
int SQ_::GetConfig(const char* key) {
    Veltra* vm = SQ_::vm();
    if (!vm) return 0;
    Veltra::Section section(vm->vm());
    sq_pushroottable(vm->vm());
    if (!vm->Find(-1, "Config") || !vm->Find(-1, key)) return 0;
    return vm->NumberAt(-1);
}

void SQ_::SetConfig(const char* key, int value) {
    Veltra* vm = SQ_::vm();
    if (!vm) return;
    HSQUIRRELVM v = vm->vm();
    Veltra::Section section(v);
    sq_pushroottable(v);
    // Kept as an absolute index, since the first lookup pushes a value and -1 would then name
    // "Config".
    const SQInteger root = sq_gettop(v);
    if (vm->Find(root, "Config")) vm->AsignInt(-1, key, value);
    try {
        if (vm->Find(root, "SaveConfig")) {
            sq_pushroottable(v);
            vm->CallPushed(1, true);
        }
    } catch (...) {
        // Already logged by its raiser; the setting stays changed.
    }
}

void SQ_::CallStringFunction(std::string& result, const char* name, const char* text) {
    // Copied first because `text` may point into `result`, which the next line overwrites.
    const std::string original = text;
    result = original;
    Veltra* vm = SQ_::vm();
    if (!vm) return;
    HSQUIRRELVM v = vm->vm();
    try {
        Veltra::Section section(v);
        sq_pushroottable(v);
        if (!vm->Find(-1, name)) return;
        sq_pushroottable(v);
        sq_pushstring(v, original.data(), SQInteger(original.size()));
        // The count includes the root table passed as `this`: 2 for one text, 1 for "SaveConfig".
        if (!vm->CallPushed(2, true)) return;
        const SQChar* returned = nullptr;
        if (sq_gettype(v, -1) == OT_STRING && SQ_SUCCEEDED(sq_getstring(v, -1, &returned)))
            result.assign(returned, size_t(sq_getsize(v, -1)));
        else
            result.clear();
    } catch (...) {
        result = original;
    }
}
