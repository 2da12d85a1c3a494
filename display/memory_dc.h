// Device-context owners: BaseDC holds the handle users pass to GDI calls; MemoryDC owns a memory
// device context compatible with the screen.
#pragma once
#include "base/copy_protect.h"
#include "platform/win/win.h"

class BaseDC : copy_protect____::protect {
public:
    BaseDC() = default;
    HDC dc = nullptr;
};

class MemoryDC : public BaseDC {
public:
    MemoryDC();  // raises when no device context can be made
    virtual ~MemoryDC();
};
