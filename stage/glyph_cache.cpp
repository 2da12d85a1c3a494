#include "stage/glyph_cache.h"

#include <cstring>
#include <list>
#include <unordered_map>

#include "platform/system/never_destroyed.h"
#include "platform/text/gdi.h"

namespace {

struct Key {
    unsigned char bytes[sizeof(LOGFONTA) + 2 * sizeof(uint32_t)];

    Key(const LOGFONTA& font, int bold, unsigned code) {
        const uint32_t tail[2] = {uint32_t(bold), code};
        std::memcpy(bytes, &font, sizeof font);
        std::memcpy(bytes + sizeof font, tail, sizeof tail);
    }
    bool operator==(const Key& other) const {
        return std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
    }
};

struct KeyHash {
    size_t operator()(const Key& key) const {
        // Four bytes a step: the key is 68 bytes and looked up for every character drawn.
        static_assert(sizeof key.bytes % 4 == 0);
        uint64_t h = 0;
        for (size_t i = 0; i < sizeof key.bytes; i += 4) {
            uint32_t word;
            std::memcpy(&word, key.bytes + i, 4);
            h = (h ^ word) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        }
        return size_t(h);
    }
};

struct Node {
    Key key;
    GlyphCache::Entry entry;
};

// A 24 px glyph's 576 bytes take a page of their own: counting only the bytes would let the
// cache hold several times its budget.
uint64_t charge_of(const GlyphCache::Entry& entry) {
    constexpr uint64_t page = GlyphCache::kPageBytes;
    return GlyphCache::kEntryCharge + (uint64_t(entry.coverage.Size()) + page - 1) / page * page;
}

class Cache {
public:
    const GlyphCache::Entry* Find(const Key& key) {
        Follow();
        auto found = index_.find(key);
        if (found == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, found->second);
        return &found->second->entry;
    }

    void Put(const Key& key, const GlyphCache::Entry& entry) {
        Follow();
        const uint64_t charge = charge_of(entry);
        if (charge > GlyphCache::kBudget) return;
        auto found = index_.find(key);
        if (found != index_.end()) Erase(found->second);
        while (charged_ + charge > GlyphCache::kBudget) Erase(std::prev(order_.end()));
        order_.push_front(Node{key, entry});
        index_.emplace(key, order_.begin());
        charged_ += charge;
    }

    void Clear() {
        index_.clear();
        order_.clear();
        charged_ = 0;
    }

    uint64_t charged() const { return charged_; }
    size_t count() const { return index_.size(); }

private:
    void Follow() {
        // A generation, not an address: a fake on the stack may reuse a gone one's address.
        const uint64_t now = platform::text_backend_generation();
        if (now == filled_from_) return;
        Clear();
        filled_from_ = now;
    }
    void Erase(std::list<Node>::iterator node) {
        charged_ -= charge_of(node->entry);
        index_.erase(node->key);
        order_.erase(node);
    }

    std::list<Node> order_;  // most recently used first
    std::unordered_map<Key, std::list<Node>::iterator, KeyHash> index_;
    uint64_t charged_ = 0;
    uint64_t filled_from_ = 0;  // the text backend's generation
};

// Never destroyed: glyph owners in other static objects may still ask during exit.
Cache& store() {
    static platform::NeverDestroyed<Cache> instance;
    return instance.get();
}

}  // namespace

const GlyphCache::Entry* GlyphCache::Find(const LOGFONTA& font, int bold, unsigned code) {
    return store().Find(Key(font, bold, code));
}

void GlyphCache::Store(const LOGFONTA& font, int bold, unsigned code, const Entry& entry) {
    store().Put(Key(font, bold, code), entry);
}

void GlyphCache::Clear() { store().Clear(); }

uint64_t GlyphCache::ChargedBytes() { return store().charged(); }

size_t GlyphCache::Count() { return store().count(); }
