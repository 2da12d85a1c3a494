#include "platform/text/gdi.h"

#include <atomic>
#include <cerrno>

#include "platform/system/system.h"

namespace platform {
namespace {

NoText no_backend;
TextBackend* fake_backend = nullptr;
// Counts every change of the backend in use, so caches of its answers can tell a new one from
// an old one at a reused address.
std::atomic<uint64_t> generation{1};

}  // namespace

TextBackend& text_backend() {
    if (fake_backend) return *fake_backend;
    System* system = installed();
    return system ? system->glyphs() : no_backend;
}

void set_text_backend(TextBackend* fake) {
    fake_backend = fake;
    ++generation;
}

uint64_t text_backend_generation() { return generation.load(); }

void note_text_backend_changed() { ++generation; }

}  // namespace platform
