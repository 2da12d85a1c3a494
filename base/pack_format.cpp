/*
 * Decodes scrambled units in order; each decoded unit changes the key for the next.
 */
#include "base/pack_format.h"

void pack_unscramble(void* output, const void* input, uint32_t count, uint64_t& key) {
    auto* out = static_cast<uint8_t*>(output);
    const auto* in = static_cast<const uint8_t*>(input);
    uint64_t k = key;
    // The 64-bit offset cannot wrap near 4 GiB. A count of 13 decodes units at 0 and 8.
    for (uint64_t offset = 0; offset < count; offset += 8) {
        uint64_t plain = pack_load_unit(in + offset) ^ k;
        k = pack_add_lanes(k, plain);
        pack_store_unit(out + offset, plain);
    }
    key = k;
}
