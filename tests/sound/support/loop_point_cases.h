// Loop comments on the 882,000-frame stereo fixture and the loop points that play: LoopEnd 0
// means none, a loop at the real end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct LoopPointCase {
    std::vector<std::string> comments;
    int64_t start;
    int64_t end;
};

inline const std::vector<LoopPointCase>& loop_point_cases() {
    static const std::vector<LoopPointCase> cases = {
        {{"LoopStart=88200", "LoopEnd=44100"}, 88200, 0},
        {{"LoopStart=44100", "LoopEnd=44100"}, 44100, 0},
        {{"LoopEnd=-5"}, 0, 0},
        {{"LoopStart=-5", "LoopEnd=88200"}, 0, 88200},
        {{"LoopStart=882000"}, 0, 0},
        {{"LoopStart=882001"}, 0, 0},
        {{"LoopStart=44100", "LoopEnd=883000"}, 44100, 0},
        {{"LoopStart=abc", "LoopEnd=88200"}, 0, 88200},
        {{"LoopStart= 44100", "LoopEnd=+88200x"}, 44100, 88200},
        {{"LoopStart=99999999999"}, 0, 0},
        {{"LoopStart=4295011396", "LoopEnd=264600"}, 0, 264600},
        {{"LoopStart=44100", "LoopEnd=-99999999999"}, 44100, 0},
        {{"loopstart=44100", "LOOPEND=264600"}, 44100, 264600},
        {{"LoopStart=44100", "LoopStart=88200", "LoopEnd=264600"}, 44100, 264600},
        {{"LoopStart=44100", "LoopEnd=45124"}, 44100, 45124},  // 1024 samples: kept
        {{"LoopStart=44100", "LoopEnd=45123"}, 44100, 0},
        {{"LoopStart=880976"}, 880976, 0},  // 1024 samples to the end
        {{"LoopStart=880977"}, 0, 0},
    };
    return cases;
}

}  // namespace test
