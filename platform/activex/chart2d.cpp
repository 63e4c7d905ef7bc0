// Flat charts of the chart control: the plot mapping shared by painting and
// the pixel conversions of the series, and the painting of lines, bars,
// areas and points with their axes, titles and legend.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/activex/chart.h"
#include "platform/sjis.h"

namespace platform::activex {

bool IsFlatChart(const ChartControl& chart) {
  if (chart.SeriesCount() == 0) return false;
  for (LONG i = 0; i < chart.SeriesCount(); ++i) {
    const LONG kind = chart.Series(i)->kind;
    if (kind == kChartSurface || kind == kChartContour || kind == kChartPoint3D) return false;
  }
  return true;
}

namespace {

QColor Colour(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QColor PointColour(const ChartSeriesModel& s, const ChartPoint& p) {
  return Colour(p.colour == kChartNoColour ? s.colour : p.colour);
}

// A step of 1, 2 or 5 times a power of ten giving about `count` steps.
double NiceStep(double span, int count) {
  if (!(span > 0)) return 1;
  const double raw = span / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * power * (1 + 1e-9)) return m * power;
  return 10 * power;
}

// The range widened to whole steps; a single value gets one step around it.
void NiceRange(double& lo, double& hi, int count) {
  if (hi - lo < 1e-12) {
    const double d = std::fabs(lo) > 1e-12 ? std::fabs(lo) * 0.1 : 1.0;
    lo -= d;
    hi += d;
  }
  const double step = NiceStep(hi - lo, count);
  lo = std::floor(lo / step + 1e-9) * step;
  hi = std::ceil(hi / step - 1e-9) * step;
}

QString Number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", std::fabs(v) < 1e-9 ? 0.0 : v);
  return QString::fromLatin1(text);
}

QFont FontOf(const ChartFontSpec& spec, int points, bool bold = false) {
  QFont f = spec.name.empty() ? QFont() : QFont(platform::FromSjis(spec.name));
  f.setPointSize(points);
  f.setBold(bold);
  return f;
}

bool HasRightAxis(const ChartControl& chart) {
  for (LONG i = 0; i < chart.SeriesCount(); ++i) {
    const ChartSeriesModel* s = chart.Series(i);
    if (s->active && s->verticalAxis == 1 && !s->points.empty()) return true;
  }
  return false;
}

// Legend entries: active series with points that are meant for the legend.
std::vector<const ChartSeriesModel*> LegendEntries(const ChartControl& chart) {
  std::vector<const ChartSeriesModel*> entries;
  if (!chart.GetLegendVisible()) return entries;
  for (LONG i = 0; i < chart.SeriesCount(); ++i) {
    const ChartSeriesModel* s = chart.Series(i);
    if (s->active && s->showInLegend && s->kind != kChartCandle) entries.push_back(s);
  }
  return entries;
}

// Per x of the stacked bars: the sums above and below zero so far.
struct Stack {
  std::map<double, double> up, down;
  double Base(double x, double y) const {
    const auto& m = y >= 0 ? up : down;
    auto it = m.find(x);
    return it == m.end() ? 0.0 : it->second;
  }
  void Add(double x, double y) { (y >= 0 ? up : down)[x] += y; }
};

// The distance between neighbouring x values of a series (1 when fewer
// than two points).
double Spacing(const ChartSeriesModel& s) {
  std::vector<double> xs;
  for (const ChartPoint& p : s.points) xs.push_back(p.x);
  std::sort(xs.begin(), xs.end());
  double best = 0;
  for (std::size_t i = 1; i < xs.size(); ++i) {
    const double d = xs[i] - xs[i - 1];
    if (d > 1e-12 && (best == 0 || d < best)) best = d;
  }
  return best > 0 ? best : 1.0;
}

}  // namespace

double ChartMapping::X(double v) const {
  const double w = right - left - 2 * xPad;
  return left + xPad + (xHi > xLo ? (v - xLo) / (xHi - xLo) * w : w / 2);
}

double ChartMapping::Y(double v, int axis) const {
  const int a = axis == 1 ? 1 : 0;
  const double h = bottom - top - 2 * yPad;
  return bottom - yPad - (yHi[a] > yLo[a] ? (v - yLo[a]) / (yHi[a] - yLo[a]) * h : h / 2);
}

double ChartMapping::XValue(double pixel) const {
  const double w = right - left - 2 * xPad;
  if (!(w > 0) || !(xHi > xLo)) return xLo;
  return xLo + (pixel - left - xPad) / w * (xHi - xLo);
}

double ChartMapping::YValue(double pixel, int axis) const {
  const int a = axis == 1 ? 1 : 0;
  const double h = bottom - top - 2 * yPad;
  if (!(h > 0) || !(yHi[a] > yLo[a])) return yLo[a];
  return yLo[a] + (bottom - yPad - pixel) / h * (yHi[a] - yLo[a]);
}

ChartMapping ChartControl::Mapping() const { return MappingAt(width_, height_); }

void ChartControl::UndoZoom() {
  zoom_.on = false;
  zoomDragging_ = false;
  Repaint();
}

void ChartControl::ZoomPress(LONG button, int x, int y) {
  if (zoomButton_ == 0 || button != zoomButton_) return;
  zoomDragging_ = true;
  zoomFromX_ = zoomToX_ = x;
  zoomFromY_ = zoomToY_ = y;
}

void ChartControl::ZoomMove(int x, int y) {
  if (!zoomDragging_) return;
  zoomToX_ = x;
  zoomToY_ = y;
  Repaint();
}

void ChartControl::ZoomRelease(LONG button, int x, int y) {
  if (!zoomDragging_ || button != zoomButton_) return;
  zoomDragging_ = false;
  zoomToX_ = x;
  zoomToY_ = y;
  const int dx = zoomToX_ - zoomFromX_, dy = zoomToY_ - zoomFromY_;
  if (dx < 0 || dy < 0) {
    // Toward the upper left: all the values again.
    UndoZoom();
    return;
  }
  // A click, or a line without height or width, zooms nothing.
  if (dx < 2 || dy < 2 || !IsFlatChart(*this)) {
    Repaint();
    return;
  }
  const ChartMapping m = Mapping();
  auto clampX = [&](int v) { return std::clamp(v, m.left, m.right); };
  auto clampY = [&](int v) { return std::clamp(v, m.top, m.bottom); };
  const int left = clampX(zoomFromX_), right = clampX(zoomToX_), top = clampY(zoomFromY_), bottom = clampY(zoomToY_);
  if (right - left < 2 || bottom - top < 2) {
    Repaint();
    return;
  }
  Zoom z;
  z.on = true;
  z.xLo = m.XValue(left);
  z.xHi = m.XValue(right);
  for (int a = 0; a < 2; ++a) {
    z.yLo[a] = m.YValue(bottom, a);
    z.yHi[a] = m.YValue(top, a);
  }
  zoom_ = z;
  Repaint();
}

bool ChartControl::ZoomRectangle(int& left, int& top, int& right, int& bottom) const {
  if (!zoomDragging_) return false;
  left = std::min(zoomFromX_, zoomToX_);
  right = std::max(zoomFromX_, zoomToX_);
  top = std::min(zoomFromY_, zoomToY_);
  bottom = std::max(zoomFromY_, zoomToY_);
  return right > left || bottom > top;
}

ChartMapping ChartControl::MappingAt(int width, int height) const {
  ChartMapping m;
  const bool header = !header_.empty() && !header_[0].empty();
  const bool right = HasRightAxis(*this);
  m.left = 70;
  m.right = width - (right ? 70 : 20);
  m.top = header ? 34 : 14;
  int bottom = height - 48;
  if (!LegendEntries(*this).empty()) {
    m.legendTop = height - 24;
    bottom -= 22;
  }
  m.bottom = bottom;
  if (m.right < m.left + 10) m.right = m.left + 10;
  if (m.bottom < m.top + 10) m.bottom = m.top + 10;

  bool xSeen = false, bars = false;
  bool ySeen[2] = {false, false};
  double barHalf = 0.5;
  auto addX = [&](double x) {
    if (!xSeen) m.xLo = m.xHi = x, xSeen = true;
    m.xLo = std::min(m.xLo, x);
    m.xHi = std::max(m.xHi, x);
  };
  auto addY = [&](int a, double y) {
    if (!ySeen[a]) m.yLo[a] = m.yHi[a] = y, ySeen[a] = true;
    m.yLo[a] = std::min(m.yLo[a], y);
    m.yHi[a] = std::max(m.yHi[a], y);
  };
  Stack stack;
  for (LONG i = 0; i < SeriesCount(); ++i) {
    const ChartSeriesModel& s = series_[static_cast<std::size_t>(i)];
    if (!s.active || s.points.empty() || s.kind == kChartCandle) continue;
    const int a = s.verticalAxis == 1 ? 1 : 0;
    if (s.kind == kChartBar) {
      bars = true;
      barHalf = std::min(barHalf, Spacing(s) / 2);
    }
    if (s.kind == kChartBar || s.kind == kChartArea) addY(a, 0);
    for (const ChartPoint& p : s.points) {
      addX(p.x);
      if (s.kind == kChartBar && s.stacked) {
        const double base = stack.Base(p.x, p.y);
        addY(a, base + p.y);
        stack.Add(p.x, p.y);
      } else {
        addY(a, p.y);
      }
    }
  }
  if (!xSeen) m.xLo = 0, m.xHi = 1;
  if (bars) {
    m.xLo -= barHalf;
    m.xHi += barHalf;
  } else {
    // Pointers at the ends of the ranges stay whole inside the plot.
    m.xPad = 8;
    m.yPad = 8;
  }
  if (m.xHi - m.xLo < 1e-12) m.xLo -= 1, m.xHi += 1;
  for (int a = 0; a < 2; ++a) NiceRange(m.yLo[a], m.yHi[a], 6);
  if (zoom_.on) {
    // The zoomed ranges fill the plot edge to edge.
    m.xLo = zoom_.xLo;
    m.xHi = zoom_.xHi;
    for (int a = 0; a < 2; ++a) m.yLo[a] = zoom_.yLo[a], m.yHi[a] = zoom_.yHi[a];
    m.xPad = m.yPad = 0;
  }
  return m;
}

namespace {

class FlatPainter {
 public:
  FlatPainter(const ChartControl& chart, QPainter& p, int width, int height)
      : chart_(chart), p_(p), w_(width), h_(height), m_(chart.MappingAt(width, height)) {}

  void Paint() {
    p_.fillRect(0, 0, w_, h_, Colour(chart_.GetBackColor()));
    p_.setRenderHint(QPainter::Antialiasing, false);
    // The plot's wall and grid.
    p_.fillRect(QRect(m_.left, m_.top, m_.right - m_.left, m_.bottom - m_.top), QColor(255, 255, 255));
    ValueAxis(0, chart_.FindAxis(kAxisLeft));
    if (HasRightAxis(chart_)) ValueAxis(1, chart_.FindAxis(kAxisRight));
    BottomAxis();
    p_.setClipRect(QRect(m_.left, m_.top, m_.right - m_.left + 1, m_.bottom - m_.top + 1));
    Stack stack;
    for (LONG i = 0; i < chart_.SeriesCount(); ++i) {
      const ChartSeriesModel* s = chart_.Series(i);
      if (!s->active || s->points.empty()) continue;
      switch (s->kind) {
        case kChartBar: Bars(*s, stack); break;
        case kChartArea: Area(*s); break;
        case kChartLine: Line(*s); break;
        case kChartPoint: Pointers(*s); break;
        default: break;
      }
    }
    p_.setClipping(false);
    p_.setPen(QPen(QColor(128, 128, 128), 1));
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(QRect(m_.left, m_.top, m_.right - m_.left, m_.bottom - m_.top));
    Titles();
    Legend();
  }

 private:
  void ValueAxis(int a, const ChartAxisModel* axis) {
    const double step = NiceStep(m_.yHi[a] - m_.yLo[a], 6);
    p_.setFont(FontOf(axis ? axis->labelFont : ChartFontSpec(), 8));
    const QFontMetrics fm(p_.font());
    for (double v = std::ceil(m_.yLo[a] / step - 1e-9) * step; v <= m_.yHi[a] + step * 1e-6; v += step) {
      const int y = static_cast<int>(std::lround(m_.Y(v, a)));
      if (a == 0 && (!axis || axis->gridVisible)) {
        p_.setPen(QPen(QColor(224, 224, 224), 1));
        p_.drawLine(m_.left, y, m_.right, y);
      }
      p_.setPen(QPen(QColor(96, 96, 96), 1));
      const QString text = Number(v);
      if (a == 0) {
        p_.drawLine(m_.left - 4, y, m_.left, y);
        p_.drawText(QRect(m_.left - 60, y - 8, 54, 16), Qt::AlignRight | Qt::AlignVCenter, text);
      } else {
        p_.drawLine(m_.right, y, m_.right + 4, y);
        p_.drawText(QRect(m_.right + 6, y - 8, 60, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
      }
    }
    (void)fm;
  }

  // The bottom axis: point labels of the first active series that has them,
  // else numbers at whole steps.
  void BottomAxis() {
    const ChartAxisModel* axis = chart_.FindAxis(kAxisBottom);
    p_.setFont(FontOf(axis ? axis->labelFont : ChartFontSpec(), 8));
    const QFontMetrics fm(p_.font());
    p_.setPen(QPen(QColor(96, 96, 96), 1));
    const ChartSeriesModel* labelled = nullptr;
    for (LONG i = 0; i < chart_.SeriesCount() && !labelled; ++i) {
      const ChartSeriesModel* s = chart_.Series(i);
      if (!s->active) continue;
      for (const ChartPoint& pt : s->points)
        if (!pt.label.empty()) {
          labelled = s;
          break;
        }
    }
    if (labelled) {
      double lastRight = -1e9;
      for (const ChartPoint& pt : labelled->points) {
        if (pt.label.empty()) continue;
        const QString text = platform::FromSjis(pt.label);
        const int x = static_cast<int>(std::lround(m_.X(pt.x)));
        const int half = fm.horizontalAdvance(text) / 2 + 3;
        if (x - half < lastRight) continue;
        p_.drawLine(x, m_.bottom, x, m_.bottom + 4);
        p_.drawText(QRect(x - half, m_.bottom + 5, 2 * half, 16), Qt::AlignHCenter | Qt::AlignTop, text);
        lastRight = x + half;
      }
      return;
    }
    double step = NiceStep(m_.xHi - m_.xLo, 8);
    if (step < 1 && m_.xHi - m_.xLo >= 1) step = 1;
    for (double v = std::ceil(m_.xLo / step - 1e-9) * step; v <= m_.xHi + step * 1e-6; v += step) {
      const int x = static_cast<int>(std::lround(m_.X(v)));
      p_.drawLine(x, m_.bottom, x, m_.bottom + 4);
      p_.drawText(QRect(x - 30, m_.bottom + 5, 60, 16), Qt::AlignHCenter | Qt::AlignTop, Number(v));
    }
  }

  double BarWidth(const ChartSeriesModel& s) const {
    const double category = std::fabs(m_.X(Spacing(s)) - m_.X(0));
    return std::max(1.0, category * s.barWidthPercent / 100.0);
  }

  void Bars(const ChartSeriesModel& s, Stack& stack) {
    const double width = BarWidth(s);
    const int a = s.verticalAxis == 1 ? 1 : 0;
    p_.setPen(Qt::NoPen);
    for (const ChartPoint& pt : s.points) {
      const double base = s.stacked ? stack.Base(pt.x, pt.y) : 0.0;
      if (s.stacked) stack.Add(pt.x, pt.y);
      const double x = m_.X(pt.x);
      const double y0 = m_.Y(base, a), y1 = m_.Y(base + pt.y, a);
      const QRectF r(QPointF(x - width / 2, std::min(y0, y1)), QPointF(x + width / 2, std::max(y0, y1)));
      if (r.height() < 0.5) continue;
      const QColor c = PointColour(s, pt);
      if (s.gradient) {
        // Lighter at the bar's far end, the full colour at its base.
        QLinearGradient g(0, y1, 0, y0);
        g.setColorAt(0, c.lighter(150));
        g.setColorAt(1, c);
        p_.fillRect(r, g);
      } else {
        p_.fillRect(r, c);
      }
    }
  }

  void Area(const ChartSeriesModel& s) {
    const int a = s.verticalAxis == 1 ? 1 : 0;
    std::vector<const ChartPoint*> pts;
    for (const ChartPoint& pt : s.points) pts.push_back(&pt);
    std::stable_sort(pts.begin(), pts.end(), [](auto* l, auto* r) { return l->x < r->x; });
    QPolygonF shape;
    shape << QPointF(m_.X(pts.front()->x), m_.Y(0, a));
    for (const ChartPoint* pt : pts) shape << QPointF(m_.X(pt->x), m_.Y(pt->y, a));
    shape << QPointF(m_.X(pts.back()->x), m_.Y(0, a));
    p_.setPen(Qt::NoPen);
    p_.setBrush(Colour(s.colour));
    p_.drawPolygon(shape);
    p_.setBrush(Qt::NoBrush);
    p_.setPen(QPen(Colour(s.colour).darker(130), 1));
    for (std::size_t i = 2; i + 1 < static_cast<std::size_t>(shape.size()); ++i) p_.drawLine(shape[i - 1], shape[i]);
  }

  void Line(const ChartSeriesModel& s) {
    const int a = s.verticalAxis == 1 ? 1 : 0;
    if (s.linePen.visible && s.points.size() > 1) {
      const COLORREF c = s.linePen.colour == kChartNoColour ? s.colour : s.linePen.colour;
      QPen pen(Colour(c), std::max<LONG>(1, s.linePen.width));
      if (s.linePen.style != 0) pen.setStyle(Qt::DashLine);
      p_.setRenderHint(QPainter::Antialiasing, true);
      p_.setPen(pen);
      QPolygonF line;
      for (const ChartPoint& pt : s.points) line << QPointF(m_.X(pt.x), m_.Y(pt.y, a));
      p_.drawPolyline(line);
      p_.setRenderHint(QPainter::Antialiasing, false);
    }
    if (s.pointerVisible) Pointers(s);
  }

  void Pointers(const ChartSeriesModel& s) {
    const int a = s.verticalAxis == 1 ? 1 : 0;
    const double r = std::max<LONG>(1, s.pointerSize);
    for (const ChartPoint& pt : s.points) {
      const QPointF c(m_.X(pt.x), m_.Y(pt.y, a));
      const QColor fill = PointColour(s, pt);
      p_.setBrush(fill);
      p_.setPen(QPen(fill.darker(150), 1));
      switch (s.pointerStyle) {
        case kPointerCircle:
          p_.setRenderHint(QPainter::Antialiasing, true);
          p_.drawEllipse(c, r, r);
          p_.setRenderHint(QPainter::Antialiasing, false);
          break;
        case kPointerTriangle:
          p_.drawPolygon(QPolygonF({c + QPointF(0, -r), c + QPointF(r, r), c + QPointF(-r, r)}));
          break;
        case kPointerDownTriangle:
          p_.drawPolygon(QPolygonF({c + QPointF(0, r), c + QPointF(r, -r), c + QPointF(-r, -r)}));
          break;
        default:
          p_.drawRect(QRectF(c - QPointF(r, r), c + QPointF(r, r)));
          break;
      }
    }
    p_.setBrush(Qt::NoBrush);
  }

  void Titles() {
    p_.setPen(Qt::black);
    if (!chart_.HeaderLines().empty() && !chart_.HeaderLines()[0].empty()) {
      p_.setFont(FontOf(chart_.HeaderFont(), 10, true));
      p_.drawText(QRect(0, 6, w_, 22), Qt::AlignHCenter | Qt::AlignVCenter, platform::FromSjis(chart_.HeaderLines()[0]));
    }
    if (const auto* a = chart_.FindAxis(kAxisBottom); a && !a->title.empty()) {
      p_.setFont(FontOf(a->titleFont, 8));
      p_.drawText(QRect(m_.left, m_.bottom + 22, m_.right - m_.left, 18), Qt::AlignHCenter | Qt::AlignVCenter,
                  platform::FromSjis(a->title));
    }
    auto vertical = [&](const ChartAxisModel* a, int x, double angle) {
      if (!a || a->title.empty()) return;
      p_.save();
      p_.setFont(FontOf(a->titleFont, 8));
      p_.translate(x, (m_.top + m_.bottom) / 2.0);
      p_.rotate(angle);
      const int span = m_.bottom - m_.top;
      p_.drawText(QRect(-span / 2, -9, span, 18), Qt::AlignHCenter | Qt::AlignVCenter, platform::FromSjis(a->title));
      p_.restore();
    };
    vertical(chart_.FindAxis(kAxisLeft), 12, -90);
    if (HasRightAxis(chart_)) vertical(chart_.FindAxis(kAxisRight), w_ - 12, 90);
  }

  void Legend() {
    const auto entries = LegendEntries(chart_);
    if (entries.empty() || m_.legendTop <= 0) return;
    p_.setFont(FontOf(ChartFontSpec(), 8));
    const QFontMetrics fm(p_.font());
    int total = 0;
    std::vector<int> widths;
    for (const ChartSeriesModel* s : entries) {
      widths.push_back(22 + fm.horizontalAdvance(platform::FromSjis(s->title)) + 14);
      total += widths.back();
    }
    int x = std::max(4, (w_ - total) / 2);
    const int y = m_.legendTop;
    p_.setPen(QPen(QColor(160, 160, 160), 1));
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(QRect(x - 4, y - 2, total + 4, 20));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const ChartSeriesModel* s = entries[i];
      const COLORREF c = s->kind == kChartLine && s->linePen.colour != kChartNoColour ? s->linePen.colour : s->colour;
      p_.fillRect(QRect(x, y + 4, 16, 9), Colour(c));
      p_.setPen(Qt::black);
      p_.drawText(QRect(x + 20, y, widths[i] - 20, 16), Qt::AlignLeft | Qt::AlignVCenter, platform::FromSjis(s->title));
      x += widths[i];
    }
  }

  const ChartControl& chart_;
  QPainter& p_;
  int w_, h_;
  ChartMapping m_;
};

}  // namespace

QImage PaintFlatChart(const ChartControl& chart, int width, int height) {
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  QPainter p(&image);
  FlatPainter(chart, p, image.width(), image.height()).Paint();
  return image;
}

}  // namespace platform::activex
