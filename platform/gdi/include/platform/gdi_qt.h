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

// The pixels of a packed DIB (an uncompressed BITMAPINFOHEADER with its
// colour table, and rows padded to 4 bytes) as an image, top row first
// (Format_RGB32). 1, 4, 8, 16 (5-5-5), 24 and 32 bits; the bits must hold
// every row the header describes. A null image for another format.
QImage DibImage(const BITMAPINFO* info, const void* bits);

}  // namespace platform
