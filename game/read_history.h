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
};

// The records of the game core's history, one per run of consecutive numbers, then the end
// record.
void WriteReadHistory(stream_out& out);
void LoadReadHistory(stream_in& in);
