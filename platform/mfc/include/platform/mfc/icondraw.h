#pragma once
// Drawing an icon of platform/gdi's table onto a device context
// (DrawIconEx): the icon's image scaled to the size asked for, blended by
// its own alpha. Animation steps, flicker-free brushes and the mask-only
// and image-only flags are not done: DI_NORMAL is what the callers draw.
#include "platform/icon.h"
#include "platform/mfc/dc.h"

constexpr UINT DI_MASK = 0x0001, DI_IMAGE = 0x0002, DI_NORMAL = 0x0003, DI_COMPAT = 0x0004, DI_DEFAULTSIZE = 0x0008;

// Width and height 0 draw the icon at its own size. FALSE for a DC with
// nothing to draw on or a handle that is not a live icon.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFree, UINT flags);
