// The engine's one sound lock. Everything that touches sound buffers from the main thread or the
// sound thread holds it; the mixer's own mutex is always taken after it, never before.
#pragma once
#include <mutex>

namespace platform {

// Recursive, built on first use and never destroyed.
std::recursive_mutex& SoundLock();

}  // namespace platform
