// Bitmaps on a device context: pattern and block transfers,
// device-independent bitmaps, and gradient fills.
#include "platform/mfc/dc.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gdi_qt.h"
#include "platform/mfc/rc.h"
#include "platform/mfc/wnd.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "dchelpers.h"
#include "qtpeer.h"

using namespace platform::mfc::drawing;

namespace {

// Sets the alpha of an RGB32 picture's pixels in `area` to opaque. The
// pixels are written in place, never through a detaching copy: the picture
// may be the one a painter is drawing on.
void SetOpaque(const QImage& image, QRect area) {
  area &= image.rect();
  auto* bits = const_cast<uchar*>(image.constBits());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(bits + y * image.bytesPerLine());
    for (int x = area.left(); x <= area.right(); ++x) line[x] |= 0xFF000000u;
  }
}

// Copies `count` RGB32 pixels with their fourth byte set opaque, in one
// pass over both rows. Long rows are stored past the caches: a whole
// window's picture is far larger than they are, and what is stored is read
// next only when the window is shown.
void CopyOpaque(QRgb* to, const QRgb* from, int count) {
  int i = 0;
#if defined(__SSE2__)
  if (count >= 64) {
    for (; i < count && (reinterpret_cast<std::uintptr_t>(to + i) & 15) != 0; ++i) to[i] = from[i] | 0xFF000000u;
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(v, opaque));
    }
  }
#endif
  for (; i < count; ++i) to[i] = from[i] | 0xFF000000u;
}

}  // namespace

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
  QPainter* p = Active();
  if (!p) return FALSE;
  QRect r(x, y, w, h);
  r = r.normalized();
  switch (rop) {
    case PATINVERT:
      p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      ApplyBrush(*p);
      p->fillRect(r, p->brush());
      break;
    case DSTINVERT:
      p->setCompositionMode(QPainter::RasterOp_NotDestination);
      p->fillRect(r, Qt::black);
      break;
    case BLACKNESS: p->fillRect(r, Qt::black); break;
    case WHITENESS: p->fillRect(r, Qt::white); break;
    default:
      ApplyBrush(*p);
      p->setCompositionMode(QPainter::CompositionMode_SourceOver);
      p->fillRect(r, p->brush());
  }
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, DWORD rop) {
  if (!source || !source->image_ || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS)
    return PatBlt(x, y, w, h, rop);
  return StretchBlt(x, y, w, h, source, sx, sy, w, h, rop);
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, int sw, int sh, DWORD rop) {
  if (!source || !source->image_) return FALSE;
  source->End();
  const QRect part(sx + source->origin_.x, sy + source->origin_.y, sw, sh);
  QImage whole = source->SourceImage();
  QPainter* p = Active();
  if (!p) return FALSE;
  // A part that lies inside another image, copied at its own size without
  // scaling, is drawn straight from it; otherwise the part is copied out
  // first (what lies outside the source reads as 0, and a blit within one
  // image reads the picture as it was before).
  // A bitmap's fourth byte is GDI's reserved one (mostly 0), which Qt takes
  // for the alpha of an RGB32 picture and copies along: onto an RGB32
  // target the copied pixels are set opaque afterwards, onto any other they
  // are drawn from a copy made opaque first.
  const bool reserved = whole.format() == QImage::Format_RGB32;
  const bool opaqueAfter = reserved && image_ && image_->format() == QImage::Format_RGB32;
  const bool direct = sw == w && sh == h && whole.rect().contains(part) && p->transform().type() <= QTransform::TxTranslate &&
                      !(image_ && image_->constBits() == whole.constBits()) && (!reserved || opaqueAfter);
  DirectTarget d{};
  if (direct && rop == SRCCOPY && opaqueAfter && w > 0 && h > 0 && Direct(d)) {
    // A plain copy between two RGB32 pictures is written straight into the
    // target's pixels, made opaque on the way.
    const int x1 = std::max(x + d.dx, d.left), x2 = std::min(x + d.dx + w, d.right);
    const int y1 = std::max(y + d.dy, d.top), y2 = std::min(y + d.dy + h, d.bottom);
    if (x1 < x2 && y1 < y2) {
      const int fromX = part.left() + (x1 - (x + d.dx)), fromY = part.top() + (y1 - (y + d.dy));
      for (int row = y1; row < y2; ++row)
        CopyOpaque(reinterpret_cast<QRgb*>(d.bits + d.stride * row) + x1,
                   reinterpret_cast<const QRgb*>(whole.constScanLine(fromY + row - y1)) + fromX, x2 - x1);
#if defined(__SSE2__)
      _mm_sfence();
#endif
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
  }
  QImage from = direct ? QImage() : whole.copy(part);
  if (reserved && !opaqueAfter) SetOpaque(from, from.rect());
  switch (rop) {
    case SRCINVERT: p->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case SRCAND: p->setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case SRCPAINT: p->setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case NOTSRCCOPY: p->setCompositionMode(QPainter::RasterOp_NotSource); break;
    default: p->setCompositionMode(QPainter::CompositionMode_Source);
  }
  if (direct)
    p->drawImage(QRect(x, y, w, h), whole, part);
  else
    p->drawImage(QRect(x, y, w, h), from);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (opaqueAfter) SetOpaque(*image_, p->transform().mapRect(QRect(x, y, w, h).normalized()));
  return TRUE;
}

// ---- device-independent bitmaps

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT, DWORD) {
  CDC* dc = CDC::FromHandle(hdc);
  QImage picture = platform::DibImage(info, bits);
  if (!dc || picture.isNull() || srcWidth <= 0 || srcHeight <= 0) return 0;
  QPainter* p = dc->Painter();
  if (!p) return 0;
  // Source y counts from the bottom row of the picture, as DIB rows do.
  int top = info->bmiHeader.biHeight > 0 ? picture.height() - ySrc - srcHeight : ySrc;
  QImage part = picture.copy(xSrc, top, srcWidth, srcHeight);
  bool shrinks = destWidth < srcWidth || destHeight < srcHeight;
  if (shrinks) part = part.scaled(std::abs(destWidth), std::abs(destHeight), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  p->setCompositionMode(QPainter::CompositionMode_Source);
  p->drawImage(QRect(xDest, yDest, destWidth, destHeight), part);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  return srcHeight;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT) {
  QImage surface = platform::BitmapImage(bitmap);
  if (surface.isNull() || !info) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount != 24 && h.biBitCount != 32) return 0;
  h.biSize = sizeof(BITMAPINFOHEADER);
  if (!bits) {
    h.biWidth = surface.width();
    h.biHeight = surface.height();
    h.biPlanes = 1;
    h.biSizeImage = static_cast<uint32_t>((surface.width() * h.biBitCount + 31) / 32 * 4 * surface.height());
    return surface.height();
  }
  const int width = std::min<int>(h.biWidth, surface.width());
  const int rows = std::abs(h.biHeight);
  const size_t stride = (static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  const int bytesPerPixel = h.biBitCount / 8;
  int copied = 0;
  for (UINT line = start; line < start + lines && static_cast<int>(line) < rows; ++line) {
    // Row `line` of the DIB: from the bottom when bottom-up.
    int y = h.biHeight > 0 ? rows - 1 - static_cast<int>(line) : static_cast<int>(line);
    if (y >= surface.height()) continue;
    auto* out = static_cast<uint8_t*>(bits) + (line - start) * stride;
    const auto* in = reinterpret_cast<const QRgb*>(surface.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      out[x * bytesPerPixel] = static_cast<uint8_t>(qBlue(in[x]));
      out[x * bytesPerPixel + 1] = static_cast<uint8_t>(qGreen(in[x]));
      out[x * bytesPerPixel + 2] = static_cast<uint8_t>(qRed(in[x]));
      if (bytesPerPixel == 4) out[x * 4 + 3] = 0;
    }
    ++copied;
  }
  return copied;
}

// ---- gradients

BOOL GradientFill(HDC hdc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc || !vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) return FALSE;
  QPainter* p = dc->Painter();
  if (!p) return FALSE;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The bands are solid fills, written straight into the pixels where the
  // DC allows it (a button's gradient is drawn on every change of its
  // price); the fills leave the DC's background colour as it was.
  const COLORREF background = dc->GetBkColor();
  const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
  for (ULONG m = 0; m < meshCount; ++m) {
    if (rects[m].UpperLeft >= vertexCount || rects[m].LowerRight >= vertexCount) return FALSE;
    const TRIVERTEX& a = vertices[rects[m].UpperLeft];
    const TRIVERTEX& b = vertices[rects[m].LowerRight];
    const int l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), bt = std::max(a.y, b.y);
    const bool horizontal = mode == GRADIENT_FILL_RECT_H;
    const int steps = horizontal ? r - l : bt - t;
    // One band per pixel column (or row), colours stepping from the first
    // vertex's to the second's.
    for (int i = 0; i < steps; ++i) {
      const double f = steps > 1 ? static_cast<double>(i) / (steps - 1) : 0.0;
      auto mix = [f](USHORT from, USHORT to) { return static_cast<int>((from + (to - from) * f) / 256.0); };
      const COLORREF c = RGB(std::clamp(mix(a.Red, b.Red), 0, 255), std::clamp(mix(a.Green, b.Green), 0, 255),
                             std::clamp(mix(a.Blue, b.Blue), 0, 255));
      if (horizontal) dc->FillSolidRect(l + i, t, 1, bt - t, c);
      else dc->FillSolidRect(l, t + i, r - l, 1, c);
    }
  }
  dc->SetBkColor(background);
  return TRUE;
}
