/*
 * Adapts a script library file handle to the engine's stream interfaces, using the handle's own
 * position as the one cursor for reads and writes. A failed transfer counts as 0 bytes.
 */
#include "squirrel/sqfile_stream.h"

uint32_t sqfile_stream::read(void* buffer, uint32_t count) {
    if (count == 0) return 0;
    SQInteger got = sqstd_fread(buffer, 1, SQInteger(count), file_);
    return got > 0 ? uint32_t(got) : 0;
}

uint32_t sqfile_stream::write(const void* buffer, uint32_t count) {
    // The file may grow: the next size() measures again.
    size_ = 0;
    if (count == 0) return 0;
    SQInteger put = sqstd_fwrite(const_cast<void*>(buffer), 1, SQInteger(count), file_);
    return put > 0 ? uint32_t(put) : 0;
}

uint32_t sqfile_stream::size() const {
    if (size_ != 0) return size_;
    SQInteger here = sqstd_ftell(file_);
    sqstd_fseek(file_, 0, SQ_SEEK_END);
    SQInteger end = sqstd_ftell(file_);
    // Puts the cursor back, or the next transfer would continue at the end.
    sqstd_fseek(file_, here, SQ_SEEK_SET);
    size_ = end > 0 ? uint32_t(end) : 0;
    return size_;
}

// A seek may go past the end; nothing is left there.
uint32_t sqfile_stream::remaining() const {
    uint32_t end = size(), position = tell();
    // Position 12 in a 10-byte file gives 0; the bare unsigned subtraction would wrap to
    // 4294967294.
    return position < end ? end - position : 0;
}

uint32_t sqfile_stream::tell() const { return uint32_t(sqstd_ftell(file_)); }

void sqfile_stream::seek(uint32_t position) {
    sqstd_fseek(file_, SQInteger(position), SQ_SEEK_SET);
}

void sqfile_stream::skip(int32_t distance) { sqstd_fseek(file_, distance, SQ_SEEK_CUR); }
