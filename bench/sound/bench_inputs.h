// The benchmark inputs, made once with sox and oggenc and held in memory.
#pragma once
#include <string>
#include <vector>

namespace bench_sound {

struct Input {
    std::string name;
    std::string ogg;
};

// 60 s of stereo 44.1 kHz noise and tone, 60 s of mono 22.05 kHz, 60 s of stereo 48 kHz, and
// 524,287 stereo frames at 44.1 kHz (the longest static sound).
const Input& stereo44();
const Input& mono22();
const Input& stereo48();
const Input& t1();
// stereo44 with loop comments.
const Input& looped(int loop_start, int loop_end);

}  // namespace bench_sound
