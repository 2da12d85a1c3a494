#include "squirrel/squirrel_unit.h"

#include <optional>

#include "platform/system/never_destroyed.h"
#include "squirrel/sq_holder.h"
#include "squirrel/system_command.h"

namespace {

// Closed only by exit_sq_holder, never by a static destructor that runs after the units it
// would still reach through release hooks.
std::optional<SQ_>& holder() {
    static platform::NeverDestroyed<std::optional<SQ_>> slot;
    return slot.get();
}

}  // namespace

void init_sq_holder() {
    holder().reset();
    holder().emplace();
}

void exit_sq_holder() { holder().reset(); }

void init_system_command() {
    static platform::NeverDestroyed<SystemCommand> command;
    static bool registered = false;
    if (registered) return;
    registered = true;
    ScriptCommand::Register("system", &command.get());
}

void exit_system_command() {}
