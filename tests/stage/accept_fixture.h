// The scenario checks: a game folder with the stage's pictures, whose "start" sets the scripts'
// "Config" and "ImageHook", then loads a scene of the check's lines after ".img0 black" and
// before ".quit", run by ruvima-headless at 1 ms a
// frame; the trace's presents, and whole expected frames built here to compare by CRC-32.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/game/game_run_fixture.h"

namespace test {

struct Present {
    long stamp = 0;
    uint32_t crc = 0;
};

// A 1280x720 frame built from the pictures' own rules, pixel by pixel.
class ExpectedFrame {
public:
    explicit ExpectedFrame(uint32_t fill = 0xFF000000);
    void Rect(int x, int y, int width, int height, uint32_t pixel);
    uint32_t& At(int x, int y) { return pixels_[size_t(y) * 1280 + x]; }
    uint32_t Crc() const;

private:
    std::vector<uint32_t> pixels_;
};

class StageAcceptTest : public GameRunTest {
protected:
    void SetUp() override;
    // Runs the scene; every run must exit 0 and leave no ERROR.txt.
    std::vector<Present> RunScene(const std::string& lines, const std::string& input = "",
                                  int effect = 1);
};

// The presents stamped at or after `from`.
std::vector<Present> presents_from(const std::vector<Present>& presents, long from);
// The one present stamped `stamp`; a failure when there is none.
Present present_at(const std::vector<Present>& presents, long stamp);

}  // namespace test
