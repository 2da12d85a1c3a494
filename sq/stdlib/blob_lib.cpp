/*
 * Gives scripts a growable byte buffer as a class that works like a stream, plus global functions
 * that reinterpret numbers or swap their bytes. The buffer is a C++ object attached to the script
 * instance under the blob type tag. Methods that need an existing buffer fetch it back by that tag
 * and raise an error when there is none. The C functions at the end create a blob, hand out its
 * bytes and size, and register the class together with the shared stream methods.
 */
#include <sqstdblob.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "sq/stdlib/registration.h"
#include "sq/stdlib/stream_methods.h"

namespace {

using sqstd::script_file;

// A byte buffer with a position; writing past the end grows it.
class blob_stream final : public sqstd::script_stream {
public:
    // The bytes start as zeros and the position at 0, so a first write overwrites the initial
    // bytes instead of appending to them.
    explicit blob_stream(size_t size) : bytes_(size) {}

    // Gives fewer bytes than asked for near the end: with 10 bytes and the position at 8, a read
    // of 4 copies 2 and leaves the position at 10. At the end it returns 0.
    size_t read(void* buffer, size_t n) override {
        size_t left = pos_ < bytes_.size() ? bytes_.size() - pos_ : 0;
        n = std::min(n, left);
        // An empty vector may have a null data(), which memcpy must not be given even for zero
        // bytes.
        if (n) std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }
    size_t write(const void* buffer, size_t n) override {
        if (n == 0) return 0;
        // The source may be this blob's own bytes (a blob written into itself): growing would
        // free them before they are copied, so such a source is copied out first.
        std::vector<unsigned char> own_copy;
        // The copy is made only when the write grows the buffer; without growth the bytes stay
        // where they are and memmove copes with the overlap.
        if (pos_ + n > bytes_.size() && inside_bytes(buffer)) {
            const auto* from = static_cast<const unsigned char*>(buffer);
            own_copy.assign(from, from + n);
            buffer = own_copy.data();
        }
        // Grows just as far as the write reaches: 4 bytes at position 8 of a 10-byte blob
        // overwrite two and make the size 12.
        if (pos_ + n > bytes_.size()) bytes_.resize(pos_ + n);
        std::memmove(bytes_.data() + pos_, buffer, n);  // in place, the ranges may overlap
        pos_ += n;
        return n;
    }
    bool seek(int64_t offset, script_file::origin from) override {
        int64_t base = from == script_file::origin::begin     ? 0
                       : from == script_file::origin::current ? int64_t(pos_)
                                                              : int64_t(bytes_.size());
        int64_t target = base + offset;
        // The end itself is a valid target but nothing beyond it, so a later write never leaves a
        // gap. A refused seek keeps the old position. From the end of 10 bytes, offset -4 gives 6
        // and offset 1 fails.
        if (target < 0 || target > int64_t(bytes_.size())) return false;
        pos_ = size_t(target);
        return true;
    }
    int64_t tell() override { return int64_t(pos_); }
    int64_t length() override { return int64_t(bytes_.size()); }
    bool at_end() override { return pos_ >= bytes_.size(); }
    bool flush() override { return true; }

    // Changing the length through this reference skips the position adjustment that resize()
    // makes.
    std::vector<unsigned char>& bytes() { return bytes_; }
    void resize(size_t size) {
        bytes_.resize(size);
        // Shrinking below the position would leave it past the end, so it moves back to the new
        // end.
        if (pos_ > size) pos_ = size;
    }

private:
    // Uses std::less and std::less_equal because the built-in operators give no dependable order
    // for pointers into unrelated buffers.
    bool inside_bytes(const void* p) const {
        std::less_equal<const void*> le;
        std::less<const void*> lt;
        return !bytes_.empty() && le(bytes_.data(), p) && lt(p, bytes_.data() + bytes_.size());
    }

    std::vector<unsigned char> bytes_;
    size_t pos_ = 0;
};

// The downcast relies on the tag: only a blob_stream may be attached under blob_type_tag(). The
// result can be null, so callers test it before use.
blob_stream* blob_at(HSQUIRRELVM v, SQInteger idx) {
    return static_cast<blob_stream*>(sqstd::tagged_stream_at(v, idx, sqstd::blob_type_tag()));
}

void attach(HSQUIRRELVM v, SQInteger idx, std::unique_ptr<blob_stream> blob) {
    sqstd::attach_stream(v, idx, sqstd::blob_type_tag(), std::move(blob));
}

SQInteger invalid_blob(HSQUIRRELVM v) { return sq_throwerror(v, "invalid blob object"); }

SQInteger blob_constructor(HSQUIRRELVM v) {
    SQInteger size = 0;
    // Without an argument the blob starts empty. The sign is tested before the conversion to
    // size_t, which would turn -1 into a huge size.
    if (sq_gettop(v) >= 2) sq_getinteger(v, 2, &size);
    if (size < 0) return sq_throwerror(v, "cannot create blob with negative size");
    attach(v, 1, std::make_unique<blob_stream>(size_t(size)));
    return 0;
}

SQInteger blob_resize(HSQUIRRELVM v) {
    blob_stream* b = blob_at(v, 1);
    if (!b) return invalid_blob(v);
    SQInteger size = 0;
    sq_getinteger(v, 2, &size);
    if (size < 0) return sq_throwerror(v, "negative size");
    b->resize(size_t(size));
    return 0;
}

template <size_t Width>
SQInteger blob_swap(HSQUIRRELVM v) {
    blob_stream* b = blob_at(v, 1);
    if (!b) return invalid_blob(v);
    auto& bytes = b->bytes();
    // Reverses each complete group of Width bytes in place. With Width 4 and 10 bytes, the groups
    // at 0 and 4 are reversed and bytes 8 and 9 stay as they are.
    for (size_t i = 0; i + Width <= bytes.size(); i += Width)
        for (size_t k = 0; k < Width / 2; ++k) std::swap(bytes[i + k], bytes[i + Width - 1 - k]);
    return 0;
}

// Reads the index from stack slot 2 and accepts it only when it is an integer inside the buffer; a
// float is refused even if its value is whole. On false, index may be unset, so callers must not
// use it.
bool index_at(HSQUIRRELVM v, blob_stream& b, SQInteger& index) {
    if (sq_gettype(v, 2) != OT_INTEGER) return false;
    sq_getinteger(v, 2, &index);
    return index >= 0 && size_t(index) < b.bytes().size();
}

SQInteger blob_get(HSQUIRRELVM v) {
    blob_stream* b = blob_at(v, 1);
    if (!b) return invalid_blob(v);
    SQInteger index;
    if (!index_at(v, *b, index)) return sq_throwerror(v, "index out of range");
    sq_pushinteger(v, b->bytes()[size_t(index)]);
    return 1;
}

// Stores the low byte, as a C assignment to an unsigned char would.
SQInteger blob_set(HSQUIRRELVM v) {
    blob_stream* b = blob_at(v, 1);
    if (!b) return invalid_blob(v);
    SQInteger index, value = 0;
    if (!index_at(v, *b, index)) return sq_throwerror(v, "index out of range");
    sq_getinteger(v, 3, &value);
    b->bytes()[size_t(index)] = static_cast<unsigned char>(value);
    // The result is the value as passed, not the stored byte: assigning 300 stores 44 but yields
    // 300.
    sq_push(v, 3);
    return 1;
}

// Steps an iteration: null asks for the first index, an integer for the one after it. Returning 0
// pushes no value, which ends the loop, at once for an empty blob. For 3 bytes the indices are 0,
// 1, 2.
SQInteger blob_nexti(HSQUIRRELVM v) {
    blob_stream* b = blob_at(v, 1);
    if (!b) return invalid_blob(v);
    SQInteger next = 0;
    if (sq_gettype(v, 2) != OT_NULL) {
        if (SQ_FAILED(sq_getinteger(v, 2, &next)))
            return sq_throwerror(v, "internal error (_nexti) wrong argument type");
        ++next;
    }
    if (next < 0 || size_t(next) >= b->bytes().size()) return 0;
    sq_pushinteger(v, next);
    return 1;
}

// A cloned blob gets its own copy of the bytes.
SQInteger blob_cloned(HSQUIRRELVM v) {
    blob_stream* original = blob_at(v, 2);
    if (!original) return invalid_blob(v);
    auto copy = std::make_unique<blob_stream>(0);
    // Only the bytes are taken over; the clone's position starts at 0 wherever the original's
    // stands.
    copy->bytes() = original->bytes();
    attach(v, 1, std::move(copy));
    return 0;
}

// Copies the bit pattern with memcpy, since reading a float through an integer pointer would break
// the aliasing rules. 1.0 gives 0x3F800000.
uint32_t float_bits(SQFloat f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
SQFloat bits_float(uint32_t u) {
    SQFloat f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
// Reverses the four bytes: 0x11223344 becomes 0x44332211.
uint32_t byte_swap32(uint32_t u) {
    return (u >> 24) | ((u >> 8) & 0xFF00) | ((u << 8) & 0xFF0000) | (u << 24);
}

SQInteger global_castf2i(HSQUIRRELVM v) {
    SQFloat f = 0;
    sq_getfloat(v, 2, &f);
    sq_pushinteger(v, SQInteger(float_bits(f)));
    return 1;
}

SQInteger global_casti2f(HSQUIRRELVM v) {
    SQInteger i = 0;
    sq_getinteger(v, 2, &i);
    sq_pushfloat(v, bits_float(uint32_t(i)));
    return 1;
}

// The 16-bit value with its two bytes exchanged: 0 to 65535 whatever the higher bits held.
SQInteger global_swap2(HSQUIRRELVM v) {
    SQInteger i = 0;
    sq_getinteger(v, 2, &i);
    uint32_t u = uint32_t(i);
    sq_pushinteger(v, SQInteger(((u & 0xFF) << 8) | ((u >> 8) & 0xFF)));
    return 1;
}

SQInteger global_swap4(HSQUIRRELVM v) {
    SQInteger i = 0;
    sq_getinteger(v, 2, &i);
    sq_pushinteger(v, SQInteger(byte_swap32(uint32_t(i))));
    return 1;
}

SQInteger global_swapfloat(HSQUIRRELVM v) {
    SQFloat f = 0;
    sq_getfloat(v, 2, &f);
    sq_pushfloat(v, bits_float(byte_swap32(float_bits(f))));
    return 1;
}

std::vector<SQRegFunction> blob_methods() {
    std::vector<SQRegFunction> m = {
        {"constructor", blob_constructor, -1, "xn"},
        {"resize", blob_resize, 2, "xn"},
        {"swap2", blob_swap<2>, 1, "x"},
        {"swap4", blob_swap<4>, 1, "x"},
        {"_set", blob_set, 3, "xnn"},
        {"_get", blob_get, 2, "x."},
        {"_nexti", blob_nexti, 2, "x."},
        {"_cloned", blob_cloned, 2, "xx"},
    };
    // The shared stream methods join the blob's own, so one class registration covers both.
    for (const SQRegFunction& f : sqstd::stream_methods()) m.push_back(f);
    return m;
}

const SQRegFunction blob_globals[] = {
    {"castf2i", global_castf2i, 2, ".n"},     {"casti2f", global_casti2f, 2, ".n"},
    {"swap2", global_swap2, 2, ".n"},         {"swap4", global_swap4, 2, ".n"},
    {"swapfloat", global_swapfloat, 2, ".n"},
};

}  // namespace

// Leaves the new instance on the stack and returns its bytes, or returns null for a negative size
// or when the class or instance cannot be had.
SQUserPointer sqstd_createblob(HSQUIRRELVM v, SQInteger size) {
    if (size < 0) return nullptr;
    SQInteger top = sq_gettop(v);
    if (!sqstd::push_registered_class(v, sqstd::blob_class_key)) return nullptr;
    if (SQ_FAILED(sq_createinstance(v, -1))) {
        sq_settop(v, top);
        return nullptr;
    }
    // Drops the class from beneath the instance, so the instance is all that the call leaves
    // behind.
    sq_remove(v, -2);
    auto blob = std::make_unique<blob_stream>(size_t(size));
    // Taken before ownership moves to the instance. Moving the unique_ptr does not move the bytes,
    // so the pointer holds until a resize or a growing write reallocates them.
    unsigned char* data = blob->bytes().data();
    attach(v, -1, std::move(blob));
    return data;
}

SQRESULT sqstd_getblob(HSQUIRRELVM v, SQInteger idx, SQUserPointer* ptr) {
    blob_stream* b = blob_at(v, idx);
    if (!b) return sq_throwerror(v, "not a blob");
    *ptr = b->bytes().data();
    return SQ_OK;
}

// Returns -1 for a value that is no blob, which keeps it apart from an empty blob's 0.
SQInteger sqstd_getblobsize(HSQUIRRELVM v, SQInteger idx) {
    blob_stream* b = blob_at(v, idx);
    return b ? SQInteger(b->bytes().size()) : -1;
}

SQRESULT sqstd_register_bloblib(HSQUIRRELVM v) {
    std::vector<SQRegFunction> methods = blob_methods();
    SQRESULT r =
        sqstd::register_class(v, "blob", sqstd::blob_type_tag(), sqstd::blob_class_key, methods);
    sqstd::register_functions(v, -1, blob_globals);
    return r;
}
