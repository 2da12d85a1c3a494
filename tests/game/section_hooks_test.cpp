// The idle sound and layer sections that stand in until their owners install hooks: what they
// write, and that they read only whole records.
#include "game/section_hooks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/buffer_io.h"
#include "tests/support/log_capture.h"

namespace {

std::string written(void (*save)(stream_out&)) {
    buffer_io out;
    save(out);
    return std::string(out.bytes().begin(), out.bytes().end());
}

// A record: a name (length byte and bytes) and two 32-bit numbers.
std::string record(const std::string& name) {
    return std::string(1, char(name.size())) + name + std::string(8, '\x01');
}

std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Parses the bytes (followed by a marker) with the section's Parse; where it stopped, or -1
// when it raised "無効なセーブデータ".
long parsed(bool sound, const std::string& bytes) {
    test::LogCapture log;
    buffer_io in;
    std::string data = bytes + "NEXT";
    in.write(data.data(), uint32_t(data.size()));
    in.seek(0);
    try {
        if (sound)
            sound_hooks().Parse(in);
        else
            layer_hooks().Parse(in);
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "無効なセーブデータ");
        return -1;
    }
    return long(in.tell());
}

TEST(IdleSections, WriteTheIdleStateOfFourChannelsAndElevenLayers) {
    EXPECT_EQ(written([](stream_out& out) { sound_hooks().Save(out); }), std::string(36, '\0'));
    EXPECT_EQ(written([](stream_out& out) { layer_hooks().Save(out); }), std::string(107, '\0'));
}

TEST(IdleSections, ReadOnlyWholeRecords) {
    const std::string colours(8, '\x02');
    struct Case {
        bool sound;
        std::string bytes;
        long stops_at;  // -1: damage
    } cases[] = {
        {true, std::string(36, '\0'), 36},
        {true, record("bgm01") + repeat(record(""), 3), 41},
        {true, repeat(record(""), 3), -1},
        {true,
         repeat(record(""), 3) + "\x05"
                                 "ab",
         -1},
        {true, "", -1},
        {false, std::string(107, '\0'), 107},
        {false, colours + record("back") + repeat(record(""), 10), 111},
        {false, colours + repeat(record(""), 10), -1},
        {false, "\x02\x02\x02", -1},
    };
    for (const Case& c : cases) {
        long at = parsed(c.sound, c.bytes);
        // Exactly the section is read: what follows it is left for the next reader.
        EXPECT_EQ(at, c.stops_at) << (c.sound ? "sound " : "layers ") << c.bytes.size();
    }
}

}  // namespace
