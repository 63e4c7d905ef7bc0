#pragma once
// Drawing between bitmaps with a world transform and with a transparent
// colour, as a memory DC in advanced graphics mode and TransparentBlt do.
#include "platform/gdi.h"

// A world transform: device x = x * eM11 + y * eM21 + eDx,
// device y = x * eM12 + y * eM22 + eDy.
struct XFORM {
  float eM11, eM12, eM21, eM22, eDx, eDy;
};
constexpr int GM_COMPATIBLE = 1, GM_ADVANCED = 2;

namespace platform {

// A new bitmap of the size, rows top first, filled with the colour; null
// for a non-positive size.
HBITMAP CreateFilledBitmap(int width, int height, COLORREF fill);
// Each pixel of the source's rectangle (0, 0, width, height) that lands on
// the target through the transform is copied there (the nearest source
// pixel of each target pixel). FALSE for a bad handle or a transform that
// cannot be undone.
BOOL WorldTransformBlt(HBITMAP target, HBITMAP source, int width, int height, const XFORM& transform);
// The source rectangle (sx, sy, sw, sh) onto the target rectangle (x, y,
// w, h), scaled to the nearest pixel, leaving out the source pixels of the
// transparent colour; parts outside either bitmap are skipped.
BOOL TransparentBlt(HBITMAP target, int x, int y, int w, int h, HBITMAP source, int sx, int sy, int sw, int sh,
                    COLORREF transparent);
// As TransparentBlt, every pixel copied.
BOOL StretchCopy(HBITMAP target, int x, int y, int w, int h, HBITMAP source, int sx, int sy, int sw, int sh);
// The colour of one pixel (CLR_NONE outside the bitmap or for a bad handle).
COLORREF BitmapPixel(HBITMAP bitmap, int x, int y);

}  // namespace platform
