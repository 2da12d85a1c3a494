/*
 * Gives scripts binary reading, writing and positioning on an instance that holds a script_stream.
 * Each method finds the stream through stream_at, which tries the file tag and then the blob tag,
 * reads its arguments from stack index 2 upward, and returns 1 when it pushed a result or 0 for
 * null. attach_stream hands a stream to an instance together with the hook release_stream, which
 * later deletes it, so the instance is the stream's only owner.
 */
#include "sq/stdlib/stream_methods.h"

#include <sqstdblob.h>

#include <cstring>
#include <memory>
#include <string>

#include "sq/stdlib/registration.h"

namespace sqstd {
namespace {

SQInteger no_stream(HSQUIRRELVM v) { return sq_throwerror(v, "invalid stream object"); }

// A short read counts as failure, but the bytes it did take are not put back: the position stays
// where the read left it.
bool read_exact(script_stream& s, void* buffer, size_t bytes) {
    return s.read(buffer, bytes) == bytes;
}

// Copies the raw bytes into the value, so the data is taken in the byte order of the machine, with
// sizeof(T) fixing how many bytes are used.
template <class T>
bool read_value(script_stream& s, T& out) {
    return read_exact(s, &out, sizeof out);
}

SQInteger stream_readn(HSQUIRRELVM v) {
    script_stream* s = stream_at(v, 1);
    if (!s) return no_stream(v);
    SQInteger type = 0;
    // The format is the character code as a number: a script passes 'i', which arrives here as
    // 105.
    sq_getinteger(v, 2, &type);
    bool ok = false;
    switch (type) {
        // Both letters mean 32 bits, whatever the width of SQInteger.
        case 'l':
        case 'i': {
            int32_t x;
            if ((ok = read_value(*s, x))) sq_pushinteger(v, x);
            break;
        }
        // The signed and unsigned forms differ only in how the value widens: the bytes FF FF give
        // -1 for 's' and 65535 for 'w'. The same holds for 'c' and 'b' with one byte.
        case 's': {
            int16_t x;
            if ((ok = read_value(*s, x))) sq_pushinteger(v, x);
            break;
        }
        case 'w': {
            uint16_t x;
            if ((ok = read_value(*s, x))) sq_pushinteger(v, x);
            break;
        }
        case 'c': {
            int8_t x;
            if ((ok = read_value(*s, x))) sq_pushinteger(v, x);
            break;
        }
        case 'b': {
            uint8_t x;
            if ((ok = read_value(*s, x))) sq_pushinteger(v, x);
            break;
        }
        case 'f': {
            float x;
            if ((ok = read_value(*s, x))) sq_pushfloat(v, x);
            break;
        }
        case 'd': {
            double x;
            // Takes eight bytes from the stream even where SQFloat is a float, in which case
            // precision is lost here.
            if ((ok = read_value(*s, x))) sq_pushfloat(v, static_cast<SQFloat>(x));
            break;
        }
        default:
            return sq_throwerror(v, "invalid format");
    }
    if (!ok) return sq_throwerror(v, "io error");
    return 1;
}

SQInteger stream_writen(HSQUIRRELVM v) {
    script_stream* s = stream_at(v, 1);
    if (!s) return no_stream(v);
    SQInteger type = 0, i = 0;
    SQFloat f = 0;
    sq_getinteger(v, 3, &type);
    // The value is fetched both as integer and as float, since the format decides which is used.
    // Squirrel converts between the two: 3.7 written as 'i' stores 3, and 3 written as 'f' stores
    // 3.0.
    sq_getinteger(v, 2, &i);
    sq_getfloat(v, 2, &f);
    auto put = [&](const auto& x) { return s->write(&x, sizeof x) == sizeof x; };
    bool ok;
    switch (type) {
        case 'l':
        case 'i':
            ok = put(int32_t(i));
            break;
        case 's':
            // The narrowing casts keep the low bits and report nothing: 65537 written as 's'
            // stores 1, and 300 written as 'b' stores 44.
            ok = put(int16_t(i));
            break;
        case 'w':
            ok = put(uint16_t(i));
            break;
        case 'c':
            ok = put(int8_t(i));
            break;
        case 'b':
            ok = put(uint8_t(i));
            break;
        case 'f':
            ok = put(float(f));
            break;
        case 'd':
            ok = put(double(f));
            break;
        default:
            return sq_throwerror(v, "invalid format");
    }
    if (!ok) return sq_throwerror(v, "io error");
    return 0;
}

// Reads in bounded chunks, so a large size asked of a short stream allocates only what the
// stream really holds.
SQInteger stream_readblob(HSQUIRRELVM v) {
    script_stream* s = stream_at(v, 1);
    if (!s) return no_stream(v);
    SQInteger size = 0;
    sq_getinteger(v, 2, &size);
    if (size < 0) return sq_throwerror(v, "invalid size");
    std::string bytes;
    constexpr size_t chunk = 64 * 1024;
    // A request for 100000 bytes asks for 65536 and then 34464. If the second read gives only 10,
    // the loop ends with 65546 bytes.
    while (bytes.size() < size_t(size)) {
        size_t want = std::min(chunk, size_t(size) - bytes.size());
        size_t at = bytes.size();
        bytes.resize(at + want);
        size_t got = s->read(bytes.data() + at, want);
        // Cuts off the part the read did not fill, so the string's size is the count of real
        // bytes.
        bytes.resize(at + got);
        if (got < want) break;
    }
    // Only a read that got nothing is an error. A partial read returns a shorter blob, and a size
    // of 0 returns an empty one.
    if (size > 0 && bytes.empty()) return sq_throwerror(v, "no data left to read");
    // The blob class is looked up now, so a library registered later is found.
    SQInteger top = sq_gettop(v);
    SQUserPointer data = sqstd_createblob(v, SQInteger(bytes.size()));
    // Success is judged by the stack having grown by the new blob, not by the returned pointer.
    if (sq_gettop(v) == top) return sq_throwerror(v, "the blob library is not available");
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    return 1;
}

SQInteger stream_writeblob(HSQUIRRELVM v) {
    script_stream* s = stream_at(v, 1);
    if (!s) return no_stream(v);
    SQUserPointer data = nullptr;
    if (SQ_FAILED(sqstd_getblob(v, 2, &data))) return sq_throwerror(v, "blob expected");
    size_t size = size_t(sqstd_getblobsize(v, 2));
    // An empty blob succeeds without touching the stream.
    if (size && s->write(data, size) != size) return sq_throwerror(v, "io error");
    return 0;
}

SQInteger stream_seek(HSQUIRRELVM v) {
    script_stream* s = stream_at(v, 1);
    if (!s) return no_stream(v);
    SQInteger offset = 0, origin = 'b';
    sq_getinteger(v, 2, &offset);
    // The origin is optional, and without it the offset counts from the beginning.
    if (sq_gettop(v) >= 3) sq_getinteger(v, 3, &origin);
    script_file::origin from;
    switch (origin) {
        case 'b':
            from = script_file::origin::begin;
            break;
        case 'c':
            from = script_file::origin::current;
            break;
        case 'e':
            from = script_file::origin::end;
            break;
        default:
            return sq_throwerror(v, "invalid origin");
    }
    if (!s->seek(offset, from)) return sq_throwerror(v, "seek failed");
    return 0;
}

SQInteger stream_tell(HSQUIRRELVM v) {
    script_stream* s = stream_at(v, 1);
    if (!s) return no_stream(v);
    sq_pushinteger(v, SQInteger(s->tell()));
    return 1;
}

SQInteger stream_len(HSQUIRRELVM v) {
    script_stream* s = stream_at(v, 1);
    if (!s) return no_stream(v);
    sq_pushinteger(v, SQInteger(s->length()));
    return 1;
}

// Non-null when at the end, null otherwise, as the scripts test it.
SQInteger stream_eos(HSQUIRRELVM v) {
    script_stream* s = stream_at(v, 1);
    if (!s) return no_stream(v);
    if (!s->at_end()) return 0;
    sq_pushinteger(v, 1);
    return 1;
}

SQInteger stream_flush(HSQUIRRELVM v) {
    script_stream* s = stream_at(v, 1);
    if (!s) return no_stream(v);
    // A failed flush returns null to the script instead of raising an error, unlike a failed
    // write.
    if (!s->flush()) return 0;
    sq_pushinteger(v, 1);
    return 1;
}

// The counts include the instance itself, so 2 means one argument. The -2 of seek means at least
// two, which leaves room for the optional origin. In the masks x is an instance and n a number,
// and the bodies rely on these checks when they ignore the results of sq_getinteger.
const SQRegFunction methods[] = {
    {"readn", stream_readn, 2, "xn"},
    {"writen", stream_writen, 3, "xnn"},
    {"readblob", stream_readblob, 2, "xn"},
    {"writeblob", stream_writeblob, 2, "xx"},
    {"seek", stream_seek, -2, "xnn"},
    {"tell", stream_tell, 1, "x"},
    {"len", stream_len, 1, "x"},
    {"eos", stream_eos, 1, "x"},
    {"flush", stream_flush, 1, "x"},
};

}  // namespace

script_stream* stream_at(HSQUIRRELVM v, SQInteger idx) {
    if (script_stream* s = tagged_stream_at(v, idx, file_type_tag())) return s;
    return tagged_stream_at(v, idx, blob_type_tag());
}

script_stream* tagged_stream_at(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag) {
    SQUserPointer p = nullptr;
    // The tag must match before the pointer is cast, as the cast itself checks nothing. An
    // instance with the right tag but no stream attached yet also gives nullptr.
    if (sq_gettype(v, idx) != OT_INSTANCE || SQ_FAILED(sq_getinstanceup(v, idx, &p, typetag)))
        return nullptr;
    return static_cast<script_stream*>(p);
}

void attach_stream(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag,
                   std::unique_ptr<script_stream> stream) {
    if (script_stream* old = tagged_stream_at(v, idx, typetag)) release_stream(old, 0);
    // Stored as a script_stream pointer, the very type that tagged_stream_at and release_stream
    // cast back to. A pointer to a derived class stored here could come back wrong.
    sq_setinstanceup(v, idx, stream.release());
    sq_setreleasehook(v, idx, release_stream);
}

std::span<const SQRegFunction> stream_methods() { return methods; }

SQInteger release_stream(SQUserPointer p, SQInteger) {
    // The virtual destructor runs the derived cleanup when owner goes out of scope; a null pointer
    // does nothing.
    std::unique_ptr<script_stream> owner(static_cast<script_stream*>(p));
    return 1;
}

}  // namespace sqstd
