// format, strip, lstrip, rstrip, split and the "regexp" class.
#include <sqstdstring.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sq/stdlib/format.h"
#include "sq/stdlib/regex.h"
#include "sq/stdlib/registration.h"

namespace {

using sqstd::regex;

// The length comes from the VM, so zero bytes inside the string are kept. The view points into the
// VM's string and holds only while that string is alive, as it is while on the stack. Anything but
// a string gives an empty view.
std::string_view string_at(HSQUIRRELVM v, SQInteger idx) {
    const SQChar* s = nullptr;
    if (SQ_FAILED(sq_getstring(v, idx, &s))) return {};
    return std::string_view(s, size_t(sq_getsize(v, idx)));
}

// White space of the C locale.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

SQInteger string_format(HSQUIRRELVM v) {
    SQChar* out = nullptr;
    SQInteger len = 0;
    if (SQ_FAILED(sqstd_format(v, 2, &len, &out))) return SQ_ERROR;
    // sqstd_format leaves its text in the VM's scratchpad; pushing it makes a proper string of it.
    sq_pushstring(v, out, len);
    return 1;
}

// Moves two bounds inwards and pushes what lies between. "  a b " ends with b = 2 and e = 5,
// giving "a b". In a string of nothing but white space the bounds meet, and the result is empty.
SQInteger push_stripped(HSQUIRRELVM v, bool left, bool right) {
    std::string_view s = string_at(v, 2);
    size_t b = 0, e = s.size();
    if (left)
        while (b < e && is_space(s[b])) ++b;
    if (right)
        while (e > b && is_space(s[e - 1])) --e;
    sq_pushstring(v, s.data() + b, SQInteger(e - b));
    return 1;
}
SQInteger string_strip(HSQUIRRELVM v) { return push_stripped(v, true, true); }
SQInteger string_lstrip(HSQUIRRELVM v) { return push_stripped(v, true, false); }
SQInteger string_rstrip(HSQUIRRELVM v) { return push_stripped(v, false, true); }

// Every byte of `separators` splits; empty fields are dropped.
SQInteger string_split(HSQUIRRELVM v) {
    std::string_view s = string_at(v, 2);
    std::string_view seps = string_at(v, 3);
    bool is_sep[256] = {};
    // The cast matters where char is signed: a byte above 127 would otherwise be a negative index.
    for (char c : seps) is_sep[static_cast<unsigned char>(c)] = true;
    sq_newarray(v, 0);
    size_t field = 0;
    // Runs one step past the last byte so that the end of the string closes the final field.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && !is_sep[static_cast<unsigned char>(s[i])]) continue;
        // With "a,,b" split at ",", the first comma yields "a" and moves `field` to 2. The second
        // comma is at 2 too, so nothing is added, and the end yields "b".
        if (i > field) {
            sq_pushstring(v, s.data() + field, SQInteger(i - field));
            sq_arrayappend(v, -2);
        }
        field = i + 1;
    }
    return 1;
}

// Serves both as the release hook of the instance and as the way the constructor drops an earlier
// engine.
SQInteger regexp_release(SQUserPointer p, SQInteger) {
    std::unique_ptr<regex> owner(static_cast<regex*>(p));
    return 1;
}

regex* regexp_of(HSQUIRRELVM v) {
    SQUserPointer p = nullptr;
    if (SQ_FAILED(sq_getinstanceup(v, 1, &p, sqstd::regexp_type_tag()))) return nullptr;
    return static_cast<regex*>(p);
}

SQInteger regexp_constructor(HSQUIRRELVM v) {
    const char* error = nullptr;
    std::unique_ptr<regex> compiled = regex::compile(string_at(v, 2), &error);
    // Compilation comes first, so a malformed pattern leaves an engine already in the instance
    // untouched.
    if (!compiled) return sq_throwerror(v, error);
    // A script may call the constructor again on the same object; without this the former engine
    // would leak. A new instance has a null pointer and skips it.
    if (regex* old = regexp_of(v)) regexp_release(old, 0);
    sq_setinstanceup(v, 1, compiled.release());
    sq_setreleasehook(v, 1, regexp_release);
    return 0;
}

// Runs the search for match/search/capture; returns SQ_ERROR (error set) or 1 (matched) or 0.
SQInteger run_regexp(HSQUIRRELVM v, bool whole, regex*& r) {
    r = regexp_of(v);
    // The error code is negative, which is why callers test for a result below zero before reading
    // it as found or not found.
    if (!r) return sq_throwerror(v, "invalid regexp object");
    std::string_view subject = string_at(v, 2);
    SQInteger start = 0;
    if (sq_gettop(v) >= 3 && SQ_FAILED(sq_getinteger(v, 3, &start)))
        return sq_throwerror(v, "integer expected");
    // A start equal to the length is allowed, since an empty match can still be found at the very
    // end.
    if (start < 0 || size_t(start) > subject.size())
        return sq_throwerror(v, "invalid starting position");
    switch (r->search(subject, size_t(start), whole)) {
        case regex::outcome::matched:
            return 1;
        case regex::outcome::no_match:
            return 0;
        case regex::outcome::too_complex:
            // Leaves the switch for the throw below, so that scripts can tell giving up from not
            // matching.
            break;
    }
    return sq_throwerror(v, "the regular expression needs too many steps on this subject");
}

void push_span(HSQUIRRELVM v, regex::span s) {
    // A group that took no part becomes 0 to 0, so scripts see it as an empty span at the start.
    if (s.begin < 0) s = {0, 0};
    sq_newtable(v);
    sq_pushstring(v, "begin", -1);
    sq_pushinteger(v, SQInteger(s.begin));
    // The table lies beneath the key and the value, hence -3; both are popped, leaving the table
    // on top for the next slot.
    sq_newslot(v, -3, SQFalse);
    sq_pushstring(v, "end", -1);
    sq_pushinteger(v, SQInteger(s.end));
    sq_newslot(v, -3, SQFalse);
}

SQInteger regexp_match(HSQUIRRELVM v) {
    regex* r;
    // Registered with exactly two parameters, so the start stays 0 and the match has to cover the
    // entire subject.
    SQInteger found = run_regexp(v, true, r);
    if (found < 0) return SQ_ERROR;
    sq_pushbool(v, found ? SQTrue : SQFalse);
    return 1;
}

SQInteger regexp_search(HSQUIRRELVM v) {
    regex* r;
    SQInteger found = run_regexp(v, false, r);
    if (found < 0) return SQ_ERROR;
    // Null tells the script that nothing matched.
    if (!found) return 0;
    push_span(v, r->group(0));
    return 1;
}

SQInteger regexp_capture(HSQUIRRELVM v) {
    regex* r;
    SQInteger found = run_regexp(v, false, r);
    if (found < 0) return SQ_ERROR;
    if (!found) return 0;
    sq_newarray(v, 0);
    // Entry 0 is the whole match. Groups that took no part get an entry as well, so that array
    // positions agree with group numbers.
    for (size_t i = 0; i < r->group_count(); ++i) {
        push_span(v, r->group(i));
        sq_arrayappend(v, -2);
    }
    return 1;
}

SQInteger regexp_subexpcount(HSQUIRRELVM v) {
    regex* r = regexp_of(v);
    if (!r) return sq_throwerror(v, "invalid regexp object");
    sq_pushinteger(v, SQInteger(r->group_count()));
    return 1;
}

// The optional start index of search and capture is why their counts are negative: at least two
// values, `this` included.
const SQRegFunction regexp_methods[] = {
    {"constructor", regexp_constructor, 2, ".s"}, {"match", regexp_match, 2, "xs"},
    {"search", regexp_search, -2, "xsn"},         {"capture", regexp_capture, -2, "xsn"},
    {"subexpcount", regexp_subexpcount, 1, "x"},
};

const SQRegFunction string_functions[] = {
    {"format", string_format, -2, ".s"}, {"strip", string_strip, 2, ".s"},
    {"lstrip", string_lstrip, 2, ".s"},  {"rstrip", string_rstrip, 2, ".s"},
    {"split", string_split, 3, ".ss"},
};

}  // namespace

// Formats the string at the given index with all values above it on the stack. The result lives in
// the VM's scratchpad, so a caller must copy it before anything else asks for the scratchpad.
SQRESULT sqstd_format(HSQUIRRELVM v, SQInteger nformatstringidx, SQInteger* outlen,
                      SQChar** output) {
    SQInteger top = sq_gettop(v);
    // Counted from the top: with four values on the stack, -3 becomes 2.
    if (nformatstringidx < 0) nformatstringidx = top + nformatstringidx + 1;
    if (sq_gettype(v, nformatstringidx) != OT_STRING)
        return sq_throwerror(v, "string expected for the format");
    std::string_view fmt = string_at(v, nformatstringidx);
    std::vector<sqstd::format_arg> args;
    for (SQInteger i = nformatstringidx + 1; i <= top; ++i) {
        sqstd::format_arg a;
        switch (sq_gettype(v, i)) {
            case OT_INTEGER:
                a.type = sqstd::format_arg::kind::integer;
                sq_getinteger(v, i, &a.integer);
                break;
            case OT_FLOAT:
                a.type = sqstd::format_arg::kind::real;
                sq_getfloat(v, i, &a.real);
                break;
            case OT_STRING:
                a.type = sqstd::format_arg::kind::string;
                // Only a view, which holds because the arguments stay on the stack until
                // formatting is done.
                a.text = string_at(v, i);
                break;
            // Other types keep the default kind but still take their place in the list, so later
            // arguments don't shift.
            default:
                break;
        }
        args.push_back(a);
    }
    std::string text;
    if (const char* error = sqstd::format_values(text, fmt, args)) return sq_throwerror(v, error);
    // Script strings and the scratchpad are measured in 32 bits.
    if (text.size() >= size_t(INT32_MAX)) return sq_throwerror(v, "the formatted text is too long");
    // One more byte for the closing zero, which `outlen` does not count.
    SQChar* pad = sq_getscratchpad(v, SQInteger(text.size()) + 1);
    std::memcpy(pad, text.data(), text.size());
    pad[text.size()] = 0;
    if (outlen) *outlen = SQInteger(text.size());
    if (output) *output = pad;
    return SQ_OK;
}

SQRESULT sqstd_register_stringlib(HSQUIRRELVM v) {
    SQRESULT r = sqstd::register_class(v, "regexp", sqstd::regexp_type_tag(), "ruvima.std.regexp",
                                       regexp_methods);
    // Index -1 is still the library table, because register_class restores the stack height
    // whether or not it succeeds. The functions are added in both cases, while the result returned
    // is that of the class.
    sqstd::register_functions(v, -1, string_functions);
    return r;
}
