// A font whose GDI object is made on first use from a LOGFONTA its users edit directly; after a
// change they call Release so that the next use builds a new one.
#pragma once
#include "base/copy_protect.h"
#include "platform/win/win.h"

class Font : copy_protect____::protect {
public:
    Font();
    virtual ~Font();

    void Release();
    // The HFONT, made now if there is none. Raises when it cannot be made.
    operator void*();
    // A new name (cut to whole characters within 31 bytes) sets DEFAULT_CHARSET and drops the
    // GDI font; the current name changes nothing.
    void SetFace(const char* name);

    LOGFONTA logfont;

private:
    HFONT font_ = nullptr;
};
