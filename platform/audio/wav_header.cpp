/*
 * Serialises the header field by field into a string, for sample data whose length is known
 * beforehand.
 */
#include "platform/audio/wav_header.h"

#include "platform/audio/mixer.h"

namespace platform {

std::string wav_header(uint32_t data_bytes) {
    constexpr uint16_t kBytesPerFrame = Mixer::kChannels * 2;
    std::string out;
    out.reserve(kWavHeaderBytes);
    auto put32 = [&out](uint32_t v) {
        // Low byte first, as RIFF requires, whatever the byte order of the host.
        for (int i = 0; i < 4; ++i) out += char(v >> (8 * i));
    };
    auto put16 = [&out](uint16_t v) {
        out += char(v);
        out += char(v >> 8);
    };
    out += "RIFF";
    // Counts what follows this field, which is the 44 header bytes less the first 8, plus the
    // data: 1000 data bytes give 1036.
    put32(36 + data_bytes);
    out += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(Mixer::kChannels);
    put32(Mixer::kRate);
    put32(Mixer::kRate * kBytesPerFrame);
    put16(kBytesPerFrame);
    put16(16);
    out += "data";
    put32(data_bytes);
    return out;
}

}  // namespace platform
