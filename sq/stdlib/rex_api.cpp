// The C interface over sqstd::regex. A search that runs out of its step budget reports
// no match here; the script class turns it into an error instead.
#include <sqstdstring.h>

#include <cstring>

#include "sq/stdlib/regex.h"

// Keeps the outcome of the last search next to the engine, so that groups can be asked for
// afterwards.
struct SQRex {
    std::unique_ptr<sqstd::regex> engine;
    // Not a copy: the text must stay alive and unchanged for as long as groups are read.
    const SQChar* subject = nullptr;  // where the spans of the last search point into
    bool matched = false;
};

SQRex* sqstd_rex_compile(const SQChar* pattern, const SQChar** error) {
    if (!pattern) {
        if (error) *error = "no pattern";
        return nullptr;
    }
    // A local message gives the engine a valid place to write even when the caller passed no
    // `error`.
    const char* message = nullptr;
    auto engine = sqstd::regex::compile(pattern, &message);
    if (error) *error = message;
    if (!engine) return nullptr;
    auto exp = std::make_unique<SQRex>();
    exp->engine = std::move(engine);
    return exp.release();
}

void sqstd_rex_free(SQRex* exp) { std::unique_ptr<SQRex> owner(exp); }

static SQBool run_search(SQRex* exp, const SQChar* begin, const SQChar* end, bool whole,
                         const SQChar** out_begin, const SQChar** out_end) {
    // A refused call leaves the previous subject and result in place. An empty range is not
    // refused, as a pattern may match nothing.
    if (!exp || !begin || end < begin) return SQFalse;
    exp->subject = begin;
    exp->matched = exp->engine->search(std::string_view(begin, size_t(end - begin)), 0, whole) ==
                   sqstd::regex::outcome::matched;
    if (!exp->matched) return SQFalse;
    sqstd::regex::span whole_span = exp->engine->group(0);
    // The outputs are written only on a match. A span of 2 to 5 gives begin + 2 and begin + 5, one
    // past the last matched character.
    if (out_begin) *out_begin = begin + whole_span.begin;
    if (out_end) *out_end = begin + whole_span.end;
    return SQTrue;
}

SQBool sqstd_rex_match(SQRex* exp, const SQChar* text) {
    if (!text) return SQFalse;
    return run_search(exp, text, text + std::strlen(text), true, nullptr, nullptr);
}

SQBool sqstd_rex_search(SQRex* exp, const SQChar* text, const SQChar** out_begin,
                        const SQChar** out_end) {
    if (!text) return SQFalse;
    return run_search(exp, text, text + std::strlen(text), false, out_begin, out_end);
}

SQBool sqstd_rex_searchrange(SQRex* exp, const SQChar* text_begin, const SQChar* text_end,
                             const SQChar** out_begin, const SQChar** out_end) {
    return run_search(exp, text_begin, text_end, false, out_begin, out_end);
}

SQInteger sqstd_rex_getsubexpcount(SQRex* exp) {
    // The whole match counts too, so a pattern with two groups gives 3.
    return exp ? SQInteger(exp->engine->group_count()) : 0;
}

SQBool sqstd_rex_getsubexp(SQRex* exp, SQInteger n, SQRexMatch* subexp) {
    if (!exp || n < 0 || size_t(n) >= exp->engine->group_count() || !subexp) return SQFalse;
    // After a failed search each valid index yields the default span, so no stale positions from
    // the engine get out.
    sqstd::regex::span s = exp->matched ? exp->engine->group(size_t(n)) : sqstd::regex::span{};
    // A group that took no part still returns SQTrue; the null `begin` is what tells it from an
    // empty match.
    if (s.begin < 0) {
        subexp->begin = nullptr;
        subexp->len = 0;
    } else {
        subexp->begin = exp->subject + s.begin;
        subexp->len = SQInteger(s.end - s.begin);
    }
    return SQTrue;
}
