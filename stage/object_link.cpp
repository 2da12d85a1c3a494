/*
 * Selects an object, then restores the previous one; it deletes neither.
 */
#include "stage/object_link.h"

#include "platform/text/gdi.h"

ObjectLink::ObjectLink(HDC dc_, HGDIOBJ object)
    : dc(dc_), previous(platform::SelectObject(dc_, object)) {}

ObjectLink::~ObjectLink() { platform::SelectObject(dc, previous); }
