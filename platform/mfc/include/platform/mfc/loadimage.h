#pragma once
// Images loaded from files by name (LoadImage with LR_LOADFROMFILE): BMP
// files become bitmaps of platform/gdi, ICO, PNG and BMP files icons, cursor
// (.cur) files cursors. The name goes through the path helper ('\\'
// separators, case-insensitive names). Resources are not loaded here (they
// come through the resource layer): they answer null.
#include "platform/mfc/dc.h"

constexpr UINT IMAGE_BITMAP = 0, IMAGE_ICON = 1, IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000, LR_LOADFROMFILE = 0x0010;

// An HBITMAP, HICON or HCURSOR the caller deletes (DeleteObject,
// DestroyIcon, DestroyCursor); null for a missing file or one that is not
// such an image. The sizes are not used: images keep their own.
void* LoadImage(HINSTANCE instance, const char* name, UINT type, int width, int height, UINT flags);
