#pragma once
// Icons: an image with a hot spot (its centre), behind a handle of the
// layer's table, so that a handle made in one library is drawn in another.
#include <QImage>

#include <cstddef>

#include "platform/gdi.h"

using HICON = void*;

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;   // not made: null
  HBITMAP hbmColor;  // not made: null
};
// FALSE for a handle that is not a live icon.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DestroyIcon(HICON icon);

namespace platform {

// A new icon of the image (kept with its alpha); null for a null image.
HICON CreateIconFromImage(const QImage& image);
// The bytes of an image file Qt reads (ICO, PNG, BMP); null when they are
// not one.
HICON LoadIconFromBytes(const void* bytes, std::size_t size);
// The icon's image (Format_ARGB32); a null image for a bad handle.
QImage IconImage(HICON icon);

}  // namespace platform
