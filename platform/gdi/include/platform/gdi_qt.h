#pragma once
// Bitmaps and image lists as Qt images, for the code that paints them.
#include <QImage>

#include "platform/gdi.h"

namespace platform {

// The bitmap top row first (Format_RGB32); a null image for a bad handle.
QImage BitmapImage(HBITMAP bitmap);
// The image at index with its mask applied: masked pixels have alpha 0
// (Format_ARGB32). A null image for a bad handle or index.
QImage ImageListImage(HIMAGELIST list, int index);

// A new bitmap, rows top first, black, for painting on.
HBITMAP CreateSurfaceBitmap(int width, int height);
// The bitmap's own pixels as an image to paint on (Format_RGB32); valid
// while the bitmap lives. A bottom-up bitmap becomes top-down first (its
// rows in bmBits are turned). A null image for a bad handle.
QImage BitmapSurface(HBITMAP bitmap);

}  // namespace platform
