// The value records of saves, "system" bodies and "com" functions: a 4-byte type tag, then
// the payload. Containers nest at most 200 deep, both ways, and a cycle is cut; input is
// outside data, so a count is checked against the bytes present before anything is made.
#include <cstring>
#include <vector>

#include "base/buffer_io.h"
#include "base/error.h"
#include "squirrel/veltra.h"

namespace {

constexpr size_t depth_limit = 200;
constexpr size_t string_limit = 255;
// The smallest pair: a key tag and a value tag.
constexpr uint64_t smallest_pair = 8;

uint32_t u32_of(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// Collects the whole value, then hands it to the stream in one write.
class value_writer {
public:
    explicit value_writer(Veltra& vm) : vm_(vm), v_(vm.vm()) {}

    void write(SQInteger index) {
        const SQObjectType type = sq_gettype(v_, index);
        switch (type) {
            case OT_ARRAY:
            case OT_TABLE:
                return write_container(index, type);
            case OT_CLOSURE:
                return write_closure(index);
            default:
                break;
        }
        put_u32(uint32_t(type));
        switch (type) {
            case OT_BOOL: {
                SQBool value = SQFalse;
                sq_getbool(v_, index, &value);
                bytes_.push_back(value ? 1 : 0);
                break;
            }
            case OT_INTEGER: {
                SQInteger value = 0;
                sq_getinteger(v_, index, &value);
                put_u32(uint32_t(value));
                break;
            }
            case OT_FLOAT: {
                SQFloat value = 0;
                sq_getfloat(v_, index, &value);
                uint32_t bits;
                std::memcpy(&bits, &value, 4);
                put_u32(bits);
                break;
            }
            case OT_STRING:
                write_string(index);
                break;
            default:
                break;
        }
    }

    void flush(stream_out& out) { out.write(bytes_.data(), uint32_t(bytes_.size())); }

private:
    void put_u32(uint32_t value) {
        const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                                  uint8_t(value >> 24)};
        bytes_.insert(bytes_.end(), bytes, bytes + 4);
    }

    // The saved-string form: a length byte, then the bytes up to the first NUL, at most 255.
    void write_string(SQInteger index) {
        const SQChar* text = "";
        if (SQ_FAILED(sq_getstring(v_, index, &text))) text = "";
        const size_t length = size_t(sq_getsize(v_, index));
        size_t kept = strnlen(text, length);
        if (kept > string_limit) kept = string_limit;
        if (kept != length)
            log_error("Veltra::WriteValue: string of %d bytes cut to %d", int(length), int(kept));
        bytes_.push_back(uint8_t(kept));
        bytes_.insert(bytes_.end(), text, text + kept);
    }

    void write_null() { put_u32(uint32_t(OT_NULL)); }

    void refuse(bool& logged, const char* why) {
        if (!logged) log_error("Veltra::WriteValue: %s", why);
        logged = true;
        write_null();
    }

    void write_container(SQInteger index, SQObjectType type) {
        HSQOBJECT self;
        sq_getstackobj(v_, index, &self);
        for (const void* open : path_)
            if (open == self._unVal.pRefCounted)
                return refuse(cycle_logged_, "cyclic value written as null");
        if (path_.size() >= depth_limit)
            return refuse(depth_logged_, "nesting over 200 written as null");
        put_u32(uint32_t(type));
        put_u32(uint32_t(sq_getsize(v_, index)));
        path_.push_back(self._unVal.pRefCounted);
        const SQInteger iterator = sq_gettop(v_) + 1;
        sq_pushnull(v_);
        while (SQ_SUCCEEDED(sq_next(v_, index))) {
            write(iterator + 1);
            write(iterator + 2);
            sq_pop(v_, 2);
        }
        sq_settop(v_, iterator - 1);
        path_.pop_back();
    }

    // Serialised aside first: a refused closure must leave no bare tag behind.
    void write_closure(SQInteger index) {
        buffer_io closure;
        sq_push(v_, index);
        const SQRESULT result =
            sq_writeclosure(v_, &closure_write_fn, static_cast<stream_out*>(&closure));
        sq_poptop(v_);
        if (SQ_FAILED(result)) {
            vm_.LogLastError("Veltra::WriteValue");
            return write_null();
        }
        put_u32(uint32_t(OT_CLOSURE));
        bytes_.insert(bytes_.end(), closure.bytes().begin(), closure.bytes().end());
    }

    Veltra& vm_;
    HSQUIRRELVM v_;
    std::vector<uint8_t> bytes_;
    std::vector<const void*> path_;
    bool cycle_logged_ = false;
    bool depth_logged_ = false;
};

// After the first damaged record nothing more is read: the enclosing containers keep what
// was read up to it, and the damaged value itself reads as null.
class value_reader {
public:
    value_reader(Veltra& vm, stream_in& in) : vm_(vm), v_(vm.vm()), in_(in) {}

    void read(bool first) {
        uint8_t tag_bytes[4];
        const uint32_t got = in_.read(tag_bytes, 4);
        if (got == 0 && first) {
            sq_pushnull(v_);
            return;
        }
        if (got != 4) return damaged("short record");
        const SQObjectType type = SQObjectType(u32_of(tag_bytes));
        switch (type) {
            case OT_BOOL: {
                uint8_t byte;
                if (!take(&byte, 1)) return damaged("short record");
                sq_pushbool(v_, byte != 0 ? SQTrue : SQFalse);
                return;
            }
            case OT_INTEGER:
            case OT_FLOAT: {
                uint8_t bytes[4];
                if (!take(bytes, 4)) return damaged("short record");
                const uint32_t bits = u32_of(bytes);
                if (type == OT_INTEGER) return sq_pushinteger(v_, SQInteger(bits));
                SQFloat value;
                std::memcpy(&value, &bits, 4);
                return sq_pushfloat(v_, value);
            }
            case OT_STRING:
                return read_string();
            case OT_ARRAY:
            case OT_TABLE:
                return read_container(type);
            case OT_CLOSURE:
                return read_closure();
            default:
                return sq_pushnull(v_);
        }
    }

private:
    bool take(void* buffer, uint32_t count) { return in_.read(buffer, count) == count; }

    void damaged(const char* reason) {
        log_error("Veltra::ReadValue: %s", reason);
        failed_ = true;
        sq_pushnull(v_);
    }

    void read_string() {
        uint8_t length;
        char text[256];
        if (!take(&length, 1) || !take(text, length)) return damaged("short record");
        sq_pushstring(v_, text, SQInteger(strnlen(text, length)));
    }

    void read_container(SQObjectType type) {
        if (depth_ >= depth_limit) return damaged("nesting over 200");
        uint8_t count_bytes[4];
        if (!take(count_bytes, 4)) return damaged("short record");
        const int32_t count = int32_t(u32_of(count_bytes));
        if (count < 0) return damaged("negative count");
        if (uint64_t(count) * smallest_pair > in_.remaining())
            return damaged("count beyond the data");
        if (type == OT_ARRAY)
            sq_newarray(v_, count);
        else
            sq_newtable(v_);
        const SQInteger container = sq_gettop(v_);
        ++depth_;
        for (int32_t i = 0; i < count && !failed_; ++i) {
            read(false);
            // A damaged value still goes in (null, or the part read of a container); a
            // damaged key leaves the pair out. The VM refusing a key is not reported.
            if (!failed_) {
                read(false);
                if (type == OT_ARRAY)
                    sq_set(v_, container);
                else
                    sq_newslot(v_, container, SQFalse);
            }
            sq_settop(v_, container);
        }
        --depth_;
    }

    void read_closure() {
        if (SQ_SUCCEEDED(sq_readclosure(v_, &closure_read_fn, static_cast<stream_in*>(&in_))))
            return;
        vm_.LogLastError("Veltra::ReadValue");
        failed_ = true;
        sq_pushnull(v_);
    }

    Veltra& vm_;
    HSQUIRRELVM v_;
    stream_in& in_;
    size_t depth_ = 0;
    bool failed_ = false;
};

}  // namespace

void Veltra::WriteValue(stream_out& out) {
    Section section(v_);
    value_writer writer(*this);
    writer.write(sq_gettop(v_));
    writer.flush(out);
}

void Veltra::ReadValue(stream_in& in) { value_reader(*this, in).read(true); }
