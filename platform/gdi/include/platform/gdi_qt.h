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

}  // namespace platform
