/*
 * Ties the device context to the object's lifetime: creation in the constructor, deletion in the
 * destructor.
 */
#include "display/memory_dc.h"

#include "base/error.h"
#include "platform/text/gdi.h"

MemoryDC::MemoryDC() {
    dc = platform::CreateCompatibleDC(nullptr);
    if (!dc) throw_windows_error("MemoryDC::MemoryDC", 200, platform::LastError());
}

MemoryDC::~MemoryDC() {
    if (dc) platform::DeleteDC(dc);
}
