/*
 * Writes a small game folder, runs it headless and turns the trace into a list of stamped frame
 * checksums. Expected frames are painted in memory and hashed over the same byte layout, so a test
 * compares two CRCs instead of images. The two list helpers then narrow a run to the presents a
 * test cares about.
 */
#include "tests/stage/accept_fixture.h"

#include <zlib.h>

#include <cstdio>

#include "tests/stage/layer_pictures.h"

namespace test {

ExpectedFrame::ExpectedFrame(uint32_t fill) : pixels_(1280 * 720, fill) {}

// Overwrites without blending, so a later Rect covers an earlier one. Both loops are clipped to
// the frame: x = -10 with width 30 paints columns 0 to 19, and a rectangle wholly outside paints
// nothing.
void ExpectedFrame::Rect(int x, int y, int width, int height, uint32_t pixel) {
    for (int row = std::max(y, 0); row < std::min(y + height, 720); ++row)
        for (int column = std::max(x, 0); column < std::min(x + width, 1280); ++column)
            At(column, row) = pixel;
}

uint32_t ExpectedFrame::Crc() const {
    // Little-endian words are the B, G, R, A bytes of the presented frame.
    return uint32_t(
        crc32(0, reinterpret_cast<const Bytef*>(pixels_.data()), uInt(pixels_.size() * 4)));
}

void StageAcceptTest::SetUp() {
    write_stage_fixtures(
        [this](const std::string& path, const std::string& bytes) { Write(path, bytes); });
}

std::vector<Present> StageAcceptTest::RunScene(const std::string& lines, const std::string& input,
                                               int effect) {
    // The scene is compiled by ".load", after the prologue has defined the hook its words pass
    // through.
    Write("script/start.txt",
          ".system\n"
          "Config <- { Effect = " +
              std::to_string(effect) +
              ", Screen = 0 };\n"
              "function SaveConfig() {}\n"
              "function ImageHook(word) { return word; }\n"
              ".end\n"
              ".load scene\n");
    // The lines are joined directly to .quit, so they must end with a newline.
    Write("script/scene.txt", ".img0 black\n" + lines + ".quit\n");
    GameRunOptions options = Options(input);
    options.environment.push_back("RUVIMA_HEADLESS_FRAME=1");
    GameRunResult result = Run(options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.error_log, "");
    std::vector<Present> presents;
    for (const std::string& line : result.trace) {
        long stamp = 0, again = 0;
        unsigned count = 0, crc = 0;
        // Only trace lines that fill all four fields count as presents; the count and the second
        // time are read just to reach the checksum.
        if (std::sscanf(line.c_str(), "%ld present %u %ld crc=%X", &stamp, &count, &again, &crc) ==
            4)
            presents.push_back({stamp, uint32_t(crc)});
    }
    return presents;
}

std::vector<Present> presents_from(const std::vector<Present>& presents, long from) {
    std::vector<Present> later;
    for (const Present& present : presents)
        if (present.stamp >= from) later.push_back(present);
    return later;
}

Present present_at(const std::vector<Present>& presents, long stamp) {
    for (const Present& present : presents)
        if (present.stamp == stamp) return present;
    // The failure is not fatal, so the caller goes on with a zero stamp and checksum.
    ADD_FAILURE() << "no present at " << stamp;
    return {};
}

}  // namespace test
