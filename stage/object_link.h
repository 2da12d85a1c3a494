// Selects a GDI object into a device context for the link's lifetime and puts the previous one
// back when it ends, also when it ends by an exception.
#pragma once
#include "base/copy_protect.h"
#include "platform/win/win.h"

class ObjectLink : copy_protect____::protect {
public:
    ObjectLink(HDC dc, HGDIOBJ object);
    virtual ~ObjectLink();

    HDC dc;
    HGDIOBJ previous;
};
