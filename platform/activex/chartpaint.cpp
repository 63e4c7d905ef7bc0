// Painting of the chart control: the three-dimensional kinds in a fixed
// oblique projection, or seen from above, with the axes, their steps and
// titles, the header and the notes.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/activex/chart.h"
#include "platform/sjis.h"

namespace platform::activex {

// Paints the chart control into a fresh image. PaintChart makes the image and hands it to a
// Painter, whose constructor runs through the active series to find the value ranges and to fix
// the plot's place and size. Painting then goes from back to front: background, box with ticks,
// contours, surfaces and points, titles and notes. What is drawn on the plot turns its values into
// fractions of the shared ranges and passes through one projection, so the ranges must be complete
// before anything is placed.
std::string ChartNumber(double v) {
  if (std::fabs(v) < 1e-12) v = 0.0;
  char text[64];
  for (int decimals = 0; decimals <= 6; ++decimals) {
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    // Stops at the fewest decimals that read back as the value: 0.25 fails as "0" and as "0.2" and
    // stops at "0.25". A value that never fits keeps six decimals, so a third shows as "0.333333".
    if (std::fabs(std::strtod(text, nullptr) - v) <= 1e-9 * std::max(1.0, std::fabs(v))) break;
  }
  // A tiny negative value prints as "-0.000000"; any text that reads as zero becomes a plain "0".
  return std::strtod(text, nullptr) == 0.0 ? std::string("0") : std::string(text);
}

namespace {

// A COLORREF keeps red in its lowest byte, then green, then blue, so 0x0000FF is pure red.
QColor PaintColour(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Blue (low) through green and yellow to red (high).
QColor Ramp(double t) {
  t = std::clamp(t, 0.0, 1.0);
  // The hue runs backwards: 0 gives 240 degrees (blue), 0.5 gives 120 (green) and 1 gives 0 (red).
  const double hue = (1.0 - t) * 240.0;
  return QColor::fromHsvF(static_cast<float>(hue / 360.0), 0.75f, 0.95f);
}

// The extent of one axis over all points added. With nothing added it stays 0 to 1, so an empty
// chart still gets axes and ticks.
struct Range {
  double lo = 0, hi = 1;
  bool seen = false;
  void Add(double v) {
    if (!seen) {
      lo = hi = v;
      seen = true;
      return;
    }
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // Maps lo to 0 and hi to 1. When all values are equal there is nothing to divide by, and they
  // sit in the middle of the axis.
  double Norm(double v) const { return hi > lo ? (v - lo) / (hi - lo) : 0.5; }
};

QString PaintNumber(double v) { return QString::fromStdString(ChartNumber(v)); }

// Only the name comes from the spec, converted from Shift-JIS; the size is the caller's. An empty
// name gives the application's default font.
QFont PaintFontOf(const ChartFontSpec& spec, int points) {
  QFont f = spec.name.empty() ? QFont() : QFont(platform::FromSjis(spec.name));
  f.setPointSize(points);
  return f;
}

// Tick values from lo to hi: every `step` from lo (the axis increment), or
// five when there is none or too many would show.
std::vector<double> Ticks(const Range& r, double step) {
  std::vector<double> ticks;
  // With a range of 0 to 100 a step of 10 gives eleven ticks, while a step of 1 would need 100
  // intervals and falls through to 0, 25, 50, 75, 100.
  if (step > 0 && (r.hi - r.lo) / step <= 40) {
    // The small allowance keeps the last tick when repeated adding of a step such as 0.1 lands
    // just above hi. Ticks count from lo, not from multiples of the step: lo 3 with step 5 gives
    // 3, 8, 13.
    for (double v = r.lo; v <= r.hi + step * 1e-9; v += step) ticks.push_back(v);
    return ticks;
  }
  for (int i = 0; i <= 4; ++i) ticks.push_back(r.lo + (r.hi - r.lo) * i / 4.0);
  return ticks;
}

// The (x, z) grid of a series' points with the value at each crossing.
struct Grid {
  std::vector<double> xs, zs;
  // Keyed by the indexes into xs and zs. A crossing without a point has no entry, and the drawing
  // code skips the cells that touch it.
  std::map<std::pair<std::size_t, std::size_t>, double> y;
};

// Coordinates are compared exactly, so two x values that differ by a rounding error make two
// columns. The points need no order; of two at the same crossing the later one wins.
Grid GridOf(const ChartSeriesModel& s) {
  Grid g;
  for (const ChartPoint& p : s.points) {
    g.xs.push_back(p.x);
    g.zs.push_back(p.z);
  }
  auto unique = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  };
  unique(g.xs);
  unique(g.zs);
  auto at = [](const std::vector<double>& v, double value) {
    // The value is known to be in the sorted list, so the lower bound is its own index.
    return static_cast<std::size_t>(std::lower_bound(v.begin(), v.end(), value) - v.begin());
  };
  for (const ChartPoint& p : s.points) g.y[{at(g.xs, p.x), at(g.zs, p.z)}] = p.y;
  return g;
}

// Holds references to the chart and the QPainter, so both must outlive it.
class Painter {
 public:
  Painter(const ChartControl& chart, QPainter& p, int width, int height) : chart_(chart), p_(p), w_(width), h_(height) {
    for (LONG i = 0; i < chart.SeriesCount(); ++i) {
      const ChartSeriesModel* s = chart.Series(i);
      // Inactive series do not stretch the axes. An active surface does even when seen from above,
      // where Paint leaves it out.
      if (!s->active) continue;
      for (const ChartPoint& pt : s->points) {
        x_.Add(pt.x);
        y_.Add(pt.y);
        z_.Add(pt.z);
      }
    }
    const bool view3D = chart.GetView3D();
    // Room left of the plot for the widest label of the value axis (the
    // depth axis seen from above), and right of it for the depth axis's
    // labels beside its far edge.
    const QFontMetrics labels(PaintFontOf(LabelFont(kAxisBottom), kLabelPoints));
    const auto widest = [&](const Range& r, double step) {
      int width = 0;
      for (double v : Ticks(r, step)) width = std::max(width, labels.horizontalAdvance(PaintNumber(v)));
      return width;
    };
    const auto* depth = chart.FindAxis(kAxisDepth);
    // Measured with the same ticks that Box draws. If the two differ, a label may be wider than
    // the room kept for it.
    const int depthLabels = widest(z_, depth ? depth->increment : 0);
    leftLabels_ = view3D ? widest(y_, 0) : depthLabels;
    // A widest label of 60 pixels needs 7 + 60 + 4 = 71; up to 45 pixels the minimum of 56 is
    // enough.
    const int left = std::max(56, kLabelGap + leftLabels_ + kEdge);
    const int right = view3D ? std::max(24, kLabelGap + depthLabels + kEdge) : 24;
    const int top = 40, bottom = 48;
    const int plotW = std::max(40, w_ - left - right), plotH = std::max(40, h_ - top - bottom);
    if (view3D) {
      // The depth takes its share out of the plot. At 600 by 400 with margins 56 and 24, plotW is
      // 520 and plotH 312; dx_ is 166.4 and dy_ -93.6, which leaves a front face of 353.6 by
      // 218.4. Seen from above both shifts stay 0 and the face fills the plot.
      dx_ = plotW * 0.32;
      dy_ = -plotH * 0.30;
    }
    origin_ = QPointF(left, top + plotH);
    W_ = plotW - dx_;
    H_ = plotH + dy_;
  }

  void Paint() {
    // A new QImage holds undefined pixels, so the whole of it has to be filled before anything
    // else is drawn.
    p_.fillRect(0, 0, w_, h_, PaintColour(chart_.GetBackColor()));
    p_.setRenderHint(QPainter::Antialiasing, true);
    Box();
    // Contours get a pass of their own because they lie on the floor: whatever the order of the
    // series, surfaces and points must cover them.
    for (LONG i = 0; i < chart_.SeriesCount(); ++i) {
      const ChartSeriesModel* s = chart_.Series(i);
      if (!s->active || s->points.empty()) continue;
      if (s->kind == kChartContour) Contour(*s);
    }
    for (LONG i = 0; i < chart_.SeriesCount(); ++i) {
      const ChartSeriesModel* s = chart_.Series(i);
      if (!s->active || s->points.empty()) continue;
      if (s->kind == kChartSurface && chart_.GetView3D()) Surface(*s);
      if (s->kind == kChartPoint3D) Points(*s);
    }
    Titles();
  }

 private:
  // Screen point of normalised x, value and depth.
  QPointF At(double nx, double ny, double nz) const {
    // Screen y grows downwards, so the value is subtracted, while dy_ is already negative and
    // moves the far end up.
    return QPointF(origin_.x() + nx * W_ + nz * dx_, origin_.y() - ny * H_ + nz * dy_);
  }
  QPointF Point(double x, double y, double z) const {
    // Seen from above the value has no direction of its own: depth takes the vertical axis, and
    // the value can show only as colour.
    if (!chart_.GetView3D()) return At(x_.Norm(x), z_.Norm(z), 0);
    return At(x_.Norm(x), y_.Norm(y), z_.Norm(z));
  }

  void Box() {
    p_.setPen(QPen(QColor(96, 96, 96), 1));
    const bool view3D = chart_.GetView3D();
    if (view3D) {
      // Floor, back wall and left wall.
      p_.setBrush(QColor(240, 240, 240));
      p_.drawPolygon(QPolygonF({At(0, 0, 0), At(1, 0, 0), At(1, 0, 1), At(0, 0, 1)}));
      p_.setBrush(QColor(248, 248, 248));
      p_.drawPolygon(QPolygonF({At(0, 0, 1), At(1, 0, 1), At(1, 1, 1), At(0, 1, 1)}));
      p_.drawPolygon(QPolygonF({At(0, 0, 0), At(0, 0, 1), At(0, 1, 1), At(0, 1, 0)}));
    } else {
      p_.setBrush(QColor(248, 248, 248));
      // The rectangle wants its top left corner first, which is the far end of the depth axis.
      p_.drawRect(QRectF(At(0, 1, 0), At(1, 0, 0)));
    }
    p_.setBrush(Qt::NoBrush);
    p_.setFont(PaintFontOf(LabelFont(kAxisBottom), kLabelPoints));
    // Right-aligned against the tick, left of the plot.
    const auto leftLabel = [&](const QPointF& a, double v) {
      // The box is exactly as wide as the widest label measured in the constructor, and its 14
      // pixels of height are centred on the tick.
      p_.drawText(QRectF(a.x() - kLabelGap - leftLabels_, a.y() - 7, leftLabels_, 14), Qt::AlignRight | Qt::AlignVCenter,
                  PaintNumber(v));
    };
    const auto* bottom = chart_.FindAxis(kAxisBottom);
    for (double v : Ticks(x_, bottom ? bottom->increment : 0)) {
      const QPointF a = At(x_.Norm(v), 0, 0);
      p_.drawLine(a, a + QPointF(0, 4));
      p_.drawText(QRectF(a.x() - 30, a.y() + 5, 60, 14), Qt::AlignHCenter | Qt::AlignTop, PaintNumber(v));
    }
    const auto* depth = chart_.FindAxis(kAxisDepth);
    for (double v : Ticks(z_, depth ? depth->increment : 0)) {
      if (view3D) {
        // Depth ticks run along the right edge of the floor, from the front corner to the back.
        const QPointF a = At(1, 0, z_.Norm(v));
        p_.drawLine(a, a + QPointF(5, 0));
        p_.drawText(QRectF(a.x() + kLabelGap, a.y() - 7, w_, 14), Qt::AlignLeft | Qt::AlignVCenter, PaintNumber(v));
      } else {
        const QPointF a = At(0, z_.Norm(v), 0);
        p_.drawLine(a, a - QPointF(4, 0));
        leftLabel(a, v);
      }
    }
    if (view3D) {
      // The value axis has no increment here, so it gets five ticks, just as the constructor
      // assumed when it measured leftLabels_.
      for (double v : Ticks(y_, 0)) {
        const QPointF a = At(0, y_.Norm(v), 0);
        p_.drawLine(a, a - QPointF(4, 0));
        leftLabel(a, v);
      }
    }
  }

  const ChartFontSpec& LabelFont(LONG axis) const {
    // Static, because a reference to it is returned when the chart lacks the axis.
    static const ChartFontSpec none;
    const auto* a = chart_.FindAxis(axis);
    return a ? a->labelFont : none;
  }

  // The axes' labels: their size, the gap between a tick's end and its
  // label, and the room kept between a label and the picture's edge.
  static constexpr int kLabelPoints = 7, kLabelGap = 7, kEdge = 4;

  void Surface(const ChartSeriesModel& s) {
    const Grid g = GridOf(s);
    const bool wire = s.wireFrame;
    p_.setPen(QPen(wire ? PaintColour(s.colour) : QColor(40, 40, 40, 150), 1));
    // From the back to the front, so that nearer cells cover farther ones.
    for (std::size_t j = g.zs.size(); j-- > 1;) {
      // Written as i + 1 < size because size - 1 would wrap round for an empty grid.
      for (std::size_t i = 0; i + 1 < g.xs.size(); ++i) {
        const auto a = g.y.find({i, j - 1}), b = g.y.find({i + 1, j - 1}), c = g.y.find({i + 1, j}),
                   d = g.y.find({i, j});
        if (a == g.y.end() || b == g.y.end() || c == g.y.end() || d == g.y.end()) continue;
        const QPolygonF cell({Point(g.xs[i], a->second, g.zs[j - 1]), Point(g.xs[i + 1], b->second, g.zs[j - 1]),
                              Point(g.xs[i + 1], c->second, g.zs[j]), Point(g.xs[i], d->second, g.zs[j])});
        // The fill follows the mean of the four corners: 2, 4, 6 and 8 in a range of 0 to 10 give
        // 0.5, green. A wire frame has no fill, so the farther lines stay visible through it.
        p_.setBrush(wire ? QBrush(Qt::NoBrush)
                         : QBrush(Ramp(y_.Norm((a->second + b->second + c->second + d->second) / 4))));
        p_.drawPolygon(cell);
      }
    }
  }

  void Contour(const ChartSeriesModel& s) {
    const Grid g = GridOf(s);
    const bool view3D = chart_.GetView3D();
    // No outline, so neighbouring cells of one level run together into a band.
    p_.setPen(Qt::NoPen);
    for (std::size_t j = 0; j + 1 < g.zs.size(); ++j) {
      for (std::size_t i = 0; i + 1 < g.xs.size(); ++i) {
        const auto a = g.y.find({i, j}), b = g.y.find({i + 1, j}), c = g.y.find({i + 1, j + 1}),
                   d = g.y.find({i, j + 1});
        if (a == g.y.end() || b == g.y.end() || c == g.y.end() || d == g.y.end()) continue;
        // Ten levels: the cell takes the level of its mean value.
        const double level = std::floor(y_.Norm((a->second + b->second + c->second + d->second) / 4) * 9.999) / 9.0;
        p_.setBrush(Ramp(level));
        auto floor = [&](double x, double z) {
          return view3D ? At(x_.Norm(x), 0, z_.Norm(z)) : At(x_.Norm(x), z_.Norm(z), 0);
        };
        p_.drawPolygon(QPolygonF({floor(g.xs[i], g.zs[j]), floor(g.xs[i + 1], g.zs[j]), floor(g.xs[i + 1], g.zs[j + 1]),
                                  floor(g.xs[i], g.zs[j + 1])}));
      }
    }
  }

  void Points(const ChartSeriesModel& s) {
    p_.setPen(QPen(QColor(60, 60, 60), 1));
    for (const ChartPoint& pt : s.points) {
      // A point without a colour of its own takes that of its series.
      p_.setBrush(PaintColour(pt.colour == kChartNoColour ? s.colour : pt.colour));
      p_.drawEllipse(Point(pt.x, pt.y, pt.z), 4.5, 4.5);
    }
  }

  void Titles() {
    p_.setPen(Qt::black);
    // Only the first header line is painted.
    if (!chart_.HeaderLines().empty() && !chart_.HeaderLines()[0].empty()) {
      p_.setFont(PaintFontOf(chart_.HeaderFont(), 10));
      p_.drawText(QRectF(0, 4, w_, 18), Qt::AlignHCenter, platform::FromSjis(chart_.HeaderLines()[0]));
    }
    if (const auto* a = chart_.FindAxis(kAxisBottom)) {
      p_.setFont(PaintFontOf(a->titleFont, 8));
      const QPointF mid = At(0.5, 0, 0);
      p_.drawText(QRectF(mid.x() - 150, mid.y() + 20, 300, 16), Qt::AlignHCenter, platform::FromSjis(a->title));
    }
    if (const auto* a = chart_.FindAxis(kAxisDepth)) {
      p_.setFont(PaintFontOf(a->titleFont, 8));
      if (chart_.GetView3D()) {
        // Above the far end of the depth edge, inside the picture.
        const QPointF end = At(1, 0, 1);
        p_.drawText(QRectF(end.x() - 200, end.y() - 34, 200, 16), Qt::AlignRight, platform::FromSjis(a->title));
      } else {
        const QPointF end = At(0, 1, 0);
        p_.drawText(QRectF(end.x() - 50, end.y() - 20, 200, 16), Qt::AlignLeft, platform::FromSjis(a->title));
      }
    }
    if (const auto* a = chart_.FindAxis(kAxisLeft)) {
      auto hidden = a->titleOptions.find(4);
      // The title shows unless option 4 is present and zero; a missing option counts as shown.
      if (!a->title.empty() && (hidden == a->titleOptions.end() || hidden->second != 0)) {
        p_.setFont(PaintFontOf(a->titleFont, 8));
        p_.drawText(QRectF(4, 22, 200, 16), Qt::AlignLeft, platform::FromSjis(a->title));
      }
    }
    // Notes stack downwards from the top right, 16 pixels apart: 22, 38, 54.
    int y = 22;
    for (const auto& [item, text] : chart_.Notes()) {
      (void)item;
      p_.setFont(PaintFontOf(ChartFontSpec(), 8));
      p_.drawText(QRectF(w_ - 210, y, 200, 16), Qt::AlignRight, platform::FromSjis(text));
      y += 16;
    }
  }

  const ChartControl& chart_;
  QPainter& p_;
  int w_, h_;
  Range x_, y_, z_;
  QPointF origin_;
  // dx_ and dy_ are the screen shift from the front to the back of the box; W_ and H_ are the size
  // of its front face.
  double dx_ = 0, dy_ = 0, W_ = 0, H_ = 0;
  int leftLabels_ = 0;  // the widest label left of the plot
};

}  // namespace

QImage PaintChart(const ChartControl& chart, int width, int height) {
  // At least one pixel each way, since QPainter cannot paint on an empty image.
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  QPainter p(&image);
  Painter(chart, p, image.width(), image.height()).Paint();
  return image;
}

}  // namespace platform::activex
