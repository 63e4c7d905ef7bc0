// Drawing on a device context: pens and brushes applied, lines, shapes,
// rectangles, pixels and regions.
#include "platform/mfc/dc.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi_qt.h"
#include "platform/mfc/rc.h"
#include "platform/mfc/wnd.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "dchelpers.h"
#include "qtpeer.h"

using namespace platform::mfc::drawing;

namespace {

// GDI's cosmetic dash patterns, in pixels (on, off, ...).
const QList<qreal>& DashPattern(int style) {
  static const QList<qreal> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3}, alternate{1, 1},
      solid;
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    case PS_ALTERNATE: return alternate;
    default: return solid;
  }
}

// Steps a one-pixel line from (x0, y0) towards (x, y) by the classic
// rule, the end pixel left out: plot(x, y, n) for the n-th pixel.
template <class Plot>
void StepLine(int x0, int y0, int x, int y, Plot plot) {
  const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
  const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  int err = dx + dy, cx = x0, cy = y0, n = 0;
  while (cx != x || cy != y) {
    plot(cx, cy, n++);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      cx += sx;
    }
    if (e2 <= dx) {
      err += dx;
      cy += sy;
    }
  }
}

// Sets one pixel of a direct target, when it lies inside the target's clip.
template <class Target>
void PutPixel(const Target& d, int x, int y, QRgb pixel) {
  const int px = x + d.dx, py = y + d.dy;
  if (px >= d.left && px < d.right && py >= d.top && py < d.bottom) reinterpret_cast<QRgb*>(d.bits + d.stride * py)[px] = pixel;
}

}  // namespace

void CDC::ApplyPen(QPainter& p) const {
  if (!pen_ || pen_->m_style == PS_NULL) {
    p.setPen(pen_ ? Qt::NoPen : QPen(Qt::black));
  } else {
    QPen pen(Q(pen_->m_color));
    const int width = std::max(1, pen_->m_width);
    pen.setWidth(width);
    const QList<qreal>& pattern = DashPattern(pen_->m_style);
    // Wider pens draw solid, as GDI's geometric pens made by CreatePen do.
    if (width == 1 && !pattern.isEmpty()) pen.setDashPattern(pattern);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
  }
  ApplyRop(p);
}

void CDC::ApplyRop(QPainter& p) const {
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  if (rop2_ == R2_XORPEN) mode = QPainter::RasterOp_SourceXorDestination;
  else if (rop2_ == R2_NOT) mode = QPainter::RasterOp_NotDestination;
  else if (rop2_ == R2_NOTXORPEN) mode = QPainter::RasterOp_NotSourceXorDestination;
  if (p.compositionMode() != mode) p.setCompositionMode(mode);
}

void CDC::ApplyBrush(QPainter& p) const {
  if (!brush_) {
    p.setBrush(Qt::white);
  } else if (brush_->m_null) {
    p.setBrush(Qt::NoBrush);
  } else if (brush_->m_hatch >= 0) {
    static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                             Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    p.setBrush(QBrush(Q(brush_->m_color), hatches[std::clamp(brush_->m_hatch, 0, 5)]));
  } else {
    p.setBrush(Q(brush_->m_color));
  }
}

template <typename Draw>
BOOL CDC::FilledShape(Draw draw) {
  QPainter* p = Active();
  if (!p) return FALSE;
  ApplyBrush(*p);
  ApplyPen(*p);
  draw(*p);
  return TRUE;
}

CPoint CDC::MoveTo(int x, int y) {
  if (QPainterPath* path = OpenPath()) path->moveTo(x, y);
  return std::exchange(pos_, CPoint(x, y));
}

BOOL CDC::LineTo(int x, int y) {
  if (QPainterPath* path = OpenPath()) {
    if (path->elementCount() == 0) path->moveTo(pos_.x, pos_.y);
    path->lineTo(x, y);
    pos_ = CPoint(x, y);
    return TRUE;
  }
  QPainter* p = Active();
  if (p) {
    const bool thin = pen_ && pen_->m_style != PS_NULL && pen_->m_width <= 1;
    const bool solid = !pen_ || pen_->m_style == PS_SOLID || pen_->m_style == PS_INSIDEFRAME;
    const bool axis = pos_.x == x || pos_.y == y;
    // One-pixel solid lines along an axis are filled rectangles, and other
    // one-pixel lines written straight into the pixels are points: no pen
    // to set up.
    const bool canWrite = thin && rop2_ == R2_COPYPEN;
    DirectTarget direct{};
    const bool writes = canWrite && !(solid && axis) && Direct(direct);
    if ((thin && solid && axis) || writes) {
      ApplyRop(*p);
    } else {
      ApplyPen(*p);
    }
    // The end point is not drawn, as the classic line rule says.
    if (pos_.x == x && pos_.y == y) {
    } else if (thin && !(solid && axis)) {
      // One-pixel lines step by the classic rule, end pixel left out, with
      // GDI's dash pattern counted from the start point.
      const QList<qreal>& pattern = DashPattern(pen_->m_style);
      int period = 0;
      for (qreal d : pattern) period += static_cast<int>(d);
      const QRgb pixel = qRgb(GetRValue(pen_->m_color), GetGValue(pen_->m_color), GetBValue(pen_->m_color));
      QVarLengthArray<QPoint, 256> points;
      StepLine(pos_.x, pos_.y, x, y, [&](int cx, int cy, int n) {
        bool on = true;
        if (period > 0) {
          int k = n % period;
          for (qsizetype i = 0; i < pattern.size(); ++i) {
            const int len = static_cast<int>(pattern[i]);
            if (k < len) {
              on = i % 2 == 0;
              break;
            }
            k -= len;
          }
        }
        if (!on) {
        } else if (writes) {
          PutPixel(direct, cx, cy, pixel);
        } else {
          points.append(QPoint(cx, cy));
        }
      });
      if (!writes) {
        QPen pen = p->pen();
        pen.setStyle(Qt::SolidLine);
        p->setPen(pen);
        if (!points.isEmpty()) p->drawPoints(points.data(), static_cast<int>(points.size()));
      }
    } else if (thin && pos_.y == y) {
      const int left = std::min(pos_.x, x + (x > pos_.x ? -1 : 1)), width = std::abs(x - pos_.x);
      if (!(canWrite && FillDirect(left, y, width, 1, pen_->m_color))) p->fillRect(left, y, width, 1, Q(pen_->m_color));
    } else if (thin && pos_.x == x) {
      const int top = std::min(pos_.y, y + (y > pos_.y ? -1 : 1)), height = std::abs(y - pos_.y);
      if (!(canWrite && FillDirect(x, top, 1, height, pen_->m_color))) p->fillRect(x, top, 1, height, Q(pen_->m_color));
    } else if (pos_.y == y) {
      p->drawLine(pos_.x, y, x + (x > pos_.x ? -1 : 1), y);
    } else if (pos_.x == x) {
      p->drawLine(x, pos_.y, x, y + (y > pos_.y ? -1 : 1));
    } else {
      p->drawLine(pos_.x, pos_.y, x, y);
    }
  }
  pos_ = CPoint(x, y);
  return p != nullptr;
}

BOOL CDC::Polyline(const POINT* points, int count) {
  if (count < 2) return FALSE;
  // A wide solid pen draws the whole run in one call to the painter; thin
  // lines keep the classic pixel rule of LineTo.
  QPainter* p = OpenPath() ? nullptr : Active();
  if (p && pen_ && pen_->m_width > 1 && (pen_->m_style == PS_SOLID || pen_->m_style == PS_INSIDEFRAME)) {
    ApplyPen(*p);
    QVarLengthArray<QLine, 256> lines;
    for (int i = 1; i < count; ++i) {
      // The segments LineTo would draw: level and upright ones stop a pixel
      // short of their end, a segment of no length draws nothing.
      const int x0 = points[i - 1].x, y0 = points[i - 1].y, x = points[i].x, y = points[i].y;
      if (x0 == x && y0 == y) continue;
      if (y0 == y) lines.append(QLine(x0, y, x + (x > x0 ? -1 : 1), y));
      else if (x0 == x) lines.append(QLine(x, y0, x, y + (y > y0 ? -1 : 1)));
      else lines.append(QLine(x0, y0, x, y));
    }
    if (!lines.isEmpty()) p->drawLines(lines.data(), static_cast<int>(lines.size()));
    pos_ = CPoint(points[count - 1].x, points[count - 1].y);
    return TRUE;
  }
  // A thin solid pen writing into the pixels steps each segment by the
  // line rule of LineTo (end pixel left out, level and upright segments
  // included), with the pen and target read once for the whole run.
  DirectTarget d{};
  if (p && pen_ && pen_->m_style != PS_NULL && pen_->m_width <= 1 &&
      (pen_->m_style == PS_SOLID || pen_->m_style == PS_INSIDEFRAME) && rop2_ == R2_COPYPEN && Direct(d)) {
    ApplyRop(*p);
    const QRgb pixel = qRgb(GetRValue(pen_->m_color), GetGValue(pen_->m_color), GetBValue(pen_->m_color));
    for (int i = 1; i < count; ++i)
      StepLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y,
               [&](int cx, int cy, int) { PutPixel(d, cx, cy, pixel); });
    pos_ = CPoint(points[count - 1].x, points[count - 1].y);
    return TRUE;
  }
  MoveTo(points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) LineTo(points[i].x, points[i].y);
  return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
  if (count < 2) return FALSE;
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
  if (QPainterPath* path = OpenPath()) {
    path->addPolygon(poly);
    path->closeSubpath();
    return TRUE;
  }
  return FilledShape([&](QPainter& p) { p.drawPolygon(poly); });
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
  if (QPainterPath* path = OpenPath()) {
    path->addRect(QRectF(l, t, r - l, b - t));
    return TRUE;
  }
  // A one-pixel solid outline around a solid fill is written straight into
  // the pixels: the outline over the whole rectangle, the fill inside it.
  const bool thin = pen_ && pen_->m_width <= 1 && (pen_->m_style == PS_SOLID || pen_->m_style == PS_INSIDEFRAME);
  const bool solidBrush = brush_ && !brush_->m_null && brush_->m_hatch < 0;
  if (thin && solidBrush && rop2_ == R2_COPYPEN && Active() && b - t > 0) {
    // A rectangle of no width is the painter's two-pixel column left of
    // and on its edge; one a pixel wide or high is left to the painter,
    // which draws it otherwise than a filled block.
    if (r == l) {
      if (FillDirect(l - 1, t, 2, b - t, pen_->m_color)) return TRUE;
    } else if (r - l > 1 && b - t > 1 && FillDirect(l, t, r - l, b - t, pen_->m_color)) {
      if (r - l > 2 && b - t > 2) FillDirect(l + 1, t + 1, r - l - 2, b - t - 2, brush_->m_color);
      return TRUE;
    }
  }
  return FilledShape([&](QPainter& p) { p.drawRect(l, t, r - l - 1, b - t - 1); });
}

BOOL CDC::RoundRect(int l, int t, int r, int b, int w, int h) {
  return FilledShape([&](QPainter& p) { p.drawRoundedRect(QRect(l, t, r - l - 1, b - t - 1), w / 2.0, h / 2.0); });
}

BOOL CDC::Ellipse(int l, int t, int r, int b) {
  if (QPainterPath* path = OpenPath()) {
    path->addEllipse(QRectF(l, t, r - l, b - t));
    return TRUE;
  }
  return FilledShape([&](QPainter& p) { p.drawEllipse(QRect(l, t, r - l - 1, b - t - 1)); });
}

namespace {
int Angle16(const QRect& r, int x, int y) {
  QPointF c = QRectF(r).center();
  double a = std::atan2(-(y - c.y()), x - c.x()) * 180.0 / M_PI;
  return static_cast<int>(a * 16);
}
// Counter-clockwise from a1 to the radial of (x, y), in 1/16 degrees.
int Span16(const QRect& r, int a1, int x, int y) {
  int span = Angle16(r, x, y) - a1;
  return span <= 0 ? span + 360 * 16 : span;
}
}  // namespace

BOOL CDC::Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  QRect rect = QR(l, t, r, b);
  int a1 = Angle16(rect, x1, y1), span = Span16(rect, a1, x2, y2);
  return FilledShape([&](QPainter& p) { p.drawPie(rect, a1, span); });
}

namespace {

// The pixels a one-pixel solid pen sets for an arc of a rectangle of this
// size, from its top left, drawn by the painter once: a drawing without
// smoothing sets the same pixels wherever it is moved by whole pixels.
// Rounded borders draw their four corners on every paint of a button.
const std::vector<QPoint>& ArcPixels(const QSize& size, int a1, int span) {
  constexpr int kPad = 2;
  thread_local std::unordered_map<std::string, std::vector<QPoint>> known;
  std::string key(4 * sizeof(int), '\0');
  const int parts[4] = {size.width(), size.height(), a1, span};
  std::memcpy(key.data(), parts, sizeof parts);
  if (auto found = known.find(key); found != known.end()) return found->second;
  if (known.size() >= 512) known.clear();
  QImage canvas(size.width() + 2 * kPad, size.height() + 2 * kPad, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter q(&canvas);
    QPen pen(Qt::black);
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    q.setPen(pen);
    q.drawArc(QRect(QPoint(kPad, kPad), size), a1, span);
  }
  std::vector<QPoint> pixels;
  for (int y = 0; y < canvas.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    for (int x = 0; x < canvas.width(); ++x)
      if (qAlpha(line[x]) != 0) pixels.emplace_back(x - kPad, y - kPad);
  }
  return known.emplace(std::move(key), std::move(pixels)).first->second;
}

}  // namespace

BOOL CDC::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  QPainter* p = Active();
  if (!p) return FALSE;
  QRect rect = QR(l, t, r, b);
  int a1 = Angle16(rect, x1, y1), span = Span16(rect, a1, x2, y2);
  // A small arc of a one-pixel solid pen copied over the picture is
  // written straight into the pixels, from the arc's pixels kept by size.
  const bool solid = pen_ && pen_->m_width <= 1 && (pen_->m_style == PS_SOLID || pen_->m_style == PS_INSIDEFRAME);
  DirectTarget d{};
  if (solid && rop2_ == R2_COPYPEN && rect.width() > 0 && rect.height() > 0 && rect.width() <= 256 &&
      rect.height() <= 256 && Direct(d)) {
    ApplyRop(*p);
    const QRgb pixel = qRgb(GetRValue(pen_->m_color), GetGValue(pen_->m_color), GetBValue(pen_->m_color));
    for (const QPoint& at : ArcPixels(rect.size(), a1, span)) {
      const int x = l + at.x() + d.dx, y = t + at.y() + d.dy;
      if (x >= d.left && x < d.right && y >= d.top && y < d.bottom)
        reinterpret_cast<QRgb*>(d.bits + d.stride * y)[x] = pixel;
    }
    return TRUE;
  }
  ApplyPen(*p);
  p->drawArc(rect, a1, span);
  return TRUE;
}

void CDC::FillRect(const RECT* rect, CBrush* brush) {
  QPainter* p = Active();
  if (!p || !rect) return;
  if (brush && !brush->m_null && brush->m_hatch < 0 &&
      FillDirect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, brush->m_color))
    return;
  CBrush* saved = brush_;
  brush_ = brush;
  ApplyBrush(*p);
  brush_ = saved;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->fillRect(QR(rect->left, rect->top, rect->right, rect->bottom), p->brush());
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
  if (rect) FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  QPainter* p = Active();
  if (!p) return;
  bkColor_ = color;
  if (FillDirect(x, y, cx, cy, color)) return;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->fillRect(x, y, cx, cy, Q(color));
}

void CDC::FrameRect(const RECT* rect, CBrush* brush) {
  if (!rect || !brush) return;
  COLORREF c = brush->m_color;
  Draw3dRect(rect, c, c);
}

void CDC::InvertRect(const RECT* rect) {
  QPainter* p = Active();
  if (!p || !rect) return;
  p->setCompositionMode(QPainter::RasterOp_NotDestination);
  p->fillRect(QR(rect->left, rect->top, rect->right, rect->bottom), Qt::black);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
  if (rect) Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

BOOL CDC::DrawEdge(RECT* rect, UINT edge, UINT) {
  if (!rect) return FALSE;
  bool sunken = edge & (BDR_SUNKENOUTER | BDR_SUNKENINNER);
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  Draw3dRect(rect, sunken ? dark : light, sunken ? light : dark);
  return TRUE;
}

BOOL CDC::DrawFrameControl(RECT* rect, UINT type, UINT state) {
  if (!rect || type != DFC_BUTTON || !(state & DFCS_BUTTONPUSH)) return FALSE;
  CRect outer(*rect);
  FillSolidRect(&outer, GetSysColor(COLOR_BTNFACE));
  CRect inner(outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1);
  if (state & DFCS_PUSHED) {
    Draw3dRect(&outer, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    Draw3dRect(&inner, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DLIGHT));
  } else {
    Draw3dRect(&outer, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    Draw3dRect(&inner, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
  }
  return TRUE;
}

void CDC::DrawFocusRect(const RECT* rect) {
  QPainter* p = Active();
  if (!p || !rect) return;
  QPen pen(Qt::white);
  pen.setStyle(Qt::DotLine);
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p->drawRect(rect->left, rect->top, rect->right - rect->left - 1, rect->bottom - rect->top - 1);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
  if (!image_) return CLR_NONE;
  End();
  int px = x + origin_.x, py = y + origin_.y;
  if (!image_->valid(px, py)) return CLR_NONE;
  image_->setPixel(px, py, Q(color).rgb());
  return color;
}

COLORREF CDC::GetPixel(int x, int y) const {
  int px = x + origin_.x, py = y + origin_.y;
  if (!image_ || !image_->valid(px, py)) return CLR_NONE;
  if (painter_) const_cast<CDC*>(this)->End();
  return C(image_->pixel(px, py));
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
  QPainter* p = Active();
  if (!p || !region) return FALSE;
  CBrush* saved = brush_;
  brush_ = brush;
  ApplyBrush(*p);
  brush_ = saved;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (const QRect& r : region->m_impl->region) p->fillRect(r, p->brush());
  return TRUE;
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int w, int h) {
  QPainter* p = Active();
  if (!p || !region || !brush) return FALSE;
  // The frame is what of the region lies within w pixels across or h
  // pixels down of its outside.
  const QRegion& r = region->m_impl->region;
  const int fw = std::max(1, w), fh = std::max(1, h);
  const QRegion inner = r & r.translated(fw, 0) & r.translated(-fw, 0) & r.translated(0, fh) & r.translated(0, -fh);
  CBrush* saved = brush_;
  brush_ = brush;
  ApplyBrush(*p);
  brush_ = saved;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (const QRect& q : r - inner) p->fillRect(q, p->brush());
  return TRUE;
}

BOOL CDC::PaintRgn(CRgn* region) { return region ? FillRgn(region, brush_ ? brush_ : nullptr) : FALSE; }

BOOL CDC::BeginPath() {
  path_ = std::make_unique<QPainterPath>();
  path_->setFillRule(Qt::OddEvenFill);
  pathOpen_ = true;
  return TRUE;
}

BOOL CDC::EndPath() {
  if (!pathOpen_) return FALSE;
  pathOpen_ = false;
  return TRUE;
}

BOOL CDC::FillPath() {
  if (!path_ || pathOpen_) return FALSE;
  std::unique_ptr<QPainterPath> path = std::move(path_);
  // Open figures are closed for the fill, as a filled outline is.
  path->closeSubpath();
  QPainter* p = Active();
  if (!p) return FALSE;
  ApplyBrush(*p);
  ApplyRop(*p);
  p->fillPath(*path, p->brush());
  return TRUE;
}

namespace {

// What is left visible to drawing, in logical coordinates.
QRegion VisibleArea(const QPainter* painter, const QImage* image, CPoint origin) {
  if (painter && painter->hasClipping()) return painter->clipRegion();
  if (!image) return {};
  return QRegion(QRect(-origin.x, -origin.y, image->width(), image->height()));
}

}  // namespace

BOOL CDC::PtVisible(int x, int y) const {
  return VisibleArea(painter_.get(), image_, origin_).contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL CDC::RectVisible(const RECT* rect) const {
  if (!rect) return FALSE;
  const int l = std::min(rect->left, rect->right), r0 = std::max(rect->left, rect->right);
  const int t = std::min(rect->top, rect->bottom), b = std::max(rect->top, rect->bottom);
  if (l == r0 || t == b) return FALSE;
  const QRect r(l, t, r0 - l, b - t);
  return VisibleArea(painter_.get(), image_, origin_).intersects(r) ? TRUE : FALSE;
}
