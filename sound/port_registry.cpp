/*
 * Holds one set and its flag in a function-local static, constructed at first use by whichever
 * accessor is called first.
 */
#include "sound/port_registry.h"

#include "platform/system/never_destroyed.h"

namespace {

struct Registry {
    std::set<SoundPort::Port*> ports;
    bool alive = true;
};

Registry& registry() {
    static platform::NeverDestroyed<Registry> instance;
    return instance.get();
}

}  // namespace

std::set<SoundPort::Port*>& port_registry() { return registry().ports; }

bool& port_registry_alive() { return registry().alive; }
