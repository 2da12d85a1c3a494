// The string library's regular expressions: leftmost match, greedy repetition with full
// backtracking, one span per group. Matching runs on an explicit backtracking stack with
// a step budget, so neither a long subject nor a pathological pattern can exhaust the C++
// stack or hang the caller.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace sqstd {

class regex {
public:
    struct span {
        ptrdiff_t begin = -1, end = -1;  // -1: the group took no part in the match
    };
    enum class outcome { matched, no_match, too_complex };

    // nullptr with `error` set to a static message when the pattern is malformed.
    static std::unique_ptr<regex> compile(std::string_view pattern, const char** error);
    ~regex();

    // Finds the leftmost match starting at or after `start`; with `whole` only a match that
    // spans the subject from `start` to its end counts. `^` and `$` are the subject's ends.
    outcome search(std::string_view subject, size_t start, bool whole);

    // Groups plus one: index 0 is the whole match.
    size_t group_count() const { return group_total_; }
    span group(size_t index) const;

    static constexpr uint64_t step_budget = 10'000'000;

    struct instruction;

private:
    regex() = default;
    bool run(std::string_view subject, size_t start, bool whole, uint64_t& steps, bool& exhausted);

    std::vector<instruction> program_;
    std::vector<std::vector<bool>> classes_;
    size_t group_total_ = 1;
    size_t register_total_ = 0;  // two per group, then one per loop
    std::vector<ptrdiff_t> registers_;
    struct backtrack {
        uint32_t pc;  // UINT32_MAX: restore a register instead
        uint32_t reg;
        ptrdiff_t value;
    };
    std::vector<backtrack> stack_;
};

}  // namespace sqstd
