// The read history: per scenario file, the text blocks the player has read. The current file's
// numbers are held apart in a working set until another file becomes current.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "base/stream.h"

struct ReadHistory {
    std::map<std::string, std::set<int32_t>> history;
    std::set<int32_t> working;
    std::string current;
    // "static.sav" was there but could not be read whole: its bytes are kept aside before it
    // is replaced.
    bool unread_file = false;
};

// Bounds on what a history read from outside may hold: one file's set, and the numbers one
// read adds in all. A record past either is damage.
inline constexpr uint64_t kMaxReadPerFile = uint64_t(1) << 20;
inline constexpr uint64_t kMaxReadPerLoad = uint64_t(1) << 22;

// The records of the game core's history, one per run of consecutive numbers, then the end
// record. The working set is brought into the history first.
void WriteReadHistory(stream_out& out);
// Adds the records up to the end record or the end of the stream. A record cut short or past
// a bound raises "無効なセーブデータ" before it adds anything; the records before it stay.
void LoadReadHistory(stream_in& in);
