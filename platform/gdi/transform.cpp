// Bitmap to bitmap copies through a world transform or a transparent colour.
#include <cmath>

#include "internal.h"
#include "platform/gdi_qt.h"
#include "platform/gdi_transform.h"

using platform::gdi::Bitmap;
using platform::gdi::Find;

namespace {

// The pixel (x, y) counted from the top row.
uint8_t* PixelAt(Bitmap* b, int x, int y) {
  const int row = b->topDown ? y : b->height - 1 - y;
  return b->bits.data() + static_cast<size_t>(row) * b->Stride() + static_cast<size_t>(x) * 4;
}

COLORREF ColorOf(const uint8_t* p) { return RGB(p[2], p[1], p[0]); }

BOOL Blt(HBITMAP target, int x, int y, int w, int h, HBITMAP source, int sx, int sy, int sw, int sh,
         bool keyed, COLORREF key) {
  Bitmap* to = Find<Bitmap>(target);
  Bitmap* from = Find<Bitmap>(source);
  if (!to || !from || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return FALSE;
  for (int ty = 0; ty < h; ++ty) {
    const int dy = y + ty, fy = sy + static_cast<int>(static_cast<long long>(ty) * sh / h);
    if (dy < 0 || dy >= to->height || fy < 0 || fy >= from->height) continue;
    for (int tx = 0; tx < w; ++tx) {
      const int dx = x + tx, fx = sx + static_cast<int>(static_cast<long long>(tx) * sw / w);
      if (dx < 0 || dx >= to->width || fx < 0 || fx >= from->width) continue;
      const uint8_t* p = PixelAt(from, fx, fy);
      if (keyed && ColorOf(p) == key) continue;
      uint8_t* q = PixelAt(to, dx, dy);
      q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 0;
    }
  }
  return TRUE;
}

}  // namespace

namespace platform {

HBITMAP CreateFilledBitmap(int width, int height, COLORREF fill) {
  HBITMAP made = CreateSurfaceBitmap(width, height);
  Bitmap* b = Find<Bitmap>(made);
  if (!b) return nullptr;
  for (size_t i = 0; i < b->bits.size(); i += 4) {
    b->bits[i] = GetBValue(fill);
    b->bits[i + 1] = GetGValue(fill);
    b->bits[i + 2] = GetRValue(fill);
  }
  return made;
}

BOOL WorldTransformBlt(HBITMAP target, HBITMAP source, int width, int height, const XFORM& m) {
  Bitmap* to = Find<Bitmap>(target);
  Bitmap* from = Find<Bitmap>(source);
  if (!to || !from) return FALSE;
  const double det = static_cast<double>(m.eM11) * m.eM22 - static_cast<double>(m.eM21) * m.eM12;
  if (std::fabs(det) < 1e-9) return FALSE;
  width = std::min(width, from->width);
  height = std::min(height, from->height);
  // Each target pixel's centre taken back into the source.
  for (int y = 0; y < to->height; ++y) {
    for (int x = 0; x < to->width; ++x) {
      const double u = x + 0.5 - m.eDx, v = y + 0.5 - m.eDy;
      const double sx = (u * m.eM22 - v * m.eM21) / det, sy = (v * m.eM11 - u * m.eM12) / det;
      const int fx = static_cast<int>(std::floor(sx)), fy = static_cast<int>(std::floor(sy));
      if (fx < 0 || fy < 0 || fx >= width || fy >= height) continue;
      const uint8_t* p = PixelAt(from, fx, fy);
      uint8_t* q = PixelAt(to, x, y);
      q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 0;
    }
  }
  return TRUE;
}

BOOL TransparentBlt(HBITMAP target, int x, int y, int w, int h, HBITMAP source, int sx, int sy, int sw, int sh,
                    COLORREF transparent) {
  return Blt(target, x, y, w, h, source, sx, sy, sw, sh, true, transparent);
}

BOOL StretchCopy(HBITMAP target, int x, int y, int w, int h, HBITMAP source, int sx, int sy, int sw, int sh) {
  return Blt(target, x, y, w, h, source, sx, sy, sw, sh, false, 0);
}

COLORREF BitmapPixel(HBITMAP bitmap, int x, int y) {
  Bitmap* b = Find<Bitmap>(bitmap);
  if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return CLR_NONE;
  return ColorOf(PixelAt(b, x, y));
}

}  // namespace platform
