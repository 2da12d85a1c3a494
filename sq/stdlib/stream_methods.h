// The methods a "file" and a "blob" share: readn, writen, readblob, writeblob, seek, tell,
// len, eos and flush, over whichever of the two the instance holds.
#pragma once
#include <squirrel.h>

#include <cstdint>
#include <memory>
#include <span>

#include "sq/stdlib/script_file.h"

namespace sqstd {

class script_stream {
public:
    virtual ~script_stream() = default;
    virtual size_t read(void* buffer, size_t bytes) = 0;
    virtual size_t write(const void* buffer, size_t bytes) = 0;
    virtual bool seek(int64_t offset, script_file::origin from) = 0;
    virtual int64_t tell() = 0;
    virtual int64_t length() = 0;
    virtual bool at_end() = 0;
    virtual bool flush() = 0;
};

// The stream of the file or blob instance at idx; nullptr (no error set) for anything else.
script_stream* stream_at(HSQUIRRELVM v, SQInteger idx);

// The stream of the instance at idx when the instance carries `typetag`; nullptr otherwise.
script_stream* tagged_stream_at(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag);

// Makes `stream` the instance's own, released with it; a stream it held before is released.
void attach_stream(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag,
                   std::unique_ptr<script_stream> stream);

std::span<const SQRegFunction> stream_methods();

// The instance's stream object is released through this hook.
SQInteger release_stream(SQUserPointer p, SQInteger size);

}  // namespace sqstd
