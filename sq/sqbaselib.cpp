// The global functions every VM starts with and the default delegates of the
// built-in types.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "sq/sqtexts.h"
#include "sq/sqvm.h"

namespace sq {

namespace {

// Positions are those of the native's own call: script arguments start at 2, so sq_gettop counts
// this as well and "top >= 3" means that a second argument was given. The result is a reference to
// the stack slot, not a copy.
ObjPtr& arg(HSQUIRRELVM v, SQInteger n) { return v->api(n); }  // 1 is this

// Hands back what sq_throwerror returns, so a native can set the error and leave in one return
// statement.
SQInteger throw_text(HSQUIRRELVM v, const char* text) { return sq_throwerror(v, text); }

// Ends a native that has a result: the 1 tells the VM that one value lies on top of the stack. A
// native that returns 0 gives the script no value.
SQInteger push_result(HSQUIRRELVM v, ObjPtr o) {
    v->push(std::move(o));
    return 1;
}

// The [start, end) range of slice(): a negative bound counts from the end once; an array
// slice may still start before the first element (those places hold null), a string
// slice may not.
bool slice_range(HSQUIRRELVM v, SQInteger len, SQInteger& start, SQInteger& end,
                 bool start_before_first = false) {
    // The optional end is looked for by count, so leaving it out means "up to len", while an end
    // that is passed goes through the same adjustment as the start.
    SQInteger top = sq_gettop(v);
    ObjPtr s = arg(v, 2);
    start = number_int(s);
    end = len;
    if (top >= 3) {
        ObjPtr e = arg(v, 3);
        end = number_int(e);
    }
    // With len 5, slice(-2) becomes [3, 5) and slice(1, -1) becomes [1, 4). The length is added a
    // single time, so slice(-7) still has start -2 and is left to the range test below.
    if (start < 0) start += len;
    if (end < 0) end += len;
    // Tested after the adjustment, and equal bounds pass as an empty slice. Because this test
    // comes first, a start past the end with no end given, such as slice(9) on len 5, reports
    // wrong indexes and not a range error.
    if (end < start) {
        throw_text(v, TXT_WRONG_INDEXES);
        return false;
    }
    // the padding before the first element is bounded: a far negative start would ask for
    // more memory than any array could hold
    constexpr SQInteger longest_padding = SQInteger{1} << 24;
    // With end >= start already known, a start of 0 or more also makes end non-negative, so string
    // callers can cast both bounds to size_t.
    bool start_ok = start >= 0 || (start_before_first && start >= -longest_padding);
    if (end > len || !start_ok) {
        throw_text(v, TXT_SLICE_RANGE);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- globals

SQInteger base_array(HSQUIRRELVM v) {
    // The mask ".n" in register_base_library puts a number in slot 2, which is why the result of
    // sq_getinteger is not looked at here.
    SQInteger n;
    sq_getinteger(v, 2, &n);
    if (n < 0) return throw_text(v, TXT_NEGATIVE_SIZE);
    ObjPtr a = SQArray::make(v->shared(), n);
    if (sq_gettop(v) >= 3) {
        ObjPtr fill = arg(v, 3);
        // Each place gets the same value, not a clone: array(3, {}) holds one table three times,
        // and a change through one element shows in the others.
        for (auto& e : obj_of<SQArray>(a)->values) e = fill;
    }
    return push_result(v, std::move(a));
}
SQInteger base_seterrorhandler(HSQUIRRELVM v) {
    // Kept in the shared state, so the handler holds for the VMs that share it and not just for
    // the calling one.
    v->shared()->error_handler = arg(v, 2);
    return 0;
}
SQInteger base_setdebughook(HSQUIRRELVM v) {
    v->shared()->debug_hook = arg(v, 2);
    return 0;
}
// Accepts its argument and does nothing, so scripts that call it still run.
SQInteger base_enabledebuginfo(HSQUIRRELVM) { return 0; }
SQInteger base_getroottable(HSQUIRRELVM v) { return push_result(v, v->roottable); }
SQInteger base_setroottable(HSQUIRRELVM v) {
    // The old table is held before the slot is overwritten, because it is the result and the VM's
    // reference to it goes away with the assignment.
    ObjPtr old = v->roottable;
    v->roottable = arg(v, 2);
    return push_result(v, std::move(old));
}
SQInteger base_getconsttable(HSQUIRRELVM v) { return push_result(v, v->shared()->consts); }
// Works like base_setroottable, but the constant table belongs to the shared state while the root
// table belongs to one VM.
SQInteger base_setconsttable(HSQUIRRELVM v) {
    ObjPtr old = v->shared()->consts;
    v->shared()->consts = arg(v, 2);
    return push_result(v, std::move(old));
}
SQInteger base_assert(HSQUIRRELVM v) {
    if (is_false(arg(v, 2))) return throw_text(v, TXT_ASSERT);
    return 0;
}
SQInteger base_print(HSQUIRRELVM v) {
    ObjPtr x = arg(v, 2);
    std::string text;
    // Making the text can raise a ScriptError. It is turned into an error return here, and
    // error_set_in_native marks the error as already set, since throw_text is not used on this
    // path.
    try {
        text = v->text_of(x);
    } catch (ScriptError&) {
        v->error_set_in_native = true;
        return SQ_ERROR;
    }
    // The text goes through "%s" so that percent signs in it are printed and not read as formats.
    // Without a print function the text is dropped, yet a failing conversion above still raises.
    if (SQPRINTFUNCTION pf = v->shared()->print) pf(v, "%s", text.c_str());
    return 0;
}
SQInteger base_compilestring(HSQUIRRELVM v) {
    const SQChar* src;
    sq_getstring(v, 2, &src);
    const SQChar* name = "unnamedbuffer";
    if (sq_gettop(v) >= 3) sq_getstring(v, 3, &name);
    // The length comes from the string object and not from a search for a terminator, so source
    // text with a zero byte inside is passed on whole.
    SQInteger size = sq_getsize(v, 2);
    // On success sq_compilebuffer leaves the compiled function on the stack, and that is the one
    // result returned. It is not run here.
    if (SQ_FAILED(sq_compilebuffer(v, src, size, name, SQFalse))) return SQ_ERROR;
    return 1;
}
SQInteger base_collectgarbage(HSQUIRRELVM v) {
    return push_result(v, ObjPtr::integer(sq_collectgarbage(v)));
}
SQInteger base_type(HSQUIRRELVM v) {
    return push_result(v, SQString::make(type_name(arg(v, 2)._type)));
}
SQInteger base_getstackinfos(HSQUIRRELVM v) {
    SQInteger level;
    sq_getinteger(v, 2, &level);
    SQInteger real = level;  // level 0 is this native's own frame
    SQStackInfos si;
    // A level with no frame gives null and no error, so a script can walk up the stack until it
    // gets null.
    if (level < 0 || SQ_FAILED(sq_stackinfos(v, real, &si))) return push_result(v, ObjPtr());
    ObjPtr t = SQTable::make(v->shared());
    SQTable* tt = obj_of<SQTable>(t);
    tt->newslot(SQString::make("func"), SQString::make(si.funcname));
    tt->newslot(SQString::make("src"), SQString::make(si.source));
    tt->newslot(SQString::make("line"), ObjPtr::integer(si.line));
    ObjPtr locals = SQTable::make(v->shared());
    for (SQUnsignedInteger i = 0;; ++i) {
        // sq_getlocal pushes the value of the local it names and returns null, with nothing
        // pushed, once the index runs past the last one.
        const SQChar* name = sq_getlocal(v, static_cast<SQUnsignedInteger>(real), i);
        if (!name) break;
        ObjPtr val = v->stack[v->top - 1];
        // The pushed value must come off in each round; otherwise the stack would grow by one slot
        // for every local.
        v->pop();
        obj_of<SQTable>(locals)->newslot(SQString::make(name), val);
    }
    tt->newslot(SQString::make("locals"), locals);
    return push_result(v, std::move(t));
}
SQInteger base_newthread(HSQUIRRELVM v) {
    ObjPtr fn = arg(v, 2);
    // sq_newthread leaves the thread on the stack of v, which makes it the result. The function is
    // only stored here; thread_call starts it.
    HSQUIRRELVM t = sq_newthread(v, 64);
    t->thread_closure = fn;
    return 1;
}
SQInteger base_suspend(HSQUIRRELVM v) {
    // The value is stored before suspending because thread_outcome reads suspend_value to give it
    // to whoever called or woke this thread. Without an argument it is reset to null, so an
    // earlier value cannot show up again.
    v->suspend_value = sq_gettop(v) >= 2 ? arg(v, 2) : ObjPtr();
    // The code from sq_suspendvm must be returned as it is, since that is how the VM learns that
    // this native asks for suspension.
    return sq_suspendvm(v);
}

// ---------------------------------------------------------------- shared members

SQInteger obj_weakref(HSQUIRRELVM v) { return push_result(v, make_weakref(arg(v, 1))); }
SQInteger obj_tostring(HSQUIRRELVM v) {
    ObjPtr self = arg(v, 1), s;
    try {
        s = v->to_string(self);
    } catch (ScriptError&) {
        v->error_set_in_native = true;
        return SQ_ERROR;
    }
    return push_result(v, std::move(s));
}
SQInteger obj_len(HSQUIRRELVM v) { return push_result(v, ObjPtr::integer(sq_getsize(v, 1))); }
// Uses the same raw lookup as obj_rawget but returns only whether the key was found. Scripts can
// ask this first, as rawget raises an error for a missing key instead of giving null.
SQInteger obj_rawin(HSQUIRRELVM v) {
    ObjPtr self = arg(v, 1), key = arg(v, 2), out;
    return push_result(v, ObjPtr::boolean(v->get(self, key, out, true, false)));
}
SQInteger obj_rawget(HSQUIRRELVM v) {
    ObjPtr self = arg(v, 1), key = arg(v, 2), out;
    if (!v->get(self, key, out, true, false)) return throw_text(v, TXT_INDEX_MISSING_RAW);
    return push_result(v, std::move(out));
}
SQInteger obj_rawset(HSQUIRRELVM v) {
    // sq_rawset takes key and value from the top of the stack, so both arguments are pushed again;
    // the target stays at position 1.
    sq_push(v, 2);
    sq_push(v, 3);
    return SQ_FAILED(sq_rawset(v, 1)) ? SQ_ERROR : 0;
}
SQInteger obj_clear(HSQUIRRELVM v) { return SQ_FAILED(sq_clear(v, 1)) ? SQ_ERROR : 0; }

// ---------------------------------------------------------------- numbers

SQInteger num_tofloat(HSQUIRRELVM v) {
    ObjPtr& o = arg(v, 1);
    SQFloat f = number_float(o);
    return push_result(v, ObjPtr::real(f));
}
SQInteger num_tointeger(HSQUIRRELVM v) {
    ObjPtr& o = arg(v, 1);
    SQInteger i = number_int(o);
    return push_result(v, ObjPtr::integer(i));
}
SQInteger num_tochar(HSQUIRRELVM v) {
    ObjPtr& o = arg(v, 1);
    SQInteger i = number_int(o);
    // Only the low byte counts: 321 is 0x141, which leaves 0x41, the letter A.
    char c = static_cast<char>(i & 0xFF);
    // The explicit length of 1 makes tochar() of 0 a string of one zero byte; built from a plain C
    // string it would come out empty.
    return push_result(v, SQString::make(std::string_view(&c, 1)));
}
// Gives the value back unchanged. It serves as weakref for numbers, which are plain values with no
// object to refer to, and as tostring for strings.
SQInteger num_self(HSQUIRRELVM v) { return push_result(v, arg(v, 1)); }

// ---------------------------------------------------------------- strings

SQInteger str_tointeger(HSQUIRRELVM v) {
    const std::string& s = str_of(arg(v, 1))->text;
    const char* p = s.c_str();
    char* end = nullptr;
    // strtoll skips leading blanks, takes a sign and stops at the first character that is no
    // decimal digit, so "12abc" gives 12 and "0x10" gives 0. Only a text with no digits at its
    // start leaves end at p and fails.
    long long n = std::strtoll(p, &end, 10);
    if (end == p) return throw_text(v, TXT_CONVERT_STRING);
    // Keeps the low 32 bits, in line with the wrapping integer arithmetic: "4294967297" gives 1.
    // Going through unsigned types keeps the narrowing well defined.
    return push_result(v, ObjPtr::integer(static_cast<SQInteger>(
                              static_cast<uint32_t>(static_cast<unsigned long long>(n)))));
}
SQInteger str_tofloat(HSQUIRRELVM v) {
    // The number is cut out by hand before strtof sees it, because strtof alone would also take
    // exponents, hex, "inf" and "nan". Here "1e5" gives 1.0 and "0x10" gives 0.0.
    const std::string& s = str_of(arg(v, 1))->text;
    // digits with an optional fraction; the text stops at anything else
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    // Counts digits on both sides of the point, so ".5" and "5." are accepted while "." or a lone
    // sign is refused.
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return throw_text(v, TXT_CONVERT_STRING);
    std::string num = s.substr(start, i - start);
    return push_result(v, ObjPtr::real(std::strtof(num.c_str(), nullptr)));
}
SQInteger str_slice(HSQUIRRELVM v) {
    const std::string& s = str_of(arg(v, 1))->text;
    SQInteger start, end;
    if (!slice_range(v, static_cast<SQInteger>(s.size()), start, end)) return SQ_ERROR;
    // slice_range has ensured 0 <= start <= end <= size, so the casts keep their values and substr
    // cannot throw.
    return push_result(v, SQString::make(std::string_view(s).substr(
                              static_cast<size_t>(start), static_cast<size_t>(end - start))));
}
SQInteger str_find(HSQUIRRELVM v) {
    const std::string& s = str_of(arg(v, 1))->text;
    const std::string& sub = str_of(arg(v, 2))->text;
    SQInteger start = 0;
    if (sq_gettop(v) >= 3) sq_getinteger(v, 3, &start);
    // A start equal to the length is allowed, so "abc".find("", 3) gives 3. Starts outside the
    // string give null, the same answer as a text that is not found, and not an error.
    if (start < 0 || static_cast<size_t>(start) > s.size()) return push_result(v, ObjPtr());
    size_t pos = s.find(sub, static_cast<size_t>(start));
    if (pos == std::string::npos) return push_result(v, ObjPtr());
    return push_result(v, ObjPtr::integer(static_cast<SQInteger>(pos)));
}
SQInteger str_case(HSQUIRRELVM v, bool upper) {
    // Works on a copy, so the script's own string keeps its text.
    std::string s = str_of(arg(v, 1))->text;
    for (char& c : s) {
        // Only ASCII letters change, whatever the locale: 'a' is 97 and becomes 65, 'A'. Bytes
        // above 127 stay, so multi-byte text is not damaged. Testing upper in both conditions
        // keeps the second line from undoing the first.
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return push_result(v, SQString::make(s));
}
SQInteger str_tolower(HSQUIRRELVM v) { return str_case(v, false); }
SQInteger str_toupper(HSQUIRRELVM v) { return str_case(v, true); }

// ---------------------------------------------------------------- tables

SQInteger table_rawdelete(HSQUIRRELVM v) {
    ObjPtr key = arg(v, 2), old;
    // old starts as null and receives the removed value. Whether the key was there is not
    // reported.
    obj_of<SQTable>(arg(v, 1))->remove(key, &old);
    return push_result(v, std::move(old));
}

// ---------------------------------------------------------------- arrays

std::vector<ObjPtr>& values_of(HSQUIRRELVM v) { return obj_of<SQArray>(arg(v, 1))->values; }

// Registered under two names, append and push.
SQInteger array_append(HSQUIRRELVM v) {
    values_of(v).push_back(arg(v, 2));
    return 0;
}
SQInteger array_extend(HSQUIRRELVM v) {
    // The added elements are copied first because both arrays may be the same one: inserting a
    // vector's own range into itself is undefined. With the copy, [1, 2] extended by itself
    // becomes [1, 2, 1, 2].
    std::vector<ObjPtr> add = obj_of<SQArray>(arg(v, 2))->values;
    auto& vals = values_of(v);
    vals.insert(vals.end(), add.begin(), add.end());
    return 0;
}
SQInteger array_pop(HSQUIRRELVM v) {
    auto& vals = values_of(v);
    if (vals.empty()) return throw_text(v, TXT_EMPTY_ARRAY);
    // Taken out before pop_back destroys the element.
    ObjPtr last = std::move(vals.back());
    vals.pop_back();
    return push_result(v, std::move(last));
}
SQInteger array_top(HSQUIRRELVM v) {
    auto& vals = values_of(v);
    if (vals.empty()) return throw_text(v, TXT_TOP_EMPTY);
    return push_result(v, vals.back());
}
SQInteger array_insert(HSQUIRRELVM v) {
    SQInteger idx;
    sq_getinteger(v, 2, &idx);
    auto& vals = values_of(v);
    // An index equal to the size is valid here and appends, whereas array_remove needs an existing
    // element and so tests with >=. The sign is tested before the cast, as -1 would turn into a
    // huge unsigned value.
    if (idx < 0 || static_cast<size_t>(idx) > vals.size())
        return throw_text(v, TXT_INDEX_OUT_OF_RANGE);
    vals.insert(vals.begin() + idx, arg(v, 3));
    return 0;
}
SQInteger array_remove(HSQUIRRELVM v) {
    SQInteger idx;
    sq_getinteger(v, 2, &idx);
    auto& vals = values_of(v);
    if (idx < 0 || static_cast<size_t>(idx) >= vals.size()) return throw_text(v, TXT_IDX_RANGE);
    // This copy keeps the removed value alive past erase so that it can be returned.
    ObjPtr old = vals[static_cast<size_t>(idx)];
    vals.erase(vals.begin() + idx);
    return push_result(v, std::move(old));
}
SQInteger array_resize(HSQUIRRELVM v) {
    SQInteger n;
    sq_getinteger(v, 2, &n);
    if (n < 0) return throw_text(v, TXT_NEGATIVE_SIZE);
    auto& vals = values_of(v);
    ObjPtr fill = sq_gettop(v) >= 3 ? arg(v, 3) : ObjPtr();
    // fill goes only into places that are added; shrinking drops elements from the end and ignores
    // it.
    vals.resize(static_cast<size_t>(n), fill);
    return 0;
}
SQInteger array_reverse(HSQUIRRELVM v) {
    auto& vals = values_of(v);
    std::reverse(vals.begin(), vals.end());
    return 0;
}
SQInteger array_slice(HSQUIRRELVM v) {
    auto& vals = values_of(v);
    SQInteger start, end;
    // The last argument lets the start lie before the first element, so start, and end with it,
    // can still be negative below.
    if (!slice_range(v, static_cast<SQInteger>(vals.size()), start, end, true)) return SQ_ERROR;
    ObjPtr out = SQArray::make(v->shared(), 0);
    auto& part = obj_of<SQArray>(out)->values;
    // places before the first element hold null, and so may the whole slice when its end
    // is still negative too
    if (start < 0) part.resize(static_cast<size_t>(std::min<SQInteger>(end, 0) - start));
    // Clamping both bounds to 0 keeps the iterators inside the vector; when both are negative the
    // copied range is empty.
    part.insert(part.end(), vals.begin() + std::max<SQInteger>(start, 0),
                vals.begin() + std::max<SQInteger>(end, 0));
    return push_result(v, std::move(out));
}

// The heap sort scripts were written against, comparator calls included (an element is
// compared with itself too), on a private copy: a comparator that resizes the array can
// only change the order, never the memory read.
class heap_sorter {
public:
    heap_sorter(HSQUIRRELVM v, ObjPtr cmp, std::vector<ObjPtr> values)
        : v_(v), cmp_(std::move(cmp)), a_(std::move(values)) {}

    // False with the error set when a comparison failed.
    bool sort() {
        // Zero or one element returns without calling the comparator at all.
        if (a_.size() <= 1) return true;
        auto n = static_cast<SQInteger>(a_.size());
        // Builds a heap with the largest element at index 0. Children of i are 2i and 2i+1, so
        // node 0 has itself and node 1 as children. Starting at n / 2 covers the last parent: with
        // n = 5, node 2 has its only child at 4.
        for (SQInteger i = n / 2; i >= 0; --i)
            if (!sift(i, n - 1)) return false;
        // Each round swaps the largest remaining element to place i and repairs the heap in front
        // of it, so the sorted part grows from the back and sift must not look past i - 1.
        for (SQInteger i = n - 1; i >= 1; --i) {
            std::swap(a_[0], a_[static_cast<size_t>(i)]);
            if (!sift(0, i - 1)) return false;
        }
        return true;
    }
    std::vector<ObjPtr>& values() { return a_; }

private:
    // Moves the element at root down until no child is larger. Both subtrees must already be
    // heaps, and bottom is the last index that belongs to the heap.
    bool sift(SQInteger root, SQInteger bottom) {
        while (root * 2 <= bottom) {
            SQInteger child = root * 2, c = 0;
            // A child at bottom has no sibling, so reading child + 1 would leave the heap.
            if (child != bottom) {
                if (!compare(child, child + 1, c)) return false;
                // Picks the larger child and, on a tie, the second one. Equal elements can
                // therefore change places: the sort is not stable.
                if (c <= 0) ++child;
            }
            if (!compare(root, child, c)) return false;
            // the first node's first child is itself: a comparator that finds an element
            // smaller than itself would otherwise swap it with itself for ever
            if (c >= 0 || child == root) break;
            std::swap(a_[static_cast<size_t>(root)], a_[static_cast<size_t>(child)]);
            root = child;
        }
        return true;
    }
    // Sets out below, at or above zero as element x orders before, with or after y. On false, out
    // means nothing and sort() stops; array_sort then flags the error for the VM.
    bool compare(SQInteger x, SQInteger y, SQInteger& out) {
        // copies: the comparator runs script code while the values sit in the vector
        ObjPtr a = a_[static_cast<size_t>(x)], b = a_[static_cast<size_t>(y)];
        if (cmp_.is_null()) {
            try {
                out = v_->compare(a, b);
                return true;
            } catch (ScriptError&) {
                return false;
            }
        }
        // Function first, then this, then the two values: the root table serves as this, which is
        // why the call below counts 3 arguments.
        v_->push(cmp_);
        v_->push(v_->roottable);
        v_->push(a);
        v_->push(b);
        ObjPtr r;
        if (!v_->call(3, false, &r)) {
            // a thrown text stays; anything else thrown says only that the comparator failed
            if (v_->last_error._type != OT_STRING)
                v_->last_error = SQString::make(TXT_SORT_COMPARE);
            return false;
        }
        // Only numbers are accepted, so a comparator that returns true or false fails. A float is
        // reduced to an integer first and loses its fraction, so a comparator of floats does
        // better to return -1, 0 or 1 than a small difference.
        if (r._type == OT_INTEGER) {
            out = r._unVal.nInteger;
        } else if (r._type == OT_FLOAT) {
            out = float_to_int(r._unVal.fFloat);
        } else {
            v_->last_error = SQString::make(TXT_SORT_NUMERIC);
            return false;
        }
        return true;
    }

    HSQUIRRELVM v_;
    ObjPtr cmp_;
    std::vector<ObjPtr> a_;
};

SQInteger array_sort(HSQUIRRELVM v) {
    ObjPtr cmp = sq_gettop(v) >= 2 ? arg(v, 2) : ObjPtr();
    // A reference of its own keeps the array alive while the comparator runs script code.
    ObjPtr self = arg(v, 1);
    heap_sorter sorter(v, cmp, obj_of<SQArray>(self)->values);
    if (!sorter.sort()) {
        v->error_set_in_native = true;
        return SQ_ERROR;
    }
    // Written back only after a full sort, so an error leaves the sorter's partial order out of
    // the array. On success this replaces the whole contents, including whatever the comparator
    // did to the array meanwhile.
    obj_of<SQArray>(self)->values = std::move(sorter.values());
    return 0;
}

// ---------------------------------------------------------------- closures

SQInteger closure_call_common(HSQUIRRELVM v, bool raise, SQInteger first, SQInteger count) {
    ObjPtr fn = arg(v, 1);
    v->push(fn);
    // count includes the this for the callee. For f.call(env, 1, 2) the stack holds f, env, 1, 2,
    // so top is 4 and the wrappers pass first 2 and count 3.
    for (SQInteger i = 0; i < count; ++i) v->push(arg(v, first + i));
    ObjPtr r;
    // raise is the only difference between call and pcall; with either one a failure comes back to
    // the calling script as an error.
    if (!v->call(count, raise, &r)) {
        v->error_set_in_native = true;
        return SQ_ERROR;
    }
    return push_result(v, std::move(r));
}
SQInteger closure_call(HSQUIRRELVM v) { return closure_call_common(v, true, 2, sq_gettop(v) - 1); }
SQInteger closure_pcall(HSQUIRRELVM v) {
    return closure_call_common(v, false, 2, sq_gettop(v) - 1);
}
SQInteger closure_acall_common(HSQUIRRELVM v, bool raise) {
    ObjPtr fn = arg(v, 1);
    // Copied because the called function runs script code that may change or release the array.
    std::vector<ObjPtr> args = obj_of<SQArray>(arg(v, 2))->values;
    // The first element is the this of the call, so even a function without parameters needs an
    // array of one.
    if (args.empty()) return throw_text(v, TXT_WRONG_PARAMS);
    v->push(fn);
    for (auto& a : args) v->push(a);
    ObjPtr r;
    if (!v->call(static_cast<SQInteger>(args.size()), raise, &r)) {
        v->error_set_in_native = true;
        return SQ_ERROR;
    }
    return push_result(v, std::move(r));
}
SQInteger closure_acall(HSQUIRRELVM v) { return closure_acall_common(v, true); }
SQInteger closure_pacall(HSQUIRRELVM v) { return closure_acall_common(v, false); }
// The entry allows exactly two slots, so the new environment is on top of the stack, where
// sq_bindenv takes it; the bound closure it pushes is the result.
SQInteger closure_bindenv(HSQUIRRELVM v) { return SQ_FAILED(sq_bindenv(v, 1)) ? SQ_ERROR : 1; }
SQInteger closure_getinfos(HSQUIRRELVM v) {
    ObjPtr self = arg(v, 1);
    ObjPtr t = SQTable::make(v->shared());
    SQTable* tt = obj_of<SQTable>(t);
    // Script and native functions give tables with different slots. A script should look at
    // "native" before it reads the others.
    if (self._type == OT_CLOSURE) {
        auto* fp = obj_of<SQClosure>(self)->fp();
        tt->newslot(SQString::make("native"), ObjPtr::boolean(false));
        tt->newslot(SQString::make("name"), fp->name);
        tt->newslot(SQString::make("src"), fp->source);
        ObjPtr params = SQArray::make(v->shared(), 0);
        for (auto& p : fp->params) obj_of<SQArray>(params)->values.push_back(p);
        // A variadic function gets "..." as its last parameter name, so the length of the list is
        // one more than the number of stored names.
        if (fp->varargs) obj_of<SQArray>(params)->values.push_back(SQString::make("..."));
        tt->newslot(SQString::make("parameters"), params);
        tt->newslot(SQString::make("varargs"), ObjPtr::boolean(fp->varargs));
        ObjPtr defs = SQArray::make(v->shared(), 0);
        for (auto& d : obj_of<SQClosure>(self)->defaults)
            obj_of<SQArray>(defs)->values.push_back(d);
        tt->newslot(SQString::make("defparams"), defs);
    } else {
        auto* nc = obj_of<SQNativeClosure>(self);
        tt->newslot(SQString::make("native"), ObjPtr::boolean(true));
        tt->newslot(SQString::make("name"), nc->name);
        tt->newslot(SQString::make("paramscheck"), ObjPtr::integer(nc->nparamscheck));
        ObjPtr checks = SQArray::make(v->shared(), 0);
        for (auto m : nc->typecheck) obj_of<SQArray>(checks)->values.push_back(ObjPtr::integer(m));
        tt->newslot(SQString::make("typecheck"), checks);
    }
    return push_result(v, std::move(t));
}

// ---------------------------------------------------------------- classes and instances

SQInteger class_instance(HSQUIRRELVM v) {
    return SQ_FAILED(sq_createinstance(v, 1)) ? SQ_ERROR : 1;
}
SQInteger class_getattributes(HSQUIRRELVM v) {
    // The key is pushed again because sq_getattributes takes it from the top and leaves the
    // attributes there. The setter below does the same with key and value.
    sq_push(v, 2);
    return SQ_FAILED(sq_getattributes(v, 1)) ? SQ_ERROR : 1;
}
SQInteger class_setattributes(HSQUIRRELVM v) {
    sq_push(v, 2);
    sq_push(v, 3);
    return SQ_FAILED(sq_setattributes(v, 1)) ? SQ_ERROR : 1;
}
SQInteger instance_getclass(HSQUIRRELVM v) { return SQ_FAILED(sq_getclass(v, 1)) ? SQ_ERROR : 1; }

// ---------------------------------------------------------------- generators and threads

SQInteger generator_getstatus(HSQUIRRELVM v) {
    auto* g = obj_of<SQGenerator>(arg(v, 1));
    // Whatever is neither suspended nor running counts as dead.
    const char* s = g->state == GenState::suspended ? "suspended"
                    : g->state == GenState::running ? "running"
                                                    : "dead";
    return push_result(v, SQString::make(s));
}

// Passes the thread's outcome to the calling VM: its result, the value it
// suspended with, or its error.
SQInteger thread_outcome(HSQUIRRELVM v, SQVM* t, int r, ObjPtr& result) {
    // A suspended thread and a finished one both look like a plain result to the caller; getstatus
    // tells them apart afterwards.
    if (r == call_suspended) return push_result(v, t->suspend_value);
    if (r == call_done) return push_result(v, std::move(result));
    // Each VM has its own last_error, so it is copied over. Clearing error_reported lets the
    // calling VM treat it as an error not yet reported on its side.
    v->last_error = t->last_error;
    v->error_reported = false;
    v->error_set_in_native = true;
    return SQ_ERROR;
}
SQInteger thread_call(HSQUIRRELVM v) {
    ObjPtr self = arg(v, 1);
    SQVM* t = obj_of<SQVM>(self);
    // A thread that is running or suspended cannot be started again; a suspended one goes on
    // through thread_wakeup.
    if (t->state != SQ_VMSTATE_IDLE || t->thread_closure.is_null())
        return throw_text(v, TXT_THREAD_NOT_IDLE);
    SQInteger n = sq_gettop(v);
    t->push(t->thread_closure);
    // The function gets the thread's own root table as this, not the thread object it was called
    // on.
    t->push(t->roottable);
    for (SQInteger i = 2; i <= n; ++i) t->push(arg(v, i));
    ObjPtr result;
    // n fits without adjustment: v's count includes the thread itself, and the root table takes
    // its place. For t.call(7, 8) n is 3 and the arguments are root, 7, 8.
    int r = t->call_ex(n, true, &result);
    return thread_outcome(v, t, r, result);
}
SQInteger thread_wakeup(HSQUIRRELVM v) {
    ObjPtr self = arg(v, 1);
    SQVM* t = obj_of<SQVM>(self);
    if (t->state != SQ_VMSTATE_SUSPENDED) return throw_text(v, TXT_THREAD_NOT_SUSPENDED);
    // This value becomes the result of the suspend() call inside the thread, null when none is
    // given.
    ObjPtr value = sq_gettop(v) >= 2 ? arg(v, 2) : ObjPtr();
    ObjPtr result;
    int r = t->wakeup(std::move(value), true, &result, false);
    return thread_outcome(v, t, r, result);
}
SQInteger thread_getstatus(HSQUIRRELVM v) {
    SQVM* t = obj_of<SQVM>(arg(v, 1));
    // Both a thread not yet started and one that has finished report "idle".
    const char* s = t->state == SQ_VMSTATE_SUSPENDED ? "suspended"
                    : t->state == SQ_VMSTATE_RUNNING ? "running"
                                                     : "idle";
    return push_result(v, SQString::make(s));
}

SQInteger weakref_ref(HSQUIRRELVM v) {
    return push_result(v, ObjPtr(obj_of<SQWeakRef>(arg(v, 1))->target));
}

// ---------------------------------------------------------------- registration

struct Entry {
    const char* name;
    SQFUNCTION fn;
    // Counts this. A positive number must match exactly, a negative one is a minimum: 2 means this
    // and one argument, -2 means at least that many.
    SQInteger nparams;
    // One type letter for each slot starting with this, where a dot accepts any type; null means
    // no type check. Natives such as array_extend use their arguments without testing the type, so
    // loosening a mask means adding a test there.
    const char* mask;
};

// The name is used twice, as the key in the table and as the native's own name, which getinfos
// shows.
ObjPtr make_delegate(SQSharedState* ss, std::initializer_list<Entry> entries) {
    ObjPtr t = SQTable::make(ss);
    for (auto& e : entries)
        obj_of<SQTable>(t)->newslot(SQString::make(e.name),
                                    new_native(ss, e.fn, e.name, e.nparams, e.mask));
    return t;
}

}  // namespace

// Needs the VM's root table and shared state to exist already. The globals go into this VM's root
// table, but the delegates go into the shared state, where a second run would replace them for the
// VMs that share it.
void register_base_library(SQVM* v) {
    SQSharedState* ss = v->shared();
    SQTable* root = obj_of<SQTable>(v->roottable);
    const Entry globals[] = {
        {"array", base_array, -2, ".n"},
        {"seterrorhandler", base_seterrorhandler, 2, nullptr},
        {"setdebughook", base_setdebughook, 2, nullptr},
        {"enabledebuginfo", base_enabledebuginfo, 2, nullptr},
        {"getroottable", base_getroottable, 1, nullptr},
        {"setroottable", base_setroottable, 2, ".t"},
        {"getconsttable", base_getconsttable, 1, nullptr},
        {"setconsttable", base_setconsttable, 2, ".t"},
        {"assert", base_assert, 2, nullptr},
        {"print", base_print, 2, nullptr},
        {"compilestring", base_compilestring, -2, ".ss"},
        {"collectgarbage", base_collectgarbage, 1, nullptr},
        {"type", base_type, 2, nullptr},
        {"getstackinfos", base_getstackinfos, 2, ".n"},
        {"newthread", base_newthread, 2, ".c"},
        {"suspend", base_suspend, -1, nullptr},
    };
    for (auto& e : globals)
        root->newslot(SQString::make(e.name), new_native(ss, e.fn, e.name, e.nparams, e.mask));
    root->newslot(SQString::make("_version_"), SQString::make(SQUIRREL_VERSION));
    // Sizes in bytes written as plain numbers, not taken from sizeof, so they have to be kept in
    // step by hand with the script number types.
    root->newslot(SQString::make("_charsize_"), ObjPtr::integer(1));
    root->newslot(SQString::make("_intsize_"), ObjPtr::integer(4));
    root->newslot(SQString::make("_floatsize_"), ObjPtr::integer(4));

    ss->number_delegate = make_delegate(ss, {{"tofloat", num_tofloat, 1, nullptr},
                                             {"tostring", obj_tostring, 1, nullptr},
                                             {"tointeger", num_tointeger, 1, nullptr},
                                             {"tochar", num_tochar, 1, nullptr},
                                             {"weakref", num_self, 1, nullptr}});
    ss->string_delegate = make_delegate(ss, {{"len", obj_len, 1, nullptr},
                                             {"tointeger", str_tointeger, 1, nullptr},
                                             {"tofloat", str_tofloat, 1, nullptr},
                                             {"tostring", num_self, 1, nullptr},
                                             {"slice", str_slice, -2, "snn"},
                                             {"find", str_find, -2, "ssn"},
                                             {"tolower", str_tolower, 1, nullptr},
                                             {"toupper", str_toupper, 1, nullptr},
                                             {"weakref", obj_weakref, 1, nullptr}});
    ss->table_delegate = make_delegate(ss, {{"len", obj_len, 1, nullptr},
                                            {"rawget", obj_rawget, 2, nullptr},
                                            {"rawset", obj_rawset, 3, nullptr},
                                            {"rawdelete", table_rawdelete, 2, nullptr},
                                            {"rawin", obj_rawin, 2, nullptr},
                                            {"weakref", obj_weakref, 1, nullptr},
                                            {"tostring", obj_tostring, 1, nullptr},
                                            {"clear", obj_clear, 1, nullptr}});
    // sort has a minimum of -1 so that the comparator can be left out, while the mask still
    // demands a function when one is passed.
    ss->array_delegate = make_delegate(ss, {{"len", obj_len, 1, nullptr},
                                            {"append", array_append, 2, nullptr},
                                            {"push", array_append, 2, nullptr},
                                            {"extend", array_extend, 2, "aa"},
                                            {"pop", array_pop, 1, nullptr},
                                            {"top", array_top, 1, nullptr},
                                            {"insert", array_insert, 3, "an"},
                                            {"remove", array_remove, 2, "an"},
                                            {"resize", array_resize, -2, "an"},
                                            {"sort", array_sort, -1, "ac"},
                                            {"reverse", array_reverse, 1, nullptr},
                                            {"slice", array_slice, -2, "ann"},
                                            {"weakref", obj_weakref, 1, nullptr},
                                            {"tostring", obj_tostring, 1, nullptr},
                                            {"clear", obj_clear, 1, nullptr}});
    // The -2 makes the environment argument of call and pcall compulsory; closure_call_common
    // relies on it for the callee's this.
    ss->closure_delegate = make_delegate(ss, {{"call", closure_call, -2, nullptr},
                                              {"pcall", closure_pcall, -2, nullptr},
                                              {"acall", closure_acall, 2, ".a"},
                                              {"pacall", closure_pacall, 2, ".a"},
                                              {"weakref", obj_weakref, 1, nullptr},
                                              {"tostring", obj_tostring, 1, nullptr},
                                              {"bindenv", closure_bindenv, 2, ".x|y|t"},
                                              {"getinfos", closure_getinfos, 1, nullptr}});
    ss->class_delegate = make_delegate(ss, {{"instance", class_instance, 1, nullptr},
                                            {"getattributes", class_getattributes, 2, nullptr},
                                            {"setattributes", class_setattributes, 3, nullptr},
                                            {"rawin", obj_rawin, 2, nullptr},
                                            {"rawget", obj_rawget, 2, nullptr},
                                            {"rawset", obj_rawset, 3, nullptr},
                                            {"weakref", obj_weakref, 1, nullptr},
                                            {"tostring", obj_tostring, 1, nullptr}});
    ss->instance_delegate = make_delegate(ss, {{"getclass", instance_getclass, 1, nullptr},
                                               {"rawin", obj_rawin, 2, nullptr},
                                               {"rawget", obj_rawget, 2, nullptr},
                                               {"rawset", obj_rawset, 3, nullptr},
                                               {"weakref", obj_weakref, 1, nullptr},
                                               {"tostring", obj_tostring, 1, nullptr}});
    ss->generator_delegate = make_delegate(ss, {{"getstatus", generator_getstatus, 1, nullptr},
                                                {"weakref", obj_weakref, 1, nullptr},
                                                {"tostring", obj_tostring, 1, nullptr}});
    ss->thread_delegate = make_delegate(ss, {{"call", thread_call, -1, nullptr},
                                             {"wakeup", thread_wakeup, -1, nullptr},
                                             {"getstatus", thread_getstatus, 1, nullptr},
                                             {"weakref", obj_weakref, 1, nullptr},
                                             {"tostring", obj_tostring, 1, nullptr}});
    ss->weakref_delegate = make_delegate(ss, {{"ref", weakref_ref, 1, nullptr},
                                              {"weakref", obj_weakref, 1, nullptr},
                                              {"tostring", obj_tostring, 1, nullptr}});
}

}  // namespace sq
