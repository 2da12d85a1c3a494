#include "platform/files/pages.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/system/never_destroyed.h"

namespace platform {

namespace {

// Blocks of one page (glyph masks, small sprites) are made and dropped by the thousand, and a
// map, a first-touch fault and an unmap each cost more than the work done on the block. Such
// pages come from runs mapped and faulted in one call, and dropped ones are kept, zeroed, for
// the next caller, up to a few megabytes.
constexpr size_t kPage = 4096;
constexpr size_t kRunPages = 16;
constexpr size_t kKeptPages = 1024;

void* map_pages(size_t bytes, int flags) {
    void* block =
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

class SmallPages {
public:
    void* Take() {
        std::lock_guard<std::mutex> hold(lock_);
        if (kept_.empty() && !MapRun()) return map_pages(kPage, 0);
        void* page = kept_.back();
        kept_.pop_back();
        ASAN_UNPOISON_MEMORY_REGION(page, kPage);
        return page;
    }

    void Give(void* page) {
        // The whole page, not only the caller's bytes: it must arrive as fresh as a new one.
        std::memset(page, 0, kPage);
        std::lock_guard<std::mutex> hold(lock_);
        if (kept_.size() >= kKeptPages || !Reserve()) {
            munmap(page, kPage);
            return;
        }
        ASAN_POISON_MEMORY_REGION(page, kPage);
        kept_.push_back(page);
    }

private:
    bool MapRun() {
        if (!Reserve()) return false;
        auto* run = static_cast<char*>(map_pages(kRunPages * kPage, MAP_POPULATE));
        if (!run) return false;
        for (size_t i = kRunPages; i-- > 0;) {
            ASAN_POISON_MEMORY_REGION(run + i * kPage, kPage);
            kept_.push_back(run + i * kPage);
        }
        return true;
    }

    // The list's room for every page it may hold, so that keeping one never allocates.
    bool Reserve() {
        if (kept_.capacity() >= kKeptPages + kRunPages) return true;
        try {
            kept_.reserve(kKeptPages + kRunPages);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    std::mutex lock_;
    std::vector<void*> kept_;  // zero-filled, mapped pages, the last one handed out first
};

// Never destroyed: buffers in static objects are freed during exit.
SmallPages& small_pages() {
    static NeverDestroyed<SmallPages> pages;
    return pages.get();
}

}  // namespace

void* page_alloc(size_t bytes) {
    if (bytes == 0 || bytes > kPage) return map_pages(bytes, 0);
    return small_pages().Take();
}

void page_free(void* block, size_t bytes) {
    if (!block) return;
    if (bytes > kPage) {
        munmap(block, bytes);
        return;
    }
    small_pages().Give(block);
}

}  // namespace platform
