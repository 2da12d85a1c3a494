#include "platform/system/system.h"

#include <atomic>
#include <vector>

#include "platform/text/gdi.h"

namespace platform {
namespace {

// Constant-initialised, so installs from any static set-up see a valid state.
std::atomic<System*> current{nullptr};
std::vector<System*>& replaced() {
    static std::vector<System*> stack;
    return stack;
}

}  // namespace

void install(System& system) {
    replaced().push_back(current.load());
    current = &system;
    note_text_backend_changed();
}

void uninstall(System& system) {
    if (current.load() != &system || replaced().empty()) return;
    current = replaced().back();
    replaced().pop_back();
    note_text_backend_changed();
}

System* installed() { return current.load(); }

}  // namespace platform
