#include "scenario/command.h"

#include "base/error.h"

namespace {

using CommandRegistry = std::map<uint32_t, ScriptCommand*>;

// Built on first use, whichever static constructor gets there first, and never torn down:
// commands of other units may still look names up while the statics are being destroyed.
CommandRegistry& command_registry() {
    union Holder {
        CommandRegistry registry;
        Holder() : registry() {}
        ~Holder() {}
    };
    static Holder holder;
    return holder.registry;
}

}  // namespace

uint32_t CommandHash(const char* name) {
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        h = h * 37u + *p;
    return h;
}

uint32_t CommandHash(const std::string& name) { return CommandHash(name.c_str()); }

void ScriptCommand::Register(const std::string& name, ScriptCommand* command) {
    uint32_t h = CommandHash(name);
    command->hash_ = h;
    if (!command_registry().emplace(h, command).second)
        log_error("「%s」は定義済みコマンド", name.c_str());
}

void ScriptCommand::Register(ScriptCommand* command, const char* name) {
    Register(std::string(name), command);
}

ScriptCommand* ScriptCommand::Find(const std::string& name) { return Find(CommandHash(name)); }

ScriptCommand* ScriptCommand::Find(uint32_t hash) {
    CommandRegistry& registry = command_registry();
    auto found = registry.find(hash);
    if (found == registry.end()) throw_error("未定義のコマンド");
    return found->second;
}
