#include "game/read_history.h"

#include "base/saved_string.h"
#include "cp932/cp932.h"
#include "game/game_core.h"
#include "game/game_main.h"
#include "scenario/save_io.h"

namespace {

void write_run(stream_out& out, const std::string& name, int32_t first, int32_t last) {
    write_string(out, name);
    save_write_u32(out, uint32_t(first));
    save_write_u32(out, uint32_t(last));
}

void store_working_set(ReadHistory& read) {
    if (!read.current.empty()) read.history[read.current] = read.working;
}

}  // namespace

// The switch ignores the case of single-byte letters while the keys do not: a name differing
// only in case goes on with the current working set, stored under the name as first written.
// Two-byte characters compare exactly, so a trail byte in the range of the letters never folds.
bool GameMain::IsReaded(const char* name, int id) {
    ReadHistory& read = read_history();
    if (!string_iequal(name, read.current)) {
        store_working_set(read);
        read.working = read.history[name];
        read.current = name;
    }
    return !read.working.insert(id).second;
}

void WriteReadHistory(stream_out& out) {
    ReadHistory& read = read_history();
    store_working_set(read);
    for (const auto& [name, numbers] : read.history) {
        if (name.empty() || numbers.empty()) continue;
        int64_t first = *numbers.begin();
        int64_t previous = first;
        for (int32_t number : numbers) {
            // Runs are written unsigned, so one never crosses from -1 to 0.
            bool ends = number > previous + 1 || (previous == -1 && number == 0);
            if (ends) {
                write_run(out, name, int32_t(first), int32_t(previous));
                first = number;
            }
            previous = number;
        }
        write_run(out, name, int32_t(first), int32_t(previous));
    }
    write_string(out, std::string());
}

void LoadReadHistory(stream_in& in) {
    ReadHistory& read = read_history();
    uint64_t added = 0;
    while (in.remaining() != 0) {
        uint8_t length = 0;
        in.read(&length, 1);
        if (length == 0) break;
        if (in.remaining() < uint32_t(length) + 8) fail_invalid_save();
        std::string name(length, '\0');
        in.read(name.data(), length);
        uint64_t first = save_read_u32(in);
        uint64_t last = save_read_u32(in);
        uint64_t span = last >= first ? last - first + 1 : 0;
        auto found = read.history.lower_bound(name);
        bool known = found != read.history.end() && found->first == name;
        uint64_t held = known ? found->second.size() : 0;
        if (held + span > kMaxReadPerFile || added + span > kMaxReadPerLoad) fail_invalid_save();
        added += span;
        if (!known) found = read.history.emplace_hint(found, name, std::set<int32_t>());
        std::set<int32_t>& numbers = found->second;
        auto hint = numbers.end();
        for (uint64_t number = first; span && number <= last; ++number)
            hint = std::next(numbers.insert(hint, int32_t(uint32_t(number))));
    }
}
